// What a game under way keeps of sight, so that a loaded game sees on as the saved one would have: the sight
// server's three lists in their order, the actors waiting to bring their sight records up to date, and each
// actor's sight record with the detection state its entity keeps beside it. Actors are named by their
// entity's id. One line of hexadecimal words: floats by their bits, whole numbers as 32 bits. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Terrain/Sight.h"

// One actor's records; the detection record's spotter is named by its entity's id (0 for none).
struct tSavedSightActor
{
    uint32_t Id = 0;
    // The entity's detection state.
    float HiddenModifier = 1.0f;
    float FireModifier = 1.0f;
    int32_t FireModifierCounter = 0;
    int32_t SpotState = 0;
    int32_t LastSpotState = 0;
    int32_t Visible = 1;
    bool InvalidSightPos = false;
    bool CanLook = true;
    bool PrevCanLook = false;
    bool AlreadySeen = false;
    // Whether its model shows.
    bool ModelVisible = true;
    // The sight record.
    float FOWRangeRadius = 0.0f;
    float FOWRangeInnerRadius = 0.0f;
    float FOWRangeModifier = 1.0f;
    float ActDetectionModifier = 1.0f;
    float FOWRangeHeightModifier = 0.0f;
    bool ObjectVisibility = false;
    tVec2 FOWPrevPosition{-1.0f, -1.0f};
    float FOWPrevRadius = -1.0f;
    int32_t FOWPrevTeam = -1;
    float SpotRadiusUnit = 4.5f;
    float SightRadius = 25.0f;
    tVec3 SightPosition;
    bool SightPositionFixed = false;
    bool Entered = false;
    tDetectionState Detection;
    uint32_t SpotterId = 0;
};

struct tSavedSight
{
    std::vector<uint32_t> Moved;
    std::vector<uint32_t> Watched;
    std::vector<uint32_t> Spotters;
    // The actors whose sight was marked dirty, in the order they were.
    std::vector<uint32_t> Dirty;
    std::vector<tSavedSightActor> Actors;
};

cString WriteSightState(const tSavedSight& sight);
// False, and `sight` untouched, for text that does not read whole: another tag, a word that is no hexadecimal
// number of 32 bits, a float not finite or beyond 10^7 in size, a flag other than 0 or 1, a verdict other
// than -1, 0 or 1, a count below 0 or a list longer than the words left, or words past the end.
bool ReadSightState(const cString& text, tSavedSight& sight);
