#include "Source/Game/Entities/Building.h"

#include "Libs/Objects/Property.h"

void cBuildingBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitBool<&cBuildingBase::GetDisableMasquerading, &cBuildingBase::SetDisableMasquerading>("DisableMasquerading"));
}

QV_DEFINE_DESCRIPTOR(cBuildingBase, cActorEntityBase, Creatable, &cBuildingBase::DescribeClass)

void cBuilding::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cBuilding;
    descriptor.OverrideProperty("MessageType");
    descriptor.AddProperty(cProperty::InitBool<&B::GetMasquaraded, &B::SetMasquaraded>("Masquaraded"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetMasquaradingTimer, &B::SetMasquaradingTimer>("MasquaradingTimer"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDisableMasquerading, &B::SetDisableMasquerading>("DisableMasquerading"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cBuilding, cActorEntity, &cBuilding::DescribeClass)

cBuilding::cBuilding()
{
    SetMinTurnAngle(0.0f);
    SetMaxTurnAngle(0.0f);
}
