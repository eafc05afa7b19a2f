/*
 * Keeps grids of what blocks each cell for movers of several sizes, and finds free cells in them.
 * Terrain and obstacles add to a base grid; a rebuild copies it into the first derived grid,
 * widens each next one by a cell, then stamps the movers on top. Changes inside a nested update
 * wait for one rebuild when the outermost ends, and a lone removal limits it to a rectangle.
 * Stamps are sums, so a removal must subtract exactly what was added. A separate zone map closes
 * small open areas without actors.
 */
#include "Source/Game/Movement/MovementGrid.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace
{
constexpr double kRingPi = 3.14159265358979323846;

int32_t GridCellsFor(float worldSize)
{
    const float cells = std::trunc((worldSize - 1.0f) * kMovementGridScale + 1.0f);
    return cells > 0.0f ? int32_t(cells) : 0;
}

// The probes of ring r, in their order, as offsets from the centre cell: worked out once (all rings up to
// the widest asked for, in one list), the sines and cosines were most of a search through a crowd.
std::span<const std::pair<int32_t, int32_t>> RingProbes(int32_t r)
{
    static std::vector<std::pair<int32_t, int32_t>> probes;
    // Ring k's probes start at starts[k - 1] and end at starts[k].
    static std::vector<size_t> starts{0};
    // r must be at least 1, as the span begins at starts[r - 1]. The lists are shared by all calls
    // and grow without a lock; growing may move them, so a span is good only until a wider ring is
    // asked for.
    while (starts.size() <= size_t(r))
    {
        const int32_t k = int32_t(starts.size());
        // Ring k steps by 1 / k radian, about one cell along the circle, and truncates towards
        // zero. Ring 2 has 13 probes, i = 0 to 12: the first is (0, 2), the second, at half a
        // radian, (0, 1).
        for (int32_t i = 0; double(i) <= 2.0 * kRingPi * double(k); ++i)
        {
            const float angle = float(i) / float(k);
            probes.emplace_back(int32_t(std::sin(angle) * float(k)), int32_t(std::cos(angle) * float(k)));
        }
        starts.push_back(probes.size());
    }
    return {probes.data() + starts[size_t(r) - 1], starts[size_t(r)] - starts[size_t(r) - 1]};
}

} // namespace

cMovementGrid::cMovementGrid(int32_t index, float worldWidth, float worldHeight, cMovementManager* owner)
    : m_Width(GridCellsFor(worldWidth)), m_Height(GridCellsFor(worldHeight)), m_Index(index), m_Owner(owner)
{
    m_Sums.assign(size_t(m_Width) * size_t(m_Height), 0);
    m_Counters.assign(m_Sums.size(), 0);
    m_BlockedTilesPerRow = size_t((m_Width + kBlockedTileMask) >> kBlockedTileShift);
    const size_t tileRows = size_t((m_Height + kBlockedTileMask) >> kBlockedTileShift);
    m_Blocked.assign((m_BlockedTilesPerRow * tileRows) << (2 * kBlockedTileShift), 0);
}

void cMovementGrid::SetCell(int32_t x, int32_t y, int8_t value)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    PutSum(x, y, value);
}

void cMovementGrid::AddToCell(int32_t x, int32_t y, int32_t delta)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    PutSum(x, y, m_Sums[Index(x, y)] + delta);
}

// The few cells of a disc's row take longer through a vector loop's checks than cell by cell: the stamps'
// loops stay plain.
#if defined(__GNUC__) && !defined(__clang__)
#define QV_PLAIN_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define QV_PLAIN_LOOPS
#endif

namespace
{
// Delta on the sums row[x0..x1] and their blocked bytes bytes[x0..x1], which lie side by side in one tile.
QV_PLAIN_LOOPS inline void AddToTileRun(int32_t* row, uint8_t* bytes, int32_t x0, int32_t x1, int32_t delta)
{
#if defined(__clang__)
#pragma clang loop vectorize(disable)
#endif
    for (int32_t x = x0; x <= x1; ++x)
    {
        // The byte must follow its sum in the same step: it is 1 just when the sum is above zero.
        // Two overlapping stamps of 1 make 2, so lifting one leaves 1 and the cell stays blocked.
        const int32_t sum = row[x] + delta;
        row[x] = sum;
        bytes[x] = sum > 0 ? 1 : 0;
    }
}
} // namespace

QV_PLAIN_LOOPS void cMovementGrid::AddToRowWithin(int32_t y, int32_t x0, int32_t x1, int32_t delta)
{
    // The row's places worked out once (the byte stores may alias anything, so the compiler would read
    // the vectors' pointers again for every cell), then tile by tile: inside one the row's blocked bytes
    // lie side by side, as its sums do.
    int32_t* row = m_Sums.data() + Index(0, y);
    uint8_t* blocked = m_Blocked.data() + (BlockedTileIndex(0, y) << (2 * kBlockedTileShift)) + BlockedOffset(0, y);
    for (int32_t x = x0; x <= x1;)
    {
        const int32_t end = std::min(x1, x | kBlockedTileMask);
        // The tile's first column is taken off the pointer because the run indexes sums and bytes
        // alike by the grid's column, not by the place within the tile.
        AddToTileRun(row, blocked + (size_t(x >> kBlockedTileShift) << (2 * kBlockedTileShift)) - size_t(x & ~kBlockedTileMask), x, end,
                     delta);
        x = end + 1;
    }
}

QV_PLAIN_LOOPS void cMovementGrid::AddToRow(int32_t y, int32_t x0, int32_t x1, int32_t delta)
{
    if (y < 0 || y >= m_Height || m_Sums.empty())
        return;
    AddToRowWithin(y, std::max(x0, 0), std::min(x1, m_Width - 1), delta);
}

int32_t cMovementGrid::GetCounter(int32_t k, int32_t x, int32_t y) const
{
    return GetNibble(GetCounterWord(x, y), k);
}

// A position outside counts on the nearest border cell, and the nibble stops at 0 and 15 without
// spilling into the word's others. Gives back the whole new word, or 0 for a grid without cells.
uint16_t cMovementGrid::AddToCounter(int32_t k, int32_t x, int32_t y, int32_t delta)
{
    if (m_Counters.empty())
        return 0;
    uint16_t& word = m_Counters[Index(Clamp(x, m_Width), Clamp(y, m_Height))];
    word = SetNibble(word, k, std::clamp(GetNibble(word, k) + delta, 0, 15));
    return word;
}

void cMovementGrid::AddToCounterRow(int32_t k, int32_t y, int32_t x0, int32_t x1, int32_t delta)
{
    if (m_Counters.empty() || x1 < x0)
        return;
    uint16_t* row = m_Counters.data() + Index(0, Clamp(y, m_Height));
    const uint32_t shift = uint32_t(4 * (k & 3));
    const uint16_t keep = uint16_t(~(15u << shift));
    const auto add = [row, shift, keep](int32_t x, int32_t amount) {
        const int32_t n = std::clamp(int32_t((row[x] >> shift) & 15u) + amount, 0, 15);
        row[x] = uint16_t((row[x] & keep) | (uint32_t(n) << shift));
    };
    // One call adds with one sign, so a border cell's clamps in turn come to one clamp of their sum.
    const int64_t count = int64_t(x1) - x0 + 1;
    const int32_t last = m_Width - 1;
    if (x0 <= 0 || x1 >= last)
    {
        // Both counts include the border column itself. In a grid 10 wide, columns -3 to 2 give
        // before = 4, so column 0 takes 4 times delta and the loop below adds to columns 1 and 2
        // alone.
        const int64_t before = std::min<int64_t>(x1, 0) - x0 + 1;
        const int64_t after = int64_t(x1) - std::max(x0, last) + 1;
        // With a single column both borders are the same cell, which would otherwise be counted
        // twice.
        if (last == 0)
        {
            // A step of 16 already takes any counter from one end to the other, so limiting the
            // product changes no result and keeps it within 32 bits.
            add(0, int32_t(std::clamp<int64_t>(count * delta, -16, 16)));
            return;
        }
        if (before > 0)
            add(0, int32_t(std::clamp<int64_t>(before * delta, -16, 16)));
        if (after > 0)
            add(last, int32_t(std::clamp<int64_t>(after * delta, -16, 16)));
        x0 = std::max(x0, 1);
        x1 = std::min(x1, last - 1);
    }
    for (int32_t x = x0; x <= x1; ++x)
        add(x, delta);
}

QV_PLAIN_LOOPS void cMovementGrid::AddToDisc(const tMovementDisc& disc, int32_t delta, bool countSide, int32_t k)
{
    // A row's cells inside the disc (dx * dx + dy * dy below R * R) are found once, not tested one by one;
    // the widths narrow from the middle row out, and rows dy and -dy share their columns. Rows at R or
    // beyond hold none. One delta throughout, so the rows' order changes no clamped counter.
    const int32_t R = disc.Radius;
    const int64_t rr = int64_t(R) * R;
    // Worked for R = 4: rows 0 to 2 keep half = 3, as 9 + 4 is below 16; row 3 narrows to 2, as 9
    // + 9 is not. That makes five rows of 7 cells and two of 5, 45 in all.
    int32_t half = R - 1;
    for (int32_t dy = 0; dy < R; ++dy)
    {
        while (int64_t(half) * half + int64_t(dy) * dy >= rr)
            --half;
        const int32_t x0 = std::max(disc.X - half, 0);
        const int32_t x1 = std::min(disc.X + half, m_Width - 1);
        // A row inside one tile of blocked bytes (a disc's row, mostly) has them side by side, as its sums.
        const bool oneTile = x0 <= x1 && (x0 >> kBlockedTileShift) == (x1 >> kBlockedTileShift);
        const size_t tileColumn = (size_t(x0 >> kBlockedTileShift) << (2 * kBlockedTileShift)) - size_t(x0 & ~kBlockedTileMask);
        for (int32_t y = disc.Y - dy;; y = disc.Y + dy)
        {
            if (!oneTile)
            {
                if (y >= 0 && y < m_Height && x0 <= x1)
                    AddToRowWithin(y, x0, x1, delta);
            }
            else if (y >= 0 && y < m_Height)
                AddToTileRun(m_Sums.data() + Index(0, y),
                             m_Blocked.data() + (BlockedTileIndex(0, y) << (2 * kBlockedTileShift)) + BlockedOffset(0, y) + tileColumn,
                             x0, x1, delta);
            // The counters get the unclipped columns, and rows outside the grid too, so the part
            // of a disc beyond the edge piles up on the border cells, while the sums drop it.
            if (countSide)
                AddToCounterRow(k, y, disc.X - half, disc.X + half, delta);
            // At dy = 0 both rows are the same one; leaving after the first pass keeps the middle
            // row from being added twice.
            if (y == disc.Y + dy)
                break;
        }
    }
}

#undef QV_PLAIN_LOOPS

int32_t cMovementGrid::GetCounterSum(int32_t x, int32_t y) const
{
    const uint16_t word = GetCounterWord(x, y);
    return GetNibble(word, 0) + GetNibble(word, 1) + GetNibble(word, 2) + GetNibble(word, 3);
}

// Each grid cell reads the map cell its scaled position truncates to: with a map 64 wide and a
// grid 128 wide, column 5 reads map column 2. The same unchanged map with the opposite factor
// takes its share out again exactly, as the sums are whole numbers.
void cMovementGrid::AddByteMap(const cMovementByteMap& map, int32_t factor)
{
    if (map.Width <= 0 || map.Height <= 0 || map.Bytes == nullptr || m_Width <= 0 || m_Height <= 0)
        return;
    const float sx = float(map.Width) / float(m_Width);
    const float sy = float(map.Height) / float(m_Height);
    for (int32_t y = 0; y < m_Height; ++y)
    {
        const int32_t my = std::clamp(int32_t(float(y) * sy), 0, map.Height - 1);
        for (int32_t x = 0; x < m_Width; ++x)
        {
            const int32_t mx = std::clamp(int32_t(float(x) * sx), 0, map.Width - 1);
            const int8_t source = int8_t(map.Bytes[size_t(my) * size_t(map.Width) + size_t(mx)]);
            PutSum(x, y, m_Sums[Index(x, y)] + int32_t(source) * factor);
        }
    }
}

// Without dilation the cells are copied, negative values as 0. With it, each blocked source cell
// also fills its four neighbours. Both grids must be of one size, since the source's counters are
// read with this grid's index.
void cMovementGrid::CopyFrom(const cMovementGrid& source, bool dilate, bool useRectangle, const float rectangle[4])
{
    if (!dilate)
    {
        int32_t x0 = 0, y0 = 0, x1 = m_Width, y1 = m_Height;
        if (useRectangle)
        {
            x0 = std::max(0, int32_t(rectangle[0]));
            y0 = std::max(0, int32_t(rectangle[1]));
            x1 = std::min(m_Width, int32_t(rectangle[2]));
            y1 = std::min(m_Height, int32_t(rectangle[3]));
        }
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
            {
                const int8_t s = source.GetCell(x, y);
                PutSum(x, y, s > 0 ? s : 0);
                m_Counters[Index(x, y)] = source.m_Counters[Index(x, y)];
            }
        return;
    }

    int32_t x0 = 1, y0 = 1, x1 = m_Width - 1, y1 = m_Height - 1;
    if (useRectangle)
    {
        // The rectangle bounds what is written, so the sources stop one cell inside it: 4 to 10
        // gives x0 = 5 and x1 = 9, sources 5 to 8, and their crosses reach columns 4 to 9.
        x0 = int32_t(rectangle[0] + 1.0f);
        y0 = int32_t(rectangle[1] + 1.0f);
        x1 = int32_t(rectangle[2] - 1.0f);
        y1 = int32_t(rectangle[3] - 1.0f);
    }
    // The region and its one-cell rim stay inside the grid.
    x0 = std::max(x0, 1);
    y0 = std::max(y0, 1);
    x1 = std::min(x1, m_Width - 1);
    y1 = std::min(y1, m_Height - 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const auto clear = [this](int32_t x, int32_t y) {
        PutSum(x, y, 0);
        m_Counters[Index(x, y)] = 0;
    };
    // The rim is cleared without its four corners, which no cross from inside the region can
    // reach.
    for (int32_t x = x0; x < x1; ++x)
    {
        clear(x, y0 - 1);
        clear(x, y1);
    }
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0 - 1; x <= x1; ++x)
            clear(x, y);

    if (useRectangle)
    {
        // Each cleared cell takes what a whole rebuild would write there: the cross of the last source in
        // scan order among itself and its four neighbours, with the counters of all of them. Spreading
        // only from the rectangle's own cells would leave the rim without the crosses of the sources just
        // outside it, and a removed obstacle would punch holes into its neighbours' grown footprints.
        const auto isSource = [this](int32_t x, int32_t y) { return x >= 1 && y >= 1 && x < m_Width - 1 && y < m_Height - 1; };
        const auto pull = [&](int32_t x, int32_t y) {
            // The scan's order reversed, so the first blocked cell found is the one a whole
            // rebuild would write last: with 40 in the next row and 3 to the left, the cell takes
            // 40.
            static constexpr int32_t kLastFirst[5][2] = {{0, 1}, {1, 0}, {0, 0}, {-1, 0}, {0, -1}};
            int32_t value = 0;
            uint16_t word = 0;
            for (const auto& d : kLastFirst)
            {
                const int32_t sx = x + d[0], sy = y + d[1];
                if (!isSource(sx, sy))
                    continue;
                const int8_t s = source.GetCell(sx, sy);
                if (s <= 0)
                    continue;
                // Values from 32 up pass on unchanged and lower ones become 1: 40 stays 40, 3
                // becomes 1. A value still 0 means that no blocked cell has been met yet.
                if (value == 0)
                    value = s >= 32 ? s : 1;
                const uint16_t counters = source.m_Counters[Index(sx, sy)];
                for (int32_t k = 0; k < 4; ++k)
                    word = SetNibble(word, k, std::min(15, GetNibble(word, k) + GetNibble(counters, k)));
            }
            PutSum(x, y, value);
            m_Counters[Index(x, y)] = word;
        };
        for (int32_t x = x0; x < x1; ++x)
        {
            pull(x, y0 - 1);
            pull(x, y1);
        }
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0 - 1; x <= x1; ++x)
                pull(x, y);
    }
    else
    {
        static constexpr int32_t kCross[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // Sources are read from the other grid, so what is written here does not spread on in the
        // same pass. Where crosses overlap, the later one replaces the value, but the counters add
        // up, to 15 at most.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
            {
                const int8_t s = source.GetCell(x, y);
                if (s <= 0)
                    continue;
                const int32_t v = s >= 32 ? s : 1;
                const uint16_t counters = source.m_Counters[Index(x, y)];
                for (const auto& d : kCross)
                {
                    const size_t i = Index(x + d[0], y + d[1]);
                    PutSum(x + d[0], y + d[1], v);
                    uint16_t word = m_Counters[i];
                    for (int32_t k = 0; k < 4; ++k)
                        word = SetNibble(word, k, std::min(15, GetNibble(word, k) + GetNibble(counters, k)));
                    m_Counters[i] = word;
                }
            }
    }
    // No inner cell's cross reaches a corner of the grid: from (1, 1) it touches (1, 0) and (0, 1)
    // but not (0, 0). Each corner therefore takes the sum of its neighbour in the same row.
    if (m_Width >= 2 && m_Height >= 1)
    {
        const int32_t w = m_Width, h = m_Height;
        PutSum(0, 0, m_Sums[Index(1, 0)]);
        PutSum(w - 1, 0, m_Sums[Index(w - 2, 0)]);
        PutSum(w - 1, h - 1, m_Sums[Index(w - 2, h - 1)]);
        PutSum(0, h - 1, m_Sums[Index(1, h - 1)]);
    }
}

cMovementMap::cMovementMap(int32_t derivedGrids, float worldWidth, float worldHeight, cMovementManager* owner)
    : m_Base(0, worldWidth, worldHeight, owner), m_WorldWidth(worldWidth), m_WorldHeight(worldHeight)
{
    m_Derived.reserve(size_t(std::max(derivedGrids, 0)));
    for (int32_t i = 1; i <= derivedGrids; ++i)
        m_Derived.emplace_back(i, worldWidth, worldHeight, owner);
}

// Classes of 1 and below share the first derived grid, class 3 gets the third, and a class beyond
// the last gives null, which callers must check.
cMovementGrid* cMovementMap::GetGridForSizeClass(int32_t sizeClass)
{
    const int32_t index = std::max(sizeClass, 1);
    if (index > int32_t(m_Derived.size()))
        return nullptr;
    return &m_Derived[size_t(index - 1)];
}

void cMovementMap::EndGridUpdate()
{
    m_Nesting = std::max(m_Nesting - 1, 0);
    if (m_Nesting == 0 && m_Changed)
        Rebuild();
}

void cMovementMap::Changed()
{
    m_Changed = true;
    if (m_Nesting == 0)
        Rebuild();
}

void cMovementMap::AddTerrainMap(const cMovementByteMap& map)
{
    m_Base.AddByteMap(map, 1);
    m_RectangleValid = false;
    Changed();
}

void cMovementMap::RemoveTerrainMap(const cMovementByteMap& map)
{
    m_Base.AddByteMap(map, -1);
    m_RectangleValid = false;
    Changed();
}

// Adding the same object twice stamps and lists it twice, and each removal takes one of the two
// away. The id must not change while the object is listed, as both the bucket and the match depend
// on it.
void cMovementMap::AddPathfinderObject(cMovementMapObstacle* object)
{
    if (object == nullptr)
        return;
    m_Changed = true;
    m_RectangleValid = false;
    object->SetMovementManager(m_Base.GetOwner());
    object->StampInto(m_Base);
    if (m_Nesting == 0)
        Rebuild();
    if (m_ObjectTable.empty())
        m_ObjectTable.resize(kObjectBuckets);
    const uint32_t id = object->GetObstacleId();
    m_ObjectTable[id % kObjectBuckets].emplace_back(id, object);
    ++m_ObjectCount;
}

void cMovementMap::RemovePathfinderObject(cMovementMapObstacle* object)
{
    if (object == nullptr || m_ObjectTable.empty())
        return;
    // The object itself, not the first of its id: a saved game's ids are restored as they were read, and two
    // obstacles of one id would otherwise each lift the other's entry.
    const uint32_t id = object->GetObstacleId();
    auto& bucket = m_ObjectTable[id % kObjectBuckets];
    const auto found = std::find_if(bucket.begin(), bucket.end(),
                                    [id, object](const auto& p) { return p.first == id && p.second == object; });
    // An object that is not listed leaves before the grid is touched; unstamping it would take
    // away a share it never added.
    if (found == bucket.end())
        return;
    // The rectangle holds the footprint of one removal only. If another change already waits in
    // the same update, its cells may lie elsewhere, so the whole grid is rebuilt.
    if (!m_Changed)
    {
        object->GetFootprintBounds(m_Rectangle);
        m_RectangleValid = true;
    }
    else
        m_RectangleValid = false;
    m_Changed = true;
    object->SetMovementManager(m_Base.GetOwner());
    object->UnstampFrom(m_Base);
    if (m_Nesting == 0)
        Rebuild();
    *found = bucket.back();
    bucket.pop_back();
    --m_ObjectCount;
}

void cMovementMap::AddMover(cMovementMapMover* mover)
{
    if (mover == nullptr || mover->IsStamped())
        return;
    for (cMovementGrid& grid : m_Derived)
    {
        mover->SetMovementManager(grid.GetOwner());
        mover->StampInto(grid);
    }
    // A mover remembers one map and one slot. Listed again while still in a list, it could not
    // name both places, so it is marked untracked and RemoveMover searches for it instead.
    if (mover->m_ListMap != nullptr)
        mover->m_ListUntracked = true;
    else if (!mover->m_ListUntracked)
    {
        mover->m_ListMap = this;
        mover->m_ListSlot = int32_t(m_Movers.size());
    }
    m_Movers.push_back(mover);
    mover->SetStamped(true);
}

void cMovementMap::RemoveMover(cMovementMapMover* mover)
{
    if (mover == nullptr || !mover->IsStamped())
        return;
    for (cMovementGrid& grid : m_Derived)
    {
        mover->SetMovementManager(grid.GetOwner());
        mover->UnstampFrom(grid);
    }
    // The first entry of the mover gives way to the last, as a search from the front would find it.
    size_t slot = m_Movers.size();
    if (mover->m_ListUntracked)
        slot = size_t(std::find(m_Movers.begin(), m_Movers.end(), mover) - m_Movers.begin());
    else if (mover->m_ListMap == this && size_t(mover->m_ListSlot) < m_Movers.size() &&
             m_Movers[size_t(mover->m_ListSlot)] == mover)
        slot = size_t(mover->m_ListSlot);
    if (slot < m_Movers.size())
    {
        // The last entry fills the gap, so its slot number must follow: with five movers, removing
        // slot 1 moves the one from slot 4 there. The removed mover's fields are reset afterwards,
        // as it may itself be the last.
        cMovementMapMover* last = m_Movers.back();
        m_Movers[slot] = last;
        m_Movers.pop_back();
        if (!last->m_ListUntracked && last->m_ListMap == this)
            last->m_ListSlot = int32_t(slot);
        if (!mover->m_ListUntracked)
        {
            mover->m_ListMap = nullptr;
            mover->m_ListSlot = -1;
        }
    }
    mover->SetStamped(false);
}

void cMovementMap::GrowDirtyRectangle()
{
    m_Rectangle[0] = std::clamp(m_Rectangle[0] - 1.0f, 0.0f, m_WorldWidth);
    m_Rectangle[1] = std::clamp(m_Rectangle[1] - 1.0f, 0.0f, m_WorldHeight);
    m_Rectangle[2] = std::clamp(m_Rectangle[2] + 1.0f, 0.0f, m_WorldWidth);
    m_Rectangle[3] = std::clamp(m_Rectangle[3] + 1.0f, 0.0f, m_WorldHeight);
}

void cMovementMap::Rebuild()
{
    const bool useRectangle = m_RectangleValid;
    m_Changed = false;
    m_RectangleValid = false;
    if (m_Derived.empty())
        return;
    ++m_RebuildCount;
    m_LastRebuildUsedRectangle = useRectangle;
    // A partial rebuild keeps the cells outside the rectangle, along with any mover stamps in
    // them. The movers are therefore taken out of every derived grid first, or the last loop would
    // count them twice there.
    if (useRectangle)
    {
        GrowDirtyRectangle();
        for (cMovementMapMover* mover : m_Movers)
        {
            for (cMovementGrid& grid : m_Derived)
            {
                mover->SetMovementManager(grid.GetOwner());
                mover->UnstampFrom(grid);
            }
            mover->SetStamped(false);
        }
    }
    m_Derived[0].CopyFrom(m_Base, false, useRectangle, m_Rectangle);
    // Each widening carries a change one cell further, so the rectangle grows with every grid. In
    // a world large enough, a footprint of 10 to 14 becomes 9 to 15 for the first grid, 8 to 16
    // for the second and 7 to 17 for the third.
    for (size_t i = 1; i < m_Derived.size(); ++i)
    {
        if (useRectangle)
            GrowDirtyRectangle();
        m_Derived[i].CopyFrom(m_Derived[i - 1], true, useRectangle, m_Rectangle);
    }
    // Movers go in after the whole chain of copies; stamped earlier, they would be widened from
    // grid to grid like obstacles.
    for (cMovementMapMover* mover : m_Movers)
    {
        for (cMovementGrid& grid : m_Derived)
        {
            mover->SetMovementManager(grid.GetOwner());
            mover->StampInto(grid);
        }
        mover->SetStamped(true);
    }
}

// Gives the centre of a free cell, searching ring by ring from the position's own cell. The first
// free probe in a ring's order wins, even if a later one is nearer. (1, 1) is the answer when the
// size class has no grid or no probe is free.
tVec2 cMovementMap::FindNearestFreeCell(float x, float y, int32_t sizeClass)
{
    const cMovementGrid* grid = GetGridForSizeClass(sizeClass);
    if (grid == nullptr || grid->GetWidth() <= 0 || grid->GetHeight() <= 0)
        return tVec2(1.0f, 1.0f);
    const auto centre = [](int32_t cx, int32_t cy) {
        return tVec2(float(cx) / kMovementGridScale + 0.5f / kMovementGridScale,
                     float(cy) / kMovementGridScale + 0.5f / kMovementGridScale);
    };
    const int32_t w = grid->GetWidth(), h = grid->GetHeight();
    const auto clampX = [w](int32_t v) { return std::clamp(v, 0, w - 1); };
    const auto clampY = [h](int32_t v) { return std::clamp(v, 0, h - 1); };
    const float fx = x * kMovementGridScale, fy = y * kMovementGridScale;
    // Positions beyond what a cell index holds are clamped into the grid first.
    const int32_t cx = std::isfinite(fx) ? clampX(int32_t(std::clamp(fx, -1.0f, float(w)))) : 0;
    const int32_t cy = std::isfinite(fy) ? clampY(int32_t(std::clamp(fy, -1.0f, float(h)))) : 0;
    if (grid->GetCell(cx, cy) <= 0)
        return centre(cx, cy);
    for (int32_t r = 1; r < w && r < h; ++r)
        for (const auto& [dx, dy] : RingProbes(r))
        {
            // Probes past the edge are pulled to the border, so near it the same cell may be
            // tested several times.
            const int32_t px = clampX(cx + dx);
            const int32_t py = clampY(cy + dy);
            if (grid->GetCell(px, py) <= 0)
                return centre(px, py);
        }
    return tVec2(1.0f, 1.0f);
}

cZoneMap::cZoneMap(int32_t width, int32_t height, cZoneActors* owner)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)), m_Owner(owner)
{
    m_Cells.assign(size_t(m_Width) * size_t(m_Height), 0);
}

void cZoneMap::SetCell(int32_t x, int32_t y, uint8_t value)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    m_Cells[size_t(y) * size_t(m_Width) + size_t(x)] = value;
}

void cZoneMap::BuildZones(int32_t maxZoneCells)
{
    if (m_Owner != nullptr)
        m_Owner->PurgeActors();
    constexpr uint32_t kNoZone = 0xFFFFFFFFu;
    std::vector<uint32_t> labels(m_Cells.size(), kNoZone);
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y = 0; y < m_Height; ++y)
        for (int32_t x = 0; x < m_Width; ++x)
            if (labels[size_t(y) * size_t(m_Width) + size_t(x)] == kNoZone && IsOpen(x, y))
                FloodFill(x, y, labels, stack);
    // The limit itself still allows filling: with maxZoneCells = 100, a zone of 100 cells may be
    // closed and one of 101 stays open.
    for (Zone& zone : m_Zones)
        if (zone.CellCount > maxZoneCells)
            zone.Fill = false;
    if (m_Owner != nullptr)
        for (const tVec2& p : m_Owner->GetActorPositions())
        {
            const float fx = p.x * kMovementGridScale, fy = p.y * kMovementGridScale;
            // Written as a negated test so that a NaN coordinate is skipped as well, before it can
            // be turned into an index.
            if (!(fx >= 0.0f && fy >= 0.0f && fx < float(m_Width) && fy < float(m_Height)))
                continue;
            const uint32_t label = labels[size_t(int32_t(fy)) * size_t(m_Width) + size_t(int32_t(fx))];
            if (label != kNoZone)
                m_Zones[label].Fill = false;
        }
    // Only cells of exactly 0 are closed; a labelled cell with another value keeps it.
    for (size_t i = 0; i < m_Cells.size(); ++i)
        if (labels[i] != kNoZone && m_Zones[labels[i]].Fill && m_Cells[i] == 0)
            m_Cells[i] = uint8_t(kMovementBlocked);
}

void cZoneMap::FloodFill(int32_t x, int32_t y, std::vector<uint32_t>& labels,
                         std::vector<std::pair<int32_t, int32_t>>& stack)
{
    const uint32_t zone = uint32_t(m_Zones.size());
    m_Zones.push_back(Zone{});
    stack.clear();
    stack.emplace_back(x, y);
    // An explicit stack keeps a large zone from becoming deep recursion. A cell may be pushed by
    // several neighbours; the label test on popping lets it count once.
    while (!stack.empty())
    {
        const auto [cx, cy] = stack.back();
        stack.pop_back();
        // Row 0 and column 0 are never labelled, so a fill begun there ends at once with an empty
        // zone, and BuildZones leaves those cells as they are.
        if (cx < 1 || cy < 1 || cx >= m_Width || cy >= m_Height)
            continue;
        uint32_t& label = labels[size_t(cy) * size_t(m_Width) + size_t(cx)];
        if (label != 0xFFFFFFFFu || !IsOpen(cx, cy))
            continue;
        label = zone;
        ++m_Zones[zone].CellCount;
        stack.emplace_back(cx, cy + 1);
        stack.emplace_back(cx, cy - 1);
        stack.emplace_back(cx + 1, cy);
        stack.emplace_back(cx - 1, cy);
    }
}
