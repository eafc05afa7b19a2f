// The sample level as movers see it once play starts: its terrain's passability, the footprints of its
// towers and crates and the disc of its tank, which stands where it was placed, in the movement grids,
// pockets filled, compared with the committed bytes of the three derived grids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "Libs/Scene/FileLoader.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
class SampleLevelGrids : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        InstallMovementService();
        WorldTest::cSampleLevelTest::SetUp();
        // The footprints come from the entities' models.
        StartModelEngine();
        ASSERT_NE(g_FileLoader, nullptr);
    }
    void TearDown() override
    {
        StopModelEngine();
        SetMovementServiceMaker(nullptr);
        WorldTest::cSampleLevelTest::TearDown();
    }
};

std::vector<char> GridBytes(cMovementMap& map)
{
    std::vector<char> bytes;
    for (int32_t k = 1; k <= map.GetDerivedGridCount(); ++k)
    {
        const cMovementGrid& grid = map.GetDerivedGrid(k - 1);
        for (int32_t y = 0; y < grid.GetHeight(); ++y)
            for (int32_t x = 0; x < grid.GetWidth(); ++x)
                bytes.push_back(char(grid.GetCell(x, y)));
    }
    return bytes;
}
} // namespace

TEST_F(SampleLevelGrids, HoldTheTerrainAsCommitted)
{
    ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
    // Play starts the placed entities, which register their footprints.
    World()->Activate();
    auto* service = dynamic_cast<cMovementManager*>(World()->GetMovementManager());
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->GetZoneMap(), nullptr);
    cMovementMap& map = service->GetMovementMap();
    ASSERT_EQ(map.GetDerivedGridCount(), 3);
    EXPECT_EQ(map.GetGridForSizeClass(1)->GetWidth(), 129);

    // The border is blocked in every grid; the middle of the level is open ground.
    for (int32_t k = 1; k <= 3; ++k)
    {
        EXPECT_FALSE(map.GetGridForSizeClass(k)->IsCellFree(0, 0, 64, false)) << k;
        EXPECT_FALSE(map.GetGridForSizeClass(k)->IsCellFree(0, 128, 64, false)) << k;
    }

    // The placed obstacles block the cells under them in every grid; the tower's footprint reaches
    // beyond the tower itself, and the grids of the larger movers grow it by a cell each.
    struct tObstacleCell
    {
        const char* what;
        int32_t x, y;
        int32_t firstGrid; // blocked from this size class on
    };
    const tObstacleCell cells[] = {
        {"tower1", 64, 60, 1}, {"tower1 footprint edge", 65, 61, 1}, {"tower2", 50, 70, 1},
        {"crate1", 78, 70, 1}, {"crate2", 66, 62, 1},          {"a cell south of tower1", 64, 57, 2},
        {"two cells south of tower1", 64, 56, 3},
        // The tank's disc, stamped where it stands; larger movers keep further off.
        {"tank1", 54, 50, 1}, {"tank1 disc edge", 56, 52, 1}, {"a cell east of tank1's disc", 57, 50, 2},
        {"two cells east of tank1's disc", 58, 50, 3},
        // The two trucks' discs, where they stand before their orders run.
        {"truck1", 58, 36, 1}, {"truck2", 70, 104, 1},
        // The house's floor, and the crewed truck and gun where they stand.
        {"house1", 96, 119, 1}, {"truck3", 98, 104, 1}, {"gun1", 102, 112, 1},
        // The heavy tank's disc; the trees' footprints hold movers that may not drive over them.
        {"crusher1", 14, 110, 1}, {"tree1", 24, 110, 1}, {"tree2", 22, 115, 1},
        // The two tanks of the fight in the west.
        {"tank2", 20, 74, 1}, {"tank3", 20, 54, 1},
    };
    for (const tObstacleCell& c : cells)
        for (int32_t k = 1; k <= 3; ++k)
            EXPECT_EQ(map.GetGridForSizeClass(k)->IsCellFree(0, c.x, c.y, false), k < c.firstGrid) << c.what << " grid " << k;
    // The towers, the crates, the house and the two trees.
    EXPECT_EQ(map.GetPathfinderObjectCount(), 7);
    // The three tanks, three trucks, the gun and the walking rifleman, the tractor with its field gun, the
    // wounded rifleman and his medic, the heavy tank, the two armies' eight riflemen and two tanks, and the
    // boarders' truck and its three riflemen, and the riders' transport, the three riders and the flamethrower;
    // seated soldiers stand on no grid and the aircraft has no actor.
    EXPECT_EQ(service->GetActorCount(), 32);
    const std::vector<char> actual = GridBytes(map);
    const std::string reference = std::string(QV_TEST_DATA_DIR) + "/SampleLevelGrids.bin";
    if (std::getenv("QV_UPDATE_REFERENCES") != nullptr)
        std::ofstream(reference, std::ios::binary).write(actual.data(), std::streamsize(actual.size()));
    std::ifstream in(reference, std::ios::binary);
    ASSERT_TRUE(in) << reference << " is missing: run with QV_UPDATE_REFERENCES=1 once";
    const std::vector<char> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(actual.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < actual.size(); ++i)
        differing += actual[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}
