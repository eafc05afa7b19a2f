// The settings that damage and weapons read, with the defaults they take when the store has none:
// factors 1.0 keep hits and reloads unscaled, adders and delays 0.
#pragma once

inline constexpr const char* kDamageSettingsSection = "gamelogic/weaponsystem/";
inline constexpr const char* kWeaponSettingsSection = "GameLogic/WeaponSystem";
inline constexpr const char* kVehicleSettingsSection = "GameLogic/WeaponSystem/drvehicle";
// Read by the vehicle receiver without the trailing slash of the damage section.
inline constexpr const char* kDiginSettingsSection = "gamelogic/weaponsystem";

// The section of the game's difficulty 0 to 2; null for any other.
const char* GetDifficultySection(int difficulty);

// The number, or the fallback when the store has no such setting.
float GetWeaponSetting(const char* section, const char* key, float fallback);

// Adds every one of them to the store with its default; a value already there stays.
void RegisterWeaponSettings();
