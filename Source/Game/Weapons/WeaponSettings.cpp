/*
 * Adds the settings declared in the header to the settings store and maps a difficulty number to
 * its settings section.
 */
#include "Source/Game/Weapons/WeaponSettings.h"

const char* GetDifficultySection(int difficulty)
{
    // The hit point table serves for the lookup because the damage table has the same section at
    // each index. Difficulty -1 or 3 gives null, so callers must check.
    return difficulty >= 0 && difficulty < kDifficultyCount ? kEnemyHPMultSettings[difficulty].GetSection() : nullptr;
}

void RegisterWeaponSettings()
{
    for (const cNumberSettingHandle* handle :
         {&kGlobalDamageModifierSetting, &kLyingDamageMultSetting, &kOnDeathDamageDelaySetting,
          &kOnDeathHeatDelaySetting, &kReloadingAdderIfTargetedSetting, &kFiringRate1Setting, &kFiringRate2Setting,
          &kMinHitAccuracySetting, &kRandomPeakAccuracySetting, &kTankGunVsSoldierSetting,
          &kTargetMovementAccuracySetting, &kLockDecayTimeSetting, &kLockAccuracySetting, &kGlobalPermeabilitySetting,
          &kDiginDamageSetting, &kDefCatBaseModSetting, &kDefTurretBaseModSetting, &kCatDiginModSetting,
          &kCaterpillarSelectedModSetting, &kTurretSelectedModSetting, &kCatSideModSetting, &kAuxDestLimitSetting,
          &kGrenadierDamagePSetting, &kRndMinSetting, &kRndMaxSetting})
        handle->Register();
    // Goes by difficulty: Easy's two multipliers first, then Normal's, then Hard's.
    for (int difficulty = 0; difficulty < kDifficultyCount; ++difficulty)
    {
        kEnemyHPMultSettings[difficulty].Register();
        kEnemyDamageMultSettings[difficulty].Register();
    }
}
