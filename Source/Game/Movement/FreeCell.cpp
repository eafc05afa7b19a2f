#include "Source/Game/Movement/FreeCell.h"

#include <algorithm>
#include <cmath>

#include "Source/Game/Movement/GridLineWalker.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// Points come from orders; one far beyond the grid would make the line walk as long as it is far.
constexpr float kFarthestPoint = 65536.0f;

float Bounded(float v)
{
    return std::isfinite(v) ? std::clamp(v, -kFarthestPoint, kFarthestPoint) : 0.0f;
}

bool IsInside(const cMovementGrid& grid, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x <= grid.GetWidth() - 1 && y <= grid.GetHeight() - 1;
}

bool IsInside(const cMovementGrid& grid, const tVec2& p)
{
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= float(grid.GetWidth() - 1) && p.y <= float(grid.GetHeight() - 1);
}

bool IsFree(const cMovementGrid& grid, int32_t x, int32_t y) { return grid.GetCell(x, y) <= 0; }

// A point outside the grid becomes the first cell of the line toward the other end that is inside
// (and free, when asked); unchanged when none is.
tVec2 PullOntoGrid(const cMovementGrid& grid, const tVec2& p, const tVec2& toward, bool needFree)
{
    if (IsInside(grid, p))
        return p;
    const cGridLineWalker line(MovementCellOf(p.x), MovementCellOf(p.y), MovementCellOf(toward.x),
                               MovementCellOf(toward.y));
    for (int32_t i = 0; i < line.GetCount(); ++i)
    {
        const auto [x, y] = line.GetCell(i);
        if (IsInside(grid, x, y) && (!needFree || IsFree(grid, x, y)))
            return tVec2{float(x), float(y)};
    }
    return p;
}

tVec2 ClampOntoGrid(const cMovementGrid& grid, const tVec2& p)
{
    return tVec2{std::clamp(p.x, 0.0f, float(std::max(grid.GetWidth() - 1, 0))),
                 std::clamp(p.y, 0.0f, float(std::max(grid.GetHeight() - 1, 0)))};
}

tVec2 NearestFreeInRings(const cMovementGrid& grid, int32_t cx, int32_t cy)
{
    const int32_t w = grid.GetWidth();
    const int32_t h = grid.GetHeight();
    for (int32_t r = 1; r < w && r < h; ++r)
    {
        const float radius = float(r);
        const float turn = 2.0f * 3.14159265f * radius;
        for (int32_t k = 0; float(k) <= turn; ++k)
        {
            // The probe is clamped before it is read, so the answer is the cell that was tested and
            // lies inside the grid.
            const int32_t x = std::clamp(cx + int32_t(radius * std::sin(float(k) / radius)), 0, w - 1);
            const int32_t y = std::clamp(cy + int32_t(radius * std::cos(float(k) / radius)), 0, h - 1);
            if (IsFree(grid, x, y))
                return MovementCellCentre(x, y);
        }
    }
    return tVec2{kNoFreeCellCoordinate, kNoFreeCellCoordinate};
}
} // namespace

tVec2 FindFreeGoalPoint(const cMovementGrid& grid, const tVec2& goal, const tVec2& searchStart)
{
    const tVec2 wanted{Bounded(goal.x), Bounded(goal.y)};
    const tVec2 toward{Bounded(searchStart.x), Bounded(searchStart.y)};
    const tVec2 p = ClampOntoGrid(grid, PullOntoGrid(grid, wanted, toward, false));
    const int32_t cx = MovementCellOf(p.x);
    const int32_t cy = MovementCellOf(p.y);
    if (IsFree(grid, cx, cy))
        return MovementCellCentre(cx, cy);
    return NearestFreeInRings(grid, cx, cy);
}

tVec2 FindFreeStartPoint(const cMovementGrid& grid, const tVec2& start, const tVec2& goal)
{
    const tVec2 wanted{Bounded(start.x), Bounded(start.y)};
    const tVec2 toward{Bounded(goal.x), Bounded(goal.y)};
    const tVec2 p = ClampOntoGrid(grid, PullOntoGrid(grid, wanted, toward, true));
    const int32_t cx = MovementCellOf(p.x);
    const int32_t cy = MovementCellOf(p.y);
    if (IsFree(grid, cx, cy))
        return p;
    return NearestFreeInRings(grid, cx, cy);
}
