// The state machine with its command queue, which every command executor is. The machine owns the
// current state and at most one pending state; messages go to the executor class's state-handler table,
// and switches run the leave handler of the old state and the enter handler of the new one. The queue
// holds the commands in running order, the current one (or an idle placeholder) at its head; the queue
// runner decides whether the entry behind the head takes over.
// Ownership: the machine owns `State_`, `NextState_` (when it is not `State_`) and every queued command.
// A handler never deletes a state: it stores a new one with SetNextState, which frees the pending one it
// replaces unless that is current or the one being stored. A machine destroyed inside its own handler
// stops at once; nothing it held is touched again. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/Controller.h"

class cStateHandlerTable;

// Handler results.
enum eHandlerResult : int32_t
{
    kResultNotTaken = 0,
    kResultTaken = 1,
    kResultNewState = 2,
    kResultDone = 3,
};

// How AddCommand runs the queue: 0 queue only (interrupts still run), 1 run after queuing, 2 never now.
enum eAddCommandRun : int32_t
{
    kAddQueueOnly = 0,
    kAddAndRun = 1,
    kAddNeverRun = 2,
};

// Who calls RunQueue: 0 after queuing, 1 the periodic update, 2 the current command has ended.
enum eRunQueueMode : int32_t
{
    kRunAfterQueuing = 0,
    kRunFromUpdate = 1,
    kRunCommandEnded = 2,
};

class tStateMachine : public cController
{
public:
    QV_DECLARE_DESCRIPTOR(tStateMachine)

    tStateMachine() = default;
    tStateMachine(const tStateMachine&) = delete;
    tStateMachine& operator=(const tStateMachine&) = delete;
    ~tStateMachine() override;

    tStateBase* GetState() const { return m_State; }
    tStateBase* GetNextState() const { return m_NextState; }
    // The state being left while ChangeState runs, else null.
    tStateBase* GetLeavingState() const { return m_Leaving.IsEmpty() ? nullptr : m_Leaving[m_Leaving.GetCount() - 1]; }
    cStateHandlerTable* GetTable() const { return m_Table; }
    bool IsSwitching() const { return m_Switching; }
    // The coming state: the pending one, or the current one.
    tStateBase* GetComingState() const { return m_NextState != nullptr ? m_NextState : m_State; }

    // Re-creation from stored data: replaces the current state without running a handler. A null or
    // foreign object is refused and the current state kept.
    virtual void SetState_(tStateBase* state);
    // Stores the pending state; the pending state it replaces is freed unless it is current.
    virtual void SetNextState(tStateBase* state);

    virtual void ChangeState();
    // Makes the state pending (as SetNextState) and switches at once.
    virtual void GoToState(tStateBase* state);
    virtual bool AcceptsMessage(tMessageBase* message);
    virtual int32_t ProcessMessage(tMessageBase* message);
    // 3 without a table or a current state; else the table's answer.
    virtual int32_t Dispatch(tMessageBase* message);

protected:
    void SetTable(cStateHandlerTable* table) { m_Table = table; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    bool IsLeaving(const tStateBase* state) const;

    tStateBase* m_State = nullptr;
    tStateBase* m_NextState = nullptr;
    // The states being left, innermost switch last; freed with the machine when it dies mid-switch.
    tArray<tStateBase*> m_Leaving{1};
    cStateHandlerTable* m_Table = nullptr;
    bool m_Switching = false;
};

class tStateMachineQ : public tStateMachine
{
public:
    QV_DECLARE_DESCRIPTOR(tStateMachineQ)

    tStateMachineQ() = default;
    // Destroys every queued and deferred command.
    ~tStateMachineQ() override;

    int32_t GetQueueCount() const { return m_Queue.GetCount(); }
    tQMessageBase* GetQueuedAt(int32_t position) const { return m_Queue[position]; }
    int32_t GetDeferredCount() const { return m_Deferred.GetCount(); }
    bool IsBusy() const { return m_Busy; }

    // -1 appends. A message whose stored mode is outside 0..6 (stored data) is destroyed, not queued.
    virtual void InsertQueued(tQMessageBase* message, int32_t position);
    // Destroys the message at the position.
    virtual void RemoveQueuedAt(int32_t position);
    // Takes the command in any case.
    virtual void AddCommand(tQMessageBase* command, int32_t run);
    // True when the last command handed over answered 2 or 3.
    virtual bool RunQueue(int32_t mode);
    virtual bool IsQueueEmpty() const { return m_Queue.GetCount() == 0; }
    virtual void OnQueueEmpty() {}
    virtual void OnCommandTaken(tQMessageBase*) {}

    // The idle placeholder the queue keeps at its head while no command is current.
    static tQMessageBase* MakePlaceholder() { return new tQMessageBase(-1, kQueuingPlaceholder); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void SwapQueued(int32_t i, int32_t j);
    // Takes the entry out without destroying it.
    tQMessageBase* TakeQueuedAt(int32_t position);
    void ClearQueue();

    tArray<tQMessageBase*> m_Queue{1};
    tArray<tQMessageBase*> m_Deferred{1};
    bool m_Busy = false;
};
