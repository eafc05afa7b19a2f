#include "Source/Game/Weapons/Damage.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cDamageValue::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cDamageValue::GetHP, &cDamageValue::SetHP>("HP"));
    descriptor.AddProperty(cProperty::InitInt<&cDamageValue::GetLevel, &cDamageValue::SetLevel>("Level"));
}

QV_DEFINE_DESCRIPTOR(cDamageValue, cObject, Creatable, &cDamageValue::DescribeClass)

void cPointDamage::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cPointDamage;
    descriptor.AddProperty(cProperty::InitInt<&T::GetPointLevel, &T::SetPointLevel>("PointLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPointMinRangeHP, &T::SetPointMinRangeHP>("PointMinRangeHP"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPointMaxRangeHP, &T::SetPointMaxRangeHP>("PointMaxRangeHP"));
}

QV_DEFINE_DESCRIPTOR(cPointDamage, cObject, Creatable, &cPointDamage::DescribeClass)

void cCompoundDamage::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCompoundDamage;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBlast, &T::SetBlast>("Blast"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&T::GetBlastMaxRange, &T::SetBlastMaxRange>("BlastMaxRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetBlastMinRange, &T::SetBlastMinRange>("BlastMinRange"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMaxRangeDamageMult, &T::SetMaxRangeDamageMult>("MaxRangeDamageMult"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMinRangeDamageMult, &T::SetMinRangeDamageMult>("MinRangeDamageMult"));
}

QV_DEFINE_DESCRIPTOR(cCompoundDamage, cPointDamage, Creatable, &cCompoundDamage::DescribeClass)

void cIgnitionDamage::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cIgnitionDamage::GetHeatEnergy, &cIgnitionDamage::SetHeatEnergy>("HeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cIgnitionDamage, cPointDamage, Creatable, &cIgnitionDamage::DescribeClass)
