// The settings of the level world, declared once (Libs/Objects/SettingHandle.h). The world's initialisation
// registers them in the order of this file, which is the order the settings files list them in; the
// interface's overlay values and the fog-of-war limit are copied into the world, the others are read by the
// unit AI and the support calls.
#pragma once

#include "Libs/Objects/SettingHandle.h"

// The slash is part of the section's name, and a look-up passes the whole text together with the
// key, as in "Interface/Ingame" with "HPBarZOffset". Changing the text here would leave values
// already saved under the old section unread. Being inline, each of the three names is one object
// for the whole program, however many sources include this header.
inline constexpr const char* kIngameSettingsSection = "Interface/Ingame";
inline constexpr const char* kAiSettingsSection = "GameLogic/AI";
// Shared by the numbers and the texts of the support calls, so no two of them may have the same
// key. The world's test looks them up under this path written out as a literal.
inline constexpr const char* kSupportSettingsSection = "GameLogic/Support";

namespace WorldSettings
{
// Inside a namespace these short names cannot clash with a global kUser or kGlobal of an including
// source. The view is chosen per handle, and the world's tests compare it with kSettingDeveloper
// or kSettingUser after the registration.
constexpr auto kDeveloper = eSettingView::Developer;
constexpr auto kUser = eSettingView::User;
// Used by each handle in this file, so a registered setting reports kSettingGlobal as its storage
// state.
constexpr auto kGlobal = eSettingStorage::Global;
} // namespace WorldSettings

// The hit-point bars and state icons, in the order of the world's members.
inline constexpr cNumberSettingHandle kOverlaySettings[] = {
    {kIngameSettingsSection, "RelativeHPBarWidth", 0.6f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "RelativeHPBarHeight", 0.08f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "HPBarZOffsetMultiplier", 1.05f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "HPBarZOffset", 0.0f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "RelativeStateIconSize", 0.2f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "RelativeStateIconGap", 0.04f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "StateIconZOffsetMultiplier", 0.2f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
    {kIngameSettingsSection, "StateIconZOffset", 0.0f, WorldSettings::kDeveloper, WorldSettings::kGlobal},
};

// The unit AI's refresh rates.
inline constexpr cNumberSettingHandle kOutOfScreenRefreshSetting{
    kAiSettingsSection, "OutOfScreenRefreshFrequencyMultiplier", 0.5f, WorldSettings::kUser, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kRefreshBoostTimeSetting{kAiSettingsSection, "RefreshCommandBoostTime", 1.0f,
                                                               WorldSettings::kUser, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kRefreshBoostSetting{
    kAiSettingsSection, "RefreshCommandBoostFrequencyMultiplier", 2.0f, WorldSettings::kUser, WorldSettings::kGlobal};
// The key in the files is PlayerUnitMinRFM, not the constant's name. The constant can be renamed
// freely, while a new key would no longer find the values already saved.
inline constexpr cNumberSettingHandle kPlayerUnitMinRefreshSetting{kAiSettingsSection, "PlayerUnitMinRFM", 0.5f,
                                                                   WorldSettings::kUser, WorldSettings::kGlobal};

// The support calls' defaults, for what a level's support data leaves at -1 or empty.
inline constexpr cNumberSettingHandle kSupportDisableTimeSetting{kSupportSettingsSection, "SupportDisableTime", 15.0f,
                                                                 WorldSettings::kDeveloper, WorldSettings::kGlobal};
// The recon planes are shown to the player; the other plane and gun templates only to developers.
inline constexpr cTextSettingHandle kAxisAirStrikePlaneSetting{kSupportSettingsSection, "AxisAirStrikePlane", "",
                                                               WorldSettings::kDeveloper, WorldSettings::kGlobal,
                                                               kStringSettingPlain};
// Each side has its own key, so changing one side's template leaves the other as it was. The
// world's test checks that these texts are registered and with which view, but not their value.
inline constexpr cTextSettingHandle kAlliedAirStrikePlaneSetting{kSupportSettingsSection, "AlliedAirStrikePlane", "",
                                                                 WorldSettings::kDeveloper, WorldSettings::kGlobal,
                                                                 kStringSettingPlain};
// User view, unlike the strike planes above: the view does not follow from the section, so a new
// template setting has to choose its own.
inline constexpr cTextSettingHandle kAxisReconPlaneSetting{kSupportSettingsSection, "AxisReconPlane", "",
                                                           WorldSettings::kUser, WorldSettings::kGlobal,
                                                           kStringSettingPlain};
inline constexpr cTextSettingHandle kAlliedReconPlaneSetting{kSupportSettingsSection, "AlliedReconPlane", "",
                                                             WorldSettings::kUser, WorldSettings::kGlobal,
                                                             kStringSettingPlain};
inline constexpr cTextSettingHandle kAxisArtillerySetting{kSupportSettingsSection, "AxisArtillery", "",
                                                          WorldSettings::kDeveloper, WorldSettings::kGlobal,
                                                          kStringSettingPlain};
inline constexpr cTextSettingHandle kAlliedArtillerySetting{kSupportSettingsSection, "AlliedArtillery", "",
                                                            WorldSettings::kDeveloper, WorldSettings::kGlobal,
                                                            kStringSettingPlain};
inline constexpr cNumberSettingHandle kAirStrikeDelaySetting{kSupportSettingsSection, "AirStrikeDelay", 5.0f,
                                                             WorldSettings::kDeveloper, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kReconDelaySetting{kSupportSettingsSection, "ReconDelay", 5.0f,
                                                         WorldSettings::kDeveloper, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kReconTimeSetting{kSupportSettingsSection, "ReconTime", 20.0f,
                                                        WorldSettings::kDeveloper, WorldSettings::kGlobal};
// Twice the default delay of the air strike and recon calls, 10.0 against 5.0; the random part is
// kept apart in the next setting.
inline constexpr cNumberSettingHandle kArtilleryDelaySetting{kSupportSettingsSection, "ArtilleryDelay", 10.0f,
                                                             WorldSettings::kDeveloper, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kArtilleryDelayRandomSetting{
    kSupportSettingsSection, "ArtilleryDelayRandom", 2.0f, WorldSettings::kDeveloper, WorldSettings::kGlobal};
// A count, but number settings carry a float, so 20 shots are written 20.0f and a settings file
// can also give a fraction. Code that needs a whole number has to convert it.
inline constexpr cNumberSettingHandle kArtilleryShotsSetting{kSupportSettingsSection, "ArtilleryShotsPerAttack",
                                                             20.0f, WorldSettings::kDeveloper, WorldSettings::kGlobal};
// By the rule above, a level whose support data leaves this count at -1 gets 1000, and a level
// that gives a count keeps its own. The keys of the three counts start with N, so a search for the
// constant's name finds nothing in a settings file.
inline constexpr cNumberSettingHandle kAirStrikeCountSetting{kSupportSettingsSection, "NAirStrikes", 1000.0f,
                                                             WorldSettings::kDeveloper, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kReconCountSetting{kSupportSettingsSection, "NRecons", 1000.0f,
                                                         WorldSettings::kDeveloper, WorldSettings::kGlobal};
inline constexpr cNumberSettingHandle kArtilleryCountSetting{kSupportSettingsSection, "NArtilleryAttacks", 1000.0f,
                                                             WorldSettings::kDeveloper, WorldSettings::kGlobal};
// A separate key beside AxisAirStrikePlane, with the user view where that one has the developer
// view. The names differ only by the prefix, so check which of the two handles a caller means.
inline constexpr cTextSettingHandle kDefaultAxisAirStrikePlaneSetting{
    kSupportSettingsSection, "DefaultAxisAirStrikePlane", "", WorldSettings::kUser, WorldSettings::kGlobal,
    kStringSettingPlain};
inline constexpr cTextSettingHandle kDefaultAlliedAirStrikePlaneSetting{
    kSupportSettingsSection, "DefaultAlliedAirStrikePlane", "", WorldSettings::kUser, WorldSettings::kGlobal,
    kStringSettingPlain};

// The largest height step between neighbouring cells that a mover climbs; without it every sloped cell would
// be impassable.
inline constexpr cNumberSettingHandle kMaxHeightDiffSetting{"GameLogic", "MaxHeightDiff", 1.0f,
                                                            WorldSettings::kDeveloper, WorldSettings::kGlobal};
// Lies in GameLogic itself, not in one of its subsections. A changed default has to be repeated in
// QVWorldTest.cpp, which writes the expected numbers out, both in its table and in the check of
// the world's copy.
inline constexpr cNumberSettingHandle kFogHeightLimitSetting{"GameLogic", "GlobalFOWHeightModifierLimit", 10.0f,
                                                             WorldSettings::kDeveloper, WorldSettings::kGlobal};
// Seconds a detected enemy stays shown; copied only when a settings file gives it (never registered).
inline constexpr cNumberSettingHandle kDetectionDurationSetting{"GameLogic/WeaponSystem", "DetectionDuration", 20.0f,
                                                                WorldSettings::kDeveloper, WorldSettings::kGlobal};
