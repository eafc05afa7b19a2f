#include "Source/Game/AI/UnitAIQueries.h"

#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"

namespace UnitAIQueries
{
cActorEntity* AsActor(cEntity* entity) { return dynamic_cast<cActorEntity*>(entity); }

cEntity* SeatedUnitAt(cMountPoint& mountPoint, int32_t index)
{
    cMountPoint::cMounted* record = mountPoint.GetMountedRecord(index);
    return record != nullptr ? dynamic_cast<cEntity*>(record->GetSoldierRef().Get()) : nullptr;
}

cEntity* MountOf(cEntity* soldier)
{
    auto* asSoldier = dynamic_cast<cSoldier*>(soldier);
    return asSoldier != nullptr ? dynamic_cast<cEntity*>(asSoldier->GetMount().Get()) : nullptr;
}

bool IsMountedSoldier(cEntity* entity)
{
    auto* soldier = dynamic_cast<cSoldier*>(entity);
    if (soldier == nullptr)
        return false;
    const cUnitController* controller = soldier->GetUnitController();
    return controller != nullptr && controller->GetMounted();
}

bool IsSoldierInVehicle(cEntity* entity)
{
    return IsMountedSoldier(entity) && dynamic_cast<cVehicle*>(MountOf(entity)) != nullptr;
}

bool IsSoldierInBuilding(cEntity* entity)
{
    return IsMountedSoldier(entity) && dynamic_cast<cBuilding*>(MountOf(entity)) != nullptr;
}

int32_t Relation(int32_t row, int32_t column) { return TeamRelation(row, column); }

int32_t TeamOf(cEntity* entity)
{
    const auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr ? qv->GetTeam() : 0;
}

int32_t TeamSeenBy(cEntity* entity, int32_t viewer)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr ? qv->GetVisibleTeam(viewer) : 0;
}

bool IsMultiplayerGame()
{
    const cQVGame* game = cQVGame::FindInstance();
    return game != nullptr && game->IsMultiplayer();
}

bool IsHumanTeam(int32_t team)
{
    if (const cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        return world->IsHumanTeam(team);
    return IsMultiplayerGame() || team == LocalPlayerTeam();
}

tVec3 PositionOf(cEntity* entity)
{
    const auto* qv = dynamic_cast<cQVEntity*>(entity);
    return qv != nullptr ? qv->GetPosition() : tVec3{};
}

float DistanceSquared(const tVec3& a, const tVec3& b)
{
    const tVec3 d = a - b;
    return d.Dot(d);
}
} // namespace UnitAIQueries
