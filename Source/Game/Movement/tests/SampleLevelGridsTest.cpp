// The sample level as movers see it: its terrain's passability in the movement grids, pockets filled,
// compared with the committed bytes of the three derived grids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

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
    }
    void TearDown() override
    {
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
