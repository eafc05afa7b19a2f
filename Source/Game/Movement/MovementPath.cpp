/*
 * Turns a searched path into one a unit can walk, and tells whether the cells ahead on it are
 * free. Smooth works on points in grid cells and lists the cells the path crosses; ToWorldAndSplit
 * moves the points to world units, so it has to come afterwards. The cell list stays in grid
 * units. The follower keeps the index of the cell nearest the unit between calls, so each search
 * for it starts where the last one ended.
 */
#include "Source/Game/Movement/MovementPath.h"

#include <algorithm>
#include <cmath>

#include "Source/Game/Movement/GridLineWalker.h"
#include "Source/Game/Movement/MovementGrid.h"

namespace
{
// A zero vector gives NaN components, so a caller must keep it out or, like Smooth, count on
// comparisons with NaN being false.
tVec2 DividedByLength(const tVec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return tVec2(v.x / length, v.y / length);
}

bool LineIsFree(const tVec2& from, const tVec2& to, const cMovementGrid& grid, int32_t side, bool canRunOver)
{
    const cGridLineWalker walker(int32_t(from.x), int32_t(from.y), int32_t(to.x), int32_t(to.y));
    for (int32_t j = 0; j < walker.GetCount(); ++j)
    {
        const auto [x, y] = walker.GetCentredCell(j);
        if (!grid.IsCellFree(side, x, y, canRunOver))
            return false;
    }
    return true;
}
} // namespace

cMovementPath* cMovementPath::Clone() const
{
    auto* copy = new cMovementPath;
    copy->CopyFrom(*this);
    return copy;
}

// Cells and index are not copied: the copy has an empty cell list, for which FindNearestCell gives
// -1, until one is built.
void cMovementPath::CopyFrom(const cMovementPath& other)
{
    Reset();
    m_Points.assign(other.m_Points.begin(), other.m_Points.end());
    m_SegmentLength = other.m_SegmentLength;
    m_Flag = other.m_Flag;
}

// Clearing the vectors keeps their capacity, so a reused path can be filled again without
// allocating.
void cMovementPath::Reset()
{
    m_Points.clear();
    m_Index = 0;
    m_SegmentLength = 10;
    m_Flag = false;
    m_Cells.clear();
}

void cMovementPath::ReversePoints() { std::reverse(m_Points.begin(), m_Points.end()); }

void cMovementPath::Reserve(size_t count)
{
    m_Points.reserve(count);
    m_Cells.reserve(count);
    m_Corners.reserve(count);
}

// Works in two passes: the first keeps only the points where the path turns, the second skips each
// corner that a free straight line can pass by. Points (0,0), (1,0), (2,0), (2,1) first become
// (0,0), (2,0), (2,1), and then (0,0), (2,1) if that line is free. The cell list is built for
// short paths too, which skip both passes.
void cMovementPath::Smooth(const cMovementGrid& grid, int32_t side, bool canRunOver)
{
    if (m_Points.size() >= 3)
    {
        std::vector<tVec2>& corners = m_Corners;
        corners.clear();
        corners.push_back(m_Points[0]);
        tVec2 prev = m_Points[0];
        tVec2 cur = m_Points[1];
        for (size_t i = 2; i < m_Points.size(); ++i)
        {
            const tVec2 a = DividedByLength(tVec2(cur.x - prev.x, cur.y - prev.y));
            const tVec2 b = DividedByLength(tVec2(m_Points[i].x - cur.x, m_Points[i].y - cur.y));
            // The first direction runs from the last kept corner, not from the previous point, so
            // a slow bend adds up until it counts as a turn. Repeated points give NaN here, the
            // test fails and the duplicate is dropped.
            if (a.x * b.x + a.y * b.y < 0.999f)
            {
                corners.push_back(cur);
                prev = cur;
            }
            cur = m_Points[i];
        }
        corners.push_back(cur);

        if (corners.size() <= 2)
            m_Points.assign(corners.begin(), corners.end());
        else
        {
            m_Points.clear();
            m_Points.push_back(corners[0]);
            size_t start = 0;
            size_t i = corners.size() - 1;
            while (i > start)
            {
                // Tries the farthest corner first and moves back one at a time, so each step is
                // the longest free one. If not even the next corner can be reached, i falls to
                // start and the path ends there.
                if (LineIsFree(corners[start], corners[i], grid, side, canRunOver))
                {
                    m_Points.push_back(corners[i]);
                    start = i;
                    i = corners.size() - 1;
                }
                else
                    --i;
            }
        }
    }
    BuildCellList();
}

// Points become the world centres of their cells, then long stretches are divided. With a segment
// length of 10, a stretch of 24 gets a point at 10; from there 14 are left, but a point at 20
// would leave only 4, not more than half a length, so the last piece stays 14 long.
void cMovementPath::ToWorldAndSplit()
{
    for (tVec2& p : m_Points)
        p = tVec2(float(int32_t(p.x)) / kMovementGridScale + 0.5f / kMovementGridScale,
                  float(int32_t(p.y)) / kMovementGridScale + 0.5f / kMovementGridScale);
    if (m_Points.empty())
        return;
    const float length = float(m_SegmentLength);
    const float limit = float(m_SegmentLength * m_SegmentLength);
    tVec2 prev = m_Points[0];
    for (size_t i = 1; i < m_Points.size(); ++i)
    {
        const tVec2 to = m_Points[i];
        const float dx = to.x - prev.x, dy = to.y - prev.y;
        if (dx * dx + dy * dy <= limit)
        {
            prev = to;
            continue;
        }
        const tVec2 direction = DividedByLength(tVec2(dx, dy));
        const tVec2 q(prev.x + length * direction.x, prev.y + length * direction.y);
        const float rx = to.x - q.x, ry = to.y - q.y;
        if (std::sqrt(rx * rx + ry * ry) > length * 0.5f)
        {
            // The insertion moves the stretch's end to i + 1, so the next round measures the
            // remainder from q to that same end.
            m_Points.insert(m_Points.begin() + std::ptrdiff_t(i), q);
            prev = q;
        }
        else
            prev = to;
    }
}

// Needs the points still in grid units. A single point gives one cell, no points give none.
void cMovementPath::BuildCellList()
{
    m_Cells.clear();
    if (m_Points.size() == 1)
    {
        m_Cells.emplace_back(int32_t(m_Points[0].x), int32_t(m_Points[0].y));
        return;
    }
    std::pair<int32_t, int32_t> last(-1, -1);
    for (size_t k = 0; k + 1 < m_Points.size(); ++k)
    {
        const cGridLineWalker walker(int32_t(m_Points[k].x), int32_t(m_Points[k].y), int32_t(m_Points[k + 1].x),
                                     int32_t(m_Points[k + 1].y));
        for (int32_t j = 0; j < walker.GetCount(); ++j)
        {
            const auto cell = walker.GetCentredCell(j);
            // Drops a cell repeated in succession, as where two stretches meet; a path that
            // crosses itself later still lists the cell again.
            if (cell != last)
            {
                m_Cells.push_back(cell);
                last = cell;
            }
        }
    }
}

// Walks outward from start, forward and then back, and stops in each direction at the first cell
// that is no closer. With distances 9, 4, 1, 4 from start 0 it gives 2. This finds the nearest
// cell around start, not along the whole path, so the result does not jump to a distant part that
// happens to pass close by.
int32_t cMovementPath::FindNearestCell(int32_t start, float x, float y) const
{
    if (m_Cells.empty())
        return -1;
    if (start < 0 || start >= int32_t(m_Cells.size()))
        start = 0;
    const auto distance = [&](int32_t i) {
        const float cx = (float(m_Cells[size_t(i)].first) + 0.5f) / kMovementGridScale - x;
        const float cy = (float(m_Cells[size_t(i)].second) + 0.5f) / kMovementGridScale - y;
        return cx * cx + cy * cy;
    };
    float best = distance(start);
    int32_t result = start;
    for (int32_t i = start + 1; i < int32_t(m_Cells.size()); ++i)
    {
        const float d = distance(i);
        if (d >= best)
            break;
        best = d;
        result = i;
    }
    for (int32_t i = start - 1; i >= 0; --i)
    {
        const float d = distance(i);
        if (d >= best)
            break;
        best = d;
        result = i;
    }
    return result;
}

// False means there is nothing to test, for want of a path, points, cells or a grid; both callers
// then report the way as free.
bool PathFollower::UpdateNearest(const cPathFollowerView& view)
{
    if (view.Path == nullptr || view.Path->GetPointCount() == 0)
        return false;
    m_Remembered = view.Path->FindNearestCell(m_Remembered, view.Position.x, view.Position.y);
    return m_Remembered >= 0 && view.Grid != nullptr;
}

// Looks from one size class beyond the nearest cell over the next 15 * s + 2 cells: for size class
// 1 and nearest cell 0, cells 1 to 17. Reaching the path's end counts as free.
bool PathFollower::IsAheadFree(const cPathFollowerView& view)
{
    if (!UpdateNearest(view))
        return true;
    const auto& cells = view.Path->GetCells();
    const int32_t s = view.SizeClass;
    for (int32_t j = m_Remembered + s; j < int32_t(cells.size()); ++j)
    {
        if (!view.Grid->IsCellFreeWithout(view.Side, cells[size_t(j)].first, cells[size_t(j)].second, view.CanRunOver,
                                          view.LiftedDisc))
            return false;
        if (j - s - m_Remembered > 15 * s)
            return true;
    }
    return true;
}

bool PathFollower::IsNearAheadFree(const cPathFollowerView& view)
{
    if (!UpdateNearest(view))
        return true;
    // Tested only after UpdateNearest, so the remembered cell keeps up with the unit even when the
    // check is skipped.
    if (view.StartsAtRealPosition)
        return true;
    const auto& cells = view.Path->GetCells();
    const int32_t count = int32_t(cells.size());
    const int32_t s = view.SizeClass;
    const int32_t ahead = int32_t(double(s) * 1.5);
    const auto isFree = [&](int32_t j) {
        return view.Grid->IsCellFreeWithout(view.Side, cells[size_t(j)].first, cells[size_t(j)].second,
                                            view.CanRunOver, view.LiftedDisc);
    };
    // Larger movers test a single cell, 1.5 size classes ahead rounded down: 3 cells for class 2,
    // 4 for class 3.
    if (s != 1)
    {
        const int32_t j = m_Remembered + ahead;
        return j >= count || isFree(j);
    }
    const int32_t cx = cells[size_t(m_Remembered)].first, cy = cells[size_t(m_Remembered)].second;
    if (view.ExpectedMembers == 1 || view.Speed > 12.0f)
    {
        for (int32_t j = m_Remembered; j < count; ++j)
        {
            if (!isFree(j))
                return false;
            const int64_t dx = int64_t(cx) - cells[size_t(j)].first, dy = int64_t(cy) - cells[size_t(j)].second;
            // The distance is cut to a whole number, so the walk ends at 3 cells or more: 2.83,
            // two cells diagonally, still goes on. The cell that ends it has already been tested.
            if (int64_t(std::sqrt(double(dx * dx + dy * dy))) > 2)
                return true;
        }
        return true;
    }
    for (int32_t j = m_Remembered + ahead; j < count; ++j)
    {
        const int32_t dx = cx - cells[size_t(j)].first, dy = cy - cells[size_t(j)].second;
        if (dx > 1 && dy > 1 && !isFree(j))
            return false;
        if (float(dx) > 2.1f || float(dy) > 2.1f)
            return true;
    }
    return true;
}
