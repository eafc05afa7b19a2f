/*
 * Checks how a table of terrain maps is built from descriptions and resized with the level.
 * MakeTable turns specs into a table for a given level size, and FindMap then shows which maps
 * were made and how many cells they got. Building and resizing both divide the level size by the
 * block size but round differently, so tests pin numbers for both. The last test reads the
 * description file from disk instead.
 */
#include <gtest/gtest.h>

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"
#include "TestSupport/ExceptionTest.h"

namespace TerrainTest
{
namespace
{
TEST(TerrainMapTable, BlockSizesGiveTheCellCountsAndNamesAreCaseSensitive)
{
    auto table = MakeTable({MapSpec{"HeightMap", "WordMap", "4, 4"}, MapSpec{"TileMap", "ByteMap", "8, 8"},
                            MapSpec{"VertexColor", "ColorMap", "2, 2"}},
                           512.0f, 512.0f);
    ASSERT_EQ(table->GetMapCount(), 3);
    // 512 / 4 = 128, 512 / 8 = 64 and 512 / 2 = 256 cells a side.
    const struct
    {
        const char* name;
        int32_t cells;
    } kExpected[] = {{"HeightMap", 128}, {"TileMap", 64}, {"VertexColor", 256}};
    for (const auto& expected : kExpected)
    {
        cTerrainMap* map = table->FindMap(expected.name);
        ASSERT_NE(map, nullptr) << expected.name;
        EXPECT_EQ(map->GetWidth(), expected.cells);
        EXPECT_EQ(map->GetHeight(), expected.cells);
        cString lower = expected.name;
        lower.MakeLower();
        EXPECT_EQ(table->FindMap(lower), nullptr);
    }
}

TEST(TerrainMapTable, OnlyTheThreeTypeWordsMakeMaps)
{
    // Refused are a type in the wrong case, an unknown type, an empty type, an empty block size
    // and a block size with one zero axis.
    auto table = MakeTable({MapSpec{"Lower", "bytemap"}, MapSpec{"Other", "FloatMap"}, MapSpec{"NoType", ""},
                            MapSpec{"NoBlock", "ByteMap", ""}, MapSpec{"ZeroBlock", "ByteMap", "0, 1"},
                            MapSpec{"Kept", "ByteMap"}, MapSpec{"Kept", "WordMap"}},
                           16.0f, 16.0f);
    EXPECT_EQ(table->FindMap("Lower"), nullptr);
    EXPECT_EQ(table->FindMap("Other"), nullptr);
    EXPECT_EQ(table->FindMap("NoType"), nullptr);
    EXPECT_EQ(table->FindMap("NoBlock"), nullptr);
    EXPECT_EQ(table->FindMap("ZeroBlock"), nullptr);
    // Two sections of one name make two maps; the first is found.
    ASSERT_EQ(table->GetMapCount(), 2);
    EXPECT_EQ(table->FindMap("Kept"), table->GetMap(0));
    EXPECT_EQ(table->GetMap(1)->GetCellSize(), 2);
}

TEST(TerrainMapTable, BuildingRoundsUpAndResizingTruncates)
{
    // 1001 / 8 = 125.125 builds 126 cells, while 1000 / 8 is exactly 125.
    auto table = MakeTable({MapSpec{"M", "ByteMap", "8, 8"}}, 1001.0f, 1000.0f);
    cTerrainMap& map = *table->FindMap("M");
    EXPECT_EQ(map.GetWidth(), 126);
    EXPECT_EQ(map.GetHeight(), 125);
    table->ResizeAll(1001.0f, 1001.0f, 0.0f, 0.0f);
    // The same 1001 now gives 125, so resizing to an unchanged width can still drop a column.
    EXPECT_EQ(map.GetWidth(), 125);
    EXPECT_EQ(map.GetHeight(), 125);
}

TEST(TerrainMapTable, ResizeAllShiftsByTheOffsetInCells)
{
    auto table = MakeTable({MapSpec{"M", "ByteMap", "8, 8"}}, 32.0f, 8.0f);
    cTerrainMap& map = *table->FindMap("M");
    for (int x = 0; x < 4; ++x)
        map.SetValue(x, 0, uint32_t(x + 1));
    // An offset of 16 / 8 = 2 cells moves old columns 0 to 3 into columns 2 to 5.
    table->ResizeAll(48.0f, 8.0f, 16.0f, 0.0f);
    ASSERT_EQ(map.GetWidth(), 6);
    EXPECT_EQ(map.GetValue(2, 0), 1u);
    EXPECT_EQ(map.GetValue(5, 0), 4u);
    EXPECT_EQ(map.GetValue(0, 0), 1u); // the old cell (0, 0) fills the border
}

TEST(TerrainMapTable, ResizeAllLeavesMapsWhoseBlockSizeTruncatesToZero)
{
    auto table = MakeTable({MapSpec{"Fine", "ByteMap", "0.5, 0.5"}, MapSpec{"Coarse", "ByteMap", "2, 2"}}, 4.0f, 4.0f);
    EXPECT_EQ(table->FindMap("Fine")->GetWidth(), 8);
    // 0.5 truncates to 0, which cannot divide the new size, so Fine keeps its 8 cells; Coarse
    // grows from 4 / 2 = 2 to 8 / 2 = 4.
    table->ResizeAll(8.0f, 8.0f, 0.0f, 0.0f);
    EXPECT_EQ(table->FindMap("Fine")->GetWidth(), 8);
    EXPECT_EQ(table->FindMap("Coarse")->GetWidth(), 4);
}

TEST(TerrainMapTable, HugeLevelsAreRefusedRatherThanAllocated)
{
    // Huge would need 1e9 cells a side, and Fine 1e6 a side or 1e12 in all.
    auto table = MakeTable({MapSpec{"Huge", "ColorMap", "0.001, 0.001"}, MapSpec{"Fine", "ByteMap"}}, 1e6f, 1e6f);
    EXPECT_EQ(table->FindMap("Huge"), nullptr);
    EXPECT_EQ(table->FindMap("Fine"), nullptr);
}

using TerrainMapTableFileTest = InFolderTest;

TEST_F(TerrainMapTableFileTest, ReadsTheDescriptionFileAndThrowsWithoutIt)
{
    // No description has been written yet, so the constructor throws and names the relative path.
    EXPECT_TRUE(QvTest::ThrowsException<cFileException>([] { cTerrainMapTable table(32.0f, 32.0f); }, "FileException",
                                                        "inf/TerrainMaps.inf", QvTest::TextMatch::Contains));
    MakeFolders("inf");
    WriteFileText(Path("inf/TerrainMaps.inf"), DescribeMaps({MapSpec{"HeightMap", "WordMap"}}));
    cTerrainMapTable table(32.0f, 32.0f);
    ASSERT_NE(table.FindMap("HeightMap"), nullptr);
    EXPECT_EQ(table.FindMap("HeightMap")->GetWidth(), 32);
}
} // namespace
} // namespace TerrainTest
