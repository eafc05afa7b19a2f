/*
 * Describes the marker's decal and position as the properties Decal and Pos, reached through its
 * accessors, and marks the class as Creatable.
 */
#include "Source/UI/CommandMarker.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cCommandMarker::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCommandMarker;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetDecal, &T::SetDecal>("Decal"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPos, &T::SetPos>("Pos"));
}

QV_DEFINE_DESCRIPTOR(cCommandMarker, cReferencedObject, Creatable, &cCommandMarker::DescribeClass)
