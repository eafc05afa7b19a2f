// Waiting for units: a unit asked to wait (typically a vehicle whose passengers still walk to it) keeps
// every other order queued until each unit it waits for has come or died. Leaving the wait early, it
// tells the units still listed that it cannot wait; a soldier still walking to it then stops.
// The list is taken out of the state before those orders go, so what they set off elsewhere (a soldier's
// stop ends its mounting, which answers the waiting unit) never edits a list being walked.
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/ObjectRef.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
constexpr int32_t kWaiterDeath = 0;
// Every reaction but those of bits 0 and 8.
constexpr int32_t kWaitingReactions = 0xFFFF & ~0x101;
} // namespace

cSTATE_WaitingForUnits::~cSTATE_WaitingForUnits()
{
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSTATE_WaitingForUnits::OnWaiterMessage>());
}

void cSTATE_WaitingForUnits::AddWaiter(cEntity* unit)
{
    if (unit == nullptr)
        return;
    for (int32_t i = 0; i < m_WaitList.GetCount(); ++i)
        if (m_WaitList[i].Get() == unit)
            return;
    m_WaitList.Add(tObjectRef<cEntity>(unit));
    Resubscribe();
}

bool cSTATE_WaitingForUnits::RemoveWaiter(cEntity* unit)
{
    for (int32_t i = 0; i < m_WaitList.GetCount(); ++i)
    {
        if (m_WaitList[i].Get() != unit)
            continue;
        m_WaitList.RemoveAtSwap(i);
        Resubscribe();
        return true;
    }
    return false;
}

void cSTATE_WaitingForUnits::DropEmptyEntries()
{
    int32_t i = 0;
    while (i < m_WaitList.GetCount())
    {
        if (m_WaitList[i].Get() == nullptr)
            m_WaitList.RemoveAtSwap(i);
        else
            ++i;
    }
}

void cSTATE_WaitingForUnits::Resubscribe()
{
    cMessageRouter* router = GetMessageManager();
    router->RemoveListeners(this, MessageCallback<&cSTATE_WaitingForUnits::OnWaiterMessage>());
    m_Subscribed = true;
    const int32_t death = static_cast<int32_t>(cDRSimple::GetClassDescriptor()->GetClassId());
    for (int32_t i = 0; i < m_WaitList.GetCount(); ++i)
    {
        cEntity* unit = m_WaitList[i].Get();
        if (unit == nullptr)
            continue;
        router->AddListener(cMessageListener::Make<&cSTATE_WaitingForUnits::OnWaiterMessage>(
            this, cMessageListener::kFilterSenderAndType, unit, death, kWaiterDeath));
    }
}

void cSTATE_WaitingForUnits::OnWaiterMessage(cRoutedMessage* message)
{
    if (message != nullptr)
        RemoveWaiter(dynamic_cast<cEntity*>(message->GetSender()));
}

int32_t cUnitCommandExecutor::OnWaitForMe(cCmdWaitForMe* command)
{
    if (command == nullptr)
        return kResultDone;
    auto* waiting = new cSTATE_WaitingForUnits;
    waiting->SetFlags(GetState() != nullptr && GetState()->IsDugIn() ? kStateFlagFromDugIn : 0);
    waiting->AddWaiter(command->GetSender().Get());
    waiting->Resubscribe();
    SetNextState(waiting);
    return kResultDone;
}

int32_t cUnitCommandExecutor::OnWaitForMeWhileWaiting(cCmdWaitForMe* command)
{
    if (auto* waiting = dynamic_cast<cSTATE_WaitingForUnits*>(GetState()); waiting != nullptr && command != nullptr)
        waiting->AddWaiter(command->GetSender().Get());
    return kResultDone;
}

int32_t cUnitCommandExecutor::OnDontWaitForMe(cCmdDontWaitForMe* command)
{
    auto* waiting = dynamic_cast<cSTATE_WaitingForUnits*>(GetState());
    cEntity* sender = command != nullptr ? command->GetSender().Get() : nullptr;
    if (waiting != nullptr && sender != nullptr)
        waiting->RemoveWaiter(sender);
    return kResultDone;
}

float cUnitCommandExecutor::UpdateWaitingForUnits(tStateBase& state, float)
{
    auto* waiting = dynamic_cast<cSTATE_WaitingForUnits*>(&state);
    if (waiting == nullptr)
        return 0.0f;
    // A unit taken out of the world without dying leaves an empty entry: it will not come either.
    waiting->DropEmptyEntries();
    if (!waiting->IsSubscribed())
        waiting->Resubscribe();
    tObjectRef<tStateMachine> alive(this);
    if (waiting->GetWaitListCount() == 0)
    {
        const bool dugIn = (waiting->GetFlags() & kStateFlagFromDugIn) != 0;
        if (!RunQueue(kRunCommandEnded) && alive)
        {
            if (dugIn)
                SetNextState(new cSTATE_Digin);
            else
                GoIdleLater();
        }
    }
    if (!alive)
        return 0.0f;
    if (cUnitAISeam* ai = GetUnitAI())
    {
        cFlags request(kWaitingReactions);
        ai->ExecuteActions(request);
    }
    return 0.0f;
}

int32_t cUnitCommandExecutor::LeaveWaitingForUnits(tStateBase* state)
{
    auto* waiting = dynamic_cast<cSTATE_WaitingForUnits*>(state);
    cEntity* owner = GetOwner();
    if (waiting == nullptr || owner == nullptr)
        return 0;
    tObjectRefArray<cEntity> listed{1};
    for (int32_t i = 0; i < waiting->GetWaitListCount(); ++i)
        listed.Add(waiting->GetWaitListAt(i));
    while (waiting->GetWaitListCount() > 0)
        waiting->RemoveWaitList(waiting->GetWaitListCount() - 1);
    waiting->Resubscribe();
    tObjectRef<cEntity> self(owner);
    tObjectRef<tStateMachine> alive(this);
    for (int32_t i = 0; i < listed.GetCount() && alive && self; ++i)
    {
        cEntity* unit = listed[i].Get();
        if (unit == nullptr)
            continue;
        auto* cantWait = new cCmdICantWaitForYou;
        cantWait->SetQueuing(kQueuingInterrupt);
        cantWait->SetSender(self.Get());
        GetCommandOwnerSeam().ReceiveCommand(unit, cantWait, kAddQueueOnly);
    }
    return 0;
}

int32_t cUnitCommandExecutor::OnCantWaitForYou(cCmdICantWaitForYou*)
{
    if (dynamic_cast<cSTATE_Mounting*>(GetState()) == nullptr)
        return kResultDone;
    auto* stop = new cCmdStop;
    stop->SetCmdFlags(0);
    stop->SetQueuing(kQueuingClassDefault);
    PostCommand(stop, kAddQueueOnly);
    return kResultDone;
}
