// Waiting for units: who is listed, what keeps or ends the wait, what the units still listed hear when it
// ends early, and the chains between a mounting soldier's executor and the waiting vehicle's.
#include <gtest/gtest.h>

#include "MountStandIns.h"

using namespace MountStandIns;

namespace
{
class WaitingOrders : public cMountFixture
{
protected:
    void SetUp() override
    {
        cMountFixture::SetUp();
        m_VehicleBase.SetAbleToMove(true);
        m_Vehicle = GiveExecutor(m_Carrier, m_VehicleBase);
        m_Mount.vehicleKinds.insert(&m_Carrier);
    }
    cSTATE_WaitingForUnits* Waiting() { return dynamic_cast<cSTATE_WaitingForUnits*>(m_Vehicle->GetState()); }
    std::vector<cEntity*> Listed()
    {
        std::vector<cEntity*> listed;
        if (cSTATE_WaitingForUnits* waiting = Waiting())
            for (int32_t i = 0; i < waiting->GetWaitListCount(); ++i)
                listed.push_back(waiting->GetWaitListAt(i).Get());
        return listed;
    }
    int32_t VehicleState() { return m_Vehicle->GetState()->GetStateNumber(); }
    void Tell(tQMessageBase* command) { m_Vehicle->PostCommand(command, kAddAndRun); }
    void Dies(cEntity& unit)
    {
        GetMessageManager()->Dispatch(&unit, ClassId(cDRSimple::GetClassDescriptor()), 0);
    }
    cCmdMove* MoveTo(float x)
    {
        auto* move = new cCmdMove;
        move->SetPos(tVec3{x, 0, 0});
        move->SetQueuing(kQueuingAppend);
        return move;
    }

    cUnitCommandExecutorBase m_VehicleBase;
    cUnitCommandExecutor* m_Vehicle = nullptr;
    cEntity m_Other;
};
} // namespace

TEST_F(WaitingOrders, AVehicleWaitsForEverySenderAndKeepsItsOrdersUntilTheLastHasCome)
{
    Tell(From<cCmdWaitForMe>(m_Entity));
    ASSERT_EQ(VehicleState(), 31);
    EXPECT_EQ(Listed(), std::vector<cEntity*>{&m_Entity});
    Tell(From<cCmdWaitForMe>(m_Other));
    Tell(From<cCmdWaitForMe>(m_Entity));
    EXPECT_EQ(Listed(), (std::vector<cEntity*>{&m_Entity, &m_Other}));

    Tell(MoveTo(30));
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 31);
    EXPECT_EQ(m_Routing.ai.requests.back(), 0xFEFE);

    Tell(From<cCmdDontWaitForMe>(m_Entity));
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(Listed(), std::vector<cEntity*>{&m_Other});
    EXPECT_EQ(VehicleState(), 31);

    // The other one dies on the way: nobody is left to wait for, the wait ends, and the queued move
    // runs at the next update.
    Dies(m_Other);
    EXPECT_TRUE(Listed().empty());
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 0);
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 3);
}

TEST_F(WaitingOrders, ADugInUnitReturnsToItsHoleAndOneNotWaitingRefusesDontWaitForMe)
{
    cCmdDontWaitForMe* notWaiting = From<cCmdDontWaitForMe>(m_Entity);
    EXPECT_EQ(m_Vehicle->ProcessMessage(notWaiting), 3);
    delete notWaiting;
    EXPECT_EQ(VehicleState(), 0);

    m_Vehicle->SetState_(new cSTATE_Digin);
    Tell(From<cCmdWaitForMe>(m_Entity));
    ASSERT_NE(Waiting(), nullptr);
    EXPECT_EQ(Waiting()->GetFlags(), 1);
    EXPECT_TRUE(Waiting()->IsDugIn());
    Tell(From<cCmdDontWaitForMe>(m_Entity));
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 15);
}

TEST_F(WaitingOrders, AUnitGoneOrDyingIsNotAwaitedForEverAlsoByAWaitReadBackFromStoredData)
{
    auto gone = std::make_unique<cEntity>();
    Tell(From<cCmdWaitForMe>(*gone));
    gone.reset();
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 0);

    // Re-created by name with its list, as a loaded level gives it: it hears the deaths from its first update.
    auto* stored = new cSTATE_WaitingForUnits;
    stored->InsertWaitList(&m_Other, -1);
    m_Vehicle->SetState_(stored);
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 31);
    Dies(m_Other);
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 0);
}

TEST_F(WaitingOrders, ASoldierAskingTheVehicleToWaitBoardsItAndLetsItGo)
{
    Order(Mount(m_Carrier, 4));
    ASSERT_EQ(StateNumber(), 8);
    EXPECT_EQ(Listed(), std::vector<cEntity*>{&m_Entity});
    m_Mount.enters = true;
    Tick();
    EXPECT_EQ(StateNumber(), 9);
    EXPECT_TRUE(Listed().empty());
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 0);
}

TEST_F(WaitingOrders, AVehicleThatCannotWaitStopsTheSoldiersStillWalkingButNotTheSeated)
{
    cUnitCommandExecutorBase seatedBase;
    seatedBase.SetAbleToMount(true);
    cEntity seated;
    m_Mount.soldiers.push_back(&seated);
    cUnitCommandExecutor* seatedExecutor = GiveExecutor(seated, seatedBase);
    seatedExecutor->SetState_(new cSTATE_Mounted);

    Order(Mount(m_Carrier, 4));
    Tell(From<cCmdWaitForMe>(seated));
    ASSERT_EQ(Listed().size(), 2u);
    m_Routing.routed.clear();

    // A reset takes the vehicle out of the wait: both hear it cannot wait; the walker stops, and its
    // mounting end answers the vehicle, which is still switching and only queues the answer.
    auto* reset = new cCmdReset;
    reset->SetQueuing(kQueuingInterrupt);
    Tell(reset);
    EXPECT_EQ(VehicleState(), 0);
    EXPECT_EQ(std::count(m_Routing.routed.begin(), m_Routing.routed.end(), "cCmdICantWaitForYou"), 2);
    EXPECT_NE(StateNumber(), 8);
    EXPECT_EQ(m_Mount.GetMount(&m_Entity), nullptr);
    EXPECT_EQ(seatedExecutor->GetState()->GetStateNumber(), 9);
    m_Vehicle->UpdateState(0.1f);
    Tick();
    EXPECT_EQ(VehicleState(), 0);
}

TEST_F(WaitingOrders, APassengerDyingWhileTheVehicleWaitsEndsTheWaitAndNothingRunsOnFreedStates)
{
    Order(Mount(m_Carrier, 4));
    cEntity walker;
    m_Mount.soldiers.push_back(&walker);
    cUnitCommandExecutorBase walkerBase;
    walkerBase.SetAbleToMount(true);
    GiveExecutor(walker, walkerBase)->PostCommand(Mount(m_Carrier, 4), kAddAndRun);
    ASSERT_EQ(Listed().size(), 2u);

    // The soldier's own death ends its mounting, whose end answers the vehicle inside the dispatch
    // that also tells the vehicle's wait of the death.
    Dies(m_Entity);
    EXPECT_EQ(StateNumber(), 25);
    EXPECT_EQ(Listed(), std::vector<cEntity*>{&walker});
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 31);

    // The vehicle itself dies while waiting: the walker is told, stops, and answers a dead vehicle.
    Dies(m_Carrier);
    EXPECT_EQ(VehicleState(), 25);
    m_Routing.executors[&walker]->UpdateState(0.1f);
    EXPECT_NE(m_Routing.executors[&walker]->GetState()->GetStateNumber(), 8);
    m_Vehicle->UpdateState(0.1f);
    EXPECT_EQ(VehicleState(), 25);
}
