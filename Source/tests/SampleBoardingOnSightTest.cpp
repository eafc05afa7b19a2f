// The sample level's east played with the game's own services and computer players: the riders of team 3
// stand by their empty transport until the flamethrower of team 2 walks into sight, get in on their own,
// and get out again once his flames have set the transport burning.
#include <gtest/gtest.h>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/tests/SamplePlaySupport.h"

namespace
{
using SamplePlay::kFramesPerSecond;
const char* const kRiders[] = {"rider1", "rider2", "rider3"};

class SampleBoardingOnSight : public SamplePlay::cSamplePlayTest
{
protected:
    // Plays on, a frame at a time, until the test holds or the seconds are up; whether it held.
    template <class F>
    bool PlayUntil(float seconds, F holds)
    {
        for (int32_t frame = 0; frame < int32_t(seconds * kFramesPerSecond); ++frame)
        {
            if (holds())
                return true;
            Run(1);
            PlayOnPastTheMissionsEnd();
        }
        return holds();
    }
    static bool Seated(cSoldier* soldier, cVehicle* transport)
    {
        return soldier != nullptr && soldier->GetMount().Get() == transport;
    }
};
} // namespace

TEST_F(SampleBoardingOnSight, TheRidersGetInWhenTheFlamethrowerComesIntoSightAndOutWhenTheTransportBurns)
{
    cVehicle* transport = Find<cVehicle>("transport1");
    ASSERT_NE(transport, nullptr);
    cFlammability* fire = transport->GetFlammability();
    ASSERT_NE(fire, nullptr);
    cSoldier* riders[3];
    for (int32_t k = 0; k < 3; ++k)
    {
        riders[k] = Find<cSoldier>(kRiders[k]);
        ASSERT_NE(riders[k], nullptr) << kRiders[k];
    }
    auto allSeated = [&] {
        for (cSoldier* rider : riders)
            if (!Seated(rider, transport))
                return false;
        return true;
    };

    // While the flamethrower is still far off up the east bank, nobody gets in.
    Run(4 * kFramesPerSecond);
    for (cSoldier* rider : riders)
        EXPECT_EQ(rider->GetMount().Get(), nullptr) << rider->GetStringID();
    // He comes into sight: all three take seats, the transport not yet alight.
    ASSERT_TRUE(PlayUntil(20.0f, allSeated));
    // The last one in may still be on his way to his seat when his mount is set: one seat stays free once
    // he sits.
    EXPECT_TRUE(PlayUntil(1.0f, [&] { return transport->GetComponent<cMountPoint>()->CountFreePositions() == 1; }));
    EXPECT_TRUE(allSeated());
    EXPECT_NE(fire->GetState(), kFlammabilityBurning);

    // His flames set it burning with all three still inside; within seconds nobody is left in it.
    bool seatedUntilAlight = true;
    ASSERT_TRUE(PlayUntil(30.0f, [&] {
        if (fire->GetState() == kFlammabilityBurning)
            return true;
        seatedUntilAlight = seatedUntilAlight && allSeated();
        return false;
    }));
    EXPECT_TRUE(seatedUntilAlight);
    ASSERT_TRUE(PlayUntil(5.0f, [&] {
        for (cSoldier* rider : riders)
            if (rider->GetMount().Get() != nullptr)
                return false;
        return true;
    }));
    // They got out, not burnt out: alive as they leave (what the fight does to them later is its own), and
    // for good: none of them will choose the burning transport again.
    for (cSoldier* rider : riders)
    {
        EXPECT_TRUE(rider->GetAlive()) << rider->GetStringID();
        cUnitAIComponent* ai = cUnitAIComponent::Of(rider);
        ASSERT_NE(ai, nullptr);
        bool disabled = false;
        for (int32_t i = 0; i < ai->GetDisabledMountTargetCount(); ++i)
            disabled = disabled || ai->GetDisabledMountTargetRefAt(i).Get() == transport;
        EXPECT_TRUE(disabled) << rider->GetStringID();
    }
    EXPECT_EQ(transport->GetComponent<cMountPoint>()->GetMountedCount(), 0);
}
