#include "Source/Game/Entities/Mine.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/Property.h"

void cMineBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cMineBase;
    descriptor.AddProperty(cProperty::InitFloat<&B::GetActivationRange, &B::SetActivationRange>("ActivationRange"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetDamage, &B::SetDamage>("Damage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
    descriptor.AddProperty(cProperty::InitString<&B::GetExplosionEffect, &B::SetExplosionEffect>("ExplosionEffect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    descriptor.AddProperty(cProperty::InitString<&B::GetExplosionDecal, &B::SetExplosionDecal>("ExplosionDecal"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDetectsSoldiers, &B::SetDetectsSoldiers>("DetectsSoldiers"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetDetectsVehicles, &B::SetDetectsVehicles>("DetectsVehicles"));
}

QV_DEFINE_DESCRIPTOR(cMineBase, cQVEntityBase, Creatable, &cMineBase::DescribeClass)

cMineBase::~cMineBase() { delete m_Damage; }

void cMineBase::SetDamage(cObject* damage)
{
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cMine::DescribeClass(cClassDescriptor& descriptor)
{
    using M = cMine;
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&M::GetVisibilityCount, &M::GetVisibilityAt, &M::InsertVisibility, &M::RemoveVisibilityAt,
                                                  &M::SwapVisibility>("Visibility"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cBoolo"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&M::GetStatus, &M::SetStatus>("Status"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Inactive"}, {1, "Active"}, {2, "Exploded"}}));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cMine, cQVEntity, &cMine::DescribeClass)

cMine::cMine()
{
    for (int32_t team = 0; team < kTeamCount; ++team)
        m_Visibility.Insert(new cBoolo, -1);
}
