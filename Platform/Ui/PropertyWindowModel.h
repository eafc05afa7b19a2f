// What a property window shows, without a window: one object (the caller's handle, not owned), a caption,
// the grid's option and the window's flag, and the position it keeps while it is hidden and shown again.
// The script debugger's variables view and the editors' property windows share it; a drawn window (or a
// test) reads it. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
template <typename TObject>
class PropertyWindowModel
{
public:
    explicit PropertyWindowModel(int32_t dialogId) : m_DialogId(dialogId) {}

    // The grid's own option and the window's flag (both forwarded to the grid).
    void SetGridOption(bool on) { m_GridOption = on; }
    void SetWindowFlag(bool on) { m_WindowFlag = on; }
    void SetCaption(const std::string& caption) { m_Caption = caption; }
    // Shows the object under the caption; an empty object shows none and keeps the caption.
    void SetObject(TObject object, const std::string& caption)
    {
        m_Object = object;
        if (object)
            m_Caption = caption;
    }
    // Hiding a hidden window does nothing.
    void Show(bool show) { m_Shown = show; }
    void SavePosition() { m_SavedPosition = m_Position; }
    void RestorePosition() { m_Position = m_SavedPosition; }

    int32_t GetDialogId() const { return m_DialogId; }
    bool GetGridOption() const { return m_GridOption; }
    bool GetWindowFlag() const { return m_WindowFlag; }
    const std::string& GetCaption() const { return m_Caption; }
    TObject GetObject() const { return m_Object; }
    bool IsShown() const { return m_Shown; }

private:
    int32_t m_DialogId;
    bool m_GridOption = true;
    bool m_WindowFlag = true;
    bool m_Shown = false;
    std::string m_Caption;
    TObject m_Object{};
    int32_t m_Position = 0;
    int32_t m_SavedPosition = 0;
};
} // namespace Platform
