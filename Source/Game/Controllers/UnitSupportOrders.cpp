/*
 * Carries out a unit's orders for digging in and out, fighting while dug in, healing, repairing,
 * and changing behaviour, movement style or weapon mode. The two lookups at the end turn a name
 * into a function. An order handler checks its argument and the unit, acts through a controller or
 * the order seam, and often sets the executor's next state; an update function then works for that
 * state and ends it by running the queue or setting another. Nothing is kept here between calls.
 * Calls out may destroy the executor, so many functions hold a reference to it and test that
 * before going on.
 */
#include "Source/Game/Controllers/UnitSupportOrders.h"

#include <cstring>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/DiginController.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Weapons/AttackTarget.h"

namespace
{
// The unit AI's evaluations of the support states.
constexpr int32_t kSupportEvaluateHealing = 3;
constexpr int32_t kSupportEvaluateDugIn = 14;
// 4 and 10 share no bit and together make 14, so a dug-in attack asks for the same evaluations as
// a plain dug-in update, only split in two with the target set in between.
constexpr int32_t kSupportEvaluateDugInAttackFirst = 4;
constexpr int32_t kSupportEvaluateDugInAttackThen = 10;
// An attack on a vehicle whose body still has health.
constexpr int32_t kSupportAttackWreck = 2;
constexpr int32_t kSupportStandingStill = 1;
// Sound events of the weapon modes 0 and 1.
constexpr int32_t kSupportSoundWeaponMode0 = 14;
constexpr int32_t kSupportSoundWeaponMode1 = 13;

// The unit table is only ever held by unit executors.
cUnitCommandExecutor& SupportExecutor(tStateMachine& machine) { return static_cast<cUnitCommandExecutor&>(machine); }

cUnitAISeam* SupportAI(cEntity* owner) { return owner != nullptr ? GetCommandOwnerSeam().GetUnitAI(owner) : nullptr; }

// Without an AI this does nothing, so callers can pass the result of SupportAI straight in.
void SupportEvaluate(cUnitAISeam* ai, int32_t flags)
{
    if (ai == nullptr)
        return;
    cFlags request(flags);
    ai->ExecuteActions(request);
}

// Makes the unit's present position and heading the AI's anchor. A null owner, or one without an
// AI, leaves everything as it was.
void SupportAnchorHere(cEntity* owner)
{
    cUnitAISeam* ai = SupportAI(owner);
    if (ai == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    ai->SetAnchor(unit.GetPosition(owner));
    ai->SetDirAnchor(unit.GetHeading(owner));
}

// Runs the queue as a finished command does; true when the executor still exists and nothing started.
bool SupportQueueStartedNothing(cUnitCommandExecutor& executor)
{
    // Running the queue may destroy the executor, so the reference is taken first. A false result
    // therefore means either that a command started or that the executor is gone, and in both
    // cases the caller must not set a state.
    tObjectRef<tStateMachine> alive(&executor);
    const bool started = executor.RunQueue(kRunCommandEnded);
    return alive && !started;
}

// A null owner gives a null component, so a handler that tests the component has tested the owner
// as well.
template <typename TComponent>
TComponent* SupportComponent(cEntity* owner)
{
    return owner != nullptr ? owner->GetComponent<TComponent>() : nullptr;
}

// ---- digging in and out ----

int32_t OnDiginOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdDigin*>(argument);
    cEntity* owner = executor.GetOwner();
    auto* digin = SupportComponent<cDiginController>(owner);
    // Anything but the undug state drops the order, so StartDigin is not run a second time on a
    // unit that is already digging or dug in. A found controller also proves that the owner used
    // below is not null.
    if (order == nullptr || digin == nullptr || digin->GetDiginState() != kDiginNone)
        return kResultDone;
    if (GetUnitOrderSeam().GetMovementState(owner) != kSupportStandingStill)
    {
        // The order waits until the unit stands; one stop is enough.
        if (dynamic_cast<cSTATE_Stopping*>(executor.GetState()) == nullptr)
        {
            // The stop is posted to interrupt, while the dig-in order answers as taken instead of
            // done. If the order is handled again while the unit is still stopping, the state test
            // above keeps a second stop from being posted.
            auto* stop = new cCmdStop;
            stop->SetQueuing(kQueuingInterrupt);
            stop->SetCmdFlags(1);
            executor.PostCommand(stop, kAddQueueOnly);
        }
        return kResultTaken;
    }
    const bool atOnce = (order->GetCmdFlags() & 1) != 0;
    tObjectRef<tStateMachine> alive(&executor);
    // StartDigin may remove the controller as well as the executor, so both are held by reference.
    // If only the controller is gone, the digging time below falls back to 0.
    tObjectRef<cDiginController> kept(digin);
    digin->StartDigin();
    if (!alive)
        return kResultDone;
    // Bit 0 of the order's flags skips the timed digging state: the unit goes directly to the
    // dug-in state and the order is done at once.
    if (atOnce)
    {
        executor.SetNextState(new cSTATE_Digin);
        return kResultDone;
    }
    auto* digging = new cSTATE_DigingIn;
    const auto* base = kept ? kept->GetBaseAs<cDiginControllerBase>() : nullptr;
    digging->SetRemainingTime(base != nullptr ? base->GetDiginTime() : 0.0f);
    executor.SetNextState(digging);
    return kResultNewState;
}

// Follows the same path as digging in, but does not wait for the unit to stand still. With bit 0
// set the unit goes straight to stand-by; otherwise a digging-out state runs for the template's
// dig-out time, or 0 if the controller went away during StartDigout.
int32_t OnDigoutOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdDigout*>(argument);
    auto* digin = SupportComponent<cDiginController>(executor.GetOwner());
    if (order == nullptr || digin == nullptr)
        return kResultDone;
    const bool atOnce = (order->GetCmdFlags() & 1) != 0;
    tObjectRef<tStateMachine> alive(&executor);
    tObjectRef<cDiginController> kept(digin);
    digin->StartDigout();
    if (!alive)
        return kResultDone;
    if (atOnce)
    {
        executor.SetNextState(new cSTATE_StandBy);
        return kResultDone;
    }
    auto* digging = new cSTATE_DigingOut;
    const auto* base = kept ? kept->GetBaseAs<cDiginControllerBase>() : nullptr;
    digging->SetRemainingTime(base != nullptr ? base->GetDigoutTime() : 0.0f);
    executor.SetNextState(digging);
    return kResultNewState;
}

// A stop ends a dug-in attack but keeps the unit dug in.
int32_t OnStopWhileDugIn(tStateMachine& machine, cObject*)
{
    SupportExecutor(machine).SetNextState(new cSTATE_Digin);
    return kResultDone;
}

// Has three outcomes: a unit that cannot attack keeps its present state, one without an AI or
// weapon manager falls back to the plain dug-in state, and any other gets its target and a dug-in
// attack state.
int32_t AttackWhileDugIn(cUnitCommandExecutor& executor, cCmdAttack* order)
{
    cEntity* owner = executor.GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (owner == nullptr || !unit.CanAttack(owner))
        return kResultDone;
    cUnitAISeam* ai = SupportAI(owner);
    if (ai == nullptr || !unit.HasWeaponManager(owner))
    {
        executor.SetNextState(new cSTATE_Digin);
        return kResultDone;
    }
    tObjectRef<cAttackTarget> target(order->GetTarget().Get());
    int32_t flags = order->GetCmdFlags();
    tVehicleDamageFacts facts;
    // The health is looked at once, when the order arrives, and the result travels in the state's
    // flags to each IsAttackOver test. Order flags of 1 become 3 for a vehicle with health left,
    // and stay 1 for a target that is no entity or has no damage receiver.
    if (target && target->GetType() == kAttackTargetEntity && unit.GetVehicleDamage(target->GetEntity(), facts) &&
        facts.HasReceiver && facts.HealthLeft)
        flags |= kSupportAttackWreck;
    tObjectRef<tStateMachine> alive(&executor);
    // The target is held by reference because this call may destroy it; the state below would then
    // be given null instead of a dangling pointer.
    ai->SetAttackTarget(target.Get(), false);
    if (!alive)
        return kResultDone;
    auto* attack = new cSTATE_DiginAttack;
    attack->SetTarget(target.Get());
    attack->SetFlags(flags);
    executor.SetNextState(attack);
    return kResultNewState;
}

// The attack column: a dug-in unit fights from its position, every other one as usual.
int32_t OnAttackOrDugInAttack(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdAttack*>(argument);
    if (order == nullptr)
        return kResultDone;
    // Without a current state the unit counts as not dug in, and the order takes the executor's
    // usual attack path.
    const tStateBase* state = executor.GetState();
    const bool dugIn = state != nullptr && (state->GetStateNumber() == 15 || state->GetStateNumber() == 17);
    return dugIn ? AttackWhileDugIn(executor, order) : executor.OnAttackOrder(order);
}

float UpdateDugIn(tStateMachine& machine, tStateBase&, float)
{
    SupportEvaluate(SupportAI(SupportExecutor(machine).GetOwner()), kSupportEvaluateDugIn);
    return 0.0f;
}

// Each update first asks whether the attack is over. If it is not, the AI evaluates, is given the
// target again, and evaluates a second time, with the executor checked after every step that could
// destroy it.
float UpdateDugInAttack(tStateMachine& machine, tStateBase& state, float)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* attack = dynamic_cast<cSTATE_DiginAttack*>(&state);
    if (attack == nullptr)
        return 0.0f;
    tObjectRef<cAttackTarget> target(attack->GetTarget().Get());
    const int32_t flags = attack->GetFlags();
    tObjectRef<tStateMachine> alive(&executor);
    if (executor.IsAttackOver(target.Get(), flags))
    {
        // A command started from the queue brings its own state, so the return to the dug-in state
        // happens only when nothing started. Setting it regardless would overwrite the new
        // command's state.
        if (alive && SupportQueueStartedNothing(executor))
            executor.SetNextState(new cSTATE_Digin);
        return 0.0f;
    }
    if (!alive)
        return 0.0f;
    cEntity* owner = executor.GetOwner();
    SupportEvaluate(SupportAI(owner), kSupportEvaluateDugInAttackFirst);
    // The AI is fetched anew because the evaluation before may have removed it or the executor.
    // The owner pointer is used again only while the executor still exists.
    cUnitAISeam* ai = alive ? SupportAI(owner) : nullptr;
    if (ai == nullptr)
        return 0.0f;
    ai->SetAttackTarget(target.Get(), false);
    if (alive)
        SupportEvaluate(SupportAI(owner), kSupportEvaluateDugInAttackThen);
    return 0.0f;
}

// ---- healing and repairing ----

int32_t OnHealOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdHeal*>(argument);
    auto* healer = SupportComponent<cHealController>(executor.GetOwner());
    // A wrong argument leaves the patient null, so the single test below covers it together with
    // an empty or vanished patient.
    cEntity* patient = order != nullptr ? order->GetHealed().Get() : nullptr;
    if (healer == nullptr || healer->GetBaseAs<cHealControllerBase>() == nullptr || patient == nullptr ||
        !GetCommandOwnerSeam().IsAlive(patient))
        return kResultDone;
    // The target is set before the state change, because leaving an earlier heal state keeps the
    // designated target when another heal state is coming.
    healer->SetDesignatedTarget(patient);
    auto* heal = new cSTATE_Heal;
    heal->SetHealed(patient);
    executor.SetNextState(heal);
    return kResultNewState;
}

// Works like the heal order, but also passes on the flags: the controller gets bit 0 only, the
// state gets them all. Flags of 3 give the controller 1 and the state 3.
int32_t OnRepairOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdRepair*>(argument);
    auto* repairer = SupportComponent<cRepairController>(executor.GetOwner());
    cEntity* vehicle = order != nullptr ? order->GetRepaired().Get() : nullptr;
    if (repairer == nullptr || repairer->GetBaseAs<cRepairControllerBase>() == nullptr || vehicle == nullptr ||
        !GetCommandOwnerSeam().IsAlive(vehicle))
        return kResultDone;
    const int32_t flags = order->GetCmdFlags();
    repairer->SetDesignatedTarget(vehicle);
    repairer->SetTargetFlags(flags & 1);
    auto* repair = new cSTATE_Repair;
    repair->SetRepaired(vehicle);
    repair->SetFlags(flags);
    executor.SetNextState(repair);
    return kResultNewState;
}

// Heal and repair updates: evaluate while the patient is there and of its kind, else end the state.
template <bool Repair>
float UpdateSupportWork(tStateMachine& machine, tStateBase& state, float)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    cEntity* owner = executor.GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    // A unit that cannot move neither works nor gives up: the state and its patient stay as they
    // are for a later update.
    if (owner == nullptr || !unit.CanMove(owner))
        return 3.0f;
    cEntity* patient = nullptr;
    bool ofItsKind = false;
    if constexpr (Repair)
    {
        auto* repair = dynamic_cast<cSTATE_Repair*>(&state);
        patient = repair != nullptr ? repair->GetRepaired().Get() : nullptr;
        tVehicleDamageFacts facts;
        // Only the answer whether the patient has vehicle damage data counts here; the facts
        // themselves are not read, so a fully repaired vehicle does not end the state at this
        // point.
        ofItsKind = patient != nullptr && unit.GetVehicleDamage(patient, facts);
    }
    else
    {
        auto* heal = dynamic_cast<cSTATE_Heal*>(&state);
        patient = heal != nullptr ? heal->GetHealed().Get() : nullptr;
        ofItsKind = patient != nullptr && unit.IsSoldier(patient);
    }
    if (ofItsKind)
    {
        SupportEvaluate(SupportAI(owner), kSupportEvaluateHealing);
        return 0.0f;
    }
    // Reached when the patient is gone or of the wrong kind. Queued commands go first; if none
    // starts, a repairer takes the executor's idle state and a healer goes to stand-by.
    if (SupportQueueStartedNothing(executor))
        executor.SetNextState(Repair ? executor.MakeIdleState() : new cSTATE_StandBy);
    return 0.0f;
}

// Leaving clears the designated target unless the unit goes straight into the same work again.
template <typename TController>
int32_t LeaveSupportWork(tStateMachine& machine, int32_t stateNumber)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    cEntity* owner = executor.GetOwner();
    const tStateBase* coming = executor.GetComingState();
    // When a unit healing one patient is ordered to another, the controller already holds the new
    // target by the time the old state is left. Clearing it here would lose that target, so a
    // coming state of the same number keeps it.
    if (coming == nullptr || coming->GetStateNumber() != stateNumber)
        if (auto* controller = SupportComponent<TController>(owner))
            controller->SetDesignatedTarget(nullptr);
    // The anchor moves to where the work ended, even when the same work goes on with another
    // patient.
    SupportAnchorHere(owner);
    return 0;
}

int32_t LeaveHeal(tStateMachine& machine, cObject*) { return LeaveSupportWork<cHealController>(machine, 19); }
int32_t LeaveRepair(tStateMachine& machine, cObject*) { return LeaveSupportWork<cRepairController>(machine, 22); }

// ---- behaviours, movement style, weapon mode ----

int32_t OnSetFiringBehaviorOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdSetFiringBehavior*>(argument);
    if (order != nullptr && executor.GetOwner() != nullptr)
        GetUnitOrderSeam().SetFiringBehavior(executor.GetOwner(), order->GetFiringBehavior());
    return kResultDone;
}

int32_t OnSetMovementBehaviorOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdSetMovementBehavior*>(argument);
    cEntity* owner = executor.GetOwner();
    if (order == nullptr || owner == nullptr)
        return kResultDone;
    tObjectRef<tStateMachine> alive(&executor);
    GetUnitOrderSeam().SetMovementBehavior(owner, order->GetMovementBehavior());
    // The refresh comes after the new behaviour is set, so the AI does not refresh on the old one.
    // It is skipped if setting the behaviour destroyed the executor.
    if (cUnitAISeam* ai = alive ? SupportAI(owner) : nullptr)
        ai->Refresh();
    return kResultDone;
}

int32_t OnSetMovementStyleOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdSetMovementStyle*>(argument);
    cEntity* owner = executor.GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (order == nullptr || owner == nullptr || !unit.IsSoldier(owner))
        return kResultDone;
    tObjectRef<tStateMachine> alive(&executor);
    if (unit.HasUnitController(owner))
        unit.SetMovementStyle(owner, order->GetMovementStyle());
    if (!alive)
        return kResultDone;
    executor.SetNextState(new cSTATE_AlterMovementStyle);
    return kResultNewState;
}

// Waits, update by update, until the unit reports that its movement style has changed, and only
// then frees the queue.
float UpdateAlterMovementStyle(tStateMachine& machine, tStateBase&, float)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    cEntity* owner = executor.GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (owner != nullptr && unit.HasUnitController(owner) && unit.IsMovementStyleChanged(owner))
    {
        // Stand-by is set before the queue runs, so a command that starts can still replace it.
        // Nothing touches the executor after RunQueue, which is why no reference is held here.
        executor.SetNextState(new cSTATE_StandBy);
        executor.RunQueue(kRunCommandEnded);
    }
    return 0.0f;
}

int32_t OnSetWeaponModeOrder(tStateMachine& machine, cObject* argument)
{
    cUnitCommandExecutor& executor = SupportExecutor(machine);
    auto* order = dynamic_cast<cCmdSetWeaponMode*>(argument);
    cEntity* owner = executor.GetOwner();
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    if (order == nullptr || owner == nullptr || !unit.IsUnit(owner))
        return kResultDone;
    const int32_t mode = order->GetWeaponMode();
    tObjectRef<tStateMachine> alive(&executor);
    unit.SetWeaponMode(owner, mode);
    // Mode 0 plays event 14 and mode 1 plays event 13; any other mode is set without a sound.
    if (alive && (mode == 0 || mode == 1))
        unit.PlaySoundEvent(owner, mode == 0 ? kSupportSoundWeaponMode0 : kSupportSoundWeaponMode1);
    return kResultDone;
}

struct tSupportHandler
{
    const char* Name;
    tStateMessageFunction Function;
};
struct tSupportUpdate
{
    const char* Name;
    tStateUpdateFunction Function;
};

// The names are lookup keys compared character by character. An entry whose name is changed here
// alone is no longer found, and its lookup passes on to the towing orders.
const tSupportHandler kSupportHandlers[] = {
    {"unit dig-in handler", &OnDiginOrder},
    {"dig out", &OnDigoutOrder},
    {"stop while dug in", &OnStopWhileDugIn},
    {"unit attack handler", &OnAttackOrDugInAttack},
    {"unit heal handler", &OnHealOrder},
    {"heal leave", &LeaveHeal},
    {"unit repair handler", &OnRepairOrder},
    {"repair leave", &LeaveRepair},
    {"unit firing-behaviour handler", &OnSetFiringBehaviorOrder},
    {"unit movement-behaviour handler", &OnSetMovementBehaviorOrder},
    {"unit movement-style handler", &OnSetMovementStyleOrder},
    {"unit weapon-mode handler", &OnSetWeaponModeOrder},
};

const tSupportUpdate kSupportUpdates[] = {
    {"dug-in update", &UpdateDugIn},
    {"dug-in attack update", &UpdateDugInAttack},
    {"heal update", &UpdateSupportWork<false>},
    {"repair update", &UpdateSupportWork<true>},
    {"alter-style update", &UpdateAlterMovementStyle},
};
} // namespace

// Searches this table first and hands an unknown name to the towing orders, so an entry here hides
// a towing handler of the same name. The name must not be null, since strcmp reads it.
tStateHandler FindSupportOrderHandler(const char* name)
{
    for (const tSupportHandler& entry : kSupportHandlers)
        if (std::strcmp(entry.Name, name) == 0)
            return tStateHandler{entry.Function, entry.Name};
    return FindTowingOrderHandler(name);
}

// Resolves update names in the same order as the handlers: this table first, then the towing
// orders.
tStateUpdateHandler FindSupportOrderUpdate(const char* name)
{
    for (const tSupportUpdate& entry : kSupportUpdates)
        if (std::strcmp(entry.Name, name) == 0)
            return tStateUpdateHandler{entry.Function, entry.Name};
    return FindTowingOrderUpdate(name);
}
