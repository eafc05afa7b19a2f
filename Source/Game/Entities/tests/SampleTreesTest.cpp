// The sample level's heavy tank drives the move queued in its executor straight over a tree, which falls
// away from it and lies squashed; the tree beside its way stays standing.
#include <gtest/gtest.h>

#include "Libs/Scene/FileLoader.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"

namespace
{
class SampleTrees : public EntitiesTest::cSampleLevelFixture
{
protected:
    SampleTrees() : cSampleLevelFixture(EntitiesTest::kSampleUnitOrders) {}
};
} // namespace

TEST_F(SampleTrees, TheHeavyTankFlattensTheTreeInItsWayAndLeavesTheOtherStanding)
{
    ASSERT_TRUE(LoadSampleLevel());
    cEntity* crusher = Find<cQVEntity>("crusher1");
    cEntity* inTheWay = Find<cQVEntity>("tree1");
    cEntity* aside = Find<cQVEntity>("tree2");
    ASSERT_NE(crusher, nullptr);
    ASSERT_NE(inTheWay, nullptr);
    ASSERT_NE(aside, nullptr);
    auto* felled = inTheWay->GetComponent<cRunoverTreeController>();
    auto* standing = aside->GetComponent<cRunoverTreeController>();
    ASSERT_NE(felled, nullptr);
    ASSERT_NE(standing, nullptr);
    Run(400);
    EXPECT_GT(crusher->GetPos().x, 30.0f) << crusher->GetPos().x << ", " << crusher->GetPos().y;
    EXPECT_TRUE(felled->GetAlreadyDestroyed());
    // Lying away from the tank, along +x, on the ground rising there.
    EXPECT_GT(felled->GetTrunkAxis().x, 0.8f);
    EXPECT_LT(felled->GetTrunkAxis().z, 0.6f);
    EXPECT_FALSE(standing->GetAlreadyDestroyed());
}
