/*
 * Runs a machine that owns a current and a pending state, and a derived one that feeds it commands
 * from a queue. ProcessMessage hands a message to the current state through the shared table, then
 * carries out a switch left pending by the handler. RunQueue treats index 0 as the running or
 * finished command and offers the one at index 1 to ProcessMessage. A handler may destroy the
 * machine, so a tObjectRef is checked after such calls before a member is touched. Commands added
 * while RunQueue is busy wait in m_Deferred.
 */
#include "Source/Game/Commands/StateMachine.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Commands/StateHandlerTable.h"

void tStateMachine::DescribeClass(cClassDescriptor& descriptor)
{
    using T = tStateMachine;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetState, &T::SetState_>("State_"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetNextState, &T::SetNextState>("NextState_"));
}

QV_DEFINE_DESCRIPTOR(tStateMachine, cController, Creatable, &tStateMachine::DescribeClass)

bool tStateMachine::IsLeaving(const tStateBase* state) const
{
    // A state listed here is still in use by a ChangeState call further up the stack, so the
    // setters must not delete it.
    for (const tStateBase* leaving : m_Leaving)
        if (leaving == state)
            return true;
    return false;
}

tStateMachine::~tStateMachine()
{
    // Destroyed inside a switch: the states being left are freed here, each once.
    for (int32_t i = 0; i < m_Leaving.GetCount(); ++i)
    {
        tStateBase* leaving = m_Leaving[i];
        bool seen = leaving == m_State || leaving == m_NextState;
        for (int32_t j = 0; j < i && !seen; ++j)
            seen = m_Leaving[j] == leaving;
        if (!seen)
            delete leaving;
    }
    m_Leaving.SetCount(0);
    if (m_NextState != m_State)
        delete m_NextState;
    delete m_State;
    m_NextState = nullptr;
    m_State = nullptr;
}

// Replaces the current state without calling a leave or enter handler. Null is ignored, so a
// current state can't be removed this way.
void tStateMachine::SetState_(tStateBase* state)
{
    if (state == nullptr || state == m_State)
        return;
    tStateBase* previous = m_State;
    m_State = state;
    // A pending state that was the old current one goes with it.
    if (m_NextState == previous)
        m_NextState = nullptr;
    if (!IsLeaving(previous))
        delete previous;
}

// Takes ownership of the state; null withdraws a pending switch. The state it replaces is freed
// unless it is the same object, still current or being left.
void tStateMachine::SetNextState(tStateBase* state)
{
    tStateBase* previous = m_NextState;
    m_NextState = state;
    if (previous != nullptr && previous != state && previous != m_State && !IsLeaving(previous))
        delete previous;
}

void tStateMachine::ChangeState()
{
    m_Switching = true;
    if (m_NextState == m_State)
        m_NextState = nullptr;
    if (m_NextState == nullptr)
    {
        m_Switching = false;
        return;
    }
    tObjectRef<tStateMachine> alive(this);
    // Goes round again when an enter handler asks for another switch: with A current and B
    // pending, a B handler that sets C takes the machine from A through B to C in one call.
    while (m_NextState != nullptr)
    {
        tStateBase* leaving = m_State;
        // The list works as a stack, because a handler may call ChangeState again; each pass takes
        // off the entry it added.
        m_Leaving.Add(leaving);
        if (m_Table != nullptr && leaving != nullptr)
            m_Table->CallLeave(*this, *leaving);
        if (!alive)
            return;
        // A leave handler may have withdrawn the switch.
        if (m_NextState == nullptr || m_NextState == m_State)
        {
            m_NextState = nullptr;
            m_Leaving.SetCount(m_Leaving.GetCount() - 1);
            break;
        }
        m_State = m_NextState;
        m_NextState = nullptr;
        if (m_Table != nullptr)
            m_Table->CallEnter(*this, *m_State);
        if (!alive)
            return;
        m_Leaving.SetCount(m_Leaving.GetCount() - 1);
        // Freed once, after the enter handler, unless a handler made it current or pending again.
        if (leaving != m_State && leaving != m_NextState && !IsLeaving(leaving))
            delete leaving;
        if (m_NextState == m_State)
            m_NextState = nullptr;
    }
    m_Switching = false;
}

void tStateMachine::GoToState(tStateBase* state)
{
    SetNextState(state);
    ChangeState();
}

bool tStateMachine::AcceptsMessage(tMessageBase*) { return true; }

int32_t tStateMachine::ProcessMessage(tMessageBase* message)
{
    if (message == nullptr || !AcceptsMessage(message))
        return kResultNotTaken;
    tObjectRef<tStateMachine> alive(this);
    // After kResultNotTaken or kResultTaken with a switch pending, the same message is offered
    // again to the new state. Any other answer completes the switch and ends the call, so the new
    // state does not see the message.
    for (;;)
    {
        const int32_t result = Dispatch(message);
        if (!alive)
            return result;
        if (result == kResultNotTaken || result == kResultTaken)
        {
            if (m_NextState != nullptr && m_NextState != m_State)
            {
                ChangeState();
                if (!alive)
                    return result;
                continue;
            }
            return result;
        }
        ChangeState();
        return result;
    }
}

int32_t tStateMachine::Dispatch(tMessageBase* message)
{
    if (m_Table == nullptr || m_State == nullptr || message == nullptr)
        return kResultDone;
    return m_Table->Dispatch(*this, *m_State, *message);
}

void tStateMachineQ::DescribeClass(cClassDescriptor& descriptor)
{
    using T = tStateMachineQ;
    descriptor.AddProperty(cProperty::InitObjectPtrList<&T::GetQueueCount, &T::GetQueuedAt, &T::InsertQueued,
                                                        &T::RemoveQueuedAt, &T::SwapQueued>("Queue"));
}

QV_DEFINE_DESCRIPTOR(tStateMachineQ, tStateMachine, Creatable, &tStateMachineQ::DescribeClass)

tStateMachineQ::~tStateMachineQ()
{
    ClearQueue();
    for (tQMessageBase* command : m_Deferred)
        delete command;
    m_Deferred.SetCount(0);
}

void tStateMachineQ::ClearQueue()
{
    // Taken out first, so a command's destructor never finds itself in the queue.
    tArray<tQMessageBase*> queued = m_Queue;
    m_Queue.SetCount(0);
    for (tQMessageBase* message : queued)
        delete message;
}

// Owns the message from here on, and deletes it if its stored mode is out of range. A position
// outside the queue appends, so 1 asked of an empty queue becomes 0.
void tStateMachineQ::InsertQueued(tQMessageBase* message, int32_t position)
{
    if (message == nullptr)
        return;
    const int32_t stored = message->GetStoredQueuing();
    if (stored < kQueuingReplace || stored > kQueuingClassDefault)
    {
        delete message;
        return;
    }
    if (position < 0 || position > m_Queue.GetCount())
        position = m_Queue.GetCount();
    m_Queue.Insert(message, position);
}

tQMessageBase* tStateMachineQ::TakeQueuedAt(int32_t position)
{
    if (!m_Queue.IsValidIndex(position))
        return nullptr;
    tQMessageBase* message = m_Queue[position];
    m_Queue.RemoveAt(position);
    return message;
}

void tStateMachineQ::RemoveQueuedAt(int32_t position) { delete TakeQueuedAt(position); }

void tStateMachineQ::SwapQueued(int32_t i, int32_t j)
{
    if (m_Queue.IsValidIndex(i) && m_Queue.IsValidIndex(j))
        m_Queue.Swap(i, j);
}

// Takes ownership of the command. Index 0 stands for the command being run, so an empty queue
// first gets a placeholder and the new command lands at 1 or later.
void tStateMachineQ::AddCommand(tQMessageBase* command, int32_t run)
{
    if (command == nullptr)
        return;
    if (m_Busy)
    {
        // RunQueue holds pointers to the first two entries while busy, so the queue must not
        // change under it. The run argument is dropped, as deferred commands are later added with
        // kAddNeverRun.
        m_Deferred.Add(command);
        return;
    }
    const bool runAfter = run == kAddAndRun && !IsSwitching();
    if (IsQueueEmpty())
        InsertQueued(MakePlaceholder(), -1);
    switch (command->GetQueuing())
    {
    case kQueuingReplace:
        ClearQueue();
        InsertQueued(MakePlaceholder(), -1);
        InsertQueued(command, -1);
        break;
    case kQueuingInterrupt:
        InsertQueued(command, 1);
        // An interrupt runs on any setting but kAddNeverRun, while the other modes need
        // kAddAndRun.
        if (run != kAddNeverRun && !IsSwitching())
            RunQueue(kRunAfterQueuing);
        return;
    case kQueuingAppend: InsertQueued(command, -1); break;
    case kQueuingCycle:
    {
        // The marker shows where the chain ends, so cycling commands stay together in the order
        // they were added. With H, A (marked), X queued, adding B gives H, A, B (marked), X.
        command->SetFlags(command->GetFlags() | kQueueFlagChainMarker);
        int32_t marked = -1;
        for (int32_t i = 0; i < m_Queue.GetCount() && marked < 0; ++i)
            if ((m_Queue[i]->GetFlags() & kQueueFlagChainMarker) != 0)
                marked = i;
        if (marked >= 0)
        {
            m_Queue[marked]->SetFlags(m_Queue[marked]->GetFlags() & ~kQueueFlagChainMarker);
            InsertQueued(command, marked + 1);
        }
        else
            InsertQueued(command, -1);
        break;
    }
    case kQueuingNext: InsertQueued(command, 1); break;
    default:
        // The placeholder's mode, or no mode at all: never queued.
        delete command;
        break;
    }
    if (runAfter)
        RunQueue(kRunAfterQueuing);
}

// Each pass decides whether the head is over and the next entry may be offered, then removes or
// requeues the head and takes in the deferred commands. Another pass follows only after an offer
// answered kResultDone. A call that runs to its end returns false if nothing was offered or the
// last offer got kResultNotTaken or kResultTaken.
bool tStateMachineQ::RunQueue(int32_t mode)
{
    bool result = false;
    const tQMessageBase* firstCandidate = nullptr;
    int32_t lastAnswer = kResultDone;
    bool goOn = true;
    tObjectRef<tStateMachine> alive(this);
    while (!IsQueueEmpty() && goOn && lastAnswer == kResultDone)
    {
        m_Busy = true;
        // A switch still pending is completed first, so the next command meets the new state.
        ChangeState();
        if (!alive)
            return result;
        if (IsQueueEmpty())
        {
            m_Busy = false;
            break;
        }
        tQMessageBase* head = m_Queue[0];
        goOn = false;
        bool backBehindCandidate = false;
        bool backAtEnd = false;
        const int32_t qh = head->GetQueuing();
        bool headFinished = mode == kRunCommandEnded || mode == 3 || qh == kQueuingPlaceholder || head->GetProcessed();
        if (m_Queue.GetCount() >= 2)
        {
            tQMessageBase* candidate = m_Queue[1];
            const int32_t qc = candidate->GetQueuing();
            // An unfinished head gives way to a replacing command unless it is an interrupt
            // itself, and to an interrupting one only in mode kRunAfterQueuing.
            goOn = headFinished || (qc == kQueuingReplace && qh != kQueuingInterrupt) ||
                   (qc == kQueuingInterrupt && mode == kRunAfterQueuing);
            if (mode != kRunCommandEnded && qc == kQueuingInterrupt && qh != kQueuingPlaceholder && !head->GetProcessed())
                backBehindCandidate = true;
            else if (qh == kQueuingCycle && qc != kQueuingReplace)
                backAtEnd = true;
            // No command is offered twice in one call.
            if (candidate == firstCandidate)
                goOn = false;
            // Marks where the call began: if cycling commands A and B are both done at once, the
            // third pass meets A again and stops.
            if (firstCandidate == nullptr)
                firstCandidate = candidate;
            if (goOn)
            {
                result = true;
                lastAnswer = ProcessMessage(candidate);
                if (!alive)
                    return result;
                // From here the candidate's answer decides about the head: kResultNotTaken or
                // kResultTaken leaves it in place, anything else retires it.
                headFinished = lastAnswer != kResultNotTaken && lastAnswer != kResultTaken;
                // The handler may not touch the queue (posts wait in the deferred list), so the two
                // entries are still where they were.
                if (lastAnswer == kResultDone)
                    candidate->SetProcessed(true);
                if (mode == kRunCommandEnded)
                    head->SetProcessed(true);
                // A command done at once is the head of the next pass and has already ended, so
                // the loop can move on to the one behind it.
                if (lastAnswer == kResultDone)
                    mode = kRunCommandEnded;
                if (lastAnswer == kResultNotTaken || lastAnswer == kResultTaken)
                    result = false;
                else
                {
                    OnCommandTaken(candidate);
                    if (!alive)
                        return result;
                }
            }
        }
        if (headFinished && !m_Queue.IsEmpty() && m_Queue[0] == head)
        {
            TakeQueuedAt(0);
            if (backBehindCandidate)
            {
                head->SetProcessed(false);
                m_Queue.Insert(head, m_Queue.GetCount() < 1 ? m_Queue.GetCount() : 1);
            }
            else if (backAtEnd)
            {
                head->SetProcessed(false);
                m_Queue.Add(head);
            }
            else
                delete head;
            if (IsQueueEmpty())
            {
                // m_Busy is still set, so a command added from this call waits in the deferred
                // list and is queued just below.
                OnQueueEmpty();
                if (!alive)
                    return result;
            }
        }
        // Cleared before the deferred commands are added, or AddCommand would put each one back
        // into the deferred list.
        m_Busy = false;
        tArray<tQMessageBase*> deferred = m_Deferred;
        m_Deferred.SetCount(0);
        for (int32_t i = 0; i < deferred.GetCount(); ++i)
        {
            AddCommand(deferred[i], kAddNeverRun);
            if (!alive)
            {
                // The rest has no queue to go to any more.
                for (int32_t j = i + 1; j < deferred.GetCount(); ++j)
                    delete deferred[j];
                return result;
            }
        }
    }
    m_Busy = false;
    return result;
}
