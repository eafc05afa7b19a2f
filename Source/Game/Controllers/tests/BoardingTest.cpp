// A soldier boards a truck through the game's own units: his executor walks him to it and asks it to
// wait, the truck's executor waits, the truck's mount point seats him, and his Unmount order takes him
// off again; every call goes through the real unit and owner behind the executors' seams.
#include <gtest/gtest.h>

#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Entities/Vehicle.h"

using namespace ControllerTest;

namespace
{
class BoardingTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        InstallUnitOrders();
        const std::string truck = DefineModel("boardedtruck", [] {
            tRefPtr<cTGroup> group = MakeGroup("TRUCK");
            AddModel(*group, "BODY");
            AddNode(*group, "POS_CAR_DRIVER", tVec3(1, 1, 0));
            AddNode(*group, "POS_CAR_PASSENGER1", tVec3(0, -1, 0));
            return group;
        });
        const std::string rifleman = DefineModel("boarder", [] {
            tRefPtr<cTGroup> group = MakeGroup("Boarder");
            AddModel(*group, "Body");
            return group;
        });
        auto* seats = new cMountPointBase;
        seats->SetRoom(2);
        auto* truckOrders = new cUnitCommandExecutorBase;
        truckOrders->SetAbleToMove(true);
        m_Truck = MakeEntityOf<cVehicle, cVehicleBase>(truck, {seats, truckOrders});
        m_Seats = Find<cMountPoint>(*m_Truck);
        m_Seats->OnEntityNotify();
        m_Seats->Start();
        auto* soldierOrders = new cUnitCommandExecutorBase;
        soldierOrders->SetAbleToMount(true);
        soldierOrders->SetAbleToMountOrUnmount(true);
        soldierOrders->SetAbleToMove(true);
        m_Soldier = MakeEntityOf<cSoldier, cSoldierBase>(rifleman, {new cHumanControllerBase, soldierOrders});
        for (cEntity* unit : {static_cast<cEntity*>(m_Truck), static_cast<cEntity*>(m_Soldier)})
        {
            static_cast<cQVEntity*>(unit)->SetTeam(1);
            Find<cUnitCommandExecutor>(*unit)->Start();
        }
    }
    void TearDown() override
    {
        UninstallUnitOrders();
        ModelFixture::TearDown();
    }
    int32_t StateOf(cEntity* unit) { return Find<cUnitCommandExecutor>(*unit)->GetState()->GetStateNumber(); }
    void Tick()
    {
        for (cEntity* unit : {static_cast<cEntity*>(m_Truck), static_cast<cEntity*>(m_Soldier)})
            Find<cUnitCommandExecutor>(*unit)->UpdateState(0.1f);
    }

    cVehicle* m_Truck = nullptr;
    cMountPoint* m_Seats = nullptr;
    cSoldier* m_Soldier = nullptr;
};
} // namespace

TEST_F(BoardingTest, ASoldierWalksUpTheWaitingTruckTakesASeatAndLeavesIt)
{
    auto* mount = new cCmdMount;
    mount->SetTarget(m_Truck);
    mount->SetCmdFlags(4);
    mount->SetMovementGroupSize(1);
    m_Soldier->ReceiveCommand(mount, true);
    ASSERT_EQ(StateOf(m_Soldier), 8);
    EXPECT_EQ(m_Soldier->GetMount().Get(), m_Truck);
    ASSERT_EQ(StateOf(m_Truck), 31);

    // He stands beside it: it takes him in and seats him, and the truck no longer waits.
    Tick();
    EXPECT_EQ(StateOf(m_Soldier), 9);
    EXPECT_TRUE(Find<cHumanController>(*m_Soldier)->GetMounted());
    ASSERT_EQ(m_Seats->GetMountedCount(), 1);
    EXPECT_EQ(m_Seats->GetMountedRecord(0)->GetSoldierRef().Get(), m_Soldier);
    Tick();
    EXPECT_EQ(StateOf(m_Truck), 0);

    m_Soldier->ReceiveCommand(new cCmdUnmount, true);
    EXPECT_EQ(StateOf(m_Soldier), 0);
    EXPECT_EQ(m_Seats->GetMountedCount(), 0);
    EXPECT_FALSE(Find<cHumanController>(*m_Soldier)->GetMounted());
}
