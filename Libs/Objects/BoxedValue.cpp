/*
 * Gives each box class a descriptor with one readable and writable property over its value
 * accessors. The first call of a box's getter builds the descriptor and then runs its describe
 * function, which makes the property and passes it to a shared helper.
 */
#include "Libs/Objects/BoxedValue.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
// The one property, named as the class's principal property too.
void DescribeBox(cClassDescriptor& descriptor, cProperty* property)
{
    // The attribute starts with count 0 and SetClassData adds the first reference, so the
    // descriptor becomes its holder. The name is taken from the property itself, so the two cannot
    // differ.
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute(property->GetName()));
    // From here the descriptor owns the property and deletes it in its destructor.
    descriptor.AddProperty(property);
}

void DescribeInt(cClassDescriptor& descriptor)
{
    DescribeBox(descriptor, cProperty::InitInt<&cInt::GetValue, &cInt::SetValue>("Value"));
}

void DescribeFloat(cClassDescriptor& descriptor)
{
    DescribeBox(descriptor, cProperty::InitFloat<&cFloato::GetValue, &cFloato::SetValue>("Float"));
}

void DescribeString(cClassDescriptor& descriptor)
{
    DescribeBox(descriptor, cProperty::InitString<&cStringo::GetValue, &cStringo::SetValue>("String"));
}

void DescribeVec3(cClassDescriptor& descriptor)
{
    DescribeBox(descriptor, cProperty::InitVec3<&cVec3o::GetValue, &cVec3o::SetValue>("Vec"));
}

void DescribeBool(cClassDescriptor& descriptor)
{
    DescribeBox(descriptor, cProperty::InitBool<&cBoolo::GetValue, &cBoolo::SetValue>("Value"));
}
} // namespace

QV_DEFINE_DESCRIPTOR(cInt, cObject, Creatable, &DescribeInt)
QV_DEFINE_DESCRIPTOR(cFloato, cObject, Creatable, &DescribeFloat)
QV_DEFINE_DESCRIPTOR(cStringo, cObject, Creatable, &DescribeString)
QV_DEFINE_DESCRIPTOR(cVec3o, cObject, Creatable, &DescribeVec3)
QV_DEFINE_DESCRIPTOR(cBoolo, cObject, Creatable, &DescribeBool)
