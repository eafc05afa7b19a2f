// The sample level's start locations and an army of the sample templates placed on them once the level
// has loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Libs/Engine/BaseHolder.h"
#include "Libs/Engine/ObjectGroups.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class SampleArmy : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        WorldTest::cSampleLevelTest::SetUp();
    }
    void TearDown() override
    {
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
    }
    static std::vector<cStartLocation*> Locations()
    {
        std::vector<cStartLocation*> found;
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        if (group == nullptr)
            return found;
        for (tClassSetIterator<cStartLocation> it(group->GetMembers(), cStartLocation::GetClassDescriptor());
             cStartLocation* location = it.Next();)
            found.push_back(location);
        return found;
    }
    // A new unit of the template, started as the army's maker starts it.
    static cEntity* Make(const char* templateName)
    {
        cEntityBase* base = cBaseHolder::GetCurrent()->GetBase(cString(templateName));
        auto* unit = base != nullptr ? dynamic_cast<cQVEntity*>(base->CreateEntity(true)) : nullptr;
        if (unit != nullptr)
            unit->Start();
        return unit;
    }
};
} // namespace

TEST_F(SampleArmy, RiflemenAndATruckOfTheSampleTemplatesStandOnTheirTeamsStartLocations)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    // Play begins: the level's entities start.
    World()->Activate();
    const std::vector<cStartLocation*> locations = Locations();
    ASSERT_EQ(locations.size(), 4u);
    std::vector<cStartLocation*> teamOne;
    for (cStartLocation* location : locations) {
        const tVec3 at = location->GetPos();
        EXPECT_NEAR(at.z, World()->GetHeightAt(tVec2(at.x, at.y), false), 0.05f) << "on the ground at " << at.x << ", " << at.y;
        if (location->GetEffectiveTeam() == 1)
            teamOne.push_back(location);
    }
    ASSERT_EQ(teamOne.size(), 2u) << "two locations a team";

    std::vector<cEntity*> army{Make("Rifleman"), Make("Rifleman"), Make("Rifleman"), Make("Truck")};
    for (cEntity* unit : army)
        ASSERT_NE(unit, nullptr);
    ASSERT_NE(dynamic_cast<cSoldier*>(army[0]), nullptr);
    auto* truck = dynamic_cast<cVehicle*>(army[3]);
    ASSERT_NE(truck, nullptr);
    EXPECT_NE(truck->GetMovementActor(), nullptr);
    tArray<cEntity*> list(1);
    for (cEntity* unit : army)
        list.Add(unit);
    cStartLocation::PlaceEntities(list);
    EXPECT_EQ(list.GetCount(), 0);

    // The first rifleman and the truck take the two markers; the others gather round their centre.
    EXPECT_EQ(army[0]->GetPos(), teamOne[0]->GetPos());
    EXPECT_EQ(army[3]->GetPos(), teamOne[1]->GetPos());
    const float midX = (teamOne[0]->GetPos().x + teamOne[1]->GetPos().x) * 0.5f;
    for (cEntity* rifleman : {army[1], army[2]}) {
        const tVec3 at = rifleman->GetPos();
        EXPECT_LT(std::fabs(at.x - midX), 4.0f);
        EXPECT_NEAR(at.z, World()->GetHeightAt(tVec2(at.x, at.y), false), 0.05f);
    }
    auto* manager = dynamic_cast<cMovementManager*>(World()->GetMovementManager());
    ASSERT_NE(manager, nullptr);
    // The four placed here and the level's own tank, two trucks and heavy tank.
    EXPECT_EQ(manager->GetActorCount(), 8);
    Run(5);
}
