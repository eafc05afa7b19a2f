// The aircraft's orders: every attack is a bombing run of passes. It approaches the target (the unit AI
// aims the bombs), flies 100 units on past it when the plane controller arrives, turns back for the next
// approach, and so on until the bombs are gone, the strike time is up, the target is gone or, for a
// single pass, after the first. A finished plain move goes straight on without a stopping phase.
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"

namespace
{
// The strike time does not run during kBombApproach, so the flight out costs nothing. Otherwise
// kBombApproach and kBombNextApproach are handled alike.
constexpr int32_t kBombApproach = 0;
constexpr int32_t kBombNextApproach = 1;
constexpr int32_t kBombFlyPast = 2;
// Bits of the run's flags.
constexpr int32_t kBombKeepDeadTarget = 2;
// The run's flags are copied straight from the attack command. This bit has the same value as
// kAttackEndWhenUnable in the ground units' orders but is read differently here.
constexpr int32_t kBombOnePass = 4;
constexpr int32_t kBombTimed = 64;
constexpr float kBombFlyPastDistance = 100.0f;
// Stands for "nothing requested yet". UpdateBomb compares the target position with the last
// request, and this value makes the two differ unless a target stands exactly there.
const tVec3 kBombNoPathRequest{-1000.0f, 0.0f, 0.0f};

// These must match what GetStateNumber returns for the move and bomb states, because OnArrive does
// an unchecked cast on the strength of kStateBomb.
constexpr int32_t kStateMove = 3;
constexpr int32_t kStateBomb = 6;
} // namespace

// The queue gets the first chance to supply the next state. Standby is set only when RunQueue
// returns false and the executor has survived the call.
void cAirPlaneCommandExecutor::EndRun()
{
    tObjectRef<tStateMachine> alive(this);
    if (!RunQueue(kRunCommandEnded) && alive)
        SetNextState(new cSTATE_StandBy);
}

// Remembers the goal along with the movement order, so that UpdateBomb can tell whether the target
// has moved since. The run is held because MoveTo may report back and replace the state.
void cAirPlaneCommandExecutor::FlyTo(cSTATE_Bomb& run, const tVec3& goal)
{
    tObjectRef<tStateBase> kept(&run);
    if (cEntity* owner = GetOwner())
        GetUnitOrderSeam().MoveTo(owner, goal.x, goal.y, 1, false, false, false, false, false);
    if (kept)
        run.SetLastPathRequest(goal);
}

int32_t cAirPlaneCommandExecutor::OnAirAttack(cCmdAttack* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr || GetUnitAI() == nullptr)
        return kResultDone;
    tObjectRef<cAttackTarget> target(command->GetTarget().Get());
    if (!target)
        return kResultNewState;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    auto* run = new cSTATE_Bomb;
    run->SetTarget(target.Get());
    // The run is filled in completely before SetNextState hands it over, and the movement starts
    // only after that, so a report from MoveTo already finds the new state pending.
    run->SetBombState(kBombApproach);
    run->SetFlags(command->GetCmdFlags());
    run->SetTime(unit.GetAirStrikeTime(owner));
    run->SetLastPathRequest(kBombNoPathRequest);
    SetNextState(run);
    const tVec3 at = target->GetTargetPosition();
    tObjectRef<tStateBase> kept(run);
    // Only this first flight uses the command's group size. Later legs go through FlyTo, which
    // passes 1.
    unit.MoveTo(owner, at.x, at.y, command->GetMovementGroupSize(), false, false, false, false, false);
    if (kept)
        run->SetLastPathRequest(at);
    return kResultNewState;
}

// More than a query: when the target entity is dead it may put another entity into the run's
// target. The calls can also destroy the executor, in which case it returns true, so callers must
// check that the executor is alive before ending the run.
bool cAirPlaneCommandExecutor::IsBombRunOver(cSTATE_Bomb& run)
{
    cEntity* owner = GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (owner == nullptr || !unit.HasWeaponManager(owner) || !unit.HasFirstWeaponAmmo(owner))
        return true;
    // The comparison is strict. With 5 seconds of strike time and updates of 2 seconds after the
    // first approach, the time goes 3, 1, -1 and the run ends on the third update.
    if ((run.GetFlags() & kBombTimed) != 0 && run.GetTime() < 0.0f)
        return true;
    cAttackTarget* target = run.GetTarget().Get();
    if (target == nullptr)
        return true;
    // A target that is not an entity cannot die, so such a run ends only through ammunition, time
    // or the single pass.
    if (target->GetType() != kAttackTargetEntity)
        return false;
    cEntity* entity = target->GetEntity();
    if (GetCommandOwnerSeam().IsAlive(entity))
        return false;
    // A destroyed vehicle that still has wreck health remains a valid target.
    tVehicleDamageFacts facts;
    if (unit.GetVehicleDamage(entity, facts) && facts.HasReceiver && facts.WreckHealth)
        return false;
    // With this bit the run is tied to its one target and ends with it instead of moving on to
    // another.
    if ((run.GetFlags() & kBombKeepDeadTarget) != 0)
        return true;
    tObjectRef<cAttackTarget> kept(target);
    tObjectRef<tStateMachine> alive(this);
    cUnitAISeam* ai = GetUnitAI();
    cEntity* next = ai != nullptr ? ai->RefreshFirstEntryTarget() : nullptr;
    if (!alive || !kept)
        return true;
    // The target object is changed in place, so the run keeps the same cAttackTarget and the next
    // update steers to the new entity.
    kept->SetEntity(next);
    return kept->GetType() == kAttackTargetNone;
}

float cAirPlaneCommandExecutor::UpdateBomb(tStateBase& state, float seconds)
{
    auto* run = dynamic_cast<cSTATE_Bomb*>(&state);
    if (run == nullptr)
        return 0.0f;
    // Time is taken off before the check below, so a run can end in the same update that uses up
    // its time, even while flying past.
    if (run->GetBombState() != kBombApproach)
        run->SetTime(run->GetTime() - seconds);
    tObjectRef<tStateBase> kept(run);
    tObjectRef<tStateMachine> alive(this);
    if (IsBombRunOver(*run))
    {
        if (alive)
            EndRun();
        return 0.0f;
    }
    if (!alive || !kept)
        return 0.0f;
    tObjectRef<cAttackTarget> target(run->GetTarget().Get());
    // While flying past, the plane is neither aimed nor steered. Otherwise the position check
    // below would turn it back before it reached the far point.
    if (!target || run->GetBombState() == kBombFlyPast)
        return 0.0f;
    // Old targets are cleared before the new one is set, and the weapons are updated last so that
    // they work with it. The AI is fetched again after each call because the call may have removed
    // it.
    if (cUnitAISeam* ai = GetUnitAI())
    {
        ai->ResetTargets();
        if ((ai = alive ? GetUnitAI() : nullptr) != nullptr)
            ai->SetAttackTarget(target.Get(), true);
        if ((ai = alive ? GetUnitAI() : nullptr) != nullptr)
            ai->UpdateWeapons();
    }
    if (!alive || !kept || !target)
        return 0.0f;
    const tVec3 at = target->GetTargetPosition();
    // A target that stands still causes no further path requests, while a moving one gets a new
    // request with each update that finds it elsewhere.
    if (!(at == run->GetLastPathRequest()))
        FlyTo(*run, at);
    return 0.0f;
}

float cAirPlaneCommandExecutor::UpdateAirWait(tStateBase& state, float seconds)
{
    auto* wait = dynamic_cast<cSTATE_Wait*>(&state);
    if (wait == nullptr)
        return 0.0f;
    wait->SetRemainingTime(wait->GetRemainingTime() - seconds);
    // At exactly zero the wait lasts one more update. The time is set to zero before EndRun, since
    // the state may be gone afterwards.
    if (wait->GetRemainingTime() < 0.0f)
    {
        wait->SetRemainingTime(0.0f);
        EndRun();
    }
    return 0.0f;
}

// Arrival drives the phases of a run: either approach leads to the fly-past, and the fly-past
// leads to the next approach or to the end. States other than move and bomb go to the base class.
void cAirPlaneCommandExecutor::OnArrive(cRoutedMessage* message)
{
    tStateBase* state = GetState();
    const int32_t number = state != nullptr ? state->GetStateNumber() : -1;
    if (number == kStateMove)
    {
        // Inside a queue run or a switch the one in progress goes on with the pending state.
        if (IsBusy() || IsSwitching())
            SetNextState(new cSTATE_StandBy);
        else
            EndRun();
        return;
    }
    if (number != kStateBomb)
    {
        cUnitCommandExecutor::OnArrive(message);
        return;
    }
    auto* run = static_cast<cSTATE_Bomb*>(state);
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (run->GetBombState() != kBombFlyPast)
    {
        // The phase changes before FlyTo, so an arrival reported from within the movement call is
        // not taken for a second arrival at the target.
        run->SetBombState(kBombFlyPast);
        // With a flight direction of length 1, a plane at (500, 200) heading along x is sent to
        // (600, 200).
        FlyTo(*run, unit.GetKeptPosition(owner) + unit.GetFlightDirection(owner) * kBombFlyPastDistance);
        return;
    }
    // A single pass ends at the far point and not over the target, so the plane has already
    // cleared it when the next order starts.
    if ((run->GetFlags() & kBombOnePass) != 0)
    {
        // As for a move: inside a queue run or a switch the one in progress goes on with the pending state.
        if (IsBusy() || IsSwitching())
            SetNextState(new cSTATE_StandBy);
        else
            EndRun();
        return;
    }
    tObjectRef<cAttackTarget> target(run->GetTarget().Get());
    if (!target)
        return;
    run->SetBombState(kBombNextApproach);
    tObjectRef<tStateBase> kept(run);
    tObjectRef<tStateMachine> alive(this);
    // A run against a position takes up an entity if the AI offers one. From then on the target is
    // an entity, and IsBombRunOver also watches whether it lives.
    if (target->GetType() == kAttackTargetPosition)
    {
        cUnitAISeam* ai = GetUnitAI();
        cEntity* entity = ai != nullptr ? ai->RefreshFirstEntryTarget() : nullptr;
        if (!alive || !kept || !target)
            return;
        if (entity != nullptr)
            target->SetEntity(entity);
    }
    FlyTo(*run, target->GetTargetPosition());
}
