// The sample level's aircraft and tractor with its field gun: the aircraft flies its stored circle banked at
// its cruise height, and the gun follows the tractor's hook along the tractor's stored path.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/Game/Commands/CommandExecutor.h"

#include "Libs/Runtime/Matrix.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Entities/tests/SampleLevelFixture.h"

namespace
{
class SampleSupportUnits : public EntitiesTest::cSampleLevelFixture
{
protected:
    SampleSupportUnits() : cSampleLevelFixture(EntitiesTest::kSampleUnitOrders) {}
    void SetUp() override
    {
        cSampleLevelFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(LoadSampleLevel());
    }
};
} // namespace

TEST_F(SampleSupportUnits, TheAircraftCirclesBankedAndTheGunFollowsTheTractor)
{
    auto* plane = Find<cAirplane>("plane1");
    auto* tractor = Find<cVehicle>("towtruck1");
    auto* gun = Find<cVehicle>("fieldgun1");
    ASSERT_NE(plane, nullptr);
    ASSERT_NE(tractor, nullptr);
    ASSERT_NE(gun, nullptr);
    auto* hauled = gun->GetHauledController();
    ASSERT_NE(hauled, nullptr);
    EXPECT_EQ(hauled->GetHaulerUnit(), tractor);
    EXPECT_NEAR(hauled->GetBarLength(), 2.0f, 0.05f);
    const tVec3 tractorStart = tractor->GetPos();

    Run(100);
    // The tractor is under way; the gun's trail end keeps to the hook behind it.
    EXPECT_GT(std::hypot(tractor->GetPos().x - tractorStart.x, tractor->GetPos().y - tractorStart.y), 5.0f);
    const tRefPtr<cTNode>& hook = tractor->GetHaulerController()->GetHookNode();
    ASSERT_TRUE(hook);
    const tMatrix4& at = hook->GetWorldMatrix();
    EXPECT_NEAR(std::hypot(gun->GetPos().x - at[12], gun->GetPos().y - at[13]), hauled->GetBarLength(), 0.05f);

    // The aircraft flies its circle round (28, 26) at its cruise height, leaning into the turn.
    auto* flight = plane->GetUnitController<cPlaneController>();
    ASSERT_NE(flight, nullptr);
    const tVec3 position = plane->GetPos();
    EXPECT_NEAR(std::hypot(position.x - 28.0f, position.y - 26.0f), 8.0f, 3.0f);
    EXPECT_GE(flight->GetNextHeight(), 12.0f);
    EXPECT_LE(flight->GetNextHeight(), 16.0f);
    EXPECT_GT(position.z, 10.0f);
    const tMatrix4 rotation = tMatrix4::FromQuat(plane->GetRot());
    // The wings (the model's x axis) lean out of the level.
    EXPECT_GT(std::fabs(rotation[2]), 0.2f) << "no bank";
}
