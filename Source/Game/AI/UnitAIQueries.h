// What the unit AI's parts ask of entities and the world, in one place. Internal to the AI library.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Runtime/Vector.h"

class cActorEntity;
class cMountPoint;
class cQVWorld;

namespace UnitAIQueries
{
// The relation values of the alliance table.
inline constexpr int32_t kAllied = 1;
inline constexpr int32_t kHostile = -1;
// Every decision of the unit AI draws on the game's stream.
inline constexpr int32_t kDecisionStream = 1;

cActorEntity* AsActor(cEntity* entity);
// A soldier whose unit controller is mounted and whose mount is a vehicle (building).
bool IsSoldierInVehicle(cEntity* entity);
bool IsSoldierInBuilding(cEntity* entity);
bool IsMountedSoldier(cEntity* entity);
// The unit seated in the mount point's i-th mounted record, or null.
cEntity* SeatedUnitAt(cMountPoint& mountPoint, int32_t index);
// The soldier's mount, or null.
cEntity* MountOf(cEntity* soldier);
// The relation of team `row` to team `column` (0 outside the table).
int32_t Relation(int32_t row, int32_t column);
int32_t TeamOf(cEntity* entity);
// The team the entity shows to the viewing team.
int32_t TeamSeenBy(cEntity* entity, int32_t viewer);
bool IsHumanTeam(int32_t team);
bool IsMultiplayerGame();
tVec3 PositionOf(cEntity* entity);
float DistanceSquared(const tVec3& a, const tVec3& b);
// An enemy record's Direction and Distance from `from` to `to`; a loaded record's are made again by it.
struct tBearing
{
    float Direction = 0.0f;
    float Distance = 0.0f;
};
tBearing BearingOf(const tVec3& from, const tVec3& to);
// The entity's facing in the ground plane (0 for an entity that is no game entity).
float HeadingOf(cEntity* entity);
// The heading of the way from one point to another, from the x axis.
float HeadingTowards(const tVec3& from, const tVec3& to);
bool IsAirplane(const cEntity* entity);
// What the unit AI may do of itself now: move to a chosen place, turn, use its weapons. Plain actors may
// do none; a unit needs its executor's ability and a state that allows it.
bool CanAIReposition(cEntity* entity);
bool CanAITurn(cEntity* entity);
bool CanAIUseWeapons(cEntity* entity);
// The number of the executor's current state, -1 without executor or state.
int32_t ExecutorStateNumber(cEntity* entity);
} // namespace UnitAIQueries
