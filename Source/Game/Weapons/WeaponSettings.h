// The settings that damage and weapons read, declared once (Libs/Objects/SettingHandle.h). They are game data
// of the settings files; the defaults here are registered with the weapon classes, so a program without
// those files plays by them: factors 1.0 keep hits and reloads unscaled, adders and delays 0.
#pragma once

#include "Libs/Objects/SettingHandle.h"

inline constexpr const char* kDamageSettingsSection = "gamelogic/weaponsystem/";
inline constexpr const char* kWeaponSettingsSection = "GameLogic/WeaponSystem";
inline constexpr const char* kVehicleSettingsSection = "GameLogic/WeaponSystem/drvehicle";
// Read by the vehicle receiver without the trailing slash of the damage section.
inline constexpr const char* kDiginSettingsSection = "gamelogic/weaponsystem";

namespace WeaponSettings
{
constexpr auto kDeveloper = eSettingView::Developer;
constexpr auto kGlobal = eSettingStorage::Global;
constexpr cNumberSettingHandle Damage(const char* key, float value)
{
    return {kDamageSettingsSection, key, value, kDeveloper, kGlobal};
}
constexpr cNumberSettingHandle Weapon(const char* key, float value)
{
    return {kWeaponSettingsSection, key, value, kDeveloper, kGlobal};
}
constexpr cNumberSettingHandle Vehicle(const char* key, float value)
{
    return {kVehicleSettingsSection, key, value, kDeveloper, kGlobal};
}
} // namespace WeaponSettings

inline constexpr auto kGlobalDamageModifierSetting = WeaponSettings::Damage("GlobalDamageModifier", 1.0f);
inline constexpr auto kLyingDamageMultSetting = WeaponSettings::Weapon("LyingDamageMult", 1.0f);
// Seconds from death to the delayed damage and heat; 0 is at once.
inline constexpr auto kOnDeathDamageDelaySetting = WeaponSettings::Weapon("OnDeathDamageDelay", 0.0f);
inline constexpr auto kOnDeathHeatDelaySetting = WeaponSettings::Weapon("OnDeathHeatDelay", 0.0f);
inline constexpr auto kReloadingAdderIfTargetedSetting = WeaponSettings::Weapon("ReloadingAdderIfTargeted", 0.0f);
inline constexpr auto kFiringRate1Setting = WeaponSettings::Weapon("FiringRate1", 1.0f);
inline constexpr auto kFiringRate2Setting = WeaponSettings::Weapon("FiringRate2", 1.0f);
// A tank-gun shot whose accuracy is below this misses.
inline constexpr auto kMinHitAccuracySetting = WeaponSettings::Weapon("MinHitAccuracy", 30.0f);
// The accuracy's random part is drawn up to this.
inline constexpr auto kRandomPeakAccuracySetting = WeaponSettings::Weapon("RandomPeakAccuracyModifier", 40.0f);
inline constexpr auto kTankGunVsSoldierSetting = WeaponSettings::Weapon("TankGunVsSoldierAccMod", 0.0f);
inline constexpr auto kTargetMovementAccuracySetting = WeaponSettings::Weapon("TargetMovementAccuracyModifier", 0.0f);
// A second shot at the same target within this many seconds gets the lock bonus.
inline constexpr auto kLockDecayTimeSetting = WeaponSettings::Weapon("LockDecayTime", 5.0f);
inline constexpr auto kLockAccuracySetting = WeaponSettings::Weapon("LockAccuracyModifier", 10.0f);
inline constexpr auto kGlobalPermeabilitySetting = WeaponSettings::Weapon("GlobalPermeabilityModifier", 1.0f);
inline constexpr cNumberSettingHandle kDiginDamageSetting{kDiginSettingsSection, "digindamagemodifier", 0.0f,
                                                          WeaponSettings::kDeveloper, WeaponSettings::kGlobal};
inline constexpr auto kDefCatBaseModSetting = WeaponSettings::Vehicle("DefCatBaseMod", 1.0f);
inline constexpr auto kDefTurretBaseModSetting = WeaponSettings::Vehicle("DefTurretBaseMod", 1.0f);
inline constexpr auto kCatDiginModSetting = WeaponSettings::Vehicle("CatDiginMod", 1.0f);
inline constexpr auto kCaterpillarSelectedModSetting = WeaponSettings::Vehicle("CaterpillarSelectedMod", 1.0f);
inline constexpr auto kTurretSelectedModSetting = WeaponSettings::Vehicle("TurretSelectedMod", 1.0f);
inline constexpr auto kCatSideModSetting = WeaponSettings::Vehicle("CatSideMod", 1.0f);
inline constexpr auto kAuxDestLimitSetting = WeaponSettings::Vehicle("AuxDestLimit", 0.5f);
inline constexpr auto kGrenadierDamagePSetting = WeaponSettings::Vehicle("GrenadierDamageP", 0.0f);
// The vehicle receiver's knock-out dice.
inline constexpr auto kRndMinSetting = WeaponSettings::Vehicle("RndMin", 0.0f);
inline constexpr auto kRndMaxSetting = WeaponSettings::Vehicle("RndMax", 100.0f);

// The enemy multipliers of the game's difficulty 0 to 2 (easy, normal, hard).
inline constexpr cNumberSettingHandle kEnemyHPMultSettings[] = {
    {"GameLogic/Difficulty/Easy", "EnemyHPMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
    {"GameLogic/Difficulty/Normal", "EnemyHPMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
    {"GameLogic/Difficulty/Hard", "EnemyHPMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
};
inline constexpr cNumberSettingHandle kEnemyDamageMultSettings[] = {
    {"GameLogic/Difficulty/Easy", "EnemyDamageMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
    {"GameLogic/Difficulty/Normal", "EnemyDamageMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
    {"GameLogic/Difficulty/Hard", "EnemyDamageMult", 1.0f, WeaponSettings::kDeveloper, WeaponSettings::kGlobal},
};
inline constexpr int kDifficultyCount = 3;

// The section of the game's difficulty 0 to 2; null for any other.
const char* GetDifficultySection(int difficulty);

// Adds every one of them to the store with its default, in the order of this file; a value already there stays.
void RegisterWeaponSettings();
