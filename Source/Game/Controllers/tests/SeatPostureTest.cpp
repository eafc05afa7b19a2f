/*
 * Seats a soldier straight through his controller and checks what each seat does to him and what
 * leaving gives back. TakeSeat chooses the animation command, the walking, turning and hidden
 * marks by the seat number, and lends him the carrier's firing behaviour. LeaveSeat undoes this,
 * but holds back a dead man unless he is forced out or sits in a building. DieInSeat takes a body
 * out by itself. Neither carrier nor soldier has a model here, so positions are left aside.
 */
#include <gtest/gtest.h>

#include "Source/Game/Controllers/HumanAnimator.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/tests/ModelFixture.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

using namespace ControllerTest;

namespace
{
class SeatPostureTest : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        m_Carrier = MakeEntityOf<cVehicle, cVehicleBase>("", {new cMountPointBase});
        // Carrier and soldier get different values, so a test can tell whose behaviour is in
        // force: 3 is lent by the carrier, 1 and 2 are the soldier's own.
        m_Carrier->SetFiringBehavior(3);
        m_Soldier = MakeEntityOf<cSoldier, cSoldierBase>("", {new cHumanControllerBase});
        m_Soldier->SetFiringBehavior(1);
        m_Soldier->SetMovementBehavior(2);
        m_Controller = Find<cHumanController>(*m_Soldier);
        ASSERT_NE(m_Controller, nullptr);
    }

    cVehicle* m_Carrier = nullptr;
    cSoldier* m_Soldier = nullptr;
    cHumanController* m_Controller = nullptr;
};
} // namespace

TEST_F(SeatPostureTest, EachSeatHasItsPostureAndOnlyGunCrewsWalk)
{
    // Seat 10 is the one that lets him turn, as he stands in a building. Seats 11 and 0 have no
    // command and hide him instead.
    const struct
    {
        int32_t seat;
        const char* command;
        bool walking;
        bool rotation;
        bool hidden;
    } cases[] = {
        {1, " MOTOR_DRIVER ", false, false, false},      {2, " MOTOR_PASSENGER ", false, false, false},
        {3, " CAR_DRIVER ", false, false, false},        {4, " CAR_PASSENGER ", false, false, false},
        {5, " CANNONSHOOTERRIGHT ", true, false, false}, {6, " CANNONSHOOTERLEFT ", true, false, false},
        {7, " CANNONADDON ", true, false, false},        {8, " VEHICLESHOOT ", false, false, false},
        {9, " VEHICLESITSHOOT ", false, false, false},   {10, " STOP ", false, true, false},
        {11, "", false, false, true},                    {0, "", false, false, true},
    };
    for (const auto& c : cases)
    {
        m_Controller->TakeSeat(c.seat, m_Carrier, nullptr);
        EXPECT_EQ(m_Controller->GetMountCommand(), cString(c.command)) << c.seat;
        EXPECT_EQ(m_Controller->GetWalkingMountPosition(), c.walking) << c.seat;
        EXPECT_EQ(m_Controller->GetRotationAllowed(), c.rotation) << c.seat;
        EXPECT_EQ(m_Controller->GetHidden(), c.hidden) << c.seat;
        EXPECT_EQ(m_Controller->GetMountPosition(), c.seat);
        EXPECT_TRUE(m_Controller->GetMounted());
        // Each case ends on foot, so no mark of one seat is carried into the next.
        m_Controller->LeaveSeat(m_Carrier, nullptr, false, false);
    }
}

TEST_F(SeatPostureTest, ASeatedSoldierTakesTheCarriersFiringAndGetsHisOwnBackWhenHeLeaves)
{
    m_Controller->TakeSeat(3, m_Carrier, nullptr);
    EXPECT_EQ(m_Soldier->GetFiringBehavior(), 3);
    EXPECT_EQ(m_Soldier->GetMovementBehavior(), 0);
    const tQuat turned = m_Soldier->GetMountRot();
    // A z of 1 in a unit quaternion leaves w at 0, which is half a turn about the vertical axis.
    EXPECT_NEAR(turned.z, 1.0f, 1e-6f);
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, true);
    EXPECT_FALSE(m_Controller->GetMounted());
    EXPECT_EQ(m_Controller->GetMountPosition(), -1);
    EXPECT_EQ(m_Soldier->GetFiringBehavior(), 1);
    EXPECT_EQ(m_Soldier->GetMovementBehavior(), 2);
}

TEST_F(SeatPostureTest, TheDeadLeaveOnlyWhenForcedOrFromABuilding)
{
    m_Controller->TakeSeat(4, m_Carrier, nullptr);
    m_Soldier->Alive = false;
    // The dead man stays seated because the third argument, the force, is false; the fourth does
    // not help him out. The next call sets it and he leaves.
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, true);
    EXPECT_TRUE(m_Controller->GetMounted());
    m_Controller->LeaveSeat(m_Carrier, nullptr, true, false);
    EXPECT_FALSE(m_Controller->GetMounted());
    m_Soldier->Alive = true;
    m_Controller->TakeSeat(10, m_Carrier, nullptr);
    m_Soldier->Alive = false;
    m_Controller->LeaveSeat(m_Carrier, nullptr, false, true);
    EXPECT_FALSE(m_Controller->GetMounted());
    // No mount point: no seat.
    cEntity* plain = MakeEntity("");
    m_Controller->TakeSeat(3, plain, nullptr);
    EXPECT_FALSE(m_Controller->GetMounted());
}

TEST_F(SeatPostureTest, ABodyTakenOutShowsTheEndOfItsDeathAndLeavesForced)
{
    m_Controller->TakeSeat(3, m_Carrier, nullptr);
    m_Soldier->Alive = false;
    // Called without a LeaveSeat after it: the body is out of the seat at once, although an
    // unforced leave would have kept a dead man in seat 3. The last command queued is the death,
    // so no seat posture replaces it.
    m_Controller->DieInSeat(m_Carrier, false);
    EXPECT_FALSE(m_Controller->GetMounted());
    cAnimatorStatus* status = m_Controller->GetAnimator()->GetAnimatorStatus();
    ASSERT_GT(status->GetCommandCount(), 0);
    EXPECT_EQ(status->GetCommandAt(status->GetCommandCount() - 1)->GetCommand(), cString(" DEATHNORMAL "));
}
