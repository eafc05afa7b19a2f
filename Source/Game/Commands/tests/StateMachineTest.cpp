// The state machine and its command queue: the queue runner's sequences (replace, interrupt answered 2
// and 3, cycles, placeholders, deferred posts), state switches with their handlers, and the cases where
// a handler's doings once freed what was still in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Commands/StateMachine.h"
#include "Source/Game/Commands/States.h"

namespace
{
// A machine whose column 0 and whose enter and leave rows call the test's functions; orders are
// cCmdThrowEvent with their tag as `Param`.
class cScriptMachine : public tStateMachineQ
{
public:
    // All script machines share one table through s_Table. Each constructor acquires it and each
    // destructor releases it, so the two calls must stay paired; the destruction test expects the
    // pointer to be null again once the last machine is gone.
    cScriptMachine() { SetTable(cStateHandlerTable::Acquire(s_Table, &Fill)); }
    ~cScriptMachine() override { cStateHandlerTable::Release(s_Table); }

    // The handler bound to the whole order column. It writes its log line before calling the
    // test's function, because that function may delete the machine and the log with it; nothing
    // of the machine is used afterwards.
    int32_t OnOrder(cCmdThrowEvent* order)
    {
        log.push_back("run " + std::to_string(order->GetParam()));
        if (onOrder)
            return onOrder(*this, *order);
        // Without a test function an order succeeds by making a wait state pending and answering
        // that there is a new state. The switch itself happens after the return, which is why "run
        // 1" comes before "leave 0" and "enter 26" in the logs.
        SetNextState(new cSTATE_Wait);
        return kResultNewState;
    }
    // Logs the number of the state being entered, then lets the test act inside the switch. The
    // callback may set another pending state or delete the machine, so the line has to be logged
    // first.
    int32_t OnEnter(tStateBase* state)
    {
        log.push_back("enter " + std::to_string(state->GetStateNumber()));
        if (onEnter)
            onEnter(*this, *state);
        return 0;
    }
    // The counterpart for the state being left; within one switch its line comes before the one of
    // the enter handler.
    int32_t OnLeave(tStateBase* state)
    {
        log.push_back("leave " + std::to_string(state->GetStateNumber()));
        if (onLeave)
            onLeave(*this, *state);
        return 0;
    }
    void OnQueueEmpty() override { ++emptied; }
    // The cast is unchecked, so tests may queue nothing but cCmdThrowEvent orders on this machine.
    // The line appears after the switch the order caused, not when its handler is called.
    void OnCommandTaken(tQMessageBase* command) override
    {
        log.push_back("taken " + std::to_string(static_cast<cCmdThrowEvent*>(command)->GetParam()));
    }

    // The tags of the queue, the placeholder as "P", a processed entry with "*".
    std::string Queue() const
    {
        // An entry that is not a cCmdThrowEvent prints as "P", and the head comes first. A
        // placeholder followed by order 1 therefore reads "P 1", and an order 1 already marked as
        // processed reads "1*".
        std::string text;
        for (int32_t i = 0; i < GetQueueCount(); ++i)
        {
            const tQMessageBase* entry = GetQueuedAt(i);
            if (!text.empty())
                text += " ";
            const auto* order = dynamic_cast<const cCmdThrowEvent*>(entry);
            text += order != nullptr ? std::to_string(order->GetParam()) : std::string("P");
            if (entry->GetProcessed())
                text += "*";
        }
        return text;
    }

    // An empty function selects the default behavior in OnOrder. When set, its return value goes
    // back to the machine unchanged as the handler's answer.
    std::function<int32_t(cScriptMachine&, cCmdThrowEvent&)> onOrder;
    std::function<void(cScriptMachine&, tStateBase&)> onEnter;
    std::function<void(cScriptMachine&, tStateBase&)> onLeave;
    std::vector<std::string> log;
    // Counts calls of OnQueueEmpty, so a test can tell one drain from repeated runs over a queue
    // that is already empty.
    int32_t emptied = 0;

    // Static because Acquire and Release work on this one pointer for every machine of the class;
    // it is null while no machine holds the table.
    static cStateHandlerTable* s_Table;

private:
    // Fills the order column for every state, plus the enter and leave handlers of the rows 0 to
    // kStateRowCount - 1. Other message columns stay empty on purpose: the dispatch test at the
    // end needs cells without a handler.
    static void Fill(cStateHandlerTable& table)
    {
        table.FillColumn(kCmdThrowEvent, BindStateHandler<&cScriptMachine::OnOrder>("scripted order"));
        for (int32_t state = 0; state < kStateRowCount; ++state)
        {
            table.SetEnter(state, BindStateHandler<&cScriptMachine::OnEnter>("scripted enter"));
            table.SetLeave(state, BindStateHandler<&cScriptMachine::OnLeave>("scripted leave"));
        }
    }
};
cStateHandlerTable* cScriptMachine::s_Table = nullptr;

// Builds an order on the heap for AddCommand. The tests never delete it after handing it over, so
// an order made here should go into exactly one queue.
cCmdThrowEvent* Order(int32_t tag, int32_t queuing)
{
    auto* order = new cCmdThrowEvent;
    order->SetParam(tag);
    order->SetQueuing(queuing);
    return order;
}

} // namespace

TEST(CommandQueue, AnAppendedOrderWaitsForTheRunnerAndReplacesThePlaceholder)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    machine.AddCommand(Order(1, kQueuingAppend), kAddQueueOnly);
    EXPECT_EQ(machine.Queue(), "P 1");
    // An empty log shows two things: SetState_ installs a state without calling its enter handler,
    // and adding the order has not offered it to any handler yet.
    EXPECT_TRUE(machine.log.empty());
    EXPECT_TRUE(machine.RunQueue(kRunFromUpdate));
    EXPECT_EQ(machine.Queue(), "1");
    EXPECT_EQ(machine.GetState()->GetStateNumber(), 26);
    // The full sequence of a successful order: its handler answers, the old state is left, the new
    // one entered, and only then is the order reported as taken.
    EXPECT_EQ(machine.log, (std::vector<std::string>{"run 1", "leave 0", "enter 26", "taken 1"}));
}

// Runs a table of short scripts, each on a fresh machine in stand-by, and compares the final queue
// and the order in which handlers were called.
TEST(CommandQueue, SequencesOfTheRunner)
{
    // One script step. Tag 0 is reserved for running the queue, so orders need tags from 1 up. For
    // such a step the second number is the run mode: 1 leaves a working command in place, while 2
    // treats it as ended.
    struct Step
    {
        int32_t tag;      // an order to add, or 0 to run the queue
        int32_t queuing;  // its mode, or the runner's mode
        int32_t run;      // AddCommand's run argument
        int32_t answer;   // what the handler answers the order (2 sets a new state)
    };
    // The expected queue is its text after the last step. The expected runs list every handler
    // call in order, so an order offered again appears twice.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        const char* queue;
        std::vector<std::string> runs;
    };
    // The modes used are 0 replace, 1 interrupt, 2 append, 3 cycle, 4 placeholder and 5 next. Take
    // the fourth cycle order: after the first run the queue is "1 2 3", and ending 1 sends it to
    // the back, "2 3 1". Order 4 goes behind 3, the last one added, giving "2 3 4 1". Ending 2
    // gives "3 4 1 2" and ending 3 gives "4 1 2 3", with 4 now running.
    const Case cases[] = {
        {"the current command stays while the next is neither replace nor interrupt",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {2, 2, 0, 2}, {0, 1, 0, 0}},
         "1 2",
         {"run 1"}},
        {"an ended command gives way to the next",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {2, 2, 0, 2}, {0, 2, 0, 0}},
         "2",
         {"run 1", "run 2"}},
        {"an interrupt runs at once and the interrupted command is put back",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {9, 1, 0, 2}},
         "9 1",
         {"run 1", "run 9"}},
        {"the interrupted command goes back right behind the interrupt, ahead of the rest",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {2, 2, 0, 2}, {3, 2, 0, 2}, {9, 1, 0, 2}},
         "9 1 2 3",
         {"run 1", "run 9"}},
        {"an interrupt done at once hands the interrupted command over again",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {9, 1, 0, 3}},
         "1",
         {"run 1", "run 9", "run 1"}},
        {"a replace clears a cycle and everything behind it",
         {{1, 3, 0, 2}, {0, 1, 0, 0}, {2, 2, 0, 2}, {3, 0, 0, 2}},
         "P 3",
         {"run 1"}},
        {"cycle orders repeat in the order given",
         {{1, 3, 0, 2}, {2, 3, 0, 2}, {3, 3, 0, 2}, {0, 1, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}, {0, 2, 0, 0}},
         "1 2 3",
         {"run 1", "run 2", "run 3", "run 1"}},
        {"a fourth cycle order goes behind the last one added",
         {{1, 3, 0, 2}, {2, 3, 0, 2}, {3, 3, 0, 2}, {0, 1, 0, 0}, {0, 2, 0, 0}, {4, 3, 0, 2}, {0, 2, 0, 0},
          {0, 2, 0, 0}},
         "4 1 2 3",
         {"run 1", "run 2", "run 3", "run 4"}},
        {"a replace ends the cycle",
         {{1, 3, 0, 2}, {2, 3, 0, 2}, {0, 1, 0, 0}, {5, 0, 0, 2}, {0, 1, 0, 0}, {0, 2, 0, 0}},
         "",
         {"run 1", "run 5"}},
        {"a lone cycle order runs once",
         {{1, 3, 0, 2}, {0, 1, 0, 0}, {0, 2, 0, 0}},
         "",
         {"run 1"}},
        {"the placeholder's mode queues nothing",
         {{1, 4, 0, 2}, {0, 1, 0, 0}},
         "",
         {}},
        {"a mode above 6 queues nothing",
         {{1, 7, 0, 2}, {0, 1, 0, 0}},
         "",
         {}},
        {"next goes behind the head without running",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {2, 2, 0, 2}, {3, 5, 0, 2}},
         "1 3 2",
         {"run 1"}},
        {"run 1 runs the queue after queuing",
         {{1, 2, 1, 2}},
         "1",
         {"run 1"}},
        {"run 2 never runs an interrupt now",
         {{1, 2, 0, 2}, {0, 1, 0, 0}, {9, 1, 2, 2}},
         "1 9",
         {"run 1"}},
        {"an order kept (answer 0) is offered again at every call",
         {{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}},
         "P 1",
         {"run 1", "run 1"}},
        {"an order refused (answer 3) leaves and the one behind it is offered at once",
         {{1, 2, 0, 3}, {2, 2, 0, 2}, {0, 1, 0, 0}},
         "2",
         {"run 1", "run 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cScriptMachine machine;
        machine.SetState_(new cSTATE_StandBy);
        // Indexed by tag, so tags in the cases must stay below 16. Each entry is overwritten when
        // its order is added.
        std::vector<int32_t> answers(16, kResultNewState);
        machine.onOrder = [&answers](cScriptMachine& m, cCmdThrowEvent& order) {
            const int32_t answer = answers[size_t(order.GetParam())];
            // Only answer 2 comes with a pending state. Answers 0 and 3 leave the machine in its
            // state, so the runner must decide about the order from the number alone.
            if (answer == kResultNewState)
                m.SetNextState(new cSTATE_Wait);
            return answer;
        };
        for (const Step& step : c.steps)
        {
            if (step.tag == 0)
                machine.RunQueue(step.queuing);
            else
            {
                // The answer must be stored before AddCommand, since an interrupt, or any order
                // added with run argument 1, can reach its handler inside that call.
                answers[size_t(step.tag)] = step.answer;
                machine.AddCommand(Order(step.tag, step.queuing), step.run);
            }
        }
        std::vector<std::string> runs;
        // Searching backwards from position 0 matches only at the start of the line, so this keeps
        // the handler calls and drops the enter, leave and taken lines.
        for (const std::string& line : machine.log)
            if (line.rfind("run ", 0) == 0)
                runs.push_back(line);
        EXPECT_EQ(machine.Queue(), c.queue);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(CommandQueue, NoCommandIsOfferedTwiceInOneCall)
{
    // Two cycle orders both done at once would otherwise go round for ever; the handler gives up after a
    // few runs so that a runner without the rule fails here instead of hanging.
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    int32_t runs = 0;
    // An order done at once goes to the back of its cycle: 1 is offered, then 2, and then 1 is at
    // the head again. There the call has to stop, which leaves two runs and the queue "1 2".
    machine.onOrder = [&runs](cScriptMachine& m, cCmdThrowEvent&) {
        if (++runs < 10)
            return kResultDone;
        m.SetNextState(new cSTATE_Wait);
        return kResultNewState;
    };
    machine.AddCommand(Order(1, kQueuingCycle), kAddQueueOnly);
    machine.AddCommand(Order(2, kQueuingCycle), kAddQueueOnly);
    machine.RunQueue(kRunFromUpdate);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(machine.Queue(), "1 2");
}

// The empty notice belongs to the moment the last order leaves. Both orders drain in one run and
// give one notice, two more runs over the empty queue add none, and order 3 brings the second.
TEST(CommandQueue, TheQueueEmptiesOncePerDrain)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    machine.onOrder = [](cScriptMachine&, cCmdThrowEvent&) { return kResultDone; };
    machine.AddCommand(Order(1, kQueuingAppend), kAddQueueOnly);
    machine.AddCommand(Order(2, kQueuingAppend), kAddQueueOnly);
    machine.RunQueue(kRunFromUpdate);
    EXPECT_EQ(machine.Queue(), "");
    EXPECT_EQ(machine.emptied, 1);
    machine.RunQueue(kRunFromUpdate);
    machine.RunQueue(kRunCommandEnded);
    EXPECT_EQ(machine.emptied, 1);
    machine.AddCommand(Order(3, kQueuingAppend), kAddAndRun);
    EXPECT_EQ(machine.emptied, 2);
}

TEST(CommandQueue, OrdersPostedWhileTheRunnerWorksWaitAndAreQueuedAfterThePass)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    machine.onOrder = [](cScriptMachine& m, cCmdThrowEvent& order) {
        if (order.GetParam() == 1)
        {
            // Would run at once outside the runner; here it waits.
            m.AddCommand(Order(7, kQueuingInterrupt), kAddAndRun);
            m.AddCommand(Order(8, kQueuingAppend), kAddAndRun);
            // Both orders are held outside the queue while the handler of order 1 is still
            // working, so the queue cannot change under the runner.
            EXPECT_EQ(m.GetDeferredCount(), 2);
        }
        m.SetNextState(new cSTATE_Wait);
        return kResultNewState;
    };
    // Order 1 runs inside this call, and the held orders are queued before it returns. Order 8 is
    // appended and interrupt 7 goes right behind the head, without a handler call for either.
    machine.AddCommand(Order(1, kQueuingAppend), kAddAndRun);
    EXPECT_EQ(machine.GetDeferredCount(), 0);
    // Queued without running: the interrupt sits right behind the head.
    EXPECT_EQ(machine.Queue(), "1 7 8");
}

TEST(StateSwitch, AnAnswerOfOneWithANewStateIsHandedToTheNewState)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    int32_t calls = 0;
    // The first two calls answer taken with a new turning state pending, so the same message goes
    // on to that state. The third answers done and ends the chain, whose answer becomes the result
    // of ProcessMessage.
    machine.onOrder = [&calls](cScriptMachine& m, cCmdThrowEvent&) {
        if (++calls < 3)
        {
            m.SetNextState(new cSTATE_Turning);
            return kResultTaken;
        }
        return kResultDone;
    };
    // The message is on the stack and bypasses the queue, so it must not be freed by the machine,
    // and no "taken" line appears. Its unset tag prints as 0.
    cCmdThrowEvent order;
    EXPECT_EQ(machine.ProcessMessage(&order), kResultDone);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"run 0", "leave 0", "enter 27", "run 0", "leave 27", "enter 27",
                                                      "run 0"}));
}

TEST(StateSwitch, EnterHandlersThatSwitchAgainRunInOrderAndEachLeftStateGoesAfterTheNextEnter)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    // These references do not keep a state alive; they turn null when it is freed, which lets the
    // test see when each state goes.
    tObjectRef<tStateBase> first(machine.GetState());
    tObjectRef<tStateBase> second;
    machine.onEnter = [&](cScriptMachine& m, tStateBase& state) {
        // The state being left still exists while the next one is entered.
        EXPECT_NE(m.GetLeavingState(), nullptr);
        if (state.GetStateNumber() == 26)
        {
            second = &state;
            // Setting the pending state from inside an enter handler does not nest a switch. State
            // 26 finishes entering first, then it is left in turn and 27 is entered.
            m.SetNextState(new cSTATE_Turning);
        }
        else
            EXPECT_TRUE(first.Get() == nullptr);
    };
    // State 0 is still there while 26 is entered and gone by the time 27 is entered. State 26 in
    // turn is freed before this call returns.
    machine.GoToState(new cSTATE_Wait);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"leave 0", "enter 26", "leave 26", "enter 27"}));
    EXPECT_EQ(first.Get(), nullptr);
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(machine.GetState()->GetStateNumber(), 27);
    EXPECT_FALSE(machine.IsSwitching());
}

TEST(StateSwitch, StoringThePendingStateAgainNeverFreesIt)
{
    // A move order's handler asks the pending move state for the move state and stores the answer: the
    // same object.
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    auto* pending = new cSTATE_Move;
    machine.SetNextState(pending);
    // On a pending move state MakeMoveState returns that same object. SetNextState must therefore
    // compare before it frees the old pending state, or it would store a pointer to a deleted one.
    machine.SetNextState(pending->MakeMoveState(tVec3(1, 2, 0), 0));
    EXPECT_EQ(machine.GetNextState(), pending);
    // Going to the pending state switches to it without freeing it first.
    machine.GoToState(pending);
    EXPECT_EQ(machine.GetState(), pending);
    EXPECT_EQ(machine.GetNextState(), nullptr);
    // Storing the current state as pending is no change; replacing it later frees nothing current.
    machine.SetNextState(machine.GetState());
    machine.SetNextState(new cSTATE_Wait);
    machine.ChangeState();
    EXPECT_EQ(machine.GetState()->GetStateNumber(), 26);
    // Re-created from stored data: the current state is replaced, a pending copy of it dropped.
    machine.SetNextState(machine.GetState());
    machine.SetState_(new cSTATE_Turning);
    EXPECT_EQ(machine.GetNextState(), nullptr);
    // A null state is ignored, so the machine keeps the turning state and is never without one.
    machine.SetState_(nullptr);
    EXPECT_EQ(machine.GetState()->GetStateNumber(), 27);
}

// Deletes the machine from its order, enter and leave handler in turn. The runner must notice this
// after each handler call and return without touching a member.
TEST(StateSwitch, AMachineDestroyedInsideItsOwnHandlersStopsAtOnce)
{
    enum eWhere
    {
        kInOrder,
        kInEnter,
        kInLeave,
    };
    for (const eWhere where : {kInOrder, kInEnter, kInLeave})
    {
        SCOPED_TRACE(int(where));
        // On the heap because the handlers delete it; the test must not delete it again.
        auto* machine = new cScriptMachine;
        machine->SetState_(new cSTATE_StandBy);
        const auto destroy = [](cScriptMachine& m) { delete &m; };
        if (where == kInOrder)
            machine->onOrder = [destroy](cScriptMachine& m, cCmdThrowEvent&) {
                // The pending state and the new-state answer would send a runner that carried on
                // straight into a switch on the deleted machine.
                m.SetNextState(new cSTATE_Wait);
                destroy(m);
                return kResultNewState;
            };
        else
        {
            // The default order behavior is needed here: it sets a wait state, and the switch from
            // stand-by to it is what reaches the leave and enter handlers.
            machine->onOrder = nullptr;
            (where == kInEnter ? machine->onEnter : machine->onLeave) = [destroy](cScriptMachine& m, tStateBase&) {
                destroy(m);
            };
        }
        // Becomes null when the machine is deleted, so the test can check that without using the
        // raw pointer.
        tObjectRef<tStateMachine> alive(machine);
        machine->AddCommand(Order(1, kQueuingAppend), kAddQueueOnly);
        // A second order is left waiting when the first one's handler ends the machine, so there
        // is still work the runner must not go on with.
        machine->AddCommand(Order(2, kQueuingAppend), kAddQueueOnly);
        machine->RunQueue(kRunFromUpdate);
        EXPECT_EQ(alive.Get(), nullptr);
    }
    // The table outlived the last machine only while its handler ran.
    EXPECT_EQ(cScriptMachine::s_Table, nullptr);
}

TEST(StateSwitch, OrdersGivenInsideASwitchAreQueuedButNotRun)
{
    cScriptMachine machine;
    machine.SetState_(new cSTATE_StandBy);
    // Both orders arrive in the middle of the switch. Order 4 is appended behind the placeholder,
    // then interrupt 5 goes between them, giving "P 5 4", although 4 asked to be run.
    machine.onEnter = [](cScriptMachine& m, tStateBase&) {
        EXPECT_TRUE(m.IsSwitching());
        m.AddCommand(Order(4, kQueuingAppend), kAddAndRun);
        m.AddCommand(Order(5, kQueuingInterrupt), kAddQueueOnly);
    };
    machine.GoToState(new cSTATE_Wait);
    EXPECT_EQ(machine.Queue(), "P 5 4");
    EXPECT_EQ(std::count(machine.log.begin(), machine.log.end(), "run 4"), 0);
}

// Dispatches straight through the table. With no handler in the cell, the state's own answer
// counts: 3 for stand-by, 1 for waiting for units and 0 for dead.
TEST(StateHandlerTable, AnEmptyCellIsAnsweredByTheStateAndOutsideNumbersMeetEmptyCells)
{
    cScriptMachine machine;
    cStateHandlerTable& table = *machine.GetTable();
    struct Case
    {
        tStateBase* state;
        int32_t message;
        int32_t result;
    };
    cSTATE_StandBy standBy;
    cSTATE_WaitingForUnits waiting;
    cSTATE_Dead dead;
    // Number 41 lies outside the filled rows, so even the order column, which has a handler in
    // every row of the table, is expected to give the state's own answer of 3.
    tStateBase outside(41);
    const Case cases[] = {
        {&standBy, kCmdStop, 3}, {&waiting, kCmdStop, 1}, {&dead, kCmdStop, 0},
        {&standBy, 43, 3},       {&standBy, -1, 3},       {&outside, kCmdThrowEvent, 3},
        {&dead, 99, 0},
    };
    for (const Case& c : cases)
    {
        // A plain message is enough, because none of the cases may reach OnOrder, which expects a
        // cCmdThrowEvent.
        tMessageBase message(c.message);
        EXPECT_EQ(table.Dispatch(machine, *c.state, message), c.result) << c.message;
    }
}
