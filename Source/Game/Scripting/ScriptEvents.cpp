/*
 * Turns routed messages and timer calls into calls of script publics. A constructor, or Serialize
 * when reading, fills in the fields, registers the event with the message manager or the time
 * manager, and joins it to its owner script. From then on OnMessage works out two cells and
 * OnTimer one plus a constant, and both go through Fire, which looks the script up and runs the
 * public. When Fire finds no script, the caller removes the registration; the destructors remove
 * it too, since it holds a pointer to the event.
 */
#include "Source/Game/Scripting/ScriptEvents.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Scripting/GameScript.h"

namespace
{
constexpr int32_t kNoParameter = -1;
constexpr int32_t kTimerModeExact = 3;
constexpr int32_t kTimerModeRealTime = 1;

int32_t FloatBits(float value)
{
    int32_t bits;
    // Copies the representation without converting the number: 1.0f gives 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The 32-bit value a parameter carries: an integer, or a float's bits; 0 for a value of another kind.
int32_t ParameterValue(cMessageParameter* parameter)
{
    if (const int32_t* value = GetParameterValue<int32_t>(parameter))
        return *value;
    if (const float* value = GetParameterValue<float>(parameter))
        return FloatBits(*value);
    // An unsigned value keeps its bits, so 0xFFFFFFFF reaches the script as -1.
    if (const uint32_t* value = GetParameterValue<uint32_t>(parameter))
        return int32_t(*value);
    return 0;
}

bool IsReading(const cInfArchiveContext& context)
{
    return context.Direction == cInfArchiveContext::kReading;
}
} // namespace

void cScriptEvent::DescribeClass(cClassDescriptor& descriptor)
{
    using E = cScriptEvent;
    // The derived classes pass no describing function of their own, so state they add, such as the
    // timer's call counters, is not a property.
    descriptor.AddProperty(cProperty::InitInt<&E::GetFunctionID, &E::SetFunctionID>("FunctionID"));
    descriptor.AddProperty(cProperty::InitObjectRef<&E::GetOwnerScriptRef, &E::SetOwnerScript>("OwnerScript"));
    descriptor.AddProperty(cProperty::InitString<&E::GetSelector, &E::SetSelector>("Selector"));
    descriptor.AddProperty(cProperty::InitObjectRef<&E::GetSenderRef, &E::SetSender>("Sender"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetClassID, &E::SetClassID>("ClassID"));
    descriptor.AddProperty(cProperty::InitInt<&E::GetType, &E::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitFloat<&E::GetTimerInterval, &E::SetTimerInterval>("TimerInterval"));
    descriptor.AddProperty(cProperty::InitString<&E::GetTimeDomain, &E::SetTimeDomain>("timeManager"));
    descriptor.AddProperty(cProperty::InitBool<&E::GetCorrectTime, &E::SetCorrectTime>("CorrectTime"));
    descriptor.AddProperty(cProperty::InitFloat<&E::GetNextTimerCall, &E::SetNextTimerCall>("NextTimerCall"));
}

QV_DEFINE_DESCRIPTOR(cScriptEvent, cReferencedObject, Creatable, &cScriptEvent::DescribeClass)
QV_DEFINE_DESCRIPTOR(cScriptEntityEvent, cScriptEvent, Creatable)
QV_DEFINE_DESCRIPTOR(cScriptSelectorEvent, cScriptEntityEvent, Creatable)
QV_DEFINE_DESCRIPTOR(cScriptUserEvent, cScriptEvent, Creatable)
QV_DEFINE_DESCRIPTOR(cScriptTimerEvent, cScriptEvent, Creatable)

cGameScript* cScriptEvent::GetOwnerScript() const
{
    // The reference can hold an object of another class, so the descriptor is checked before the
    // cast. An empty reference and an object that is not a script both give null.
    cReferencedObject* owner = m_OwnerScript.Get();
    return owner != nullptr && owner->GetDescriptor()->IsKindOf(cGameScript::GetClassDescriptor())
               ? static_cast<cGameScript*>(owner)
               : nullptr;
}

bool cScriptEvent::Fire(int32_t first, int32_t second, cRoutedMessage* record)
{
    // The script is looked up at every firing and not kept. The result of ExecPublic is not
    // examined, so true means only that there was a script to call.
    cGameScript* script = GetOwnerScript();
    if (script == nullptr)
        return false;
    script->ExecPublic(m_FunctionID, first, second, record);
    return true;
}

void cScriptEvent::MessageCells(cRoutedMessage* record, int32_t& first, int32_t& second)
{
    first = cScriptObjectHandles::GetInstance()->GetHandle(record->GetSender());
    // A parameter holding the integer -1 gives the same cell as a message without one.
    second = record->GetParameter() != nullptr ? ParameterValue(record->GetParameter()) : kNoParameter;
}

void cScriptEvent::JoinOwner()
{
    // A reference still unresolved joins nothing: the event then fires nowhere and drops its registration.
    if (cGameScript* script = GetOwnerScript())
        script->AddEvent(this);
}

// ---- entity and selector events ----

cScriptEntityEvent::cScriptEntityEvent(cGameScript* script, int32_t index, cReferencedObject* sender, int32_t classId,
                                       int32_t number)
{
    // Sender, class and type must be set before Listen, which builds the filter from them, and the
    // owner before JoinOwner.
    SetSender(sender);
    SetOwnerScript(script);
    SetFunctionID(index);
    SetClassID(classId);
    SetType(number);
    SetTimerInterval(0.0f);
    Listen();
    JoinOwner();
}

cScriptEntityEvent::~cScriptEntityEvent()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptEntityEvent::OnMessage>());
}

void cScriptEntityEvent::Listen()
{
    // The registration names the virtual OnMessage of this class, so a selector event's override
    // runs without a listener of its own, and the removal in the base destructor still matches it.
    cReferencedObject* sender = GetSender();
    GetMessageManager()->AddListener(cMessageListener::Make<&cScriptEntityEvent::OnMessage>(
        this, sender != nullptr ? cMessageListener::kFilterSenderAndType : cMessageListener::kFilterType, sender,
        GetClassID(), GetType()));
}

void cScriptEntityEvent::OnMessage(cRoutedMessage* message)
{
    int32_t first = 0;
    int32_t second = 0;
    MessageCells(message, first, second);
    if (!Fire(first, second, message))
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptEntityEvent::OnMessage>());
}

void cScriptEntityEvent::Serialize(cInfArchiveContext& context)
{
    cScriptEvent::Serialize(context);
    // Writing stops here, because a live event is already registered and listed.
    if (!IsReading(context))
        return;
    // The default constructor registers nothing, so an event being read starts listening here,
    // with the fields the base call has just read.
    Listen();
    JoinOwner();
}

cScriptSelectorEvent::cScriptSelectorEvent(cGameScript* script, int32_t index, const cString& group, int32_t classId,
                                           int32_t number)
    : cScriptEntityEvent(script, index, nullptr, classId, number)
{
    // The base constructor has already registered with a null sender. Messages of the type
    // therefore arrive from any sender, and the group is tested on arrival.
    SetSelector(group);
}

void cScriptSelectorEvent::OnMessage(cRoutedMessage* message)
{
    // Looked up by name for each message, so membership counts as it stands at that moment. A
    // message from outside the group is dropped, but the listener stays.
    const cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(GetSelector());
    if (group == nullptr || message->GetSender() == nullptr || !group->GetMembers().Contains(message->GetSender()))
        return;
    cScriptEntityEvent::OnMessage(message);
}

// ---- user events ----

cScriptUserEvent::cScriptUserEvent(cGameScript* script, int32_t index, int32_t number)
{
    SetOwnerScript(script);
    SetFunctionID(index);
    // User events share one class id, and the event number serves as the message type. Both must
    // be set before Listen reads them.
    SetClassID(GetUserEventClassId());
    SetType(number);
    JoinOwner();
    Listen();
}

cScriptUserEvent::~cScriptUserEvent()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptUserEvent::OnMessage>());
}

void cScriptUserEvent::Listen()
{
    GetMessageManager()->AddListener(cMessageListener::Make<&cScriptUserEvent::OnMessage>(
        this, cMessageListener::kFilterType, nullptr, GetClassID(), GetType()));
}

void cScriptUserEvent::OnMessage(cRoutedMessage* message)
{
    int32_t first = 0;
    int32_t second = 0;
    MessageCells(message, first, second);
    if (!Fire(first, second, message))
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cScriptUserEvent::OnMessage>());
}

void cScriptUserEvent::Serialize(cInfArchiveContext& context)
{
    cScriptEvent::Serialize(context);
    if (!IsReading(context))
        return;
    Listen();
    JoinOwner();
}

// ---- timer events ----

cScriptTimerEvent::cScriptTimerEvent(cGameScript* script, int32_t index, float frequency, const cString& domain,
                                     bool exact)
{
    // Despite its name the property holds a rate: 60 calls per second is held at 25, one call each
    // 0.04 s. Rate, domain and exactness must be set before Register reads them.
    SetTimerInterval(std::min(frequency, kMostCallsPerSecond));
    SetTimeDomain(domain);
    SetCorrectTime(exact);
    Register();
    SetOwnerScript(script);
    SetFunctionID(index);
    JoinOwner();
}

cScriptTimerEvent::~cScriptTimerEvent()
{
    ::GetTimeManager()->RemoveTimer(this, &cScriptTimerEvent::OnTimer);
}

// Serves both the constructor and reading. The negated comparison also catches NaN, which std::min
// lets through: NaN <= 25 is false, so the rate becomes 25.
void cScriptTimerEvent::Register()
{
    // A save may hold any rate: it is held as a new timer's is.
    if (!(GetTimerInterval() <= kMostCallsPerSecond))
        SetTimerInterval(kMostCallsPerSecond);
    ::GetTimeManager()->AddTimer(GetTimeDomain(), GetTimerInterval(),
                               GetCorrectTime() ? kTimerModeExact : kTimerModeRealTime, this,
                               &cScriptTimerEvent::OnTimer);
}

void cScriptTimerEvent::OnTimer(float elapsed)
{
    if (const cVirtualTimeManager* domain = ::GetTimeManager()->FindDomain(GetTimeDomain()))
    {
        // An unchanged target means the same update is still paying off late calls; a new target
        // starts the count again.
        if (domain->GetTarget() != m_CountedTarget)
        {
            m_CountedTarget = domain->GetTarget();
            m_CallsInUpdate = 0;
        }
        // With 12 calls at one target, the first 8 fire and the other 4 return here. They are
        // dropped, but the timer stays registered. When the domain is not found, nothing is
        // counted and the call fires.
        if (++m_CallsInUpdate > kMostCallsPerUpdate)
            return;
    }
    if (!Fire(FloatBits(elapsed), kNoParameter, nullptr))
        ::GetTimeManager()->RemoveTimer(this, &cScriptTimerEvent::OnTimer);
}

void cScriptTimerEvent::Serialize(cInfArchiveContext& context)
{
    if (!IsReading(context))
    {
        // The time left is known to the time manager, so it is fetched into the property before
        // the base call writes the event; afterwards would be too late for this save.
        SetNextTimerCall(::GetTimeManager()->GetTimeToNextCall(this, &cScriptTimerEvent::OnTimer));
        cScriptEvent::Serialize(context);
        return;
    }
    cScriptEvent::Serialize(context);
    // The timer must exist before its time to the next call can be set, and both calls need the
    // fields read above.
    Register();
    ::GetTimeManager()->SetTimeToNextCall(this, &cScriptTimerEvent::OnTimer, GetNextTimerCall());
    JoinOwner();
}
