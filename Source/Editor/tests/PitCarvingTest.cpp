// Carving pits under the "PF_CARVING" meshes and filling the path-finding overlay, on a small height map
// of word cells (scale 1, every cell at 10) and a hand-made movement grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"

namespace
{
constexpr uint32_t kCarveGround = 10;

struct tCarveFixture
{
    std::unique_ptr<cTerrainMapTable> maps = TerrainEditTest::MakeMaps(8.0f);
    cTerrainMap& heights = *maps->FindMap("HeightMap");
    tCarveFixture()
    {
        for (int32_t y = 0; y < heights.GetHeight(); ++y)
            for (int32_t x = 0; x < heights.GetWidth(); ++x)
                heights.SetValue(x, y, kCarveGround);
    }
    std::vector<uint32_t> Cells() const
    {
        std::vector<uint32_t> cells;
        for (int32_t y = 0; y < heights.GetHeight(); ++y)
            for (int32_t x = 0; x < heights.GetWidth(); ++x)
                cells.push_back(heights.GetValue(x, y));
        return cells;
    }
};

tMatrix4 Translation(float x, float y, float z)
{
    tMatrix4 m = tMatrix4::Identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// One vertex used by all three corners of a triangle: the cell it names, and what it holds after.
TEST(PitCarving, OneVertexLowersOnlyTheNearestCellAndNeverRaises)
{
    struct tCase
    {
        const char* name;
        tVec3 vertex;
        tMatrix4 world;
        int32_t cellX, cellY; // -1: no cell changes
        uint32_t expected;
    };
    const tCase cases[] = {
        {"above the ground", {2.0f, 3.0f, 12.0f}, tMatrix4::Identity, -1, -1, 0},
        {"level with the ground", {2.0f, 3.0f, 10.0f}, tMatrix4::Identity, -1, -1, 0},
        {"below, rounded down", {2.4f, 3.4f, 4.0f}, tMatrix4::Identity, 2, 3, 4},
        {"below, rounded up", {2.5f, 3.6f, 4.0f}, tMatrix4::Identity, 3, 4, 4},
        {"fraction truncated", {1.0f, 1.0f, 6.75f}, tMatrix4::Identity, 1, 1, 6},
        {"moved by the model", {0.0f, 0.0f, 0.0f}, Translation(5.0f, 6.0f, 3.0f), 5, 6, 3},
        {"just left of the map rounds into it", {-0.4f, 0.0f, 2.0f}, tMatrix4::Identity, 0, 0, 2},
        {"off the map", {-1.6f, 2.0f, 2.0f}, tMatrix4::Identity, -1, -1, 0},
        {"far past the map", {1.0e9f, 2.0f, 2.0f}, tMatrix4::Identity, -1, -1, 0},
        // Below the lowest storable height: the bottom, not a wrapped-round peak.
        {"below the cell range", {4.0f, 4.0f, -50.0f}, tMatrix4::Identity, 4, 4, 0},
    };
    for (const tCase& c : cases)
    {
        tCarveFixture f;
        const std::vector<uint32_t> before = f.Cells();
        const float positions[3] = {c.vertex.x, c.vertex.y, c.vertex.z};
        const uint16_t triangle[3] = {0, 0, 0};
        CarvePitTriangles(f.heights, positions, 1, triangle, 3, c.world);
        std::vector<uint32_t> expected = before;
        if (c.cellX >= 0)
            expected[size_t(c.cellY * f.heights.GetWidth() + c.cellX)] = c.expected;
        EXPECT_EQ(f.Cells(), expected) << c.name;
    }
}

TEST(PitCarving, CarvingTwiceGivesWhatCarvingOnceGave)
{
    const float positions[] = {1.0f, 1.0f, 3.0f, 4.0f, 1.0f, 12.0f, 2.0f, 5.0f, 7.5f, 6.0f, 6.0f, 0.5f};
    const uint16_t triangles[] = {0, 1, 2, 1, 2, 3, 3, 0, 2};
    tCarveFixture f;
    const tPitCarvingWork first = CarvePitTriangles(f.heights, positions, 4, triangles, 9, tMatrix4::Identity);
    const std::vector<uint32_t> once = f.Cells();
    const tPitCarvingWork second = CarvePitTriangles(f.heights, positions, 4, triangles, 9, tMatrix4::Identity);
    EXPECT_EQ(f.Cells(), once);
    EXPECT_EQ(first.visits, 9u); // shared vertices are visited at each of their corners
    EXPECT_EQ(first.writes, 3u); // the three vertices below the ground, each lowered once
    EXPECT_EQ(second.writes, 0u);
}

// The buffer holds a fourth vertex that would carve cell (6, 6); the mesh says it has three, so a
// triangle naming index 3 reaches past its vertices and that corner must be left out.
TEST(PitCarving, IndexPastTheVertexCountIsSkipped)
{
    const float positions[] = {1.0f, 1.0f, 3.0f, 2.0f, 1.0f, 3.0f, 1.0f, 2.0f, 3.0f, 6.0f, 6.0f, 0.0f};
    const uint16_t triangles[] = {0, 1, 3, 2, 3, 3, 4, 65535, 0};
    tCarveFixture f;
    const tPitCarvingWork work = CarvePitTriangles(f.heights, positions, 3, triangles, 9, tMatrix4::Identity);
    EXPECT_EQ(f.heights.GetValue(6, 6), kCarveGround);
    EXPECT_EQ(f.heights.GetValue(1, 1), 3u);
    EXPECT_EQ(f.heights.GetValue(2, 1), 3u);
    EXPECT_EQ(f.heights.GetValue(1, 2), 3u);
    EXPECT_EQ(work.skipped, 5u);
}

TEST(PitCarving, OnlyTheExactMeshNameCarves)
{
    EXPECT_TRUE(IsPitCarvingMesh("PF_CARVING"));
    for (const char* other : {"pf_carving", "PF_CARVING ", "PF_CARVING1", "", "PF_CARV"})
        EXPECT_FALSE(IsPitCarvingMesh(other)) << other;
}

struct tPassGrid
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int8_t> cells;
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int8_t GetCell(int32_t x, int32_t y) const { return cells[size_t(y * width + x)]; }
};

TEST(PathfinderOverlay, PositiveGridCellsBecomeOneTheRestZero)
{
    tCarveFixture f;
    cTerrainMap& overlay = f.heights; // any map: the fill writes raw 0 and 1
    // 4 x 2 grid: positive, zero, negative (blocked), the saturated top.
    const tPassGrid grid{4, 2, {1, 0, -1, 127, 0, 5, -128, 2}};
    struct tCase
    {
        float scale;
        float width, length;
        int32_t x, y;
        uint32_t expected;
    };
    const tCase cases[] = {
        {1.0f, 4.0f, 2.0f, 0, 0, 1}, {1.0f, 4.0f, 2.0f, 1, 0, 0}, {1.0f, 4.0f, 2.0f, 2, 0, 0},
        {1.0f, 4.0f, 2.0f, 3, 0, 1}, {1.0f, 4.0f, 2.0f, 1, 1, 1}, {1.0f, 4.0f, 2.0f, 2, 1, 0},
        // Past the grid: its last column and row.
        {1.0f, 8.0f, 8.0f, 7, 7, 1}, {1.0f, 8.0f, 8.0f, 6, 0, 1},
        // Half scale: overlay cells 2x and 2x + 1 read grid cell x.
        {0.5f, 8.0f, 8.0f, 2, 0, 0}, {0.5f, 8.0f, 8.0f, 4, 0, 0}, {0.5f, 8.0f, 8.0f, 5, 3, 0},
        {0.5f, 8.0f, 8.0f, 7, 1, 1},
        {0.5f, 8.0f, 8.0f, 3, 2, 1},
        // Outside the level's extent nothing is written.
        {1.0f, 2.0f, 1.0f, 3, 0, kCarveGround}, {1.0f, 2.0f, 1.0f, 0, 1, kCarveGround},
        // A fractional extent still covers the whole cell it starts.
        {1.0f, 2.5f, 1.0f, 2, 0, 0},
    };
    for (const tCase& c : cases)
    {
        tCarveFixture fresh;
        FillPathfinderCells(fresh.heights, grid, c.width, c.length, c.scale);
        EXPECT_EQ(fresh.heights.GetValue(c.x, c.y), c.expected)
            << "scale " << c.scale << " extent " << c.width << " x " << c.length << " cell " << c.x << ", " << c.y;
    }
    // An empty grid writes nothing.
    FillPathfinderCells(overlay, tPassGrid{}, 4.0f, 4.0f, 1.0f);
    EXPECT_EQ(overlay.GetValue(0, 0), kCarveGround);
}
} // namespace
