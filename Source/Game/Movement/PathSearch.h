// The grid path search: an A* over the eight neighbours of a cell of the mover's size-class grid,
// advanced a budget of node expansions at a time so many movers can search at once. When it has
// finished it hands out the cells from the start to the goal, or, when the goal cannot be reached, to
// the closed node of least f. Open and closed membership is one byte of a pooled mark grid whose markers
// move on between searches, so starting a search never clears a level-sized array.
// Main thread only; the grid is read live on every expansion.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/Vector.h"

class cMovementGrid;
class cMovementPath;

// Plain data: a search sets every field of a node it makes (blocks of them are not filled beforehand,
// so memory is touched only as nodes are made). Its f is g + h, kept in the open heap beside it;
// its serial is only counted by the factory, as nothing reads it. 32 bytes, two nodes to a cache line.
struct cPathNode
{
    cPathNode* Parent;
    int32_t x;
    int32_t y;
    int32_t g;
    int32_t h;
    // Closed once already: its next expansion is a repeat, not a new cell.
    bool Reopened;

    // Blocks of 1024 are made whenever more searches are open at once than ever before: they come from, and
    // go back to, the recycled blocks.
    static void* operator new[](std::size_t size) { return TakeRecycledBlock(size); }
    static void operator delete[](void* block, std::size_t size) noexcept { GiveRecycledBlock(block, size); }
};

// An entry of the open heap: the node's f beside its number, so that ordering reads no node, in one word.
struct PathOpenEntry
{
    int32_t f;
    uint32_t node;
};

// The number of the node a search made at a cell and that node's g, and a tile of 32 x 32 cells: their
// marks and these. The cells' numbers and g are read only where the cell's mark is current, which its
// node's entry set, so they are not filled when the tile is made.
struct SearchMarksCell
{
    uint32_t Node;
    int32_t g;
};
struct SearchMarksTile
{
    QV_RECYCLED_BLOCKS
    static constexpr int32_t kShift = 5;
    uint8_t Bytes[1 << (2 * kShift)];
    SearchMarksCell Cells[1 << (2 * kShift)];
};

// Tiles and node blocks that searches gave back to the movement service when they ended, for the next
// search on any grid: only as many are ever made as the searches open at once use, and a grid new to the
// pool takes them from here instead of the heap.
struct cSearchSpares
{
    std::vector<std::unique_ptr<SearchMarksTile>> Tiles;
    std::vector<std::unique_ptr<cPathNode[]>> NodeBlocks;
};

// The scratch of one search: a byte per cell of the level and the five markers of its generation, the
// node made at each cell and its g, which the search finds and weighs them by, and its node blocks and heaps,
// kept for the next search. The cells live in tiles of 32 x 32 made when first written, so a grid costs
// what its searches touched, not the level's size: many searches at once (an army's first orders) each
// take a grid without filling a level-sized array. A cell keeps the place the plain row-major array
// would give it, so coordinates past a row's end still meet the cell of the next row, as they did.
class SearchMarks
{
public:
    // A mark grid is made whenever more searches are open at once than ever before; all is kept.
    QV_RECYCLED_BLOCKS

    // Tiles and node blocks are taken from the spares when there are any (none for a search of its own).
    void Init(float width, float height, cSearchSpares* spares = nullptr);
    void Free();
    // The tiles and node blocks go to the spares, the grid keeps its other storage; its cells read as
    // never marked, as in a tile made anew.
    void GiveBackTiles();
    // A node block a search gave back, or null.
    std::unique_ptr<cPathNode[]> TakeSpareNodeBlock();
    // Every marker up by 4; the bytes are cleared again when the first one wraps to 0.
    void NextGeneration();

    uint8_t Get(int32_t x, int32_t y) const
    {
        const Tile* tile = Find(x, y);
        return tile != nullptr ? tile->Bytes[Offset(x, y)] : uint8_t(0);
    }
    void Set(int32_t x, int32_t y, uint8_t value)
    {
        if (Tile* tile = Make(x, y))
            tile->Bytes[Offset(x, y)] = value;
    }
    uint8_t Marker(int32_t i) const { return m_Markers[i]; }

    // The number of the node a search made at the cell and that node's g, read only where the cell's
    // mark is current, so they are never cleared. The g beside the number lets a search weigh a known
    // cell without reading its node.
    using Cell = SearchMarksCell;
    uint32_t GetNode(int32_t x, int32_t y) const
    {
        const Tile* tile = Find(x, y);
        return tile != nullptr ? tile->Cells[Offset(x, y)].Node : kNoNode;
    }
    // Mark, node and g at once, for a node entered at its cell.
    void SetMarkAndNode(int32_t x, int32_t y, uint8_t value, uint32_t node, int32_t g = 0)
    {
        if (Tile* tile = Make(x, y))
        {
            const uint32_t offset = Offset(x, y);
            tile->Bytes[offset] = value;
            tile->Cells[offset] = {node, g};
        }
    }
    static constexpr uint32_t kNoNode = 0xFFFFFFFFu;

    static constexpr int32_t kTileShift = SearchMarksTile::kShift;
    static constexpr int32_t kTileSide = 1 << kTileShift;
    static constexpr int32_t kTileMask = kTileSide - 1;
    using Tile = SearchMarksTile;
    // The tile holding a cell and the cell's place in it; the tile is null where none was made, and
    // always outside the cells.
    Tile* FindTile(int32_t x, int32_t y) const { return const_cast<Tile*>(Find(x, y)); }
    Tile* MakeTile(int32_t x, int32_t y) { return Make(x, y); }
    uint32_t Offset(int32_t x, int32_t y) const
    {
        size_t row = size_t(y), column = size_t(x);
        if (uint32_t(x) >= uint32_t(m_Width))
        {
            const size_t i = size_t(int64_t(y) * int64_t(m_Width) + int64_t(x));
            row = i / m_RowLength;
            column = i % m_RowLength;
        }
        return uint32_t(((row & kTileMask) << kTileShift) | (column & kTileMask));
    }
    // Whether every cell of a width x height grid has a place of its own here, at its own column and row.
    bool HoldsEveryCellOf(int32_t width, int32_t height) const
    {
        return width == m_Width && int64_t(width) * int64_t(height) <= int64_t(m_CellCount);
    }

    // What a search leaves for the next one on this grid: the capacity of its heaps and of its nodes'
    // places. Its node blocks (at most kKeptNodeBlocks, 8 MB, so a long search does not fault in fresh
    // memory for its nodes each time) and tiles go to the service's spares when it ends.
    tRecycledVector<std::unique_ptr<cPathNode[]>> NodeBlocks;
    tRecycledVector<PathOpenEntry> OpenScratch;
    tRecycledVector<uint32_t> ClosedScratch;
    tRecycledVector<int32_t> SlotScratch;
    static constexpr size_t kKeptNodeBlocks = 256;

private:

    // The tile of the cell's row-major index, and the cell's place in it (the row and column of that
    // index); null outside the cells.
    size_t TileIndex(int32_t x, int32_t y, bool& inside) const
    {
        const size_t i = size_t(int64_t(y) * int64_t(m_Width) + int64_t(x));
        inside = i < m_CellCount;
        if (!inside)
            return 0;
        size_t row = size_t(y), column = size_t(x);
        if (uint32_t(x) >= uint32_t(m_Width))
        {
            row = i / m_RowLength;
            column = i % m_RowLength;
        }
        return (row >> kTileShift) * m_TilesPerRow + (column >> kTileShift);
    }
    const Tile* Find(int32_t x, int32_t y) const
    {
        bool inside = false;
        const size_t t = TileIndex(x, y, inside);
        return inside ? m_Tiles[t].get() : nullptr;
    }
    Tile* Make(int32_t x, int32_t y);

    tRecycledVector<std::unique_ptr<Tile>> m_Tiles;
    // The places in m_Tiles of the tiles made, so that giving them back visits no others.
    tRecycledVector<uint32_t> m_Made;
    cSearchSpares* m_Spares = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    size_t m_CellCount = 0;
    // A row of the row-major index (the width, or every cell when the width is 0) and its tiles.
    size_t m_RowLength = 1;
    size_t m_TilesPerRow = 0;
    uint8_t m_Markers[5] = {0, 1, 2, 3, 4};
};

// The pool of mark grids of the movement service: ten at start, more made when all are in use.
class cSearchWorkspace
{
public:
    cSearchWorkspace(float width, float height, int32_t initialCount);
    ~cSearchWorkspace();
    cSearchWorkspace(const cSearchWorkspace&) = delete;
    cSearchWorkspace& operator=(const cSearchWorkspace&) = delete;

    SearchMarks* Acquire();
    void Release(SearchMarks* marks);
    // Room in the lists of free grids and spares for that many searches open at once (one a unit), so
    // that their growth with the searches makes no heap objects.
    void Reserve(size_t searches);
    int32_t GetFreeCount() const { return int32_t(m_Free.size()); }
    const cSearchSpares& GetSpares() const { return m_Spares; }

private:
    float m_Width;
    float m_Height;
    std::vector<SearchMarks*> m_Free;
    cSearchSpares m_Spares;
};

// Numbers the nodes of every search of one movement service in the order they are made.
class cPathNodeFactory
{
public:
    uint32_t TakeSerial() { return m_Counter++; }
    uint32_t GetCounter() const { return m_Counter; }

private:
    uint32_t m_Counter = 0;
};

// What a search is made from: the agent movement hands these over.
struct cPathSearchSetup
{
    cMovementGrid* Grid = nullptr;
    cSearchWorkspace* Workspace = nullptr;
    cPathNodeFactory* Factory = nullptr;
    // The actor's side and whether it may run over others (the grid's free test).
    int32_t Side = 0;
    bool CanRunOver = false;
    // The search start in world units.
    tVec2 Start;
};

class cPathSearch
{
public:
    // One for every order to move, made and ended many times a tick in a large battle.
    QV_RECYCLED_BLOCKS

    cPathSearch(int32_t goalX, int32_t goalY, const cPathSearchSetup& setup);
    virtual ~cPathSearch();
    cPathSearch(const cPathSearch&) = delete;
    cPathSearch& operator=(const cPathSearch&) = delete;

    virtual bool& IsFinished() { return m_Finished; }
    virtual bool& IsFound() { return m_Found; }
    virtual void SetGoal(int32_t x, int32_t y) { m_Goal = {x, y}; }
    virtual std::pair<int32_t, int32_t>& GetGoal() { return m_Goal; }

    // Expands at most budget nodes; gives how many it expanded. A finished search gives the budget back
    // and does nothing.
    int32_t Step(int32_t budget);
    // The cells from the start to the goal (or the fallback node, or the last expanded one while
    // unfinished), in cell units. The caller owns the path.
    cMovementPath* BuildPath() const;
    // The same cells into a path that is reset first, keeping its storage.
    void BuildPathInto(cMovementPath& path) const;

    // Distinct cells expanded, which the limit bounds: the grid's cells, so any goal that can be reached is
    // found and an unreachable one ends once its region is closed. The heuristic is not consistent, so a
    // cell can be expanded again when a cheaper way reaches it: a serpentine of 1024 x 1024 expands
    // about twice its cells in all, so all expansions, repeats included, stop at three times the limit.
    int32_t GetExpansionCount() const { return m_ExpansionCount; }
    int32_t GetExpansionLimit() const { return m_ExpansionLimit; }
    int64_t GetAllExpansionCount() const { return m_AllExpansionCount; }
    static constexpr int32_t kRepeatFactor = 3;
    const cPathNode* GetCurrentNode() const { return m_Current; }
    const std::pair<int32_t, int32_t>& GetStart() const { return m_Start; }

    static int32_t Heuristic(int32_t ax, int32_t ay, int32_t bx, int32_t by);

private:
    friend struct cMovementStateAccess;
    // Nodes live in blocks of the search's own, so a node keeps its place while its children point at it.
    static constexpr uint32_t kNodeBlock = 1024;

    // Here so that the loading of a saved search, which makes its nodes through it too, links to it.
    cPathNode* MakeNode(cPathNode* parent, int32_t x, int32_t y, int32_t g, int32_t h)
    {
        const uint32_t place = m_NodeCount % kNodeBlock;
        if (place == 0)
            m_Block = TakeBlock();
        cPathNode* node = m_Block + place;
        *node = cPathNode{parent, x, y, g, h, false};
        ++m_NodeCount;
        if (m_Factory != nullptr)
            m_Factory->TakeSerial();
        return node;
    }
    // The block the next node goes in, made when the grid's scratch has none there yet.
    cPathNode* TakeBlock();
    cPathNode* NodeAt(uint32_t number) const { return &m_Marks->NodeBlocks[number / kNodeBlock][number % kNodeBlock]; }
    // The node's own tile and place when known, else null.
    void Close(uint32_t number, const cPathNode* node, SearchMarks::Tile* tile = nullptr, uint32_t offset = 0);
    void Reopen(uint32_t number);
    bool IsOverLimit() const;
    void Push(uint32_t number, int32_t f);
    void SiftUp(int32_t slot);
    void RemoveRoot();
    void Fail();

    int32_t m_ExpansionCount = 0;
    int64_t m_AllExpansionCount = 0;
    bool m_Finished = false;
    bool m_Found = false;
    std::pair<int32_t, int32_t> m_Goal;
    std::pair<int32_t, int32_t> m_Start;
    cMovementGrid* m_Grid;
    int32_t m_Side;
    bool m_CanRunOver;
    SearchMarks* m_Marks;
    cSearchWorkspace* m_Workspace;
    cPathNodeFactory* m_Factory;
    tVec2 m_StartPosition;
    // The open heap and the closed list.
    tRecycledVector<PathOpenEntry> m_Open;
    tRecycledVector<uint32_t> m_Closed;
    // Each node's place in the open heap or in the closed list, whichever it is in, by its number: the
    // heap's moves write here, four bytes a node, and not into the nodes' lines.
    tRecycledVector<int32_t> m_Slots;
    // A node may sit at a cell that is not its own (a start off the grid meets a cell of another row):
    // then a cell's node is checked against the cell before it is taken.
    bool m_CheckCellNodes = true;
    // Nodes made so far, in the blocks of the mark grid's scratch; a node's number indexes the blocks
    // and is kept per cell in the mark grid.
    uint32_t m_NodeCount = 0;
    cPathNode* m_Block = nullptr;
    cPathNode* m_Current = nullptr;
    int32_t m_ExpansionLimit = 0;
};
