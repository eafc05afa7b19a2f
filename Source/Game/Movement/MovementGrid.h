// The level as movers see it: one base grid of static stamps (the terrain's passability and the
// footprints of pathfinder objects) and derived grids per mover size class, each the previous one grown
// by a cell in the four axis directions. Moving units stamp their own footprints into every derived grid.
// Path search, paths and group movement read the derived grids through GetGridForSizeClass.
// Changes are batched between BeginGridUpdate and EndGridUpdate: the derived grids are rebuilt once, when
// the outermost update ends. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Libs/Runtime/Vector.h"

class cMovementGrid;
class cMovementMap;
class cMovementManager;

// Movement cells per world unit.
inline constexpr float kMovementGridScale = 1.0f;

// The cell of a world coordinate: scaled and truncated toward zero. A coordinate too far to be a cell
// (or not a number) gives a cell far outside every grid instead of an undefined conversion.
inline int32_t MovementCellOf(float v)
{
    const float c = v * kMovementGridScale;
    if (!(c > -1.0e9f))
        return -1000000000;
    return c < 1.0e9f ? int32_t(c) : 1000000000;
}
// The centre of a cell in world units.
inline tVec2 MovementCellCentre(int32_t x, int32_t y)
{
    return tVec2{(float(x) + 0.5f) / kMovementGridScale, (float(y) + 0.5f) / kMovementGridScale};
}

// Cell values: 0 or less is free, 1 to 32 a block that movers able to run over others may pass when the
// side counters account for all of it, above that always blocked.
inline constexpr int32_t kMovementRunOverLimit = 32;
inline constexpr int8_t kMovementBlocked = 64;

// A mover's disc as it stamps it: the grid's cells whose squared distance from the centre cell is below
// Radius squared, each stamped once, on no side counter.
struct tMovementDisc
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Radius = 0;

    bool Covers(int32_t x, int32_t y) const
    {
        const int64_t dx = int64_t(x) - X, dy = int64_t(y) - Y;
        return dx * dx + dy * dy < int64_t(Radius) * Radius;
    }
};

// One byte map laid over the level (the world's passability), row by row.
struct cMovementByteMap
{
    int32_t Width = 0;
    int32_t Height = 0;
    const uint8_t* Bytes = nullptr;
};

// What the map needs of a static obstacle (a pathfinder object) and of a mover (a unit actor).
class cMovementMapObstacle
{
public:
    virtual ~cMovementMapObstacle() = default;
    virtual uint32_t GetObstacleId() const = 0;
    // World rectangle of the footprint: minimum x, minimum y, maximum x, maximum y.
    virtual void GetFootprintBounds(float bounds[4]) const = 0;
    virtual void SetMovementManager(cMovementManager* manager) = 0;
    virtual void StampInto(cMovementGrid& grid) = 0;
    virtual void UnstampFrom(cMovementGrid& grid) = 0;
};

class cMovementMapMover
{
public:
    virtual ~cMovementMapMover() = default;
    virtual void SetMovementManager(cMovementManager* manager) = 0;
    virtual void StampInto(cMovementGrid& grid) = 0;
    virtual void UnstampFrom(cMovementGrid& grid) = 0;
    virtual void SetStamped(bool stamped) = 0;
    virtual bool IsStamped() const = 0;

private:
    friend class cMovementMap;
    // Where the mover stands in a map's list, so that its removal need not search the list: while
    // tracked it is listed in no map but `ListMap`, at `ListSlot` there. A mover ever listed twice is no
    // longer tracked and is searched for as before.
    const cMovementMap* m_ListMap = nullptr;
    int32_t m_ListSlot = -1;
    bool m_ListUntracked = false;
};

class cMovementGrid
{
public:
    // Sizes in world units: trunc((W - 1) x scale + 1) cells a side.
    cMovementGrid(int32_t index, float worldWidth, float worldHeight, cMovementManager* owner);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetIndex() const { return m_Index; }
    cMovementManager* GetOwner() const { return m_Owner; }

    // Outside the grid nothing is written.
    void SetCell(int32_t x, int32_t y, int8_t value);
    // The cell's value as the free tests read it: the stamps' sum saturated to -128..127, coordinates
    // clamped into the grid.
    int8_t GetCell(int32_t x, int32_t y) const
    {
        if (m_Sums.empty())
            return 0;
        const int32_t sum = m_Sums[Index(Clamp(x, m_Width), Clamp(y, m_Height))];
        return int8_t(sum < -128 ? -128 : (sum > 127 ? 127 : sum));
    }
    // Adds a stamp to one cell (x, y inside the grid). The sum is kept wide, so many stamps on one cell
    // never wrap round to free; removing them restores it exactly.
    void AddToCell(int32_t x, int32_t y, int32_t delta);
    // AddToCell on the cells x0..x1 of row y, those outside the grid left out.
    void AddToRow(int32_t y, int32_t x0, int32_t x1, int32_t delta);

    uint16_t GetCounterWord(int32_t x, int32_t y) const
    {
        return m_Counters.empty() ? uint16_t(0) : m_Counters[Index(Clamp(x, m_Width), Clamp(y, m_Height))];
    }
    int32_t GetCounter(int32_t k, int32_t x, int32_t y) const;
    // Side counter k plus delta, saturated to 0..15; coordinates clamped. Gives the new counter word.
    uint16_t AddToCounter(int32_t k, int32_t x, int32_t y, int32_t delta);
    // AddToCounter on the cells x0..x1 of row y in turn, coordinates clamped (cells beyond a border count
    // on the border cell).
    void AddToCounterRow(int32_t k, int32_t y, int32_t x0, int32_t x1, int32_t delta);
    // A mover's stamp: delta on the disc's cells inside the grid, and on side counter k of every cell of
    // the disc (clamped, as AddToCounterRow) when countSide.
    void AddToDisc(const tMovementDisc& disc, int32_t delta, bool countSide, int32_t k);
    int32_t GetCounterSum(int32_t x, int32_t y) const;

    // Free: 0 or less. A mover able to run over others also passes up to 32 when the side counters
    // account for all of it and its own side's is 0.
    bool IsCellFree(int32_t side, int32_t x, int32_t y, bool canRunOver) const
    {
        return IsCellFreeWithout(side, x, y, canRunOver, nullptr);
    }
    // The answer the grid would give with the stamped disc lifted (none: as it is).
    bool IsCellFreeWithout(int32_t side, int32_t x, int32_t y, bool canRunOver, const tMovementDisc* lifted) const
    {
        int32_t b = 0;
        if (!m_Sums.empty())
        {
            x = Clamp(x, m_Width);
            y = Clamp(y, m_Height);
            const int32_t sum = m_Sums[Index(x, y)] - (lifted != nullptr && lifted->Covers(x, y) ? 1 : 0);
            b = sum < -128 ? -128 : (sum > 127 ? 127 : sum);
        }
        if (!canRunOver)
            return b <= 0;
        if (b > kMovementRunOverLimit)
            return false;
        const uint16_t word = GetCounterWord(x, y);
        const int32_t sum = (word & 15) + ((word >> 4) & 15) + ((word >> 8) & 15) + ((word >> 12) & 15);
        return sum >= b && ((word >> (4 * (side & 3))) & 15) == 0;
    }

    // The same answer for a cell known to lie inside the grid, without the clamps (the search's
    // inner loop).
    bool IsCellFreeWithin(int32_t side, int32_t x, int32_t y, bool canRunOver) const
    {
        const size_t i = Index(x, y);
        const int32_t sum = m_Sums[i];
        const int32_t b = sum < -128 ? -128 : (sum > 127 ? 127 : sum);
        if (!canRunOver)
            return b <= 0;
        if (b > kMovementRunOverLimit)
            return false;
        const uint16_t word = m_Counters[i];
        const int32_t counted = (word & 15) + ((word >> 4) & 15) + ((word >> 8) & 15) + ((word >> 12) & 15);
        return counted >= b && ((word >> (4 * (side & 3))) & 15) == 0;
    }

    // Every cell plus the map's cell (scaled to this grid) times factor.
    void AddByteMap(const cMovementByteMap& map, int32_t factor);
    // The derived grids' rebuild from the previous grid: a plain copy, or grown by one cell. The
    // rectangle is in world units (minimum x, minimum y, maximum x, maximum y), used when useRectangle.
    void CopyFrom(const cMovementGrid& source, bool dilate, bool useRectangle, const float rectangle[4]);

    // The raw sums and counter words (tests, reference dumps).
    const std::vector<int32_t>& GetSums() const { return m_Sums; }
    const std::vector<uint16_t>& GetCounterWords() const { return m_Counters; }

    // Whether each cell's sum is above 0 (blocked to a mover that cannot run over others), a byte a cell
    // in tiles of 32 x 32: a cell's eight neighbours lie in three runs of three bytes, where the sums'
    // rows of a level a power of two wide fall on few cache sets. Kept by every writer of the sums.
    static constexpr int32_t kBlockedTileShift = 5;
    static constexpr int32_t kBlockedTileSide = 1 << kBlockedTileShift;
    static constexpr int32_t kBlockedTileMask = kBlockedTileSide - 1;
    // The tile of a cell inside the grid; the cell is at BlockedOffset(x, y) in it.
    const uint8_t* GetBlockedTile(int32_t x, int32_t y) const
    {
        return m_Blocked.data() + (BlockedTileIndex(x, y) << (2 * kBlockedTileShift));
    }
    static uint32_t BlockedOffset(int32_t x, int32_t y)
    {
        return (uint32_t(y & kBlockedTileMask) << kBlockedTileShift) | uint32_t(x & kBlockedTileMask);
    }
    // The plain free test of a cell inside the grid.
    bool IsCellBlockedWithin(int32_t x, int32_t y) const { return GetBlockedTile(x, y)[BlockedOffset(x, y)] != 0; }

private:
    int32_t Clamp(int32_t v, int32_t size) const { return v < 0 ? 0 : (v >= size ? size - 1 : v); }
    size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(m_Width) + size_t(x); }
    size_t BlockedTileIndex(int32_t x, int32_t y) const
    {
        return size_t(y >> kBlockedTileShift) * m_BlockedTilesPerRow + size_t(x >> kBlockedTileShift);
    }
    // AddToRow on a row inside the grid, x0 and x1 inside it too (none when x1 < x0).
    void AddToRowWithin(int32_t y, int32_t x0, int32_t x1, int32_t delta);
    // Every write of a sum goes through here, so the blocked bytes follow it.
    void PutSum(int32_t x, int32_t y, int32_t sum)
    {
        m_Sums[Index(x, y)] = sum;
        m_Blocked[(BlockedTileIndex(x, y) << (2 * kBlockedTileShift)) | BlockedOffset(x, y)] = sum > 0 ? 1 : 0;
    }

    std::vector<int32_t> m_Sums;
    std::vector<uint16_t> m_Counters;
    std::vector<uint8_t> m_Blocked;
    size_t m_BlockedTilesPerRow = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Index = 0;
    cMovementManager* m_Owner = nullptr;
};

inline int32_t GetNibble(uint16_t word, int32_t k) { return (word >> (4 * (k & 3))) & 15; }
inline uint16_t SetNibble(uint16_t word, int32_t k, int32_t value)
{
    k &= 3;
    const uint16_t mask = uint16_t(15u << (4 * k));
    return uint16_t((word & ~mask) | ((uint32_t(value) & 15u) << (4 * k)));
}

class cMovementMap
{
public:
    cMovementMap(int32_t derivedGrids, float worldWidth, float worldHeight, cMovementManager* owner);
    cMovementMap(const cMovementMap&) = delete;
    cMovementMap& operator=(const cMovementMap&) = delete;

    // Size classes 0 and 1 share the first derived grid; class k above that takes derived grid k.
    cMovementGrid* GetGridForSizeClass(int32_t sizeClass);
    cMovementGrid& GetBaseGrid() { return m_Base; }
    int32_t GetDerivedGridCount() const { return int32_t(m_Derived.size()); }
    cMovementGrid& GetDerivedGrid(int32_t i) { return m_Derived[size_t(i)]; }

    void BeginGridUpdate() { ++m_Nesting; }
    void EndGridUpdate();
    int32_t GetUpdateNesting() const { return m_Nesting; }

    void AddTerrainMap(const cMovementByteMap& map);
    void RemoveTerrainMap(const cMovementByteMap& map);
    void AddPathfinderObject(cMovementMapObstacle* object);
    void RemovePathfinderObject(cMovementMapObstacle* object);
    int32_t GetPathfinderObjectCount() const { return m_ObjectCount; }
    // Calls visit for every obstacle in table order.
    template <typename TVisit>
    void ForEachPathfinderObject(TVisit&& visit) const
    {
        for (const auto& bucket : m_ObjectTable)
            for (const auto& entry : bucket)
                visit(entry.second);
    }

    void AddMover(cMovementMapMover* mover);
    void RemoveMover(cMovementMapMover* mover);

    // The centre of the nearest free cell of the size class's grid (plain free test), searched in rings;
    // (1.0, 1.0) when there is none.
    tVec2 FindNearestFreeCell(float x, float y, int32_t sizeClass);

    // Whether the last rebuild covered only the dirty rectangle (tests).
    bool LastRebuildUsedRectangle() const { return m_LastRebuildUsedRectangle; }
    int32_t GetRebuildCount() const { return m_RebuildCount; }

private:
    static constexpr uint32_t kObjectBuckets = 31;

    void Changed();
    void Rebuild();
    void GrowDirtyRectangle();

    int32_t m_Nesting = 0;
    bool m_Changed = false;
    bool m_RectangleValid = false;
    float m_Rectangle[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::vector<std::pair<uint32_t, cMovementMapObstacle*>>> m_ObjectTable;
    int32_t m_ObjectCount = 0;
    cMovementGrid m_Base;
    std::vector<cMovementGrid> m_Derived;
    float m_WorldWidth;
    float m_WorldHeight;
    std::vector<cMovementMapMover*> m_Movers;
    bool m_LastRebuildUsedRectangle = false;
    int32_t m_RebuildCount = 0;
};

// What zone building needs of the movement service: stale registrations dropped, then the positions of
// the registered actors (a pocket with an actor in it stays open).
class cZoneActors
{
public:
    virtual ~cZoneActors() = default;
    virtual void PurgeActors() = 0;
    virtual std::vector<tVec2> GetActorPositions() const = 0;
};

// The terrain passability as the world fills it (0 passable, 64 blocked, 192 its special kind), with the
// connected free regions labelled; small enclosed pockets are blocked so no search ever tries them.
class cZoneMap
{
public:
    struct Zone
    {
        int32_t CellCount = 0;
        bool Fill = true;
    };

    cZoneMap(int32_t width, int32_t height, cZoneActors* owner);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    void SetCell(int32_t x, int32_t y, uint8_t value);
    uint8_t GetCell(int32_t x, int32_t y) const { return m_Cells[size_t(y) * size_t(m_Width) + size_t(x)]; }
    cMovementByteMap GetByteMap() const { return {m_Width, m_Height, m_Cells.data()}; }
    const std::vector<Zone>& GetZones() const { return m_Zones; }

    // maxZoneCells: the "MaxZoneTileCount" setting, truncated.
    void BuildZones(int32_t maxZoneCells);

private:
    void FloodFill(int32_t x, int32_t y, std::vector<uint32_t>& labels, std::vector<std::pair<int32_t, int32_t>>& stack);
    bool IsOpen(int32_t x, int32_t y) const { return int8_t(GetCell(x, y)) < 1; }

    int32_t m_Width;
    int32_t m_Height;
    std::vector<uint8_t> m_Cells;
    std::vector<Zone> m_Zones;
    cZoneActors* m_Owner;
};
