// The building's orders: it does not move, so most orders go to the soldiers seated in it. An attack
// re-seats them so that those who reach the target sit nearest it, then each attacks; stop, move,
// unmount and firing behaviour are handed on; a melee holds the building in cSTATE_BuildingMelee until
// its mount point announces the end. Calls into the occupants may report back, so each handler stops
// when the executor is gone.
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
// Message type and state number are compared with values from other classes: the first filters
// cDRSimple messages, the second must equal the number cSTATE_Dead reports.
constexpr int32_t kBuildingDeath = 0;
constexpr int32_t kBuildingStateDead = 25;
// Bits of the building's unmount order.
constexpr int32_t kBuildingUnmountAtOnce = 1;
// Checked only when kBuildingUnmountAtOnce is not set, so an order with both bits empties the
// building.
constexpr int32_t kBuildingUnmountOnlyPassengers = 2;
constexpr int32_t kBuildingThroughInterface = 1;
constexpr int32_t kBuildingReseatAtOnce = 3;
// Penalties of the re-seating: a position without a node counts its distance twice.
constexpr float kBuildingInactivePenalty = 1000.0f;
// The penalties push a seat or an occupant back in the order but do not exclude it. They separate
// the groups only while the ordinary scores differ by less than 1000.
constexpr float kBuildingOutOfRangePenalty = 1000.0f;
constexpr int32_t kBuildingIdleReactions = 256;
// Showing and hiding the icon both identify it by this path, so the two calls must use the same
// one.
const char* const kBuildingMeleeIcon = "gfx/gui/3d_icons/melee.bmod";
constexpr float kBuildingMeleeIconSpeed = 3.0f;

// Used for two lists. For a seat, Index is the mount position and Unit is null; for a unit, Index
// is its place in the list of held occupants.
struct tSeatScore
{
    int32_t Index;
    cEntity* Unit;
    float Score;
};

// At each step the smallest remaining score, the first of equals, is swapped to the front.
void SortSeatScores(tArray<tSeatScore>& scores)
{
    // Equal scores can change places through a swap: 2a, 2b, 1 becomes 1, 2b, 2a. Nothing may rely
    // on their original order.
    for (int32_t i = 0; i < scores.GetCount(); ++i)
    {
        int32_t best = i;
        for (int32_t j = i + 1; j < scores.GetCount(); ++j)
            if (scores[j].Score < scores[best].Score)
                best = j;
        if (best != i)
            scores.Swap(i, best);
    }
}

// The occupants as the mount point lists them, each held while the orders go out.
tObjectRefArray<cEntity> HeldOccupants(cEntity* building)
{
    // An entry can still become null while orders go out, so the loops over this list check each
    // reference again before using it.
    tArray<cEntity*> occupants;
    GetCommandOwnerSeam().GetOccupants(building, occupants);
    tObjectRefArray<cEntity> held{1};
    for (cEntity* occupant : occupants)
        if (occupant != nullptr)
            held.Add(tObjectRef<cEntity>(occupant));
    return held;
}
} // namespace

// The base class starts first, then the building listens for its own death. A building that is
// already dead will not send that message any more, so its state is set here directly.
void cBuildingCommandExecutor::Start()
{
    cCommandExecutor::Start();
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    cMessageRouter* router = GetMessageManager();
    // Removing first keeps a repeated Start from leaving two listeners and handling the death
    // twice.
    router->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnDeath>());
    router->AddListener(cMessageListener::Make<&cBuildingCommandExecutor::OnDeath>(
        this, cMessageListener::kFilterSenderAndType, owner,
        static_cast<int32_t>(cDRSimple::GetClassDescriptor()->GetClassId()), kBuildingDeath));
    if (!GetCommandOwnerSeam().IsAlive(owner) &&
        (GetState() == nullptr || GetState()->GetStateNumber() != kBuildingStateDead))
        GoToState(new cSTATE_Dead);
}

// Also ends the listening for death, so a stopped executor is not sent into the dead state by a
// late message.
void cBuildingCommandExecutor::Stop()
{
    cCommandExecutor::Stop();
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnDeath>());
}

// EnterDead calls Stop as well, so Stop has to cope with being called twice in a row.
void cBuildingCommandExecutor::OnDeath(cRoutedMessage*)
{
    tObjectRef<tStateMachine> alive(this);
    GoToState(new cSTATE_Dead);
    if (alive)
        Stop();
}

// Each occupant gets a stop order of its own, put into its queue, before the building itself goes
// to standby.
int32_t cBuildingCommandExecutor::OnStopOrder(cCmdStop*)
{
    tObjectRef<tStateMachine> alive(this);
    const tObjectRefArray<cEntity> occupants = HeldOccupants(GetOwner());
    for (int32_t i = 0; i < occupants.GetCount() && alive; ++i)
    {
        if (occupants[i].Get() == nullptr)
            continue;
        auto* stop = new cCmdStop;
        stop->SetQueuing(kQueuingClassDefault);
        stop->SetCmdFlags(0);
        GetCommandOwnerSeam().ReceiveCommand(occupants[i].Get(), stop, kAddQueueOnly);
    }
    if (alive)
        SetNextState(new cSTATE_StandBy);
    return kResultDone;
}

// The building's own state stays as it is, since only the occupants can carry out a move.
int32_t cBuildingCommandExecutor::OnMoveOrder(cCmdMove* command)
{
    PassToOccupants(command);
    return kResultDone;
}

// Ranks seats by distance to the target and living occupants by priority and reach, then pairs the
// two lists from the top. Both rankings are complete before anyone is unmounted, because
// unmounting changes what they are read from.
void cBuildingCommandExecutor::ReseatOccupants(const tVec3& target)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tArray<tSeatScore> seats;
    tVec3 point;
    bool hasNode = false;
    bool active = false;
    // Mount positions are numbered from 0 without gaps; the first index for which GetMountPosition
    // fails ends the list.
    for (int32_t i = 0; unit.GetMountPosition(owner, i, point, hasNode, active); ++i)
    {
        // The doubling comes before the penalty. A position 30 away with no node and not active
        // scores 60 + 1000 = 1060, behind an active one with a node at 50.
        float d = (point - target).Length();
        if (!hasNode)
            d *= 2.0f;
        if (!active)
            d += kBuildingInactivePenalty;
        seats.Add(tSeatScore{i, nullptr, d});
    }
    SortSeatScores(seats);

    // Reach is measured from the building's position and not from the single seats, so an
    // occupant's score does not depend on where he will sit.
    const float reach = (unit.GetPosition(owner) - target).Length();
    const tObjectRefArray<cEntity> occupants = HeldOccupants(owner);
    tArray<tSeatScore> units;
    for (int32_t i = 0; i < occupants.GetCount(); ++i)
    {
        cEntity* occupant = occupants[i].Get();
        if (occupant == nullptr || !GetCommandOwnerSeam().IsAlive(occupant))
            continue;
        // Lower scores come first: priority 5 out of range gives 1005 and ranks behind priority 9
        // within range.
        float score = static_cast<float>(unit.GetPriority(occupant));
        // An occupant without a weapon reaches nothing.
        float range = 0.0f;
        if (!unit.GetFirstWeaponRange(occupant, range) || reach > range)
            score += kBuildingOutOfRangePenalty;
        units.Add(tSeatScore{i, occupant, score});
    }
    SortSeatScores(units);

    tObjectRef<tStateMachine> alive(this);
    // The occupants are held in the list above, so they can still be reached once the building has
    // let them go.
    unit.UnmountAll(owner, kBuildingReseatAtOnce, true);
    // The best unit gets the best seat, the second best the second, until the shorter list runs
    // out. The seat's stored index is passed on, because sorting has changed its place in the
    // list.
    for (int32_t k = 0; k < units.GetCount() && k < seats.GetCount() && alive; ++k)
        if (occupants[units[k].Index].Get() != nullptr)
            unit.ReseatUnit(owner, occupants[units[k].Index].Get(), seats[k].Index);
}

// The attack state is set first, then the occupants are re-seated and each gets his own attack
// order. Without a target the re-seating is skipped, but the state and the orders still go out.
int32_t cBuildingCommandExecutor::OnAttackOrder(cCmdAttack* command)
{
    if (command == nullptr)
        return kResultDone;
    tObjectRef<cAttackTarget> target(command->GetTarget().Get());
    auto* attack = new cSTATE_Attack;
    attack->SetTarget(target.Get());
    attack->SetFlags(0);
    SetNextState(attack);
    tObjectRef<tStateMachine> alive(this);
    if (target)
        ReseatOccupants(target->GetNodePosition());
    if (!alive)
        return kResultNewState;
    // Read again here, since the re-seating may have changed who sits in the building.
    const tObjectRefArray<cEntity> occupants = HeldOccupants(GetOwner());
    for (int32_t i = 0; i < occupants.GetCount() && alive; ++i)
    {
        if (occupants[i].Get() == nullptr)
            continue;
        auto* order = new cCmdAttack;
        order->SetQueuing(kQueuingClassDefault);
        order->SetTarget(target.Get());
        // The flags of the building's order are not passed on; the occupants attack with none set.
        order->SetCmdFlags(0);
        order->SetMovementGroupSize(1);
        // The orders share one target object, so no single order may delete it.
        order->SetMustDeleteTarget(false);
        GetCommandOwnerSeam().ReceiveCommand(occupants[i].Get(), order, kAddQueueOnly);
    }
    return kResultNewState;
}

// Normally empties the building in two stages: passengers first, and the rest only when there was
// no passenger to send out.
int32_t cBuildingCommandExecutor::OnUnmountOrder(cCmdUnmount* command)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || command == nullptr)
        return kResultDone;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    const int32_t flags = command->GetCmdFlags();
    if ((flags & kBuildingUnmountAtOnce) != 0)
    {
        unit.UnmountAll(owner, kBuildingThroughInterface, false);
        return kResultDone;
    }
    tObjectRef<tStateMachine> alive(this);
    // With flags 0 and two passengers, only those two are ordered out; the same order given again
    // with none left empties the building. With the passengers-only bit it stops here in either
    // case.
    if (unit.OrderPassengersOut(owner) > 0 || !alive || (flags & kBuildingUnmountOnlyPassengers) != 0)
        return kResultDone;
    unit.UnmountAll(owner, kBuildingThroughInterface, false);
    return kResultDone;
}

int32_t cBuildingCommandExecutor::OnMeleeOrder(cCmdMelee*)
{
    SetNextState(new cSTATE_BuildingMelee);
    if (cEntity* owner = GetOwner())
    {
        // One listener, however many melee orders come.
        GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnMeleeEnd>());
        // Only the end message from this building's own mount point is heard. LeaveMelee takes the
        // listener away again.
        GetMessageManager()->AddListener(cMessageListener::Make<&cBuildingCommandExecutor::OnMeleeEnd>(
            this, cMessageListener::kFilterSenderAndType, owner,
            static_cast<int32_t>(cMountPoint::GetClassDescriptor()->GetClassId()), kMountMsgMeleeEnd));
    }
    return kResultNewState;
}

// Standby is set before the queue runs, so the building has a state to go to even if the queue
// holds nothing.
void cBuildingCommandExecutor::OnMeleeEnd(cRoutedMessage*)
{
    SetNextState(new cSTATE_StandBy);
    // Heard inside a queue run or a switch, the one in progress goes on with the pending state.
    if (!IsBusy() && !IsSwitching())
        RunQueue(kRunCommandEnded);
}

int32_t cBuildingCommandExecutor::OnSetFiringBehaviorOrder(cCmdSetFiringBehavior* command)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || command == nullptr)
        return kResultDone;
    // Read before the calls below, which may report back and do away with the command.
    const int32_t behavior = command->GetFiringBehavior();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    unit.SetFiringBehavior(owner, behavior);
    const tObjectRefArray<cEntity> occupants = HeldOccupants(owner);
    for (int32_t i = 0; i < occupants.GetCount() && alive; ++i)
        if (occupants[i].Get() != nullptr)
            unit.SetFiringBehavior(occupants[i].Get(), behavior);
    return kResultDone;
}

float cBuildingCommandExecutor::UpdateBuildingStandBy(tStateBase&, float)
{
    tObjectRef<tStateMachine> alive(this);
    // Two separate requests, each in a fresh cFlags because ExecuteActions can write its answer
    // into the object. The AI is fetched again each time, since the first request may have removed
    // it.
    for (const int32_t flags : {kBuildingIdleReactions, 0})
    {
        cUnitAISeam* ai = alive ? GetUnitAI() : nullptr;
        if (ai == nullptr)
            break;
        cFlags request(flags);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}

// The building's weapons are those of its occupants, so each of them is told that the attack has
// ended. If the next state is an attack too, nothing is reported.
int32_t cBuildingCommandExecutor::LeaveAttack(tStateBase*)
{
    const tStateBase* coming = GetComingState();
    if (coming != nullptr && coming->IsAttacking())
        return 0;
    tObjectRef<tStateMachine> alive(this);
    const tObjectRefArray<cEntity> occupants = HeldOccupants(GetOwner());
    for (int32_t i = 0; i < occupants.GetCount() && alive; ++i)
        if (occupants[i].Get() != nullptr)
            GetUnitOrderSeam().NotifyWeaponsAttackEnded(occupants[i].Get());
    return 0;
}

// Entering the dead state stops the executor whichever way it got there, through the death message
// or through Start.
int32_t cBuildingCommandExecutor::EnterDead(tStateBase*)
{
    Stop();
    return 0;
}

int32_t cBuildingCommandExecutor::EnterMelee(tStateBase*)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return 0;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tObjectRef<tStateMachine> alive(this);
    // Showing the icon may report back, so the melee share is updated only if the executor still
    // exists, and only for a building with a mount point.
    unit.ShowThreeDIcon(owner, kBuildingMeleeIcon, kBuildingMeleeIconSpeed, false);
    if (alive && unit.HasMountPoint(owner))
        unit.UpdateMeleeShare(owner);
    return 0;
}

int32_t cBuildingCommandExecutor::LeaveMelee(tStateBase*)
{
    if (cEntity* owner = GetOwner())
        GetUnitOrderSeam().HideThreeDIcon(owner, kBuildingMeleeIcon);
    // Without this, a late end message would put the building into standby while it is already
    // carrying out another order.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cBuildingCommandExecutor::OnMeleeEnd>());
    return 0;
}
