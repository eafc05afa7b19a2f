// What the command executors ask of their entity and its unit AI: one seam, installed by whoever knows
// the entity (the game entity library, tests). The default answers "no team check, no building, no
// towing controller, no mount point"; its unit AI is the entity's first component that is one, and the
// class id is that of the registered class "cUnitAI".
// cFlags is the reflected flag set of the unit AI's reaction requests.
#pragma once

#include <cstdint>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

class cAttackTarget;
class cEntity;
class cMovementDescriptor;
class tQMessageBase;

class cFlags : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFlags)

    cFlags() = default;
    explicit cFlags(int32_t flags) : m_Flags(flags) {}
    cFlags(const cFlags& other) : cReferencedObject(other), m_Flags(other.m_Flags) {}
    cFlags& operator=(const cFlags& other)
    {
        m_Flags = other.m_Flags;
        return *this;
    }

    int32_t GetFlags() const { return m_Flags; }
    virtual void SetFlags(int32_t flags) { m_Flags = flags; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    int32_t m_Flags = 0;
};

// The least unit AI the executors talk to (reaction requests, refresh rate, the order clock, anchors).
class cUnitAISeam
{
public:
    virtual ~cUnitAISeam() = default;
    virtual float GetRefreshFrequencyMultiplier() const { return 1.0f; }
    virtual void SetTimeSinceLastCommand(float) {}
    // Writes the AI's answer into the set.
    virtual void ExecuteActions(cFlags&) {}
    virtual void SetAnchor(const tVec3&) {}
    virtual void SetDirAnchor(float) {}
    // Whether the AI knows at least one enemy.
    virtual bool KnowsEnemies() const { return false; }
    // Whether one of its target entries still has a live attack target.
    virtual bool HasLiveTarget() const { return false; }
    virtual void ReleaseTargets() {}
    // Sets no target of its entries; the entries stay.
    virtual void ResetTargets() {}
    virtual void SetAttackTarget(cAttackTarget*, bool /*force*/) {}
    // The enemies it knows, in its order.
    virtual void GetKnownEnemies(tArray<cEntity*>&) const {}
    // Re-reads the unit's behaviours after one changed.
    virtual void Refresh() {}
    // Chooses the targets of its weapon entries and lets them fire.
    virtual void UpdateWeapons() {}
    // Releases its targets and refreshes its first weapon entry; answers the actor entity that entry
    // aims at, or null.
    virtual cEntity* RefreshFirstEntryTarget() { return nullptr; }
};

// What an attack asks of a vehicle's damage receiver; `HasReceiver` false for a vehicle without one.
struct tVehicleDamageFacts
{
    bool HasReceiver = false;
    bool HasCaterpillar = false;
    float Caterpillar = 0.0f;
    bool HasTurret = false;
    float Turret = 0.0f;
    // Health left in the body, and health left in the wreck.
    bool HealthLeft = false;
    bool WreckHealth = false;
};

class cCommandOwnerSeam
{
public:
    virtual ~cCommandOwnerSeam() = default;
    // The entity's `Team`; without a game entity every entity counts as having one.
    virtual int32_t GetTeam(cEntity*) { return 1; }
    virtual bool IsBuilding(cEntity*) { return false; }
    virtual bool HasHaulerController(cEntity*) { return false; }
    virtual bool IsAlive(cEntity*) { return true; }
    // The entity's unit AI, or null.
    virtual cUnitAISeam* GetUnitAI(cEntity* entity);
    // The class id the unit AI announces its messages with (number 4: its refresh multiplier changed);
    // -1 while there is no unit AI class.
    virtual int32_t GetUnitAIClassId();
    // The units seated in the entity's mount point, in slot order; none without a mount point.
    virtual void GetOccupants(cEntity*, tArray<cEntity*>&) {}
    // Hands an order to another entity's command intake; the default destroys it.
    virtual void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run);
};

cCommandOwnerSeam& GetCommandOwnerSeam();
// Null restores the default. The caller keeps the seam alive while installed.
void SetCommandOwnerSeam(cCommandOwnerSeam* seam);

// What the unit handlers ask of the unit, its unit controller, its turret and first weapon, and the movement
// service, keyed by the executor's entity. The default answers "a unit standing still at the origin with
// nothing to drive": no controller, no turret, no mover in the movement service; moves and stops do
// nothing. The game installs the real unit; tests install recording stand-ins.
class cUnitOrderSeam
{
public:
    virtual ~cUnitOrderSeam() = default;

    // The entity itself.
    virtual tVec3 GetPosition(cEntity*) { return tVec3{}; }
    // Places the entity at once.
    virtual void PlaceAt(cEntity*, const tVec3&) {}
    virtual float GetHeading(cEntity*) { return 0.0f; }
    // Turns the entity to the heading at once.
    virtual void SetHeadingNow(cEntity*, float) {}
    // A vehicle that cannot drive; its move orders go to its occupants.
    virtual bool IsImmobilised(cEntity*) { return false; }
    virtual bool CanMove(cEntity*) { return true; }
    virtual bool CanTurn(cEntity*) { return true; }
    virtual bool CanAttack(cEntity*) { return false; }
    // 1 standing still, 2 turning in place, 3 moving.
    virtual int32_t GetMovementState(cEntity*) { return 1; }
    // The wrapped heading lies within the entity's turn limits.
    virtual bool IsTurnAngleAllowed(cEntity*, float) { return true; }
    virtual bool IsUnit(cEntity*) { return true; }
    virtual bool IsAirplane(cEntity*) { return false; }
    virtual bool IsSoldier(cEntity*) { return false; }
    // False for an entity that is no vehicle; the facts of its damage receiver otherwise.
    virtual bool GetVehicleDamage(cEntity*, tVehicleDamageFacts&) { return false; }
    // The alliance table's relation of the team `other` shows to `self`'s team and that team: -1 hostile.
    virtual int32_t GetRelation(cEntity* /*self*/, cEntity* /*other*/) { return 0; }
    // The half-width of the arc behind a vehicle that clearing the area keeps free; 0 without one.
    virtual float GetUnmountTargetAngle(cEntity*) { return 0.0f; }

    // Movement: the unit's move to a point (`cUnit::MoveTo` with the group size, the exact-goal, keep-offsets
    // and unit flags, the no-reissue flag and the straight flag), its move along a prepared request, and the
    // release of its mover from the movement service.
    virtual void MoveTo(cEntity*, float /*x*/, float /*y*/, int32_t /*groupSize*/, bool /*exactGoal*/,
                        bool /*keepOffsets*/, bool /*unitFlag*/, bool /*noReissue*/, bool /*straight*/)
    {
    }
    // A plain move (group size 1, no flags, not straight) whose target entity the movement keeps away
    // from, or none.
    virtual void MoveToward(cEntity* entity, float x, float y, cEntity* /*target*/)
    {
        MoveTo(entity, x, y, 1, false, false, false, false, false);
    }
    virtual void MoveWithDescriptor(cEntity*, cMovementDescriptor*) {}
    virtual void ReleaseMovement(cEntity*) {}
    // Whether the unit has a mover registered with the movement service; the target of its agent movement
    // and of its pending request, each false when there is none.
    virtual bool HasServiceActor(cEntity*) { return false; }
    virtual bool GetAgentTarget(cEntity*, tVec2&) { return false; }
    virtual bool GetPendingRequestTarget(cEntity*, tVec2&) { return false; }

    // The unit controller.
    virtual bool HasUnitController(cEntity*) { return false; }
    virtual void StopController(cEntity*) {}
    // An absolute world heading.
    virtual void SetTargetDirection(cEntity*, float) {}
    virtual float GetCurrentDirection(cEntity*) { return 0.0f; }
    virtual float GetTargetDirection(cEntity*) { return 0.0f; }
    // Points the pose interpolator at the position and restarts it from there.
    virtual void RestartPose(cEntity*, const tVec3&) {}

    // The turret controller and the first weapon.
    virtual bool HasTurretController(cEntity*) { return false; }
    // Lets the turret follow the point; the flag says whether the first weapon has it in its arc.
    virtual void AimTurret(cEntity*, const tVec3&, bool) {}
    // Drops the turret's target and sets its directions to the angle.
    virtual void TurnTurretTo(cEntity*, float) {}
    // The turret's current heading.
    virtual float GetTurretHeading(cEntity*) { return 0.0f; }
    // True when the unit has no weapon.
    virtual bool IsInFirstWeaponArc(cEntity*, const tVec3&) { return true; }
    // The first weapon's position; the entity's without a weapon.
    virtual tVec3 GetFirstWeaponPosition(cEntity* entity) { return GetPosition(entity); }
    // The weapon manager: whether there is one, the first weapon's target, the end of an attack.
    virtual bool HasWeaponManager(cEntity*) { return false; }
    // An entity target (none when it is gone), aimed at whole.
    virtual void SetFirstWeaponTarget(cEntity*, cEntity* /*target*/) {}
    virtual void SetFirstWeaponTargetPosition(cEntity*, const tVec3&) {}
    virtual void NotifyWeaponsAttackEnded(cEntity*) {}

    // The towing controller: whether the towed unit is in range, and the release when the tower dies.
    virtual bool IsHauledInRange(cEntity*) { return false; }
    virtual void ReleaseTowing(cEntity*) {}

    // The settings orders: the actor's firing and movement behaviours, the unit's weapon mode, a
    // soldier's movement style through its unit controller and whether that change has finished, and
    // an event of the unit's sound-effect set (offset 0, volume 1).
    virtual void SetFiringBehavior(cEntity*, int32_t) {}
    virtual void SetMovementBehavior(cEntity*, int32_t) {}
    virtual void SetWeaponMode(cEntity*, int32_t) {}
    virtual void SetMovementStyle(cEntity*, int32_t) {}
    virtual bool IsMovementStyleChanged(cEntity*) { return true; }
    virtual void PlaySoundEvent(cEntity*, int32_t /*event*/) {}

    // Towing: the sphere around the world box of the entity's model (false without a model), whether
    // the unit controller has come to rest at the end of its path, and the clearing of that path.
    virtual bool GetModelSphere(cEntity*, tVec3& /*centre*/, float& /*radius*/) { return false; }
    virtual bool IsAtRestAtPathEnd(cEntity*) { return true; }
    virtual void ClearPath(cEntity*) {}

    // Mounting. The kinds of a mount target; the alliance table's relation of `self`'s team to the own
    // team of `other`; and, when `other` shows `self`'s team another team than `self`'s own, the relation
    // of `self`'s team to the team shown (false otherwise).
    virtual bool IsVehicle(cEntity*) { return false; }
    virtual bool HasMountPoint(cEntity*) { return false; }
    virtual int32_t GetTeamRelation(cEntity* /*self*/, cEntity* /*other*/) { return 0; }
    virtual bool GetShownTeamRelation(cEntity* /*self*/, cEntity* /*other*/, int32_t& /*relation*/) { return false; }
    // The soldier's `Mount` and `MountPosIndex`; whether its unit controller reports `Mounted`; whether it
    // sits in a vehicle; whether its towed-unit controller is linked to a unit.
    virtual cEntity* GetMount(cEntity*) { return nullptr; }
    virtual void SetMount(cEntity*, cEntity*) {}
    virtual int32_t GetMountPosIndex(cEntity*) { return -1; }
    virtual void SetMountPosIndex(cEntity*, int32_t) {}
    virtual bool IsControllerMounted(cEntity*) { return false; }
    virtual bool IsMountedInVehicle(cEntity*) { return false; }
    virtual bool IsHauledLinked(cEntity*) { return false; }
    // The carrier's mount point; each does nothing (answers none) without one. TryEnter: the unit has
    // reached it and is taken in. Index -1 seats at any free position. A melee place is free while the
    // melee count is below the number of positions.
    virtual bool TryEnter(cEntity* /*carrier*/, cEntity* /*unit*/) { return false; }
    virtual void CancelIncoming(cEntity* /*carrier*/, cEntity* /*unit*/, int32_t /*index*/) {}
    virtual void MountUnit(cEntity* /*carrier*/, cEntity* /*unit*/, int32_t /*index*/) {}
    // An occupant let out quietly is seated again at that seat, quietly: the seats' gaps are not closed,
    // so a chosen order stays.
    virtual void ReseatUnit(cEntity* /*carrier*/, cEntity* /*unit*/, int32_t /*index*/) {}
    virtual void UnmountUnit(cEntity* /*carrier*/, cEntity* /*unit*/) {}
    virtual void UnmountAll(cEntity* /*carrier*/, int32_t /*mode*/, bool /*includeDead*/) {}
    // Orders out the living passengers behind the drivers and crew; answers how many.
    virtual int32_t OrderPassengersOut(cEntity* /*carrier*/) { return 0; }
    virtual void BeginMelee(cEntity* /*carrier*/, cEntity* /*unit*/) {}
    virtual void EndMelee(cEntity* /*carrier*/, cEntity* /*unit*/) {}
    virtual int32_t GetMeleeCount(cEntity*) { return 0; }
    virtual int32_t GetPositionCount(cEntity*) { return 0; }
    virtual int32_t CountOccupiedPositions(cEntity*) { return 0; }
    // The unit's position index there, negative when it has none.
    virtual int32_t FindUnitPosition(cEntity* /*carrier*/, cEntity* /*unit*/) { return -1; }
    virtual void UpdateMeleeShare(cEntity*) {}
    // A position of the carrier's mount point: its world point (the carrier's without a node), whether
    // it has a node, whether it is `Active`; false past the last.
    virtual bool GetMountPosition(cEntity* /*carrier*/, int32_t /*index*/, tVec3& /*point*/, bool& /*hasNode*/,
                                  bool& /*active*/)
    {
        return false;
    }
    // The unit template's `Priority`; the `MaxRange` of its first weapon, false without one.
    virtual int32_t GetPriority(cEntity*) { return 0; }
    virtual bool GetFirstWeaponRange(cEntity*, float& /*range*/) { return false; }

    // The in-game interface: the entity handed to it, its unmount feedback, the 3D icons over an entity.
    virtual void NotifyIngameUI(cEntity*) {}
    virtual void UnmountFeedback(float) {}
    virtual void ShowThreeDIcon(cEntity*, const char* /*model*/, float /*speed*/, bool /*front*/) {}
    virtual void HideThreeDIcon(cEntity*, const char* /*model*/) {}

    // Aircraft: `AirStrikeTime`; whether the first weapon has ammunition left (false without one); the
    // plane controller's direction of flight; the position the entity keeps for itself.
    virtual float GetAirStrikeTime(cEntity*) { return 0.0f; }
    virtual bool HasFirstWeaponAmmo(cEntity*) { return false; }
    virtual tVec3 GetFlightDirection(cEntity*) { return tVec3{}; }
    virtual tVec3 GetKeptPosition(cEntity* entity) { return GetPosition(entity); }
};

cUnitOrderSeam& GetUnitOrderSeam();
// Null restores the default. The caller keeps the seam alive while installed.
void SetUnitOrderSeam(cUnitOrderSeam* seam);
