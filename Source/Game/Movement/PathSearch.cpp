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
} // namespace

void SearchMarks::Init(float width, float height)
{
    m_Width = std::max(0, int32_t(width));
    m_Height = std::max(0, int32_t(height));
    const float cells = std::trunc(width * height);
    m_CellCount = cells > 0.0f ? size_t(cells) : 0;
    m_RowLength = m_Width > 0 ? size_t(m_Width) : std::max<size_t>(m_CellCount, 1);
    m_TilesPerRow = (m_RowLength + kTileMask) >> kTileShift;
    const size_t rows = (m_CellCount + m_RowLength - 1) / m_RowLength;
    m_Tiles.clear();
    m_Tiles.resize(((rows + kTileMask) >> kTileShift) * m_TilesPerRow);
    for (int32_t i = 0; i < 5; ++i)
        m_Markers[i] = uint8_t(i);
}

void SearchMarks::Free()
{
    m_Tiles.clear();
    m_Tiles.shrink_to_fit();
    m_CellCount = 0;
    NodeBlocks.clear();
    OpenScratch = {};
    ClosedScratch = {};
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

SearchMarks::Tile* SearchMarks::Make(int32_t x, int32_t y)
{
    bool inside = false;
    const size_t t = TileIndex(x, y, inside);
    if (!inside)
        return nullptr;
    if (m_Tiles[t] == nullptr)
    {
        m_Tiles[t].reset(new Tile);
        std::fill(std::begin(m_Tiles[t]->Bytes), std::end(m_Tiles[t]->Bytes), uint8_t(0));
    }
    return m_Tiles[t].get();
}

cSearchWorkspace::cSearchWorkspace(float width, float height, int32_t initialCount) : m_Width(width), m_Height(height)
{
    for (int32_t i = 0; i < initialCount; ++i)
    {
        auto* marks = new SearchMarks;
        marks->Init(width, height);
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
        marks->Init(m_Width, m_Height);
        return marks;
    }
    // The grid released last is taken first: only as many grids as searches run at once ever get
    // their node numbers made, and those stay warm.
    SearchMarks* marks = m_Free.back();
    m_Free.pop_back();
    return marks;
}

void cSearchWorkspace::Release(SearchMarks* marks)
{
    if (marks == nullptr)
        return;
    marks->NextGeneration();
    m_Free.push_back(marks);
}

int32_t cPathSearch::Heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by)
{
    const int64_t dx = int64_t(bx) - ax, dy = int64_t(by) - ay;
    return 15 * int32_t(std::sqrt(double(dx * dx + dy * dy)));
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
    const double dx = double(goalX) - m_Start.first, dy = double(goalY) - m_Start.second;
    const double cells = m_Grid != nullptr ? double(m_Grid->GetWidth()) * double(m_Grid->GetHeight()) : 0.0;
    const double byDistance = double(kExpansionsPerDistanceCell) * (std::sqrt(dx * dx + dy * dy) + kExpansionMarginCells);
    m_ExpansionLimit = int32_t(std::max(1.0, std::min({cells, byDistance, 2.0e9})));

    // The grid's scratch from its last search: node blocks and heap capacity, reused.
    m_Open.swap(m_Marks->OpenScratch);
    m_Closed.swap(m_Marks->ClosedScratch);
    m_Open.clear();
    m_Closed.clear();

    cPathNode* start = MakeNode();
    start->x = m_Start.first;
    start->y = m_Start.second;
    start->h = Heuristic(start->x, start->y, goalX, goalY);
    start->f = start->h;
    AddNewNode(start);
}

cPathSearch::~cPathSearch()
{
    m_Marks->OpenScratch.swap(m_Open);
    m_Marks->ClosedScratch.swap(m_Closed);
    if (m_Marks->NodeBlocks.size() > SearchMarks::kKeptNodeBlocks)
        m_Marks->NodeBlocks.resize(SearchMarks::kKeptNodeBlocks);
    if (m_Workspace != nullptr)
        m_Workspace->Release(m_Marks);
    else
        delete m_Marks;
}

cPathNode* cPathSearch::MakeNode()
{
    std::vector<std::unique_ptr<cPathNode[]>>& blocks = m_Marks->NodeBlocks;
    const size_t block = m_NodeCount / kNodeBlock;
    if (block == blocks.size())
        blocks.emplace_back(new cPathNode[kNodeBlock]);
    cPathNode* node = &blocks[block][m_NodeCount % kNodeBlock];
    *node = cPathNode{};
    ++m_NodeCount;
    if (m_Factory != nullptr)
        node->Serial = m_Factory->TakeSerial();
    return node;
}

cPathNode* cPathSearch::FindNode(int32_t x, int32_t y) const
{
    const uint32_t number = m_Marks->GetNode(x, y);
    if (number >= m_NodeCount)
        return nullptr;
    cPathNode* node = &m_Marks->NodeBlocks[number / kNodeBlock][number % kNodeBlock];
    // A cell beyond the grid's width shares its index with one of the next row.
    return node->x == x && node->y == y ? node : nullptr;
}

void cPathSearch::AddNewNode(cPathNode* node)
{
    m_Marks->SetMarkAndNode(node->x, node->y, m_Marks->Marker(1), m_NodeCount - 1);
    Push(node);
}

void cPathSearch::Close(cPathNode* node)
{
    m_Marks->Set(node->x, node->y, m_Marks->Marker(2));
    node->Slot = int32_t(m_Closed.size());
    m_Closed.push_back(node);
}

bool cPathSearch::IsOverLimit() const
{
    return m_ExpansionCount >= m_ExpansionLimit || m_AllExpansionCount >= int64_t(kRepeatFactor) * m_ExpansionLimit;
}

void cPathSearch::Reopen(cPathNode* node)
{
    node->Reopened = true;
    m_Marks->Set(node->x, node->y, m_Marks->Marker(1));
    const size_t i = size_t(node->Slot);
    m_Closed[i] = m_Closed.back();
    m_Closed[i]->Slot = int32_t(i);
    m_Closed.pop_back();
    Push(node);
}

void cPathSearch::Push(cPathNode* node)
{
    node->Slot = int32_t(m_Open.size());
    m_Open.push_back({node->f, node});
    SiftUp(node->Slot);
}

void cPathSearch::SiftUp(int32_t i)
{
    const PathOpenEntry moving = m_Open[size_t(i)];
    while (i > 0)
    {
        const int32_t p = (i - 1) / 2;
        if (moving.f >= m_Open[size_t(p)].f)
            break;
        m_Open[size_t(i)] = m_Open[size_t(p)];
        m_Open[size_t(i)].node->Slot = i;
        i = p;
    }
    m_Open[size_t(i)] = moving;
    moving.node->Slot = i;
}

void cPathSearch::RemoveFromHeap(cPathNode* node)
{
    int32_t i = node->Slot;
    const PathOpenEntry moving = m_Open.back();
    m_Open.pop_back();
    const int32_t n = int32_t(m_Open.size());
    if (i >= n)
        return;
    const int32_t f = moving.f;
    for (;;)
    {
        const int32_t l = 2 * i + 1, r = 2 * i + 2;
        if (l >= n)
            break;
        int32_t child = l;
        if (r >= n)
        {
            if (f < m_Open[size_t(l)].f)
                break;
        }
        else
        {
            const int32_t fl = m_Open[size_t(l)].f, fr = m_Open[size_t(r)].f;
            if (f < fl && f < fr)
                break;
            child = fr <= fl ? r : l;
        }
        m_Open[size_t(i)] = m_Open[size_t(child)];
        m_Open[size_t(i)].node->Slot = i;
        i = child;
    }
    m_Open[size_t(i)] = moving;
    moving.node->Slot = i;
}

cPathNode* cPathSearch::Pop()
{
    if (m_Open.empty())
        return nullptr;
    cPathNode* root = m_Open.front().node;
    RemoveFromHeap(root);
    return root;
}

void cPathSearch::Fail()
{
    m_Found = false;
    m_Finished = true;
    m_Current = nullptr;
    for (cPathNode* node : m_Closed)
        if (m_Current == nullptr || node->f < m_Current->f)
            m_Current = node;
}

int32_t cPathSearch::Step(int32_t budget)
{
    if (m_Finished)
        return budget;
    int32_t remaining = budget;
    while (remaining > 0)
    {
        if (m_Open.empty() || IsOverLimit())
            break;
        --remaining;
        cPathNode* node = Pop();
        ++m_AllExpansionCount;
        if (!node->Reopened)
            ++m_ExpansionCount;
        m_Current = node;
        if (node->x == m_Goal.first && node->y == m_Goal.second)
        {
            Close(node);
            m_Found = true;
            m_Finished = true;
            return budget - remaining;
        }
        // A node off the grid's edge has every neighbour inside: the bounds are tested only near the edge.
        const int32_t width = m_Grid != nullptr ? m_Grid->GetWidth() : 0;
        const int32_t height = m_Grid != nullptr ? m_Grid->GetHeight() : 0;
        const bool inside = node->x > 0 && node->y > 0 && node->x < width - 1 && node->y < height - 1;
        for (const SearchDirection& d : kSearchDirections)
        {
            const int32_t nx = node->x + d.dx, ny = node->y + d.dy;
            if (!inside && (m_Grid == nullptr || nx < 0 || ny < 0 || nx >= width || ny >= height))
                continue;
            if (!m_Grid->IsCellFreeWithin(m_Side, nx, ny, m_CanRunOver))
                continue;
            const int32_t newG = int32_t(float(node->g) + d.cost);
            const uint8_t mark = m_Marks->Get(nx, ny);
            cPathNode* existing = mark > m_Marks->Marker(0) ? FindNode(nx, ny) : nullptr;
            if (existing != nullptr)
            {
                if (existing->g <= newG)
                    continue;
                existing->g = newG;
                existing->f = existing->h + newG;
                existing->Parent = node;
                if (mark == m_Marks->Marker(2))
                    Reopen(existing);
                else
                {
                    m_Open[size_t(existing->Slot)].f = existing->f;
                    SiftUp(existing->Slot);
                }
                continue;
            }
            cPathNode* child = MakeNode();
            child->x = nx;
            child->y = ny;
            child->g = newG;
            child->h = Heuristic(nx, ny, m_Goal.first, m_Goal.second);
            child->f = child->g + child->h;
            child->Parent = node;
            AddNewNode(child);
        }
        Close(node);
    }
    if (m_Open.empty() || IsOverLimit())
        Fail();
    return budget - remaining;
}

cMovementPath* cPathSearch::BuildPath() const
{
    auto* path = new cMovementPath;
    std::vector<tVec2> cells;
    for (const cPathNode* node = m_Current; node != nullptr; node = node->Parent)
        cells.emplace_back(float(node->x), float(node->y));
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        path->Append(*it);
    return path;
}
