// The unit as its command executor reaches it: place, heading, abilities, movement through its actor and
// the movement manager, its unit controller, turret, first weapon, vehicle damage and towing.
#include "Source/Game/Entities/UnitOrders.h"

#include "Libs/Runtime/Vector.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

namespace
{
cUnit* AsUnit(cEntity* entity) { return dynamic_cast<cUnit*>(entity); }
cActorEntity* AsActor(cEntity* entity) { return dynamic_cast<cActorEntity*>(entity); }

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

cWeaponManager* WeaponsOf(cEntity* entity)
{
    cActorEntity* actor = AsActor(entity);
    return actor != nullptr ? actor->GetWeaponManager<cWeaponManager>() : nullptr;
}

cWeapon* FirstWeaponOf(cEntity* entity)
{
    cWeaponManager* weapons = WeaponsOf(entity);
    return weapons != nullptr && weapons->GetWeaponCount() > 0 ? weapons->GetWeaponAt(0) : nullptr;
}

cUnitActor* ActorOf(cEntity* entity)
{
    cUnit* unit = AsUnit(entity);
    return unit != nullptr ? dynamic_cast<cUnitActor*>(unit->GetMovementActor()) : nullptr;
}

class cGameUnitOrders final : public cUnitOrderSeam
{
public:
    tVec3 GetPosition(cEntity* entity) override { return entity->GetPos(); }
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
    int32_t GetMovementState(cEntity* entity) override
    {
        cUnit* unit = AsUnit(entity);
        return unit != nullptr ? unit->GetMotionState() : 1;
    }
    bool IsTurnAngleAllowed(cEntity* entity, float heading) override
    {
        cActorEntity* actor = AsActor(entity);
        return actor == nullptr || actor->IsAngleInTurnRange(heading);
    }
    bool IsUnit(cEntity* entity) override { return AsUnit(entity) != nullptr; }
    bool IsAirplane(cEntity* entity) override { return dynamic_cast<cAirplane*>(entity) != nullptr; }
    bool IsSoldier(cEntity* entity) override { return dynamic_cast<cSoldier*>(entity) != nullptr; }
    int32_t GetRelation(cEntity* self, cEntity* other) override
    {
        auto* a = dynamic_cast<cQVEntity*>(self);
        auto* b = dynamic_cast<cQVEntity*>(other);
        return a != nullptr && b != nullptr ? TeamRelation(b->GetTeam(), a->GetTeam()) : 0;
    }
    float GetUnmountTargetAngle(cEntity* entity) override
    {
        auto* base = dynamic_cast<cVehicleBase*>(entity->GetEntityBase());
        return base != nullptr ? base->GetUnmountTargetAngle() : 0.0f;
    }

    void MoveTo(cEntity* entity, float x, float y, int32_t groupSize, bool exactGoal, bool keepOffsets,
                bool unitFlag, bool noReissue, bool) override
    {
        if (cUnit* unit = AsUnit(entity))
            unit->MoveTo(x, y, groupSize, exactGoal, keepOffsets, unitFlag, noReissue, nullptr);
    }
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
    void ReleaseMovement(cEntity* entity) override
    {
        cUnitActor* actor = ActorOf(entity);
        cMovementManager* manager = cUnit::GetWorldMovementManager();
        if (actor != nullptr && manager != nullptr)
            manager->ReleaseActorMovement(actor, true);
    }
    bool HasServiceActor(cEntity* entity) override
    {
        cUnitActor* actor = ActorOf(entity);
        return actor != nullptr && actor->GetManagerLink() != nullptr;
    }
    bool GetAgentTarget(cEntity* entity, tVec2& out) override
    {
        cUnitActor* actor = ActorOf(entity);
        if (actor == nullptr || actor->GetAgent() == nullptr)
            return false;
        out = actor->GetAgent()->GetTarget();
        return true;
    }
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
    void SetTargetDirection(cEntity* entity, float heading) override
    {
        if (cUnitController* controller = ControllerOf(entity))
            controller->TurnTo(heading, true);
    }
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
    void TurnTurretTo(cEntity* entity, float angle) override
    {
        if (cTurretController* turret = TurretOf(entity))
        {
            turret->ClearTarget();
            turret->SetTargetDirection(angle);
        }
    }
    float GetTurretHeading(cEntity* entity) override
    {
        cTurretController* turret = TurretOf(entity);
        return turret != nullptr ? turret->GetTurretAngle() : 0.0f;
    }
    bool IsInFirstWeaponArc(cEntity* entity, const tVec3& at) override
    {
        cWeapon* weapon = FirstWeaponOf(entity);
        if (weapon == nullptr)
            return true;
        const tVec3 from = weapon->GetFirePosition();
        return weapon->IsInFiringArc(at, 0, from, GetHeading(entity), float(-kPi), float(kPi));
    }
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
    bool GetVehicleDamage(cEntity* entity, tVehicleDamageFacts& facts) override
    {
        auto* vehicle = dynamic_cast<cVehicle*>(entity);
        if (vehicle == nullptr)
            return false;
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

    void LeaveSeatNow(cEntity* entity) override
    {
        auto* soldier = dynamic_cast<cSoldier*>(entity);
        cEntity* mount = soldier != nullptr ? dynamic_cast<cEntity*>(soldier->GetMount().Get()) : nullptr;
        if (cMountPoint* seats = mount != nullptr ? mount->GetComponent<cMountPoint>() : nullptr)
            seats->UnmountUnit(soldier, false, false);
    }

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
};

cGameUnitOrders g_GameUnitOrders;
} // namespace

void InstallUnitOrders() { SetUnitOrderSeam(&g_GameUnitOrders); }
