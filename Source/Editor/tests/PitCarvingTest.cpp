// Carving pits under the "PF_CARVING" meshes and filling the path-finding overlay, on a small height map
// of word cells (scale 1, every cell at 10) and a hand-made movement grid.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Libs/Scene/TModel.h"
#include "Platform/Ui/MessageMap.h"
#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Editor/Frame/QVEditorFunc.h"
#include "Source/Editor/tests/LevelEditorHostStub.h"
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
        const tTriangleIndices triangle{{0, 0, 0}};
        CarvePitTriangles(f.heights, &c.vertex, 1, &triangle, 1, c.world);
        std::vector<uint32_t> expected = before;
        if (c.cellX >= 0)
            expected[size_t(c.cellY * f.heights.GetWidth() + c.cellX)] = c.expected;
        EXPECT_EQ(f.Cells(), expected) << c.name;
    }
}

TEST(PitCarving, CarvingTwiceGivesWhatCarvingOnceGave)
{
    const tVec3 positions[] = {{1.0f, 1.0f, 3.0f}, {4.0f, 1.0f, 12.0f}, {2.0f, 5.0f, 7.5f}, {6.0f, 6.0f, 0.5f}};
    const tTriangleIndices triangles[] = {{{0, 1, 2}}, {{1, 2, 3}}, {{3, 0, 2}}};
    tCarveFixture f;
    const tPitCarvingWork first = CarvePitTriangles(f.heights, positions, 4, triangles, 3, tMatrix4::Identity);
    const std::vector<uint32_t> once = f.Cells();
    const tPitCarvingWork second = CarvePitTriangles(f.heights, positions, 4, triangles, 3, tMatrix4::Identity);
    EXPECT_EQ(f.Cells(), once);
    EXPECT_EQ(first.visits, 9u); // shared vertices are visited at each of their corners
    EXPECT_EQ(first.writes, 3u); // the three vertices below the ground, each lowered once
    EXPECT_EQ(second.writes, 0u);
}

// A carving mesh as a model holds it: the first position stream and the triangle buffer, placed by the
// model's matrix.
TEST(PitCarving, ModelCarvesItsFirstStreamAtItsWorldMatrix)
{
    tRefPtr<cTModel> model(new cTModel());
    model->SetName("PF_CARVING");
    model->CreateBuffers(3, 0, 1, 0, kBufferPositions | kBufferTriangles);
    tVec3* points = model->m_Streams.GetPositions(0)->Lock();
    points[0] = {0.0f, 0.0f, -4.0f};
    points[1] = {1.0f, 0.0f, -4.0f};
    points[2] = {0.0f, 1.0f, 5.0f};
    model->m_Streams.GetPositions(0)->Unlock();
    model->m_Triangles->Lock()[0] = tTriangleIndices{{0, 1, 2}};
    model->m_Triangles->Unlock();
    model->SetLocalMatrix(Translation(3.0f, 2.0f, 8.0f));
    tCarveFixture f;
    CarveModelPits(f.heights, *model);
    std::vector<uint32_t> expected(f.Cells().size(), kCarveGround);
    expected[size_t(2 * f.heights.GetWidth() + 3)] = 4;
    expected[size_t(2 * f.heights.GetWidth() + 4)] = 4;
    EXPECT_EQ(f.Cells(), expected);
}

// The buffer holds a fourth vertex that would carve cell (6, 6); the mesh says it has three, so a
// triangle naming index 3 reaches past its vertices and that corner must be left out.
TEST(PitCarving, IndexPastTheVertexCountIsSkipped)
{
    const tVec3 positions[] = {{1.0f, 1.0f, 3.0f}, {2.0f, 1.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, {6.0f, 6.0f, 0.0f}};
    const tTriangleIndices triangles[] = {{{0, 1, 3}}, {{2, 3, 3}}, {{4, 65535, 0}}};
    tCarveFixture f;
    const tPitCarvingWork work = CarvePitTriangles(f.heights, positions, 3, triangles, 3, tMatrix4::Identity);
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
// What the overlay and pit commands ask of the level editor, recorded.
class cTerrainCommandsHost final : public cStubLevelEditorHost
{
public:
    bool GetTerrainOverlayName(cString& name) const override
    {
        name = overlay;
        return hasRenderer;
    }
    void ShowTerrainOverlay(const cString& name) override
    {
        overlay = name;
        calls.push_back(std::string("show '") + name.GetText() + "'");
    }
    void FillPathfinderMap(int32_t sizeClass) override { calls.push_back("fill " + std::to_string(sizeClass)); }
    void CarvePits() override { calls.push_back("carve"); }

    bool hasRenderer = true;
    cString overlay;
    std::vector<std::string> calls;
};

TEST(PathfinderOverlay, CommandsShowRefillAndToggleTheOverlay)
{
    using tCalls = std::vector<std::string>;
    struct tCase
    {
        const char* name;
        const char* shownBefore;
        std::vector<uint32_t> commands;
        tCalls calls;
        const char* shownAfter;
    };
    const uint32_t alt1 = kLevelCommandPathfinderMap1, alt2 = alt1 + 1, alt3 = alt1 + 2;
    const tCase cases[] = {
        {"Alt+1 shows", "", {alt1}, {"fill 1", "show 'PathfinderMap'"}, "PathfinderMap"},
        {"Alt+1 twice hides, refilled",
         "",
         {alt1, alt1},
         {"fill 1", "show 'PathfinderMap'", "fill 1", "show 'PathfinderMap'", "show ''"},
         ""},
        {"Alt+1 then Alt+2 hides, holding class 2",
         "",
         {alt1, alt2},
         {"fill 1", "show 'PathfinderMap'", "fill 2", "show 'PathfinderMap'", "show ''"},
         ""},
        {"Alt+3 over another overlay shows", "Passability", {alt3}, {"fill 3", "show 'PathfinderMap'"}, "PathfinderMap"},
        {"carve", "", {kLevelCommandCarvePits}, {"carve"}, ""},
    };
    for (const tCase& c : cases)
    {
        cTerrainCommandsHost host;
        host.overlay = c.shownBefore;
        cQVEditorFunc commands(host);
        for (uint32_t id : c.commands)
            EXPECT_TRUE(commands.OnCommandMessage(id, Platform::kCommandNotify, nullptr)) << c.name;
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_STREQ(host.overlay.GetText(), c.shownAfter) << c.name;
    }
    // No terrain renderer: nothing is filled or shown.
    cTerrainCommandsHost bare;
    bare.hasRenderer = false;
    cQVEditorFunc commands(bare);
    commands.OnCommandMessage(alt1, Platform::kCommandNotify, nullptr);
    EXPECT_TRUE(bare.calls.empty());
}
} // namespace
