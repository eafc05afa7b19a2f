// The unit's attack and clear-area orders: when an attack begins, how the unit moves meanwhile and when
// the attack is over. The executor neither aims nor fires: it hands the target to the unit AI, which
// drives the weapons. Calls into the unit, its AI and its weapons may report back, so each handler reads
// its order first and stops when the executor is gone.
#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Commands/CommandExecutor.h"

namespace
{
// Bits of an attack order's flags.
constexpr int32_t kAttackWhileMoving = 1;
// Keeps an attack on a vehicle going after its normal health is gone, until the wreck health is
// used up too. AttackFlags adds it by itself.
constexpr int32_t kAttackWreck = 2;
// Read only in UpdateAttack, so seated and moving attacks do not end on it.
constexpr int32_t kAttackEndWhenUnable = 4;
// Lets an attack on a target that is not hostile go on, and is handed to the AI together with the
// target.
constexpr int32_t kAttackForce = 128;
// Bits of a clear-area order's flags.
constexpr int32_t kClearSoldiersOnly = 1;
// Has an effect only when the order names a mount whose unmount angle is not zero.
constexpr int32_t kClearInMountArc = 2;

// A target of several entities.
constexpr int32_t kAttackTargetEntities = 4;
constexpr int32_t kRelationHostile = -1;
// Bit 3 of the unit AI's answer to request 8.
constexpr int32_t kAnswerCannotEngage = 8;

// Action masks for the unit AI. The seated set is the plain one without bit 0, and the moving one
// keeps bit 2 alone. kReactionsEngage is sent separately, once the target is set.
constexpr int32_t kReactionsAttack = 7;
constexpr int32_t kReactionsMountedAttack = 6;
constexpr int32_t kReactionsMoveAttack = 4;
constexpr int32_t kReactionsEngage = 8;
// 0xB0 is bits 4, 5 and 7, so this asks for the low sixteen bits without those three, 0xFF4F.
constexpr int32_t kReactionsClearing = 0xFFFF & ~0xB0;

constexpr int32_t kAttackerStill = 1;

const tVec3 kBearingAxis{1.0f, 0.0f, 0.0f};

// Looks at wreck health only, so a vehicle whose normal health is gone still counts as long as its
// wreck can take damage.
bool IsWorkingVehicle(const tVehicleDamageFacts& facts) { return facts.HasReceiver && facts.WreckHealth; }
} // namespace

// Adds the wreck bit when the target is a vehicle with wreck health, for example turning 128 into
// 130. Other targets leave the flags as they came.
int32_t cUnitCommandExecutor::AttackFlags(cAttackTarget* target, int32_t flags)
{
    if (target == nullptr || target->GetType() != kAttackTargetEntity)
        return flags;
    tVehicleDamageFacts facts;
    if (GetUnitOrderSeam().GetVehicleDamage(target->GetEntity(), facts) && IsWorkingVehicle(facts))
        flags |= kAttackWreck;
    return flags;
}

// Sorts the order by the present state: refused when dug in, passed to the mounted variant when
// seated, otherwise turned into cSTATE_Attack. A missing target is not refused here, and the first
// UpdateAttack ends such an attack.
int32_t cUnitCommandExecutor::OnAttackOrder(cCmdAttack* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    const tStateBase* state = GetState();
    // The dug-in attack is the dig-in controller's order.
    if (state != nullptr && state->IsDugIn())
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (state != nullptr && state->IsMounted())
        return OnMountedAttackOrder(command);
    if (!unit.CanAttack(owner))
        return kResultDone;
    cAttackTarget* target = command->GetTarget().Get();
    // A unit ordered to attack itself as a whole ignores the order and keeps its present state.
    const cAttackTarget self(owner, kTargetLocationWhole);
    if (target != nullptr && *target == self)
        return kResultDone;
    cUnitAISeam* ai = GetUnitAI();
    if (!unit.HasWeaponManager(owner) || ai == nullptr)
    {
        GoIdleLater();
        return kResultDone;
    }
    // Worked out before the AI is called, because that call may report back and change the order
    // or its target.
    const int32_t flags = AttackFlags(target, command->GetCmdFlags());
    tObjectRef<tStateMachine> alive(this);
    tObjectRef<cAttackTarget> kept(target);
    // The AI learns of the target before the state exists. If this call destroys the executor, no
    // state may be created, hence the check that follows.
    ai->SetAttackTarget(target, false);
    if (!alive)
        return kResultDone;
    auto* attack = new cSTATE_Attack;
    attack->SetTarget(kept.Get());
    attack->SetFlags(flags);
    SetNextState(attack);
    return kResultNewState;
}

// Expects a command and an owner, both already checked by OnAttackOrder. Unlike the attack on
// foot, it falls back to the seated state when there is no weapon manager or AI, so the soldier
// keeps his place.
int32_t cUnitCommandExecutor::OnMountedAttackOrder(cCmdAttack* command)
{
    cEntity* owner = GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.CanAttack(owner))
        return kResultDone;
    cUnitAISeam* ai = GetUnitAI();
    if (!unit.HasWeaponManager(owner) || ai == nullptr)
    {
        SetNextState(new cSTATE_Mounted);
        return kResultDone;
    }
    cAttackTarget* target = command->GetTarget().Get();
    const int32_t flags = AttackFlags(target, command->GetCmdFlags());
    tObjectRef<tStateMachine> alive(this);
    tObjectRef<cAttackTarget> kept(target);
    ai->SetAttackTarget(target, false);
    if (!alive)
        return kResultDone;
    auto* attack = new cSTATE_MountedAttack;
    attack->SetTarget(kept.Get());
    attack->SetFlags(flags);
    SetNextState(attack);
    return kResultNewState;
}

float cUnitCommandExecutor::UpdateMountedAttack(tStateBase& state, float)
{
    auto* attack = dynamic_cast<cSTATE_MountedAttack*>(&state);
    if (attack == nullptr)
        return 0.0f;
    const int32_t flags = attack->GetFlags();
    cAttackTarget* target = attack->GetTarget().Get();
    // When the attack is over and the queue has nothing to run, the soldier goes back to sitting,
    // not to standby, which would take him off the mount.
    if (IsAttackOver(target, flags))
    {
        tObjectRef<tStateMachine> alive(this);
        if (!RunQueue(kRunCommandEnded) && alive)
            SetNextState(new cSTATE_Mounted);
        return 0.0f;
    }
    RequestAttack(kReactionsMountedAttack, target, flags);
    return 0.0f;
}

// The shared attack clean-up comes first. The soldier then stays seated only if the coming state
// is a mounted one; no coming state counts as leaving the seat.
int32_t cUnitCommandExecutor::LeaveMountedAttack(tStateBase* state)
{
    cEntity* owner = GetOwner();
    tObjectRef<tStateMachine> alive(this);
    LeaveAttack(state);
    const tStateBase* coming = GetComingState();
    if (!alive || owner == nullptr || (coming != nullptr && coming->IsMounted()))
        return 0;
    // Leaving the attack for a state that is not seated takes the soldier out of his seat.
    TakeOffMountNow();
    return 0;
}

// The soldier is taken off at once unless a mounted state is already pending, and standby then
// replaces the attack.
int32_t cUnitCommandExecutor::OnUnmountDuringMountedAttack(cCmdUnmount*)
{
    cEntity* owner = GetOwner();
    const tStateBase* coming = GetComingState();
    tObjectRef<tStateMachine> alive(this);
    if (owner != nullptr && (coming == nullptr || !coming->IsMounted()))
        TakeOffMountNow();
    if (alive)
        SetNextState(new cSTATE_StandBy);
    return kResultDone;
}

// Firing on the move needs the order's bit, a unit that is not a soldier and a move in progress.
// If one of these is missing, the order becomes an ordinary attack.
int32_t cUnitCommandExecutor::OnAttackWhileMoving(cCmdAttack* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.CanAttack(owner) || !unit.HasWeaponManager(owner))
        return kResultDone;
    const int32_t orderFlags = command->GetCmdFlags();
    const auto* move = dynamic_cast<const cSTATE_Move*>(GetState());
    if ((orderFlags & kAttackWhileMoving) == 0 || unit.IsSoldier(owner) || move == nullptr)
        return OnAttackOrder(command);
    // The goal is copied because the move state is about to be replaced. UpdateMoveAttack needs it
    // to drive on after the attack.
    const tVec3 pos = move->GetPos();
    tObjectRef<cAttackTarget> target(command->GetTarget().Get());
    const int32_t flags = AttackFlags(target.Get(), orderFlags);
    tObjectRef<tStateMachine> alive(this);
    // Here the first weapon gets its target directly. A target that is neither an entity nor a
    // position leaves the weapon's present target alone.
    if (target.Get() != nullptr && target->GetStoredType() == kAttackTargetEntity)
        unit.SetFirstWeaponTarget(owner, target->GetEntity());
    else if (target.Get() != nullptr && target->GetStoredType() == kAttackTargetPosition)
        unit.SetFirstWeaponTargetPosition(owner, target->GetPosition());
    if (!alive)
        return kResultDone;
    auto* moveAttack = new cSTATE_MoveAttack;
    moveAttack->SetTarget(target.Get());
    moveAttack->SetPos(pos);
    moveAttack->SetFlags(flags);
    SetNextState(moveAttack);
    return kResultNewState;
}

// The one test shared by the standing, seated and moving attacks. A missing target, a missing
// owner or a unit that can no longer attack ends the attack.
bool cUnitCommandExecutor::IsAttackOver(cAttackTarget* target, int32_t flags)
{
    cEntity* owner = GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (target == nullptr || owner == nullptr || !unit.CanAttack(owner))
        return true;
    cCommandOwnerSeam& entities = GetCommandOwnerSeam();
    const int32_t type = target->GetType();
    if (type == kAttackTargetEntities && GetUnitAI() != nullptr)
    {
        // One living member keeps the attack going. An empty group, or one whose members are all
        // dead or gone, ends it.
        for (int32_t i = 0; i < target->GetEntityCount(); ++i)
        {
            cEntity* member = target->GetEntityAt(i).Get();
            if (member != nullptr && entities.IsAlive(member))
                return false;
        }
        return true;
    }
    // An attack on a position has no end of its own and lasts until another order replaces it or
    // the unit can no longer attack.
    if (type != kAttackTargetEntity)
        return false;
    cEntity* entity = target->GetEntity();
    tVehicleDamageFacts facts;
    const bool vehicle = unit.GetVehicleDamage(entity, facts);
    // A target that is not hostile, perhaps because it changed sides, ends the attack unless the
    // order is forced. A vehicle with wreck health is exempt only while the wreck bit is not set.
    if (unit.GetRelation(owner, entity) != kRelationHostile && (flags & kAttackForce) == 0 &&
        (!(vehicle && IsWorkingVehicle(facts)) || (flags & kAttackWreck) != 0))
        return true;
    if (!vehicle)
        return !entities.IsAlive(entity);
    if (!facts.HasReceiver)
        return true;
    // An attack aimed at one part is over once that part is at zero, even if the vehicle itself
    // still has health.
    if (target->GetLocation() == kTargetLocationCaterpillar && facts.HasCaterpillar && facts.Caterpillar == 0.0f)
        return true;
    if (target->GetLocation() == kTargetLocationTurret && facts.HasTurret && facts.Turret == 0.0f)
        return true;
    // With normal health gone and wreck health left, the attack ends without the wreck bit and
    // goes on with it. With both gone it ends either way.
    return !facts.HealthLeft && ((flags & kAttackWreck) == 0 || !facts.WreckHealth);
}

// Runs in three steps: the first action mask, then the target, then the engage request.
// ExecuteActions writes its answer into the flags it is given, and the engage answer is returned.
// Zero also stands for a lost AI or executor, so callers must check for the latter themselves.
int32_t cUnitCommandExecutor::RequestAttack(int32_t first, cAttackTarget* target, int32_t flags)
{
    tObjectRef<tStateMachine> alive(this);
    tObjectRef<cAttackTarget> kept(target);
    cUnitAISeam* ai = GetUnitAI();
    if (ai == nullptr)
        return 0;
    cFlags request(first);
    ai->ExecuteActions(request);
    if (!alive || (ai = GetUnitAI()) == nullptr)
        return 0;
    ai->SetAttackTarget(kept.Get(), (flags & kAttackForce) != 0);
    if (!alive || (ai = GetUnitAI()) == nullptr)
        return 0;
    cFlags engage(kReactionsEngage);
    ai->ExecuteActions(engage);
    return alive ? engage.GetFlags() : 0;
}

// A unit that stands still just goes idle. A moving one first needs a Stop order to end its
// movement. In both cases the queue then runs on, provided the executor still exists.
void cUnitCommandExecutor::EndAttack()
{
    cEntity* owner = GetOwner();
    tObjectRef<tStateMachine> alive(this);
    if (owner == nullptr || GetUnitOrderSeam().GetMovementState(owner) == kAttackerStill)
        GoIdleLater();
    else
    {
        // The attack's own order is over: marked so, the interrupting Stop does not put it back behind
        // itself to be taken again at once.
        if (GetQueueCount() > 0 && GetQueuedAt(0)->GetQueuing() != kQueuingPlaceholder)
            GetQueuedAt(0)->SetProcessed(true);
        auto* stop = new cCmdStop;
        stop->SetCmdFlags(0);
        // The interrupting kind, added and run at once, so the Stop does not wait behind the
        // orders already in the queue.
        stop->SetQueuing(kQueuingInterrupt);
        PostCommand(stop, kAddAndRun);
    }
    if (alive)
        RunQueue(kRunCommandEnded);
}

float cUnitCommandExecutor::UpdateAttack(tStateBase& state, float)
{
    auto* attack = dynamic_cast<cSTATE_Attack*>(&state);
    if (attack == nullptr)
        return 0.0f;
    // Flags and target are read first, because the calls below may replace the state they belong
    // to.
    const int32_t flags = attack->GetFlags();
    cAttackTarget* target = attack->GetTarget().Get();
    if (IsAttackOver(target, flags))
    {
        EndAttack();
        return 0.0f;
    }
    if (GetUnitAI() == nullptr)
        return 0.0f;
    tObjectRef<tStateMachine> alive(this);
    const int32_t answer = RequestAttack(kReactionsAttack, target, flags);
    // The answer counts only if the order asked for it. Without the bit the unit keeps its target
    // and asks again on the next update.
    if (alive && (flags & kAttackEndWhenUnable) != 0 && (answer & kAnswerCannotEngage) != 0)
        EndAttack();
    return 0.0f;
}

float cUnitCommandExecutor::UpdateMoveAttack(tStateBase& state, float)
{
    auto* moveAttack = dynamic_cast<cSTATE_MoveAttack*>(&state);
    if (moveAttack == nullptr)
        return 0.0f;
    const int32_t flags = moveAttack->GetFlags();
    // Copied before RunQueue, which may replace this state; the new move needs the goal
    // afterwards.
    const tVec3 pos = moveAttack->GetPos();
    cAttackTarget* target = moveAttack->GetTarget().Get();
    if (IsAttackOver(target, flags))
    {
        tObjectRef<tStateMachine> alive(this);
        if (!RunQueue(kRunCommandEnded) && alive)
        {
            // The unit drives on to its goal; the move update issues the movement again when needed.
            auto* move = new cSTATE_Move;
            move->SetState(1);
            move->SetPos(pos);
            move->SetFlags(0);
            move->SetMovementGroupSize(1);
            SetNextState(move);
        }
        return 0.0f;
    }
    RequestAttack(kReactionsMoveAttack, target, flags);
    return 0.0f;
}

// Clears the AI's targets, releases them and anchors the AI at the present place, in that order.
// If the AI or the executor disappears on the way, the remaining steps are skipped.
int32_t cUnitCommandExecutor::LeaveAttack(tStateBase*)
{
    cEntity* owner = GetOwner();
    tObjectRef<tStateMachine> alive(this);
    if (cUnitAISeam* ai = GetUnitAI())
    {
        ai->ResetTargets();
        if (!alive || (ai = GetUnitAI()) == nullptr)
            return 0;
        ai->ReleaseTargets();
        if (!alive)
            return 0;
        AnchorAIHere();
    }
    const tStateBase* coming = GetComingState();
    // The weapons hear of the end only if the next state is not an attack as well, so going from
    // one attack to another does not report an end in between.
    if (owner != nullptr && (coming == nullptr || !coming->IsAttacking()))
        GetUnitOrderSeam().NotifyWeaponsAttackEnded(owner);
    return 0;
}

// The movement is stopped before the shared clean-up, so the AI is anchored after the stop order
// and not while the unit is still under its old one.
int32_t cUnitCommandExecutor::LeaveMoveAttack(tStateBase* state)
{
    tObjectRef<tStateMachine> alive(this);
    StopUnitMovement();
    if (alive)
        LeaveAttack(state);
    return 0;
}

int32_t cUnitCommandExecutor::OnClearAreaOrder(cCmdClearArea* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.CanAttack(owner))
        return kResultDone;
    // Without weapons or an AI there is nothing to clear with, so the unit goes to standby and the
    // order counts as done.
    if (!unit.HasWeaponManager(owner) || GetUnitAI() == nullptr)
    {
        SetNextState(new cSTATE_StandBy);
        return kResultDone;
    }
    auto* clearing = new cSTATE_ClearingArea;
    clearing->SetFlags(command->GetCmdFlags());
    clearing->SetMountTarget(command->GetMountTarget().Get());
    SetNextState(clearing);
    return kResultNewState;
}

// The area counts as clear when none of the enemies known to the AI passes the order's filters.
// One that does is enough to keep clearing, so the loop stops at the first.
float cUnitCommandExecutor::UpdateClearingArea(tStateBase& state, float)
{
    auto* clearing = dynamic_cast<cSTATE_ClearingArea*>(&state);
    cUnitAISeam* ai = GetUnitAI();
    if (clearing == nullptr)
        return 0.0f;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const int32_t flags = clearing->GetFlags();
    cEntity* mount = clearing->GetMountTarget().Get();
    tArray<cEntity*> enemies;
    // Without an AI the list stays empty and the order ends as clear. That is why the request at
    // the bottom can use the pointer without another check.
    if (ai != nullptr)
        ai->GetKnownEnemies(enemies);
    bool clear = true;
    for (int32_t i = 0; i < enemies.GetCount() && clear; ++i)
    {
        cEntity* enemy = enemies[i];
        if (enemy == nullptr || ((flags & kClearSoldiersOnly) != 0 && !unit.IsSoldier(enemy)))
            continue;
        if ((flags & kClearInMountArc) != 0 && mount != nullptr)
        {
            const float half = unit.GetUnmountTargetAngle(mount);
            // A zero angle means no arc is set up for this mount, and the enemy counts wherever it
            // stands.
            if (half != 0.0f)
            {
                // The arc is centred on the direction opposite to the mount's heading and reaches
                // half to each side. With half at 0.5 it is 1 radian wide, straight behind the
                // mount.
                const float centre = WrapAngle(unit.GetHeading(mount) + static_cast<float>(kPi));
                const tVec3 from = unit.GetPosition(mount);
                const tVec3 to = unit.GetPosition(enemy);
                // Height is left out, so an enemy above or below is judged by its direction on the
                // ground alone.
                const float bearing = GetSignedAngle2D(tVec3{to.x - from.x, to.y - from.y, 0.0f}, kBearingAxis);
                if (!IsAngleBetween(bearing, centre - half, centre + half))
                    continue;
            }
        }
        clear = false;
    }
    if (clear)
    {
        tObjectRef<tStateMachine> alive(this);
        if (!RunQueue(kRunCommandEnded) && alive)
            SetNextState(new cSTATE_StandBy);
        return 0.0f;
    }
    cFlags request(kReactionsClearing);
    ai->ExecuteActions(request);
    return 0.0f;
}
