// The player's options, multiplayer identity, progress flags and the editor's remembered state in the maker's
// profile ("Zelmor"): one table of keys with their sections, defaults and the ranges their readers keep. Reads and
// writes go to the profile of the current framework application at once; without one a read gives the default and
// a write is dropped. The screens, the sound system and the editor apply the values; this only fixes what is
// stored. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

inline constexpr const char* kOptionsSection = "Options";
inline constexpr const char* kMultiplayerSection = "Multiplayer";
inline constexpr const char* kProgressSection = "Game";
inline constexpr const char* kEditorSection = "Editor";

// How a reader treats a stored value outside the key's range.
enum class eProfileRange : int32_t
{
    AsStored,       // read as stored
    OutsideReadsAs, // outside low..high reads as the replacement
    BelowReadsAs,   // under low reads as the replacement
};

struct sProfileIntKey
{
    const char* section;
    const char* key;
    int32_t fallback;
    int32_t low;
    int32_t high;
    eProfileRange range;
    int32_t replacement;
};

struct sProfileTextKey
{
    const char* section;
    const char* key;
    const char* fallback;
};

namespace ProfileKeys
{
// "Options": the game class reads the difficulty.
inline constexpr sProfileIntKey kDifficulty{"Options", "Difficulty", 1, 0, 2, eProfileRange::OutsideReadsAs, 1};
inline constexpr sProfileIntKey kShadows{"Options", "Shadows", 1, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kDynamicDecals{"Options", "DynamicDecals", 1, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kFog{"Options", "Fog", 1, 0, 1, eProfileRange::AsStored, 0};
// As the general options screen reads it.
inline constexpr sProfileIntKey kTextureDetail{"Options", "TextureDetail", 2, 0, 2, eProfileRange::OutsideReadsAs, 2};
inline constexpr sProfileIntKey kModelDetail{"Options", "ModelDetail", 2, 0, 2, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kParticleDetail{"Options", "ParticleDetail", 2, 0, 2, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kHints{"Options", "Hints", 1, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kToolTips{"Options", "ToolTips", 1, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kToolTipsDelay{"Options", "ToolTipsDelay", 0, INT32_MIN, INT32_MAX,
                                               eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kDisplayRanges{"Options", "DisplayRanges", 1, 0, 1, eProfileRange::AsStored, 0};
// As the controls options screen reads them; the world's play start reads them without the lower bound
// (kRollSpeedAtPlay, kScrollSpeedAtPlay).
inline constexpr sProfileIntKey kRollSpeed{"Options", "RollSpeed", 100, 50, 150, eProfileRange::BelowReadsAs, 100};
inline constexpr sProfileIntKey kScrollSpeed{"Options", "ScrollSpeed", 100, 50, 150, eProfileRange::BelowReadsAs, 100};
inline constexpr sProfileIntKey kRollSpeedAtPlay{"Options", "RollSpeed", 100, 50, 150, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kScrollSpeedAtPlay{"Options", "ScrollSpeed", 100, 50, 150, eProfileRange::AsStored, 0};
// The general options screen reads the scroll speed on a scale of its own.
inline constexpr sProfileIntKey kScrollSpeedGeneralScale{"Options", "ScrollSpeed", 8, 0, 15,
                                                         eProfileRange::OutsideReadsAs, 8};
inline constexpr sProfileIntKey kInvertYAxis{"Options", "InvertYAxis", 0, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kResolution{"Options", "Resolution", 2, 0, 4, eProfileRange::OutsideReadsAs, 2};
inline constexpr sProfileIntKey kBrightness{"Options", "Brightness", 8, 0, 15, eProfileRange::OutsideReadsAs, 8};
// 0 is 16 bits, 1 is 32 bits.
inline constexpr sProfileIntKey kColorDepth{"Options", "ColorDepth", 1, 0, 1, eProfileRange::OutsideReadsAs, 1};
inline constexpr sProfileIntKey kSwapLeftRight{"Options", "SwapLeftRight", 0, 0, 1, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kMouseSensitivity{"Options", "MouseSensitivity", 8, 0, 15,
                                                  eProfileRange::OutsideReadsAs, 8};
inline constexpr sProfileIntKey kMasterVolume{"Options", "MasterVolume", 255, 0, 255, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kMusicVolume{"Options", "MusicVolume", 128, 0, 255, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kFXVolume{"Options", "FXVolume", 255, 0, 255, eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kSpeechVolume{"Options", "SpeechVolume", 128, 0, 255, eProfileRange::AsStored, 0};

// "Multiplayer". The client start reads the user name with an empty default (kUserNameAtClientStart).
inline constexpr sProfileTextKey kUserName{"Multiplayer", "UserName", "Unnamed"};
inline constexpr sProfileTextKey kUserNameAtClientStart{"Multiplayer", "UserName", ""};
inline constexpr sProfileTextKey kGameName{"Multiplayer", "GameName", ""};
inline constexpr sProfileTextKey kPassword{"Multiplayer", "Password", ""};

// "Editor".
inline constexpr sProfileIntKey kCurrentBrush{"Editor", "CurrentBrush", 0, INT32_MIN, INT32_MAX,
                                              eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kCurrentModifier{"Editor", "CurrentModifier", 0, INT32_MIN, INT32_MAX,
                                                 eProfileRange::AsStored, 0};
inline constexpr sProfileIntKey kActualTool{"Editor", "ActualTool", 32018, INT32_MIN, INT32_MAX,
                                            eProfileRange::AsStored, 0};
inline constexpr sProfileTextKey kLevelFileName{"Editor", "LevelFileName", ""};
} // namespace ProfileKeys

// The stored value, or the key's default when absent, with the key's range rule applied.
int32_t ReadProfileInt(const sProfileIntKey& key);
// Written as given; readers apply the range.
void WriteProfileInt(const sProfileIntKey& key, int32_t value);
// The writes of WriteProfileInt and WriteProfileText so far (for the benchmarks' counters).
int64_t GetProfileWriteCount();
cString ReadProfileText(const sProfileTextKey& key);
void WriteProfileText(const sProfileTextKey& key, const cString& value);

// The remembered game password ("Multiplayer"/"Password"), stored protected for the user (a plain value found
// there is still taken as it is). A protected value that cannot be opened here reads as empty. An empty password
// is stored empty; false when it could not be protected, and then nothing is written.
cString ReadGamePassword();
bool WriteGamePassword(const cString& password);

// The progress flags ("Game"/"Flags"), stored exclusive-or kProgressFlagsMask so that an absent key reads as all
// flags clear. Bits 0 to 30: the scenario list's items that are available (a level of the item was loaded);
// bit 31: a campaign was completed (set once by the campaign past its last act, never cleared; a screen that
// shows a notice after the first completion reads this bit).
inline constexpr uint32_t kProgressFlagsMask = 0x5A3C96E1u;
inline constexpr int32_t kScenarioFlagCount = 31;
inline constexpr uint32_t kCampaignCompletedFlag = 0x80000000u;
uint32_t ReadProgressFlags();
void WriteProgressFlags(uint32_t flags);
// Sets one scenario item's bit; an index outside 0 to 30 changes nothing.
void SetScenarioAvailable(int32_t index);
// Sets bit 31 only when it is found clear (no write otherwise).
void SetCampaignCompleted();
