// Move, Follow, Stop, Turn and TurnWeapons: their refusals, goals, the bits they pass on, the states they
// run in and when those end.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/tests/ArchiveTestSupport.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "UnitStandIns.h"

using namespace UnitStandIns;

namespace
{
// Orders, updates and heard messages go into the executor; the results are read from the call log
// in m_Unit and from the AI requests and anchors in m_Owner.ai. Both logs keep growing, so tests
// clear them just before the step they judge. MoveState gives null whenever the executor is in
// some other state.
class MovementOrders : public cUnitExecutorTest
{
protected:
    cCmdMove* Move(float x, float y, int32_t flags = 0, float distance = 0.0f, int32_t group = 1)
    {
        auto* move = new cCmdMove;
        move->SetPos(tVec3{x, y, 0});
        move->SetCmdFlags(flags);
        move->SetDistance(distance);
        move->SetMovementGroupSize(group);
        return move;
    }
    cSTATE_Move* MoveState() { return dynamic_cast<cSTATE_Move*>(Executor()->GetState()); }
    const std::vector<int32_t>& Requests() { return m_Owner.ai.requests; }
};

// The angles under test are floats, so pi is rounded to float once here and the expected values go
// through the same precision.
constexpr float kPiF = static_cast<float>(kPi);
} // namespace

TEST_F(MovementOrders, AMoveStopsDistanceShortOfItsPointAndPassesItsBitsToTheUnitsMove)
{
    struct Case
    {
        float x, y, distance;
        int32_t flags;
        const char* move;
    };
    // A point 25 away with distance 10 gives 15, and 20 down the y axis with distance 5 gives -15,
    // so the shortening follows the line to the point. A point 8 away is nearer than the distance
    // 10 and is used unshortened. Bits 64, 16, 512 and 256 fill the first four digits in that
    // order, while 8, 2 and 1 leave no mark there.
    const Case cases[] = {
        {25, 0, 10, 0, "move 15,0 g3 00000"},
        {8, 0, 10, 0, "move 8,0 g3 00000"},
        {25, 0, 0, 0, "move 25,0 g3 00000"},
        {0, -20, 5, 0, "move 0,-15 g3 00000"},
        {4, 0, 0, 64, "move 4,0 g3 10000"},
        {4, 0, 0, 16, "move 4,0 g3 01000"},
        {4, 0, 0, 512, "move 4,0 g3 00100"},
        {4, 0, 0, 256, "move 4,0 g3 00010"},
        {4, 0, 0, 8 | 2 | 1, "move 4,0 g3 00000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.move);
        // Each row starts from standby with an empty log, so the single expected call can only
        // come from this row's order.
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.calls.clear();
        Order(Move(c.x, c.y, c.flags, c.distance, 3));
        EXPECT_EQ(m_Unit.calls, std::vector<std::string>{c.move});
        ASSERT_NE(MoveState(), nullptr);
        // Inner state 1 means under way; a move halted to fight has 2.
        EXPECT_EQ(MoveState()->GetState(), 1);
        EXPECT_EQ(MoveState()->GetFlags(), c.flags);
        EXPECT_EQ(MoveState()->GetMovementGroupSize(), 3);
        // The AI's anchor has to agree with the point the state keeps, otherwise the AI would
        // guard a different place from the one the unit moves to.
        EXPECT_EQ(m_Owner.ai.anchor.x, MoveState()->GetPos().x);
        EXPECT_EQ(m_Owner.ai.anchor.y, MoveState()->GetPos().y);
    }
}

TEST_F(MovementOrders, AMoveIsRefusedDugInOrUnableAndPlacesTheUnitAtOnceWithBitSeven)
{
    // State 15 is the dug-in state. The refusal leaves the unit in it and does not dig it out.
    Enter<cSTATE_Digin>();
    cCmdMove* dugIn = Move(5, 0);
    EXPECT_EQ(Answer(*dugIn), kResultDone);
    EXPECT_EQ(StateNumber(), 15);
    delete dugIn;

    Enter<cSTATE_StandBy>();
    m_Unit.canMove = false;
    cCmdMove* unable = Move(5, 0);
    EXPECT_EQ(Answer(*unable), kResultDone);
    delete unable;
    // The log has not been cleared since the start, so this covers both refusals.
    EXPECT_TRUE(m_Unit.calls.empty());

    m_Unit.canMove = true;
    // Bit seven is 128. The distance still applies, so 25 less 10 places the unit at 15. It is set
    // down without entering a move state, and the anchor follows.
    cCmdMove* place = Move(25, 0, 128, 10.0f);
    EXPECT_EQ(Answer(*place), kResultDone);
    delete place;
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"place 15,0", "pose 15,0"}));
    EXPECT_FLOAT_EQ(m_Owner.ai.anchor.x, 15.0f);
}

TEST_F(MovementOrders, AnImmobilisedVehicleHandsTheMoveToItsOccupants)
{
    cEntity driver, gunner;
    m_Owner.occupants = {&driver, &gunner};
    m_Unit.immobilised = true;
    cCmdMove* move = Move(5, 0);
    EXPECT_EQ(Answer(*move), kResultDone);
    delete move;
    // Each occupant gets its unmount before its move, one occupant after the other, because it has
    // to be out before it can walk. The vehicle itself issues nothing.
    EXPECT_EQ(m_Owner.received, (std::vector<std::string>{"cCmdUnmount", "cCmdMove", "cCmdUnmount", "cCmdMove"}));
    EXPECT_TRUE(m_Unit.calls.empty());
}

TEST_F(MovementOrders, AMoveWithAPreparedRequestFollowsItAndAnchorsAtItsTarget)
{
    cMovementDescriptor request;
    // The request's target 40,7 wins over the order's own point 5,0, both for the path and for the
    // anchor.
    request.SetTarget(40, 7);
    cCmdMove* move = Move(5, 0);
    move->SetMovementDescriptor(&request);
    Order(move);
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"move along request"});
    ASSERT_NE(MoveState(), nullptr);
    // The state keeps hold of this very request and not a copy, so the pointers are equal.
    EXPECT_EQ(MoveState()->GetMovementDescriptor().Get(), &request);
    EXPECT_EQ(m_Owner.ai.anchor.x, 40.0f);
    EXPECT_EQ(m_Owner.ai.anchor.y, 7.0f);
}

TEST_F(MovementOrders, TheMoveUpdateIssuesTheMoveAgainUnlessTheUnitIsAlreadyOnItsWay)
{
    struct Case
    {
        const char* what;
        bool airplane, serviceActor, agentAtPos, requestAtPos, bit8;
        bool reissued;
    };
    // The rows run from no mover at all to a mover that needs no new move. Aircraft and bit 8,
    // which is 256, suppress the repeat regardless of where the unit is heading; for other movers
    // it is enough that either the agent or the pending request has the goal.
    const Case cases[] = {
        {"no mover in the movement service", false, false, false, false, false, true},
        {"aircraft", true, false, false, false, false, false},
        {"mover with another goal", false, true, false, false, false, true},
        {"agent heading for the goal", false, true, true, false, false, false},
        {"request for the goal pending", false, true, false, true, false, false},
        {"bit 8", false, true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Executor()->SetState_(new cSTATE_StandBy);
        Order(Move(20, 5, c.bit8 ? 256 : 0));
        // The unit is changed only after the order, so the order's own move is the same in every
        // row and just the update sees the difference.
        m_Unit.airplane = c.airplane;
        m_Unit.serviceActor = c.serviceActor;
        m_Unit.hasAgentTarget = m_Unit.hasRequestTarget = true;
        // Both targets are reported as present, and a wrong one is off by one unit on one axis.
        // Thus only the comparison of positions decides, not whether a target exists.
        m_Unit.agentTarget = c.agentAtPos ? tVec2{20, 5} : tVec2{20, 6};
        m_Unit.requestTarget = c.requestAtPos ? tVec2{20, 5} : tVec2{21, 5};
        m_Unit.calls.clear();
        m_Owner.ai.requests.clear();
        Tick();
        EXPECT_EQ(m_Unit.calls.size(), c.reissued ? 1u : 0u);
        // The AI is asked for the same thing whether or not the move was issued again.
        EXPECT_EQ(Requests(), std::vector<int32_t>{0x10C});
    }
}

TEST_F(MovementOrders, AMoveThatEngagesOnTheWayHaltsWhileEnemiesAreKnownAndResumesWhenNoTargetLives)
{
    m_Unit.serviceActor = true;
    // With a request already at 20,0 the update has no reason to issue the move again, so the log
    // holds only the calls of the halt.
    m_Unit.hasRequestTarget = true;
    m_Unit.requestTarget = tVec2{20, 0};
    Order(Move(20, 0, 8));
    m_Unit.calls.clear();
    m_Owner.ai.knowsEnemies = true;
    m_Owner.ai.liveTarget = true;
    Tick();
    EXPECT_EQ(MoveState()->GetState(), 2);
    EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"stop controller", "release"}));
    // Halted, "Arrive" does not stop it.
    HearArrive();
    EXPECT_EQ(ComingNumber(), 3);

    m_Unit.calls.clear();
    m_Owner.ai.requests.clear();
    // A second update with the target still alive keeps the halt and does not stop the unit again.
    Tick();
    EXPECT_EQ(MoveState()->GetState(), 2);
    EXPECT_TRUE(m_Unit.calls.empty());
    m_Owner.ai.liveTarget = false;
    m_Owner.ai.knowsEnemies = false;
    Tick();
    EXPECT_EQ(MoveState()->GetState(), 1);
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"move 20,0 g1 00000"});
    // Two updates have run since the list was cleared, one halted and one resuming, and the list
    // holds two requests of 0xFFFF.
    EXPECT_EQ(Requests(), (std::vector<int32_t>{0xFFFF, 0xFFFF}));
}

TEST_F(MovementOrders, ArriveStopsTheMoveAndStoppedEndsItInTheIdleState)
{
    m_Unit.movementState = 3;
    m_Unit.currentDirection = 0.25f;
    Order(Move(30, 0));
    ASSERT_EQ(StateNumber(), 3);
    m_Unit.calls.clear();
    HearArrive();
    ASSERT_EQ(StateNumber(), 30);
    // The current direction 0.25 becomes the target direction, so the unit keeps facing the way it
    // was going and does not turn while it stops.
    EXPECT_EQ(m_Unit.calls, (std::vector<std::string>{"release", "stop controller", "target direction 0.2500"}));
    EXPECT_EQ(Executor()->GetQueueCount(), 0);
    // A second "Arrive" finds the unit already stopping and changes nothing; only "Stopped" leads
    // out of state 30.
    HearArrive();
    EXPECT_EQ(ComingNumber(), 30);
    HearStopped();
    Tick();
    EXPECT_EQ(StateNumber(), 0);
}

TEST_F(MovementOrders, AStopEndsAtOnceWhenStillWaitsOutAStoppingAndCountsAsDugInWhenDugIn)
{
    // Standing still: straight to the idle state.
    Order(new cCmdStop);
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(Executor()->GetQueueCount(), 0);

    // Moving: it stops through cSTATE_Stopping; a second Stop waits in the queue until "Stopped".
    m_Unit.movementState = 3;
    Order(Move(30, 0));
    Order(new cCmdStop);
    ASSERT_EQ(StateNumber(), 30);
    Order(new cCmdStop);
    Tick();
    EXPECT_EQ(StateNumber(), 30);
    EXPECT_EQ(Executor()->GetQueueCount(), 2);
    // The unit must be standing before "Stopped" is heard. The waiting Stop then finds it still
    // and ends at once, as in the first part, which empties the queue without an extra update.
    m_Unit.movementState = 1;
    HearStopped();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(Executor()->GetQueueCount(), 0);

    // Moving while dug in (turning in its emplacement): the stopping state counts as dug in.
    m_Unit.movementState = 2;
    auto* dugIn = Enter<cSTATE_Turning>();
    // The flag is handed on from the turning state to the stopping state. That is why the unit
    // ends in state 15 and not in standby.
    dugIn->SetFlags(kStateFlagFromDugIn);
    Order(new cCmdStop);
    ASSERT_EQ(StateNumber(), 30);
    EXPECT_TRUE(Executor()->GetState()->IsDugIn());
    HearStopped();
    EXPECT_EQ(StateNumber(), 15);
}

TEST_F(MovementOrders, FollowReplansEveryFifthUpdateOnlyWhenTheLeaderMovedAndIsFarEnough)
{
    cEntity leader;
    m_Unit.otherPosition = tVec3{10, 0, 0};
    auto* follow = new cCmdFollow;
    follow->SetTarget(&leader);
    // The plan aims 2.8 short of the leader, which is 0.7 of this distance: 10 gives 7.2 and 12.5
    // gives 9.7. The unit thus comes closer than the 4.0 beyond which it sets off.
    follow->SetDistance(4.0f);
    Order(follow);
    ASSERT_EQ(StateNumber(), 7);

    struct Step
    {
        tVec3 leaderAt;
        const char* move; // on the fifth update, or null
    };
    const Step steps[] = {
        {{10, 0, 0}, "move 7.2,0 g1 00000"}, // first plan: the leader is 10 away
        {{11, 0, 0}, nullptr},               // moved only 1.0
        {{12.5f, 0, 0}, "move 9.7,0 g1 00000"},
        {{2, 0, 0}, nullptr}, // moved far, but within 4.0 of the unit
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.leaderAt.x);
        m_Unit.otherPosition = step.leaderAt;
        // Each step takes exactly five updates, so the count starts afresh with the next one. The
        // first four must do nothing at all, not even ask the AI.
        for (int i = 0; i < 4; ++i)
            Tick();
        EXPECT_TRUE(m_Unit.calls.empty());
        EXPECT_TRUE(Requests().empty());
        Tick();
        EXPECT_EQ(m_Unit.calls, step.move != nullptr ? std::vector<std::string>{step.move} : std::vector<std::string>{});
        // The AI is asked on the fifth update even when no new move is planned.
        EXPECT_EQ(Requests(), std::vector<int32_t>{0xC});
        m_Unit.calls.clear();
        m_Owner.ai.requests.clear();
    }
    EXPECT_EQ(StateNumber(), 7);
}

TEST_F(MovementOrders, FollowIsRefusedWithoutAUnitToFollowAndEndsWhenTheLeaderLeavesTheWorld)
{
    cEntity notAUnit;
    m_Unit.notAUnit = &notAUnit;
    // The cast gives both entries the type cEntity*, without which the list's element type could
    // not be deduced.
    for (cEntity* target : {static_cast<cEntity*>(nullptr), &notAUnit})
    {
        cCmdFollow follow;
        follow.SetTarget(target);
        EXPECT_EQ(Answer(follow), kResultDone);
        EXPECT_EQ(StateNumber(), 0);
    }

    auto leader = std::make_unique<cEntity>();
    auto* follow = new cCmdFollow;
    follow->SetTarget(leader.get());
    Order(follow);
    ASSERT_EQ(StateNumber(), 7);
    leader.reset();
    // Two updates are enough, so the follower notices the loss without waiting for its fifth,
    // planning update.
    Tick();
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_TRUE(m_Unit.calls.empty());
}

TEST_F(MovementOrders, TurnFacesAnAngleOrAPointWithinItsLimitsAndEndsWithinThreeDegrees)
{
    struct Case
    {
        tVec3 target;
        int32_t flags;
        float minTurn, maxTurn;
        int32_t answer;
        float heading;
    };
    // A y of -500000 or -600000 means that x is an angle; otherwise the target is a point. Point
    // 5,5 gives pi/4. Point -5,0 gives -pi and not pi, and 7.0 becomes 7 - 2*pi, about 0.717, so
    // headings are wrapped into one turn that starts at -pi. With flag 1 the unit faces the angle
    // at once. With limits of 0.5, pi/4 (about 0.785) is out of reach and the heading stays 0.
    const Case cases[] = {
        {{1.0f, -600000.0f, 0}, 0, -10, 10, kResultNewState, 1.0f},
        {{1.0f, -500000.0f, 0}, 0, -10, 10, kResultNewState, 1.0f},
        {{5, 5, 0}, 0, -10, 10, kResultNewState, kPiF / 4},
        {{-5, 0, 0}, 0, -10, 10, kResultNewState, -kPiF},
        {{7.0f, -600000.0f, 0}, 0, -10, 10, kResultNewState, 7.0f - 2 * kPiF},
        {{5, 5, 0}, 1, -10, 10, kResultDone, kPiF / 4},
        {{5, 5, 0}, 0, -0.5f, 0.5f, kResultDone, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target.x);
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.calls.clear();
        // The turn limits are measured from this heading, so it has to be the same for each row.
        m_Unit.heading = 0.0f;
        m_Unit.minTurn = c.minTurn;
        m_Unit.maxTurn = c.maxTurn;
        cCmdTurn turn;
        turn.SetTarget(c.target);
        turn.SetCmdFlags(c.flags);
        EXPECT_EQ(Answer(turn), c.answer);
        if (c.answer == kResultNewState)
        {
            auto* turning = dynamic_cast<cSTATE_Turning*>(Executor()->GetState());
            ASSERT_NE(turning, nullptr);
            EXPECT_NEAR(turning->GetDir(), c.heading, 1e-5f);
            EXPECT_NEAR(m_Unit.targetDirection, c.heading, 1e-5f);
            EXPECT_NEAR(m_Owner.ai.dirAnchor, c.heading, 1e-5f);
        }
        else
            EXPECT_NEAR(m_Unit.heading, c.heading, 1e-5f);
    }

    // The turn goes on while the controller is three degrees or more off, then ends.
    m_Unit.minTurn = -10.0f;
    m_Unit.maxTurn = 10.0f;
    Executor()->SetState_(new cSTATE_StandBy);
    cCmdTurn turn;
    turn.SetTarget(tVec3{1.0f, -600000.0f, 0});
    Answer(turn);
    m_Owner.ai.requests.clear();
    // A false target is planted, and the update must put 1.0 back: the state sets its direction
    // again while it turns.
    m_Unit.targetDirection = 0.2f;
    // Three degrees are pi/60, about 0.0524. Just beyond that the turn goes on in state 27; just
    // inside it ends.
    m_Unit.currentDirection = 1.0f - kPiF / 60 - 1e-4f;
    Tick();
    EXPECT_EQ(StateNumber(), 27);
    EXPECT_EQ(Requests(), std::vector<int32_t>{0xC});
    EXPECT_EQ(m_Unit.targetDirection, 1.0f);
    m_Unit.currentDirection = 1.0f - kPiF / 60 + 1e-4f;
    Tick();
    EXPECT_EQ(StateNumber(), 0);
    EXPECT_EQ(m_Owner.ai.dirAnchor, 1.0f);

    // Unable to turn, or without a unit controller: refused.
    for (bool canTurn : {false, true})
    {
        // One pass has a controller but cannot turn, the other can turn but has no controller, so
        // each refusal has a single cause.
        m_Unit.canTurn = canTurn;
        m_Unit.controller = !canTurn;
        EXPECT_EQ(Answer(turn), kResultDone);
    }
}

TEST_F(MovementOrders, TurnWeaponsAimsAtAPointOrTurnsToAnAngleAndEndsWithinAThousandth)
{
    struct Case
    {
        tVec3 target;
        int32_t flags;
        int32_t answer;
        const char* call;
        int releases;
    };
    // The limit between angle and point is y = -1000 here: -1000.5 still means an angle, while
    // -1000 itself is already a point to aim at. Angles are wrapped, so 7.0 becomes 0.7168. Only
    // turning to an angle makes the AI release; aiming at a point does not.
    const Case cases[] = {
        {{0.5f, -1000.5f, 0}, 0, kResultNewState, "turret to 0.5000", 1},
        {{7.0f, -2000.0f, 0}, 1, kResultDone, "turret to 0.7168", 1},
        {{3, -1000, 0}, 0, kResultNewState, "aim 3,-1000 in arc", 0},
        {{3, 4, 0}, 1, kResultDone, "aim 3,4 in arc", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        Executor()->SetState_(new cSTATE_StandBy);
        m_Unit.calls.clear();
        m_Owner.ai.releases = 0;
        cCmdTurnWeapons turn;
        turn.SetTarget(c.target);
        turn.SetCmdFlags(c.flags);
        EXPECT_EQ(Answer(turn), c.answer);
        // Flag 1 changes the answer and the state but not the call, which is the same kind of
        // turret order either way.
        EXPECT_EQ(m_Unit.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(m_Owner.ai.releases, c.releases);
        EXPECT_EQ(StateNumber(), c.answer == kResultNewState ? 40 : 0);
    }

    // Without a turret, or unable to attack: refused.
    for (bool turret : {false, true})
    {
        // One pass lacks the turret, the other the ability to attack. The loop ends with the
        // turret present but attacking off, so only the latter has to be restored afterwards.
        m_Unit.turret = turret;
        m_Unit.canAttack = !turret;
        cCmdTurnWeapons turn;
        EXPECT_EQ(Answer(turn), kResultDone);
    }
    m_Unit.canAttack = true;

    // The weapon turn ends when the turret, a quarter turn off its own zero, is within 0.001 of the
    // wanted angle; a whole turn and more off is no nearer.
    struct Turn
    {
        float turretHeading;
        bool done;
    };
    // Less the quarter turn, the first two rows are 0.0011 and 0.0009 off the wanted 0.5, on
    // either side of the limit. The third is 4.0 below it, so a negative difference must not pass
    // for a small one. The last is exactly one full turn past it and counts as there.
    const Turn turns[] = {
        {kPiF / 2 + 0.5f + 0.0011f, false},
        {kPiF / 2 + 0.5f + 0.0009f, true},
        {kPiF / 2 + 0.5f - 4.0f, false},
        {kPiF / 2 + 0.5f + 2 * kPiF, true},
    };
    for (const Turn& t : turns)
    {
        SCOPED_TRACE(t.turretHeading);
        Executor()->SetState_(new cSTATE_StandBy);
        cCmdTurnWeapons turn;
        turn.SetTarget(tVec3{0.5f, -5000.0f, 0});
        ASSERT_EQ(Answer(turn), kResultNewState);
        // Set between the order and the update, so the update alone decides whether the turn is
        // done.
        m_Unit.turretHeading = t.turretHeading;
        Tick();
        EXPECT_EQ(StateNumber(), t.done ? 0 : 40);
    }
}

// A move halted to fight and read back from a save issues its movement again for the group it was given: a
// request for a group of none would be grouped at once, alone.
TEST_F(MovementOrders, AMoveReadBackWhileHaltedToFightIssuesItsMoveAgainForItsGroup)
{
    m_Unit.serviceActor = true;
    m_Unit.hasRequestTarget = true;
    m_Unit.requestTarget = tVec2{20, 0};
    Order(Move(20, 0, 8, 0.0f, 3));
    m_Owner.ai.knowsEnemies = true;
    m_Owner.ai.liveTarget = true;
    Tick();
    // The state is saved while halted, the case in which the group size is needed again later to
    // issue the move.
    ASSERT_EQ(MoveState()->GetState(), 2);
    const std::string text = ArchiveTest::WriteText(MoveState());
    auto* loaded = new cSTATE_Move;
    cInfArchive archive;
    ArchiveTest::ReadInto(archive, text, loaded);
    EXPECT_EQ(loaded->GetMovementGroupSize(), 3) << text;
    // The loaded state replaces the one that was saved, so from here on MoveState() returns the
    // loaded one.
    Executor()->SetState_(loaded);
    m_Unit.calls.clear();
    m_Owner.ai.liveTarget = false;
    m_Owner.ai.knowsEnemies = false;
    Tick();
    EXPECT_EQ(MoveState()->GetState(), 1);
    // The group of three is the one from the order; a move that had lost it could not show g3
    // here.
    EXPECT_EQ(m_Unit.calls, std::vector<std::string>{"move 20,0 g3 00000"});
}
