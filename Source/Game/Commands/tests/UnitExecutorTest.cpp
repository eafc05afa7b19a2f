// The unit executor's own side: what it hears from the unit's components, the states that keep or refuse
// orders, the dug-in trace, the stop of the movement, and the unit reporting back inside its own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <memory>

#include "Libs/Objects/tests/ProgLogTestSupport.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "UnitStandIns.h"

using namespace UnitStandIns;

namespace
{
// Checks how the unit executor reacts to events rather than to plain orders: component messages,
// death, activation, and calls that come back into it while it is still working. Tests put a state
// in place directly, dispatch a message or switch state, and compare state numbers and recorded
// calls. A message often just sets a pending state, which the next change or update carries out,
// whereas death switches at once and shuts the executor down. The hooks of the recording unit
// provide the re-entrant cases, up to destroying the executor inside its own call.
class UnitExecutor : public cUnitExecutorTest
{
};

// Makes a move state in the given inner state, 1 for moving or 2 for halted to fight, with a
// destination already set. The caller passes it on to the executor.
cSTATE_Move* MovingState(int32_t state = 1)
{
    auto* move = new cSTATE_Move;
    move->SetState(state);
    move->SetPos(tVec3{20, 0, 0});
    return move;
}
} // namespace

TEST_F(UnitExecutor, ItsComponentsMessagesMoveTheStateOn)
{
    struct Case
    {
        const char* what;
        // A factory and not a state, because the executor is handed a fresh object for every case.
        std::function<tStateBase*()> state;
        const cClassDescriptor* sender;
        int32_t number;
        int32_t coming;
    };
    const cClassDescriptor* controller = cUnitController::GetClassDescriptor();
    const cClassDescriptor* unit = cUnit::GetClassDescriptor();
    // Neither number nor sender decides alone. Arrive leads to 30 from inner state 1, but leaves 3
    // in place in inner state 2. Number 2 means dug out when the unit sends it and work done when
    // the heal controller does. Where the expected number is that of the starting state, as with
    // 12 for the gun out of range, the message must change nothing.
    const Case cases[] = {
        {"Arrive while moving", [] { return MovingState(1); }, controller, 0, 30},
        {"Arrive while halted to fight", [] { return MovingState(2); }, controller, 0, 3},
        {"Arrive while stopping", [] { return new cSTATE_Stopping; }, controller, 0, 30},
        {"Stopped while stopping", [] { return new cSTATE_Stopping; }, controller, 5, 0},
        {"Stopped while approaching", [] { return new cSTATE_ApproachEntity; }, controller, 5, 0},
        {"Stopped while approaching the gun, out of range", [] { return new cSTATE_ApproachHauled; }, controller, 5, 12},
        {"Stopped while moving", [] { return MovingState(1); }, controller, 5, 3},
        {"path end while moving", [] { return MovingState(1); }, controller, 6, 3},
        {"path end while approaching the gun", [] { return new cSTATE_ApproachHauled; }, controller, 6, 33},
        {"dug in", [] { return new cSTATE_DigingIn; }, unit, 1, 15},
        {"dug out", [] { return new cSTATE_DigingOut; }, unit, 2, 0},
        {"heal controller's message", [] { return new cSTATE_Heal; }, cHealController::GetClassDescriptor(), 2, 0},
        {"death", [] { return MovingState(1); }, cDRSimple::GetClassDescriptor(), 0, 25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Executor()->SetState_(c.state());
        Executor()->Start();
        Hear(c.sender, c.number);
        // With nothing pending, the coming state is the current one, so the cases that expect no
        // change can be checked the same way.
        EXPECT_EQ(ComingNumber(), c.coming);
        // Carries out the pending change, then drops whatever that may have left pending, so that
        // no case starts with the remains of the one before.
        Executor()->ChangeState();
        Executor()->SetNextState(nullptr);
    }

    // The same messages from another entity are not heard.
    cEntity other;
    Executor()->SetState_(MovingState(1));
    // The last case killed the unit, which removed the listeners. Without this start, the check
    // below would pass merely because nobody listens.
    Executor()->Start();
    Hear(controller, 0, &other);
    EXPECT_EQ(ComingNumber(), 3);
}

TEST_F(UnitExecutor, ActivationAddsNineListenersOnceAndDeactivationRemovesThemAll)
{
    cMessageRouter* router = GetMessageManager();
    Executor()->Stop();
    // Purging before each count keeps the records of removed listeners out of it, so the numbers
    // compare live listeners alone.
    router->PurgeDeadListeners();
    const int32_t without = router->GetRecordCount();
    Executor()->Start();
    // The second start must add nothing; with listeners registered twice the difference would
    // exceed nine.
    Executor()->Start();
    router->PurgeDeadListeners();
    // The unit AI's refresh listener stays for the component's life; the nine are the entity's.
    EXPECT_EQ(router->GetRecordCount(), without + 9);
    Executor()->Stop();
    router->PurgeDeadListeners();
    EXPECT_EQ(router->GetRecordCount(), without);
}

TEST_F(UnitExecutor, AMoveAttackAtThePathEndAttacksTheSameTargetAtTheNextUpdate)
{
    cAttackTarget target;
    auto* moveAttack = Enter<cSTATE_MoveAttack>();
    moveAttack->SetTarget(&target);
    moveAttack->SetFlags(5);
    Hear(cUnitController::GetClassDescriptor(), 6);
    // The message just prepares the attack; until the next update the unit is still in the
    // move-attack state, number 4.
    EXPECT_EQ(StateNumber(), 4);
    auto* attack = dynamic_cast<cSTATE_Attack*>(Executor()->GetNextState());
    ASSERT_NE(attack, nullptr);
    // Target and flags have to be carried over from the old state, which goes away with the
    // switch.
    EXPECT_EQ(attack->GetTarget().Get(), &target);
    EXPECT_EQ(attack->GetFlags(), 5);
}

TEST_F(UnitExecutor, TheTowedGunInRangeWhenStoppedStartsTheTowing)
{
    Enter<cSTATE_ApproachHauled>();
    // The counterpart of the out-of-range case in the message table: the same Stopped message
    // gives 33 here and leaves 12 there.
    m_Unit.hauledInRange = true;
    HearStopped();
    EXPECT_EQ(ComingNumber(), 33);
}

TEST_F(UnitExecutor, ADeadUnitKeepsEveryOrderButAResetAndHearsNothingMore)
{
    Hear(cDRSimple::GetClassDescriptor(), 0);
    // Death does not wait for an update: the current state, and not just the coming one, is 25 as
    // soon as the message has been dispatched.
    ASSERT_EQ(StateNumber(), 25);
    EXPECT_EQ(Executor()->GetTimerFrequency(), 0.0f);

    // Dead keeps the order for good, waiting keeps it until the wait ends, towed refuses it.
    struct Case
    {
        std::function<tStateBase*()> state;
        int32_t answer;
    };
    // The three answers differ in what becomes of the order, but in each case the state stays as
    // it was and no move reaches the unit.
    const Case cases[] = {
        {[] { return new cSTATE_Dead; }, kResultNotTaken},
        {[] { return new cSTATE_WaitingForUnits; }, kResultTaken},
        {[] { return new cSTATE_Hauled; }, kResultDone},
    };
    for (const Case& c : cases)
    {
        Executor()->SetState_(c.state());
        const int32_t number = StateNumber();
        SCOPED_TRACE(number);
        cCmdMove move;
        move.SetPos(tVec3{5, 0, 0});
        EXPECT_EQ(Answer(move), c.answer);
        EXPECT_EQ(StateNumber(), number);
        EXPECT_TRUE(m_Unit.calls.empty());
    }

    Executor()->SetState_(new cSTATE_Dead);
    cCmdReset reset;
    // The reset handler switches the state itself, so the current number is 0 straight after the
    // answer, without a ChangeState.
    EXPECT_EQ(Answer(reset), kResultDone);
    EXPECT_EQ(StateNumber(), 0);
    // The dead unit's executor was deactivated: its listeners are gone.
    Executor()->SetState_(MovingState(1));
    HearArrive();
    EXPECT_EQ(ComingNumber(), 3);
}

TEST_F(UnitExecutor, ActivatingTheExecutorOfADeadEntityMakesItDeadOnce)
{
    m_Owner.alive = false;
    m_Owner.hauler = true;
    Executor()->Start();
    EXPECT_EQ(StateNumber(), 25);
    // Starting finds the entity not alive and goes to the dead state by itself, letting go of the
    // towing on the way because the owner reports a hauler.
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"release towing"});
    cSTATE_Dead* dead = dynamic_cast<cSTATE_Dead*>(Executor()->GetState());
    Executor()->Start();
    // Comparing the pointers shows that the second start keeps the same state object, where the
    // number 25 alone could hide a new one.
    EXPECT_EQ(Executor()->GetState(), dead);
}

// A dead unit's executor read back from a save already dead and started again stays stopped: no refresh
// timer, none of the nine listeners, as when it died.
TEST_F(UnitExecutor, TheExecutorOfADeadUnitReadBackDeadStaysStoppedWhenStarted)
{
    cMessageRouter* router = GetMessageManager();
    Executor()->Stop();
    router->PurgeDeadListeners();
    const int32_t without = router->GetRecordCount();
    m_Owner.alive = false;
    // The dead state is set before the start, so there is no death to carry out and the start has
    // to recognise the state it finds.
    Executor()->SetState_(new cSTATE_Dead);
    Executor()->Start();
    router->PurgeDeadListeners();
    EXPECT_EQ(StateNumber(), 25);
    EXPECT_EQ(Executor()->GetTimerFrequency(), 0.0f);
    EXPECT_EQ(router->GetRecordCount(), without);
}

TEST_F(UnitExecutor, LeavingADugInStateWithoutDiggingOutIsTracedWithTheWholeAddress)
{
    ProgLogTest::cProgLogCapture log;
    m_Entity.SetName("Gun 7");
    struct Case
    {
        std::function<tStateBase*()> from;
        std::function<tStateBase*()> to;
        bool traced;
    };
    // Of these switches only the one from 15 straight to standing by is logged. Digging out, dying
    // and attacking from the position are regular ways out of a dug-in state, and the last pair
    // does not involve one.
    const Case cases[] = {
        {[] { return new cSTATE_Digin; }, [] { return new cSTATE_StandBy; }, true},
        {[] { return new cSTATE_DigingOut; }, [] { return new cSTATE_StandBy; }, false},
        {[] { return new cSTATE_Digin; }, [] { return new cSTATE_Dead; }, false},
        {[] { return new cSTATE_Digin; }, [] { return new cSTATE_DiginAttack; }, false},
        {[] { return new cSTATE_StandBy; }, [] { return new cSTATE_Move; }, false},
    };
    size_t lines = 0;
    for (const Case& c : cases)
    {
        Executor()->SetState_(c.from());
        SCOPED_TRACE(StateNumber());
        Executor()->GoToState(c.to());
        lines += c.traced ? 1 : 0;
        // The count is cumulative and checked after every case, so an unwanted line is reported
        // with the case that wrote it.
        EXPECT_EQ(log.Lines().size(), lines);
    }
    char expected[160];
    // PRIxPTR prints an integer of pointer width, so the address is expected without being cut to
    // 32 bits.
    std::snprintf(expected, sizeof expected,
                  "cUnitCommandExecutor::ChangeState, dug in state left, Entity = 0x%" PRIxPTR ", Gun 7, State = 15, "
                  "NextState = 0",
                  reinterpret_cast<uintptr_t>(&m_Entity));
    // Has to stop the test on failure, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(expected), std::string::npos) << log.Lines()[0];
}

TEST_F(UnitExecutor, TheMovementStopsOnlyWhenTheComingStateNeitherMovesNorWindsDown)
{
    m_Owner.ai.anchorCount = 0;
    m_Unit.position = tVec3{3, 4, 0};
    m_Unit.heading = 0.5f;
    struct Case
    {
        std::function<tStateBase*()> next;
        bool stops;
    };
    const Case cases[] = {
        {[] { return new cSTATE_Move; }, false},
        {[] { return new cSTATE_Stopping; }, false},
        {[] { return new cSTATE_Follow; }, false},
        {[] { return new cSTATE_StandBy; }, true},
        {[] { return new cSTATE_Turning; }, true},
    };
    for (const Case& c : cases)
    {
        m_Unit.calls.clear();
        Executor()->SetState_(MovingState(1));
        Executor()->GoToState(c.next());
        SCOPED_TRACE(StateNumber());
        if (!c.stops)
        {
            // Winding down still releases the movement once, on the way to state 30, while moving
            // on or following releases nothing.
            EXPECT_EQ(std::count(m_Unit.calls.begin(), m_Unit.calls.end(), "release"), StateNumber() == 30 ? 1 : 0);
            continue;
        }
        // The sequence matters here as well as the content. The target direction becomes the
        // present heading, 0.5, so the halted unit has no turn left to make.
        EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"release", "stop controller", "target direction 0.5000"}));
        // The AI's anchor is set to the place and heading where the unit came to a halt.
        EXPECT_EQ(m_Owner.ai.anchor.x, 3.0f);
        EXPECT_EQ(m_Owner.ai.dirAnchor, 0.5f);
    }
}

TEST_F(UnitExecutor, TheMountPointsStopStandsTheUnitByWithoutRunningTheQueue)
{
    Executor()->SetState_(new cSTATE_Mounting);
    // Mounting leaves this order in the queue, which gives the stop something that it must not
    // start.
    Order(new cCmdWait);
    const int32_t queued = Executor()->GetQueueCount();
    Executor()->StopAndStandBy(nullptr);
    EXPECT_EQ(m_Unit.calls.front(), "release");
    EXPECT_EQ(ComingNumber(), 0);
    EXPECT_EQ(Executor()->GetQueueCount(), queued);
}

TEST_F(UnitExecutor, AUnitReportingBackInsideTheExecutorsCallsLeavesNothingRunningOnFreedMemory)
{
    // "Stopped" at once when the controller is told to stop: the same switch ends in the idle state.
    m_Unit.movementState = 3;
    // The hook reports Stopped while the executor is still telling the controller to stop, so the
    // change to stopping and the one to idle happen within a single Order().
    m_Unit.onStopController = [&] { HearStopped(); };
    Executor()->SetState_(MovingState(1));
    Order(new cCmdStop);
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(Executor()->GetNextState(), nullptr);

    // "Arrive" at once when the move is issued, inside the queue run that takes the order.
    m_Unit.onStopController = nullptr;
    m_Unit.onMove = [&] { HearArrive(); };
    auto* again = new cCmdMove;
    again->SetPos(tVec3{9, 0, 0});
    Order(again);
    // Arrive came while the order was being taken, so it is kept as the coming state: the unit is
    // in 3 first, and the update then moves it to 30.
    EXPECT_EQ(StateNumber(), 3);
    Tick();
    EXPECT_EQ(StateNumber(), 30);

    // A new order given inside the release of the movement waits for the run in progress.
    m_Unit.onMove = nullptr;
    Executor()->SetState_(MovingState(1));
    m_Unit.onRelease = [&] {
        m_Unit.onRelease = nullptr;
        auto* turn = new cCmdTurn;
        turn->SetTarget(tVec3{1.0f, -600000.0f, 0});
        Executor()->PostCommand(turn, kAddAndRun);
    };
    Order(new cCmdStop);
    Tick();
    EXPECT_EQ(StateNumber(), 27);

    // The unit killed by its own move: the order's handler ends without touching the executor.
    m_Unit.onMove = [&] { delete Executor(); };
    auto* last = new cCmdMove;
    last->SetPos(tVec3{30, 0, 0});
    Order(last);
    EXPECT_EQ(Executor(), nullptr);
}

TEST_F(UnitExecutor, AUnitKilledInsideAnUpdateOrASwitchStopsTheExecutorAtOnce)
{
    // Death reported by the re-issued move of the move update.
    Executor()->SetState_(MovingState(1));
    // The update of a moving unit issues the move again, and the hook turns that call into a death
    // message. The update must then leave the dead state alone.
    m_Unit.onMove = [&] { Hear(cDRSimple::GetClassDescriptor(), 0); };
    Tick();
    EXPECT_EQ(StateNumber(), 25);

    // The executor destroyed by the movement stop of a leave handler.
    Executor()->SetState_(MovingState(1));
    m_Unit.onMove = nullptr;
    // Here the deletion happens halfway through a switch, when the old state releases the
    // movement, so nothing of the executor may be touched after that call returns.
    m_Unit.onRelease = [&] { delete Executor(); };
    Executor()->GoToState(new cSTATE_StandBy);
    EXPECT_EQ(Executor(), nullptr);
}
