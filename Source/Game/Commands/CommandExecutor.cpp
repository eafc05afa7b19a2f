/*
 * Takes orders for an entity, filters them by what its template allows, and turns them into states
 * that a refresh timer drives. PostCommand checks an order through AbilityAllows and queues it;
 * running the queue calls a handler from the class's table, which stores a pending state. Start
 * sets up the timer, and each tick reaches UpdateState, which runs the queue, updates the current
 * state and then switches to the pending one. When a wait or throw-event state ends, it asks the
 * queue for more work and falls back to the idle state if there is none. Calls that run outside
 * code can destroy the executor, so the update paths hold an object reference and test it before
 * touching members again.
 */
#include "Source/Game/Commands/CommandExecutor.h"

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Weapons/PlainMessage.h"

// The flags start as false, so a template has to switch on each ability it wants; the refresh
// frequency starts at 10.
void cCommandExecutorBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCommandExecutorBase;
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToMove, &T::SetAbleToMove>("AbleToMove"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToAttack, &T::SetAbleToAttack>("AbleToAttack"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToMount, &T::SetAbleToMount>("AbleToMount"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetAbleToMountOrUnmount, &T::SetAbleToMountOrUnmount>("AbleToMountOrUnmount"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToTurnWeapon, &T::SetAbleToTurnWeapon>("AbleToTurnWeapon"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToDefuseMine, &T::SetAbleToDefuseMine>("AbleToDefuseMine"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToDigin, &T::SetAbleToDigin>("AbleToDigin"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToRepair, &T::SetAbleToRepair>("AbleToRepair"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToHeal, &T::SetAbleToHeal>("AbleToHeal"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToUmbrella, &T::SetAbleToUmbrella>("AbleToUmbrella"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToHaul, &T::SetAbleToHaul>("AbleToHaul"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToTurn, &T::SetAbleToTurn>("AbleToTurn"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAbleToCrawl, &T::SetAbleToCrawl>("AbleToCrawl"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetUnable, &T::SetUnable>("Unable"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRefreshFrequency, &T::SetRefreshFrequency>("RefreshFrequency"));
}

// The three derived templates pass no describe function because they add no properties to those of
// their parent.
QV_DEFINE_DESCRIPTOR(cCommandExecutorBase, cControllerBase, Creatable, &cCommandExecutorBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cUnitCommandExecutorBase, cCommandExecutorBase, Creatable)
QV_DEFINE_DESCRIPTOR(cAirPlaneCommandExecutorBase, cUnitCommandExecutorBase, Creatable)
QV_DEFINE_DESCRIPTOR(cBuildingCommandExecutorBase, cCommandExecutorBase, Creatable)

namespace
{
// One table per executor class, shared by its live instances.
cStateHandlerTable* g_ExecutorTable = nullptr;
} // namespace

void cCommandExecutor::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCommandExecutor;
    // The labels stand in the order of eCommandExecutorMessage, so position 0 is the empty queue
    // and position 1 the thrown event.
    descriptor.AddProperty(cProperty::InitInt<&T::GetMessageType, &T::SetMessageType>("MessageType"))
        ->SetAttribute(kAttributeEnumeration, new cMessageTypeAttribute({"Command Queue Empty", "CmdThrowEvent"}));
    // Takes effect only for an executor without a template; otherwise UpdateRefreshTimer uses the
    // template's value.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRefreshFrequency, &T::SetRefreshFrequency>("RefreshFrequency"));
}

QV_DEFINE_DESCRIPTOR(cCommandExecutor, tStateMachineQ, Creatable, &cCommandExecutor::DescribeClass)

cCommandExecutor::cCommandExecutor()
{
    // Created directly, since a virtual MakeIdleState called from a constructor would not reach a
    // derived class's override.
    SetState_(new cSTATE_StandBy);
    SetTable(cStateHandlerTable::Acquire(g_ExecutorTable, &cCommandExecutor::FillBaseHandlers));
}

cCommandExecutor::~cCommandExecutor()
{
    // Timers and listeners point at this object, so they go before the table is released and the
    // object ends.
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cCommandExecutor::OnUnitAIMessage>());
    cStateHandlerTable::Release(g_ExecutorTable);
}

void cCommandExecutor::FillBaseHandlers(cStateHandlerTable& table)
{
    // The wait and throw-event orders fill a whole column, so they get the same handler whatever
    // the current state.
    table.FillColumn(kCmdWait, BindStateHandler<&cCommandExecutor::OnWaitCommand>("base wait handler"));
    // UpdateWait casts its state to cSTATE_Wait without a check, so this index must belong to that
    // state. The same holds for index 34 and cSTATE_ThrowEvent.
    table.SetUpdate(26, BindStateUpdate<&cCommandExecutor::UpdateWait>("base wait update"));
    table.FillColumn(kCmdThrowEvent, BindStateHandler<&cCommandExecutor::OnThrowEventCommand>("base throw-event handler"));
    table.SetUpdate(34, BindStateUpdate<&cCommandExecutor::UpdateThrowEvent>("base throw-event update"));
}

void cCommandExecutor::Start()
{
    cController::Start();
    if (!m_Subscribed)
    {
        // Kept for the component's life: the record forgets the executor when it dies.
        m_Subscribed = true;
        GetMessageManager()->AddListener(cMessageListener::Make<&cCommandExecutor::OnUnitAIMessage>(
            this, cMessageListener::kFilterSenderAndType, GetOwner(), GetCommandOwnerSeam().GetUnitAIClassId(), 4));
    }
    UpdateRefreshTimer();
}

void cCommandExecutor::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
    // Keeps GetTimerFrequency at 0 while no timer runs.
    m_TimerFrequency = 0.0f;
}

cUnitAISeam* cCommandExecutor::GetUnitAI() const
{
    // The result can be null, so callers test it before use.
    return GetOwner() != nullptr ? GetCommandOwnerSeam().GetUnitAI(GetOwner()) : nullptr;
}

void cCommandExecutor::UpdateRefreshTimer()
{
    const cCommandExecutorBase* base = GetExecutorBase();
    // The template's rate wins over the component's own. With a template rate of 10 and an AI
    // multiplier of 0.5, the timer is added with 5.
    float frequency = base != nullptr ? base->GetRefreshFrequency() : m_RefreshFrequency;
    if (const cUnitAISeam* ai = GetUnitAI())
        frequency *= ai->GetRefreshFrequencyMultiplier();
    cScheduler* scheduler = GetTimeManager();
    // The old timer goes first, so that repeated calls replace it instead of adding a second one.
    scheduler->RemoveTimer(this, &cCommandExecutor::OnRefreshTimer);
    scheduler->AddTimer(kGameLogicDomain, frequency, 2, this, &cCommandExecutor::OnRefreshTimer);
    m_TimerFrequency = frequency;
}

void cCommandExecutor::OnRefreshTimer(float seconds) { UpdateState(seconds); }

void cCommandExecutor::OnUnitAIMessage(cRoutedMessage*) { UpdateRefreshTimer(); }

void cCommandExecutor::UpdateState(float seconds)
{
    // Queue handlers, state updates and state changes may destroy this executor, so the reference
    // is tested after each of them.
    tObjectRef<tStateMachine> alive(this);
    RunQueue(kRunFromUpdate);
    if (!alive)
        return;
    // Given 0.5 seconds, an update that returns 0.2 passes 0.2 to the next round. One that returns
    // the full 0.5 ends the loop, which keeps a state that uses no time from spinning forever.
    while (GetTable() != nullptr && GetState() != nullptr && seconds > 0.0f)
    {
        const float left = GetTable()->CallUpdate(*this, *GetState(), seconds);
        if (!alive)
            return;
        // Runs even when the update used up all its time, so a state it left pending need not wait
        // for the next tick.
        ChangeState();
        if (!alive)
            return;
        // Time an update did not use goes to the state that follows; never more than it was given.
        seconds = left < seconds ? left : 0.0f;
    }
}

void cCommandExecutor::PostCommand(tQMessageBase* command, int32_t run)
{
    if (command == nullptr)
        return;
    if (!AbilityAllows(command->GetMessage()))
    {
        // The caller has already given the command away, so a refused one is destroyed here.
        delete command;
        return;
    }
    AddCommand(command, run);
}

bool cCommandExecutor::AbilityAllows(int32_t message) const
{
    // Stands in when there is no template: its flags are all false, so flag-based orders are
    // refused while those in the default case still pass.
    static const cCommandExecutorBase kNoAbilities;
    const cCommandExecutorBase* base = GetExecutorBase();
    const cCommandExecutorBase& abilities = base != nullptr ? *base : kNoAbilities;
    cEntity* owner = GetOwner();
    switch (message)
    {
    case kCmdMove:
    case kCmdFollow: return abilities.GetAbleToMove();
    case kCmdAttack: return abilities.GetAbleToAttack();
    case kCmdMount: return abilities.GetAbleToMount();
    case kCmdUnmount: return abilities.GetAbleToMountOrUnmount();
    case kCmdMelee:
        // A building may take part in melee without the mount ability.
        return abilities.GetAbleToMount() || (owner != nullptr && GetCommandOwnerSeam().IsBuilding(owner));
    case kCmdTurn: return abilities.GetAbleToTurn();
    case kCmdTurnWeapons: return abilities.GetAbleToTurnWeapon();
    case kCmdDefuseMine: return abilities.GetAbleToDefuseMine();
    case kCmdRepair: return abilities.GetAbleToRepair();
    case kCmdHeal: return abilities.GetAbleToHeal();
    case kCmdHaul:
    // Hauling depends on the owner having a hauler controller, not on the template's AbleToHaul
    // flag.
    case kCmdEndHaul: return owner != nullptr && GetCommandOwnerSeam().HasHaulerController(owner);
    case kCmdDigin: return abilities.GetAbleToDigin();
    case kCmdSetWeaponMode: return abilities.GetAbleToUmbrella();
    // An order kind without its own case is allowed, so a new kind that needs an ability must be
    // added above.
    default: return true;
    }
}

bool cCommandExecutor::AcceptsMessage(tMessageBase* message)
{
    cEntity* owner = GetOwner();
    // Only an owner of team 0 is restricted: it takes just the commands that say they need no
    // team, and other messages fail the cast and are refused.
    if (owner == nullptr || GetCommandOwnerSeam().GetTeam(owner) != 0)
        return true;
    const auto* command = dynamic_cast<const tCommandBase*>(message);
    return command != nullptr && command->IsAcceptedWithoutTeam();
}

void cCommandExecutor::OnQueueEmpty() { Announce(kExecutorQueueEmpty, kPlainMessageValue); }

void cCommandExecutor::OnCommandTaken(tQMessageBase*)
{
    if (cUnitAISeam* ai = GetUnitAI())
        ai->SetTimeSinceLastCommand(0.0f);
}

tStateBase* cCommandExecutor::MakeIdleState() { return new cSTATE_StandBy; }

void cCommandExecutor::Announce(int32_t number, float value)
{
    tMessageParameter<float> parameter(value);
    GetMessageManager()->Dispatch(GetOwner(), static_cast<int32_t>(cCommandExecutor::GetClassDescriptor()->GetClassId()),
                                  number, cString(), &parameter);
}

void cCommandExecutor::PassToOccupants(tQMessageBase* command)
{
    cEntity* owner = GetOwner();
    if (owner == nullptr || command == nullptr)
        return;
    tArray<cEntity*> occupants;
    GetCommandOwnerSeam().GetOccupants(owner, occupants);
    for (cEntity* occupant : occupants)
    {
        auto* unmount = new cCmdUnmount;
        // The unmount replaces the occupant's orders and the copy is appended, so the occupant
        // gets out before carrying it out.
        unmount->SetQueuing(kQueuingReplace);
        GetCommandOwnerSeam().ReceiveCommand(occupant, unmount, kAddQueueOnly);
        // Each occupant needs its own copy because receivers take ownership; the original stays
        // with the caller.
        auto* copy = dynamic_cast<tQMessageBase*>(command->Clone(0));
        if (copy == nullptr)
            continue;
        copy->SetQueuing(kQueuingAppend);
        GetCommandOwnerSeam().ReceiveCommand(occupant, copy, kAddQueueOnly);
    }
}

int32_t cCommandExecutor::OnThrowEventCommand(cCmdThrowEvent* command)
{
    auto* state = new cSTATE_ThrowEvent;
    state->SetParam(command->GetParam());
    // The state being left is still current here, so this is the moment to record that the unit
    // was dug in.
    state->SetFlags(GetState() != nullptr && GetState()->IsDugIn() ? kStateFlagFromDugIn : 0);
    SetNextState(state);
    return kResultNewState;
}

float cCommandExecutor::UpdateThrowEvent(tStateBase& state, float)
{
    // Read before the dispatch, because a listener may destroy the executor and its state with it.
    const int32_t param = static_cast<cSTATE_ThrowEvent&>(state).GetParam();
    tObjectRef<tStateMachine> alive(this);
    tMessageParameter<int32_t> parameter(param);
    // Dispatched directly because Announce carries a float, while this parameter is an integer.
    GetMessageManager()->Dispatch(GetOwner(), static_cast<int32_t>(cCommandExecutor::GetClassDescriptor()->GetClassId()),
                                  kExecutorThrowEvent, cString(), &parameter);
    if (!alive)
        return 0.0f;
    // A queued command sets its own next state; idling is chosen only when the queue had nothing
    // to run.
    if (!RunQueue(kRunCommandEnded) && alive)
        GoIdleLater();
    return 0.0f;
}

int32_t cCommandExecutor::OnResetCommand(tQMessageBase*)
{
    GoIdleLater();
    return kResultDone;
}

int32_t cCommandExecutor::OnWaitCommand(cCmdWait* command)
{
    auto* state = new cSTATE_Wait;
    state->SetRemainingTime(command->GetTime());
    int32_t flags = command->GetCmdFlags();
    if (GetState() != nullptr && GetState()->IsDugIn())
        flags |= kStateFlagFromDugInWait;
    state->SetFlags(flags);
    SetNextState(state);
    return kResultNewState;
}

float cCommandExecutor::UpdateWait(tStateBase& state, float seconds)
{
    auto& wait = static_cast<cSTATE_Wait&>(state);
    wait.SetRemainingTime(wait.GetRemainingTime() - seconds);
    // The test is strict: a wait of 1.0 with ticks of 0.5 goes to 0.5, then 0.0, and ends on the
    // third tick. Time beyond the end is dropped, not passed on.
    if (wait.GetRemainingTime() < 0.0f)
    {
        wait.SetRemainingTime(0.0f);
        tObjectRef<tStateMachine> alive(this);
        if (!RunQueue(kRunCommandEnded) && alive)
            GoIdleLater();
        return 0.0f;
    }
    if (cUnitAISeam* ai = GetUnitAI())
    {
        // With bit 0 of the flags set, the full 0xFFFF is requested; otherwise 0xFEEE, which
        // leaves out bits 0, 4 and 8.
        cFlags request((wait.GetFlags() & 1) != 0 ? kWaitReactionsDugIn : kWaitReactions);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}
