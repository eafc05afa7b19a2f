#include "Source/Game/Entities/StartLocation.h"

#include "Libs/Objects/Property.h"

void cStartLocationBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cStartLocationBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetCategories, &B::SetCategories>("Categories"));
    descriptor.AddProperty(cProperty::InitInt<&B::GetTeam, &B::SetTeam>("Team"));
}

QV_DEFINE_DESCRIPTOR(cStartLocationBase, cEntityBase, Creatable, &cStartLocationBase::DescribeClass)

void cStartLocation::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cStartLocation::GetTeam, &cStartLocation::SetTeam>("Team"));
}

QV_DEFINE_ENTITY_DESCRIPTOR(cStartLocation, cEntity, &cStartLocation::DescribeClass)
