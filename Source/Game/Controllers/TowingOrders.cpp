// The towing protocol on the unit executors of a vehicle and its gun: the approach, the coupling once
// the two touch and the vehicle rests, and the uncoupling from either side. Orders to the other entity
// go through its command intake.
#include <cstring>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Controllers/UnitSupportOrders.h"

namespace
{
// These values are passed as the third argument of PlayAnimation for the same "TRANSPORT"
// animation, so the mode alone tells coupling from uncoupling.
constexpr int32_t kTowAnimationCouple = 0;
constexpr int32_t kTowAnimationUncouple = 4;

// The cast is unchecked, so the handlers below may be installed only on a machine that really is a
// cUnitCommandExecutor.
cUnitCommandExecutor& TowExecutor(tStateMachine& machine) { return static_cast<cUnitCommandExecutor&>(machine); }

template <typename TComponent>
TComponent* TowComponent(cEntity* entity)
{
    return entity != nullptr ? entity->GetComponent<TComponent>() : nullptr;
}

// Takes over the command: without a receiver it is deleted here, otherwise it is handed to the
// receiver's intake and the caller must not use it again.
void TowPost(cEntity* to, tQMessageBase* command, int32_t queuing)
{
    command->SetQueuing(queuing);
    if (to == nullptr)
    {
        delete command;
        return;
    }
    GetCommandOwnerSeam().ReceiveCommand(to, command, kAddQueueOnly);
}

template <typename TCommand>
void TowPostFrom(cEntity* to, cEntity* vehicle, int32_t queuing)
{
    auto* command = new TCommand;
    command->SetSender(vehicle);
    TowPost(to, command, queuing);
}

void TowAnimate(cEntity* gun, int32_t mode)
{
    if (auto* animator = TowComponent<cEntityAnimator>(gun))
        animator->PlayAnimation(cString("TRANSPORT"), 1.0f, mode, false);
}

// The move towards the gun's centre and the unit AI's anchor there.
void ApproachGun(cEntity* vehicle, const tVec3& centre)
{
    GetUnitOrderSeam().MoveTo(vehicle, centre.x, centre.y, 1, true, false, false, false, false);
    if (cUnitAISeam* ai = GetCommandOwnerSeam().GetUnitAI(vehicle))
        ai->SetAnchor(centre);
}

// Accepts the order only for a vehicle with a towing controller and no coupled gun, and only for a
// gun with a cHauledController. A wrong order type or a vanished gun ends up as a null gun, which
// TowComponent turns into a refusal. Nothing is coupled yet; the approach state does the rest.
int32_t OnHaulOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    auto* order = dynamic_cast<cCmdHaul*>(argument);
    auto* hauler = TowComponent<cHaulerController>(executor.GetOwner());
    cEntity* gun = order != nullptr ? order->GetHauled().Get() : nullptr;
    // A vehicle that cannot drive now does not set off to tow.
    if (hauler == nullptr || hauler->GetHauledUnit() != nullptr || TowComponent<cHauledController>(gun) == nullptr ||
        !GetUnitOrderSeam().CanMove(executor.GetOwner()))
        return kResultDone;
    auto* approach = new cSTATE_ApproachHauled;
    approach->SetHauled(gun);
    executor.SetNextState(approach);
    return kResultNewState;
}

// Sends the vehicle to the gun and tells the gun to wait. The state itself comes in as the
// argument, and a state without a living gun leaves everything as it was.
int32_t EnterApproachHauled(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    auto* state = dynamic_cast<cSTATE_ApproachHauled*>(argument);
    cEntity* vehicle = executor.GetOwner();
    tObjectRef<cEntity> gun(state != nullptr ? state->GetHauled().Get() : nullptr);
    auto* hauler = TowComponent<cHaulerController>(vehicle);
    if (!gun || vehicle == nullptr)
        return 0;
    tVec3 centre;
    float radius = 0.0f;
    // Without a model sphere the gun's position stands in for its centre; the radius is not needed
    // here.
    if (!GetUnitOrderSeam().GetModelSphere(gun.Get(), centre, radius))
        centre = GetUnitOrderSeam().GetPosition(gun.Get());
    tObjectRef<cHaulerController> keptHauler(hauler);
    if (keptHauler)
        keptHauler->SetHaulTarget(gun.Get());
    // Starting the move calls out into other systems, so the executor and the gun are tracked and
    // checked again before anything more is done with them.
    tObjectRef<tStateMachine> alive(&executor);
    ApproachGun(vehicle, centre);
    if (!alive || !gun)
        return 0;
    TowPostFrom<cCmdWaitForMe>(gun.Get(), vehicle, kQueuingInterrupt);
    if (keptHauler)
        keptHauler->SetHauledInRange(false);
    return 0;
}

// Checks the approach on each update: a vanished gun ends the command, a touching vehicle at rest
// goes on to the coupling, and otherwise the vehicle is kept on course for the gun's present
// centre.
float UpdateApproachHauled(tStateMachine& machine, tStateBase& state, float)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    auto* approach = dynamic_cast<cSTATE_ApproachHauled*>(&state);
    cEntity* vehicle = executor.GetOwner();
    cEntity* gun = approach != nullptr ? approach->GetHauled().Get() : nullptr;
    if (gun == nullptr || vehicle == nullptr)
    {
        // The gun is gone: nothing to wait for any more.
        if (approach != nullptr && vehicle != nullptr)
        {
            // The idle state is chosen before the queue is run, so the executor has already left
            // the approach behind when the next queued command is looked at.
            executor.SetNextState(executor.MakeIdleState());
            executor.RunQueue(kRunCommandEnded);
        }
        return 0.0f;
    }
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    tVec3 vehicleCentre, gunCentre;
    float vehicleRadius = 0.0f, gunRadius = 0.0f;
    const bool spheres =
        unit.GetModelSphere(vehicle, vehicleCentre, vehicleRadius) && unit.GetModelSphere(gun, gunCentre, gunRadius);
    if (!spheres)
        gunCentre = unit.GetPosition(gun);
    // The two touch when their centres are closer than both radii together: with radii 4 and 2 a
    // distance of 5.9 counts and 6 does not. Without both spheres there is no touching, and the
    // vehicle is only kept heading for the gun.
    if (spheres && (vehicleCentre - gunCentre).Length() < vehicleRadius + gunRadius)
    {
        if (auto* hauler = TowComponent<cHaulerController>(vehicle))
            hauler->SetHauledInRange(true);
        if (unit.IsAtRestAtPathEnd(vehicle))
        {
            // The coupling itself is not done here: LeaveApproachHauled recognises cSTATE_Hauling
            // as the coming state and does it there.
            executor.SetNextState(new cSTATE_Hauling);
            executor.RunQueue(kRunCommandEnded);
            return 0.0f;
        }
        // Touching but not yet at rest: the old path is dropped, and the check below decides
        // whether a new move is needed.
        unit.ClearPath(vehicle);
    }
    tVec2 goal;
    // The goal may sit in the agent or still in a pending request, so both are asked. The
    // comparison is exact: a gun that moved at all gets a new approach, while one standing still
    // does not cause a fresh move order on every update.
    const bool heading = unit.HasServiceActor(vehicle) &&
                         ((unit.GetAgentTarget(vehicle, goal) && goal.x == gunCentre.x && goal.y == gunCentre.y) ||
                          (unit.GetPendingRequestTarget(vehicle, goal) && goal.x == gunCentre.x && goal.y == gunCentre.y));
    if (!heading)
        ApproachGun(vehicle, gunCentre);
    return 0.0f;
}

// Leaving the approach means either coupling or giving up, and the coming state tells which.
int32_t LeaveApproachHauled(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    auto* state = dynamic_cast<cSTATE_ApproachHauled*>(argument);
    cEntity* vehicle = executor.GetOwner();
    auto* hauler = TowComponent<cHaulerController>(vehicle);
    const tStateBase* coming = executor.GetComingState();
    // Any state other than cSTATE_Hauling abandons the tow, so the vehicle forgets the gun it was
    // heading for.
    if (dynamic_cast<const cSTATE_Hauling*>(coming) == nullptr)
    {
        if (hauler != nullptr)
            hauler->SetHaulTarget(nullptr);
        return 0;
    }
    tObjectRef<cEntity> gun(state != nullptr ? state->GetHauled().Get() : nullptr);
    tObjectRef<cHaulerController> keptHauler(hauler);
    tObjectRef<tStateMachine> alive(&executor);
    // The vehicle is stopped before it is hooked. This can have side effects, hence the tracked
    // references checked right after it.
    executor.StopUnitMovement();
    if (!alive || !gun)
        return 0;
    // Only the vehicle's half of the coupling is made here; the gun makes its own half when
    // cCmdLink reaches OnLinkOrder.
    if (keptHauler)
        keptHauler->HookUnit(gun.Get());
    // The wait begun in EnterApproachHauled is lifted first, then the link order replaces what the
    // gun has queued. The gun is checked again in between because the first command already went
    // through its intake.
    TowPostFrom<cCmdDontWaitForMe>(gun.Get(), vehicle, kQueuingInterrupt);
    if (gun)
    {
        auto* link = new cCmdLink;
        link->SetHauler(vehicle);
        TowPost(gun.Get(), link, kQueuingReplace);
    }
    return 0;
}

// Uncouples the vehicle from its gun, which is told to let go.
void EndHaul(cEntity* vehicle)
{
    auto* hauler = TowComponent<cHaulerController>(vehicle);
    if (hauler == nullptr)
        return;
    // Taken before the release, because ReleaseHauled uncouples the gun and the controller could
    // then no longer name the one to be told.
    tObjectRef<cEntity> gun(hauler->GetHauledUnit());
    hauler->ReleaseHauled();
    if (gun)
        TowPost(gun.Get(), new cCmdUnlink, kQueuingInterrupt);
}

// Also reached through the cCmdEndHaul that LeaveHauled posts. Once no gun is coupled EndHaul
// posts no cCmdUnlink, so the two sides do not keep answering each other.
int32_t OnEndHaulOrder(tStateMachine& machine, cObject*)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    tObjectRef<tStateMachine> alive(&executor);
    EndHaul(executor.GetOwner());
    // EndHaul posts to the gun, so the executor may be used again only if it still exists.
    if (alive)
        executor.SetNextState(executor.MakeIdleState());
    return kResultDone;
}

// Makes the gun's half of the coupling. The path is cleared as well, since from now on the gun
// follows the vehicle's hook instead of a route of its own.
int32_t OnLinkOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    auto* order = dynamic_cast<cCmdLink*>(argument);
    cEntity* gun = executor.GetOwner();
    auto* hauled = TowComponent<cHauledController>(gun);
    if (order == nullptr || hauled == nullptr)
        return kResultDone;
    hauled->Attach(order->GetHauler().Get());
    TowAnimate(gun, kTowAnimationCouple);
    executor.SetNextState(new cSTATE_Hauled);
    GetUnitOrderSeam().ClearPath(gun);
    return kResultDone;
}

// Only the state changes here; the coupling is undone by LeaveHauled when cSTATE_Hauled is left,
// so every other way out of that state uncouples as well.
int32_t OnUnlinkWhileHauled(tStateMachine& machine, cObject*)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    executor.SetNextState(new cSTATE_StandBy);
    TowAnimate(executor.GetOwner(), kTowAnimationUncouple);
    return kResultDone;
}

int32_t LeaveHauled(tStateMachine& machine, cObject*)
{
    cUnitCommandExecutor& executor = TowExecutor(machine);
    cEntity* gun = executor.GetOwner();
    if (auto* hauled = TowComponent<cHauledController>(gun))
    {
        // The vehicle is taken before the coupling ends on both sides, and is told; then it is over on
        // this side too, or the gun could never be coupled again.
        tObjectRef<cEntity> vehicle(hauled->GetHaulerUnit());
        hauled->Detach();
        hauled->SetHaulerUnit(nullptr);
        if (vehicle)
            TowPost(vehicle.Get(), new cCmdEndHaul, kQueuingInterrupt);
    }
    if (gun != nullptr)
        if (cUnitAISeam* ai = GetCommandOwnerSeam().GetUnitAI(gun))
        {
            // The tow has moved the gun, so its unit AI is anchored anew at the place and heading
            // where it was let go.
            ai->SetAnchor(GetUnitOrderSeam().GetPosition(gun));
            ai->SetDirAnchor(GetUnitOrderSeam().GetHeading(gun));
        }
    return 0;
}

struct tTowHandler
{
    const char* Name;
    tStateMessageFunction Function;
};

// The names are lookup keys and must match the text passed to FindTowingOrderHandler letter for
// letter.
const tTowHandler kTowHandlers[] = {
    {"unit haul handler", &OnHaulOrder},
    {"approach-hauled enter", &EnterApproachHauled},
    {"approach-hauled leave", &LeaveApproachHauled},
    {"unit end-haul handler", &OnEndHaulOrder},
    {"unit link handler", &OnLinkOrder},
    {"unlink while hauled", &OnUnlinkWhileHauled},
    {"hauled leave", &LeaveHauled},
};
} // namespace

// The returned handler keeps the table's own name pointer, a string literal that outlives it. An
// unknown name yields a default-constructed handler.
tStateHandler FindTowingOrderHandler(const char* name)
{
    for (const tTowHandler& entry : kTowHandlers)
        if (std::strcmp(entry.Name, name) == 0)
            return tStateHandler{entry.Function, entry.Name};
    return tStateHandler{};
}

// Updates have a different signature from the message functions, so they cannot share the table.
tStateUpdateHandler FindTowingOrderUpdate(const char* name)
{
    if (std::strcmp(name, "approach-hauled update") == 0)
        return tStateUpdateHandler{&UpdateApproachHauled, "approach-hauled update"};
    return tStateUpdateHandler{};
}
