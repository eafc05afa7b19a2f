#include "Source/Game/Weapons/Flammability.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

void cFlammabilityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlammabilityBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingMult, &T::SetHeatingMult>("HeatingMult"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetCoolingPower, &T::SetCoolingPower>("CoolingPower"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCoolingPowerIfBurning, &T::SetCoolingPowerIfBurning>("CoolingPowerIfBurning"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFlamingTempLimit, &T::SetFlamingTempLimit>("FlamingTempLimit"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDamageTempLimit, &T::SetDamageTempLimit>("DamageTempLimit"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFireDamageMult, &T::SetFireDamageMult>("FireDamageMult"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFireDamageLevel, &T::SetFireDamageLevel>("FireDamageLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatEnergyTransferToCrew, &T::SetHeatEnergyTransferToCrew>(
        "HeatEnergyTransferToCrew"));
    descriptor
        .AddProperty(cProperty::InitObjectPtr<&T::GetDamageTransferToCrew, &T::SetDamageTransferToCrew>(
            "DamageTransferToCrew"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingRangeMin, &T::SetHeatingRangeMin>("HeatingRangeMin"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingRangeMax, &T::SetHeatingRangeMax>("HeatingRangeMax"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetHeatingPowerAtRangeMin, &T::SetHeatingPowerAtRangeMin>("HeatingPowerAtRangeMin"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetHeatingPowerAtRangeMax, &T::SetHeatingPowerAtRangeMax>("HeatingPowerAtRangeMax"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxInputHeat, &T::SetMaxInputHeat>("MaxInputHeat"));
}

QV_DEFINE_DESCRIPTOR(cFlammabilityBase, cComponentBase, Creatable, &cFlammabilityBase::DescribeClass)

void cFlammability::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlammability;
    descriptor.AddProperty(cProperty::InitInt<&T::GetState, &T::SetState>("State"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTemperature, &T::SetTemperature>("Temperature"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetAccumulatedHeatEnergy, &T::SetAccumulatedHeatEnergy>("AccumulatedHeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cFlammability, cComponent, Creatable, &cFlammability::DescribeClass)

void cFlammability::AddHeat(float energy, bool force)
{
    if (energy < 0.0001f)
        return;
    auto* base = dynamic_cast<cFlammabilityBase*>(GetBase());
    const float mult = base != nullptr ? base->GetHeatingMult() : 1.0f;
    m_AccumulatedHeatEnergy += mult * energy;
    const float limit = base != nullptr ? base->GetMaxInputHeat() * 0.05f : m_AccumulatedHeatEnergy;
    if (!force && m_AccumulatedHeatEnergy > limit)
        m_AccumulatedHeatEnergy = limit;
}
