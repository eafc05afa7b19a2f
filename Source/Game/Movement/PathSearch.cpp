#include "Source/Game/Movement/PathSearch.h"

#include <algorithm>
#include <cmath>

#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementPath.h"

namespace
{
struct SearchDirection
{
    int32_t dx;
    int32_t dy;
    float cost;
};

constexpr SearchDirection kSearchDirections[8] = {
    {1, 0, 10.0f}, {1, 1, 14.1f}, {0, 1, 10.0f}, {-1, 1, 14.1f},
    {-1, 0, 10.0f}, {-1, -1, 14.1f}, {0, -1, 10.0f}, {1, -1, 14.1f},
};

// Inlined into the expansion, which makes three or four nodes each time.
inline int32_t DistanceHeuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int64_t dx = int64_t(bx) - ax, dy = int64_t(by) - ay;
    return 15 * int32_t(std::sqrt(double(dx * dx + dy * dy)));
}
} // namespace

void SearchMarks::Init(float width, float height, cSearchSpares* spares)
{
    m_Spares = spares;
    m_Width = std::max(0, int32_t(width));
    m_Height = std::max(0, int32_t(height));
    const float cells = std::trunc(width * height);
    m_CellCount = cells > 0.0f ? size_t(cells) : 0;
    m_RowLength = m_Width > 0 ? size_t(m_Width) : std::max<size_t>(m_CellCount, 1);
    m_TilesPerRow = (m_RowLength + kTileMask) >> kTileShift;
    const size_t rows = (m_CellCount + m_RowLength - 1) / m_RowLength;
    GiveBackTiles();
    m_Tiles.clear();
    m_Tiles.resize(((rows + kTileMask) >> kTileShift) * m_TilesPerRow);
    for (int32_t i = 0; i < 5; ++i)
        m_Markers[i] = uint8_t(i);
}

void SearchMarks::Free()
{
    m_Tiles.clear();
    m_Tiles.shrink_to_fit();
    m_Made = {};
    m_CellCount = 0;
    NodeBlocks.clear();
    OpenScratch = {};
    ClosedScratch = {};
    SlotScratch = {};
}

void SearchMarks::NextGeneration()
{
    for (uint8_t& marker : m_Markers)
        marker = uint8_t(marker + 4);
    if (m_Markers[0] == 0)
        for (const std::unique_ptr<Tile>& tile : m_Tiles)
            if (tile != nullptr)
                std::fill(std::begin(tile->Bytes), std::end(tile->Bytes), uint8_t(0));
}

void SearchMarks::GiveBackTiles()
{
    if (m_Spares != nullptr)
    {
        for (const uint32_t t : m_Made)
            m_Spares->Tiles.push_back(std::move(m_Tiles[t]));
        for (std::unique_ptr<cPathNode[]>& block : NodeBlocks)
            m_Spares->NodeBlocks.push_back(std::move(block));
        NodeBlocks.clear();
    }
    else
        for (const uint32_t t : m_Made)
            m_Tiles[t].reset();
    m_Made.clear();
}

std::unique_ptr<cPathNode[]> SearchMarks::TakeSpareNodeBlock()
{
    if (m_Spares == nullptr || m_Spares->NodeBlocks.empty())
        return nullptr;
    std::unique_ptr<cPathNode[]> block = std::move(m_Spares->NodeBlocks.back());
    m_Spares->NodeBlocks.pop_back();
    return block;
}

SearchMarks::Tile* SearchMarks::Make(int32_t x, int32_t y)
{
    bool inside = false;
    const size_t t = TileIndex(x, y, inside);
    if (!inside)
        return nullptr;
    if (m_Tiles[t] == nullptr)
    {
        if (m_Spares != nullptr && !m_Spares->Tiles.empty())
        {
            m_Tiles[t] = std::move(m_Spares->Tiles.back());
            m_Spares->Tiles.pop_back();
        }
        else
            m_Tiles[t].reset(new Tile);
        std::fill(std::begin(m_Tiles[t]->Bytes), std::end(m_Tiles[t]->Bytes), uint8_t(0));
        m_Made.push_back(uint32_t(t));
    }
    return m_Tiles[t].get();
}

cSearchWorkspace::cSearchWorkspace(float width, float height, int32_t initialCount) : m_Width(width), m_Height(height)
{
    for (int32_t i = 0; i < initialCount; ++i)
    {
        auto* marks = new SearchMarks;
        marks->Init(width, height, &m_Spares);
        m_Free.push_back(marks);
    }
}

cSearchWorkspace::~cSearchWorkspace()
{
    for (SearchMarks* marks : m_Free)
    {
        marks->Free();
        delete marks;
    }
}

SearchMarks* cSearchWorkspace::Acquire()
{
    if (m_Free.empty())
    {
        auto* marks = new SearchMarks;
        marks->Init(m_Width, m_Height, &m_Spares);
        return marks;
    }
    // The grid released last is taken first: only as many grids as searches run at once ever get
    // their node numbers made, and those stay warm.
    SearchMarks* marks = m_Free.back();
    m_Free.pop_back();
    return marks;
}

void cSearchWorkspace::Reserve(size_t searches)
{
    m_Free.reserve(searches);
    m_Spares.Tiles.reserve(searches);
    m_Spares.NodeBlocks.reserve(searches);
}

void cSearchWorkspace::Release(SearchMarks* marks)
{
    if (marks == nullptr)
        return;
    marks->GiveBackTiles();
    marks->NextGeneration();
    m_Free.push_back(marks);
}

int32_t cPathSearch::Heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    return DistanceHeuristic(ax, ay, bx, by);
}

cPathSearch::cPathSearch(int32_t goalX, int32_t goalY, const cPathSearchSetup& setup)
    : m_Goal(goalX, goalY), m_Grid(setup.Grid), m_Side(setup.Side), m_CanRunOver(setup.CanRunOver),
      m_Marks(setup.Workspace != nullptr ? setup.Workspace->Acquire() : nullptr), m_Workspace(setup.Workspace),
      m_Factory(setup.Factory), m_StartPosition(setup.Start)
{
    const auto cell = [](float v) {
        const float c = v * kMovementGridScale;
        return std::isfinite(c) ? int32_t(std::clamp(c, -1.0e9f, 1.0e9f)) : 0;
    };
    m_Start = {cell(setup.Start.x), cell(setup.Start.y)};
    if (m_Marks == nullptr)
    {
        // A search without the service's pool keeps marks of its own.
        m_Marks = new SearchMarks;
        if (m_Grid != nullptr)
            m_Marks->Init(float(m_Grid->GetWidth()), float(m_Grid->GetHeight()));
    }
    const double cells = m_Grid != nullptr ? double(m_Grid->GetWidth()) * double(m_Grid->GetHeight()) : 0.0;
    m_ExpansionLimit = int32_t(std::max(1.0, std::min(cells, 2.0e9)));
    // Every node but the start's is made at a cell of the grid; each has a place of its own when the
    // marks hold the grid's cells in its rows and the start is one of them.
    if (m_Grid != nullptr)
    {
        const int32_t width = m_Grid->GetWidth(), height = m_Grid->GetHeight();
        const bool startInside = m_Start.first >= 0 && m_Start.second >= 0 && m_Start.first < width && m_Start.second < height;
        m_CheckCellNodes = !startInside || !m_Marks->HoldsEveryCellOf(width, height);
    }

    // The grid's scratch from its last search: node blocks and heap capacity, reused.
    m_Open.swap(m_Marks->OpenScratch);
    m_Closed.swap(m_Marks->ClosedScratch);
    m_Slots.swap(m_Marks->SlotScratch);
    m_Open.clear();
    m_Closed.clear();
    // A grid new to the pool starts its heaps at a block's nodes rather than doubling up to them.
    m_Open.reserve(kNodeBlock);
    m_Closed.reserve(kNodeBlock);

    cPathNode* start = MakeNode(nullptr, m_Start.first, m_Start.second, 0, Heuristic(m_Start.first, m_Start.second, goalX, goalY));
    m_Marks->SetMarkAndNode(start->x, start->y, m_Marks->Marker(1), 0, 0);
    Push(0, start->h);
}

cPathSearch::~cPathSearch()
{
    m_Marks->OpenScratch.swap(m_Open);
    m_Marks->ClosedScratch.swap(m_Closed);
    m_Marks->SlotScratch.swap(m_Slots);
    if (m_Marks->NodeBlocks.size() > SearchMarks::kKeptNodeBlocks)
        m_Marks->NodeBlocks.resize(SearchMarks::kKeptNodeBlocks);
    if (m_Workspace != nullptr)
        m_Workspace->Release(m_Marks);
    else
        delete m_Marks;
}

cPathNode* cPathSearch::TakeBlock()
{
    auto& blocks = m_Marks->NodeBlocks;
    const size_t block = m_NodeCount / kNodeBlock;
    if (block == blocks.size())
    {
        std::unique_ptr<cPathNode[]> spare = m_Marks->TakeSpareNodeBlock();
        blocks.push_back(spare != nullptr ? std::move(spare) : std::unique_ptr<cPathNode[]>(new cPathNode[kNodeBlock]));
    }
    if (m_Slots.size() < (block + 1) * kNodeBlock)
        m_Slots.resize((block + 1) * kNodeBlock);
    return blocks[block].get();
}

inline void cPathSearch::Close(uint32_t number, const cPathNode* node, SearchMarks::Tile* tile, uint32_t offset)
{
    if (tile != nullptr)
        tile->Bytes[offset] = m_Marks->Marker(2);
    else
        m_Marks->Set(node->x, node->y, m_Marks->Marker(2));
    m_Slots[number] = int32_t(m_Closed.size());
    m_Closed.push_back(number);
}

bool cPathSearch::IsOverLimit() const
{
    return m_ExpansionCount >= m_ExpansionLimit || m_AllExpansionCount >= int64_t(kRepeatFactor) * m_ExpansionLimit;
}

void cPathSearch::Reopen(uint32_t number)
{
    cPathNode* node = NodeAt(number);
    node->Reopened = true;
    m_Marks->Set(node->x, node->y, m_Marks->Marker(1));
    const size_t i = size_t(m_Slots[number]);
    m_Closed[i] = m_Closed.back();
    m_Slots[m_Closed[i]] = int32_t(i);
    m_Closed.pop_back();
    Push(number, node->g + node->h);
}

inline void cPathSearch::Push(uint32_t number, int32_t f)
{
    const int32_t i = int32_t(m_Open.size());
    m_Open.push_back({f, number});
    SiftUp(i);
}

void cPathSearch::SiftUp(int32_t slot)
{
    PathOpenEntry* open = m_Open.data();
    int32_t* slots = m_Slots.data();
    uint32_t i = uint32_t(slot);
    const PathOpenEntry moving = open[i];
    while (i > 0)
    {
        const uint32_t p = (i - 1) >> 1;
        const PathOpenEntry parent = open[p];
        if (moving.f >= parent.f)
            break;
        open[i] = parent;
        slots[parent.node] = int32_t(i);
        i = p;
    }
    open[i] = moving;
    slots[moving.node] = int32_t(i);
}

void cPathSearch::RemoveRoot()
{
    const PathOpenEntry moving = m_Open.back();
    m_Open.pop_back();
    const size_t n = m_Open.size();
    if (n == 0)
        return;
    PathOpenEntry* open = m_Open.data();
    int32_t* slots = m_Slots.data();
    // The hole left by the root goes down the path of lesser children (the right one on a tie) to the
    // bottom, then the last entry rises from there while it is below its parent. It ends where sinking it
    // from the root would, as the path's f only grows, with one test a level, taken without a branch.
    size_t i = 0;
    for (size_t l = 1; l < n; l = 2 * i + 1)
    {
        // The children of both children share a line: asked for now, they arrive while this level is decided.
        if (2 * l + 1 < n)
            __builtin_prefetch(open + 2 * l + 1);
        size_t child = l;
        if (l + 1 < n)
            child = l + size_t(open[l + 1].f <= open[l].f);
        open[i] = open[child];
        slots[open[i].node] = int32_t(i);
        i = child;
    }
    const int32_t f = moving.f;
    while (i > 0)
    {
        const size_t p = (i - 1) >> 1;
        if (f >= open[p].f)
            break;
        open[i] = open[p];
        slots[open[i].node] = int32_t(i);
        i = p;
    }
    open[i] = moving;
    slots[moving.node] = int32_t(i);
}

void cPathSearch::Fail()
{
    m_Found = false;
    m_Finished = true;
    m_Current = nullptr;
    for (const uint32_t number : m_Closed)
    {
        cPathNode* node = NodeAt(number);
        if (m_Current == nullptr || node->g + node->h < m_Current->g + m_Current->h)
            m_Current = node;
    }
}

int32_t cPathSearch::Step(int32_t budget)
{
    if (m_Finished)
        return budget;
    const int32_t width = m_Grid != nullptr ? m_Grid->GetWidth() : 0;
    const int32_t height = m_Grid != nullptr ? m_Grid->GetHeight() : 0;
    const uint8_t openMark = m_Marks->Marker(1), closedMark = m_Marks->Marker(2), oldest = m_Marks->Marker(0);
    const bool checkCellNodes = m_CheckCellNodes;
    // A mover that cannot run over others passes where the cell's sum is 0 or less: the grid's blocked
    // bytes, whose tiles have the marks' side, so a node's neighbours are at the same steps in both.
    const bool plainFree = m_Grid != nullptr && !m_CanRunOver;
    static_assert(cMovementGrid::kBlockedTileShift == SearchMarks::kTileShift);

    int32_t remaining = budget;
    while (remaining > 0)
    {
        if (m_Open.empty() || IsOverLimit())
            break;
        --remaining;
        const uint32_t number = m_Open.front().node;
        cPathNode* node = NodeAt(number);
        RemoveRoot();
        ++m_AllExpansionCount;
        if (!node->Reopened)
            ++m_ExpansionCount;
        m_Current = node;
        const int32_t x = node->x, y = node->y, g = node->g;
        if (x == m_Goal.first && y == m_Goal.second)
        {
            Close(number, node);
            m_Found = true;
            m_Finished = true;
            return budget - remaining;
        }
        // A node off the grid's edge has every neighbour inside: the bounds are tested only near the edge.
        const bool inside = x > 0 && y > 0 && x < width - 1 && y < height - 1;
        // Away from its tile's edges a node's neighbours share its tile, at fixed steps from its place.
        SearchMarks::Tile* here = nullptr;
        uint32_t hereOffset = 0;
        if (inside && !checkCellNodes && uint32_t((x & SearchMarks::kTileMask) - 1) < SearchMarks::kTileSide - 2 &&
            uint32_t((y & SearchMarks::kTileMask) - 1) < SearchMarks::kTileSide - 2)
        {
            here = m_Marks->FindTile(x, y);
            hereOffset = m_Marks->Offset(x, y);
        }
        // Inside one tile with the plain free test, the neighbours are fixed steps away in both.
        const bool direct = here != nullptr && plainFree;
        const uint8_t* at = direct ? m_Grid->GetBlockedTile(x, y) + cMovementGrid::BlockedOffset(x, y) : nullptr;
#pragma GCC unroll 8
        for (int32_t k = 0; k < 8; ++k)
        {
            const SearchDirection& d = kSearchDirections[k];
            const int32_t nx = x + d.dx, ny = y + d.dy;
            SearchMarks::Tile* tile = here;
            uint32_t offset = hereOffset + uint32_t((d.dy << SearchMarks::kTileShift) + d.dx);
            if (!direct)
            {
                if (!inside && (m_Grid == nullptr || nx < 0 || ny < 0 || nx >= width || ny >= height))
                    continue;
                if (tile == nullptr)
                {
                    tile = m_Marks->FindTile(nx, ny);
                    offset = m_Marks->Offset(nx, ny);
                }
            }
            const int32_t newG = int32_t(float(g) + d.cost);
            const uint8_t mark = tile != nullptr ? tile->Bytes[offset] : uint8_t(0);
            SearchMarks::Cell known{};
            if (mark > oldest)
            {
                known = tile->Cells[offset];
                // Where every node has a cell of its own, a cell reached as cheaply already is passed over
                // by its g, free or not, before the grid is read.
                if (!checkCellNodes && known.g <= newG && known.Node < m_NodeCount)
                    continue;
            }
            const bool blocked = direct      ? at[(d.dy << SearchMarks::kTileShift) + d.dx] != 0
                                 : plainFree ? m_Grid->IsCellBlockedWithin(nx, ny)
                                             : !m_Grid->IsCellFreeWithin(m_Side, nx, ny, m_CanRunOver);
            if (blocked)
                continue;
            if (mark > oldest)
            {
                cPathNode* existing = known.Node < m_NodeCount ? NodeAt(known.Node) : nullptr;
                // A cell beyond the grid's width shares its place with one of the next row.
                if (existing != nullptr && checkCellNodes && (existing->x != nx || existing->y != ny))
                    existing = nullptr;
                if (existing != nullptr)
                {
                    if (existing->g <= newG)
                        continue;
                    existing->g = newG;
                    existing->Parent = node;
                    tile->Cells[offset].g = newG;
                    if (mark == closedMark)
                        Reopen(known.Node);
                    else
                    {
                        const int32_t slot = m_Slots[known.Node];
                        m_Open[size_t(slot)].f = existing->h + newG;
                        SiftUp(slot);
                    }
                    continue;
                }
            }
            const uint32_t childNumber = m_NodeCount;
            const int32_t h = DistanceHeuristic(nx, ny, m_Goal.first, m_Goal.second);
            MakeNode(node, nx, ny, newG, h);
            if (tile == nullptr)
            {
                tile = m_Marks->MakeTile(nx, ny);
                offset = m_Marks->Offset(nx, ny);
            }
            if (tile != nullptr)
            {
                tile->Bytes[offset] = openMark;
                tile->Cells[offset] = {childNumber, newG};
            }
            Push(childNumber, newG + h);
        }
        Close(number, node, here, hereOffset);
    }
    if (m_Open.empty() || IsOverLimit())
        Fail();
    return budget - remaining;
}

cMovementPath* cPathSearch::BuildPath() const
{
    auto* path = new cMovementPath;
    BuildPathInto(*path);
    return path;
}

void cPathSearch::BuildPathInto(cMovementPath& path) const
{
    path.Reset();
    for (const cPathNode* node = m_Current; node != nullptr; node = node->Parent)
        path.Append(tVec2(float(node->x), float(node->y)));
    path.ReversePoints();
}
