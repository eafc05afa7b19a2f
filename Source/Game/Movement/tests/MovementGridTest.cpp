/*
 * Checks the movement grids from the bottom up: the arithmetic of one cMovementGrid, then the
 * cMovementMap that builds a base grid and derived grids from terrain, obstacles and movers, then
 * the cZoneMap that fills small enclosed pockets. Small stub obstacles, movers and actors let a
 * test place stamps on known cells. The faster routes are compared with a slow one spelled out in
 * the test: rows and discs with single cells, a rectangle rebuild with a map that never held the
 * obstacle, the ring search with a plain loop. The pseudo-random tests start from fixed seeds, so
 * a failing step can be met again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Source/Game/Movement/Footprint.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// A static obstacle that stamps its footprint with +1 and lifts it with -1.
class TestObstacle : public cMovementMapObstacle, public cFootprintOwner
{
public:
    // The rectangle is cut along its diagonal from (x0, y0) to (x1, y1) into two triangles that
    // share that edge, so x0 <= x1 and y0 <= y1 are taken for granted.
    TestObstacle(uint32_t id, float x0, float y0, float x1, float y1) : m_Id(id), m_Shape(this)
    {
        m_Shape.AddTriangle(tVec2(x0, y0), tVec2(x1, y0), tVec2(x1, y1));
        m_Shape.AddTriangle(tVec2(x0, y0), tVec2(x1, y1), tVec2(x0, y1));
    }
    uint32_t GetObstacleId() const override { return m_Id; }
    // The bounds are copied from the same shape that StampInto lays, so the rectangle reported and
    // the cells stamped come from one set of triangles.
    void GetFootprintBounds(float bounds[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            bounds[i] = m_Shape.GetBounds()[i];
    }
    void SetMovementManager(cMovementManager*) override {}
    void StampInto(cMovementGrid& grid) override { m_Shape.Stamp(grid, 1); }
    void UnstampFrom(cMovementGrid& grid) override { m_Shape.Stamp(grid, -1); }
    bool CanBeRunOver() const override { return false; }
    int32_t GetSide() const override { return 0; }

private:
    uint32_t m_Id;
    cFootprintShape m_Shape;
};

// A mover that covers a single cell whatever the grid, so that a test can read its stamps as a
// plain count. X and Y must stay put while it is stamped: UnstampFrom takes 1 off the cell they
// name at that moment, not off the one that was stamped.
class TestMover : public cMovementMapMover
{
public:
    TestMover(int32_t x, int32_t y) : X(x), Y(y) {}
    void SetMovementManager(cMovementManager*) override {}
    void StampInto(cMovementGrid& grid) override { grid.AddToCell(X, Y, 1); }
    void UnstampFrom(cMovementGrid& grid) override { grid.AddToCell(X, Y, -1); }
    // The map keeps its "already stamped" mark here, in the mover and not in the map, so one mover
    // object cannot serve two maps at a time. The stamping order test clears the mark by hand to
    // get a mover listed twice.
    void SetStamped(bool stamped) override { Stamped = stamped; }
    bool IsStamped() const override { return Stamped; }

    int32_t X, Y;
    bool Stamped = false;
};

// Counts the purges and hands out the positions a test put in, so that BuildZones can be seen both
// to purge and to spare a pocket with somebody in it.
class TestZoneActors : public cZoneActors
{
public:
    void PurgeActors() override { ++Purges; }
    std::vector<tVec2> GetActorPositions() const override { return Positions; }

    std::vector<tVec2> Positions;
    int Purges = 0;
};

// Copies the grid row by row, so entry i is the cell (i % width, i / width). The comparison of
// partial and whole grids turns an index back into a place this way.
std::vector<int8_t> Cells(const cMovementGrid& grid)
{
    std::vector<int8_t> cells;
    for (int32_t y = 0; y < grid.GetHeight(); ++y)
        for (int32_t x = 0; x < grid.GetWidth(); ++x)
            cells.push_back(grid.GetCell(x, y));
    return cells;
}
} // namespace

TEST(MovementGrid, SizesCountCellsFromTheLevelSize)
{
    // Sizes are cut down to whole cells, not rounded: 65.5 gives 65 rows.
    const cMovementGrid grid(0, 129.0f, 65.5f, nullptr);
    EXPECT_EQ(grid.GetWidth(), 129);
    EXPECT_EQ(grid.GetHeight(), 65);
}

// The terrain byte is read as signed. A value of 32 or more is spread as itself over the cell and
// its four neighbours, 1 to 31 is spread as 1, and a negative reading spreads nothing. Each case
// puts its bytes on row 5 and reads that row and one cell of row 6.
TEST(MovementGrid, DilationSpreadsCrossesOfTheBlockValue)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int32_t, uint8_t>> base; // x on row 5
        std::vector<std::pair<int32_t, int8_t>> expectRow5;
        int8_t expectAbove; // at (first x, 6)
    };
    // In the last case the cross of 64 at x 5 writes x 4 to 6, then the cross at x 6 writes 1 over
    // x 5 to 7. Only x 4 of the row keeps 64, and so does (5, 6), which the second cross does not
    // reach. The outcome depends on cells being visited in rising x.
    const Case cases[] = {
        {"40 spreads as 40", {{5, 40}}, {{4, 40}, {5, 40}, {6, 40}, {7, 0}}, 40},
        {"5 spreads as 1", {{5, 5}}, {{4, 1}, {5, 1}, {6, 1}}, 1},
        {"32 is the least value that spreads as itself", {{5, 32}}, {{4, 32}, {5, 32}, {6, 32}}, 32},
        {"31 spreads as 1", {{5, 31}}, {{4, 1}, {5, 1}, {6, 1}}, 1},
        {"200 reads -56 and spreads nothing", {{5, 200}}, {{4, 0}, {5, 0}, {6, 0}}, 0},
        {"a later cross overwrites an earlier one", {{5, 64}, {6, 3}}, {{4, 64}, {5, 1}, {6, 1}, {7, 1}}, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMovementMap map(3, 12.0f, 12.0f, nullptr);
        std::vector<uint8_t> bytes(144, 0);
        for (const auto& [x, v] : c.base)
            bytes[size_t(5 * 12 + x)] = v;
        map.AddTerrainMap({12, 12, bytes.data()});
        // Size class 2 is the first one that is dilated; class 1 is compared further down as the
        // undilated copy.
        cMovementGrid* second = map.GetGridForSizeClass(2);
        for (const auto& [x, v] : c.expectRow5)
            EXPECT_EQ(second->GetCell(x, 5), v) << "x " << x;
        EXPECT_EQ(second->GetCell(c.base[0].first, 6), c.expectAbove);
        // The first derived grid is a plain copy of what is above 0.
        EXPECT_EQ(map.GetGridForSizeClass(1)->GetCell(5, 5), c.base[0].second <= 127 ? int8_t(c.base[0].second) : 0);
        // Pointers are compared here: size class 0 has no grid of its own and is given the one of
        // class 1.
        EXPECT_EQ(map.GetGridForSizeClass(0), map.GetGridForSizeClass(1));
    }
}

// A cell above 0 is still free to a mover that can run over others when the counters of the other
// sides account for the whole value. With value 2 and two stamps of side 2, a runner of side 0
// finds 2 of 2 and passes, while a runner of side 2 may not count its own side and finds 0 of 2.
TEST(MovementGrid, FreeTestsCountersOfRunOverFootprints)
{
    struct Case
    {
        const char* name;
        int32_t value;
        std::vector<std::pair<int32_t, int32_t>> counters; // side, count
        int32_t side;
        bool canRunOver;
        bool free;
    };
    // The counters 15 + 15 + 3 do add up to 33, so that case shows that a high value blocks by
    // itself. The -63 is terrain 192 read as -64 with one stamp added: a plain mover sees a value
    // not above 0 and passes, while a runner must still account for the one stamp.
    const Case cases[] = {
        {"two run-over stamps of side 2, side-0 runner", 2, {{2, 2}}, 0, true, true},
        {"same cell, runner of side 2", 2, {{2, 2}}, 2, true, false},
        {"same cell, mover that cannot run over", 2, {{2, 2}}, 0, false, false},
        {"counters short of the value", 3, {{2, 2}}, 0, true, false},
        {"33 blocks whatever the counters", 33, {{1, 15}, {2, 15}, {3, 3}}, 0, true, false},
        {"terrain 192 plus one stamp, plain mover", -63, {}, 0, false, true},
        {"terrain 192 plus one stamp of side 1, runner of side 1", -63, {{1, 1}}, 1, true, false},
        {"terrain 192 plus one stamp of side 1, runner of side 0", -63, {{1, 1}}, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMovementGrid grid(1, 8.0f, 8.0f, nullptr);
        // The sum and the side counters are written by separate calls, which lets a case set them
        // at odds, as with a value of 3 and a count of 2.
        grid.AddToCell(3, 3, c.value);
        for (const auto& [side, count] : c.counters)
            grid.AddToCounter(side, 3, 3, count);
        EXPECT_EQ(grid.IsCellFree(c.side, 3, 3, c.canRunOver), c.free);
    }
}

TEST(MovementGrid, ManyStampsOnOneCellStayBlockedAndLiftExactly)
{
    // The original kept the sum in one byte: 128 stamps of +1 (or two of 64) read as free again.
    cMovementGrid grid(1, 8.0f, 8.0f, nullptr);
    for (int i = 0; i < 130; ++i)
        grid.AddToCell(2, 2, 1);
    EXPECT_FALSE(grid.IsCellFree(0, 2, 2, false));
    // GetCell caps its answer at 127 while the sum behind it stands at 130. Were the sum itself
    // capped, the 130 lifts below would end at -3 and not at 0.
    EXPECT_EQ(grid.GetCell(2, 2), 127);
    for (int i = 0; i < 130; ++i)
        grid.AddToCell(2, 2, -1);
    EXPECT_EQ(grid.GetSums()[2 * 8 + 2], 0);
    EXPECT_TRUE(grid.IsCellFree(0, 2, 2, false));
}

TEST(MovementGrid, CountersSaturateAndReadsClamp)
{
    cMovementGrid grid(1, 4.0f, 4.0f, nullptr);
    // The counter stops at 15 on the way up and at 0 on the way down. The 5 stamps beyond 15 are
    // forgotten, so unlike the sums a counter that was full does not come back exactly when its
    // stamps are lifted.
    grid.AddToCounter(3, 1, 1, 20);
    EXPECT_EQ(grid.GetCounter(3, 1, 1), 15);
    grid.AddToCounter(3, 1, 1, -40);
    EXPECT_EQ(grid.GetCounter(3, 1, 1), 0);
    // Writes and reads treat a place outside differently: the write is dropped, while the read
    // moves to the nearest cell inside, here from (10, 10) to (3, 3).
    grid.SetCell(10, 10, 64); // outside: ignored
    grid.SetCell(3, 3, 64);
    EXPECT_EQ(grid.GetCell(10, 10), 64); // read clamps to the corner
    EXPECT_EQ(grid.GetCell(-5, 0), 0);
}

// A row at once comes to its cells one by one: the sums and blocked bytes (rows crossing tiles), and the side
// counters, where rows cross the borders (counters beyond count on the border cell, sums are left out)
// and counters saturate, on grids down to one cell wide.
TEST(MovementGrid, ARowAddsAsItsCellsOneByOne)
{
    // The widths run from a single column, where both borders are the same cell, to 70, which is
    // wider than the longest row drawn below.
    for (const float side : {1.0f, 2.0f, 9.0f, 70.0f})
    {
        cMovementGrid rows(1, side, 5.0f, nullptr);
        cMovementGrid cells(1, side, 5.0f, nullptr);
        const int32_t w = rows.GetWidth();
        uint32_t seed = 7;
        // A small generator with a fixed seed. It takes the high half of the state because the low
        // bits of such a generator repeat after a short period.
        const auto next = [&seed](int32_t n) {
            seed = seed * 1103515245u + 12345u;
            return int32_t((seed >> 16) % uint32_t(n));
        };
        for (int i = 0; i < 4000; ++i)
        {
            const int32_t k = next(4);
            // The grid has 5 rows and y runs from -2 to 6, so some rows lie wholly above or below
            // it.
            const int32_t y = next(9) - 2;
            const int32_t x0 = next(w + 12) - 6;
            // The length can come out as 0, which gives x1 = x0 - 1: an empty row, for which the
            // cell loop does nothing and the row calls must do nothing either.
            const int32_t x1 = x0 + next(std::min(w, 40) + 8) - 1;
            // Mostly single stamps, which pile up past 15 before they are lifted again.
            const int32_t delta = (next(5) == 0 ? 3 : 1) * (next(3) == 0 ? -1 : 1);
            rows.AddToCounterRow(k, y, x0, x1, delta);
            rows.AddToRow(y, x0, x1, delta);
            for (int32_t x = x0; x <= x1; ++x)
            {
                cells.AddToCounter(k, x, y, delta);
                cells.AddToCell(x, y, delta);
            }
            // The whole arrays are compared after each step, not just at the end, since a later
            // step could cover up an earlier difference, for instance when a counter saturates.
            ASSERT_EQ(rows.GetCounterWords(), cells.GetCounterWords()) << "width " << w << ", step " << i;
            ASSERT_EQ(rows.GetSums(), cells.GetSums()) << "width " << w << ", step " << i;
        }
        for (int32_t y = 0; y < rows.GetHeight(); ++y)
            for (int32_t x = 0; x < w; ++x)
                ASSERT_EQ(rows.IsCellBlockedWithin(x, y), cells.IsCellBlockedWithin(x, y)) << x << "," << y;
    }
}

// A disc's stamp lays delta on exactly the cells the disc covers (their blocked bytes with them, across
// tiles), and its side counter on each of them with the cells beyond a border counted on the border, for
// centres inside, on and over every border.
TEST(MovementGrid, ADiscStampsTheCellsItCovers)
{
    // On the 12 x 9 grid the last three centres lie well outside, on the 70 x 37 one they lie
    // inside, so one list of centres serves for both cases.
    for (const auto& [w, h] : {std::pair{12.0f, 9.0f}, std::pair{70.0f, 37.0f}})
    {
        cMovementGrid discs(2, w, h, nullptr);
        cMovementGrid cells(2, w, h, nullptr);
        int32_t step = 0;
        // The three deltas leave a net +1 for each centre, so the discs pile up from one radius to
        // the next instead of starting on an empty grid.
        for (int32_t radius = 1; radius <= 7; ++radius)
            for (const auto& [x, y] : {std::pair{5, 4}, std::pair{0, 0}, std::pair{11, 8}, std::pair{-3, 4}, std::pair{6, 11},
                                       std::pair{-9, -9}, std::pair{31, 30}, std::pair{33, 35}, std::pair{66, 3}})
                for (const int32_t delta : {1, 1, -1})
                {
                    const tMovementDisc disc{x, y, radius};
                    // As there are three deltas to a centre, the first +1 goes without a side
                    // counter and the other two with one. The side moves on with each step: for
                    // the first centre the second +1 counts on side 1 and the -1 on side 2, which
                    // stands at 0 and must stay there.
                    const bool countSide = step % 3 != 0;
                    const int32_t k = step % 4;
                    discs.AddToDisc(disc, delta, countSide, k);
                    // The square around the centre is walked and Covers picks the cells, so the
                    // expected stamp rests on the disc's own test of coverage and not on how
                    // AddToDisc goes through its rows.
                    for (int32_t cy = y - radius; cy <= y + radius; ++cy)
                        for (int32_t cx = x - radius; cx <= x + radius; ++cx)
                            if (disc.Covers(cx, cy))
                            {
                                cells.AddToCell(cx, cy, delta);
                                if (countSide)
                                    cells.AddToCounter(k, cx, cy, delta);
                            }
                    ASSERT_EQ(discs.GetSums(), cells.GetSums()) << "radius " << radius << " at " << x << "," << y;
                    ASSERT_EQ(discs.GetCounterWords(), cells.GetCounterWords()) << "radius " << radius << " at " << x << "," << y;
                    for (int32_t cy = 0; cy < discs.GetHeight(); ++cy)
                        for (int32_t cx = 0; cx < discs.GetWidth(); ++cx)
                            ASSERT_EQ(discs.IsCellBlockedWithin(cx, cy), cells.IsCellBlockedWithin(cx, cy))
                                << "radius " << radius << " at " << x << "," << y << ": " << cx << "," << cy;
                    ++step;
                }
    }
}

// The search reads a grid's blocked bytes in place of its sums: every writer must keep them equal to
// "sum above 0", on a grid whose sides end inside a tile.
TEST(MovementMap, BlockedBytesFollowEveryWriterOfTheSums)
{
    cMovementMap map(3, 45.0f, 37.0f, nullptr);
    // Looks at the base grid as well as the derived ones. ADD_FAILURE lets the walk go on, so one
    // run lists the cells that differ, from which the shape of a wrong update can be read.
    const auto expectAgree = [&map](const char* step) {
        SCOPED_TRACE(step);
        std::vector<cMovementGrid*> grids{&map.GetBaseGrid()};
        for (int32_t i = 0; i < map.GetDerivedGridCount(); ++i)
            grids.push_back(&map.GetDerivedGrid(i));
        for (const cMovementGrid* grid : grids)
            for (int32_t y = 0; y < grid->GetHeight(); ++y)
                for (int32_t x = 0; x < grid->GetWidth(); ++x)
                    if (grid->IsCellBlockedWithin(x, y) != (grid->GetSums()[size_t(y * grid->GetWidth() + x)] > 0))
                        ADD_FAILURE() << "grid " << grid->GetIndex() << " at " << x << "," << y;
    };
    // Terrain bytes: blocked, open, and the special kind, which reads negative.
    std::vector<uint8_t> terrain(45 * 37, 0);
    // Multiples of 7 are blocked, the remaining multiples of 11 get 192, which reads as -64.
    // Because 45 is a multiple of neither, the pattern shifts from row to row and does not form
    // columns.
    for (size_t i = 0; i < terrain.size(); ++i)
        terrain[i] = i % 7 == 0 ? 64 : (i % 11 == 0 ? 192 : 0);
    const cMovementByteMap bytes{45, 37, terrain.data()};
    map.AddTerrainMap(bytes);
    expectAgree("terrain added");
    TestObstacle a(1, 2, 2, 20, 9), b(2, 30, 28, 44, 36);
    TestMover mover(40, 5);
    map.AddPathfinderObject(&a);
    map.AddPathfinderObject(&b);
    map.AddMover(&mover);
    expectAgree("obstacles and a mover stamped");
    map.RemovePathfinderObject(&b);
    // Asserted because the next check is about the rectangle route; after a whole rebuild it would
    // say nothing of it.
    ASSERT_TRUE(map.LastRebuildUsedRectangle());
    expectAgree("one obstacle lifted around its rectangle");
    map.RemoveTerrainMap(bytes);
    expectAgree("terrain lifted, whole rebuild");
    // From here the grid is written directly, without the map, to reach the writers one at a time.
    cMovementGrid& grid = map.GetDerivedGrid(0);
    // The row reaches past both sides of the last row, so just x 0 to 44 may change. The call
    // after it lifts x 10 to 12 again, which must open their blocked bytes.
    grid.AddToRow(36, -3, 50, 2);
    grid.AddToRow(36, 10, 12, -2);
    // The cell goes from above 0 to below 0, so SetCell has to clear a blocked byte as well as set
    // one.
    grid.SetCell(44, 0, 5);
    grid.SetCell(44, 0, -1);
    // Three times 64 is 192, which would read as negative in a signed byte. The blocked byte must
    // follow the full sum.
    for (int i = 0; i < 3; ++i)
        grid.AddToCell(31, 32, 64);
    grid.AddToCell(32, 31, 1);
    expectAgree("rows, cells and piles written straight");
    map.RemoveMover(&mover);
    map.RemovePathfinderObject(&a);
    expectAgree("everything lifted");
}

// Taking away a single obstacle with nothing else changed is rebuilt within a rectangle; a second
// removal or an addition in the same batch calls for a whole rebuild.
TEST(MovementMap, RemovingOneObstacleRebuildsItsRectangleOnly)
{
    struct Case
    {
        const char* name;
        bool batch;
        bool removeSecond;
        bool addAfter;
        bool rectangle;
    };
    const Case cases[] = {
        {"one removal outside a batch", false, false, false, true},
        {"two removals in one batch", true, true, false, false},
        {"a removal then an addition in one batch", true, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMovementMap map(3, 32.0f, 32.0f, nullptr);
        TestObstacle a(1, 4, 4, 8, 8), b(32, 20, 20, 24, 24), extra(63, 12, 12, 14, 14);
        map.AddPathfinderObject(&a);
        map.AddPathfinderObject(&b);
        EXPECT_FALSE(map.LastRebuildUsedRectangle());
        // Taken after the two additions, which rebuild the grids themselves, so the counts below
        // measure the removal alone.
        const int32_t rebuilds = map.GetRebuildCount();
        if (c.batch)
            map.BeginGridUpdate();
        map.RemovePathfinderObject(&a);
        if (c.removeSecond)
            map.RemovePathfinderObject(&b);
        if (c.addAfter)
            map.AddPathfinderObject(&extra);
        if (c.batch)
        {
            // Inside a batch the rebuild is put off. EndGridUpdate then does one for the batch,
            // however many changes it holds.
            EXPECT_EQ(map.GetRebuildCount(), rebuilds);
            map.EndGridUpdate();
        }
        EXPECT_EQ(map.GetRebuildCount(), rebuilds + 1);
        EXPECT_EQ(map.LastRebuildUsedRectangle(), c.rectangle);
        // Cell (6, 6) lies in the middle of a and (22, 22) in the middle of b, so the two lines
        // tell that the right obstacle went and that the other is still there.
        EXPECT_TRUE(map.GetGridForSizeClass(3)->IsCellFree(0, 6, 6, false));
        EXPECT_EQ(map.GetGridForSizeClass(3)->IsCellFree(0, 22, 22, false), c.removeSecond);
    }
}

// The two obstacles overlap around x 9 to 11 and y 8 to 9, so lifting a must leave the part of b
// inside the rectangle. The second map never holds a and shows what should remain.
TEST(MovementMap, RectangleRebuildGivesTheSameGridsAsAWholeOne)
{
    cMovementMap partial(3, 40.0f, 40.0f, nullptr), whole(3, 40.0f, 40.0f, nullptr);
    TestObstacle a(1, 5, 5, 11, 9), b(2, 9, 8, 15, 16), a2(1, 5, 5, 11, 9), b2(2, 9, 8, 15, 16);
    TestMover mover(10, 12);
    partial.AddPathfinderObject(&a);
    partial.AddPathfinderObject(&b);
    partial.AddMover(&mover);
    partial.RemovePathfinderObject(&a);
    ASSERT_TRUE(partial.LastRebuildUsedRectangle());

    // A second mover object is needed: the first is marked as stamped, and AddMover passes over a
    // mover with that mark.
    TestMover mover2(10, 12);
    whole.AddPathfinderObject(&b2);
    whole.AddMover(&mover2);
    for (int32_t k = 1; k <= 3; ++k)
    {
        const auto p = Cells(*partial.GetGridForSizeClass(k)), w = Cells(*whole.GetGridForSizeClass(k));
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i] != w[i])
                ADD_FAILURE() << "k " << k << " at " << i % 40 << "," << i / 40 << " partial " << int(p[i]) << " whole " << int(w[i]);
    }
    // The mover must still be marked after the rebuild, or a later AddMover would list it a second
    // time.
    EXPECT_TRUE(mover.Stamped);
}

// Ids are no proof of identity: a restored save sets them as read. Each removal lifts its own obstacle, and one
// never added lifts nothing, whatever id it shares.
TEST(MovementMap, ObstaclesOfOneIdAreRemovedEachForItself)
{
    cMovementMap map(3, 32.0f, 32.0f, nullptr);
    TestObstacle a(5, 2, 2, 8, 8), b(5, 20, 20, 26, 26), stranger(5, 12, 12, 16, 16);
    map.AddPathfinderObject(&a);
    map.AddPathfinderObject(&b);
    // Gives the obstacles in the map's own order as pointers, since the ids are equal and could
    // not tell them apart.
    const auto listed = [&map] {
        std::vector<cMovementMapObstacle*> objects;
        map.ForEachPathfinderObject([&](cMovementMapObstacle* object) { objects.push_back(object); });
        return objects;
    };
    cMovementGrid& grid = *map.GetGridForSizeClass(1);
    const int32_t rebuilds = map.GetRebuildCount();
    map.RemovePathfinderObject(&stranger);
    EXPECT_EQ(map.GetRebuildCount(), rebuilds);
    EXPECT_EQ(listed(), (std::vector<cMovementMapObstacle*>{&a, &b}));
    EXPECT_FALSE(grid.IsCellFree(0, 22, 22, false));

    // The second of the two goes first on purpose: a search by id would find a and lift the wrong
    // one.
    map.RemovePathfinderObject(&b);
    EXPECT_EQ(listed(), std::vector<cMovementMapObstacle*>{&a});
    EXPECT_EQ(map.GetPathfinderObjectCount(), 1);
    EXPECT_TRUE(grid.IsCellFree(0, 22, 22, false));
    EXPECT_FALSE(grid.IsCellFree(0, 4, 4, false));
    map.RemovePathfinderObject(&a);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(grid.IsCellFree(0, 4, 4, false));
}

TEST(MovementMap, UnmatchedEndAndUnknownRemovalsChangeNothing)
{
    cMovementMap map(3, 16.0f, 16.0f, nullptr);
    TestObstacle never(7, 2, 2, 4, 4);
    map.RemovePathfinderObject(&never);
    EXPECT_EQ(map.GetRebuildCount(), 0);
    // An end without a begin leaves the nesting at 0. At -1, the next begin would only bring it
    // back to 0.
    map.EndGridUpdate();
    EXPECT_EQ(map.GetUpdateNesting(), 0);
    TestMover mover(3, 3);
    // The second add finds the mover already stamped, so the cell reads 1 and not 2; likewise the
    // second removal must not take it to -1.
    map.AddMover(&mover);
    map.AddMover(&mover);
    EXPECT_EQ(map.GetGridForSizeClass(1)->GetCell(3, 3), 1);
    map.RemoveMover(&mover);
    map.RemoveMover(&mover);
    EXPECT_EQ(map.GetGridForSizeClass(1)->GetCell(3, 3), 0);
}

// The movers are stamped again in the order of the map's list: a removal puts the last entry in the place
// of the first one of the mover, a mover listed twice included.
TEST(MovementMap, ARemovedMoverGivesItsPlaceInTheStampingOrderToTheLast)
{
    cMovementMap map(2, 16.0f, 16.0f, nullptr);
    std::string order;
    // Writes its letter each time it is stamped into the grid of index 1. Without that test it
    // would write one letter for each grid and the order would be hard to read.
    struct NamedMover : TestMover
    {
        NamedMover(char name, std::string& order) : TestMover(1, 1), Name(name), Order(order) {}
        void StampInto(cMovementGrid& grid) override
        {
            TestMover::StampInto(grid);
            if (grid.GetIndex() == 1)
                Order += Name;
        }
        char Name;
        std::string& Order;
    };
    NamedMover a('a', order), b('b', order), c('c', order), d('d', order), e('e', order);
    // Adding an obstacle makes the map rebuild and so stamp its movers again, which shows the
    // order of the list. The letters are copied before the removal, whose own rebuild could add
    // more, and the obstacle must leave the map before it goes out of scope.
    const auto restamped = [&] {
        order.clear();
        TestObstacle obstacle(9, 10, 10, 12, 12);
        map.AddPathfinderObject(&obstacle);
        const std::string seen = order;
        map.RemovePathfinderObject(&obstacle);
        return seen;
    };
    for (NamedMover* mover : {&a, &b, &c, &d})
        map.AddMover(mover);
    EXPECT_EQ(restamped(), "abcd");
    // The list a b c d loses b and the last entry, d, takes its place: a d c.
    map.RemoveMover(&b);
    EXPECT_EQ(restamped(), "adc");
    map.RemoveMover(&d);
    map.AddMover(&b);
    map.AddMover(&e);
    EXPECT_EQ(restamped(), "acbe");
    map.RemoveMover(&a);
    EXPECT_EQ(restamped(), "ecb");
    // Told it is no longer stamped, c is listed a second time; its first entry goes first.
    c.Stamped = false;
    map.AddMover(&c);
    EXPECT_EQ(restamped(), "ecbc");
    // From e c b c the first c goes and the last entry, the other c, moves into its place, which
    // leaves e c b.
    map.RemoveMover(&c);
    EXPECT_EQ(restamped(), "ecb");
    map.RemoveMover(&c);
    map.RemoveMover(&e);
    EXPECT_EQ(restamped(), "b");
    // Only b is left on cell (1, 1), so a sum of 1 shows that both stamps of c were lifted.
    EXPECT_EQ(map.GetGridForSizeClass(1)->GetSums()[1 * 16 + 1], 1);
}

TEST(MovementMap, NearestFreeCellSearchesRings)
{
    cMovementMap map(3, 20.0f, 20.0f, nullptr);
    // The starting cell (10, 3) is free, so the answer is its centre and not the point that was
    // asked for.
    const tVec2 start = map.FindNearestFreeCell(10.7f, 3.2f, 1);
    EXPECT_FLOAT_EQ(start.x, 10.5f);
    EXPECT_FLOAT_EQ(start.y, 3.5f);

    std::vector<uint8_t> bytes(400, 0);
    // The blocked square reaches 2 cells from (10, 10) each way. Size class 1 is not dilated, so
    // ring 3 is already clear of it.
    for (int32_t y = 8; y <= 12; ++y)
        for (int32_t x = 8; x <= 12; ++x)
            bytes[size_t(y * 20 + x)] = 64;
    map.AddTerrainMap({20, 20, bytes.data()});
    const tVec2 ring = map.FindNearestFreeCell(10.5f, 10.5f, 1);
    // Ring 3 at angle 0 is the first free candidate: (10 + trunc(sin 0 x 3), 10 + trunc(cos 0 x 3)).
    EXPECT_FLOAT_EQ(ring.x, 10.5f);
    EXPECT_FLOAT_EQ(ring.y, 13.5f);

    std::vector<uint8_t> full(400, 64);
    cMovementMap blocked(3, 20.0f, 20.0f, nullptr);
    blocked.AddTerrainMap({20, 20, full.data()});
    // With no free cell the answer is the fixed point (1, 1), though that cell is blocked too. A
    // caller cannot tell it from a real find without testing the cell.
    const tVec2 none = blocked.FindNearestFreeCell(5.0f, 5.0f, 1);
    EXPECT_FLOAT_EQ(none.x, 1.0f);
    EXPECT_FLOAT_EQ(none.y, 1.0f);
}

// The rings' probes, worked out once, are the ones worked out at every probe: the first free cell found
// in scattered crowds, from centres everywhere, is the one the probe by probe search finds.
TEST(MovementMap, NearestFreeCellFindsWhatTheProbeByProbeSearchFinds)
{
    const int32_t side = 48;
    const auto reference = [side](const cMovementGrid& grid, float x, float y) {
        const int32_t cx = std::clamp(int32_t(x), 0, side - 1), cy = std::clamp(int32_t(y), 0, side - 1);
        if (grid.GetCell(cx, cy) <= 0)
            return tVec2(float(cx) + 0.5f, float(cy) + 0.5f);
        // The angle grows by 1 / r, which puts neighbouring probes about one cell apart along the
        // ring: ring 1 has 7 probes (i from 0 to 6, as 2 pi is 6.28) and ring 2 has 13. The order
        // matters, as the first free probe wins.
        for (int32_t r = 1; r < side; ++r)
            for (int32_t i = 0; double(i) <= 2.0 * 3.14159265358979323846 * double(r); ++i)
            {
                const float angle = float(i) / float(r);
                // The offset is cut towards zero and the result is clamped, so probes beyond the
                // map fall on its border cells. The sums are done in float, as a different
                // rounding could pick a neighbouring cell.
                const int32_t px = std::clamp(cx + int32_t(std::sin(angle) * float(r)), 0, side - 1);
                const int32_t py = std::clamp(cy + int32_t(std::cos(angle) * float(r)), 0, side - 1);
                if (grid.GetCell(px, py) <= 0)
                    return tVec2(float(px) + 0.5f, float(py) + 0.5f);
            }
        return tVec2(1.0f, 1.0f);
    };
    uint32_t seed = 11;
    const auto next = [&seed](int32_t n) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 16) % uint32_t(n));
    };
    // The map has 48 x 48 = 2304 cells, so one free in 3000 leaves about one or none, which drives
    // the search to its far rings or to its fallback.
    for (const int32_t freeOneIn : {2, 40, 3000})
    {
        std::vector<uint8_t> bytes(size_t(side * side), 64);
        for (uint8_t& cell : bytes)
            if (next(freeOneIn) == 0)
                cell = 0;
        cMovementMap map(1, float(side), float(side), nullptr);
        map.AddTerrainMap({side, side, bytes.data()});
        for (int i = 0; i < 200; ++i)
        {
            const float x = float(next(side * 10)) / 10.0f, y = float(next(side * 10)) / 10.0f;
            const tVec2 expected = reference(*map.GetGridForSizeClass(1), x, y);
            const tVec2 found = map.FindNearestFreeCell(x, y, 1);
            ASSERT_EQ(found.x, expected.x) << "one free in " << freeOneIn << " from " << x << "," << y;
            ASSERT_EQ(found.y, expected.y) << "one free in " << freeOneIn << " from " << x << "," << y;
        }
    }
}

TEST(ZoneMap, SmallEnclosedPocketsAreFilled)
{
    // A ring wall around a pocket of 3 x 3 = 9 cells, in open ground.
    const auto makePocket = [](cZoneMap& zones, int32_t inner) {
        // The wall stands on 4 and on 5 + inner. With an inner size of 3 that is 4 and 8, which
        // encloses the cells 5 to 7.
        for (int32_t y = 4; y <= 5 + inner; ++y)
            for (int32_t x = 4; x <= 5 + inner; ++x)
                zones.SetCell(x, y, (x == 4 || y == 4 || x == 5 + inner || y == 5 + inner) ? 64 : 0);
    };
    struct Case
    {
        const char* name;
        int32_t maxCells;
        bool actorInside;
        bool filled;
    };
    // The limit is inclusive: 9 cells are filled at a limit of 9 and kept at 8. An actor inside
    // keeps the pocket open whatever its size.
    const Case cases[] = {
        {"pocket of the limit", 9, false, true},
        {"pocket one cell over the limit", 8, false, false},
        {"pocket with an actor", 9, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestZoneActors actors;
        if (c.actorInside)
            actors.Positions.push_back(tVec2(6.5f, 6.5f));
        cZoneMap zones(20, 20, &actors);
        makePocket(zones, 3);
        zones.BuildZones(c.maxCells);
        // The purge happens once for each build, also when nothing is filled.
        EXPECT_EQ(actors.Purges, 1);
        EXPECT_EQ(zones.GetCell(6, 6), c.filled ? 64 : 0);
        EXPECT_EQ(zones.GetCell(15, 15), 0);
    }
}

TEST(ZoneMap, RowAndColumnZeroNeverBelongToAZone)
{
    cZoneMap zones(6, 6, nullptr);
    // Column 1 walls off column 0; row 0 is open but never labelled, so never filled.
    for (int32_t y = 0; y < 6; ++y)
        zones.SetCell(1, y, 64);
    // The limit is far above the 36 cells of the map, so it cannot be size that keeps row 0 and
    // column 0 open.
    zones.BuildZones(1000);
    EXPECT_EQ(zones.GetCell(0, 3), 0);
    EXPECT_EQ(zones.GetCell(3, 0), 0);
    // The open region right of the wall is a zone under the limit, so it is filled except row 0.
    EXPECT_EQ(zones.GetCell(3, 3), 64);
}
