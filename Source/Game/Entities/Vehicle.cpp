#include "Source/Game/Entities/Vehicle.h"

#include "Libs/Objects/Property.h"

void cLevelModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using L = cLevelModifier;
    descriptor.AddProperty(cProperty::InitFloat<&L::GetBodyHP, &L::SetBodyHP>("BodyHP"));
    descriptor.AddProperty(cProperty::InitFloat<&L::GetPointDamageHP, &L::SetPointDamageHP>("PointDamageHP"));
    descriptor.AddProperty(cProperty::InitString<&L::GetName, &L::SetName>("Name"));
}

QV_DEFINE_DESCRIPTOR(cLevelModifier, cObject, Creatable, &cLevelModifier::DescribeClass)

void cVehicleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cVehicleBase;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&B::GetMountModifierCount, &B::GetMountModifierAt, &B::InsertMountModifier,
                                                  &B::RemoveMountModifierAt, &B::SwapMountModifiers>("MountModifiers"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cMountModifier"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&B::GetLevelModifierCount, &B::GetLevelModifierAt, &B::InsertLevelModifier,
                                                  &B::RemoveLevelModifierAt, &B::SwapLevelModifiers>("LevelModifiers"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cLevelModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetUnmountTargetAngle, &B::SetUnmountTargetAngle>("UnmountTargetAngle"));
}

QV_DEFINE_DESCRIPTOR(cVehicleBase, cUnitBase, Creatable, &cVehicleBase::DescribeClass)

void cVehicle::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cVehicle::GetLevel, &cVehicle::SetLevel>("Level"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cVehicle, cUnit, &cVehicle::DescribeClass)

cLevelModifier* cVehicle::GetLevelModifier() const
{
    const auto* base = dynamic_cast<const cVehicleBase*>(GetEntityBase());
    return base != nullptr ? base->GetLevelModifierAt(m_Level) : nullptr;
}
