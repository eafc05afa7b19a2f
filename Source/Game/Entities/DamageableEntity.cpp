#include "Source/Game/Entities/DamageableEntity.h"

#include "Libs/Objects/Property.h"

void cDamageableEntityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cDamageableEntityBase;
    descriptor.AddProperty(cProperty::InitBool<&B::GetRemoveObstacleOnDeath, &B::SetRemoveObstacleOnDeath>("RemoveObstacleOnDeath"));
}

QV_DEFINE_DESCRIPTOR(cDamageableEntityBase, cQVEntityBase, Creatable, &cDamageableEntityBase::DescribeClass)

void cDamageableEntity::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cDamageableEntity::GetAlive, &cDamageableEntity::SetAlive>("Alive"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cDamageableEntity, cQVEntity, &cDamageableEntity::DescribeClass)
