// The building's executor: the orders it hands to its occupants, the re-seating before an attack, its
// unmount, melee, death and reset, and the orders it refuses.
#include <gtest/gtest.h>

#include "MountStandIns.h"

using namespace MountStandIns;

namespace
{
class BuildingExecutor : public cMountFixture
{
protected:
    void SetUp() override
    {
        cMountFixture::SetUp();
        // The setters share one signature, so a list of member pointers turns them all on; an
        // ability left out here keeps its default of false.
        for (auto set : {&cCommandExecutorBase::SetAbleToMove, &cCommandExecutorBase::SetAbleToAttack,
                         &cCommandExecutorBase::SetAbleToMountOrUnmount})
            (m_BuildingBase.*set)(true);
        m_OccupantBase.SetAbleToAttack(true);
        m_OccupantBase.SetAbleToMove(true);
        m_OccupantBase.SetAbleToMountOrUnmount(true);
        m_Routing.buildings.insert(&m_Carrier);
        m_Building = GiveExecutor<cBuildingCommandExecutor>(m_Carrier, m_BuildingBase);
        // Drops what was logged during the setup, so that a test can compare the log from its
        // first entry.
        m_Mount.calls.clear();
    }
    int32_t BuildingState() { return m_Building->GetState()->GetStateNumber(); }
    // With kAddAndRun the order has been acted on when this returns, so the building can be
    // checked without an update. The tests hand over commands made with new and do not delete
    // them.
    void Tell(tQMessageBase* command) { m_Building->PostCommand(command, kAddAndRun); }
    // Occupants with executors of their own, seated in that order.
    void Occupy(std::initializer_list<cEntity*> units)
    {
        for (cEntity* unit : units)
        {
            m_Routing.occupants.push_back(unit);
            GiveExecutor(*unit, m_OccupantBase);
        }
    }
    std::vector<std::string> QueuedOf(cEntity& unit)
    {
        std::vector<std::string> names;
        cCommandExecutor* executor = m_Routing.executors[&unit].Get();
        for (int32_t i = 0; i < executor->GetQueueCount(); ++i)
            names.push_back(executor->GetQueuedAt(i)->GetDescriptor()->GetName().GetText());
        return names;
    }

    cBuildingCommandExecutorBase m_BuildingBase;
    cUnitCommandExecutorBase m_OccupantBase;
    cBuildingCommandExecutor* m_Building = nullptr;
    cEntity m_A, m_B, m_C;
};
} // namespace

TEST_F(BuildingExecutor, AnAttackSeatsTheOccupantsThatReachTheTargetNearestItByPriority)
{
    Occupy({&m_A, &m_B, &m_C});
    m_Mount.otherPosition = tVec3{0, 0, 0};
    // Seats at 1, 5, 3 and 20 units from the target; the first has no node (twice 1), the last is not
    // active (20 + 1000).
    m_Mount.seats = {{tVec3{9, 0, 0}, false, true}, {tVec3{5, 0, 0}}, {tVec3{7, 0, 0}}, {tVec3{-10, 0, 0}, true, false}};
    // Lower numbers go first. The seats cost 2, 5, 3 and 1020, so they fill in the order 0, 2, 1.
    // Among the units in reach B (2) precedes A (5), and C comes last despite its 1: B gets seat
    // 0, A seat 2, C seat 1, and seat 3 stays empty.
    m_Mount.priorities = {{&m_A, 5}, {&m_B, 2}, {&m_C, 1}};
    // C has the best priority but cannot reach the target 10 away; A and B can.
    m_Mount.ranges = {{&m_A, 15.0f}, {&m_B, 12.0f}, {&m_C, 8.0f}};
    cAttackTarget target(tVec3{10, 0, 0});
    auto* attack = new cCmdAttack;
    attack->SetTarget(&target);
    Tell(attack);

    EXPECT_EQ(BuildingState(), 1);
    ASSERT_GE(m_Mount.calls.size(), 1u);
    EXPECT_EQ(m_Mount.calls[0], "unmount all 3 dead too");
    const std::vector<std::pair<cEntity*, int32_t>> seated = {{&m_B, 0}, {&m_A, 2}, {&m_C, 1}};
    EXPECT_EQ(m_Mount.seatings, seated);
    ASSERT_GE(m_Mount.calls.size(), 2u);
    EXPECT_EQ(m_Mount.calls[1], "reseat 0") << "seated again quietly, so no gap closing undoes the order";
    // Orders wait in the occupants' own queues, as the move test shows, so each executor gets one
    // update before its state is read.
    for (cEntity* unit : {&m_A, &m_B, &m_C})
    {
        m_Routing.executors[unit]->UpdateState(0.1f);
        auto* state = dynamic_cast<cSTATE_Attack*>(m_Routing.executors[unit]->GetState());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->GetTarget().Get(), &target);
    }
}

TEST_F(BuildingExecutor, AnOccupantWithoutWeaponsCountsAsOutOfRangeAndTheDeadAreNotSeated)
{
    Occupy({&m_A, &m_B, &m_C});
    m_Routing.dead.push_back(&m_C);
    m_Mount.seats = {{tVec3{1, 0, 0}}, {tVec3{2, 0, 0}}, {tVec3{3, 0, 0}}};
    // A would win on priority, 0 against 9, but has no entry in the ranges and so ranks behind B.
    // B takes the nearest seat, 0, and A seat 1.
    m_Mount.priorities = {{&m_A, 0}, {&m_B, 9}};
    m_Mount.ranges = {{&m_B, 100.0f}};
    cAttackTarget target(tVec3{0, 0, 0});
    auto* attack = new cCmdAttack;
    attack->SetTarget(&target);
    Tell(attack);
    const std::vector<std::pair<cEntity*, int32_t>> seated = {{&m_B, 0}, {&m_A, 1}};
    EXPECT_EQ(m_Mount.seatings, seated);
}

TEST_F(BuildingExecutor, TheUnmountOrderLetsTheOccupantsOutByItsFlags)
{
    struct Case
    {
        int32_t flags;
        int32_t passengers;
        std::vector<std::string> calls;
    };
    // Flag 1 unmounts all without letting passengers out first, and flag 2 lets out the passengers
    // alone. Without flags both happen, unless passengers are still counted afterwards (2 here),
    // which holds back the unmount.
    const Case cases[] = {
        {0, 0, {"passengers out", "unmount all 1"}},
        {0, 2, {"passengers out"}},
        {2, 0, {"passengers out"}},
        {1, 2, {"unmount all 1"}},
    };
    for (const Case& c : cases)
    {
        m_Mount.calls.clear();
        m_Mount.passengers = c.passengers;
        auto* unmount = new cCmdUnmount;
        unmount->SetCmdFlags(c.flags);
        Tell(unmount);
        EXPECT_EQ(m_Mount.calls, c.calls) << c.flags;
        EXPECT_EQ(BuildingState(), 0);
    }
}

TEST_F(BuildingExecutor, AMoveOrStopGoesToTheOccupantsAndTheBuildingStaysIdle)
{
    Occupy({&m_A, &m_B});
    // A is put in the mounted state and B is not, yet both must receive an unmount ahead of the
    // move.
    m_Routing.executors[&m_A]->SetState_(new cSTATE_Mounted);
    auto* move = new cCmdMove;
    move->SetPos(tVec3{30, 0, 0});
    Tell(move);
    EXPECT_EQ(BuildingState(), 0);
    for (cEntity* unit : {&m_A, &m_B})
        EXPECT_EQ(QueuedOf(*unit), (std::vector<std::string>{"tQMessageBase", "cCmdUnmount", "cCmdMove"}));

    Tell(new cCmdStop);
    EXPECT_EQ(BuildingState(), 0);
    EXPECT_EQ(std::count(m_Routing.routed.begin(), m_Routing.routed.end(), "cCmdStop"), 2);
}

TEST_F(BuildingExecutor, AMeleeShowsItsIconUntilTheMountPointEndsIt)
{
    Tell(new cCmdMelee);
    EXPECT_EQ(BuildingState(), 36);
    EXPECT_EQ(m_Mount.calls, (std::vector<std::string>{"icon gfx/gui/3d_icons/melee.bmod 3", "melee share"}));
    // The mount point's message ends the melee; after the next update the building is back from
    // state 36 to 0, and hiding the icon must be the last call logged.
    GetMessageManager()->Dispatch(&m_Carrier, ClassId(cMountPoint::GetClassDescriptor()), kMountMsgMeleeEnd);
    m_Building->UpdateState(0.1f);
    EXPECT_EQ(BuildingState(), 0);
    EXPECT_EQ(m_Mount.calls.back(), "hide gfx/gui/3d_icons/melee.bmod");
}

TEST_F(BuildingExecutor, AThrownEventHoldsUntilAnotherOrderAndOrdersWithoutACellAreRefused)
{
    auto* event = new cCmdThrowEvent;
    Tell(event);
    EXPECT_EQ(BuildingState(), 34);
    m_Building->UpdateState(1.0f);
    EXPECT_EQ(BuildingState(), 34);
    Tell(new cCmdStop);
    EXPECT_EQ(BuildingState(), 0);

    cCmdFollow follow;
    cCmdMount mount;
    cCmdTurn turn;
    cCmdWait wait;
    // These orders live on the stack, so they go straight to ProcessMessage, whose answer can be
    // checked, and are not posted to the queue.
    for (tMessageBase* order : std::initializer_list<tMessageBase*>{&follow, &mount, &turn, &wait})
        EXPECT_EQ(m_Building->ProcessMessage(order), 3) << order->GetDescriptor()->GetName().GetText();
}

TEST_F(BuildingExecutor, ABuildingActivatedDeadIsResetToStandBy)
{
    cEntity ruin;
    // The unit has to be listed as dead before it gets its executor, because the starting state is
    // chosen then: 25, cSTATE_Dead, instead of 0. A stop leaves it there and a reset takes it out.
    m_Routing.dead.push_back(&ruin);
    cBuildingCommandExecutor* dead = GiveExecutor<cBuildingCommandExecutor>(ruin, m_BuildingBase);
    EXPECT_EQ(dead->GetState()->GetStateNumber(), 25);
    dead->PostCommand(new cCmdStop, kAddAndRun);
    EXPECT_EQ(dead->GetState()->GetStateNumber(), 25);
    dead->PostCommand(new cCmdReset, kAddAndRun);
    EXPECT_EQ(dead->GetState()->GetStateNumber(), 0);
}

TEST_F(BuildingExecutor, TheIdleBuildingAsksItsAIForTheGarrisonsReactions)
{
    m_Routing.ai.requests.clear();
    m_Building->UpdateState(0.1f);
    EXPECT_EQ(m_Routing.ai.requests, (std::vector<int32_t>{256, 0}));
}
