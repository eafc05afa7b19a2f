// The editor's property window as the script debugger uses it: it shows one reflected object, has a
// caption, two options, and remembers its position while it is hidden and shown again. Headless: the
// object and its state are what a drawn window would show. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"

class cPropertyWindow
{
public:
    explicit cPropertyWindow(int32_t dialogId) : m_DialogId(dialogId) {}

    // The grid's own option and the window's flag (both forwarded to the grid).
    void SetGridOption(bool on) { m_GridOption = on; }
    void SetWindowFlag(bool on) { m_WindowFlag = on; }
    void SetCaption(const cString& caption) { m_Caption = caption; }
    // Shows the object's properties; null shows none. The caption becomes class name and object name.
    void SetObject(cObject* object);
    // Hiding a hidden window does nothing.
    void Show(bool show) { m_Shown = show; }
    void SavePosition() { m_SavedPosition = m_Position; }
    void RestorePosition() { m_Position = m_SavedPosition; }

    int32_t GetDialogId() const { return m_DialogId; }
    bool GetGridOption() const { return m_GridOption; }
    bool GetWindowFlag() const { return m_WindowFlag; }
    const cString& GetCaption() const { return m_Caption; }
    cObject* GetObject() const { return m_Object; }
    bool IsShown() const { return m_Shown; }

private:
    int32_t m_DialogId;
    bool m_GridOption = true;
    bool m_WindowFlag = true;
    bool m_Shown = false;
    cString m_Caption;
    cObject* m_Object = nullptr;
    int32_t m_Position = 0;
    int32_t m_SavedPosition = 0;
};
