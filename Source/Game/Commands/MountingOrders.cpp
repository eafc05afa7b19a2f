// A soldier boards a vehicle, gun or building, leaves it again, and fights the melee that an assault on
// an enemy-held one turns into. The seats and the melee are the target's mount point's; the soldier walks
// there, is taken in, and is seated when it enters cSTATE_Mounted. Leaving a mounted state for one that
// is not mounted takes it off its seat. A carrier's own Unmount order sends its passengers out.
// Calls into the unit, its mount and other executors may report back, so each handler reads what it
// needs first and stops when the executor is gone.
#include <cstring>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/MountPoint.h"

namespace
{
// Bits of a mount order's flags.
constexpr int32_t kMountAssault = 1;
// Skips the walk: OnMountOrder passes through cSTATE_Mounting and goes on to cSTATE_Mounted within
// the same call.
constexpr int32_t kMountAtOnce = 2;
// EnterMounting reads this bit and queues a cCmdWaitForMe on the target, so that it does not leave
// while the soldier walks up.
constexpr int32_t kMountAskToWait = 4;
// Bits of a carrier's unmount order.
constexpr int32_t kUnmountEveryone = 1;
// Bars the fallback in OnUnmountOrder that empties the carrier when no passenger could be ordered
// out.
constexpr int32_t kUnmountOnlyPassengers = 2;

constexpr int32_t kMountRelationHostile = -1;
constexpr int32_t kMountRelationFriend = 1;
// How far from a building's position, on the soldier's side, the walk is aimed.
constexpr float kMountBuildingApproach = 1.0f;
// Seconds that must have passed since the last path request before UpdateMounting asks for a new
// path to a target that has moved.
constexpr float kMountPathRenewal = 1.0f;
constexpr int32_t kMountingReactions = 0x10C;
constexpr int32_t kMountedReactions = 0x100E;
constexpr float kMountUnmountFeedback = 0.2f;
// The interface's way out, and the mount point's "last seat taken".
constexpr int32_t kMountThroughInterface = 1;
constexpr int32_t kMountLastSeatTaken = 6;

int32_t MountPointClassId() { return static_cast<int32_t>(cMountPoint::GetClassDescriptor()->GetClassId()); }

// The comparison is exact on purpose: a target that has moved at all no longer matches the point
// the soldier is walking to, and that mismatch is what lets a new path be requested.
bool SameGroundPoint(const tVec2& a, const tVec3& b) { return a.x == b.x && a.y == b.y; }

// The melee takes as many fighters as the target has positions. With 4 positions, 3 fighters leave
// a place and 4 do not. A null target has no place.
bool HasFreeMeleePlace(cUnitOrderSeam& unit, cEntity* target)
{
    return target != nullptr && unit.GetMeleeCount(target) < unit.GetPositionCount(target);
}

// Gives null both when the state is null or of another type and when its target reference is
// empty, so callers need one test for all of these cases.
template <typename TState>
cEntity* TargetOf(tStateBase* state)
{
    auto* typed = dynamic_cast<TState*>(state);
    return typed != nullptr ? typed->GetTarget().Get() : nullptr;
}

// The assaulted entity's mount point announces the end of its melee.
template <auto Callback>
void ListenForMeleeEnd(cUnitCommandExecutor* executor, cEntity* target)
{
    GetMessageManager()->AddListener(cMessageListener::Make<Callback>(
        executor, cMessageListener::kFilterSenderAndType, target, MountPointClassId(), kMountMsgMeleeEnd));
}

template <auto Callback>
void IgnoreMeleeEnd(cUnitCommandExecutor* executor)
{
    // The removal names the executor and the callback but not the target, so it also works after
    // the assaulted entity is gone.
    GetMessageManager()->RemoveListeners(executor, MessageCallback<Callback>());
}
} // namespace

// Checks the order and turns it into a cSTATE_Mounting. A refused order ends with kResultDone and
// leaves the current state alone. Hostile targets other than vehicles pass, and the mounting is
// then marked as an assault.
int32_t cUnitCommandExecutor::OnMountOrder(cCmdMount* command)
{
    cEntity* owner = GetOwner();
    cEntity* target = command != nullptr ? command->GetTarget().Get() : nullptr;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (owner == nullptr || target == nullptr || !unit.IsSoldier(owner))
        return kResultDone;
    const int32_t relation = unit.GetTeamRelation(owner, target);
    if (unit.IsVehicle(target) && relation == kMountRelationHostile)
        return kResultDone;
    int32_t shown = 0;
    // The value in shown counts only when the call returns true. The relation tested here is
    // separate from the one read above, so a target can be refused here whatever that one says.
    if (unit.GetShownTeamRelation(owner, target, shown) && shown == kMountRelationFriend)
        return kResultDone;
    if (!unit.HasMountPoint(target))
        return kResultDone;
    auto* mounting = new cSTATE_Mounting;
    mounting->SetTarget(target);
    mounting->SetMovementGroupSize(command->GetMovementGroupSize());
    // The clock starts at zero, so UpdateMounting leaves the path requested on entering alone for
    // the first second.
    mounting->SetTimeSinceLastPathRequest(0.0f);
    const int32_t flags = command->GetCmdFlags();
    if ((flags & kMountAtOnce) != 0)
    {
        // No bits are passed on, so entering sends no wait request. The mounting state is still
        // needed on this path: entering it records the mount on the soldier, and EnterMounted
        // falls back to stand-by when it finds none.
        mounting->SetFlags(0);
        tObjectRef<tStateMachine> alive(this);
        GoToState(mounting);
        if (alive)
            GoToState(new cSTATE_Mounted);
        return kResultDone;
    }
    // The assault bit records that the target was hostile from the start. UpdateMounting needs it
    // to tell an assault from a mounting whose target turned hostile on the way. An order with
    // flags 4 becomes 5 against a hostile target and stays 4 otherwise.
    mounting->SetFlags(flags | (relation == kMountRelationHostile ? kMountAssault : 0));
    SetNextState(mounting);
    return kResultNewState;
}

int32_t cUnitCommandExecutor::EnterMounting(tStateBase* state)
{
    auto* mounting = dynamic_cast<cSTATE_Mounting*>(state);
    cEntity* owner = GetOwner();
    // Held as a reference because the calls below can end the target; it is tested again before
    // each later use.
    tObjectRef<cEntity> target(mounting != nullptr ? mounting->GetTarget().Get() : nullptr);
    if (owner == nullptr || !target)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const tVec3 self = unit.GetPosition(owner);
    tVec3 goal = unit.GetPosition(target.Get());
    if (GetCommandOwnerSeam().IsBuilding(target.Get()))
    {
        // The position of a building lies inside it, so the goal is moved toward the soldier. With
        // the building at (10, 0, 0) and the soldier at (4, 0, 0), the direction is (-1, 0, 0) and
        // the goal (9, 0, 0).
        const tVec3 toward = tVec3{self.x - goal.x, self.y - goal.y, self.z - goal.z}.Normalized();
        goal = goal + toward * kMountBuildingApproach;
    }
    // Flags and group size are copied before the move starts, because its reports may replace the
    // state they are read from.
    const int32_t flags = mounting->GetFlags();
    const int32_t groupSize = mounting->GetMovementGroupSize();
    tObjectRef<tStateMachine> alive(this);
    // The mount is recorded before the move, so that anything the move reports, and LeaveMounting
    // in particular, already finds it. Index -1 stands for no seat chosen yet.
    unit.SetMount(owner, target.Get());
    unit.SetMountPosIndex(owner, -1);
    unit.MoveTo(owner, goal.x, goal.y, groupSize, true, false, false, false, false);
    if (!alive)
        return 0;
    if (cUnitAISeam* ai = GetUnitAI())
        ai->SetAnchor(goal);
    m_MountingGoal = goal;
    // The earlier calls may have ended the target, hence the second test. The request is added to
    // the target's queue without running that queue from here.
    if ((flags & kMountAskToWait) != 0 && target)
    {
        auto* waitForMe = new cCmdWaitForMe;
        waitForMe->SetQueuing(kQueuingInterrupt);
        waitForMe->SetSender(owner);
        GetCommandOwnerSeam().ReceiveCommand(target.Get(), waitForMe, kAddQueueOnly);
        if (!alive)
            return 0;
    }
    // When the last seat goes to somebody else, the soldier stops and stands by instead of walking
    // on. LeaveMounting removes this listener again.
    if (target)
        GetMessageManager()->AddListener(cMessageListener::Make<&cUnitCommandExecutor::StopAndStandBy>(
            this, cMessageListener::kFilterSenderAndType, target.Get(), MountPointClassId(), kMountLastSeatTaken));
    return 0;
}

// Ends the mounting in favour of the next queued command, and stands by only if the queue had
// nothing to run. The queue has to run first, and alive is tested after it because the run can end
// the executor.
void cUnitCommandExecutor::GiveUpMounting()
{
    tObjectRef<tStateMachine> alive(this);
    if (!RunQueue(kRunCommandEnded) && alive)
        SetNextState(new cSTATE_StandBy);
}

// Polls the mounting: it gives up when the target is lost or has turned hostile, asks the target
// to take the soldier in, and otherwise keeps the path pointed at a target that moves.
float cUnitCommandExecutor::UpdateMounting(tStateBase& state, float seconds)
{
    auto* mounting = dynamic_cast<cSTATE_Mounting*>(&state);
    cEntity* owner = GetOwner();
    if (mounting == nullptr || owner == nullptr)
        return 0.0f;
    mounting->SetTimeSinceLastPathRequest(mounting->GetTimeSinceLastPathRequest() + seconds);
    tObjectRef<cEntity> target(mounting->GetTarget().Get());
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    // A target taken out of the world ends the mounting as one that turned hostile does.
    if (!target || (unit.GetTeamRelation(owner, target.Get()) == kMountRelationHostile &&
                    (mounting->GetFlags() & kMountAssault) == 0))
    {
        GiveUpMounting();
        return 0.0f;
    }
    tObjectRef<tStateMachine> alive(this);
    // The state arrives by reference and may be replaced during the calls below, so it is held
    // here and tested before it is used again.
    tObjectRef<tStateBase> kept(mounting);
    if (unit.HasMountPoint(target.Get()) && unit.TryEnter(target.Get(), owner))
    {
        if (!alive || !target)
            return 0.0f;
        // The relation is read again after the entry, as it decides what being inside means: a
        // seat, or a fight for one.
        if (unit.GetTeamRelation(owner, target.Get()) == kMountRelationHostile)
        {
            // With a place free the soldier joins the melee at once; otherwise it waits until one
            // opens or the melee ends. In a building with 4 positions, the fourth fighter joins
            // and the fifth waits.
            if (HasFreeMeleePlace(unit, target.Get()))
            {
                auto* melee = new cSTATE_Melee;
                melee->SetTarget(target.Get());
                SetNextState(melee);
            }
            else
            {
                auto* wait = new cSTATE_WaitingForMelee;
                wait->SetTarget(target.Get());
                SetNextState(wait);
            }
        }
        else
            SetNextState(new cSTATE_Mounted);
        // The next state is set before the queue runs. Nothing of the executor or the state is
        // touched afterwards, so no alive test follows.
        RunQueue(kRunCommandEnded);
        return 0.0f;
    }
    // A refused entry can report back too, so all three are checked before the path is looked at.
    if (!alive || !kept || !target)
        return 0.0f;
    // Buildings are left out because their goal lies off their position: the comparison below
    // would not match, and the path would be requested again and again.
    if (!GetCommandOwnerSeam().IsBuilding(target.Get()))
    {
        const tVec3 at = unit.GetPosition(target.Get());
        tVec2 agent;
        tVec2 request;
        const bool walksThere = unit.GetAgentTarget(owner, agent) && SameGroundPoint(agent, at);
        const bool asked = unit.GetPendingRequestTarget(owner, request) && SameGroundPoint(request, at);
        // A new path needs three things: the agent is not heading for the target's present
        // position, no pending request leads there, and more than a second has passed. At 0.9
        // seconds an update of 0.2 makes 1.1, which is enough.
        if (!walksThere && !asked && mounting->GetTimeSinceLastPathRequest() > kMountPathRenewal)
        {
            unit.MoveTo(owner, at.x, at.y, 1, true, false, false, false, false);
            if (!alive || !kept)
                return 0.0f;
            if (cUnitAISeam* ai = GetUnitAI())
                ai->SetAnchor(tVec3{at.x, at.y, at.z});
            // Restarting the clock after the request limits renewals to about one a second while
            // the target keeps moving.
            mounting->SetTimeSinceLastPathRequest(0.0f);
        }
    }
    if (cUnitAISeam* ai = GetUnitAI())
    {
        cFlags request(kMountingReactions);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}

// Undoes what EnterMounting set up, in order: the listener, the movement, the wait request, the
// place kept at the mount and last the mount itself. Each call that may report back is followed by
// an alive test.
int32_t cUnitCommandExecutor::LeaveMounting(tStateBase*)
{
    cEntity* owner = GetOwner();
    // Removed before the movement stops, so that a message about the last seat cannot start
    // StopAndStandBy while the state is being left.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitCommandExecutor::StopAndStandBy>());
    tObjectRef<tStateMachine> alive(this);
    StopUnitMovement();
    if (!alive || owner == nullptr)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<cEntity> mount(unit.GetMount(owner));
    // Sent whether or not this mounting asked the carrier to wait, since the flags are not
    // consulted here.
    if (mount)
    {
        // The carrier takes it with its own queue run; while that carrier is switching or running its
        // queue, the order only waits there.
        auto* dontWait = new cCmdDontWaitForMe;
        dontWait->SetQueuing(kQueuingInterrupt);
        dontWait->SetSender(owner);
        GetCommandOwnerSeam().ReceiveCommand(mount.Get(), dontWait, kAddAndRun);
        if (!alive)
            return 0;
    }
    // The mount is tested again because running its queue may have ended it.
    if (mount && unit.HasMountPoint(mount.Get()))
    {
        unit.CancelIncoming(mount.Get(), owner, unit.GetMountPosIndex(owner));
        if (!alive)
            return 0;
    }
    // A mounted state that follows reads the mount in EnterMounted, so it must stay set. In other
    // cases it is cleared, and a later state that needs it has to set it again, as
    // OnWaitingMeleeEnd does.
    const tStateBase* coming = GetComingState();
    if (coming == nullptr || !coming->IsMounted())
        unit.SetMount(owner, nullptr);
    return 0;
}

int32_t cUnitCommandExecutor::EnterMounted(tStateBase*)
{
    m_MountingGoal = tVec3{};
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<cEntity> mount(unit.GetMount(owner));
    // Without a living mount there is nothing to sit on, so the state gives way to stand-by
    // straight after entering.
    if (!mount || !GetCommandOwnerSeam().IsAlive(mount.Get()))
    {
        SetNextState(new cSTATE_StandBy);
        return 0;
    }
    tObjectRef<tStateMachine> alive(this);
    const tStateBase* left = GetLeavingState();
    // The soldier is seated only when it comes from a state that is not mounted. Going from one
    // mounted state to another keeps the seat it has.
    if (left == nullptr || !left->IsMounted())
    {
        unit.MountUnit(mount.Get(), owner, -1);
        if (!alive)
            return 0;
        // Whether the seating worked is read back from the controller. If the mount refused, for
        // instance because it filled up, the soldier stands by.
        if (!unit.IsControllerMounted(owner))
        {
            SetNextState(new cSTATE_StandBy);
            return 0;
        }
    }
    unit.NotifyIngameUI(owner);
    return 0;
}

float cUnitCommandExecutor::UpdateMounted(tStateBase&, float)
{
    cEntity* owner = GetOwner();
    // A soldier inside a vehicle makes no reaction requests of its own; one at a gun or in a
    // building does.
    if (owner == nullptr || GetUnitOrderSeam().IsMountedInVehicle(owner))
        return 0.0f;
    if (cUnitAISeam* ai = GetUnitAI())
    {
        cFlags request(kMountedReactions);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveMounted(tStateBase*)
{
    cEntity* owner = GetOwner();
    const tStateBase* coming = GetComingState();
    // The counterpart of the test in EnterMounted: a change between mounted states neither unseats
    // nor seats anyone.
    if (owner == nullptr || (coming != nullptr && coming->IsMounted()))
        return 0;
    TakeOffMountNow();
    return 0;
}

// Takes the soldier off its seat at once. The AI is anchored where the soldier then stands even if
// there was no mount, unless the unmounting ended the executor.
void cUnitCommandExecutor::TakeOffMountNow()
{
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    if (cEntity* mount = unit.GetMount(owner); mount != nullptr && unit.HasMountPoint(mount))
        unit.UnmountUnit(mount, owner);
    if (alive)
        AnchorAIHere();
}

int32_t cUnitCommandExecutor::OnStopWhileMounted(cCmdStop*)
{
    // Entering the mounted state afresh ends whatever the soldier was doing on its seat. As both
    // states are mounted, it keeps the seat.
    SetNextState(new cSTATE_Mounted);
    return kResultDone;
}

int32_t cUnitCommandExecutor::OnUnmountOrder(cCmdUnmount* command)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || command == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    // An owner without a mount point is the passenger, and the order means itself. An owner with
    // one is the carrier, and the order means those it carries.
    if (!unit.HasMountPoint(owner))
    {
        const tStateBase* state = GetState();
        // A unit that is being hauled is linked to its mount as well, but this order must not
        // release it.
        const bool towed = unit.GetMount(owner) != nullptr && unit.IsHauledLinked(owner);
        // Stand-by is not a mounted state, so the switch runs LeaveMounted, which does the actual
        // unmounting.
        if (state != nullptr && state->IsMounted() && !towed)
            SetNextState(new cSTATE_StandBy);
        return kResultDone;
    }
    const int32_t flags = command->GetCmdFlags();
    tObjectRef<tStateMachine> alive(this);
    if ((flags & kUnmountEveryone) != 0)
    {
        unit.UnmountAll(owner, kMountThroughInterface, false);
        return kResultDone;
    }
    const int32_t ordered = unit.OrderPassengersOut(owner);
    if (!alive)
        return kResultDone;
    // Emptying the carrier is the fallback. With flags 0 and 3 passengers ordered out it is
    // skipped; with none ordered out all are unmounted; with flags 2 it is not tried at all.
    if (ordered == 0 && (flags & kUnmountOnlyPassengers) == 0)
    {
        unit.UnmountAll(owner, kMountThroughInterface, false);
        if (!alive)
            return kResultDone;
    }
    unit.UnmountFeedback(kMountUnmountFeedback);
    return kResultDone;
}

int32_t cUnitCommandExecutor::EnterMelee(tStateBase* state)
{
    cEntity* owner = GetOwner();
    tObjectRef<cEntity> target(TargetOf<cSTATE_Melee>(state));
    if (owner == nullptr || !target || !GetCommandOwnerSeam().IsAlive(target.Get()))
    {
        SetNextState(new cSTATE_StandBy);
        return 0;
    }
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    unit.BeginMelee(target.Get(), owner);
    if (!alive)
        return 0;
    unit.NotifyIngameUI(owner);
    // Both calls above can end the target, so it is checked again before a listener is tied to it.
    if (alive && target)
        ListenForMeleeEnd<&cUnitCommandExecutor::OnMeleeEnd>(this, target.Get());
    return 0;
}

void cUnitCommandExecutor::OnMeleeEnd(cRoutedMessage*)
{
    cEntity* owner = GetOwner();
    // Read from the current state, so a message that arrives once the melee state is gone finds no
    // target and changes nothing.
    cEntity* target = TargetOf<cSTATE_Melee>(GetState());
    if (owner == nullptr || target == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const int32_t position = unit.FindUnitPosition(target, owner);
    // A negative index means the soldier holds no position in the target after the fight, so it
    // has no seat to take.
    if (position < 0)
    {
        SetNextState(new cSTATE_StandBy);
        return;
    }
    unit.SetMountPosIndex(owner, position);
    SetNextState(new cSTATE_Mounted);
}

int32_t cUnitCommandExecutor::LeaveMelee(tStateBase* state)
{
    cEntity* owner = GetOwner();
    // Removed before the early return below, so the listener goes away even when the target is
    // already gone.
    IgnoreMeleeEnd<&cUnitCommandExecutor::OnMeleeEnd>(this);
    tObjectRef<cEntity> target(TargetOf<cSTATE_Melee>(state));
    if (owner == nullptr || !target)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    unit.EndMelee(target.Get(), owner);
    // EndMelee may end the executor, the target or the soldier; a seat is asked for only when all
    // three are left.
    if (alive && target && GetCommandOwnerSeam().IsAlive(owner))
        unit.MountUnit(target.Get(), owner, -1);
    return 0;
}

// The defender is already inside, so no melee is begun here; the state just waits for its end.
int32_t cUnitCommandExecutor::EnterMeleeDefender(tStateBase* state)
{
    cEntity* target = TargetOf<cSTATE_MeleeDefender>(state);
    if (target == nullptr || !GetCommandOwnerSeam().IsAlive(target))
    {
        SetNextState(new cSTATE_StandBy);
        return 0;
    }
    ListenForMeleeEnd<&cUnitCommandExecutor::OnDefenderMeleeEnd>(this, target);
    return 0;
}

// Nothing is checked here, because EnterMounted stands by on its own when the mount is gone.
void cUnitCommandExecutor::OnDefenderMeleeEnd(cRoutedMessage*) { SetNextState(new cSTATE_Mounted); }

int32_t cUnitCommandExecutor::LeaveMeleeDefender(tStateBase*)
{
    IgnoreMeleeEnd<&cUnitCommandExecutor::OnDefenderMeleeEnd>(this);
    return 0;
}

int32_t cUnitCommandExecutor::EnterWaitingForMelee(tStateBase* state)
{
    // A missing target is not handled here; the first UpdateWaitingForMelee finds it missing and
    // stands by.
    if (cEntity* target = TargetOf<cSTATE_WaitingForMelee>(state))
        ListenForMeleeEnd<&cUnitCommandExecutor::OnWaitingMeleeEnd>(this, target);
    return 0;
}

void cUnitCommandExecutor::OnWaitingMeleeEnd(cRoutedMessage*)
{
    cEntity* owner = GetOwner();
    cEntity* target = TargetOf<cSTATE_WaitingForMelee>(GetState());
    if (owner == nullptr || target == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    // Seats are counted here, not fighters: with 4 positions and 3 occupied the waiting soldier
    // gets the last one, with 4 occupied it stands by.
    if (unit.CountOccupiedPositions(target) < unit.GetPositionCount(target))
    {
        // The mounting end let go of the target when the wait began: the seat is taken there.
        unit.SetMount(owner, target);
        SetNextState(new cSTATE_Mounted);
    }
    else
        SetNextState(new cSTATE_StandBy);
    RunQueueAfterReaction();
}

float cUnitCommandExecutor::UpdateWaitingForMelee(tStateBase& state, float)
{
    cEntity* target = TargetOf<cSTATE_WaitingForMelee>(&state);
    // The assaulted entity is gone: there is nothing left to wait for.
    if (target == nullptr)
    {
        SetNextState(new cSTATE_StandBy);
        return 0.0f;
    }
    // The second way out of the wait, polled on each update: a place in the running melee opens
    // before the melee ends.
    if (HasFreeMeleePlace(GetUnitOrderSeam(), target))
    {
        auto* melee = new cSTATE_Melee;
        melee->SetTarget(target);
        SetNextState(melee);
    }
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveWaitingForMelee(tStateBase*)
{
    IgnoreMeleeEnd<&cUnitCommandExecutor::OnWaitingMeleeEnd>(this);
    return 0;
}

namespace
{
using MountingUnit = cUnitCommandExecutor;

// Ties the name a handler is looked up by to its bound method.
struct tMountingHandler
{
    const char* Name;
    tStateHandler Handler;
};
struct tMountingUpdate
{
    const char* Name;
    tStateUpdateHandler Update;
};

// The table is built on the first call and kept for the rest of the run, so the returned pointer
// stays valid. Each name is written twice, as lookup key and for the binding, and the two must be
// kept alike.
const tMountingHandler* MountingHandlers(int32_t& count)
{
    static const tMountingHandler kHandlers[] = {
        {"unit mount handler", BindStateHandler<&MountingUnit::OnMountOrder>("unit mount handler")},
        {"unit unmount handler", BindStateHandler<&MountingUnit::OnUnmountOrder>("unit unmount handler")},
        {"stop while mounted", BindStateHandler<&MountingUnit::OnStopWhileMounted>("stop while mounted")},
        {"mounting enter", BindStateHandler<&MountingUnit::EnterMounting>("mounting enter")},
        {"mounting leave", BindStateHandler<&MountingUnit::LeaveMounting>("mounting leave")},
        {"mounted enter", BindStateHandler<&MountingUnit::EnterMounted>("mounted enter")},
        {"mounted leave", BindStateHandler<&MountingUnit::LeaveMounted>("mounted leave")},
        {"melee enter", BindStateHandler<&MountingUnit::EnterMelee>("melee enter")},
        {"melee leave", BindStateHandler<&MountingUnit::LeaveMelee>("melee leave")},
        {"defender enter", BindStateHandler<&MountingUnit::EnterMeleeDefender>("defender enter")},
        {"defender leave", BindStateHandler<&MountingUnit::LeaveMeleeDefender>("defender leave")},
        {"waiting-for-melee enter", BindStateHandler<&MountingUnit::EnterWaitingForMelee>("waiting-for-melee enter")},
        {"waiting-for-melee leave", BindStateHandler<&MountingUnit::LeaveWaitingForMelee>("waiting-for-melee leave")},
        {"unit wait-for-me handler", BindStateHandler<&MountingUnit::OnWaitForMe>("unit wait-for-me handler")},
        {"add the sender to the wait list",
         BindStateHandler<&MountingUnit::OnWaitForMeWhileWaiting>("add the sender to the wait list")},
        {"remove the sender from the wait list",
         BindStateHandler<&MountingUnit::OnDontWaitForMe>("remove the sender from the wait list")},
        {"unit can't-wait handler", BindStateHandler<&MountingUnit::OnCantWaitForYou>("unit can't-wait handler")},
        {"waiting leave", BindStateHandler<&MountingUnit::LeaveWaitingForUnits>("waiting leave")},
    };
    // Taken from the array itself, so a new row needs no other change.
    count = static_cast<int32_t>(sizeof kHandlers / sizeof kHandlers[0]);
    return kHandlers;
}

const tMountingUpdate* MountingUpdates(int32_t& count)
{
    static const tMountingUpdate kUpdates[] = {
        {"mounting update", BindStateUpdate<&MountingUnit::UpdateMounting>("mounting update")},
        {"mounted update", BindStateUpdate<&MountingUnit::UpdateMounted>("mounted update")},
        {"waiting-for-melee update", BindStateUpdate<&MountingUnit::UpdateWaitingForMelee>("waiting-for-melee update")},
        {"waiting update", BindStateUpdate<&MountingUnit::UpdateWaitingForUnits>("waiting update")},
    };
    count = static_cast<int32_t>(sizeof kUpdates / sizeof kUpdates[0]);
    return kUpdates;
}
} // namespace

// Searches the table for an exact, case-sensitive match. The name must not be null, as strcmp
// reads it. An unknown name gives an empty handler, which the caller has to expect.
tStateHandler cUnitCommandExecutor::FindMountingHandler(const char* name)
{
    int32_t count = 0;
    const tMountingHandler* handlers = MountingHandlers(count);
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(handlers[i].Name, name) == 0)
            return handlers[i].Handler;
    return tStateHandler{};
}

// Works as FindMountingHandler does, on the table of update methods, and gives an empty update for
// an unknown name.
tStateUpdateHandler cUnitCommandExecutor::FindMountingUpdate(const char* name)
{
    int32_t count = 0;
    const tMountingUpdate* updates = MountingUpdates(count);
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(updates[i].Name, name) == 0)
            return updates[i].Update;
    return tStateUpdateHandler{};
}
