// The sample level's start locations and an army of the sample templates placed on them once the level
// has loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Entities/DefaultArmy.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/Game/Commands/CommandSeams.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Entities/UnitOrders.h"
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
        // The crews are ordered into their seats.
        InstallUnitOrders();
        WorldTest::cSampleLevelTest::SetUp();
    }
    void TearDown() override
    {
        UninstallUnitOrders();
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
    // eight riflemen and two tanks, the boarders' truck and its three riflemen, and the riders' transport, the
    // three riders and the flamethrower; the seated soldiers stand on no grid, the aircraft has no actor.
    EXPECT_EQ(manager->GetActorCount(), 36);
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
    EXPECT_EQ(LevelDescriptionFileName(cString("levels/Sample.level")), cString("levels/Sample.desc"));
    EXPECT_EQ(LevelDescriptionFileName(cString("a.b/level")), cString("a.b/level.desc"));
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    const int32_t before = SoldiersOfTeam(1);
    // Two riflemen and a truck at its second level with two crewmen in it.
    EXPECT_EQ(PlaceDefaultArmy(cString(WorldTest::kSampleLevel), 1), 5);
    EXPECT_EQ(SoldiersOfTeam(1), before + 4);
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
                    auto* seats = FindEntityComponent<cMountPoint>(truck);
                    ASSERT_NE(seats, nullptr);
                    EXPECT_EQ(seats->GetMountedCount(), 2);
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

namespace
{
// The seats and the soldiers' places in them live on the models.
class SampleArmyCrews : public SampleArmy
{
protected:
    void SetUp() override
    {
        SampleArmy::SetUp();
        RegisterSceneDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        g_Engine->SetLoader("PCLOADER");
    }
    void TearDown() override
    {
        if (cGame* game = cGame::FindInstance())
            game->DestroyWorld();
        StopEngine();
        SampleArmy::TearDown();
    }
};
} // namespace

TEST_F(SampleArmyCrews, AnInstancesMountedCrewSitsInItsTruckAndWhoFindsNoSeatStandsBeside)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    std::vector<cSoldier*> earlier;
    const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
    for (tClassSetIterator<cSoldier> it(group->GetMembers(), cSoldier::GetClassDescriptor()); cSoldier* s = it.Next();)
        earlier.push_back(s);
    // The truck has four seats. Entries that name no actor's template make nobody; a rifleman cannot
    // mount, the fifth crewman finds no seat, and a crew whose instance names no unit comes along: these
    // three walk.
    WriteText("levels/Other.desc", "[Info]\r\n{\r\n[DefaultUnits]\r\n{\r\n[Truck]\r\n{\r\n[Instance]\r\n{\r\nLevel = 3\r\n"
                                   "Mounted = Crewman\r\nMounted = NoSuchUnit\r\nMounted = Crewman\r\n"
                                   "Mounted = StartLocation\r\nMounted = Rifleman\r\nMounted = Crewman\r\n"
                                   "Mounted = Crewman\r\nMounted = Crewman\r\nmounted = Crewman\r\n}\r\n}\r\n"
                                   "[NoSuchUnit]\r\n{\r\n[Instance]\r\n{\r\nMounted = Crewman\r\n}\r\n}\r\n}\r\n}\r\n");
    const int32_t before = SoldiersOfTeam(2);
    EXPECT_EQ(PlaceDefaultArmy(cString("levels/Other.lvl"), 2), 8);
    EXPECT_EQ(SoldiersOfTeam(2), before + 7);
    cVehicle* truck = nullptr;
    for (tClassSetIterator<cVehicle> it(group->GetMembers(), cVehicle::GetClassDescriptor()); cVehicle* v = it.Next();)
        if (v->GetTeam() == 2 && v->GetLevel() == 2)
            truck = v;
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetLevel(), 2);
    auto* seats = FindEntityComponent<cMountPoint>(truck);
    ASSERT_NE(seats, nullptr);
    ASSERT_EQ(seats->GetMountedCount(), 4);
    Run(2);
    int32_t onFoot = 0;
    for (tClassSetIterator<cSoldier> it(group->GetMembers(), cSoldier::GetClassDescriptor()); cSoldier* s = it.Next();)
    {
        if (s->GetTeam() != 2 || std::find(earlier.begin(), earlier.end(), s) != earlier.end())
            continue;
        const float dx = s->GetPos().x - truck->GetPos().x;
        const float dy = s->GetPos().y - truck->GetPos().y;
        if (s->GetMount().Get() == truck && s->IsMounted())
        {
            EXPECT_LT(dx * dx + dy * dy, 4.0f * 4.0f) << "seated in the truck where it stands";
            continue;
        }
        ++onFoot;
        EXPECT_NEAR(s->GetPos().z, World()->GetHeightAt(tVec2(s->GetPos().x, s->GetPos().y), false), 0.05f);
    }
    EXPECT_EQ(onFoot, 3);
}

namespace
{
// Team 2's records name its default soldier; every other team has none.
class cCrewRecords : public cTeamRecords
{
public:
    cString GetDefaultSoldierOfTeam(int32_t team) override { return team == 2 ? soldier : cString(); }
    cString soldier;
};
} // namespace

TEST_F(SampleArmyCrews, EachTruckOfTheAmountsComesWithItsDriverOfTheTeamsDefaultSoldier)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    World()->Activate();
    cTeamRecords& installed = GetReinforcementSystem();
    WriteText("levels/Other.desc", "[Info]\r\n{\r\n[DefaultUnits]\r\n{\r\n[Truck]\r\n{\r\nLevel1Amount = 2\r\n}\r\n}\r\n}\r\n");
    // The sample truck's seats have one driver and no crew members.
    const struct
    {
        const char* soldier;
        int32_t team;
        int32_t placed;
        int32_t seatedEach;
    } cases[] = {{"Crewman", 2, 4, 1}, {"Crewman", 3, 2, 0}, {"NoSuchUnit", 2, 2, 0}, {"StartLocation", 2, 2, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.soldier) + " " + std::to_string(c.team));
        cCrewRecords records;
        records.soldier = c.soldier;
        SetReinforcementSystem(&records);
        const int32_t before = SoldiersOfTeam(c.team);
        std::vector<cVehicle*> earlier;
        const cSelectorItem* group = cObjectGroups::GetInstance()->FindGroup(cString("Entities"));
        for (tClassSetIterator<cVehicle> it(group->GetMembers(), cVehicle::GetClassDescriptor()); cVehicle* v = it.Next();)
            earlier.push_back(v);
        EXPECT_EQ(PlaceDefaultArmy(cString("levels/Other.lvl"), c.team), c.placed);
        SetReinforcementSystem(&installed);
        EXPECT_EQ(SoldiersOfTeam(c.team), before + 2 * c.seatedEach);
        int32_t trucks = 0;
        for (tClassSetIterator<cVehicle> it(group->GetMembers(), cVehicle::GetClassDescriptor()); cVehicle* v = it.Next();)
        {
            if (std::find(earlier.begin(), earlier.end(), v) != earlier.end())
                continue;
            ++trucks;
            const auto* seats = FindEntityComponent<cMountPoint>(v);
            ASSERT_NE(seats, nullptr);
            EXPECT_EQ(seats->GetMountedCount(), c.seatedEach);
        }
        EXPECT_EQ(trucks, 2);
    }
}
