// A path handed to a moving unit: its points (cell units while it comes from the search and is smoothed,
// world units after ToWorldAndSplit) and the grid cells they cross, which the path follower tests ahead
// of the unit. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"

class cMovementGrid;
struct tMovementDisc;

class cMovementPath
{
public:
    cMovementPath() = default;
    virtual ~cMovementPath() = default;

    virtual void SetIndex(int32_t index) { m_Index = index; }
    virtual int32_t& GetIndex() { return m_Index; }
    virtual void SetSegmentLength(int32_t length) { m_SegmentLength = length; }
    virtual int32_t& GetSegmentLength() { return m_SegmentLength; }
    virtual void SetFlag(bool flag) { m_Flag = flag; }
    virtual bool& GetFlag() { return m_Flag; }
    bool IsFlagSet() const { return m_Flag; }

    void InsertFront(const tVec2& point) { m_Points.insert(m_Points.begin(), point); }
    void Append(const tVec2& point) { m_Points.push_back(point); }
    int32_t GetPointCount() const { return int32_t(m_Points.size()); }
    const tVec2& GetPoint(int32_t i) const { return m_Points[size_t(i)]; }
    void SetPoint(int32_t i, const tVec2& point) { m_Points[size_t(i)] = point; }
    const std::vector<tVec2>& GetPoints() const { return m_Points; }

    // Same points, segment length and flag; index 0, no cells.
    cMovementPath* Clone() const;
    // This path made a clone of the other, or a new path (Reset), keeping the storage it has.
    void CopyFrom(const cMovementPath& other);
    void Reset();
    // The points in the opposite order (a search's cells come from the goal back).
    void ReversePoints();
    // Room for that many points, cells and smoothing corners, so a path reused for searches of up to that
    // length grows no more.
    void Reserve(size_t count);

    // Drops the points of straight runs, then every corner a free straight line can skip; ends by
    // building the cell list.
    void Smooth(const cMovementGrid& grid, int32_t side, bool canRunOver);
    // Cell points to the centres of their cells in world units, segments longer than the segment length
    // cut into pieces of that length. The cell list is left as it was.
    void ToWorldAndSplit();
    void BuildCellList();
    const std::vector<std::pair<int32_t, int32_t>>& GetCells() const { return m_Cells; }
    // From start (-1 counts as 0), walking along the cells while they come nearer to (x, y) world: the
    // index of the local minimum, -1 without cells.
    int32_t FindNearestCell(int32_t start, float x, float y) const;

private:
    friend struct cMovementStateAccess;
    std::vector<tVec2> m_Points;
    int32_t m_Index = 0;
    int32_t m_SegmentLength = 10;
    bool m_Flag = false;
    std::vector<std::pair<int32_t, int32_t>> m_Cells;
    // The smoothing's corners, kept for the next smoothing of this path.
    std::vector<tVec2> m_Corners;
};

// What the path follower reads of its agent and actor at one test.
struct cPathFollowerView
{
    const cMovementPath* Path = nullptr; // the agent's result path
    const cMovementGrid* Grid = nullptr; // the actor's size-class grid
    tVec2 Position;                      // the actor's, world units
    int32_t SizeClass = 0;
    int32_t Side = 0;
    bool CanRunOver = false;
    bool StartsAtRealPosition = false;
    int32_t ExpectedMembers = 1; // of the group's request
    float Speed = 0.0f;
    const tMovementDisc* LiftedDisc = nullptr; // the actor's own disc, stamped but read as lifted
};

// The follower's tests of the cells just ahead of its unit, from the path cell nearest to the unit
// (remembered between tests).
class PathFollower
{
public:
    QV_RECYCLED_BLOCKS

    // The cells from s to 16 s + 1 places beyond the nearest one (s the size class).
    bool IsAheadFree(const cPathFollowerView& view);
    bool IsNearAheadFree(const cPathFollowerView& view);
    int32_t GetRememberedIndex() const { return m_Remembered; }
    void SetRememberedIndex(int32_t index) { m_Remembered = index; }
    void Forget() { m_Remembered = -1; }
    // The point of the published path the unit steers to, as the path told it last.
    int32_t GetCurrentIndex() const { return m_Current; }
    void SetCurrentIndex(int32_t index) { m_Current = index; }

private:
    bool UpdateNearest(const cPathFollowerView& view);

    int32_t m_Current = 0;
    int32_t m_Remembered = -1;
};
