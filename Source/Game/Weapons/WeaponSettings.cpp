#include "Source/Game/Weapons/WeaponSettings.h"

#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"

const char* GetDifficultySection(int difficulty)
{
    switch (difficulty)
    {
    case 0:
        return "GameLogic/Difficulty/Easy";
    case 1:
        return "GameLogic/Difficulty/Normal";
    case 2:
        return "GameLogic/Difficulty/Hard";
    default:
        return nullptr;
    }
}

float GetWeaponSetting(const char* section, const char* key, float fallback)
{
    cSettings* settings = GetSettings();
    return settings->FindSetting(section, key) != nullptr ? settings->GetNumber(section, key) : fallback;
}

void RegisterWeaponSettings()
{
    cSettings* settings = GetSettings();
    const auto add = [settings](const char* section, const char* key, float value) {
        settings->AddNumberSetting(section, key, value, kSettingDeveloper, kSettingGlobal);
    };
    add(kDamageSettingsSection, "GlobalDamageModifier", 1.0f);
    add(kWeaponSettingsSection, "LyingDamageMult", 1.0f);
    add(kWeaponSettingsSection, "OnDeathDamageDelay", 0.0f);
    add(kWeaponSettingsSection, "OnDeathHeatDelay", 0.0f);
    add(kWeaponSettingsSection, "ReloadingAdderIfTargeted", 0.0f);
    add(kWeaponSettingsSection, "FiringRate1", 1.0f);
    add(kWeaponSettingsSection, "FiringRate2", 1.0f);
    add(kWeaponSettingsSection, "MinHitAccuracy", 30.0f);
    add(kWeaponSettingsSection, "RandomPeakAccuracyModifier", 40.0f);
    add(kWeaponSettingsSection, "TankGunVsSoldierAccMod", 0.0f);
    add(kWeaponSettingsSection, "TargetMovementAccuracyModifier", 0.0f);
    add(kWeaponSettingsSection, "LockDecayTime", 5.0f);
    add(kWeaponSettingsSection, "LockAccuracyModifier", 10.0f);
    add(kWeaponSettingsSection, "GlobalPermeabilityModifier", 1.0f);
    add(kDiginSettingsSection, "digindamagemodifier", 0.0f);
    add(kVehicleSettingsSection, "DefCatBaseMod", 1.0f);
    add(kVehicleSettingsSection, "DefTurretBaseMod", 1.0f);
    add(kVehicleSettingsSection, "CatDiginMod", 1.0f);
    add(kVehicleSettingsSection, "CaterpillarSelectedMod", 1.0f);
    add(kVehicleSettingsSection, "TurretSelectedMod", 1.0f);
    add(kVehicleSettingsSection, "CatSideMod", 1.0f);
    add(kVehicleSettingsSection, "AuxDestLimit", 0.5f);
    add(kVehicleSettingsSection, "GrenadierDamageP", 0.0f);
    add(kVehicleSettingsSection, "RndMin", 0.0f);
    add(kVehicleSettingsSection, "RndMax", 100.0f);
    for (int difficulty = 0; difficulty < 3; ++difficulty)
    {
        add(GetDifficultySection(difficulty), "EnemyHPMult", 1.0f);
        add(GetDifficultySection(difficulty), "EnemyDamageMult", 1.0f);
    }
}
