// The level editor's small rules: which level sides a new or rescaled level may have, where a rescale puts
// the old content, the save warning's clock and the "Last save" line. Pure functions, no state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Libs/Runtime/Vector.h"

// A side is 64 n + 1 units with n >= 1, and no more than the world builds (1025).
constexpr int64_t kLevelSideStep = 64;
constexpr int64_t kLeastLevelSide = 65;
constexpr int64_t kMostLevelSide = 1025;
// The range the new-world dialog itself takes (wider than the rule, which refuses the rest with its message).
constexpr int64_t kNewWorldDialogLeast = 33;
constexpr int64_t kNewWorldDialogMost = 2049;

enum class eLevelSideCheck
{
    Accepted,
    NotOfTheForm, // not 64 n + 1
    TooLarge,     // of the form, but above what the world builds
};

eLevelSideCheck CheckLevelSide(int64_t side);
// The worse of the two sides' answers (NotOfTheForm before TooLarge).
eLevelSideCheck CheckLevelSize(int64_t width, int64_t length);
// The message a refused size shows; empty for an accepted one.
const char* LevelSizeMessage(eLevelSideCheck check);

// The anchors of the rescale dialog, 0..8 row by row from the top left; any other gives (dx, dy).
tVec2 RescaleOffset(int32_t anchor, tVec2 newSize, tVec2 oldSize);

// The decimal number at the start of a text as the C library reads it: leading blanks and a sign allowed,
// stopping at the first other character, 0 without a digit; held within 32 bits.
int64_t ReadLeadingNumber(std::string_view text);

// One tick of the save warning: the time since the last save grows by elapsed, and the prompt is due when it
// passed a whole period. A period that is not finite or not above 0 never prompts.
bool AdvanceSaveWarning(float& timeSinceSave, float elapsed, float period);

// "Last save: M:SS" for the whole seconds of the time since the last save.
std::string LastSaveText(float timeSinceSave);
// White below 100 s, red from 160 s on, between them red in even and white in odd whole seconds.
uint32_t LastSaveColour(float timeSinceSave);
constexpr uint32_t kLastSaveWhite = 0xFFFFFFFFu;
constexpr uint32_t kLastSaveRed = 0xFFFF0000u;
