// The level designers' keys, which act in every screen and mode while the settings store holds the number
// setting "FoldenWicker" of "debug/" with a value other than 0 (the program never makes it): F11 takes a
// screenshot unless the in-game shortcut screen takes the key itself; F8 switches between the level editor
// and the effect editor; the keypad's multiply switches between the game and the level editor around the
// game's world. Going from the editor into the game first offers to place a missing default army (when
// the level has a ".desc" file) and, on a blitzkrieg level, to drop the units of the other start mode. The
// application object hands every key press here. Main thread only.
#pragma once

#include <cstdint>

inline constexpr const char* kDebugSwitchSection = "debug/";
inline constexpr const char* kDebugSwitchKey = "FoldenWicker";

// Virtual-key codes as the input query reports them.
constexpr int32_t kDebugKeyGameEditor = 106; // the numeric keypad's multiply
constexpr int32_t kDebugKeyEditors = 119;    // F8
constexpr int32_t kDebugKeyScreenshot = 122; // F11

inline constexpr const char* kDefaultArmyQuestion = "Warning! No Default Army placed!\nDo you want to place it now?";
inline constexpr const char* kDefaultArmyCaption = "Qvandor";
inline constexpr const char* kBlitzkriegQuestion =
    "It is a blitzkrieg level. If you want to start with all the units then press CANCEL. For blitzkrieg mode "
    "press YES, for non-blitzkrieg mode press NO. By the last two cases you must NOT save the level because "
    "some of the units will be lost!!!!!";
inline constexpr const char* kBlitzkriegCaption = "Qvandor - Dororizire";

// The entity property that says in which start mode of a blitzkrieg level an entity exists: 0 always
// ("Always"), 1 only in blitzkrieg mode ("OnlyDororizire"), 2 only without it ("OnlyNormal").
inline constexpr const char* kDororizireModeProperty = "DororizireMode";

// Whether the debug switch is set; looks the setting up and never makes it.
bool IsDebugSwitchOn();
// Acts on the three keys; every other key, or any key without the switch, does nothing.
void HandleDesignerKey(int32_t key);
