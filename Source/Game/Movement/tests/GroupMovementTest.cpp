// Requests of one order becoming one group movement, its goals and its common speed, and the manager's
// answers about targets.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/LogChannel.h"
#include "Source/Game/Movement/tests/MovementDriveSupport.h"

using MovementTest::cMovementDrive;
using MovementTest::cRecordingUnit;

namespace
{
class GroupMovement : public cMovementDrive
{
protected:
    std::vector<cRecordingUnit*> Line(int32_t n, const tVec2& first, float spacing = 2.0f)
    {
        std::vector<cRecordingUnit*> units;
        for (int32_t i = 0; i < n; ++i)
            units.push_back(&AddUnit(tVec2{first.x + spacing * float(i), first.y}));
        return units;
    }
    // A manager driven by hand over a level with a wall across it, open only at its far end: every way
    // east is a long search. The test unregisters the wall.
    void BuildWall()
    {
        MakeManager(64.0f);
        DriveByHand();
        for (int32_t y = 0; y < 60; ++y)
            m_Wall.Set(32, y, 0x40);
        m_Manager->RegisterGrid(&m_Wall);
    }

    cPassabilityGrid m_Wall{64, 64};
};
} // namespace

TEST_F(GroupMovement, TenUnitsOfOneOrderBecomeOneGroupAtTheNextPass)
{
    DriveByHand();
    const std::vector<cRecordingUnit*> units = Line(10, tVec2{5.5f, 5.5f});
    Order(units, tVec2{40.5f, 40.5f});
    ASSERT_EQ(m_Manager->GetPendingRequestCount(), 1);
    EXPECT_EQ(m_Manager->GetPendingRequest(0)->GetActorCount(), 10);
    EXPECT_EQ(m_Manager->GetRequestCount(), 10);
    m_Manager->FormGroups(0.0f);
    EXPECT_EQ(m_Manager->GetPendingRequestCount(), 0);
    ASSERT_EQ(m_Manager->GetGroupCount(), 1);
    cGroupMovement* group = m_Manager->GetGroup(0);
    ASSERT_EQ(group->GetMemberCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(group->GetMember(i)->GetActor(), units[size_t(i)]->Actor());
        EXPECT_EQ(units[size_t(i)]->Actor()->GetState(), 0);
    }
    // The running mean of the members' places.
    EXPECT_FLOAT_EQ(group->GetCentre().x, 14.5f);
    EXPECT_FLOAT_EQ(group->GetCentre().y, 5.5f);
}

TEST_F(GroupMovement, ARequestCollectsItsMembersForOneSecond)
{
    DriveByHand();
    struct Case
    {
        float waited;
        int32_t submitted;
        bool grouped;
    };
    // Two of three members: pending until the window of 1.0 s is over; all three: at once.
    const Case cases[] = {{0.0f, 3, true}, {0.5f, 2, false}, {0.96875f, 2, false}, {1.0f, 2, true}, {1.5f, 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.submitted << " of 3 after " << c.waited << " s");
        m_Units.clear();
        MakeManager();
        DriveByHand();
        const std::vector<cRecordingUnit*> units = Line(c.submitted, tVec2{5.5f, 5.5f});
        for (cRecordingUnit* unit : units)
        {
            auto* request = new cMovementDescriptor;
            request->AddActor(unit->Actor());
            request->SetTarget(30.5f, 30.5f);
            request->SetExpectedMemberCount(3);
            m_Manager->SubmitRequest(request);
        }
        AdvanceClock(c.waited);
        m_Manager->FormGroups(0.0f);
        EXPECT_EQ(m_Manager->GetGroupCount(), c.grouped ? 1 : 0);
        EXPECT_EQ(m_Manager->GetPendingRequestCount(), c.grouped ? 0 : 1);
        if (c.grouped)
        {
            EXPECT_EQ(m_Manager->GetGroup(0)->GetMemberCount(), c.submitted);
        }
    }
}

TEST_F(GroupMovement, OrdersToTargetsThatDifferAtAllNeverMerge)
{
    DriveByHand();
    const float base = 20.25f;
    const float others[] = {base, std::nextafter(base, 100.0f), std::nextafter(base, 0.0f), base + 1.0f};
    const int32_t pending[] = {1, 2, 2, 2};
    for (size_t i = 0; i < std::size(others); ++i)
    {
        SCOPED_TRACE(i);
        m_Units.clear();
        MakeManager();
        cRecordingUnit& a = AddUnit(tVec2{3.5f, 3.5f});
        cRecordingUnit& b = AddUnit(tVec2{6.5f, 3.5f});
        Order({&a}, tVec2{base, 30.0f});
        Order({&b}, tVec2{others[i], 30.0f});
        EXPECT_EQ(m_Manager->GetPendingRequestCount(), pending[i]);
        // The same difference in y.
        m_Units.clear();
        MakeManager();
        cRecordingUnit& c = AddUnit(tVec2{3.5f, 3.5f});
        cRecordingUnit& d = AddUnit(tVec2{6.5f, 3.5f});
        Order({&c}, tVec2{30.0f, base});
        Order({&d}, tVec2{30.0f, others[i]});
        EXPECT_EQ(m_Manager->GetPendingRequestCount(), pending[i]);
    }
}

TEST_F(GroupMovement, ANewOrderTakesTheUnitOutOfItsPendingRequestAndWithdrawsEmptyOnes)
{
    DriveByHand();
    cRecordingUnit& a = AddUnit(tVec2{3.5f, 3.5f});
    cRecordingUnit& b = AddUnit(tVec2{6.5f, 3.5f});
    Order({&a, &b}, tVec2{30.5f, 30.5f});
    ASSERT_EQ(m_Manager->GetPendingRequestCount(), 1);
    // a leaves the pair's request (which now waits for b alone) for an order of its own.
    Order({&a}, tVec2{10.5f, 40.5f});
    ASSERT_EQ(m_Manager->GetPendingRequestCount(), 2);
    EXPECT_EQ(m_Manager->GetPendingRequest(0)->GetActor(0), b.Actor());
    EXPECT_EQ(m_Manager->GetPendingRequest(0)->GetExpectedMemberCount(), 1);
    EXPECT_EQ(m_Manager->GetCurrentTarget(a.Actor()).y, 40.5f);
    // b re-ordered too: its old request waits for no one and goes.
    Order({&b}, tVec2{50.5f, 50.5f});
    EXPECT_EQ(m_Manager->GetPendingRequestCount(), 2);
    // Withdrawing an actor that has no movement and is in no request changes nothing.
    cRecordingUnit& idle = AddUnit(tVec2{20.5f, 20.5f});
    m_Manager->ReleaseActorMovement(idle.Actor(), true);
    EXPECT_EQ(m_Manager->GetPendingRequestCount(), 2);
    EXPECT_TRUE(idle.Kinds.empty());
}

TEST_F(GroupMovement, TheCommonSpeedIsTheSlowestMembersAndFollowsWhoLeaves)
{
    DriveByHand();
    cRecordingUnit& fast = AddUnit(tVec2{3.5f, 3.5f}, 10.0f);
    cRecordingUnit& slow = AddUnit(tVec2{6.5f, 3.5f}, 6.0f);
    cRecordingUnit& mid = AddUnit(tVec2{9.5f, 3.5f}, 8.0f);
    Order({&fast, &slow, &mid}, tVec2{30.5f, 30.5f}, false, true);
    m_Manager->FormGroups(0.0f);
    ASSERT_EQ(m_Manager->GetGroupCount(), 1);
    cGroupMovement* group = m_Manager->GetGroup(0);
    EXPECT_EQ(group->GetCommonSpeed(), 6.0f);
    // With the keep-offsets flag every member moves at the common speed.
    EXPECT_EQ(fast.Actor()->GetSpeed(), 6.0f);
    EXPECT_EQ(fast.Count(kActorSpeedChanged), 1);
    m_Manager->ReleaseActorMovement(slow.Actor(), true);
    EXPECT_EQ(group->GetCommonSpeed(), 8.0f);
    EXPECT_EQ(fast.Count(kActorSpeedChanged), 2);
    EXPECT_EQ(fast.LastSpeed, 8.0f);
    EXPECT_EQ(mid.Count(kActorSpeedChanged), 2);
    EXPECT_EQ(slow.Actor()->GetSpeed(), 6.0f);
    // A member's own change of speed makes the group look again.
    mid.Actor()->SetSpeed(12.0f);
    EXPECT_EQ(group->GetCommonSpeed(), 10.0f);
    EXPECT_EQ(fast.LastSpeed, 10.0f);
}

TEST_F(GroupMovement, AGroupOfFastMembersKeepsTheTopSpeedAndTheLastLeaverEndsIt)
{
    DriveByHand();
    cRecordingUnit& a = AddUnit(tVec2{3.5f, 3.5f}, 5000.0f);
    cRecordingUnit& b = AddUnit(tVec2{6.5f, 3.5f}, 1200.0f);
    Order({&a, &b}, tVec2{30.5f, 30.5f});
    m_Manager->FormGroups(0.0f);
    ASSERT_EQ(m_Manager->GetGroupCount(), 1);
    EXPECT_EQ(m_Manager->GetGroup(0)->GetCommonSpeed(), kGroupTopSpeed);
    // Without keep-offsets a member moves at its own speed.
    EXPECT_EQ(b.Actor()->GetSpeed(), 1200.0f);
    m_Manager->ReleaseActorMovement(a.Actor(), true);
    m_Manager->ReleaseActorMovement(b.Actor(), true);
    EXPECT_EQ(m_Manager->GetGroupCount(), 0);
    EXPECT_EQ(a.Actor()->GetAgent(), nullptr);
    EXPECT_EQ(a.Actor()->GetState(), 1);
    // Released outside the grouping pass, each was told to wait with an empty path.
    EXPECT_EQ(a.Count(kActorPathChanged), 1);
    EXPECT_TRUE(a.LastPath.empty());
}

TEST_F(GroupMovement, AReleaseInsideTheGroupingPassPublishesNoEmptyPath)
{
    DriveByHand();
    cRecordingUnit& a = AddUnit(tVec2{3.5f, 3.5f});
    Order({&a}, tVec2{30.5f, 30.5f});
    m_Manager->FormGroups(0.0f);
    ASSERT_NE(a.Agent(), nullptr);
    const int32_t paths = a.Count(kActorPathChanged);
    // The second order ends the first movement in the grouping pass.
    Order({&a}, tVec2{40.5f, 10.5f});
    m_Manager->FormGroups(0.0f);
    EXPECT_EQ(a.Count(kActorPathChanged), paths);
    ASSERT_EQ(m_Manager->GetGroupCount(), 1);
    EXPECT_EQ(m_Manager->GetCurrentTarget(a.Actor()).x, 40.5f);
}

TEST_F(GroupMovement, GoalsKeepTheArrangementAndALoneMemberGetsItsPlaceExactly)
{
    DriveByHand();
    struct Case
    {
        const char* name;
        std::vector<tVec2> places;
        tVec2 target;
        bool exact;
    };
    const Case cases[] = {
        {"one member, its own place", {{10.3f, 10.7f}}, {30.3f, 20.6f}, false},
        {"two members of equal offsets", {{10.5f, 10.5f}, {14.5f, 10.5f}}, {30.5f, 30.5f}, false},
        {"exact goal", {{10.5f, 10.5f}, {14.5f, 10.5f}, {12.5f, 14.5f}}, {30.25f, 30.75f}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Units.clear();
        MakeManager();
        DriveByHand();
        std::vector<cRecordingUnit*> units;
        for (const tVec2& p : c.places)
            units.push_back(&AddUnit(p));
        Order(units, c.target, c.exact);
        m_Manager->FormGroups(0.0f);
        ASSERT_EQ(m_Manager->GetGroupCount(), 1);
        m_Manager->GetGroup(0)->AssignGoals(0.0f);
        if (c.places.size() == 1)
        {
            const tVec2 goal = units[0]->Agent()->GetAssignedGoal();
            EXPECT_EQ(goal.x, c.target.x);
            EXPECT_EQ(goal.y, c.target.y);
        }
        else if (!c.exact)
        {
            // Equal offsets: the earlier member takes the target's cell, the later one the next free
            // cell along its ray, its reserved disc's width away.
            const tVec2 first = units[0]->Agent()->GetAssignedGoal();
            const tVec2 second = units[1]->Agent()->GetAssignedGoal();
            EXPECT_EQ(int32_t(first.x), 30);
            EXPECT_EQ(int32_t(first.y), 30);
            EXPECT_GT(int32_t(second.x), 31);
            EXPECT_EQ(int32_t(second.y), 30);
        }
        else
            for (cRecordingUnit* unit : units)
            {
                // Jittered inside the target's cell.
                const tVec2 goal = unit->Agent()->GetAssignedGoal();
                EXPECT_EQ(int32_t(goal.x), 30);
                EXPECT_EQ(int32_t(goal.y), 30);
                EXPECT_LE(std::fabs(goal.x - 30.5f), 0.25f);
                EXPECT_LE(std::fabs(goal.y - 30.5f), 0.25f);
            }
        for (cRecordingUnit* unit : units)
            EXPECT_TRUE(unit->Agent()->HasGoal());
    }
}

TEST_F(GroupMovement, KeepingOffsetsReservesNoDestinations)
{
    DriveByHand();
    cRecordingUnit& a = AddUnit(tVec2{10.5f, 10.5f});
    cRecordingUnit& b = AddUnit(tVec2{14.5f, 10.5f});
    Order({&a, &b}, tVec2{30.5f, 30.5f}, false, true);
    m_Manager->FormGroups(0.0f);
    const std::vector<int32_t> before = m_Manager->GetMovementMap().GetDerivedGrid(0).GetSums();
    m_Manager->GetGroup(0)->AssignGoals(0.0f);
    EXPECT_EQ(m_Manager->GetMovementMap().GetDerivedGrid(0).GetSums(), before);
    // Each member's goal is the free cell nearest its place in the arrangement (jittered).
    EXPECT_EQ(int32_t(a.Agent()->GetAssignedGoal().x), 28);
    EXPECT_EQ(int32_t(b.Agent()->GetAssignedGoal().x), 32);
}

TEST_F(GroupMovement, TargetsComeFromTheRequestOrTheMovement)
{
    DriveByHand();
    cRecordingUnit& a = AddUnit(tVec2{10.5f, 10.5f});
    tVec2 goal{0.0f, 0.0f};
    const tVec2 none = m_Manager->GetCurrentTarget(a.Actor());
    EXPECT_EQ(none.x, kNoMovementTarget);
    EXPECT_EQ(none.y, kNoMovementTarget);
    EXPECT_FALSE(m_Manager->GetRequestedTarget(a.Actor(), goal));
    Order({&a}, tVec2{30.5f, 20.5f});
    EXPECT_TRUE(m_Manager->GetActorGoal(a.Actor(), goal));
    EXPECT_EQ(goal.x, 30.5f);
    m_Manager->FormGroups(0.0f);
    EXPECT_EQ(m_Manager->GetCurrentTarget(a.Actor()).y, 20.5f);
    EXPECT_TRUE(m_Manager->GetRequestedTarget(a.Actor(), goal));
    EXPECT_EQ(goal.y, 20.5f);
    // A pending request answers before the movement: the last for the current target, the first for
    // the requested one.
    auto* second = new cMovementDescriptor;
    second->AddActor(a.Actor());
    second->AddActor(AddUnit(tVec2{3.5f, 3.5f}).Actor());
    second->SetTarget(5.5f, 5.5f);
    second->SetExpectedMemberCount(3);
    m_Manager->SubmitRequest(second);
    EXPECT_EQ(m_Manager->GetCurrentTarget(a.Actor()).x, 5.5f);
}

TEST_F(GroupMovement, TheRequestCountGoesToTheLogAfterMoreThanTenSeconds)
{
    cLogChannel log("MovementRequests", cString());
    m_Manager->SetReportChannel(&log);
    cRecordingUnit& a = AddUnit(tVec2{10.5f, 10.5f});
    cRecordingUnit& b = AddUnit(tVec2{14.5f, 10.5f});
    Order({&a, &b}, tVec2{30.5f, 30.5f});
    Order({&a}, tVec2{40.5f, 30.5f});
    Run(9.9f);
    EXPECT_EQ(log.GetLines().GetCount(), 0);
    Run(0.3f);
    ASSERT_EQ(log.GetLines().GetCount(), 1);
    const std::string line = log.GetLines().GetLine(0)->GetText();
    // Actors, not requests.
    EXPECT_NE(line.find("Requests during 10.0 secs: 3"), std::string::npos) << line;
    m_Manager->SetReportChannel(nullptr);
}

// A tick's search steps are shared out in group order. Each new search first takes its 10 planning steps
// (30 of the 250), then each group may take half of what is left plus one: 111, 55 and 28 more.
TEST_F(GroupMovement, EachGroupsSearchTakesHalfOfTheTicksStepsLeftPlusOne)
{
    BuildWall();
    std::vector<cRecordingUnit*> units;
    for (const float y : {10.5f, 20.5f, 30.5f})
    {
        units.push_back(&AddUnit(tVec2{5.5f, y}));
        Order({units.back()}, tVec2{58.5f, y});
    }
    m_Manager->FormGroups(0.0f);
    ASSERT_EQ(m_Manager->GetGroupCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        m_Manager->GetGroup(i)->AssignGoals(0.0f);
    m_Manager->Tick(0.0f);
    const int32_t expected[] = {10 + 111, 10 + 55, 10 + 28};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_NE(units[i]->Agent(), nullptr);
        ASSERT_NE(units[i]->Agent()->GetSearch(), nullptr) << "search " << i << " ended early";
        EXPECT_EQ(units[i]->Agent()->GetSearch()->GetExpansionCount(), expected[i]) << "search " << i;
    }
    m_Manager->UnregisterGrid(&m_Wall);
}

TEST_F(GroupMovement, AMemberThatLostItsPathSearchesAfterTheOthers)
{
    // Behind the wall neither search ends within a tick's steps.
    BuildWall();
    cRecordingUnit& first = AddUnit(tVec2{5.5f, 20.5f});
    cRecordingUnit& second = AddUnit(tVec2{5.5f, 30.5f});
    Order({&first, &second}, tVec2{58.5f, 25.5f});
    m_Manager->FormGroups(0.0f);
    ASSERT_EQ(m_Manager->GetGroupCount(), 1);
    m_Manager->GetGroup(0)->AssignGoals(0.0f);
    ASSERT_EQ(m_Manager->GetGroup(0)->GetMember(0), first.Agent());
    // Their first steps, then the group's pass (half of the tick's steps left plus one) to the first member.
    m_Manager->Tick(0.0f);
    ASSERT_NE(first.Agent()->GetSearch(), nullptr);
    ASSERT_NE(second.Agent()->GetSearch(), nullptr);
    const int32_t firstCells = first.Agent()->GetSearch()->GetExpansionCount();
    const int32_t secondCells = second.Agent()->GetSearch()->GetExpansionCount();
    EXPECT_GT(firstCells, 100);
    EXPECT_EQ(secondCells, 10);
    // The first member searches again after its path was dropped: the pass goes to the second now. In
    // member order a dense column's rear, whose paths the ranks ahead block at once, took every step.
    first.Agent()->SetSearchesBehind(true);
    m_Manager->Tick(0.0f);
    EXPECT_EQ(first.Agent()->GetSearch()->GetExpansionCount(), firstCells);
    EXPECT_GT(second.Agent()->GetSearch()->GetExpansionCount(), secondCells + 100);
    m_Manager->UnregisterGrid(&m_Wall);
}
