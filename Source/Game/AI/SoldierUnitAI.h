// What the soldier's unit AI (cSoldierAI, UnitAI.h) asks of its weapon AIs when it rates the places of a
// building: each weapon's score for a mount position. The weapon AIs' own scoring installs the real one;
// until then every position scores 0 for every weapon, so soldiers keep the places they hold.
#pragma once

class cUAIWeapon;
class cMountPoint;
class cMountPosition;

using tMountPositionScore = float (*)(cUAIWeapon& weapon, cMountPoint& mountPoint, cMountPosition& position);
tMountPositionScore GetMountPositionScore();
// Null restores the default.
void SetMountPositionScore(tMountPositionScore score);
