// The sample level's boarders: three riflemen whose executors hold a queued Mount order into the truck
// beside them walk up to it and take its seats once play begins.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"

namespace
{
class SampleBoarding : public EntitiesTest::cSampleLevelFixture
{
protected:
    // Unit orders are installed on top of the human movements because these riflemen reach their
    // seats by carrying out an order.
    SampleBoarding() : cSampleLevelFixture(EntitiesTest::kSampleHumanMovements | EntitiesTest::kSampleUnitOrders) {}
};
} // namespace

TEST_F(SampleBoarding, TheRiflemenWalkUpToTheTruckAndTakeItsSeats)
{
    ASSERT_TRUE(LoadSampleLevel());
    cVehicle* truck = Find<cVehicle>("truck4");
    ASSERT_NE(truck, nullptr);
    cMountPoint* seats = truck->GetComponent<cMountPoint>();
    ASSERT_NE(seats, nullptr);
    const char* boarders[] = {"boarder1", "boarder2", "boarder3"};
    for (const char* id : boarders)
    {
        cSoldier* soldier = Find<cSoldier>(id);
        ASSERT_NE(soldier, nullptr) << id;
        EXPECT_EQ(soldier->GetMount().Get(), nullptr) << id << " starts on foot";
    }
    // Taken before the first Run, so the distance checked later is measured from where each man
    // began.
    tVec3 start[3];
    for (int32_t k = 0; k < 3; ++k)
        start[k] = Find<cSoldier>(boarders[k])->GetPos();
    // Three seconds in they are walking up, none seated yet.
    Run(75);
    // Having moved more than 0.3 while still not mounted shows that he is on his way on foot, not
    // put straight into the seat.
    for (int32_t k = 0; k < 3; ++k)
    {
        cSoldier* soldier = Find<cSoldier>(boarders[k]);
        const tVec3 at = soldier->GetPos();
        EXPECT_GT(std::hypot(at.x - start[k].x, at.y - start[k].y), 0.3f) << boarders[k];
        EXPECT_FALSE(dynamic_cast<cHumanController*>(soldier->GetUnitController())->GetMounted()) << boarders[k];
    }
    // At 25 ticks a second this adds five seconds, eight in all since the start.
    Run(25 * 5);
    for (const char* id : boarders)
    {
        SCOPED_TRACE(id);
        cSoldier* soldier = Find<cSoldier>(id);
        EXPECT_EQ(soldier->GetMount().Get(), truck);
        auto* human = dynamic_cast<cHumanController*>(soldier->GetUnitController());
        ASSERT_NE(human, nullptr);
        EXPECT_TRUE(human->GetMounted());
        ASSERT_NE(soldier->GetSeatNode(), nullptr);
        // Elements 12 and 13 are the x and y of the seat node's translation in the world.
        const tMatrix4& node = soldier->GetSeatNode()->GetWorldMatrix();
        EXPECT_NEAR(soldier->GetPos().x, node.m[12], 1e-3f);
        EXPECT_NEAR(soldier->GetPos().y, node.m[13], 1e-3f);
        EXPECT_TRUE(seats->GetMountPosition(soldier->GetMountPosIndex())->GetMounted());
    }
    // Three men seated and one place left make four seats; two men sharing a seat would leave two
    // free.
    EXPECT_EQ(seats->CountFreePositions(), 1);
}
