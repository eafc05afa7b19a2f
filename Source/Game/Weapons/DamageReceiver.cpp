#include "Source/Game/Weapons/DamageReceiver.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Settings.h"

namespace
{
cProperty* HeldInPlace(cProperty* property)
{
    return property->SetAttribute(kAttributeFillInPlace, new cAttribute);
}
} // namespace

void cDRSimpleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRSimpleBase;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBody, &T::SetBody>("Body")));
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetActBody, &T::SetActBody>("ActBody")));
    HeldInPlace(
        descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetOnDeathDamage, &T::SetOnDeathDamage>("OnDeathDamage")));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetOnDeathMinRangeHeat, &T::SetOnDeathMinRangeHeat>("OnDeathMinRangeHeat"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetOnDeathMaxRangeHeat, &T::SetOnDeathMaxRangeHeat>("OnDeathMaxRangeHeat"));
    descriptor.AddProperty(
        cProperty::InitInt<&T::GetAccuracyModifierIfMoving, &T::SetAccuracyModifierIfMoving>("AccuracyModifierIfMoving"));
}

QV_DEFINE_DESCRIPTOR(cDRSimpleBase, cComponentBase, Creatable, &cDRSimpleBase::DescribeClass)

cDRSimpleBase::cDRSimpleBase()
{
    // Nothing explodes after death unless the template says so.
    m_OnDeathDamage.SetPointMinRangeHP(0.0f);
    m_OnDeathDamage.SetPointMaxRangeHP(0.0f);
    m_OnDeathDamage.GetBlast()->SetHP(0.0f);
}

void cDRSimple::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRSimple;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetBody, &T::SetBody>("Body")));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHealthValue, &T::SetHealth>("Health"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitBool<&T::GetInvulnerable, &T::SetInvulnerable>("Invulnerable"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetMessageType, &T::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute)
        ->SetAttribute(kAttributeEnumeration, new cMessageTypeAttribute({"\"Death\"", "\"Damage\"", "\"Hit\""}));
}

QV_DEFINE_DESCRIPTOR(cDRSimple, cComponent, Creatable, &cDRSimple::DescribeClass)

void cSideDesc::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitInt<&cSideDesc::GetSide, &cSideDesc::SetSide>("Side"));
    descriptor.AddProperty(
        cProperty::InitFloat<&cSideDesc::GetPermeability, &cSideDesc::SetPermeability>("Permeability"));
    descriptor.AddProperty(cProperty::InitInt<&cSideDesc::GetLevel, &cSideDesc::SetLevel>("Level"));
}

QV_DEFINE_DESCRIPTOR(cSideDesc, cObject, Creatable, &cSideDesc::DescribeClass)

void cDRVehicleBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRVehicleBase;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetSideCount, &T::GetSideAt, &T::InsertSide,
                                                        &T::RemoveSide, &T::SwapSides>("Sides"));
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetWreck, &T::SetWreck>("Wreck")));
    descriptor.AddProperty(cProperty::InitBool<&T::GetHasTurret, &T::SetHasTurret>("HasTurret"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetHasCaterpillar, &T::SetHasCaterpillar>("HasCaterpillar"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCaterpillarRepairTime, &T::SetCaterpillarRepairTime>("CaterpillarRepairTime"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTurretRepairTime, &T::SetTurretRepairTime>("TurretRepairTime"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetWreckDestructable, &T::SetWreckDestructable>("WreckDestructable"));
}

QV_DEFINE_DESCRIPTOR(cDRVehicleBase, cDRSimpleBase, Creatable, &cDRVehicleBase::DescribeClass)

cDRVehicleBase::cDRVehicleBase()
    : m_RndMin(static_cast<int32_t>(GetSettings()->GetNumber("GameLogic/WeaponSystem/drvehicle", "RndMin"))),
      m_RndMax(static_cast<int32_t>(GetSettings()->GetNumber("GameLogic/WeaponSystem/drvehicle", "RndMax")))
{
    for (int32_t side = 0; side < 3; ++side)
        m_Sides.Elements.Add(new cSideDesc(side));
}

float cDRVehicleBase::GetArmourLevel()
{
    const int32_t count = GetSideCount();
    if (count == 0)
        return 0.0f;
    float sum = 0.0f;
    for (cSideDesc* side : m_Sides.Elements)
        sum += static_cast<float>(side->GetLevel());
    return sum / static_cast<float>(count);
}

void cDRVehicleBase::InsertSide(cSideDesc* side, int32_t index)
{
    if (side == nullptr)
        return;
    tArray<cSideDesc*>& sides = m_Sides.Elements;
    if (index < 0 || index > sides.GetCount())
        index = sides.GetCount();
    sides.Insert(side, index);
}

void cDRVehicleBase::RemoveSide(int32_t index)
{
    tArray<cSideDesc*>& sides = m_Sides.Elements;
    if (!sides.IsValidIndex(index))
        return;
    cSideDesc* side = sides[index];
    sides.RemoveAt(index);
    delete side;
}

float cDRVehicleBase::GetSideLevel(int32_t side)
{
    if (side >= 0 && side < GetSideCount())
        return static_cast<float>(GetSideAt(side)->GetLevel());
    return GetArmourLevel();
}

void cDRVehicle::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDRVehicle;
    HeldInPlace(descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetActWreck, &T::SetActWreck>("ActWreck")));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetWreckHealth, &T::SetWreckHealth>("WreckHealth"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTurretPercent, &T::SetTurretPercent>("TurretPercent"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCaterpillarPercent, &T::SetCaterpillarPercent>("CaterpillarPercent"));
}

QV_DEFINE_DESCRIPTOR(cDRVehicle, cDRSimple, Creatable, &cDRVehicle::DescribeClass)
