// The unit as its command executor reaches it: place, heading, abilities, movement through its actor and
// the movement manager, its unit controller, turret, first weapon, vehicle damage and towing.
#include "Source/Game/Entities/UnitOrders.h"

#include "Libs/Objects/KindCast.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Controllers/MountOrders.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponKinds.h"
#include "Source/Game/Weapons/WeaponManager.h"

namespace
{
// A dynamic_cast of a null pointer gives null, so a null entity and an entity of another kind take
// the same path in the helpers built on this cast: both count as "not a unit".
cUnit* AsUnit(cEntity* entity) { return dynamic_cast<cUnit*>(entity); }
cActorEntity* AsActor(cEntity* entity) { return dynamic_cast<cActorEntity*>(entity); }

// Null covers three cases alike: no entity, an entity that is not an actor, and an actor without a
// unit controller. Callers test the result once and need not tell these apart.
cUnitController* ControllerOf(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? actor->GetUnitController() : nullptr;
}

cTurretController* TurretOf(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? actor->GetTurretController() : nullptr;
}

// The manager is fetched as a cWeaponManager, and null again stands for a missing entity, a
// non-actor or an actor without one.
cWeaponManager* WeaponsOf(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? actor->GetWeaponManager<cWeaponManager>() : nullptr;
}

// The count is checked before slot 0 is read, so an actor whose manager holds no weapons gives
// null just like one without a manager. The first-weapon orders below all go through here and work
// on slot 0 alone.
cWeapon* FirstWeaponOf(cEntity* entity)
{
    cWeaponManager* weapons = WeaponsOf(entity);
    return weapons != nullptr && weapons->GetWeaponCount() > 0 ? weapons->GetWeaponAt(0) : nullptr;
}

// The mount orders below find their carrier's seats through this. With null they do nothing or
// answer with a neutral value such as 0, -1 or false.
cMountPoint* MountPointOf(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? actor->GetMountPoint() : nullptr;
}

// An entity that cannot take damage counts as alive, and so does a null pointer, because both fail
// the cast. Callers that need a real entity must check for null themselves.
bool IsAliveEntity(cEntity* entity)
{
    auto* damageable = dynamic_cast<cDamageableEntity*>(entity);
    return damageable == nullptr || damageable->GetAlive();
}

// Team 0 is the answer for null and for entities that are not a cQVEntity, so a caller cannot tell
// these from an entity whose own team is 0.
int32_t TeamOf(cEntity* entity)
{
    auto* game = dynamic_cast<cQVEntity*>(entity);
    return game != nullptr ? game->GetTeam() : 0;
}

// Close enough to board: inside the carrier's body grown by its margin, or a step from its origin when
// the carrier has no body to measure.
constexpr float kBoardingReach = 2.0f;

// Two casts have to succeed: the entity must be a unit, and its movement actor must be a
// cUnitActor. A unit that has no movement actor yet gives null, which the movement queries below
// treat as "not moving through the manager".
cUnitActor* ActorOf(cEntity* entity)
{
    cUnit* unit = AsUnit(entity);
    return unit != nullptr ? dynamic_cast<cUnitActor*>(unit->GetMovementActor()) : nullptr;
}

// Holds no state of its own: each call looks up the entity's part afresh and forwards to it, so
// one shared instance serves all units. Orders to an entity that lacks the part are dropped
// silently. Methods that call straight through the entity pointer, such as GetPosition, need it to
// be non-null, while those that begin with a cast helper accept null.
class cGameUnitOrders final : public cUnitOrderSeam
{
public:
    tVec3 GetPosition(cEntity* entity) override { return entity->GetPos(); }
    // The pose interpolator keeps its own target position, so it is restarted at the new place
    // together with the entity. Moving the entity alone would leave the interpolator aimed at the
    // old spot.
    void PlaceAt(cEntity* entity, const tVec3& at) override
    {
        entity->SetPos(at);
        RestartPose(entity, at);
    }
    float GetHeading(cEntity* entity) override
    {
        auto* game = dynamic_cast<cQVEntity*>(entity);
        return game != nullptr ? game->GetHeading() : 0.0f;
    }
    // The heading is written in three places: the unit, the interpolator's Heading that
    // GetCurrentDirection reads, and the controller's turn target. Leaving one out would make the
    // current and the target direction disagree after the call.
    void SetHeadingNow(cEntity* entity, float heading) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->TurnToDirection(heading);
        if (cUnitController* controller = ControllerOf(entity))
        {
            controller->GetPoseInterpolator().Heading = heading;
            controller->TurnTo(heading, true);
        }
    }
    // Only a vehicle with lost tracks counts as immobilised. Other reasons for standing still,
    // such as a static vehicle, show up in CanMove instead.
    bool IsImmobilised(cEntity* entity) override
    {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        return vehicle != nullptr && vehicle->CaterpillarLost();
    }
    bool CanMove(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor != nullptr && actor->CanMove();
    }
    bool CanTurn(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor != nullptr && actor->CanTurn();
    }
    bool CanAttack(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor != nullptr && actor->CanAttack();
    }
    // Entities that are not units report state 1 instead of failing, so callers get a usable value
    // for them too.
    int32_t GetMovementState(cEntity* entity) override
    {
        cUnit* unit = AsUnit(entity);
        return unit != nullptr ? unit->GetMotionState() : 1;
    }
    // An entity that is not an actor has no turn range to break, so any heading passes. This is
    // the opposite default to CanTurn, which refuses non-actors.
    bool IsTurnAngleAllowed(cEntity* entity, float heading) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor == nullptr || actor->IsAngleInTurnRange(heading);
    }
    bool IsUnit(cEntity* entity) override { return AsUnit(entity) != nullptr; }
    bool IsAirplane(cEntity* entity) override { return KindCast<cAirplane>(entity) != nullptr; }
    bool IsSoldier(cEntity* entity) override { return KindCast<cSoldier>(entity) != nullptr; }
    // Gives 0 as soon as one side is not a cQVEntity. GetTeamRelation differs in two ways: it puts
    // such a side on team 0 and still compares, and it passes the teams in the order self, other,
    // where this one passes other, self.
    int32_t GetRelation(cEntity* self, cEntity* other) override
    {
        auto* a = dynamic_cast<cQVEntity*>(self);
        auto* b = dynamic_cast<cQVEntity*>(other);
        return a != nullptr && b != nullptr ? TeamRelation(b->GetTeam(), a->GetTeam()) : 0;
    }
    // The angle belongs to the vehicle's entity base, so vehicles sharing a base share it. Other
    // kinds of entity get 0.
    float GetUnmountTargetAngle(cEntity* entity) override
    {
        auto* base = dynamic_cast<cVehicleBase*>(entity->GetEntityBase());
        return base != nullptr ? base->GetUnmountTargetAngle() : 0.0f;
    }

    // The last flag of the seam's signature is unnamed and is not passed on. The unit gets nullptr
    // as its target, since this order goes to a point; MoveToward is the variant that hands over a
    // target entity.
    void MoveTo(cEntity* entity, float x, float y, int32_t groupSize, bool exactGoal, bool keepOffsets,
                bool unitFlag, bool noReissue, bool) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->MoveTo(x, y, groupSize, exactGoal, keepOffsets, unitFlag, noReissue, nullptr);
    }
    // Moves as a group of one with the four flags off, and passes the target along with the point
    // so that the unit knows what it is approaching.
    void MoveToward(cEntity* entity, float x, float y, cEntity* target) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->MoveTo(x, y, 1, false, false, false, false, target);
    }
    void MoveWithDescriptor(cEntity* entity, cMovementDescriptor* descriptor) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->MoveWithDescriptor(descriptor);
    }
    // The movement manager is shared by the whole world, not owned by the unit. Both it and the
    // unit's actor must exist, otherwise there is no movement to release.
    void ReleaseMovement(cEntity* entity) override
    {
        cUnitActor* actor = ActorOf(entity);
        cMovementManager* manager = cUnit::GetWorldMovementManager();
        if (actor != nullptr && manager != nullptr)
            manager->ReleaseActorMovement(actor, true);
    }
    // An actor counts only while it has its link to the movement manager, so a unit may have an
    // actor and still give false here.
    bool HasServiceActor(cEntity* entity) override
    {
        cUnitActor* actor = ActorOf(entity);
        return actor != nullptr && actor->GetManagerLink() != nullptr;
    }
    // When the unit has no actor or the actor has no agent, the method returns false and leaves
    // out as it was, so the caller must check the result before using the point.
    bool GetAgentTarget(cEntity* entity, tVec2& out) override
    {
        cUnitActor* actor = ActorOf(entity);
        if (actor == nullptr || actor->GetAgent() == nullptr)
            return false;
        out = actor->GetAgent()->GetTarget();
        return true;
    }
    // Asks the manager for a target that is still pending, whereas GetAgentTarget reads the one
    // the agent already has. Without a manager the answer is false and out stays untouched.
    bool GetPendingRequestTarget(cEntity* entity, tVec2& out) override
    {
        cMovementManager* manager = cUnit::GetWorldMovementManager();
        return manager != nullptr && manager->GetPendingTarget(ActorOf(entity), out);
    }

    void SetFiringBehavior(cEntity* entity, int32_t value) override
    {
        if (cActorEntity* actor = AsActor(entity))
            actor->SetFiringBehavior(value);
    }
    void SetMovementBehavior(cEntity* entity, int32_t value) override
    {
        if (cActorEntity* actor = AsActor(entity))
            actor->SetMovementBehavior(value);
    }
    // Goes through cUnit, not cActorEntity like the two behaviour setters above, so an actor that
    // is not a unit ignores the weapon mode.
    void SetWeaponMode(cEntity* entity, int32_t mode) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->SetWeaponMode(mode);
    }
    void SetMovementStyle(cEntity* entity, int32_t style) override
    {
        if (cUnitController* controller = ControllerOf(entity))
            controller->SetMovementStyle(style);
    }
    bool IsMovementStyleChanged(cEntity* entity) override
    {
        cUnitController* controller = ControllerOf(entity);
        return controller == nullptr || controller->GetRealMovementStyle() == controller->GetMovementStyle();
    }

    bool HasUnitController(cEntity* entity) override { return ControllerOf(entity) != nullptr; }
    void StopController(cEntity* entity) override
    {
        if (cUnitController* controller = ControllerOf(entity))
            controller->StopMovement();
    }
    // Sets only the controller's turn target. The unit's own heading and the interpolator's
    // Heading are left alone, which is the difference from SetHeadingNow.
    void SetTargetDirection(cEntity* entity, float heading) override
    {
        if (cUnitController* controller = ControllerOf(entity))
            controller->TurnTo(heading, true);
    }
    // The interpolator holds the heading of the pose being shown, which can lag behind the one in
    // GetTargetDirection while a turn is under way. Entities without a controller have just one
    // heading, and both methods return it.
    float GetCurrentDirection(cEntity* entity) override
    {
        cUnitController* controller = ControllerOf(entity);
        return controller != nullptr ? controller->GetPoseInterpolator().Heading : GetHeading(entity);
    }
    float GetTargetDirection(cEntity* entity) override
    {
        cUnitController* controller = ControllerOf(entity);
        return controller != nullptr ? controller->GetDirection() : GetHeading(entity);
    }
    // The target position is set before Reset, so the reset works from the new place and not from
    // the previous goal. PlaceAt relies on this; entities without a unit controller have no pose
    // to restart.
    void RestartPose(cEntity* entity, const tVec3& at) override
    {
        if (cUnitController* controller = ControllerOf(entity))
        {
            cPoseInterpolator& pose = controller->GetPoseInterpolator();
            pose.TargetPos = at;
            pose.Reset(0.0f);
        }
    }

    bool HasTurretController(cEntity* entity) override { return TurretOf(entity) != nullptr; }
    void AimTurret(cEntity* entity, const tVec3& at, bool inArc) override
    {
        if (cTurretController* turret = TurretOf(entity))
            turret->SetTarget(at, inArc);
    }
    // A turret either follows a target or holds a direction. The target is cleared first so that
    // the angle set next is not left competing with an earlier AimTurret.
    void TurnTurretTo(cEntity* entity, float angle) override
    {
        if (cTurretController* turret = TurretOf(entity))
        {
            turret->ClearTarget();
            turret->SetTargetDirection(angle);
        }
    }
    // The fallback of 0 is also a valid angle, so use HasTurretController to tell a missing turret
    // from one that points to 0.
    float GetTurretHeading(cEntity* entity) override
    {
        cTurretController* turret = TurretOf(entity);
        return turret != nullptr ? turret->GetTurretAngle() : 0.0f;
    }
    // An entity without a weapon passes the test, so the missing weapon does not force it to turn.
    // For an armed one, the check starts at the weapon's fire position and uses the entity's own
    // heading, not the turret's, with -kPi and kPi as its limits.
    bool IsInFirstWeaponArc(cEntity* entity, const tVec3& at) override
    {
        cWeapon* weapon = FirstWeaponOf(entity);
        if (weapon == nullptr)
            return true;
        const tVec3 from = weapon->GetFirePosition();
        return weapon->IsInFiringArc(at, 0, from, GetHeading(entity), float(-kPi), float(kPi));
    }
    // Unarmed entities answer with their own position, so callers can measure from the result
    // without asking about weapons first. That fallback dereferences the entity, which therefore
    // must not be null.
    tVec3 GetFirstWeaponPosition(cEntity* entity) override
    {
        cWeapon* weapon = FirstWeaponOf(entity);
        return weapon != nullptr ? weapon->GetFirePosition() : GetPosition(entity);
    }
    bool HasWeaponManager(cEntity* entity) override { return WeaponsOf(entity) != nullptr; }
    void SetFirstWeaponTarget(cEntity* entity, cEntity* target) override
    {
        if (cWeapon* weapon = FirstWeaponOf(entity))
            weapon->SetTargetEntity(target, 0);
    }
    void SetFirstWeaponTargetPosition(cEntity* entity, const tVec3& at) override
    {
        if (cWeapon* weapon = FirstWeaponOf(entity))
            weapon->SetTargetPosition(at);
    }
    // The result only says whether the entity is a vehicle. A vehicle without a cDRVehicle
    // component or its base still gives true, with HasReceiver left at its default, so callers
    // must look at that field before they trust the rest.
    bool GetVehicleDamage(cEntity* entity, tVehicleDamageFacts& facts) override
    {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle == nullptr)
            return false;
        // Clears whatever the caller's structure held before, so the early return below cannot
        // hand back the facts of another vehicle.
        facts = tVehicleDamageFacts();
        auto* receiver = vehicle->GetComponent<cDRVehicle>();
        cDRVehicleBase* base = receiver != nullptr ? receiver->GetVehicleBase() : nullptr;
        if (base == nullptr)
            return true;
        facts.HasReceiver = true;
        facts.HasCaterpillar = base->GetHasCaterpillar();
        facts.Caterpillar = receiver->GetCaterpillarPercent();
        facts.HasTurret = base->GetHasTurret();
        facts.Turret = receiver->GetTurretPercent();
        facts.HealthLeft = receiver->IsAlive();
        facts.WreckHealth = receiver->GetActWreck()->GetHP() > 0.0f;
        return true;
    }
    void NotifyWeaponsAttackEnded(cEntity* entity) override
    {
        if (cWeaponManager* weapons = WeaponsOf(entity))
            weapons->NotifyWeapons();
    }

    // Asks the hauling side: the entity must carry a cHaulerController. IsHauledLinked looks at
    // the other end, through the cHauledController of the entity being towed.
    bool IsHauledInRange(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        auto* hauler = actor != nullptr ? actor->GetComponent<cHaulerController>() : nullptr;
        return hauler != nullptr && hauler->GetHauledInRange();
    }
    void ReleaseTowing(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        if (auto* hauler = actor != nullptr ? actor->GetComponent<cHaulerController>() : nullptr)
            hauler->ReleaseHauled();
    }

    bool IsVehicle(cEntity* entity) override { return dynamic_cast<cVehicle*>(entity) != nullptr; }
    bool HasMountPoint(cEntity* entity) override { return MountPointOf(entity) != nullptr; }
    int32_t GetTeamRelation(cEntity* self, cEntity* other) override
    {
        return TeamRelation(TeamOf(self), TeamOf(other));
    }
    // Every entity shows its own team.
    bool GetShownTeamRelation(cEntity*, cEntity*, int32_t&) override { return false; }
    // Only soldiers hold a mount reference. The result is null for other entities, for a soldier
    // on foot, and when the referenced object is not a cEntity.
    cEntity* GetMount(cEntity* entity) override
    {
        auto* soldier = dynamic_cast<cSoldier*>(entity);
        return soldier != nullptr ? dynamic_cast<cEntity*>(soldier->GetMount().Get()) : nullptr;
    }
    void SetMount(cEntity* entity, cEntity* mount) override
    {
        if (auto* soldier = dynamic_cast<cSoldier*>(entity))
            soldier->SetMount(tObjectRef<>(mount));
    }
    // For non-soldiers the answer is -1, which cannot be mistaken for a real position because
    // position indices start at 0.
    int32_t GetMountPosIndex(cEntity* entity) override
    {
        auto* soldier = dynamic_cast<cSoldier*>(entity);
        return soldier != nullptr ? soldier->GetMountPosIndex() : -1;
    }
    void SetMountPosIndex(cEntity* entity, int32_t index) override
    {
        if (auto* soldier = dynamic_cast<cSoldier*>(entity))
            soldier->SetMountPosIndex(index);
    }
    // This is the controller's own mounted flag. GetMount and IsMountedInVehicle ask the soldier
    // instead, so the three are separate pieces of state and changing one here does not update the
    // others.
    bool IsControllerMounted(cEntity* entity) override
    {
        cUnitController* controller = ControllerOf(entity);
        return controller != nullptr && controller->GetMounted();
    }
    bool IsMountedInVehicle(cEntity* entity) override
    {
        auto* soldier = dynamic_cast<cSoldier*>(entity);
        return soldier != nullptr && soldier->IsMountedInVehicle();
    }
    bool IsHauledLinked(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        auto* hauled = actor != nullptr ? actor->GetComponent<cHauledController>() : nullptr;
        return hauled != nullptr && hauled->GetHaulerUnit() != nullptr;
    }
    // Despite its name this only answers whether the unit may enter now; it seats nobody and
    // reserves nothing. MountUnit or BeginMelee has to follow, and the free positions may have
    // changed by then.
    bool TryEnter(cEntity* carrier, cEntity* unit) override
    {
        cMountPoint* point = MountPointOf(carrier);
        if (point == nullptr || unit == nullptr)
            return false;
        const tVec3 from = unit->GetPos();
        const tVec3 to = carrier->GetPos();
        const float dx = from.x - to.x;
        const float dy = from.y - to.y;
        // Distance is taken in the x-y plane, so height does not matter, and squares are compared
        // to avoid a root. With a reach of 2 the limit is 4: an offset of (1, 1.5) gives 3.25 and
        // is near, while (2, 1) gives 5 and needs the melee area to accept the unit.
        const bool near = point->IsInsideMeleeArea(unit) || dx * dx + dy * dy <= kBoardingReach * kBoardingReach;
        // Relation -1 marks an enemy. Enemies may come aboard a full carrier because they arrive
        // to fight for it, while everyone else needs a free position.
        const bool hostile = TeamRelation(TeamOf(carrier), TeamOf(unit)) == -1;
        return near && (hostile || point->CountFreePositions() > 0);
    }
    void CancelIncoming(cEntity* carrier, cEntity* unit, int32_t index) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->ReleaseAttackerPoint(unit, index);
    }
    // Differs from ReseatUnit only in the last argument to the mount point, false here and true
    // there. Keep the two in step when that call changes.
    void MountUnit(cEntity* carrier, cEntity* unit, int32_t index) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->MountUnit(unit, index, false);
    }
    void ReseatUnit(cEntity* carrier, cEntity* unit, int32_t index) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->MountUnit(unit, index, true);
    }
    void UnmountUnit(cEntity* carrier, cEntity* unit) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->UnmountUnit(unit, false, false);
    }
    void UnmountAll(cEntity* carrier, int32_t mode, bool includeDead) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->UnmountAll(mode, includeDead);
    }
    // Returns the number the mount point reports, and 0 for a carrier without seats, so a caller
    // can add the results up directly.
    int32_t OrderPassengersOut(cEntity* carrier) override
    {
        cMountPoint* point = MountPointOf(carrier);
        return point != nullptr ? point->UnmountPassengers(false, false) : 0;
    }
    // Registers the unit as an attacker on the carrier's mount point; EndMelee takes it off again.
    // GetMeleeCount does not count all those registered, only the attackers the mount point
    // reports as mounted.
    void BeginMelee(cEntity* carrier, cEntity* unit) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->AddAttacker(unit);
    }
    void EndMelee(cEntity* carrier, cEntity* unit) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->RemoveAttacker(unit);
    }
    int32_t GetMeleeCount(cEntity* carrier) override
    {
        cMountPoint* point = MountPointOf(carrier);
        return point != nullptr ? point->GetMountedAttackerCount() : 0;
    }
    int32_t GetPositionCount(cEntity* carrier) override
    {
        cMountPoint* point = MountPointOf(carrier);
        return point != nullptr ? point->GetMountPositionCount() : 0;
    }
    // Derived from the free count, so it covers whatever the mount point does not call free: with
    // 5 positions and 2 free the answer is 3.
    int32_t CountOccupiedPositions(cEntity* carrier) override
    {
        cMountPoint* point = MountPointOf(carrier);
        return point != nullptr ? point->GetMountPositionCount() - point->CountFreePositions() : 0;
    }
    // Returns the position index stored in the record, not the record's place in the list. If the
    // unit sits in the first record and that record's index is 3, the result is 3. A carrier
    // without seats skips the loop and gives -1, the same as a unit that is not aboard.
    int32_t FindUnitPosition(cEntity* carrier, cEntity* unit) override
    {
        cMountPoint* point = MountPointOf(carrier);
        for (int32_t i = 0; point != nullptr && i < point->GetMountedCount(); ++i)
            if (point->GetMountedRecord(i)->GetSoldierRef().Get() == unit)
                return point->GetMountedRecord(i)->GetIndex();
        return -1;
    }
    void UpdateMeleeShare(cEntity* carrier) override
    {
        if (cMountPoint* point = MountPointOf(carrier))
            point->UpdateMeleeWeight();
    }
    // Indices run from 0 to the position count minus 1; others return false before any of the
    // three outputs is written. hasNode tells whether the position has a seat node.
    bool GetMountPosition(cEntity* carrier, int32_t index, tVec3& point, bool& hasNode, bool& active) override
    {
        cMountPoint* mount = MountPointOf(carrier);
        if (mount == nullptr || index < 0 || index >= mount->GetMountPositionCount())
            return false;
        const cMountPosition* position = mount->GetMountPosition(index);
        position->GetPosition(point);
        hasNode = static_cast<bool>(position->GetSeatNode());
        active = position->GetActive();
        return true;
    }
    int32_t GetPriority(cEntity* entity) override
    {
        auto* base = dynamic_cast<cActorEntityBase*>(entity->GetEntityBase());
        return base != nullptr ? base->GetPriority() : 0;
    }
    // The range comes from the weapon's template, so a weapon without one counts as having no
    // known range: the method returns false and leaves range as it was.
    bool GetFirstWeaponRange(cEntity* entity, float& range) override
    {
        cWeapon* weapon = FirstWeaponOf(entity);
        if (weapon == nullptr || weapon->GetTemplate() == nullptr)
            return false;
        range = weapon->GetTemplate()->GetMaxRange();
        return true;
    }
    void ShowThreeDIcon(cEntity* entity, const char* model, float speed, bool front) override
    {
        if (auto* game = dynamic_cast<cQVEntity*>(entity))
            game->ShowThreeDIcon(cString(model), speed, cString(), front);
    }
    void HideThreeDIcon(cEntity* entity, const char* model) override
    {
        if (auto* game = dynamic_cast<cQVEntity*>(entity))
            game->HideThreeDIcon(cString(model));
    }
    float GetAirStrikeTime(cEntity* entity) override
    {
        auto* base = dynamic_cast<cAirplaneBase*>(entity->GetEntityBase());
        return base != nullptr ? base->GetAirStrikeTime() : 0.0f;
    }
    // Only bombs are counted. Any other weapon reports ammunition whatever its state, and an
    // entity without a weapon reports none.
    bool HasFirstWeaponAmmo(cEntity* entity) override
    {
        cWeapon* weapon = FirstWeaponOf(entity);
        if (weapon == nullptr)
            return false;
        auto* bomb = dynamic_cast<cBombWeapon*>(weapon);
        return bomb == nullptr || bomb->GetAmmo() > 0;
    }
    // Without a controller the result is a value-initialised vector, not a unit direction, so
    // check before normalising or dividing by its length.
    tVec3 GetFlightDirection(cEntity* entity) override
    {
        cUnitController* controller = ControllerOf(entity);
        return controller != nullptr ? controller->GetHeadingVector() : tVec3{};
    }
    // Game entities answer with their cached position, which need not equal the present one from
    // GetPosition. Other entities have no cache and give where they are now.
    tVec3 GetKeptPosition(cEntity* entity) override
    {
        auto* game = dynamic_cast<cQVEntity*>(entity);
        return game != nullptr ? game->GetCachedPosition() : entity->GetPos();
    }
};

// The game's entities as the executors see them: teams, kinds, life, the seated and their order intake.
class cGameCommandOwners final : public cCommandOwnerSeam
{
public:
    int32_t GetTeam(cEntity* entity) override { return TeamOf(entity); }
    bool IsBuilding(cEntity* entity) override { return dynamic_cast<cBuilding*>(entity) != nullptr; }
    bool HasHaulerController(cEntity* entity) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor != nullptr && actor->GetComponent<cHaulerController>() != nullptr;
    }
    bool IsAlive(cEntity* entity) override { return IsAliveEntity(entity); }
    // Appends to the caller's array without clearing it, so earlier entries survive. Seats whose
    // soldier reference no longer leads to an entity are skipped, and a carrier without a mount
    // point adds nothing.
    void GetOccupants(cEntity* entity, tArray<cEntity*>& occupants) override
    {
        cMountPoint* point = MountPointOf(entity);
        for (int32_t i = 0; point != nullptr && i < point->GetMountedCount(); ++i)
            if (auto* unit = dynamic_cast<cEntity*>(point->GetMountedRecord(i)->GetSoldierRef().Get()))
                occupants.Add(unit);
    }
    // The caller gives up the command in either case. An actor takes it over, and for anything
    // else it is deleted here, as it would leak otherwise. Only a run value of exactly 1 becomes
    // true; 0 and 2 both become false.
    void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run) override
    {
        if (cActorEntity* actor = AsActor(entity))
            actor->ReceiveCommand(command, run == 1);
        else
            delete command;
    }
};

// The mount points' orders to their carriers and soldiers (melee, stop, unmount) reach the units' command
// intake, and melee blows their damage receivers. No in-game interface takes orders yet: the interface's
// order path stays closed.
class cGameMountOrders final : public cMountOrderSeam
{
public:
    // The seam's own version handles what cannot be delivered here, a null command or a receiver
    // that is not an actor. Dropping that fallback would leave the command of a non-actor with
    // nobody to deal with it.
    void ReceiveCommand(cEntity* unit, tQMessageBase* command, bool queue) override
    {
        if (cActorEntity* actor = AsActor(unit); actor != nullptr && command != nullptr)
            actor->ReceiveCommand(command, queue);
        else
            cMountOrderSeam::ReceiveCommand(unit, command, queue);
    }
    // Victims without a damage receiver are passed over in silence. The blow is passed on without
    // a source: both pointers are null and the vector is value-initialised.
    void ApplyMeleeDamage(cEntity* victim, float hp, int32_t level) override
    {
        auto* damageable = dynamic_cast<cDamageableEntity*>(victim);
        cDRSimple* receiver = damageable != nullptr ? damageable->GetDamageReceiver() : nullptr;
        if (receiver == nullptr)
            return;
        cDamageValue blow(hp, level);
        receiver->ReceiveDamage(blow, false, nullptr, nullptr, tVec3{}, false);
    }
};

// The seams are handed raw pointers to these three objects. Static storage keeps them alive
// between Install and Uninstall, so nobody has to own or delete them.
cGameUnitOrders g_GameUnitOrders;
cGameCommandOwners g_GameCommandOwners;
cGameMountOrders g_GameMountOrders;
} // namespace

// The three seams belong together, since an executor that moves a unit may also ask for its team
// or its occupants. Calling this twice is harmless here, as it passes the same three addresses
// again.
void InstallUnitOrders()
{
    SetUnitOrderSeam(&g_GameUnitOrders);
    SetCommandOwnerSeam(&g_GameCommandOwners);
    SetMountOrders(&g_GameMountOrders);
}

// Must cover the same seams as InstallUnitOrders. A seam added there and forgotten here would stay
// pointed at the game's object after a test has finished.
void UninstallUnitOrders()
{
    SetUnitOrderSeam(nullptr);
    SetCommandOwnerSeam(nullptr);
    SetMountOrders(nullptr);
}
