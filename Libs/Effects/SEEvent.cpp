/*
 * Turns an authored event into a timed message. Start copies the template's values into a new
 * cSEEventParam and queues it with the effect system; Fire dispatches that same object through the
 * message manager. The queued event holds its own copy of the values, so editing the template
 * afterwards leaves events already queued as they were.
 */
#include "Libs/Effects/SEEvent.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"

void cSEEventParam::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEEventParam;
    // Time is stored in the TriggerTime inherited from cEffectEvent, so setting this property
    // changes the moment the event is due.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTime, &C::SetTime>("Time"));
    descriptor.AddProperty(cProperty::InitString<&C::GetType, &C::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNumber1, &C::SetNumber1>("Number1"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNumber2, &C::SetNumber2>("Number2"));
    descriptor.AddProperty(cProperty::InitString<&C::GetString1, &C::SetString1>("String1"));
    descriptor.AddProperty(cProperty::InitString<&C::GetString2, &C::SetString2>("String2"));
}

QV_DEFINE_DESCRIPTOR(cSEEventParam, cObject, Creatable, &cSEEventParam::DescribeClass)

void cSEEventParam::Fire()
{
    // The parameter lives on the stack and holds just a pointer to this event, so it is valid only
    // while Dispatch runs.
    tMessageParameter<cSEEventParam*> parameter(this);
    GetMessageManager()->Dispatch(m_OwnerObject.Get(), int32_t(cSEEventParam::GetClassDescriptor()->GetClassId()),
                                  0, cString(), &parameter);
}

void cSEBEvent::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBEvent;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Event"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDelay, &C::SetDelay>("Delay"));
    descriptor.AddProperty(cProperty::InitString<&C::GetType, &C::SetType>("Type"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNumber1, &C::SetNumber1>("Number1"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNumber2, &C::SetNumber2>("Number2"));
    descriptor.AddProperty(cProperty::InitString<&C::GetString1, &C::SetString1>("String1"));
    descriptor.AddProperty(cProperty::InitString<&C::GetString2, &C::SetString2>("String2"));
}

QV_DEFINE_DESCRIPTOR(cSEBEvent, cSubEffectBase, Creatable, &cSEBEvent::DescribeClass)

cSubEffect* cSEBEvent::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEEvent(effect, this);
}

void cSEEvent::Start()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    // Checked before the allocation, since without a system there is nothing to queue the event
    // with.
    if (system == nullptr)
        return;
    const cSEBEvent& event = *static_cast<cSEBEvent*>(GetBase());
    auto* out = new cSEEventParam();
    // An effect started at 12 with a delay of 1.5 gives an event due at 13.5.
    out->SetTime(GetEffect()->GetStartTime() + event.GetDelay());
    out->SetOwnerObject(GetEffect()->GetOwner());
    out->SetType(event.GetType());
    out->SetNumber1(event.GetNumber1());
    out->SetNumber2(event.GetNumber2());
    out->SetString1(event.GetString1());
    out->SetString2(event.GetString2());
    system->AddEffectEvent(out, -1);
}
