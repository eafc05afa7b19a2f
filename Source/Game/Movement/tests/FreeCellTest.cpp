// The start and end points of a mover's search: pulled onto the grid, then to the nearest free cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Source/Game/Movement/FreeCell.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// Cells are given as indices, not points: with a side of 32, x and y run from 0 to 31. An empty
// list leaves no cell blocked.
cMovementGrid GridBlocking(const std::vector<std::pair<int32_t, int32_t>>& cells, float size = 32.0f)
{
    cMovementGrid grid(1, size, size, nullptr);
    for (const auto& [x, y] : cells)
        grid.AddToCell(x, y, kMovementBlocked);
    return grid;
}

// Covers rows 0 to height - 1, so a height equal to the grid's side closes the whole column.
std::vector<std::pair<int32_t, int32_t>> Column(int32_t x, int32_t height)
{
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < height; ++y)
        cells.emplace_back(x, y);
    return cells;
}
} // namespace

TEST(FreeCell, GoalsLandOnFreeCellCentresInsideTheGrid)
{
    struct Case
    {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Blocked;
        tVec2 Goal;
        tVec2 Start;
        tVec2 Expected;
    };
    // Third row traced: the line from (-5, 10) to the start enters the grid at cell (0, 10), which
    // Column(0, 32) blocks, and the answer is the centre of cell (1, 11). The straight neighbour
    // (1, 10) is free too, so this row also pins the order in which the ring is visited.
    const Case cases[] = {
        {"free cell", {}, {10.2f, 10.7f}, {3.0f, 3.0f}, {10.5f, 10.5f}},
        {"outside, pulled along the line to the start", {}, {-5.0f, 10.0f}, {10.0f, 10.0f}, {0.5f, 10.5f}},
        {"pulled onto a blocked border, then ringed", Column(0, 32), {-5.0f, 10.0f}, {10.0f, 10.0f}, {1.5f, 11.5f}},
        // The probe (1, 32) lies beyond the top row; the cell it tested is the answer.
        {"probe beyond the border", {{0, 31}}, {0.5f, 31.5f}, {5.0f, 5.0f}, {1.5f, 31.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const cMovementGrid grid = GridBlocking(c.Blocked);
        const tVec2 found = FindFreeGoalPoint(grid, c.Goal, c.Start);
        EXPECT_EQ(found.x, c.Expected.x);
        EXPECT_EQ(found.y, c.Expected.y);
    }
}

TEST(FreeCell, AFreeStartKeepsItsExactPoint)
{
    const cMovementGrid open = GridBlocking({});
    const tVec2 kept = FindFreeStartPoint(open, tVec2{3.3f, 4.6f}, tVec2{20.0f, 20.0f});
    EXPECT_EQ(kept.x, 3.3f);
    EXPECT_EQ(kept.y, 4.6f);
    // Outside: the first grid cell on the line to the goal that is also free.
    const cMovementGrid border = GridBlocking({{0, 5}});
    // At y = 5 the line enters at cell (0, 5), which is blocked, so the answer moves on to cell
    // (1, 5). It is the point (1, 5) itself, not the centre (1.5, 5.5) that a goal would get.
    const tVec2 pulled = FindFreeStartPoint(border, tVec2{-3.0f, 5.0f}, tVec2{10.0f, 5.0f});
    EXPECT_EQ(pulled.x, 1.0f);
    EXPECT_EQ(pulled.y, 5.0f);
    const cMovementGrid blocked = GridBlocking({{7, 7}});
    const tVec2 moved = FindFreeStartPoint(blocked, tVec2{7.2f, 7.9f}, tVec2{0.0f, 0.0f});
    EXPECT_NE(blocked.GetCell(int32_t(moved.x), int32_t(moved.y)), kMovementBlocked);
    // A start that has to leave its blocked cell gets a centre; 7.2 kept as it was would give a
    // fraction near 0.2.
    EXPECT_EQ(moved.x - std::floor(moved.x), 0.5f);
}

TEST(FreeCell, NoFreeCellAndWildPointsStayInsideTheGrid)
{
    std::vector<std::pair<int32_t, int32_t>> all;
    for (int32_t x = 0; x < 8; ++x)
        for (const auto& cell : Column(x, 8))
            all.push_back(cell);
    const cMovementGrid full = GridBlocking(all, 8.0f);
    const tVec2 none = FindFreeGoalPoint(full, tVec2{4.0f, 4.0f}, tVec2{1.0f, 1.0f});
    EXPECT_EQ(none.x, kNoFreeCellCoordinate);
    EXPECT_EQ(none.y, kNoFreeCellCoordinate);
    const cMovementGrid open = GridBlocking({});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float wild[][2] = {{1e30f, -1e30f}, {nan, 5.0f}, {-std::numeric_limits<float>::infinity(), nan}};
    for (const auto& point : wild)
    {
        const tVec2 goal = FindFreeGoalPoint(open, tVec2{point[0], point[1]}, tVec2{nan, 1e30f});
        const tVec2 start = FindFreeStartPoint(open, tVec2{point[0], point[1]}, tVec2{1e30f, nan});
        for (const tVec2& p : {goal, start})
        {
            // Comparisons with NaN are false, so these bounds also fail a NaN result. The upper
            // one is exclusive: 32.0 would already be cell 32, one past the last.
            EXPECT_GE(p.x, 0.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LT(p.x, 32.0f);
            EXPECT_LT(p.y, 32.0f);
        }
    }
}
