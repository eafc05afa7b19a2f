// cDebugObject: the base of switchable debugging helpers that the editor's log window drives by messages.
// Two switches; while both are on the object is armed and registers its hooks (a "GUI" timer, world
// messages 6 and 8, a callback of the editor's logic-blocking object), as its class asks for them.
// Messages of its own class: 0/1 switch A on/off, 2/3 switch B on/off (tested against WatchA, WatchB),
// 4/5 switch B on/off tested against WatchA. A message counts when its sender is the watched target or
// none. Message 7 of cReferencedObject clears switch A whatever the sender. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"

class cRoutedMessage;

// The kind of the debug object's records in the editor's callback list.
inline constexpr int32_t kEditorCallbackDebugObject = 2;

class cDebugObject : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cDebugObject)

    // Listens to its class's messages 0 to 5 and to messages 6 and 7 of cReferencedObject.
    cDebugObject();
    cDebugObject(const cDebugObject&) = delete;
    cDebugObject& operator=(const cDebugObject&) = delete;
    // Its timer, every listener, its editor callbacks and its registry entry go.
    ~cDebugObject() override;

    virtual int32_t GetGroup() { return 0; }
    virtual void OnArmed() {}
    virtual void OnDisarmed() {}
    virtual bool WantsTimer() { return false; }
    virtual bool WantsWorldMessage6() { return false; }
    virtual bool WantsWorldMessage8() { return false; }
    virtual void OnTimer(float) {}
    virtual void OnWorldMessage() {}
    virtual void OnCallback() {}
    // Enters the object in the debug-object registry under GetGroup.
    virtual void Register();

    bool IsSwitchA() const { return m_SwitchA; }
    bool IsSwitchB() const { return m_SwitchB; }
    bool IsArmed() const { return m_Armed; }
    int32_t GetRegisteredGroup() const { return m_Group; }
    tObjectRef<>& GetWatchA() { return m_WatchA; }
    tObjectRef<>& GetWatchB() { return m_WatchB; }

    void OnSwitchMessage(cRoutedMessage* message);
    void OnReferencedMessage(cRoutedMessage* message);
    void OnWorldMessage6(cRoutedMessage* message);
    void OnWorldMessage8(cRoutedMessage* message);

private:
    void SetSwitch(bool& flag, bool on);
    void Arm();
    void Disarm();

    tObjectRef<> m_WatchA;
    tObjectRef<> m_WatchB;
    bool m_SwitchA = false;
    bool m_SwitchB = false;
    bool m_Armed = false;
    int32_t m_Group = 0;
    bool m_Registered = false;
};

// The objects registered under a group, in the order they registered; empty for an unknown group.
const tPtrArray<cDebugObject*>& GetDebugObjects(int32_t group);
