#include "Source/Game/Entities/Unit.h"

#include "Libs/Objects/Property.h"

void cUnitBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cUnitBase;
    descriptor.AddProperty(cProperty::InitInt<&B::GetSize, &B::SetSize>("Size"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetAbleToOverRun, &B::SetAbleToOverRun>("AbleToOverRun"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetSightingModifier, &B::SetSightingModifier>("SightingModifier"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetPathMaxSegmentLength, &B::SetPathMaxSegmentLength>("PathMaxSegmentLength"));
    descriptor.AddProperty(cProperty::InitString<&B::GetArtilleryModeAnim, &B::SetArtilleryModeAnim>("ArtilleryModeAnim"));
    descriptor.AddProperty(cProperty::InitString<&B::GetAntiAirModeAnim, &B::SetAntiAirModeAnim>("AntiAirModeAnim"));
}

QV_DEFINE_DESCRIPTOR(cUnitBase, cActorEntityBase, Creatable, &cUnitBase::DescribeClass)

void cUnit::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cUnit::GetWeaponMode, &cUnit::SetWeaponMode>("WeaponMode"));
    descriptor.AddProperty(cProperty::InitObjectRef<&cUnit::GetLastPathRequest, &cUnit::SetLastPathRequestValue>("LastPathRequest"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cUnit, cActorEntity, &cUnit::DescribeClass)

cUnit::cUnit()
{
    IsUnit = true;
    SetMinTurnAngle(-3.4906585f);
    SetMaxTurnAngle(3.4906585f);
}

cUnit::~cUnit() { delete m_PathPoints; }

bool cUnit::CanMove() { return GetCachedComponent(kActorCommandExecutor) == nullptr; }
bool cUnit::CanTurn() { return GetCachedComponent(kActorCommandExecutor) == nullptr; }
bool cUnit::CanAttack() { return GetCachedComponent(kActorCommandExecutor) == nullptr; }

void cAirplaneBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cAirplaneBase::GetAirStrikeTime, &cAirplaneBase::SetAirStrikeTime>("AirStrikeTime"));
}

QV_DEFINE_DESCRIPTOR(cAirplaneBase, cUnitBase, Creatable, &cAirplaneBase::DescribeClass)

void cAirplane::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cAirplane::GetAirStrikeTime, &cAirplane::SetAirStrikeTime>("AirStrikeTime"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cAirplane, cUnit, &cAirplane::DescribeClass)
