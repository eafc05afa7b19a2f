/*
 * Runs debug objects that work only while two switches, A and B, are both on. Routed messages flip
 * the switches; once both are on, Arm attaches the object to its timer, the current world's
 * messages and the editor callback list, and a switch going off makes Disarm undo that.
 * Separately, Register files the object under its group in a shared registry, created on first use
 * and deleted by the exit list, which GetDebugObjects reads.
 */
#include "Libs/Engine/Shell/DebugObject.h"

#include "Libs/Engine/Editor/EditorCallbacks.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
constexpr int32_t kMessageSwitchAOn = 0;
constexpr int32_t kMessageSwitchAOff = 1;
constexpr int32_t kMessageSwitchBOn = 2;
constexpr int32_t kMessageSwitchBOff = 3;
constexpr int32_t kMessageSwitchBOnByA = 4;
constexpr int32_t kMessageSwitchBOffByA = 5;
constexpr int32_t kReferencedMessage6 = 6;
constexpr int32_t kReferencedMessageReset = 7;
constexpr float kTimerFrequency = 10.0f;
// A group number is an array index: a class answering a wild one must not make the array huge.
constexpr int32_t kMaxDebugGroups = 1024;

class cDebugObjectRegistry
{
public:
    ~cDebugObjectRegistry() { m_Groups.Reserve(0); }
    tArray<tPtrArray<cDebugObject*>> m_Groups{1};
};

cDebugObjectRegistry* g_Registry = nullptr;

void DestroyRegistry()
{
    delete g_Registry;
    g_Registry = nullptr;
}

cDebugObjectRegistry& GetRegistry()
{
    if (g_Registry == nullptr)
    {
        g_Registry = new cDebugObjectRegistry;
        RegisterAtExit(&DestroyRegistry);
    }
    return *g_Registry;
}

int32_t ClassIdOf(const cClassDescriptor* descriptor)
{
    return int32_t(descriptor->GetClassId());
}

// A message without a sender passes whatever the watch holds; any other must come from the watched
// object itself.
bool SentByTargetOrNone(const cRoutedMessage& message, const tObjectRef<>& watch)
{
    cReferencedObject* sender = message.GetSender();
    return sender == nullptr || sender == watch.Get();
}
} // namespace

QV_DEFINE_DESCRIPTOR(cDebugObject, cReferencedObject, Creatable)

cDebugObject::cDebugObject()
{
    cMessageRouter* router = GetMessageManager();
    const int32_t ownType = ClassIdOf(cDebugObject::GetClassDescriptor());
    // Relies on the switch numbers being consecutive, 0 to 5; a number added outside that run
    // would not be heard.
    for (int32_t number = kMessageSwitchAOn; number <= kMessageSwitchBOffByA; ++number)
        router->AddListener(cMessageListener::Make<&cDebugObject::OnSwitchMessage>(
            this, cMessageListener::kFilterType, nullptr, ownType, number));
    const int32_t referencedType = ClassIdOf(cReferencedObject::GetClassDescriptor());
    for (int32_t number : {kReferencedMessage6, kReferencedMessageReset})
        router->AddListener(cMessageListener::Make<&cDebugObject::OnReferencedMessage>(
            this, cMessageListener::kFilterType, nullptr, referencedType, number));
}

// Drops its registrations directly instead of through Disarm, so OnDisarmed is not called and the
// removal does not depend on m_Armed. The switch listeners, which Disarm keeps, go here as well.
cDebugObject::~cDebugObject()
{
    GetTimeManager()->RemoveTimers(this);
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cDebugObject::OnSwitchMessage>());
    router->RemoveListeners(this, MessageCallback<&cDebugObject::OnReferencedMessage>());
    router->RemoveListeners(this, MessageCallback<&cDebugObject::OnWorldMessage6>());
    router->RemoveListeners(this, MessageCallback<&cDebugObject::OnWorldMessage8>());
    cEditorCallbackList& callbacks = GetEditorCallbacks();
    callbacks.MarkForRemoval(kEditorCallbackDebugObject, this);
    callbacks.RemoveMarked();
    // Tests g_Registry instead of calling GetRegistry: the exit list may already have deleted the
    // registry, and GetRegistry would build a new one.
    if (m_Registered && g_Registry != nullptr && g_Registry->m_Groups.IsValidIndex(m_Group))
    {
        tPtrArray<cDebugObject*>& list = g_Registry->m_Groups[m_Group];
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (list[i] == this)
            {
                list.RemoveAt(i);
                break;
            }
        }
    }
}

void cDebugObject::OnSwitchMessage(cRoutedMessage* message)
{
    const int32_t number = message->GetMessageNumber();
    // Numbers 2 and 3 are checked against m_WatchB, the rest against m_WatchA, so 4 and 5 let A's
    // target move switch B.
    const bool testsB = number == kMessageSwitchBOn || number == kMessageSwitchBOff;
    if (!SentByTargetOrNone(*message, testsB ? m_WatchB : m_WatchA))
        return;
    switch (number)
    {
    case kMessageSwitchAOn:
        SetSwitch(m_SwitchA, true);
        break;
    case kMessageSwitchAOff:
        SetSwitch(m_SwitchA, false);
        break;
    case kMessageSwitchBOn:
    case kMessageSwitchBOnByA:
        SetSwitch(m_SwitchB, true);
        break;
    case kMessageSwitchBOff:
    case kMessageSwitchBOffByA:
        SetSwitch(m_SwitchB, false);
        break;
    default:
        break;
    }
}

void cDebugObject::OnReferencedMessage(cRoutedMessage* message)
{
    // Only switch A is cleared: with B still on, the next accepted message 0 arms the object
    // again.
    if (message->GetMessageNumber() == kReferencedMessageReset && m_SwitchA)
    {
        m_SwitchA = false;
        Disarm();
    }
}

void cDebugObject::OnWorldMessage6(cRoutedMessage*)
{
    OnWorldMessage();
}

void cDebugObject::OnWorldMessage8(cRoutedMessage*)
{
    OnCallback();
}

// The flag is m_SwitchA or m_SwitchB itself, written first so that the test below sees the new
// state. With A on and B off, message 2 sets B and calls Arm; message 1 then clears A and calls
// Disarm.
void cDebugObject::SetSwitch(bool& flag, bool on)
{
    if (flag == on)
        return;
    flag = on;
    if (on && m_SwitchA && m_SwitchB)
        Arm();
    else if (!on)
        Disarm();
}

void cDebugObject::Arm()
{
    if (m_Armed)
        return;
    m_Armed = true;
    if (WantsTimer())
        GetTimeManager()->AddTimer(kGuiDomain, kTimerFrequency, 0, this, &cDebugObject::OnTimer);
    // The world listeners are tied to the world current at this moment; without one they are
    // skipped until the next Arm.
    cWorld* world = cWorld::GetCurrent();
    const int32_t worldType = ClassIdOf(cWorld::GetClassDescriptor());
    if (world != nullptr && WantsWorldMessage6())
        GetMessageManager()->AddListener(cMessageListener::Make<&cDebugObject::OnWorldMessage6>(
            this, cMessageListener::kFilterSenderAndType, world, worldType, kWorldMsgApplyCamera));
    if (world != nullptr && WantsWorldMessage8())
        GetMessageManager()->AddListener(cMessageListener::Make<&cDebugObject::OnWorldMessage8>(
            this, cMessageListener::kFilterSenderAndType, world, worldType, kWorldMsg8));
    GetEditorCallbacks().Add<&cDebugObject::OnCallback>(kEditorCallbackDebugObject, this);
    OnArmed();
}

void cDebugObject::Disarm()
{
    if (!m_Armed)
        return;
    m_Armed = false;
    // Removed without asking WantsTimer or the world questions again, so an answer that changed
    // since Arm cannot leave something attached.
    GetTimeManager()->RemoveTimer(this, &cDebugObject::OnTimer);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cDebugObject::OnWorldMessage6>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cDebugObject::OnWorldMessage8>());
    cEditorCallbackList& callbacks = GetEditorCallbacks();
    callbacks.MarkForRemoval(kEditorCallbackDebugObject, this);
    callbacks.RemoveMarked();
    OnDisarmed();
}

void cDebugObject::Register()
{
    // Outside 0 to 1023 nothing is stored, and a later call may try again. Group 5 with 2 lists
    // present grows the registry to 6, indices 0 to 5.
    const int32_t group = GetGroup();
    if (m_Registered || group < 0 || group >= kMaxDebugGroups)
        return;
    cDebugObjectRegistry& registry = GetRegistry();
    if (registry.m_Groups.GetCount() <= group)
        registry.m_Groups.SetCount(group + 1);
    registry.m_Groups[group].Add(this);
    m_Group = group;
    m_Registered = true;
}

const tPtrArray<cDebugObject*>& GetDebugObjects(int32_t group)
{
    // Static, so the returned reference outlives the call; a lookup never creates the registry.
    static const tPtrArray<cDebugObject*> kNone{1};
    if (g_Registry == nullptr || !g_Registry->m_Groups.IsValidIndex(group))
        return kNone;
    return g_Registry->m_Groups[group];
}
