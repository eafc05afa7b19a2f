/*
 * Asks each weapon, shot, damage and receiver class for its descriptor in turn, then registers the
 * weapon settings. The returned descriptors are dropped: the calls are made for their effect, and
 * their sequence is the registration order. A new class therefore needs its own line here, at a
 * deliberate place.
 */
#include "Source/Game/Weapons/WeaponsClassRegistration.h"

#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/BallisticShot.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"

void RegisterWeaponsClasses()
{
    // Where a class has a partner named with "Base", the partner is asked first, as with
    // cDRSimpleBase and cDRSimple; keep this for new pairs.
    cDamageValue::GetClassDescriptor();
    cPointDamage::GetClassDescriptor();
    cCompoundDamage::GetClassDescriptor();
    cIgnitionDamage::GetClassDescriptor();
    cDRSimpleBase::GetClassDescriptor();
    cDRSimple::GetClassDescriptor();
    cSideDesc::GetClassDescriptor();
    cDRVehicleBase::GetClassDescriptor();
    cDRVehicle::GetClassDescriptor();
    cWeaponBase::GetClassDescriptor();
    cWeapon::GetClassDescriptor();
    cWeaponManagerBase::GetClassDescriptor();
    cWeaponManager::GetClassDescriptor();
    cAttackTarget::GetClassDescriptor();
    // The three shot templates come as a group before their three shots, not pair by pair.
    cShotBase::GetClassDescriptor();
    cDirectShotBase::GetClassDescriptor();
    cFlameBase::GetClassDescriptor();
    cShot::GetClassDescriptor();
    cDirectShot::GetClassDescriptor();
    cFlame::GetClassDescriptor();
    cFlammabilityBase::GetClassDescriptor();
    cFlammability::GetClassDescriptor();
    cArtilleryBase::GetClassDescriptor();
    cArtillery::GetClassDescriptor();
    cBombWeaponBase::GetClassDescriptor();
    cBombWeapon::GetClassDescriptor();
    cFlamethrowerBase::GetClassDescriptor();
    cFlamethrower::GetClassDescriptor();
    cHandGunBase::GetClassDescriptor();
    cHandGun::GetClassDescriptor();
    cMachineGunBase::GetClassDescriptor();
    cMachineGun::GetClassDescriptor();
    cTankGunBase::GetClassDescriptor();
    cTankGun::GetClassDescriptor();
    cBallisticShotBase::GetClassDescriptor();
    cBombShotBase::GetClassDescriptor();
    cBallisticShot::GetClassDescriptor();
    cBombShot::GetClassDescriptor();
    cDRBuildingBase::GetClassDescriptor();
    cDRBuilding::GetClassDescriptor();
    cHitManager::GetClassDescriptor();
    // Last, so one call gives a program both the classes and the setting defaults.
    RegisterWeaponSettings();
}
