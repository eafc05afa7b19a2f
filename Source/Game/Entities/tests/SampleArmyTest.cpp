// The sample level's start locations and an army of the sample templates placed on them once the level
// has loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "Libs/Engine/BaseHolder.h"
#include "Source/Game/Entities/DefaultArmy.h"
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
    // The four placed here and the level's own three tanks, three trucks, gun and walking rifleman, the
    // tractor with its field gun, the wounded rifleman and his medic, the heavy tank, and the two armies'
    // eight riflemen and two tanks, and the boarders' truck and its three riflemen; the seated soldiers stand
    // on no grid, the aircraft has no actor.
    EXPECT_EQ(manager->GetActorCount(), 31);
    Run(5);
}

namespace
{
int32_t SoldiersOfTeam(int32_t team)
{
    int32_t count = 0;
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    if (group != nullptr)
        for (tClassSetIterator<cSoldier> it(group->GetMembers(), cSoldier::GetClassDescriptor()); cSoldier* s = it.Next();)
            count += s->GetTeam() == team ? 1 : 0;
    return count;
}

void WriteText(const char* path, const char* text) { std::ofstream(path, std::ios::binary) << text; }
} // namespace

TEST_F(SampleArmy, TheLevelsDefaultArmyComesFromItsDescriptionOntoThePlayersStartLocations)
{
    EXPECT_EQ(LevelDescriptionFileName(cString("levels/Sample.lvl")), cString("levels/Sample.desc"));
    EXPECT_EQ(LevelDescriptionFileName(cString("a.b/level")), cString("a.b/level.desc"));
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    const int32_t before = SoldiersOfTeam(1);
    // Two riflemen and a truck at its second level.
    EXPECT_EQ(PlaceDefaultArmy(cString(WorldTest::kSampleLevel), 1), 3);
    EXPECT_EQ(SoldiersOfTeam(1), before + 2);
    std::vector<cStartLocation*> locations = Locations();
    int32_t onMarkers = 0;
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    for (tClassSetIterator<cUnit> it(group->GetMembers(), cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
        for (cStartLocation* location : locations)
            if (location->GetEffectiveTeam() == 1 && unit->GetPos() == location->GetPos())
            {
                ++onMarkers;
                if (auto* truck = dynamic_cast<cVehicle*>(unit))
                {
                    EXPECT_EQ(truck->GetLevel(), 1);
                }
            }
    EXPECT_EQ(onMarkers, 2);

    // What a description may hold wrongly: no such unit, no amounts, a level out of range, a file that is
    // no description, too many units.
    const struct
    {
        const char* text;
        int32_t placed;
    } cases[] = {
        {"[Info]\n{\n[DefaultUnits]\n{\n[NoSuchUnit]\n{\nLevel1Amount = 4\n}\n[Rifleman]\n{\nLevel1Amount = -3\n}\n}\n}\n", 0},
        {"[Info]\n{\n[DefaultUnits]\n{\n[Truck]\n{\n[Instance]\n{\nLevel = 9\n}\nLevel3Amount = 1\n}\n}\n}\n", 2},
        {"[Other]\n{\n}\n", 0},
        {"[Info]\n{\n[DefaultUnits]\n{\n[StartLocation]\n{\nLevel1Amount = 2\n}\n}\n}\n", 0},
        {"[Info]\n{\n[DefaultUnits]\n{\n[Rifleman]\n{\nLevel1Amount = 1000000000\nLevel2Amount = 5\n}\n}\n}\n", 200},
        {"\x01\x02 not [ a { file", 0},
    };
    for (const auto& c : cases)
    {
        WriteText("levels/Other.desc", c.text);
        EXPECT_EQ(PlaceDefaultArmy(cString("levels/Other.lvl"), 2), c.placed) << c.text;
    }
    EXPECT_EQ(PlaceDefaultArmy(cString("levels/Missing.lvl"), 2), 0);
    Run(2);
}

// Before play begins the new units have no movement actor, so nothing of them is stamped in the grids: the
// placement itself keeps them apart.
TEST_F(SampleArmy, UnitsPlacedBeforePlayBeginsTakeCellsOfTheirOwn)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    cEntityBase* rifleman = cBaseHolder::GetCurrent()->GetBase(cString("Rifleman"));
    cEntityBase* truck = cBaseHolder::GetCurrent()->GetBase(cString("Truck"));
    ASSERT_NE(rifleman, nullptr);
    ASSERT_NE(truck, nullptr);
    std::vector<cEntity*> army{truck->CreateEntity(true), rifleman->CreateEntity(true), rifleman->CreateEntity(true)};
    tArray<cEntity*> list(1);
    for (cEntity* unit : army)
    {
        auto* typed = dynamic_cast<cUnit*>(unit);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->GetMovementActorRef(), nullptr);
        // A team without start locations: all three are set down at one point of the map's diagonal.
        typed->SetTeam(3);
        list.Add(unit);
    }
    cStartLocation::PlaceEntities(list);
    const auto cell = [](cEntity* unit) { return std::pair{MovementCellOf(unit->GetPos().x), MovementCellOf(unit->GetPos().y)}; };
    EXPECT_NE(cell(army[1]), cell(army[2]));
    // The truck (size 2) would stamp a disc of radius 2 into the riflemen's grid; they stand outside it.
    for (cEntity* soldier : {army[1], army[2]})
    {
        const int32_t dx = cell(soldier).first - cell(army[0]).first;
        const int32_t dy = cell(soldier).second - cell(army[0]).second;
        EXPECT_GE(dx * dx + dy * dy, 4);
    }
}
