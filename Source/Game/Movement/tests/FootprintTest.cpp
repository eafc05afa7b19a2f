/*
 * Stamps triangle shapes into small grids and checks the cell sums, and in one test the side
 * counters, that result. The tests build a shape from points, stamp it with +1 and read the grid
 * back; where the undo matters they stamp the same shape with -1 and expect the earlier state.
 * Coverage is compared with separate geometry helpers, so the fill is not checked against itself.
 * The remaining cases cover bounds, clipping, triangles without area and vertices that must be
 * refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Source/Game/Movement/Footprint.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// Gives the shape fixed answers about its owner. The default side 2 is the counter that the
// restore test expects to rise.
class RunOverOwner : public cFootprintOwner
{
public:
    explicit RunOverOwner(bool runOver, int32_t side = 2) : m_RunOver(runOver), m_Side(side) {}
    bool CanBeRunOver() const override { return m_RunOver; }
    int32_t GetSide() const override { return m_Side; }

private:
    bool m_RunOver;
    int32_t m_Side;
};

// Holds its own copies of the sums and counters, so a later stamp cannot change a snapshot already
// taken.
struct Snapshot
{
    std::vector<int32_t> sums;
    std::vector<uint16_t> counters;
    // C++20 also derives != from this, which EXPECT_NE needs.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const cMovementGrid& grid)
{
    return {grid.GetSums(), grid.GetCounterWords()};
}

int32_t CoveredCells(const cMovementGrid& grid)
{
    int32_t n = 0;
    for (int32_t v : grid.GetSums())
        n += v != 0 ? 1 : 0;
    return n;
}

// Takes the cross product of each edge with the point; three equal signs mean inside, for either
// winding. For (0,0), (4,0), (0,4) the point (1,1) gives 4, 8 and 4. The point (2,0) on an edge
// gives a 0 and counts as outside, so no coverage is demanded there.
bool Inside(const tVec2& p, const tVec2& a, const tVec2& b, const tVec2& c)
{
    const auto side = [](const tVec2& o, const tVec2& u, const tVec2& v) {
        return double(u.x - o.x) * (v.y - o.y) - double(u.y - o.y) * (v.x - o.x);
    };
    const double d0 = side(a, b, p), d1 = side(b, c, p), d2 = side(c, a, p);
    return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
}
} // namespace

TEST(FootprintShape, StampThenUnstampRestoresEveryByteAndCounter)
{
    const RunOverOwner owner(true);
    cFootprintShape shape(&owner);
    shape.AddTriangle(tVec2(0, 0), tVec2(4, 0), tVec2(0, 4));
    shape.AddTriangle(tVec2(10.3f, 2.7f), tVec2(17.9f, 9.1f), tVec2(11.2f, 14.4f));
    cMovementGrid grid(0, 32.0f, 32.0f, nullptr);
    // This cell lies inside the second triangle. Its starting value of 64 means that unstamping
    // has to restore the old sum, not just clear the cell.
    grid.AddToCell(12, 8, 64);
    const Snapshot before = Take(grid);
    shape.Stamp(grid, 1);
    EXPECT_NE(Take(grid), before);
    EXPECT_GT(grid.GetCounter(2, 12, 8), 0);
    EXPECT_EQ(grid.GetCounter(0, 12, 8), 0);
    shape.Stamp(grid, -1);
    EXPECT_EQ(Take(grid), before);
}

TEST(FootprintShape, BoundsGrowWithEveryPoint)
{
    cFootprintShape shape(nullptr);
    // The bounds are ordered minimum x, minimum y, maximum x, maximum y. They start inverted, so
    // the first point within that range replaces both ends.
    EXPECT_EQ(shape.GetBounds()[0], 1000.0f);
    EXPECT_EQ(shape.GetBounds()[2], -1000.0f);
    shape.AddTriangle(tVec2(3, 4), tVec2(-1, 9), tVec2(6, 2));
    EXPECT_EQ(shape.GetBounds()[0], -1.0f);
    EXPECT_EQ(shape.GetBounds()[1], 2.0f);
    EXPECT_EQ(shape.GetBounds()[2], 6.0f);
    EXPECT_EQ(shape.GetBounds()[3], 9.0f);
    EXPECT_EQ(shape.GetPointCount(), 3);
}

TEST(FootprintShape, CoversEveryGridPointInsideAndNothingFar)
{
    // Random triangles against a brute-force test: the fill samples each cell at its corner (x, y), so
    // every cell whose corner lies inside is covered; edge walks add cells next to the edges, nothing
    // further away.
    uint32_t seed = 12345;
    const auto next = [&seed]() {
        // Unsigned overflow wraps, as this generator needs. The results run from 0 to 39.99, so
        // each triangle fits the 41 by 41 grid and clipping plays no part.
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 4000) / 100.0f;
    };
    const auto distanceToSegment = [](const tVec2& p, const tVec2& a, const tVec2& b) {
        const double vx = b.x - a.x, vy = b.y - a.y;
        const double length = vx * vx + vy * vy;
        // Here length is the squared length, and t is the position of the nearest point along the
        // segment. Clamping keeps it between the ends: for (0,0) to (4,0) and the point (6,0), t
        // is 1.5, becomes 1, and the distance is 2. A segment of no length is measured from a.
        double t = length > 0.0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = a.x + t * vx - p.x, dy = a.y + t * vy - p.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    for (int round = 0; round < 200; ++round)
    {
        const tVec2 a(next(), next()), b(next(), next()), c(next(), next());
        cFootprintShape shape(nullptr);
        shape.AddTriangle(a, b, c);
        cMovementGrid grid(0, 41.0f, 41.0f, nullptr);
        shape.Stamp(grid, 1);
        for (int32_t y = 0; y < grid.GetHeight(); ++y)
            for (int32_t x = 0; x < grid.GetWidth(); ++x)
            {
                const int32_t v = grid.GetSums()[size_t(y * grid.GetWidth() + x)];
                if (Inside(tVec2(float(x), float(y)), a, b, c))
                {
                    ASSERT_GE(v, 1) << "round " << round << " cell " << x << "," << y;
                }
                const tVec2 centre(float(x) + 0.5f, float(y) + 0.5f);
                const double d = Inside(centre, a, b, c)
                                     ? 0.0
                                     : std::min({distanceToSegment(centre, a, b), distanceToSegment(centre, b, c),
                                                 distanceToSegment(centre, c, a)});
                // Between the two checks lies a band where nothing is asserted: cells up to 2 from
                // the triangle may or may not be touched by the edge walks.
                if (d > 2.0)
                {
                    ASSERT_EQ(v, 0) << "round " << round << " cell " << x << "," << y;
                }
            }
    }
}

TEST(FootprintShape, ClipsAtTheGridBorder)
{
    struct Case
    {
        const char* name;
        tVec2 a, b, c;
        bool any;
    };
    const Case cases[] = {
        {"all three vertices left of the grid", {-9, 2}, {-3, 2}, {-5, 8}, false},
        {"all three below the grid", {2, -9}, {8, -9}, {5, -3}, false},
        {"crossing the left border", {-4, 2}, {6, 2}, {1, 9}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cFootprintShape shape(nullptr);
        shape.AddTriangle(c.a, c.b, c.c);
        cMovementGrid grid(0, 16.0f, 16.0f, nullptr);
        shape.Stamp(grid, 1);
        EXPECT_EQ(CoveredCells(grid) > 0, c.any);
        if (c.any)
        {
            // Column 0 is filled from the clipped polygon but never by the edge walk (strict clip).
            EXPECT_EQ(grid.GetSums()[size_t(3 * 16 + 0)], 1);
            // At height 3 the triangle runs from about -3.3 to 5.3, so columns 0 and 1 both lie
            // inside it. Here an edge walk may add to the fill, hence no exact value.
            EXPECT_GE(grid.GetSums()[size_t(3 * 16 + 1)], 1);
        }
    }
}

TEST(FootprintShape, DegenerateTrianglesStampTheirEdgeCellsTwice)
{
    cFootprintShape shape(nullptr);
    shape.AddTriangle(tVec2(2, 5), tVec2(6, 5), tVec2(10, 5));
    cMovementGrid grid(0, 16.0f, 16.0f, nullptr);
    shape.Stamp(grid, 1);
    // Both windings pass the orientation test; each walks the three edges over row 5.
    EXPECT_GE(grid.GetSums()[size_t(5 * 16 + 4)], 2);
    shape.Stamp(grid, -1);
    EXPECT_EQ(CoveredCells(grid), 0);
}

TEST(FootprintShape, RefusesVerticesThatAreNotFiniteOrFar)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The value -1.0e7 would fit a 32-bit integer and is still refused, so the limit is tighter
    // than the integer range. The other two vertices lie on the grid, so an empty grid shows that
    // the whole triangle is dropped, including the edge between them.
    for (const tVec2 bad : {tVec2(nan, 1), tVec2(1, inf), tVec2(3.0e9f, 4), tVec2(-1.0e7f, 2)})
    {
        cFootprintShape shape(nullptr);
        shape.AddTriangle(tVec2(1, 1), bad, tVec2(8, 8));
        cMovementGrid grid(0, 16.0f, 16.0f, nullptr);
        shape.Stamp(grid, 1);
        EXPECT_EQ(CoveredCells(grid), 0);
    }
}
