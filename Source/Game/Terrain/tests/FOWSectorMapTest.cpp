// The fog-of-war sector map: sectors over the maps, the border gradient, disc values and their rounding,
// the dirty set, the flush and its one message.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Objects/tests/InfTestSupport.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/tests/FOWTestSupport.h"

using namespace TerrainTest;

namespace
{
// One sector map over a table's two fog layers, with an overlay that records what is pushed to it.
// Build must run before the discs, except in tests that hand Init their own maps.
class FOWSectorMapTest : public EngineFolderTest
{
protected:
    void Build(float size, const char* blockSize = "1, 1")
    {
        m_Table = MakeFogTable(size, blockSize);
        m_Current = m_Table->FindMap("FOWMap");
        m_Explored = m_Table->FindMap("StaticFOWMap");
        m_Map.Init(m_Current, m_Explored, 8);
        m_Map.SetOverlayTarget(&m_Overlay);
    }
    // A disc of radius r around (x, y) as the fog service draws it.
    void Disc(float x, float y, float r, float k = 0.9f)
    {
        // The circle is passed as its bounding rectangle; k is the steepness, so a cell gets k x
        // (r x r - d2). The explored map stops at 192 and the current one at 255.
        m_Map.RevealCircle(x - r, y - r, x + r, y + r, k, 0, 192, 255, true);
    }

    std::unique_ptr<cTerrainMapTable> m_Table;
    cTerrainMap* m_Current = nullptr;
    cTerrainMap* m_Explored = nullptr;
    cFOWSectorMap m_Map;
    RecordingOverlay m_Overlay;
};

TEST_F(FOWSectorMapTest, SectorsPerRowComeFromTheExtent)
{
    InfTest::cReports reports;
    Build(257.0f);
    EXPECT_TRUE(reports.Records.empty());
    EXPECT_FLOAT_EQ(m_Map.GetExtentX(), 256.0f);
    EXPECT_EQ(m_Map.GetSectorsX(), 32);
    EXPECT_EQ(m_Map.GetSectorsY(), 32);
    EXPECT_EQ(m_Map.GetSectors().GetCount(), 1024);
    // Index 33 is row 1, column 1 at 32 sectors per row, so it starts at cell (8, 8) and has its
    // centre at 12.
    const cFOWSectorMap::cSector& sector = m_Map.GetSectors()[33];
    EXPECT_EQ(sector.X0, 8);
    EXPECT_EQ(sector.Y0, 8);
    EXPECT_FLOAT_EQ(sector.CentreX, 12.0f);
    // No floor is known before the first write; 0 would already claim a minimum.
    EXPECT_EQ(sector.Floor, -1);
    EXPECT_FALSE(sector.Valid);
}

TEST_F(FOWSectorMapTest, LastColumnsPastTheSectorsAreNeverWritten)
{
    Build(260.0f);
    // An extent of 259 holds 32 whole sectors of 8; the remaining columns 256 to 259 belong to
    // none.
    EXPECT_EQ(m_Map.GetSectorsX(), 32);
    Disc(130.0f, 130.0f, 1000.0f);
    for (int32_t y = 0; y < 256; y += 17)
    {
        EXPECT_EQ(Cell(m_Current, 255, y), 255);
        for (int32_t x = 256; x < 260; ++x)
            EXPECT_EQ(Cell(m_Current, x, y), 0) << x << "," << y;
    }
}

TEST_F(FOWSectorMapTest, MissingOrMismatchedMapsGiveNoSectors)
{
    // With no maps there are no sectors, and clearing, drawing and flushing all have to cope with
    // that.
    m_Map.Init(nullptr, nullptr, 8);
    EXPECT_EQ(m_Map.GetSectors().GetCount(), 0);
    m_Map.ClearRect(0, 0, 100, 100, 0, true);
    Disc(10.0f, 10.0f, 5.0f);
    m_Map.FlushDirtySectors();

    auto small = MakeFogTable(129.0f);
    auto large = MakeFogTable(257.0f);
    // Layers of different sizes cannot share sectors.
    m_Map.Init(large->FindMap("FOWMap"), small->FindMap("StaticFOWMap"), 8);
    EXPECT_EQ(m_Map.GetSectors().GetCount(), 0);
    // A sector size of 0 must be turned away before anything is divided by it.
    m_Map.Init(large->FindMap("FOWMap"), large->FindMap("StaticFOWMap"), 0);
    EXPECT_EQ(m_Map.GetSectors().GetCount(), 0);
}

TEST_F(FOWSectorMapTest, CoarseBlocksNeverGiveSectorsPastTheCells)
{
    // 129 points of block size 2: 65 cells, an extent of 128 would ask for 16 sectors of 8 cells.
    InfTest::cReports reports;
    Build(129.0f, "2, 2");
    ASSERT_EQ(m_Current->GetWidth(), 65);
    // Only 8 whole sectors of 8 fit into 65 cells.
    EXPECT_EQ(m_Map.GetSectorsX(), 8);
    ASSERT_EQ(reports.Records.size(), 1u);
    EXPECT_NE(reports.Records[0].find("16 x 16 sectors"), std::string::npos) << reports.Records[0];
    EXPECT_NE(reports.Records[0].find("only 8 x 8"), std::string::npos) << reports.Records[0];
    // Border, disc, shading and flush in turn walk all sectors, including the last ones, where a
    // count of 16 would lead past the cells.
    m_Map.SetBorder(2);
    Disc(60.0f, 60.0f, 500.0f);
    m_Map.ProcessBorderSectors();
    m_Map.FlushDirtySectors();
    EXPECT_EQ(Cell(m_Current, 30, 30), 255);
}

TEST_F(FOWSectorMapTest, BorderGradientCapsBothMaps)
{
    Build(257.0f);
    m_Map.SetBorder(4);
    // Four sectors of 8 cells.
    EXPECT_EQ(m_Map.GetBorderWidth(), 32);
    // Fills everything to the limit first, so any smaller value below comes from the border's cap.
    Disc(128.0f, 128.0f, 1000.0f);
    struct Case
    {
        int32_t x, y;
        uint8_t current, explored;
    };
    // Within the band a cell loses 255 x s x s / 1024, where s is how far it lies inside the
    // band's inner edge: 8 from the edge gives s = 24 and a loss of 143. Losses of both axes add
    // up, and the explored map also keeps its limit of 192.
    const Case cases[] = {
        {0, 0, 0, 0},          // the map's corner
        {0, 128, 0, 0},        // the edge
        {16, 128, 192, 192},   // 255 - 255 x 256 / 1024, the quotient truncated
        {240, 128, 192, 192},  // 16 from the high edge
        {128, 8, 112, 112},    // 255 - 143
        {32, 128, 255, 192},   // the band's inner edge is not capped
        {128, 128, 255, 192},
        {16, 16, 129, 129},    // both distances below the band: 255 - 63 - 63
        {2, 2, 0, 0},          // 255 - 224 - 224 stays at 0
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Cell(m_Current, c.x, c.y), c.current) << c.x << "," << c.y;
        EXPECT_EQ(Cell(m_Explored, c.x, c.y), c.explored) << c.x << "," << c.y;
    }
}

TEST_F(FOWSectorMapTest, BorderSectorsAreShadedAgainOnRequest)
{
    Build(129.0f);
    m_Map.SetBorder(1);
    // Written straight into the maps, past the sectors, so these cells have not met the border's
    // cap yet.
    m_Current->SetValue(0, 40, 200);
    m_Current->SetValue(4, 40, 200);
    m_Explored->SetValue(4, 40, 150);
    m_Map.ProcessBorderSectors();
    EXPECT_EQ(Cell(m_Current, 0, 40), 0);
    // The band is 8 cells wide, so s is 4 and the loss is 63, which leaves 192.
    EXPECT_EQ(Cell(m_Current, 4, 40), 255 - 255 * 16 / 64);
    // Shading only lowers: 150 is already below the cap of 192.
    EXPECT_EQ(Cell(m_Explored, 4, 40), 150);
    // Every band sector goes out in the next flush.
    m_Map.FlushDirtySectors();
    // The outer ring of 16 x 16 sectors, the four corners counted once: 60.
    EXPECT_EQ(m_Overlay.rects.size(), size_t(4 * 16 - 4));
}

TEST_F(FOWSectorMapTest, BorderOutsideTheSectorCountsIsIgnored)
{
    Build(129.0f);
    // Only 16 sectors fit on a side, so a band of 17 is refused and the width stays 0.
    m_Map.SetBorder(17);
    EXPECT_EQ(m_Map.GetBorderWidth(), 0);
    m_Map.SetBorder(0);
    EXPECT_EQ(m_Map.GetBorderWidth(), 0);
}

TEST_F(FOWSectorMapTest, DiscValuesRoundToNearestWithTiesToEven)
{
    Build(129.0f);
    // Besides drawing, this sets the radius and steepness that DiscValue works with until the next
    // disc.
    Disc(0.0f, 0.0f, 25.0f, 0.5f);
    struct Case
    {
        float d2;
        int32_t value;
    };
    // 0.5 x (625 - d2): exact halves.
    const Case halves[] = {{116.0f, 254}, {118.0f, 254}, {120.0f, 252}, {122.0f, 252}, {117.0f, 254}, {625.0f, 0},
                           {700.0f, 0},   {0.0f, 255},   {624.0f, 0},   {623.0f, 1}};
    // d2 = 116 gives 254.5 and goes down to 254, d2 = 118 gives 253.5 and goes up to 254: ties end
    // on the even number. Beyond the radius the value stays at 0.
    for (const Case& c : halves)
        EXPECT_EQ(m_Map.DiscValue(c.d2), c.value) << c.d2;

    Disc(0.0f, 0.0f, 25.0f);
    // 0.9 x 283 = 254.7 rounds to 255 and 0.9 x 282 = 253.8 to 254; truncation would be one too
    // low in both.
    const Case steep[] = {{342.0f, 255}, {343.0f, 254}, {0.0f, 255}, {625.0f, 0}, {624.0f, 1}};
    for (const Case& c : steep)
        EXPECT_EQ(m_Map.DiscValue(c.d2), c.value) << c.d2;
}

TEST_F(FOWSectorMapTest, RasterisedCellsTakeTheDiscValueAtTheirCorner)
{
    Build(257.0f);
    Disc(100.0f, 100.0f, 25.0f, 0.5f);
    // Distances run to the cell's corner (110, 104); measured to its middle the value would be
    // 247.
    EXPECT_EQ(Cell(m_Current, 110, 104), 254); // d2 = 116: 254.5
    EXPECT_EQ(Cell(m_Current, 110, 105), 250); // d2 = 125
    EXPECT_EQ(Cell(m_Current, 100, 100), 255);
    EXPECT_EQ(Cell(m_Current, 125, 100), 0);
    EXPECT_EQ(Cell(m_Explored, 110, 104), 192);
    EXPECT_EQ(Cell(m_Explored, 124, 100), 24); // 0.5 x 49 = 24.5: 24
}

TEST_F(FOWSectorMapTest, ADiscCoveringASectorFillsIt)
{
    Build(257.0f);
    Disc(100.0f, 100.0f, 25.0f);
    // Sector (12, 12) spans 96 .. 104; its farthest corner lies at d2 = 32.
    const cFOWSectorMap::cSector& sector = m_Map.GetSector(12, 12);
    // Even at d2 = 32 the value is 0.9 x 593, far above 255, so each of the 64 cells is at the
    // limit and floor and sum can say so.
    EXPECT_EQ(sector.Floor, 255);
    EXPECT_EQ(sector.Sum, 64 * 255);
    EXPECT_EQ(Cell(m_Explored, 103, 103), 192);
    // A second disc cannot raise it: it stays out of the dirty set's work.
    const int32_t dirty = m_Map.GetDirtySet().GetCount();
    m_Map.FlushDirtySectors();
    Disc(100.0f, 100.0f, 25.0f);
    EXPECT_LT(m_Map.GetDirtySet().GetCount(), dirty);
}

TEST_F(FOWSectorMapTest, DiscsKeepTheLargerValueAndExploredStaysAtMid)
{
    Build(257.0f);
    Disc(100.0f, 100.0f, 25.0f);
    Disc(130.0f, 100.0f, 25.0f);
    for (int32_t x = 70; x <= 160; ++x)
    {
        // Works out both discs on the row through their centres, independently of the sector map.
        // The cell must hold the larger one, never their sum.
        const float a = 0.9f * (625.0f - float((x - 100) * (x - 100)));
        const float b = 0.9f * (625.0f - float((x - 130) * (x - 130)));
        const float best = std::max(std::max(a, b), 0.0f);
        EXPECT_EQ(Cell(m_Current, x, 100), uint8_t(std::min(std::nearbyint(best), 255.0f))) << x;
        EXPECT_LE(Cell(m_Explored, x, 100), 192) << x;
    }
    // Both discs reach 255 here, and still the explored map does not go past 192.
    EXPECT_EQ(Cell(m_Explored, 115, 100), 192);
}

TEST_F(FOWSectorMapTest, ASmallDiscInsideASectorAtFloorZeroStillReveals)
{
    Build(257.0f);
    // Radius 4.275 around the sector's centre: every corner of the sector lies outside the disc.
    Disc(100.0f, 100.0f, 4.275f, 16.0f);
    m_Map.FlushDirtySectors();
    // The rectangle includes its last cell, so 96 to 103 is all of sector (12, 12) and its floor
    // is known to be 0.
    m_Map.ClearRect(96.0f, 96.0f, 103.0f, 103.0f, 0, true);
    ASSERT_EQ(m_Map.GetSector(12, 12).Floor, 0);
    ASSERT_EQ(Cell(m_Current, 100, 100), 0);
    // At a corner d2 is 32 against a squared radius of 18.28, so all corner values are 0 and no
    // higher than the floor. Skipping the sector on that ground would lose the disc in its middle.
    Disc(100.0f, 100.0f, 4.275f, 16.0f);
    EXPECT_EQ(Cell(m_Current, 100, 100), 255);
    EXPECT_EQ(Cell(m_Current, 96, 96), 0);
}

TEST_F(FOWSectorMapTest, ClearsWriteOnlyTheCurrentMapOfInvalidSectors)
{
    Build(257.0f);
    Disc(100.0f, 100.0f, 25.0f);
    m_Map.FlushDirtySectors();
    // Valid sectors keep their cells.
    m_Map.ClearRect(90.0f, 90.0f, 110.0f, 110.0f, 0, false);
    EXPECT_EQ(Cell(m_Current, 100, 100), 255);
    m_Map.ClearRect(90.0f, 90.0f, 110.0f, 110.0f, 0, true);
    EXPECT_EQ(Cell(m_Current, 100, 100), 0);
    EXPECT_EQ(Cell(m_Current, 111, 100), 255); // the rectangle ends at 110 inclusive
    // Clearing hides ground again but does not make it unexplored.
    EXPECT_EQ(Cell(m_Explored, 100, 100), 192);
}

TEST_F(FOWSectorMapTest, AClearToWhatASectorHoldsLeavesItOutOfTheDirtySet)
{
    Build(257.0f);
    m_Map.ClearRect(0.0f, 0.0f, 40.0f, 40.0f, 0, true);
    EXPECT_EQ(m_Map.GetDirtySet().GetCount(), 0);
    // Writes past the sectors: their sum stays at 0, so the next clear sees nothing to do and the
    // 7 survives.
    m_Current->SetValue(20, 20, 7);
    m_Map.ClearRect(0.0f, 0.0f, 40.0f, 40.0f, 0, true);
    // Sums start at 0, so only a sector whose sum is not yet known to be 0 is written.
    EXPECT_EQ(m_Map.GetDirtySet().GetCount(), 0);
    EXPECT_EQ(Cell(m_Current, 20, 20), 7);
    // A disc goes through the sectors and raises the sum, which makes the following clear write.
    Disc(20.0f, 20.0f, 3.0f);
    m_Map.FlushDirtySectors();
    m_Map.ClearRect(0.0f, 0.0f, 40.0f, 40.0f, 0, true);
    EXPECT_GT(m_Map.GetDirtySet().GetCount(), 0);
    EXPECT_EQ(Cell(m_Current, 20, 20), 0);
}

TEST_F(FOWSectorMapTest, RectanglesClampAndReversedOrNanOnesWriteNothing)
{
    Build(129.0f);
    // Lies wholly outside, so clamping must not squeeze it onto the edge cells.
    m_Map.ClearRect(-50.0f, -50.0f, -20.0f, -20.0f, 9, true);
    EXPECT_EQ(m_Map.GetDirtySet().GetCount(), 0);
    // Cut to the cells 0 to 2.
    m_Map.ClearRect(-5.0f, -5.0f, 2.0f, 2.0f, 9, true);
    EXPECT_EQ(Cell(m_Current, 0, 0), 9);
    EXPECT_EQ(Cell(m_Current, 3, 3), 0);
    m_Map.ClearRect(50.0f, 50.0f, 40.0f, 40.0f, 9, true);
    EXPECT_EQ(Cell(m_Current, 50, 50), 0);
    const float nan = std::nanf("");
    m_Map.ClearRect(nan, 0.0f, 10.0f, 10.0f, 9, true);
    m_Map.RevealCircle(nan, nan, nan, nan, 0.9f, 0, 192, 255, true);
    // Limits this large do not fit an integer, so they have to be clamped while still floats.
    m_Map.ClearRect(-1e30f, -1e30f, 1e30f, 1e30f, 3, true);
    EXPECT_EQ(Cell(m_Current, 127, 127), 3);
}

TEST_F(FOWSectorMapTest, FlushPushesChangedSectorsInIndexOrderWithOneMessage)
{
    Build(257.0f);
    SectorListener listener;
    // Written from the high sectors down: the flush still goes by index.
    Disc(60.0f, 60.0f, 2.0f);
    Disc(20.0f, 20.0f, 2.0f);
    m_Map.FlushDirtySectors();
    ASSERT_EQ(listener.messages.size(), size_t(1));
    // Sectors (2, 2) and (7, 7), with indices 66 and 231, given by their first cells.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{16, 16}, {56, 56}};
    EXPECT_EQ(listener.messages[0], expected);
    const std::vector<FogRect> rects = {{16, 16, 8, 8}, {56, 56, 8, 8}};
    EXPECT_EQ(m_Overlay.rects, rects);
    EXPECT_EQ(m_Overlay.flushes, 1);
    // A pushed sector counts as valid again and leaves the dirty set.
    EXPECT_TRUE(m_Map.GetSector(2, 2).Valid);
    EXPECT_EQ(m_Map.GetDirtySet().GetCount(), 0);

    // Nothing changed: no message, valid sectors take no discs.
    Disc(20.0f, 20.0f, 2.0f);
    m_Map.FlushDirtySectors();
    EXPECT_EQ(listener.messages.size(), size_t(1));
}

TEST_F(FOWSectorMapTest, ASectorWrittenBackToItsLastContentIsNotPushed)
{
    Build(257.0f);
    SectorListener listener;
    Disc(20.0f, 20.0f, 2.0f);
    m_Map.FlushDirtySectors();
    m_Overlay.rects.clear();
    // Invalidate and redraw the same disc: floor and sum as at the last flush.
    m_Map.MarkRect(20.0f, 20.0f, 20.0f, 20.0f);
    Disc(20.0f, 20.0f, 2.0f);
    // The sector is in the dirty set; only the comparison with the floor and sum of the last push
    // keeps it back.
    ASSERT_EQ(m_Map.GetDirtySet().GetCount(), 1);
    m_Map.FlushDirtySectors();
    EXPECT_TRUE(m_Overlay.rects.empty());
    EXPECT_EQ(listener.messages.size(), size_t(1));
    // It stays invalid and is pushed once its content changes.
    EXPECT_FALSE(m_Map.GetSector(2, 2).Valid);
    Disc(20.0f, 20.0f, 3.0f);
    m_Map.FlushDirtySectors();
    EXPECT_EQ(listener.messages.size(), size_t(2));
}

TEST_F(FOWSectorMapTest, AnnounceAllListsEverySector)
{
    Build(65.0f);
    SectorListener listener;
    m_Map.AnnounceAllSectors();
    ASSERT_EQ(listener.messages.size(), size_t(1));
    ASSERT_EQ(listener.messages[0].size(), size_t(64));
    // With 8 sectors per row, index 9 is the second sector of the second row.
    EXPECT_EQ(listener.messages[0][9], std::make_pair(8, 8));
    m_Map.Init(nullptr, nullptr, 8);
    // Without sectors no message goes out at all, not even an empty one.
    m_Map.AnnounceAllSectors();
    EXPECT_EQ(listener.messages.size(), size_t(1));
}
} // namespace
