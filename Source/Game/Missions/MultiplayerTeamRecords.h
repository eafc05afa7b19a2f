// The reinforcement rules of a multiplayer game: before play starts the multiplayer manager replaces the
// level's team records with one record per team, whose deploy and arrive points are the map's entities
// "deploy<team>" and "arrive<team>", and chooses the level of the headquarters' reinforcements. Main thread
// only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"

class cReinforcementSystem;

// The map type whose axis teams get their waves half an interval early.
inline constexpr int32_t kMapTypeAxisEarly = 2;
// The setup's reinforcement option that chooses the level by the mission points.
inline constexpr int32_t kReinforcementByMissionPoints = 3;

struct tMultiplayerTeamSetUp
{
    int32_t MapType = 0;
    // 0, 1 or 2: that level; kReinforcementByMissionPoints: by MissionPoints against the two limits; any
    // other value leaves the rules' level alone.
    int32_t ReinforcementOption = kReinforcementByMissionPoints;
    int32_t MissionPoints = 0;
    float Limit1 = 50.0f;
    float Limit2 = 150.0f;
    // Per team, the displayed nationality of the player holding it; empty for a team no player holds.
    cString PlayerNationalities[8];
};

// The head start of a team's waves: -(interval / 2, truncated) for the axis teams 4 to 7 on a map of type
// kMapTypeAxisEarly, else 0.
int32_t TeamDelayModifier(int32_t team, int32_t mapType, int32_t interval);
// The level of reinforcements for the mission points: 0 below limit1, 1 below limit2, else 2.
int32_t ReinforcementLevelForPoints(int32_t missionPoints, float limit1, float limit2);
// The limits "MPLimit1" and "MPLimit2" of the settings' section "Multiplayer/" (made with 50 and 150 when
// missing) go into setUp.
void ReadMultiplayerLimits(tMultiplayerTeamSetUp& setUp);
// Removes every team record and appends eight, teams 0 to 7: side 0, then 2 for teams 1-3 and 1 for teams
// 4-7; each with its own support, and the nationality each player shows. Sets the reinforcement level by the option.
void SetUpMultiplayerTeamRecords(cReinforcementSystem& rules, const tMultiplayerTeamSetUp& setUp);
