/*
 * Fills mouse maps with rectangles, spans and polygons and checks which widget index a point gets
 * back. Two tables drive loops that build a fresh map per case and enter shapes in order, because
 * a column keeps its first owner and later shapes get just the free columns. HitTest gives the
 * answer for a point, while GetRowSpans and GetSpanCount look at the stored rows. Spans are half
 * open: X0 belongs to them, X1 does not.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/VitrelMouseMap.h"

namespace
{
struct tRect
{
    float x, y, w, h;
    int32_t index;
};
struct tProbe
{
    float x, y;
    int32_t expected;
};
struct tMapCase
{
    const char* name;
    std::vector<tRect> rects;
    std::vector<tProbe> probes;
};

// A left edge of 10 and a width of 20 cover columns 10 to 29, so 30 misses. Fractional edges round
// up on both sides: 10.5 with width 10 ends at 20.5, which gives columns 11 to 20. Rows are
// truncated instead, so a top of 2.5 with height 4 fills rows 2 to 5. A top of -50 with height 60
// keeps rows 0 to 9.
const tMapCase kMapCases[] = {
    {"the first of two overlapping rectangles owns the overlap",
     {{10, 10, 100, 50, 1}, {60, 30, 100, 50, 2}},
     {{70, 40, 1}, {150, 40, 2}, {70, 70, 2}, {20, 20, 1}, {5, 5, -1}}},
    {"the right and bottom edges lie outside",
     {{10, 10, 20, 20, 3}},
     {{29, 29, 3}, {30, 15, -1}, {15, 30, -1}, {10, 10, 3}, {9.9f, 10, -1}}},
    {"rows above and below the map are cut off",
     {{0, -50, 40, 60, 4}, {0, 760, 40, 50, 5}},
     {{5, 0, 4}, {5, 9, 4}, {5, 10, -1}, {5, 767, 5}, {5, 768, -1}, {5, -1, -1}}},
    {"an empty rectangle adds nothing", {{10, 10, 0, 30, 6}, {10, 10, 30, 0, 7}}, {{10, 10, -1}, {15, 15, -1}}},
    {"a point is truncated before the test", {{10, 10, 5, 5, 8}}, {{14.99f, 14.99f, 8}, {15.0f, 12.0f, -1}}},
    {"fractional left and right edges are rounded up to the next column",
     {{10.5f, 0, 10, 1, 1}, {30.0f, 1, 9.25f, 1, 2}},
     {{10, 0, -1}, {11, 0, 1}, {20, 0, 1}, {21, 0, -1}, {30, 1, 2}, {39, 1, 2}, {40, 1, -1}}},
    {"a fractional top starts at its truncated row",
     {{0.0f, 2.5f, 8.0f, 4.0f, 9}},
     {{1, 2, 9}, {1, 6, -1}, {1, 1, -1}}},
    {"a new span lying inside an older one is dropped",
     {{0, 0, 100, 1, 1}, {20, 0, 10, 1, 2}, {0, 0, 100, 1, 3}},
     {{25, 0, 1}, {99, 0, 1}, {100, 0, -1}}},
    {"a new span across an older one fills both sides",
     {{40, 0, 20, 1, 1}, {10, 0, 80, 1, 2}},
     {{10, 0, 2}, {39, 0, 2}, {40, 0, 1}, {59, 0, 1}, {60, 0, 2}, {89, 0, 2}, {90, 0, -1}}},
    {"columns beyond 65535 are clipped",
     {{65000, 0, 2000, 1, 1}, {-30, 1, 40, 1, 2}},
     {{65534, 0, 1}, {65535, 0, -1}, {0, 1, 2}, {9, 1, 2}, {10, 1, -1}}},
};

TEST(VitrelMouseMap, RectanglesAnswerTheWidgetEnteredFirstInsideTheirEdges)
{
    for (const tMapCase& c : kMapCases)
    {
        SCOPED_TRACE(c.name);
        cVitrelMouseMap map;
        for (const tRect& r : c.rects)
            map.AddRect(r.x, r.y, r.w, r.h, r.index);
        for (const tProbe& p : c.probes)
            EXPECT_EQ(map.HitTest(p.x, p.y), p.expected) << p.x << ", " << p.y;
    }
}

struct tSpanCase
{
    const char* name;
    std::vector<tVitrelSpan> before; // entered first, in order (index in the span)
    tVitrelSpan added;
    std::vector<tVitrelSpan> row;
};

bool operator==(const tVitrelSpan& a, const tVitrelSpan& b) { return a.X0 == b.X0 && a.X1 == b.X1 && a.Index == b.Index; }

// A new span is cut around what is already there. In "across two spans", 5 to 50 meets 10-20 and
// 30-40, so index 2 gets the three gaps 5-10, 20-30 and 40-50 and the row grows from two spans to
// five. Where no gap is left, as in "inside", the row stays as it was.
const tSpanCase kSpanCases[] = {
    {"empty row", {}, {5, 9, 1}, {{5, 9, 1}}},
    {"after the last span", {{0, 4, 1}}, {6, 9, 2}, {{0, 4, 1}, {6, 9, 2}}},
    {"before the first span", {{10, 20, 1}}, {2, 5, 2}, {{2, 5, 2}, {10, 20, 1}}},
    {"touching the front", {{10, 20, 1}}, {2, 10, 2}, {{2, 10, 2}, {10, 20, 1}}},
    {"over the front", {{10, 20, 1}}, {2, 15, 2}, {{2, 10, 2}, {10, 20, 1}}},
    {"across two spans", {{10, 20, 1}, {30, 40, 3}}, {5, 50, 2}, {{5, 10, 2}, {10, 20, 1}, {20, 30, 2}, {30, 40, 3}, {40, 50, 2}}},
    {"starting inside", {{10, 20, 1}}, {15, 25, 2}, {{10, 20, 1}, {20, 25, 2}}},
    {"inside", {{10, 20, 1}}, {12, 18, 2}, {{10, 20, 1}}},
    {"same start, longer", {{10, 20, 1}}, {10, 30, 2}, {{10, 20, 1}, {20, 30, 2}}},
    {"same start, shorter", {{10, 20, 1}}, {10, 15, 2}, {{10, 20, 1}}},
    {"the same span again", {{10, 20, 1}}, {10, 20, 2}, {{10, 20, 1}}},
};

TEST(VitrelMouseMap, ASpanKeepsEveryEarlierSpanAndTheRowSorted)
{
    for (const tSpanCase& c : kSpanCases)
    {
        SCOPED_TRACE(c.name);
        cVitrelMouseMap map(4);
        for (const tVitrelSpan& s : c.before)
            map.AddSpan(2, s.X0, s.X1, s.Index);
        map.AddSpan(2, c.added.X0, c.added.X1, c.added.Index);
        const std::vector<tVitrelSpan> row = map.GetRowSpans(2);
        ASSERT_EQ(row.size(), c.row.size());
        for (size_t i = 0; i < row.size(); ++i)
            EXPECT_TRUE(row[i] == c.row[i]) << i << ": " << row[i].X0 << "-" << row[i].X1 << " #" << row[i].Index;
    }
}

TEST(VitrelMouseMap, AWholeRectangleCoversItsRowsAndColumnsAndARepeatChangesNothing)
{
    cVitrelMouseMap map;
    map.AddRect(100, 200, 30, 4, 7);
    const int32_t spans = map.GetSpanCount();
    EXPECT_EQ(spans, 4);
    map.AddRect(100, 200, 30, 4, 7);
    EXPECT_EQ(map.GetSpanCount(), spans);
    // Starts one row above the rectangle and ends one row below it, so a span too many at either
    // end shows up.
    for (int32_t row = 199; row <= 204; ++row)
    {
        const std::vector<tVitrelSpan> found = map.GetRowSpans(row);
        if (row < 200 || row > 203)
            EXPECT_TRUE(found.empty()) << row;
        else
        {
            ASSERT_EQ(found.size(), 1u) << row;
            EXPECT_EQ(found[0].X0, 100);
            EXPECT_EQ(found[0].X1, 130);
        }
    }
    // The pool size counts reserved places, not used ones: four spans still leave it at a single
    // step.
    EXPECT_EQ(map.GetPoolSize(), cVitrelMouseMap::kPoolStep);
}

TEST(VitrelMouseMap, ATriangleFollowsItsEdgesRoundedUp)
{
    cVitrelMouseMap map(16);
    // Top (0, 0); backwards to (10, 10) on the right, forwards to (0, 10) on the left.
    const tVec2 triangle[3] = {{0, 0}, {0, 10}, {10, 10}};
    // On row 0 both edges meet at x = 0, and a span of no width is not stored, so the loop expects
    // an empty row there.
    map.AddPolygon(triangle, 3, 1);
    for (int32_t row = 0; row < 10; ++row)
    {
        const std::vector<tVitrelSpan> spans = map.GetRowSpans(row);
        // Row r covers 0 .. r - 1 (the right edge's x on that row is r).
        if (row == 0)
            EXPECT_TRUE(spans.empty());
        else
        {
            ASSERT_EQ(spans.size(), 1u) << row;
            EXPECT_EQ(spans[0].X0, 0) << row;
            EXPECT_EQ(spans[0].X1, row) << row;
        }
    }
    EXPECT_TRUE(map.GetRowSpans(10).empty());
}

TEST(VitrelMouseMap, UnsoundRectanglesAddNothingAndNeverHang)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cVitrelMouseMap map;
    map.AddRect(nan, 0, 10, 10, 1);
    map.AddRect(0, inf, 10, 10, 1);
    map.AddRect(0, 0, inf, 10, 1);
    map.AddRect(0, 0, 10, nan, 1);
    EXPECT_EQ(map.GetSpanCount(), 0);
    // Finite but far beyond the map: only the map's rows are walked.
    map.AddRect(-1e30f, -1e30f, 2e30f, 2e30f, 2);
    // The rectangle reaches from -1e30 to 1e30, so after clipping each of the 768 rows holds one
    // span from 0 to 65535, whose last column is 65534.
    EXPECT_EQ(map.HitTest(0, 0), 2);
    EXPECT_EQ(map.HitTest(65534, 767), 2);
    EXPECT_EQ(map.GetSpanCount(), 768);
    // NaN and infinity have no integer value to truncate to, so such a point has to be turned away
    // before any conversion.
    EXPECT_EQ(map.HitTest(nan, 5), -1);
    EXPECT_EQ(map.HitTest(5, inf), -1);
}

TEST(VitrelMouseMap, AMapOfAllSpanNumbersTakesNoMore)
{
    cVitrelMouseMap map(1);
    // Spans beyond the last column are clipped away, the last one is cut at 65535.
    for (int32_t x = 65000; x < 65600; x += 2)
        map.AddSpan(0, x, x + 3, x);
    // Starts from 65000 to 65532 in steps of 2 make 267 spans; the next, at 65534, is cut to a
    // column that 65532 already owns.
    EXPECT_FALSE(map.IsFull());
    // Each span keeps the two columns the one before left free; at 65534 nothing is left.
    EXPECT_EQ(map.GetSpanCount(), 267);
    // The span entered at 65000 took columns 65000 to 65002, so the next one, entered at 65002,
    // begins at 65003.
    EXPECT_EQ(map.HitTest(65001, 0), 65000);
    EXPECT_EQ(map.HitTest(65534, 0), 65532);
    EXPECT_EQ(map.GetRowSpans(0).back().X1, 65535);

    // 300 rows of 250 one-column spans ask for 75000, more than kMaxSpans. The free column between
    // neighbours keeps them from overlapping, so each one needs its own place until the map is
    // full.
    cVitrelMouseMap rows(300);
    for (int32_t row = 0; row < 300; ++row)
        for (int32_t x = 0; x < 500; x += 2)
            rows.AddSpan(row, x, x + 1, row);
    EXPECT_TRUE(rows.IsFull());
    EXPECT_EQ(rows.GetSpanCount(), cVitrelMouseMap::kMaxSpans);
    EXPECT_EQ(rows.GetPoolSize(), cVitrelMouseMap::kMaxSpans);
    EXPECT_EQ(rows.HitTest(0, 0), 0);
    EXPECT_EQ(rows.HitTest(0, 299), -1) << "rows past the last span stay empty";
}
} // namespace
