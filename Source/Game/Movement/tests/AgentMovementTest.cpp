// One mover's path: planned in slices, published with its real start and exact end, waited on while
// other movers block the way, searched again after more than 5 s, ended within 0.7 of the goal; and
// run-overs of other sides.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/Game/Movement/tests/MovementDriveSupport.h"

using MovementTest::cMovementDrive;
using MovementTest::cRecordingUnit;

namespace
{
using AgentMovement = cMovementDrive;
} // namespace

TEST_F(AgentMovement, AnOrderAcrossOpenGroundIsPublishedFromTheUnitToTheTarget)
{
    cRecordingUnit& unit = AddUnit(tVec2{5.3f, 5.6f});
    Order({&unit}, tVec2{40.7f, 30.2f});
    Run(0.5f);
    ASSERT_GE(unit.Count(kActorPathChanged), 1);
    ASSERT_GE(unit.LastPath.size(), 2u);
    // The start is the unit's own place, the end the target itself (one member in its own cell).
    EXPECT_EQ(unit.LastPath.front().x, 5.3f);
    EXPECT_EQ(unit.LastPath.front().y, 5.6f);
    EXPECT_EQ(unit.LastPath.back().x, 40.7f);
    EXPECT_EQ(unit.LastPath.back().y, 30.2f);
    // Split at the segment length, the last piece of a segment up to half a length longer.
    for (size_t i = 1; i < unit.LastPath.size(); ++i)
    {
        const float dx = unit.LastPath[i].x - unit.LastPath[i - 1].x, dy = unit.LastPath[i].y - unit.LastPath[i - 1].y;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 15.0f + 1.0e-3f);
    }
    ASSERT_NE(unit.Agent(), nullptr);
    EXPECT_EQ(unit.Agent()->GetSearch(), nullptr);
    EXPECT_EQ(unit.Actor()->GetPublishedPath(), unit.Agent()->GetPublishedPath());
}

TEST_F(AgentMovement, ArrivalEndsTheMovementWithinPointSevenOfTheGoalOnce)
{
    struct Case
    {
        float distance;
        bool ends;
    };
    const Case cases[] = {{0.0f, true}, {0.69f, true}, {0.71f, false}, {3.0f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        m_Units.clear();
        MakeManager();
        cRecordingUnit& unit = AddUnit(tVec2{5.5f, 5.5f});
        Order({&unit}, tVec2{30.5f, 30.5f});
        Run(0.5f);
        ASSERT_NE(unit.Agent(), nullptr);
        ASSERT_NE(unit.Agent()->GetPublishedPath(), nullptr);
        // A unit on its path is registered on the centre of the path cell it passes.
        unit.Actor()->SetPosition(12.2f, 12.3f);
        EXPECT_EQ(unit.Actor()->GetPosition().x - std::floor(unit.Actor()->GetPosition().x), 0.5f);
        // Placed exactly: a waiting unit keeps its own place.
        unit.Agent()->SetBlocked(true);
        unit.Actor()->SetPosition(30.5f - c.distance, 30.5f);
        unit.Agent()->SetBlocked(false);
        Run(0.6f);
        EXPECT_EQ(unit.Agent() == nullptr, c.ends);
        EXPECT_EQ(m_Manager->GetGroupCount(), c.ends ? 0 : 1);
        if (c.ends)
        {
            EXPECT_EQ(unit.Actor()->GetState(), 1);
            EXPECT_TRUE(unit.Actor()->GetStamped());
            EXPECT_EQ(unit.Actor()->GetLastStampPosition().x, unit.Actor()->GetPosition().x);
        }
    }
}

TEST_F(AgentMovement, AMoverWithoutAPublishedPathNeverArrives)
{
    DriveByHand();
    cRecordingUnit& unit = AddUnit(tVec2{30.5f, 30.5f});
    Order({&unit}, tVec2{30.5f, 30.5f});
    m_Manager->FormGroups(0.0f);
    m_Manager->GetGroup(0)->AssignGoals(0.0f);
    unit.Agent()->CheckArrival(0.0f);
    ASSERT_NE(unit.Agent(), nullptr);
    m_Manager->Tick(0.0f);
    ASSERT_NE(unit.Agent()->GetPublishedPath(), nullptr);
    unit.Agent()->CheckArrival(0.0f);
    EXPECT_EQ(unit.Agent(), nullptr);
}

TEST_F(AgentMovement, ABlockedMoverWaitsFiveSecondsThenSearchesAgain)
{
    const auto [walker, blocker] = BlockedAhead();
    ASSERT_NE(walker->Agent(), nullptr);
    ASSERT_TRUE(walker->Agent()->GetBlocked());
    // The path, then the wait: an empty path and the waypoint to face.
    const std::vector<int32_t> heard(walker->Kinds.end() - 3, walker->Kinds.end());
    EXPECT_EQ(heard, (std::vector<int32_t>{kActorPathChanged, kActorPathChanged, kActorWaypoint}));
    EXPECT_TRUE(walker->LastPath.empty());
    EXPECT_EQ(walker->Actor()->GetWaypoint().y, 20.5f);
    EXPECT_GT(walker->Actor()->GetWaypoint().x, 5.0f);
    const float since = walker->Agent()->GetBlockedSince();
    AdvanceClock(since + 5.0f - Now());
    m_Manager->Tick(0.0f);
    EXPECT_TRUE(walker->Agent()->GetBlocked());
    EXPECT_NE(walker->Agent()->GetResultPath(), nullptr);
    AdvanceClock(0.5f);
    m_Manager->Tick(0.0f);
    EXPECT_FALSE(walker->Agent()->GetBlocked());
    EXPECT_EQ(walker->Agent()->GetResultPath(), nullptr);
    EXPECT_EQ(walker->Agent()->GetFollower(), nullptr);
    // It lost its path to the way ahead: its group serves its next search after the others, until that
    // search's path is out.
    EXPECT_TRUE(walker->Agent()->GetSearchesBehind());
    const size_t reports = walker->Kinds.size();
    for (int32_t i = 0; i < 20 && walker->Kinds.size() == reports; ++i)
        m_Manager->Tick(0.0f);
    ASSERT_GT(walker->Kinds.size(), reports);
    EXPECT_FALSE(walker->LastPath.empty());
    EXPECT_FALSE(walker->Agent()->GetSearchesBehind());
}

TEST_F(AgentMovement, ABlockedMoverMovesOnWhenTheWayClears)
{
    const auto [walker, blocker] = BlockedAhead();
    ASSERT_TRUE(walker->Agent()->GetBlocked());
    blocker->Actor()->SetPosition(30.5f, 50.5f);
    m_Manager->Tick(0.0f);
    EXPECT_FALSE(walker->Agent()->GetBlocked());
    EXPECT_EQ(walker->Kinds.back(), kActorResumed);
}

TEST_F(AgentMovement, OnlyAMoverThatRunsOverReportsVictimsOfOtherSidesWithinReach)
{
    struct Case
    {
        const char* name;
        int32_t victimSide;
        bool runnerCanRunOver;
        float distance;
        int32_t reports;
    };
    const Case cases[] = {
        {"other side within reach", 1, true, 1.0f, 1},
        {"same side", 0, true, 1.0f, 0},
        {"runner cannot run over", 1, false, 1.0f, 0},
        {"beyond size class x 1.5", 1, true, 1.6f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Units.clear();
        MakeManager();
        DriveByHand();
        cRecordingUnit& runner = AddUnit(tVec2{20.5f, 20.5f});
        runner.Actor()->SetCanRunOver(c.runnerCanRunOver);
        cRecordingUnit& victim = AddUnit(tVec2{20.5f + c.distance, 20.5f});
        victim.Actor()->LiftFootprint();
        victim.Actor()->SetCanBeRunOver(true);
        victim.Actor()->SetSide(c.victimSide);
        victim.Actor()->UpdateFootprint();
        Order({&runner}, tVec2{20.5f, 20.5f});
        m_Manager->FormGroups(0.0f);
        m_Manager->GetGroup(0)->AssignGoals(0.0f);
        m_Manager->Tick(0.0f);
        EXPECT_EQ(victim.Count(kActorRunOver), c.reports);
        if (c.reports > 0)
        {
            EXPECT_EQ(victim.Actor()->GetRunOverBy(), runner.Actor());
            EXPECT_EQ(victim.Actor()->GetRunOverPosition().x, 20.5f);
        }
    }
}

TEST_F(AgentMovement, FarOrNonNumericPlacesAndTargetsStayOffTheCellsAndLeaveNothingBehind)
{
    const float nan = std::nanf("");
    const tVec2 places[] = {{nan, 10.5f}, {1.0e30f, -1.0e30f}, {-3.0f, 70.0f}};
    const tVec2 targets[] = {{nan, nan}, {1.0e30f, 5.0f}, {-1.0e9f, 1.0e9f}};
    for (size_t i = 0; i < std::size(places); ++i)
    {
        SCOPED_TRACE(i);
        m_Units.clear();
        MakeManager();
        cRecordingUnit& stray = AddUnit(places[i]);
        stray.Actor()->SetCanBeRunOver(true);
        cRecordingUnit& unit = AddUnit(tVec2{10.5f, 10.5f});
        Order({&unit}, targets[i]);
        Order({&stray}, tVec2{20.5f, 20.5f});
        Run(1.0f);
        // Every goal lies on the grid.
        for (cRecordingUnit* u : {&unit, &stray})
            if (u->Agent() != nullptr && u->Agent()->HasGoal())
            {
                EXPECT_GE(u->Agent()->GetSearchGoal().x, 0.0f);
                EXPECT_LE(u->Agent()->GetSearchGoal().x, 64.0f);
            }
        m_Units.clear();
        EXPECT_EQ(MovementTest::DerivedStampTotal(*m_Manager), 0);
    }
}
