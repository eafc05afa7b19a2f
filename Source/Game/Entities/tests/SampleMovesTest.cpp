// The sample level's trucks carry out the move orders stored in their executors' queues: each gets a
// path from the movement manager and drives it round the towers and crates to its goal.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Entities/UnitOrders.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class SampleMoves : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        InstallUnitOrders();
        WorldTest::cSampleLevelTest::SetUp();
    }
    void TearDown() override
    {
        UninstallUnitOrders();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
    }
};

float Distance2D(const tVec3& a, float x, float y) { return std::hypot(a.x - x, a.y - y); }
} // namespace

TEST_F(SampleMoves, TheTrucksDriveTheirQueuedMovesToTheirGoals)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    cVehicle* first = Find<cVehicle>("truck1");
    cVehicle* second = Find<cVehicle>("truck2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const float before1 = Distance2D(first->GetPos(), 66.0f, 88.0f);
    const float before2 = Distance2D(second->GetPos(), 60.0f, 40.0f);
    Run(100);
    // Under way after four seconds.
    EXPECT_LT(Distance2D(first->GetPos(), 66.0f, 88.0f), before1 - 5.0f);
    EXPECT_LT(Distance2D(second->GetPos(), 60.0f, 40.0f), before2 - 5.0f);
    Run(900);
    EXPECT_LT(Distance2D(first->GetPos(), 66.0f, 88.0f), 2.0f) << first->GetPos().x << ", " << first->GetPos().y;
    EXPECT_LT(Distance2D(second->GetPos(), 60.0f, 40.0f), 2.0f) << second->GetPos().x << ", " << second->GetPos().y;
}
