// cPointerManager: owns the pointers of one interface mode and keeps one of them current; only the current
// pointer is activated, drawn and fed with input, and a switch deactivates the old pointer before the new
// one is activated with the old one as its previous. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"

class cPointer;

inline constexpr const char* kHideCursorSection = "preferences/";
inline constexpr const char* kHideCursorKey = "HideWindowsCursor";
inline constexpr const char* kScriptDebuggerSection = "Script/Debugger";
inline constexpr const char* kScriptDebuggerKey = "Enabled";

class cPointerManager : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cPointerManager)

    cPointerManager() = default;
    ~cPointerManager() override;
    cPointerManager(const cPointerManager&) = delete;
    cPointerManager& operator=(const cPointerManager&) = delete;

    virtual void Init() {}
    virtual void Activate();
    virtual void Deactivate();
    // Draws the current pointer.
    virtual void Update();
    // An index outside the pointers selects none.
    virtual void SetPointerByIndex(int32_t index);
    // Always 0.
    virtual int32_t SetCurrentPointer(cPointer* pointer);
    virtual cPointer* GetCurrentPointer() const { return m_CurrentPointer; }
    // Null outside the pointers.
    virtual cPointer* GetPointer(int32_t index) const;
    // Owned from then on; answers the new count.
    virtual int32_t AddPointer(cPointer* pointer);

    int32_t GetPointerCount() const { return int32_t(m_Pointers.size()); }
    bool IsActive() const { return m_Active; }

protected:
    // The game's cursor hooks: when the manager is activated with the system cursor to be hidden (nothing:
    // the pointer sets its own cursor at once), and once its pointer is deactivated, which gives the desktop
    // its arrow back, so no mode current (the editors) leaves no cursor at all.
    virtual void HideSystemCursor() {}
    virtual void ShowSystemCursor();

private:
    std::vector<std::unique_ptr<cPointer>> m_Pointers;
    cPointer* m_CurrentPointer = nullptr;
    bool m_Active = false;
};
