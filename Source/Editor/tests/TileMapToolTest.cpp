/*
 * Drives the tile-painting tool with a brush on a small map and compares the map's cells, the use
 * count kept in each tile and the picks reported to the view. A positive brush strength paints the
 * current tile; a negative one picks the tile under the brush. The fixture joins the maps, the
 * tile server and the tool through one edit context, so a stroke has to change cells and counts
 * together. Undo needs BackupMap before the stroke and RestoreMap after it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TileMapTool.h"
#include "Source/Editor/tests/TerrainEditTestSupport.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"

using namespace TerrainEditTest;

namespace
{
class cPickLog : public ITileMapView
{
public:
    void OnTilePicked(int32_t position) override { picked.push_back(position); }
    std::vector<int32_t> picked;
};

class TileMapToolTest : public ::testing::Test
{
protected:
    // Runs after the members below are built in their declared order: the context takes pointers
    // to the maps and tiles, and the tool takes the context.
    TileMapToolTest()
    {
        for (const char* name : {"a.tga", "b.tga", "c.tga"})
            tiles.InsertTile(new cTileHolder(name), -1);
        tool.Activate();
        tool.SetView(&picks);
        // Every cell shows tile 0 at first.
        tiles.GetTile(0)->m_UseCount = Map().GetWidth() * Map().GetHeight();
    }
    cTerrainMap& Map() { return *tool.GetMap(); }
    // Counts against the cells that show each tile.
    void ExpectCountsEqualCells()
    {
        // The bound is the tile count, so a cell with a raw value such as 200 belongs to no tile
        // here; the tile it replaced must still have lost one.
        for (int32_t t = 0; t < tiles.GetTileCount(); ++t)
        {
            int32_t cells = 0;
            for (int32_t y = 0; y < Map().GetHeight(); ++y)
                for (int32_t x = 0; x < Map().GetWidth(); ++x)
                    cells += Map().GetValue(x, y) == uint32_t(t) ? 1 : 0;
            EXPECT_EQ(tiles.GetTile(t)->m_UseCount, cells) << "tile " << t;
        }
    }

    std::unique_ptr<cTerrainMapTable> maps = MakeMaps(8.0f);
    cTileServer tiles;
    tTerrainEditContext context{maps.get(), nullptr, &tiles};
    cTileMapModifier tool{context};
    cPickLog picks;
};
} // namespace

TEST_F(TileMapToolTest, PaintingKeepsTheCountsEqualToTheCells)
{
    struct Case
    {
        const char* name;
        float x, y, halfSize;
        int32_t tile;
        int32_t painted; // cells of the tile afterwards
    };
    const Case cases[] = {
        {"a 3 x 3 patch", 4.0f, 4.0f, 1.5f, 1, 9},
        {"the same tile again changes no count", 4.0f, 4.0f, 1.5f, 1, 9},
        {"over the map's corner: only cells of the grid count", 0.5f, 0.5f, 2.0f, 2, 4},
        {"past the far edge, over the first patch's corner", 7.5f, 7.5f, 3.0f, 2, 4 + 16},
        {"a raw value that is no tile position", 4.0f, 4.0f, 0.5f, 200, 1},
    };
    // The cases share one map and build on each other. The fourth keeps the four cells of tile 2
    // from the third and adds the 4 x 4 of its square that lie inside the grid, 20 in all.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTerrainBrush brush;
        brush.SetPosition(c.x, c.y, 0.0f);
        brush.SetSize(c.halfSize, c.halfSize, 0.0f);
        tool.SetCurrentTile(c.tile);
        brush.Apply(tool, 1.0f);
        ExpectCountsEqualCells();
        int32_t cells = 0;
        for (int32_t y = 0; y < Map().GetHeight(); ++y)
            for (int32_t x = 0; x < Map().GetWidth(); ++x)
                cells += Map().GetValue(x, y) == uint32_t(c.tile) ? 1 : 0;
        EXPECT_EQ(cells, c.painted);
    }
    EXPECT_TRUE(picks.picked.empty());
}

TEST_F(TileMapToolTest, RightButtonPicksTheTileUnderTheGatheredCentreOnce)
{
    struct Case
    {
        const char* name;
        int32_t shownAtCentre;
        int32_t current;
        std::vector<int32_t> picked;
        int32_t currentAfter;
    };
    const Case cases[] = {
        {"another tile is picked", 2, 0, {2}, 2},
        {"the current tile is not picked again", 1, 1, {}, 1},
        {"a raw value that is no tile is not picked", 9, 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        picks.picked.clear();
        // A 3 x 3 rectangle from (3, 3): its gathered centre is (4, 4).
        Map().SetValue(4, 4, uint32_t(c.shownAtCentre));
        // The rectangle's first cell shows tile 1, so a pick read from there instead of the centre
        // would log 1 and fail the first and third cases.
        Map().SetValue(3, 3, 1);
        tool.SetCurrentTile(c.current);
        cTerrainBrush brush;
        brush.SetPosition(5.0f, 5.0f, 0.0f);
        brush.SetSize(1.5f, 1.5f, 0.0f);
        brush.Apply(tool, -1.0f);
        EXPECT_EQ(picks.picked, c.picked);
        EXPECT_EQ(tool.GetCurrentTile(), c.currentAfter);
        EXPECT_EQ(Map().GetValue(4, 4), uint32_t(c.shownAtCentre));
        EXPECT_EQ(Map().GetValue(3, 3), 1u);
    }
}

TEST_F(TileMapToolTest, UndoOfAPaintingStrokeCountsTheTilesAgain)
{
    cTerrainBrush brush;
    brush.SetPosition(4.0f, 4.0f, 0.0f);
    brush.SetSize(1.5f, 1.5f, 0.0f);
    tool.SetCurrentTile(2);
    tool.BackupMap();
    brush.Apply(tool, 1.0f);
    // Checked first, so that the restored counts below cannot pass merely because nothing was
    // painted.
    ASSERT_EQ(tiles.GetTile(2)->m_UseCount, 9);
    tool.RestoreMap();
    EXPECT_EQ(Map().GetValue(3, 3), 0u);
    ExpectCountsEqualCells();
}
