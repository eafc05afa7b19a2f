// The sample level's east played with the game's own services and computer players: the riders of team 3
// stand by their empty transport until the flamethrower of team 2 walks into sight, get in on their own
// (one of them may fall on his way), and get out again once his flames have set the transport burning.
#include <gtest/gtest.h>

#include <vector>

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
    // In one of the transport's seats: a soldier's mount is set as he sets off towards it, so that alone
    // does not say he got in.
    static bool Seated(cSoldier* soldier, cVehicle* transport)
    {
        if (soldier == nullptr || soldier->GetMount().Get() != transport)
            return false;
        const cMountPoint* seats = transport->GetComponent<cMountPoint>();
        for (int32_t i = 0; seats != nullptr && i < seats->GetMountedCount(); ++i)
            if (seats->GetMountedRecord(i)->GetSoldierRef().Get() == soldier)
                return true;
        return false;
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
    // Every rider gets in or falls on his way (a rider still walking to his seat counts as neither).
    auto everyRiderIn = [&] {
        int32_t seated = 0;
        for (cSoldier* rider : riders)
        {
            if (Seated(rider, transport))
                ++seated;
            else if (rider->GetAlive())
                return false;
        }
        return seated > 0;
    };

    // While the flamethrower is still far off up the east bank, nobody gets in.
    Run(4 * kFramesPerSecond);
    for (cSoldier* rider : riders)
        EXPECT_EQ(rider->GetMount().Get(), nullptr) << rider->GetStringID();
    // He comes into sight: they take seats, the transport not yet alight; the seats they took are the ones
    // no longer free.
    ASSERT_TRUE(PlayUntil(20.0f, everyRiderIn));
    std::vector<cSoldier*> inside;
    for (cSoldier* rider : riders)
        if (Seated(rider, transport))
            inside.push_back(rider);
    EXPECT_GE(inside.size(), 2u);
    cMountPoint* seats = transport->GetComponent<cMountPoint>();
    EXPECT_EQ(seats->CountFreePositions(), seats->GetMountPositionCount() - int32_t(inside.size()));
    EXPECT_NE(fire->GetState(), kFlammabilityBurning);

    // His flames set it burning with them still inside; within seconds nobody is left in it.
    bool seatedUntilAlight = true;
    ASSERT_TRUE(PlayUntil(30.0f, [&] {
        if (fire->GetState() == kFlammabilityBurning)
            return true;
        for (cSoldier* rider : inside)
            seatedUntilAlight = seatedUntilAlight && Seated(rider, transport);
        return false;
    }));
    EXPECT_TRUE(seatedUntilAlight);
    ASSERT_TRUE(PlayUntil(5.0f, [&] {
        for (cSoldier* rider : inside)
            if (rider->GetMount().Get() != nullptr)
                return false;
        return true;
    }));
    // They got out, not burnt out: alive as they leave (what the fight does to them later is its own), and
    // for good: none of them will choose the burning transport again.
    for (cSoldier* rider : inside)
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
