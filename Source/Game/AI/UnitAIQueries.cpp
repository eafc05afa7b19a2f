/*
 * Answers the unit AI's questions about entities, teams, bearings and abilities. The entity
 * queries narrow a plain cEntity pointer with KindCast, and where the entity is not of the kind
 * asked about they mostly fall back to a neutral answer such as null, false, 0 or -1. The mount
 * queries build on each other: the controller's mounted flag is checked first, then the kind of
 * the mount. The CanAI queries first test the unit itself, then hand over to ExecutorAllows, which
 * asks the command executor's template and then its current state.
 */
#include "Source/Game/AI/UnitAIQueries.h"

#include <cmath>

#include "Libs/Objects/KindCast.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

namespace UnitAIQueries
{
cActorEntity* AsActor(cEntity* entity) { return KindCast<cActorEntity>(entity); }

cEntity* SeatedUnitAt(cMountPoint& mountPoint, int32_t index)
{
    cMountPoint::cMounted* record = mountPoint.GetMountedRecord(index);
    return record != nullptr ? KindCast<cEntity>(record->GetSoldierRef().Get()) : nullptr;
}

cEntity* MountOf(cEntity* soldier)
{
    auto* asSoldier = KindCast<cSoldier>(soldier);
    return asSoldier != nullptr ? KindCast<cEntity>(asSoldier->GetMount().Get()) : nullptr;
}

bool IsMountedSoldier(cEntity* entity)
{
    auto* soldier = KindCast<cSoldier>(entity);
    if (soldier == nullptr)
        return false;
    const cUnitController* controller = soldier->GetUnitController();
    return controller != nullptr && controller->GetMounted();
}

bool IsSoldierInVehicle(cEntity* entity)
{
    // Both tests are needed: the flag comes from the unit controller and the mount from the
    // soldier, so a soldier that refers to a vehicle while its controller is not mounted does not
    // count.
    return IsMountedSoldier(entity) && KindCast<cVehicle>(MountOf(entity)) != nullptr;
}

bool IsSoldierInBuilding(cEntity* entity)
{
    return IsMountedSoldier(entity) && KindCast<cBuilding>(MountOf(entity)) != nullptr;
}

int32_t Relation(int32_t row, int32_t column) { return TeamRelation(row, column); }

int32_t TeamOf(cEntity* entity)
{
    const auto* qv = KindCast<cQVEntity>(entity);
    // An entity that is no cQVEntity reads as 0, so the number alone does not tell it from one
    // whose team is 0.
    return qv != nullptr ? qv->GetTeam() : 0;
}

int32_t TeamSeenBy(cEntity* entity, int32_t viewer)
{
    auto* qv = KindCast<cQVEntity>(entity);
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
    // Without a world to ask, a multiplayer game counts every team as human and any other game
    // only the local player's.
    return IsMultiplayerGame() || team == LocalPlayerTeam();
}

tVec3 PositionOf(cEntity* entity)
{
    const auto* qv = KindCast<cQVEntity>(entity);
    return qv != nullptr ? qv->GetPosition() : tVec3{};
}

tBearing BearingOf(const tVec3& from, const tVec3& to)
{
    const tVec3 offset = to - from;
    // The angle is taken in the plane but the length over the whole offset: (0, 3, 4) gives a
    // distance of 5, not 3.
    return {GetSignedAngle2D(offset, tVec3{1.0f, 0.0f, 0.0f}), std::sqrt(offset.Dot(offset))};
}

float DistanceSquared(const tVec3& a, const tVec3& b)
{
    const tVec3 d = a - b;
    // Saves the square root, so callers compare with a squared range: 100 for a reach of 10.
    return d.Dot(d);
}

// The facing that the weapons' arcs and the unit controller's turns go by (a soldier's own heading is
// turned by half a turn against it).
float HeadingOf(cEntity* entity) { return GetEntityHeading(entity); }

float HeadingTowards(const tVec3& from, const tVec3& to)
{
    const tVec3 way = to - from;
    // Points that differ only in z, such as an offset of (0, 0, 5), have no direction in the plane
    // and give 0.
    return way.x == 0.0f && way.y == 0.0f ? 0.0f : GetSignedAngle2D(way, tVec3{1.0f, 0.0f, 0.0f});
}

bool IsAirplane(const cEntity* entity) { return KindCast<const cAirplane>(entity) != nullptr; }

namespace
{
// The executor's template ability and the current state's consent; a unit without executor may.
template <typename TAble, typename TAllows>
bool ExecutorAllows(cActorEntity& actor, const TAble& able, const TAllows& allows)
{
    const cCommandExecutorBase* base = actor.GetCommandExecutorBase();
    const cCommandExecutor* executor = actor.GetCommandExecutor();
    // With no executor the template decides alone, and a missing template passes too. With an
    // executor a missing template refuses, while a missing state does not.
    if (executor == nullptr)
        return base == nullptr || able(*base);
    if (base == nullptr || !able(*base))
        return false;
    const tStateBase* state = executor->GetState();
    return state == nullptr || allows(*state);
}

// A static vehicle or one whose tracks are gone stays where it is and faces as it does.
bool VehicleMayMove(cActorEntity& actor)
{
    if (KindCast<cVehicle>(&actor) == nullptr)
        return true;
    if (actor.IsStatic())
        return false;
    const cDRVehicleBase* base = actor.GetVehicleDamageReceiverBase();
    const cDRVehicle* receiver = actor.GetVehicleDamageReceiver();
    // A vehicle lacking either damage receiver part, or built without caterpillars, counts as able
    // to move; otherwise only a caterpillar value of exactly 0 holds it.
    return base == nullptr || receiver == nullptr || !base->GetHasCaterpillar() ||
           receiver->GetCaterpillarPercent() != 0.0f;
}
} // namespace

bool CanAIReposition(cEntity* entity)
{
    auto* unit = KindCast<cUnit>(entity);
    if (unit == nullptr || unit->GetCommandExecutorBase() == nullptr)
        return false;
    // Being mounted rules out moving only; CanAITurn and CanAIUseWeapons do not ask about it.
    if (IsMountedSoldier(unit) || !VehicleMayMove(*unit))
        return false;
    return ExecutorAllows(*unit, [](const cCommandExecutorBase& b) { return b.GetAbleToMove(); },
                          [](const tStateBase& s) { return s.AllowsMoving(); });
}

bool CanAITurn(cEntity* entity)
{
    auto* unit = KindCast<cUnit>(entity);
    if (unit == nullptr)
        return false;
    // Soldiers pass before the executor and its state are asked, so a state that forbids turning
    // does not hold them.
    if (KindCast<cSoldier>(unit) != nullptr)
        return true;
    if (unit->GetCommandExecutorBase() == nullptr || !VehicleMayMove(*unit))
        return false;
    return ExecutorAllows(*unit, [](const cCommandExecutorBase& b) { return b.GetAbleToTurn(); },
                          [](const tStateBase& s) { return s.AllowsTurning(); });
}

bool CanAIUseWeapons(cEntity* entity)
{
    auto* unit = KindCast<cUnit>(entity);
    cWeaponManager* manager = unit != nullptr ? unit->GetWeaponManager() : nullptr;
    // Unlike the other two queries, a missing template is no refusal here: an armed unit with
    // neither template nor executor may fire.
    if (manager == nullptr || manager->GetWeaponCount() == 0)
        return false;
    if (KindCast<cVehicle>(unit) != nullptr) {
        const cDRVehicleBase* base = unit->GetVehicleDamageReceiverBase();
        const cDRVehicle* receiver = unit->GetVehicleDamageReceiver();
        // Only a vehicle that has a turret can fail by losing it. Caterpillars are not looked at,
        // so a vehicle that cannot move may still shoot.
        if (base != nullptr && receiver != nullptr && base->GetHasTurret() && receiver->GetTurretPercent() <= 0.0f)
            return false;
    }
    return ExecutorAllows(*unit, [](const cCommandExecutorBase& b) { return b.GetAbleToAttack(); },
                          [](const tStateBase& s) { return s.AllowsFiring(); });
}

int32_t ExecutorStateNumber(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    const cCommandExecutor* executor = actor != nullptr ? actor->GetCommandExecutor() : nullptr;
    const tStateBase* state = executor != nullptr ? executor->GetState() : nullptr;
    // An entity that is no actor also ends here with -1, since each step passes a null on to the
    // next.
    return state != nullptr ? state->GetStateNumber() : -1;
}
} // namespace UnitAIQueries
