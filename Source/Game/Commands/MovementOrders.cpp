// The unit's movement and turning orders: Move, Follow, Stop, Turn and TurnWeapons, and the states they
// run in. The unit, its controllers and the movement service are reached through the unit order seam;
// every call into it may report back to the executor (a path at once, "Arrive", "Stopped", even the
// unit's end), so a handler reads what it needs of its order first and stops when the executor is gone.
#include <cmath>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Commands/CommandExecutor.h"

namespace
{
// Bits of a move order's flags.
constexpr int32_t kMoveEngageOnTheWay = 8;
constexpr int32_t kMoveKeepOffsets = 16;
// Passed on to MoveTo by IssueMove; it does not change the goal worked out in OnMoveOrder.
constexpr int32_t kMoveExactGoal = 64;
// Puts the unit at the goal within the order itself, so no move state is created.
constexpr int32_t kMovePlaceAtOnce = 128;
// Read twice: IssueMove hands it to MoveTo, and UpdateMove then leaves the path of a unit with a
// service actor alone.
constexpr int32_t kMoveNoReissue = 256;
constexpr int32_t kMoveUnitFlag = 512;

// The two phases of cSTATE_Move: travelling to the goal, and halted on the way to fight.
constexpr int32_t kMoveStateMoving = 1;
constexpr int32_t kMoveStateFighting = 2;

// The follower looks at its target on each fifth update, and moves only if the target has gone
// more than kFollowMovedFar since the last move was considered.
constexpr int32_t kFollowEvery = 5;
constexpr float kFollowMovedFar = 2.0f;
// Part of the follow distance at which the new goal is set. Being below 1, it brings the follower
// well inside the distance, so a small step of the target does not put it out of range again.
constexpr float kFollowShare = 0.7f;

// A turn is done within three degrees, a weapon turn within a thousandth of a radian.
constexpr float kTurnDone = static_cast<float>(kPi / 60.0);
constexpr float kWeaponTurnDone = 0.001f;
// Targets whose y lies this low stand for an angle in x.
constexpr float kTurnAngleSentinel = -500000.0f;
// A y below this marks x as an angle. The order and the update must split the cases at the same
// value, or one would read an angle as a point.
constexpr float kTurnWeaponsAngleSentinel = -1000.0f;

// Reaction requests of the moving and turning states.
constexpr int32_t kReactionsAll = 0xFFFF;
constexpr int32_t kReactionsMoving = 0x10C;
constexpr int32_t kReactionsTurning = 0xC;

constexpr int32_t kMovementStill = 1;

// Headings are measured from this axis.
const tVec3 kXAxis{1.0f, 0.0f, 0.0f};

float Length(const tVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Takes the result of GetUnitAI as it is: a unit without an AI simply makes no request.
void Request(cUnitAISeam* ai, int32_t flags)
{
    if (ai == nullptr)
        return;
    cFlags request(flags);
    ai->ExecuteActions(request);
}

// An exact match is meant, since a path already asked for carries the very coordinates of the
// goal.
bool SameXY(const tVec2& a, const tVec3& b) { return a.x == b.x && a.y == b.y; }
} // namespace

// Spreads the order's bits over the arguments of MoveTo. Flags 80, which is 64 + 16, set the exact
// goal and keep the offsets, and leave the rest false. OnMoveOrder and UpdateMove both go through
// here, so a repeated request equals the first.
void cUnitCommandExecutor::IssueMove(const tVec3& goal, int32_t groupSize, int32_t flags)
{
    GetUnitOrderSeam().MoveTo(GetOwner(), goal.x, goal.y, groupSize, (flags & kMoveExactGoal) != 0,
                              (flags & kMoveKeepOffsets) != 0, (flags & kMoveUnitFlag) != 0,
                              (flags & kMoveNoReissue) != 0, false);
}

int32_t cUnitCommandExecutor::OnMoveOrder(cCmdMove* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    // A unit that cannot move itself hands the order to those inside it, and its own state stays
    // as it is.
    if (unit.IsImmobilised(owner))
    {
        PassToOccupants(command);
        return kResultDone;
    }
    if (GetState() != nullptr && GetState()->IsDugIn())
        return kResultDone;

    // The order is read in full before the first call that may report back.
    const tVec3 pos = command->GetPos();
    const float distance = command->GetDistance();
    const int32_t flags = command->GetCmdFlags();
    const int32_t groupSize = command->GetMovementGroupSize();
    cMovementDescriptor* descriptor = command->GetMovementDescriptor().Get();

    tVec3 goal = pos;
    if (distance != 0.0f)
    {
        const tVec3 here = unit.GetPosition(owner);
        const tVec3 toPos = pos - here;
        const float d = Length(toPos);
        // The goal is pulled back along the line to the unit so that it stops short. For a
        // position 20 away and a distance of 5, the factor is 15 / 20, and the goal lies 15 along
        // the way.
        if (d > distance)
            goal = d > 0.0f ? here + toPos * ((d - distance) / d) : here;
    }
    if (!unit.CanMove(owner))
        return kResultDone;

    tObjectRef<tStateMachine> alive(this);
    if ((flags & kMovePlaceAtOnce) != 0)
    {
        unit.PlaceAt(owner, goal);
        if (!alive)
            return kResultDone;
        if (cUnitAISeam* ai = GetUnitAI())
            ai->SetAnchor(goal);
        // The position is read back from the unit, so the pose restarts where it really stands
        // after the placing.
        if (unit.HasUnitController(owner))
            unit.RestartPose(owner, unit.GetPosition(owner));
        return kResultDone;
    }

    auto* move = new cSTATE_Move;
    move->SetState(kMoveStateMoving);
    move->SetPos(goal);
    move->SetMovementDescriptor(descriptor);
    move->SetFlags(flags);
    move->SetMovementGroupSize(groupSize);
    if (descriptor != nullptr)
    {
        // The request may end before the state is stored; its target is read first.
        const tVec2 target = descriptor->GetTarget();
        // The ready descriptor is started before the state is stored, the reverse of the plain
        // move below.
        unit.MoveWithDescriptor(owner, descriptor);
        if (!alive)
        {
            // The state has not been handed to the executor yet, so nothing else would free it.
            delete move;
            return kResultDone;
        }
        SetNextState(move);
        // The descriptor's own target is the anchor here, not the goal worked out from the order;
        // it has no height, so z is 0.
        if (cUnitAISeam* ai = GetUnitAI())
            ai->SetAnchor(tVec3{target.x, target.y, 0.0f});
        return kResultNewState;
    }
    // Stored before the move is requested, so reports from the request meet the new state, and the
    // early return below has nothing to free.
    SetNextState(move);
    IssueMove(goal, groupSize, flags);
    if (!alive)
        return kResultDone;
    if (cUnitAISeam* ai = GetUnitAI())
        ai->SetAnchor(goal);
    return kResultNewState;
}

// Keeps the move going. While moving it repeats a path request that was lost and may halt for
// enemies; while fighting it waits until the target is gone and then sets off again.
float cUnitCommandExecutor::UpdateMove(tStateBase& state, float)
{
    auto* move = dynamic_cast<cSTATE_Move*>(&state);
    cEntity* owner = GetOwner();
    if (move == nullptr || owner == nullptr)
        return 0.0f;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    // The state may be replaced by what the calls below report; it is held by reference.
    tObjectRef<tStateBase> moveAlive(move);
    if (!unit.CanMove(owner))
    {
        GoIdleLater();
        RunQueue(kRunCommandEnded);
        if (!alive || !moveAlive)
            return 0.0f;
    }
    const tVec3 pos = move->GetPos();
    const int32_t flags = move->GetFlags();
    const int32_t groupSize = move->GetMovementGroupSize();
    if (move->GetState() == kMoveStateFighting)
    {
        cUnitAISeam* ai = GetUnitAI();
        // No AI or no live target ends the fight: the state returns to moving, and the path
        // dropped at the halt is asked for again.
        if (ai == nullptr || !ai->HasLiveTarget())
        {
            move->SetState(kMoveStateMoving);
            IssueMove(pos, groupSize, flags);
            if (!alive)
                return 0.0f;
            if (cUnitAISeam* anchored = GetUnitAI())
                anchored->SetAnchor(pos);
        }
        Request(GetUnitAI(), kReactionsAll);
        return 0.0f;
    }
    if (move->GetState() != kMoveStateMoving)
        return 0.0f;

    // Airplanes do not repeat the request. A unit with a service actor repeats it only if neither
    // its agent nor a pending request already leads to the goal and the order does not forbid it.
    // Without such an actor it is repeated on each update.
    bool reissue = !unit.IsAirplane(owner);
    if (reissue && unit.HasServiceActor(owner))
    {
        tVec2 target;
        if ((unit.GetAgentTarget(owner, target) && SameXY(target, pos)) || (flags & kMoveNoReissue) != 0 ||
            (unit.GetPendingRequestTarget(owner, target) && SameXY(target, pos)))
            reissue = false;
    }
    if (reissue)
    {
        IssueMove(pos, groupSize, flags);
        if (!alive || !moveAlive)
            return 0.0f;
    }
    cUnitAISeam* ai = GetUnitAI();
    if ((flags & kMoveEngageOnTheWay) != 0 && ai != nullptr && ai->KnowsEnemies())
    {
        // The phase is changed before the unit is halted, because the halt may report back and
        // replace the state. The state is not touched after this.
        move->SetState(kMoveStateFighting);
        if (unit.HasUnitController(owner))
        {
            unit.StopController(owner);
            if (!alive)
                return 0.0f;
        }
        unit.ReleaseMovement(owner);
        if (!alive)
            return 0.0f;
    }
    // The halting update still makes the narrower request; the full one follows from the next
    // update on.
    Request(GetUnitAI(), kReactionsMoving);
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveMove(tStateBase*)
{
    StopUnitMovement();
    return 0;
}

int32_t cUnitCommandExecutor::OnFollowOrder(cCmdFollow* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    cEntity* target = command->GetTarget().Get();
    // A target has to exist and be a unit; other entities cannot be followed.
    if (!unit.CanMove(owner) || target == nullptr || !unit.IsUnit(target))
        return kResultDone;
    auto* follow = new cSTATE_Follow;
    follow->SetTarget(target);
    follow->SetDistance(command->GetDistance());
    follow->SetCounter(0);
    // Starting from the zero vector, the first check sees a target more than 2 away from the
    // origin as having moved, so the follower sets off then.
    follow->SetLastTargetPos(tVec3{});
    SetNextState(follow);
    return kResultNewState;
}

float cUnitCommandExecutor::UpdateFollow(tStateBase& state, float)
{
    auto* follow = dynamic_cast<cSTATE_Follow*>(&state);
    cEntity* owner = GetOwner();
    if (follow == nullptr || owner == nullptr)
        return 0.0f;
    cEntity* target = follow->GetTarget().Get();
    if (target == nullptr)
    {
        // The followed unit has left the world: nothing is left to follow.
        GoIdleLater();
        return 0.0f;
    }
    follow->SetCounter(follow->GetCounter() + 1);
    // The calls between return here, so both the move and the reaction request below happen once
    // in five updates.
    if (follow->GetCounter() < kFollowEvery)
        return 0.0f;
    follow->SetCounter(0);
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const tVec3 p = unit.GetPosition(target);
    if (Length(p - follow->GetLastTargetPos()) > kFollowMovedFar)
    {
        // Remembered even if the follower is still close enough to stay, so the next check
        // measures from here.
        follow->SetLastTargetPos(p);
        const tVec3 here = unit.GetPosition(owner);
        const tVec3 away = here - p;
        const float d = Length(away);
        const float distance = follow->GetDistance();
        if (d > distance)
        {
            const tVec3 direction = d > 0.0f ? away * (1.0f / d) : tVec3{};
            // The goal lies on the follower's own side of the target. With a distance of 10 and
            // the follower 30 away, it is 7 from the target, and the follower walks about 23.
            const tVec3 goal = p + direction * (distance * kFollowShare);
            tObjectRef<tStateMachine> alive(this);
            unit.MoveTo(owner, goal.x, goal.y, 1, false, false, false, false, false);
            if (!alive)
                return 0.0f;
            if (cUnitAISeam* ai = GetUnitAI())
                ai->SetAnchor(goal);
        }
    }
    Request(GetUnitAI(), kReactionsTurning);
    return 0.0f;
}

int32_t cUnitCommandExecutor::OnStopOrder(cCmdStop* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    tStateBase* state = GetState();
    // A unit already stopping is not restarted, which would reset its start time; the result tells
    // the caller that the order was not taken.
    if (dynamic_cast<cSTATE_Stopping*>(state) != nullptr)
        return kResultNotTaken;
    // A unit that stands still has nothing to stop, so it goes idle without the stopping state.
    if (GetUnitOrderSeam().GetMovementState(owner) == kMovementStill)
    {
        GoIdleLater();
        return kResultDone;
    }
    auto* stopping = new cSTATE_Stopping;
    stopping->SetStartTime(GetTimeManager()->GetTime(kGameLogicDomain));
    int32_t flags = command->GetCmdFlags();
    // The state is about to be replaced, so that it was dug in has to be noted in the flags now.
    if (state != nullptr && state->IsDugIn())
        flags |= kStateFlagFromDugInWait;
    stopping->SetFlags(flags);
    SetNextState(stopping);
    return kResultNewState;
}

int32_t cUnitCommandExecutor::EnterStopping(tStateBase*)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    unit.ReleaseMovement(owner);
    if (!alive)
        return 0;
    if (unit.HasUnitController(owner))
    {
        unit.StopController(owner);
        if (!alive)
            return 0;
        // The direction wanted becomes the one the unit has, so it does not go on turning toward
        // an older one after it has stopped.
        unit.SetTargetDirection(owner, unit.GetCurrentDirection(owner));
        if (!alive)
            return 0;
    }
    AnchorAIHere();
    return 0;
}

int32_t cUnitCommandExecutor::LeaveStopping(tStateBase*)
{
    const tStateBase* coming = GetComingState();
    // A state in motion has an anchor of its own, such as the goal set by a move order; anchoring
    // here would overwrite it.
    if (coming == nullptr || !coming->IsInMotion())
        AnchorAIHere();
    return 0;
}

int32_t cUnitCommandExecutor::OnTurnOrder(cCmdTurn* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.CanTurn(owner) || !unit.HasUnitController(owner))
        return kResultDone;
    const tVec3 target = command->GetTarget();
    float heading = target.x;
    // Above the sentinel the target is a point and the heading is worked out from the unit's
    // position; otherwise x is already the angle. From (0, 0) a target at (10, 0) gives heading 0.
    if (target.y > kTurnAngleSentinel)
    {
        const tVec3 here = unit.GetPosition(owner);
        heading = GetSignedAngle2D(tVec3{target.x - here.x, target.y - here.y, 0.0f}, kXAxis);
    }
    heading = WrapAngle(heading);
    if (!unit.IsTurnAngleAllowed(owner, heading))
        return kResultDone;
    tObjectRef<tStateMachine> alive(this);
    // This bit turns the unit on the spot, without a turning state or a new anchor.
    if ((command->GetCmdFlags() & 1) != 0)
    {
        unit.SetHeadingNow(owner, heading);
        return kResultDone;
    }
    // Read before the turn starts, because the call below may change the state.
    const bool dugIn = GetState() != nullptr && GetState()->IsDugIn();
    unit.SetTargetDirection(owner, heading);
    if (!alive)
        return kResultDone;
    if (cUnitAISeam* ai = GetUnitAI())
        ai->SetDirAnchor(heading);
    auto* turning = new cSTATE_Turning;
    turning->SetDir(heading);
    turning->SetFlags(dugIn ? kStateFlagFromDugIn : 0);
    SetNextState(turning);
    return kResultNewState;
}

float cUnitCommandExecutor::UpdateTurning(tStateBase& state, float)
{
    auto* turning = dynamic_cast<cSTATE_Turning*>(&state);
    cEntity* owner = GetOwner();
    if (turning == nullptr || owner == nullptr)
        return 0.0f;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const float dir = turning->GetDir();
    tObjectRef<tStateMachine> alive(this);
    // The difference is wrapped before its size is taken, so a turn across the half circle counts
    // as short. For 3.1 wanted and -3.1 held, 6.2 becomes about -0.08, still above the limit of
    // about 0.05.
    if (std::fabs(WrapAngle(dir - unit.GetCurrentDirection(owner))) >= kTurnDone)
    {
        Request(GetUnitAI(), kReactionsTurning);
        // Something else, such as a reaction just requested, may have given the unit another
        // direction; the ordered one is then set again.
        if (alive && unit.GetTargetDirection(owner) != dir)
            unit.SetTargetDirection(owner, dir);
        return 0.0f;
    }
    // The next queued command has priority; the unit goes idle only if none was run and the
    // executor is still there.
    if (!RunQueue(kRunCommandEnded) && alive)
        GoIdleLater();
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveTurning(tStateBase*)
{
    cEntity* owner = GetOwner();
    cUnitAISeam* ai = GetUnitAI();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (owner == nullptr || ai == nullptr || !unit.HasUnitController(owner))
        return 0;
    // The anchor takes the direction the unit was told to face, not the one it has reached, so a
    // turn cut short keeps its aim.
    ai->SetDirAnchor(unit.GetTargetDirection(owner));
    ai->SetAnchor(unit.GetPosition(owner));
    return 0;
}

int32_t cUnitCommandExecutor::OnTurnWeaponsOrder(cCmdTurnWeapons* command)
{
    cEntity* owner = GetOwner();
    if (command == nullptr || owner == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (!unit.HasTurretController(owner) || !unit.CanAttack(owner))
        return kResultDone;
    const tVec3 target = command->GetTarget();
    const int32_t flags = command->GetCmdFlags();
    tObjectRef<tStateMachine> alive(this);
    // For an angle the AI first lets go of its targets, and then the turret is turned. For a point
    // the turret is aimed, and the call is told whether the point lies in the first weapon's arc.
    if (target.y < kTurnWeaponsAngleSentinel)
    {
        const float angle = WrapAngle(target.x);
        if (cUnitAISeam* ai = GetUnitAI())
        {
            ai->ReleaseTargets();
            if (!alive)
                return kResultDone;
        }
        unit.TurnTurretTo(owner, angle);
    }
    else
        unit.AimTurret(owner, target, unit.IsInFirstWeaponArc(owner, target));
    // With this bit the turret turns without a state to watch it, and the unit goes on with what
    // it was doing.
    if (!alive || (flags & 1) != 0)
        return kResultDone;
    auto* turning = new cSTATE_TurningWeapons;
    turning->SetTarget(target);
    turning->SetFlags(GetState() != nullptr && GetState()->IsDugIn() ? kStateFlagFromDugIn : 0);
    SetNextState(turning);
    return kResultNewState;
}

// Only watches the turret started by OnTurnWeaponsOrder; the turn itself is not ordered again from
// here.
float cUnitCommandExecutor::UpdateTurningWeapons(tStateBase& state, float)
{
    auto* turning = dynamic_cast<cSTATE_TurningWeapons*>(&state);
    cEntity* owner = GetOwner();
    if (turning == nullptr || owner == nullptr)
        return 0.0f;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const tVec3 target = turning->GetTarget();
    float wanted = WrapAngle(target.x);
    if (target.y >= kTurnWeaponsAngleSentinel)
    {
        const tVec3 from = unit.GetFirstWeaponPosition(owner);
        // Measured from the first weapon, not from the unit's position, and again on each update,
        // so it stays right if the unit moves.
        wanted = GetSignedAngle2D(tVec3{target.x - from.x, target.y - from.y, 0.0f}, kXAxis);
    }
    // The size of the wrapped difference: an angle a whole turn off is no nearer.
    const float off = std::fabs(WrapAngle(static_cast<float>(kPi / 2.0) + wanted - unit.GetTurretHeading(owner)));
    // The turret's heading runs a quarter turn ahead of the wanted angle: for a wanted angle of 0,
    // the turn is done when the heading is within 0.001 of half pi.
    if (off >= kWeaponTurnDone)
        return 0.0f;
    GoIdleLater();
    RunQueue(kRunCommandEnded);
    return 0.0f;
}
