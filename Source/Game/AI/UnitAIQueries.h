// What the unit AI's parts ask of entities and the world, in one place. Internal to the AI library.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entity.h"
#include "Libs/Runtime/Vector.h"

class cActorEntity;
class cMountPoint;
class cQVWorld;

namespace UnitAIQueries
{
// The relation values of the alliance table.
inline constexpr int32_t kAllied = 1;
inline constexpr int32_t kHostile = -1;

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
} // namespace UnitAIQueries
