#include "Source/Game/Weapons/Weapon.h"

#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Weapons/Damage.h"

#include "Libs/Engine/EffectController.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Weapons/Shot.h"

namespace
{
class cWeaponTypeEnum final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        cString text;
        AppendEnumItem(text, kWeaponPrimary, "Primary");
        AppendEnumItem(text, kWeaponSecondary, "Secondary");
        AppendEnumItem(text, kWeaponOther, "Other");
        return text;
    }
};
} // namespace

void cWeaponBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeaponBase;
    descriptor.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotBase, &T::SetShotBase>("ShotBase"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetOnTurret, &T::SetOnTurret>("OnTurret"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetTurretID, &T::SetTurretID>("TurretID"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetReloadingDelay, &T::SetReloadingDelay>("ReloadingDelay"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetReloadingDelayRandom, &T::SetReloadingDelayRandom>("ReloadingDelayRandom"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSightingModifier, &T::SetSightingModifier>("SightingModifier"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetPermeabilityModifier, &T::SetPermeabilityModifier>("PermeabilityModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMinRange, &T::SetMinRange>("MinRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxRange, &T::SetMaxRange>("MaxRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetOptimalRange, &T::SetOptimalRange>("OptimalRange"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetEffectType, &T::SetEffectType>("EffectType"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetShootAngle, &T::SetShootAngle>("ShootAngle"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetRotateMuzzleEffect, &T::SetRotateMuzzleEffect>("RotateMuzzleEffect"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetForcePrimaryMuzzleEffect, &T::SetForcePrimaryMuzzleEffect>("ForcePrimaryMuzzleEffect"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotEffectBase, &T::SetShotEffectBase>("ShotEffectBase"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetShotEffectProbability, &T::SetShotEffectProbability>("ShotEffectProbability"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetShotEffectDefaultLength, &T::SetShotEffectDefaultLength>("ShotEffectDefaultLength"));
    descriptor.AddProperty(
        cProperty::InitVec2<&T::GetShotEffectBeginRange, &T::SetShotEffectBeginRange>("ShotEffectBeginRange"));
    descriptor.AddProperty(
        cProperty::InitVec2<&T::GetShotEffectEndRange, &T::SetShotEffectEndRange>("ShotEffectEndRange"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetShotEffectLine, &T::SetShotEffectLine>("ShotEffectLine"));
    descriptor.AddProperty(cProperty::InitString<&T::GetMuzzleDummy, &T::SetMuzzleDummy>("MuzzleDummy"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAttackGround, &T::SetAttackGround>("AttackGround"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAttackPlanes, &T::SetAttackPlanes>("AttackPlanes"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetType, &T::SetType>("Type"))
        ->SetAttribute(kAttributeEnumeration, new cWeaponTypeEnum);
    descriptor.AddProperty(cProperty::InitInt<&T::GetSynchronizeTo, &T::SetSynchronizeTo>("SynchronizeTo"));
}

QV_DEFINE_DESCRIPTOR(cWeaponBase, cObject, Creatable, &cWeaponBase::DescribeClass)

cWeaponBase::cWeaponBase() : m_ShotEffectBase(new cECSimpleBase) {}

cWeaponBase::~cWeaponBase()
{
    delete m_ShotBase;
    delete m_ShotEffectBase;
}

void cWeaponBase::SetShotBase(cShotBase* shotBase)
{
    if (shotBase == m_ShotBase)
        return;
    delete m_ShotBase;
    m_ShotBase = shotBase;
}

void cWeaponBase::SetShotEffectBase(cEffectCtrlBase* base)
{
    if (base == m_ShotEffectBase)
        return;
    delete m_ShotEffectBase;
    m_ShotEffectBase = base;
}

void cWeaponBase::SetDefaultType(int32_t index)
{
    if (m_Type != kWeaponTypeUnset)
        return;
    m_Type = index == 0 ? kWeaponPrimary : index == 1 ? kWeaponSecondary : kWeaponOther;
}

void cWeapon::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeapon;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTargetEntity, &T::SetTargetEntityRef>("TargetEntity"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTargetPos, &T::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&T::GetShotCount, &T::GetShotAt, &T::InsertShot, &T::RemoveShot, &T::SwapShots>(
            "Shots"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetReloadingCounter, &T::SetReloadingCounter>("ReloadingCounter"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotEffect, &T::SetShotEffect>("ShotEffect"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetShotEffectEnabled, &T::SetShotEffectEnabled>("ShotEffectEnabled"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetEnabled, &T::SetEnabled>("Enabled"));
}

QV_DEFINE_DESCRIPTOR(cWeapon, cReferencedObject, Creatable, &cWeapon::DescribeClass)

cWeapon::~cWeapon()
{
    for (cShot* shot : m_Shots)
        delete shot;
    m_Shots.SetCount(0);
    delete m_ShotEffect;
}

void cWeapon::InsertShot(cShot* shot, int32_t index)
{
    if (shot == nullptr)
        return;
    if (index < 0 || index > m_Shots.GetCount())
        index = m_Shots.GetCount();
    m_Shots.Insert(shot, index);
}

void cWeapon::RemoveShot(int32_t index)
{
    if (!m_Shots.IsValidIndex(index))
        return;
    cShot* shot = m_Shots[index];
    m_Shots.RemoveAt(index);
    delete shot;
}

void cWeapon::SetShotEffect(cEffectCtrl* effect)
{
    if (effect == m_ShotEffect)
        return;
    delete m_ShotEffect;
    m_ShotEffect = effect;
}

tVec3& cWeapon::GetFirePosition(tVec3& out)
{
    cEntity* owner = GetWeaponOwner(this);
    if (auto* entity = dynamic_cast<cQVEntity*>(owner))
        out = entity->GetPosition();
    else
        out = owner != nullptr ? owner->GetPosition() : tVec3();
    return out;
}
