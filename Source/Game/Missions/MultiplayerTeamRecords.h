// The reinforcement rules of a multiplayer game, prepared before it starts playing: eight team records
// (team 0 neither side, 1-3 Allied, 4-7 Axis) with their "deployN"/"arriveN" points, the Axis teams' half
// interval head start on maps of type 2, the reinforcement level of the game's option and the nationality
// each player shows. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cReinforcementSystem;

struct tMultiplayerTeamSetUp
{
    // The chosen map's type.
    int32_t MapType = 0;
    // The game's reinforcement-level option: 0 Low, 1 Medium, 2 High; any other choice takes it from the
    // mission points (below "Multiplayer"/"MPLimit1", 50 by default, Low; below "MPLimit2", 150, Medium;
    // else High).
    int32_t ReinforcementChoice = 0;
    int32_t MissionPoints = 0;
    // Per team, the displayed nationality of the player holding it; empty for a team no player holds.
    cString PlayerNationalities[8];
};

// Every team record of the rules is replaced (each new one with its own support); the rules' interval,
// count and loser records stay.
void SetUpMultiplayerTeamRecords(cReinforcementSystem& rules, const tMultiplayerTeamSetUp& setUp);
