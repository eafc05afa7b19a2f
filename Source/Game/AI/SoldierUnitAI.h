// What the soldier's unit AI (cSoldierAI, UnitAI.h) asks of its weapon AIs when it rates the places of a
// building: each weapon's score for a mount position. The default is the weapon AI's own
// (cUAIWeapon::ScoreMountPosition); a test may put another in its place.
#pragma once

#include <cstdint>

class cUAIWeapon;
class cMountPoint;

using tMountPositionScore = float (*)(cUAIWeapon& weapon, cMountPoint& mountPoint, int32_t positionIndex);
tMountPositionScore GetMountPositionScore();
// Null restores the default.
void SetMountPositionScore(tMountPositionScore score);
