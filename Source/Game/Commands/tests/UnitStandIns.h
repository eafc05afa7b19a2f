// Recording stand-ins of a unit, its unit AI and the movement service for the unit executor's tests, and
// a fixture holding one activated unit executor on a plain entity. A stand-in call may run a hook, which
// is how a test makes the unit report back (or die) inside the executor's own call.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/MessageRouter.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Weapons/AttackTarget.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace UnitStandIns
{
// Provides test doubles that answer questions from public fields and record what they are told,
// plus the fixture that connects them to a unit executor. A test sets the fields, sends an order
// or message, and then reads the recorded calls, requests and commands. Changes to the unit are
// kept as formatted text in one list, so their sequence can be compared too. The doubles are
// installed globally before the executor is created and withdrawn after it is deleted, since it
// reaches the unit and its owner through them.
inline std::string Text(const char* format, double a = 0, double b = 0)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

class cRecordingAI : public cUnitAISeam
{
public:
    void ExecuteActions(cFlags& flags) override
    {
        // Recorded before the hook runs, so the list shows what the executor asked for even if the
        // hook changes the flags.
        requests.push_back(flags.GetFlags());
        if (onRequest)
            onRequest(flags);
    }
    // The counter tells a repeated call with the same value from no call at all; the direction
    // anchor works alike.
    void SetAnchor(const tVec3& p) override { anchor = p; ++anchorCount; }
    void SetDirAnchor(float heading) override { dirAnchor = heading; ++dirAnchorCount; }
    bool KnowsEnemies() const override { return knowsEnemies; }
    bool HasLiveTarget() const override { return liveTarget; }
    void ReleaseTargets() override { ++releases; }
    void ResetTargets() override { ++resets; }
    // Keeps the bare pointer without owning it, so a test can compare it with the target it put
    // into the order.
    void SetAttackTarget(cAttackTarget* target, bool force) override
    {
        attackTarget = target;
        forced = force;
        ++targetsSet;
    }
    // Appends to the caller's array without clearing it first.
    void GetKnownEnemies(tArray<cEntity*>& out) const override
    {
        for (cEntity* e : enemies)
            out.Add(e);
    }
    void Refresh() override { ++refreshes; }

    std::vector<int32_t> requests;
    std::function<void(cFlags&)> onRequest;
    // Starting values that differ from zero, so that an anchor set to the origin or to heading 0
    // can be told from one that was not set.
    tVec3 anchor{-1, -1, -1};
    float dirAnchor = -100.0f;
    int anchorCount = 0, dirAnchorCount = 0, releases = 0, resets = 0, targetsSet = 0, refreshes = 0;
    cAttackTarget* attackTarget = nullptr;
    bool forced = false;
    std::vector<cEntity*> enemies;
    bool knowsEnemies = false, liveTarget = false;
};

class cRecordingOwner : public cCommandOwnerSeam
{
public:
    int32_t GetTeam(cEntity*) override { return team; }
    // Two ways to be dead: the list kills single entities, while alive = false makes every entity
    // dead.
    bool IsAlive(cEntity* e) override
    {
        return std::find(dead.begin(), dead.end(), e) == dead.end() && alive;
    }
    bool HasHaulerController(cEntity*) override { return hauler; }
    // With withAI off it returns null, which is how a test gives the executor a unit without an
    // AI.
    cUnitAISeam* GetUnitAI(cEntity*) override { return withAI ? &ai : nullptr; }
    void GetOccupants(cEntity*, tArray<cEntity*>& out) override
    {
        for (cEntity* e : occupants)
            out.Add(e);
    }
    // Takes ownership of the command and deletes it after copying its class name. The receiving
    // entity is not recorded, so tests can check what was sent and in which order, but not to
    // whom.
    void ReceiveCommand(cEntity*, tQMessageBase* command, int32_t) override
    {
        received.push_back(command->GetDescriptor()->GetName().GetText());
        delete command;
    }

    int32_t team = 1;
    bool alive = true, hauler = false, withAI = true;
    cRecordingAI ai;
    std::vector<cEntity*> occupants, dead;
    std::vector<std::string> received;
};

// The unit: a position and heading, a unit controller with its two directions, a turret, and a mover
// whose agent and request targets the test sets. Calls that change something are recorded as text.
class cRecordingUnit : public cUnitOrderSeam
{
public:
    // Distinguishes just two places: the executor's own entity and everything else, which shares
    // otherPosition.
    tVec3 GetPosition(cEntity* e) override { return e == self ? position : otherPosition; }
    // Really moves the unit as well as recording the call, so a later GetPosition agrees with it.
    // The entity passed in is not looked at.
    void PlaceAt(cEntity*, const tVec3& p) override
    {
        position = p;
        calls.push_back(Text("place %g,%g", p.x, p.y));
    }
    float GetHeading(cEntity*) override { return heading; }
    void SetHeadingNow(cEntity*, float h) override
    {
        heading = h;
        calls.push_back(Text("heading now %.4f", h));
    }
    bool IsImmobilised(cEntity*) override { return immobilised; }
    bool CanMove(cEntity*) override { return canMove; }
    bool CanTurn(cEntity*) override { return canTurn; }
    bool CanAttack(cEntity*) override { return canAttack; }
    int32_t GetMovementState(cEntity*) override { return movementState; }
    // Both limits are included; with the defaults every angle from -10 to 10 is allowed.
    bool IsTurnAngleAllowed(cEntity*, float a) override { return a >= minTurn && a <= maxTurn; }
    // With notAUnit left null, every real entity counts as a unit and a null one does not.
    bool IsUnit(cEntity* e) override { return e != notAUnit; }
    bool IsAirplane(cEntity*) override { return airplane; }
    bool IsSoldier(cEntity* e) override { return std::find(soldiers.begin(), soldiers.end(), e) != soldiers.end(); }
    // False means that the entity is not a vehicle, and out is then left untouched. Tests make a
    // vehicle by adding an entry, even one with default facts.
    bool GetVehicleDamage(cEntity* e, tVehicleDamageFacts& out) override
    {
        auto found = vehicles.find(e);
        if (found == vehicles.end())
            return false;
        out = found->second;
        return true;
    }
    int32_t GetRelation(cEntity*, cEntity* other) override
    {
        auto found = relations.find(other);
        return found != relations.end() ? found->second : -1;
    }
    float GetUnmountTargetAngle(cEntity*) override { return unmountAngle; }

    // The five flags follow as digits in parameter order: exact, keep, unitFlag, noReissue,
    // straight. A move to 10,0 in group 1 with just exact set reads "move 10,0 g1 10000".
    void MoveTo(cEntity*, float x, float y, int32_t group, bool exact, bool keep, bool unitFlag, bool noReissue,
                bool straight) override
    {
        calls.push_back(Text("move %g,%g", x, y) + " g" + std::to_string(group) + " " + std::to_string(exact) +
                        std::to_string(keep) + std::to_string(unitFlag) + std::to_string(noReissue) +
                        std::to_string(straight));
        // The hook runs last, after the call is recorded, so the entry is there even if the hook
        // destroys the executor.
        if (onMove)
            onMove();
    }
    void MoveWithDescriptor(cEntity*, cMovementDescriptor*) override { calls.push_back("move along request"); }
    void ReleaseMovement(cEntity*) override
    {
        calls.push_back("release");
        if (onRelease)
            onRelease();
    }
    bool HasServiceActor(cEntity*) override { return serviceActor; }
    // The target is written even when the result is false, so the caller has to go by the return
    // value. The pending request below behaves the same.
    bool GetAgentTarget(cEntity*, tVec2& out) override
    {
        out = agentTarget;
        return hasAgentTarget;
    }
    bool GetPendingRequestTarget(cEntity*, tVec2& out) override
    {
        out = requestTarget;
        return hasRequestTarget;
    }

    bool HasUnitController(cEntity*) override { return controller; }
    void StopController(cEntity*) override
    {
        calls.push_back("stop controller");
        if (onStopController)
            onStopController();
    }
    // Stores the direction so that GetTargetDirection returns it. The current direction stays as
    // it is until the test changes it, which leaves the unit looking as if it had not turned yet.
    void SetTargetDirection(cEntity*, float d) override
    {
        targetDirection = d;
        calls.push_back(Text("target direction %.4f", d));
    }
    float GetCurrentDirection(cEntity*) override { return currentDirection; }
    float GetTargetDirection(cEntity*) override { return targetDirection; }
    void RestartPose(cEntity*, const tVec3& p) override { calls.push_back(Text("pose %g,%g", p.x, p.y)); }

    bool HasTurretController(cEntity*) override { return turret; }
    // The arc flag becomes part of the text, so an aim outside the arc does not compare equal to
    // one inside it.
    void AimTurret(cEntity*, const tVec3& p, bool pointInArc) override
    {
        calls.push_back(Text("aim %g,%g", p.x, p.y) + (pointInArc ? " in arc" : " outside"));
    }
    void TurnTurretTo(cEntity*, float a) override { calls.push_back(Text("turret to %.4f", a)); }
    float GetTurretHeading(cEntity*) override { return turretHeading; }
    bool IsInFirstWeaponArc(cEntity*, const tVec3&) override { return inArc; }
    // The weapon sits exactly at the unit's position, which keeps expected aims free of an offset.
    tVec3 GetFirstWeaponPosition(cEntity*) override { return position; }
    bool HasWeaponManager(cEntity*) override { return weaponManager; }
    void SetFirstWeaponTarget(cEntity*, cEntity* target) override
    {
        calls.push_back(target != nullptr ? "weapon at entity" : "weapon at nothing");
    }
    void SetFirstWeaponTargetPosition(cEntity*, const tVec3& p) override
    {
        calls.push_back(Text("weapon at %g,%g", p.x, p.y));
    }
    void NotifyWeaponsAttackEnded(cEntity*) override { calls.push_back("attack ended"); }
    bool IsHauledInRange(cEntity*) override { return hauledInRange; }
    void ReleaseTowing(cEntity*) override { calls.push_back("release towing"); }
    void SetFiringBehavior(cEntity*, int32_t v) override { calls.push_back("firing " + std::to_string(v)); }
    void SetMovementBehavior(cEntity*, int32_t v) override { calls.push_back("movement " + std::to_string(v)); }
    void SetWeaponMode(cEntity*, int32_t v) override { calls.push_back("weapon mode " + std::to_string(v)); }
    void SetMovementStyle(cEntity*, int32_t v) override { calls.push_back("style " + std::to_string(v)); }
    bool IsMovementStyleChanged(cEntity*) override { return styleChanged; }
    void PlaySoundEvent(cEntity*, int32_t e) override { calls.push_back("sound " + std::to_string(e)); }
    // Without an entry it returns false and leaves centre and radius alone; towing tests move a
    // unit by replacing its entry.
    bool GetModelSphere(cEntity* e, tVec3& centre, float& radius) override
    {
        auto found = spheres.find(e);
        if (found == spheres.end())
            return false;
        centre = found->second.first;
        radius = found->second.second;
        return true;
    }
    bool IsAtRestAtPathEnd(cEntity*) override { return atRest; }
    void ClearPath(cEntity*) override { calls.push_back("clear path"); }

    // Set by the fixture to its entity; as long as it is null, GetPosition returns otherPosition
    // for every real entity.
    cEntity* self = nullptr;
    cEntity* notAUnit = nullptr;
    tVec3 position, otherPosition;
    float heading = 0.0f, currentDirection = 0.0f, targetDirection = 0.0f, turretHeading = 0.0f;
    float minTurn = -10.0f, maxTurn = 10.0f;
    // The defaults describe a healthy unit that can move, turn and attack, so a test has to name
    // just what it takes away.
    bool immobilised = false, canMove = true, canTurn = true, canAttack = true, airplane = false;
    bool controller = true, turret = true, inArc = true, hauledInRange = false, weaponManager = true;
    std::vector<cEntity*> soldiers;
    std::map<cEntity*, tVehicleDamageFacts> vehicles;
    // Hostile (-1) unless set.
    std::map<cEntity*, int32_t> relations;
    float unmountAngle = 0.0f;
    bool serviceActor = false, hasAgentTarget = false, hasRequestTarget = false;
    tVec2 agentTarget, requestTarget;
    int32_t movementState = 1;
    bool styleChanged = false, atRest = false;
    std::map<cEntity*, std::pair<tVec3, float>> spheres;
    // One list for every kind of call, because the sequence across kinds is often what is tested.
    // Tests clear it when earlier calls would get in the way.
    std::vector<std::string> calls;
    // Empty unless a test sets them, and tested before each use. A hook set for one step stays
    // active for the following ones until it is reset.
    std::function<void()> onMove, onRelease, onStopController;
};

// Converts the class id to the signed type in which Hear() passes the sender to the message
// manager.
inline int32_t ClassId(const cClassDescriptor* d) { return static_cast<int32_t>(d->GetClassId()); }

// One unit executor on a plain entity, activated, with every stand-in installed.
class cUnitExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both seams have to be in place before Start(), which already asks the owner whether the
        // entity is alive.
        SetCommandOwnerSeam(&m_Owner);
        SetUnitOrderSeam(&m_Unit);
        m_Unit.self = &m_Entity;
        // Walks through the setters as member pointers. Healing, repairing and digging are not
        // enabled here; a fixture that needs them does so itself.
        for (auto set : {&cCommandExecutorBase::SetAbleToMove, &cCommandExecutorBase::SetAbleToAttack,
                         &cCommandExecutorBase::SetAbleToTurn, &cCommandExecutorBase::SetAbleToTurnWeapon})
            (m_Base.*set)(true);
        m_Executor = new cUnitCommandExecutor;
        m_Executor->SetOwner(&m_Entity);
        m_Executor->SetBase(&m_Base);
        m_Executor->Start();
    }
    void TearDown() override
    {
        // Deleted while the seams are still installed. If a hook has already destroyed the
        // executor, Get() returns null and the delete does nothing.
        delete m_Executor.Get();
        SetUnitOrderSeam(nullptr);
        SetCommandOwnerSeam(nullptr);
    }

    cUnitCommandExecutor* Executor() { return m_Executor.Get(); }
    // Needs a living executor; after a test has destroyed it, only Executor() itself may still be
    // checked.
    int32_t StateNumber() { return Executor()->GetState()->GetStateNumber(); }
    // Gives the pending state's number, or the current one's when no change is pending.
    int32_t ComingNumber() { return Executor()->GetComingState()->GetStateNumber(); }
    // Posts and runs the order at once.
    void Order(tQMessageBase* command) { Executor()->PostCommand(command, kAddAndRun); }
    // The handler's answer in the current state; the test keeps the order.
    int32_t Answer(tMessageBase& command) { return Executor()->ProcessMessage(&command); }
    // A message of the unit's own component, as the component posts it.
    void Hear(const cClassDescriptor* sender, int32_t number, cEntity* from = nullptr)
    {
        // Without a given entity the message comes from the fixture's own, which is the one the
        // executor listens to.
        GetMessageManager()->Dispatch(from != nullptr ? from : &m_Entity, ClassId(sender), number);
    }
    void HearArrive() { Hear(cUnitController::GetClassDescriptor(), 0); }
    void HearStopped() { Hear(cUnitController::GetClassDescriptor(), 5); }
    // Runs one update and drops its result; a test that wants the interval calls the state table
    // directly.
    void Tick(float seconds = 0.1f) { Executor()->UpdateState(seconds); }
    template <typename TState>
    TState* Enter()
    {
        // Puts the state in place directly, without an order. The pointer returned is for setting
        // the state up and must not be used once the executor has moved on to another.
        auto* state = new TState;
        Executor()->SetState_(state);
        return state;
    }

    cRecordingOwner m_Owner;
    cRecordingUnit m_Unit;
    cEntity m_Entity;
    cUnitCommandExecutorBase m_Base;
    // A reference that turns null when the executor is deleted, which lets tests notice its
    // destruction from inside a call.
    tObjectRef<cUnitCommandExecutor> m_Executor;
};
} // namespace UnitStandIns
