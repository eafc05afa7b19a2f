#include "Source/Game/Game/SupportParameters.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"

QV_DEFINE_DESCRIPTOR(cSupport::cSupportMessages, cReferencedObject, Creatable)

cSupport::cSupportMessages::cSupportMessages()
{
    GetTimeManager()->AddTimer(kGameLogicConstDomain, 1.0f, 2, this, &cSupportMessages::Tick);
}

cSupport::cSupportMessages::~cSupportMessages()
{
    GetTimeManager()->RemoveTimers(this);
}

void cSupport::cSupportMessages::Tick(float)
{
    ++m_Ticks;
}

void cSupport::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSupport;
    descriptor.AddProperty(cProperty::InitInt<&S::GetNAirStrikes, &S::SetNAirStrikes>("NAirStrikes"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetNRecons, &S::SetNRecons>("NRecons"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetNArtilleryAttacks, &S::SetNArtilleryAttacks>("NArtilleryAttacks"));
    descriptor.AddProperty(
        cProperty::InitString<&S::GetReconPlaneBaseName, &S::SetReconPlaneBaseName>("ReconPlaneBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetReconDelay, &S::SetReconDelay>("ReconDelay"));
    descriptor.AddProperty(
        cProperty::InitString<&S::GetAirStrikePlaneBaseName, &S::SetAirStrikePlaneBaseName>("AirStrikePlaneBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetAirStrikeDelay, &S::SetAirStrikeDelay>("AirStrikeDelay"));
    descriptor.AddProperty(cProperty::InitString<&S::GetArtilleryBaseName, &S::SetArtilleryBaseName>("ArtilleryBaseName"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetReconWaitTime, &S::SetReconWaitTime>("ReconWaitTime"));
    descriptor.AddProperty(cProperty::InitFloat<&S::GetArtilleryDelay, &S::SetArtilleryDelay>("ArtilleryDelay"));
    descriptor.AddProperty(
        cProperty::InitFloat<&S::GetArtilleryDelayRandom, &S::SetArtilleryDelayRandom>("ArtilleryDelayRandom"));
    descriptor.AddProperty(
        cProperty::InitInt<&S::GetArtilleryShotsPerAttack, &S::SetArtilleryShotsPerAttack>("ArtilleryShotsPerAttack"));
    descriptor.AddProperty(
        cProperty::InitFloat<&S::GetSupportDisableTime, &S::SetSupportDisableTime>("SupportDisableTime"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&S::GetSupportMessages, &S::SetSupportMessages>("SupportMessages"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute)
        ->SetAttribute(kAttributeUnchecked, new cAttribute);
    descriptor.AddProperty(
        cProperty::InitObjectRefList<&S::GetPlaneCount, &S::GetPlane, &S::InsertPlane, &S::RemovePlaneAt, &S::SwapPlanes>(
            "Planes"));
}

QV_DEFINE_DESCRIPTOR(cSupport, cReferencedObject, Creatable, &cSupport::DescribeClass)

cSupport::cSupport() : m_SupportMessages(new cSupportMessages)
{
}

cSupport::~cSupport()
{
    delete m_SupportMessages;
    m_SupportMessages = nullptr;
}

void cSupport::SetNAirStrikes(int32_t count)
{
    m_NAirStrikes = count;
    AnnounceChange();
}

void cSupport::SetNRecons(int32_t count)
{
    m_NRecons = count;
    AnnounceChange();
}

void cSupport::SetNArtilleryAttacks(int32_t count)
{
    m_NArtilleryAttacks = count;
    AnnounceChange();
}

void cSupport::InsertPlane(cReferencedObject* plane, int32_t index)
{
    m_Planes.Insert(tObjectRef<>(plane), index);
}

void cSupport::RemovePlaneAt(int32_t index)
{
    m_Planes.RemoveAt(index);
}

void cSupport::AnnounceChange()
{
    tMessageParameter<cSupport*> parameter(this);
    GetMessageManager()->Dispatch(nullptr, int32_t(GetClassDescriptor()->GetClassId()), kSupportMsgChanged, cString(),
                                  &parameter);
}
