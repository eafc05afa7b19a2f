// The unit executor's own side: what it hears from the unit's components, the dug-in trace of its state
// changes, the idle state it returns to and the stop of the unit's movement when a moving state ends.
#include <cinttypes>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
int32_t ClassIdOf(const cClassDescriptor* descriptor) { return static_cast<int32_t>(descriptor->GetClassId()); }

// The unit controller's messages the executor hears.
constexpr int32_t kControllerArrive = 0;
constexpr int32_t kControllerStopped = 5;
constexpr int32_t kControllerPathEnd = 6;
constexpr int32_t kDamageReceiverDeath = 0;
constexpr int32_t kControllerMessage2 = 2;

// Leaving a dug-in state for this one is the expected way out, so ChangeState does not trace it.
constexpr int32_t kStateDigingOut = 16;
constexpr int32_t kStateDead = 25;
} // namespace

// The base starts first because subscribing can itself change the state, or stop the executor
// again, when the owner is already dead.
void cUnitCommandExecutor::Start()
{
    cCommandExecutor::Start();
    SubscribeToEntityMessages();
}

void cUnitCommandExecutor::Stop()
{
    cCommandExecutor::Stop();
    UnsubscribeFromEntityMessages();
}

// Every listener filters on the owner as sender plus a message type, so the same messages from
// other units never reach these handlers. Without an owner nothing is subscribed, and existing
// listeners are left as they are.
void cUnitCommandExecutor::SubscribeToEntityMessages()
{
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Listeners already there are not doubled by a second activation.
    UnsubscribeFromEntityMessages();
    cMessageRouter* router = GetMessageManager();
    using Unit = cUnitCommandExecutor;
    const int32_t filter = cMessageListener::kFilterSenderAndType;
    const int32_t controller = ClassIdOf(cUnitController::GetClassDescriptor());
    const int32_t unit = ClassIdOf(cUnit::GetClassDescriptor());
    router->AddListener(cMessageListener::Make<&Unit::OnPathEnd>(this, filter, owner, controller, kControllerPathEnd));
    router->AddListener(cMessageListener::Make<&Unit::OnArrive>(this, filter, owner, controller, kControllerArrive));
    router->AddListener(cMessageListener::Make<&Unit::OnStopped>(this, filter, owner, controller, kControllerStopped));
    // The path end message has two listeners, this one and OnPathEnd above, so a change to how a
    // path end is handled has to consider both.
    router->AddListener(cMessageListener::Make<&Unit::OnPathEndSecond>(this, filter, owner, controller, kControllerPathEnd));
    router->AddListener(cMessageListener::Make<&Unit::OnDeath>(this, filter, owner, ClassIdOf(cDRSimple::GetClassDescriptor()),
                                                            kDamageReceiverDeath));
    router->AddListener(cMessageListener::Make<&Unit::OnDugIn>(this, filter, owner, unit, kUnitMsgDugIn));
    router->AddListener(cMessageListener::Make<&Unit::OnDugOut>(this, filter, owner, unit, kUnitMsgDugOut));
    router->AddListener(cMessageListener::Make<&Unit::OnHealMessage>(
        this, filter, owner, ClassIdOf(cHealController::GetClassDescriptor()), kControllerMessage2));
    router->AddListener(cMessageListener::Make<&Unit::OnRepairMessage>(
        this, filter, owner, ClassIdOf(cRepairController::GetClassDescriptor()), kControllerMessage2));
    // Tested after the listeners are added, so that a Stop reached from here takes them away
    // again. Tested earlier, it would be followed by the subscriptions and leave a dead unit's
    // executor listening.
    if (!GetCommandOwnerSeam().IsAlive(owner))
    {
        // A dead unit's executor stays stopped, also one started again with its dead state read back.
        if (GetState() == nullptr || GetState()->GetStateNumber() != kStateDead)
            GoToState(new cSTATE_Dead);
        else
            Stop();
    }
}

// Removal goes by callback, so each handler added in SubscribeToEntityMessages needs its own line
// here; one left out would be doubled by the next Start and would survive Stop.
void cUnitCommandExecutor::UnsubscribeFromEntityMessages()
{
    cMessageRouter* router = GetMessageManager();
    using Unit = cUnitCommandExecutor;
    router->RemoveListeners(this, MessageCallback<&Unit::OnPathEnd>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnArrive>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnStopped>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnPathEndSecond>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnDeath>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnDugIn>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnDugOut>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnHealMessage>());
    router->RemoveListeners(this, MessageCallback<&Unit::OnRepairMessage>());
    // SubscribeToEntityMessages does not add this callback, so a listener for it made elsewhere
    // ends here too, also when Start subscribes anew.
    router->RemoveListeners(this, MessageCallback<&Unit::StopAndStandBy>());
}

void cUnitCommandExecutor::ChangeState()
{
    const tStateBase* current = GetState();
    const tStateBase* coming = GetComingState();
    // Only an unusual exit from being dug in is logged: from a dug-in state to stand-by, for
    // example, but not when the current state is 16 or the coming one is 25. The change goes ahead
    // either way.
    if (current != nullptr && coming != nullptr && current->IsDugIn() && !coming->IsDugIn() &&
        current->GetStateNumber() != kStateDigingOut && coming->GetStateNumber() != kStateDead)
    {
        cEntity* owner = GetOwner();
        const char* name = owner != nullptr ? owner->GetName().GetText() : nullptr;
        // The address takes the whole pointer width.
        LogPrintf(ProgLogChannel,
                  "cUnitCommandExecutor::ChangeState, dug in state left, Entity = 0x%" PRIxPTR ", %s, State = %d, "
                  "NextState = %d",
                  reinterpret_cast<uintptr_t>(owner), name != nullptr ? name : "",
                  current->GetStateNumber(), coming->GetStateNumber());
    }
    // Comes last because the trace needs the current and the coming state as they are before the
    // change.
    cCommandExecutor::ChangeState();
}

// The choice depends on the state still current when this is called, not on the coming one.
// Mounted is tested first, so a state that is both mounted and dug in gives cSTATE_Mounted; with
// no state at all the result is cSTATE_StandBy.
tStateBase* cUnitCommandExecutor::MakeIdleState()
{
    const tStateBase* state = GetState();
    if (state != nullptr && state->IsMounted())
        return new cSTATE_Mounted;
    if (state != nullptr && state->IsDugIn())
        return new cSTATE_Digin;
    return new cSTATE_StandBy;
}

// The message handlers call this after choosing the next state, so that a waiting order can follow
// at once. While the executor is busy or switching the queue is left untouched and the result is
// false.
bool cUnitCommandExecutor::RunQueueAfterReaction()
{
    if (IsBusy() || IsSwitching())
        return false;
    return RunQueue(kRunCommandEnded);
}

void cUnitCommandExecutor::AnchorAIHere()
{
    cEntity* owner = GetOwner();
    cUnitAISeam* ai = GetUnitAI();
    if (owner == nullptr || ai == nullptr)
        return;
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    ai->SetAnchor(unit.GetPosition(owner));
    ai->SetDirAnchor(unit.GetHeading(owner));
}

// A finished attack move becomes an attack on the same target with the same flags, copied over
// because the old state is being replaced. That branch does not run the queue; the hauling branch
// does.
void cUnitCommandExecutor::OnPathEnd(cRoutedMessage*)
{
    tStateBase* state = GetState();
    if (auto* moveAttack = dynamic_cast<cSTATE_MoveAttack*>(state))
    {
        auto* attack = new cSTATE_Attack;
        attack->SetTarget(moveAttack->GetTarget().Get());
        attack->SetFlags(moveAttack->GetFlags());
        SetNextState(attack);
    }
    else if (dynamic_cast<cSTATE_ApproachHauled*>(state) != nullptr)
    {
        SetNextState(new cSTATE_Hauling);
        RunQueueAfterReaction();
    }
}

void cUnitCommandExecutor::OnArrive(cRoutedMessage*)
{
    const auto* move = dynamic_cast<const cSTATE_Move*>(GetState());
    // Only a move whose own inner state is 1 reacts; any other arrival is ignored. The stopping
    // state set below is ended by OnStopped, which sends the unit to idle.
    if (move == nullptr || move->GetState() != 1)
        return;
    auto* stopping = new cSTATE_Stopping;
    stopping->SetStartTime(GetTimeManager()->GetTime(kGameLogicDomain));
    stopping->SetFlags(0);
    SetNextState(stopping);
    RunQueueAfterReaction();
}

void cUnitCommandExecutor::OnStopped(cRoutedMessage*)
{
    tStateBase* state = GetState();
    cEntity* owner = GetOwner();
    if (dynamic_cast<cSTATE_ApproachHauled*>(state) != nullptr)
    {
        // Having stopped out of range of the hauled object does not end the approach: the state
        // stays and the queue is not run.
        if (owner == nullptr || !GetUnitOrderSeam().IsHauledInRange(owner))
            return;
        SetNextState(new cSTATE_Hauling);
    }
    else if (dynamic_cast<cSTATE_ApproachEntity*>(state) != nullptr || dynamic_cast<cSTATE_Stopping*>(state) != nullptr)
        GoIdleLater();
    else
        return;
    RunQueueAfterReaction();
}

void cUnitCommandExecutor::OnDeath(cRoutedMessage*)
{
    // The state change may destroy the executor, so Stop is called only if this reference still
    // holds.
    tObjectRef<tStateMachine> alive(this);
    GoToState(new cSTATE_Dead);
    if (alive)
        Stop();
}

// Unlike the heal and repair handlers, this one does not test the current state: the message puts
// the unit into cSTATE_Digin from whatever it was doing.
void cUnitCommandExecutor::OnDugIn(cRoutedMessage*)
{
    SetNextState(new cSTATE_Digin);
    RunQueueAfterReaction();
}

void cUnitCommandExecutor::OnHealMessage(cRoutedMessage*)
{
    if (dynamic_cast<cSTATE_Heal*>(GetState()) == nullptr)
        return;
    SetNextState(new cSTATE_StandBy);
    RunQueueAfterReaction();
}

// MakeIdleState asks the repair state itself, so a repairer whose state reports mounted or dug in
// returns to that. OnHealMessage goes to stand-by in every case.
void cUnitCommandExecutor::OnRepairMessage(cRoutedMessage*)
{
    if (dynamic_cast<cSTATE_Repair*>(GetState()) == nullptr)
        return;
    SetNextState(MakeIdleState());
    RunQueueAfterReaction();
}

void cUnitCommandExecutor::OnDugOut(cRoutedMessage*)
{
    // Set directly rather than through MakeIdleState, which would pick cSTATE_Digin again if the
    // state being left still reports itself dug in.
    SetNextState(new cSTATE_StandBy);
    RunQueueAfterReaction();
}

void cUnitCommandExecutor::StopAndStandBy(cRoutedMessage*)
{
    tObjectRef<tStateMachine> alive(this);
    // Runs before stand-by is set, so the test of the coming state in StopUnitMovement sees what
    // was pending until now.
    StopUnitMovement();
    if (alive)
        SetNextState(new cSTATE_StandBy);
}

void cUnitCommandExecutor::StopUnitMovement()
{
    const tStateBase* coming = GetComingState();
    // A unit going on to another moving state, or to cSTATE_Stopping, keeps its movement: a move
    // followed by a move is not halted in between. With no coming state, or one such as stand-by,
    // the stop goes ahead.
    if (coming != nullptr && (coming->IsInMotion() || dynamic_cast<const cSTATE_Stopping*>(coming) != nullptr))
        return;
    cEntity* owner = GetOwner();
    if (owner == nullptr)
        return;
    // Each call may report back to the executor, which may not outlive the report.
    tObjectRef<tStateMachine> alive(this);
    cUnitOrderSeam& unit = GetUnitOrderSeam();
    unit.ReleaseMovement(owner);
    if (!alive)
        return;
    if (unit.HasUnitController(owner))
    {
        unit.StopController(owner);
        if (!alive)
            return;
        // Making the present heading the target direction leaves the unit no turn to complete
        // after the stop.
        unit.SetTargetDirection(owner, unit.GetHeading(owner));
        if (!alive)
            return;
    }
    // Done last, so the anchor takes the position and heading the unit has once its movement is
    // released. This step also runs for a unit without a controller.
    AnchorAIHere();
}

int32_t cUnitCommandExecutor::EnterDead(tStateBase*)
{
    tObjectRef<tStateMachine> alive(this);
    // Stopping first removes the listeners, so messages set off by releasing the towed object no
    // longer reach the handlers here.
    Stop();
    cEntity* owner = GetOwner();
    if (alive && owner != nullptr && GetCommandOwnerSeam().HasHaulerController(owner))
        GetUnitOrderSeam().ReleaseTowing(owner);
    return 0;
}

float cUnitCommandExecutor::UpdateStandBy(tStateBase&, float)
{
    cEntity* owner = GetOwner();
    // Units of team 0 make no AI request while standing by.
    if (owner == nullptr || GetCommandOwnerSeam().GetTeam(owner) == 0)
        return 0.0f;
    if (cUnitAISeam* ai = GetUnitAI())
    {
        // The low sixteen bits are all set, so standing by asks for every reaction among them; a
        // unit waiting for others asks with bits 0 and 8 cleared, 0xFEFE. The flags are built anew
        // at each update because ExecuteActions takes them by reference and may change them.
        cFlags request(0xFFFF);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}
