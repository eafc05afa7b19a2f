// The grid path search against a tight textbook octile A* (a padded byte map, its own binary heap of one key,
// arrays reused through a generation stamp) on generated maps of 256, 512 and 1024 cells a side: open
// ground, rooms with doors, a serpentine maze and a goal walled in. The game's search runs in slices of 250 expansions as the movement service runs it. Both
// are timed on memory they have already touched: the textbook's arrays are filled when it is made, the
// game's pool is warmed by one search first.
// Counters: distinct cells expanded per second and all expansions per second (the game's search expands
// a cell again when a cheaper way reaches it), the path's cost against the textbook's optimum, and the
// search's nodes (its memory grows with them; the mark grid is pooled and not counted) and the heap objects
// a search and its path make (the path and its points are the caller's; node blocks past the kept ones
// are the search's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/PathSearch.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
enum class MapKind
{
    Open,
    Rooms,
    Maze,
    Enclosed
};

struct BenchMap
{
    std::unique_ptr<cMovementGrid> Grid;
    int32_t StartX = 1, StartY = 1, GoalX = 0, GoalY = 0;
};

BenchMap MakeMap(MapKind kind, int32_t n)
{
    BenchMap map;
    map.Grid = std::make_unique<cMovementGrid>(1, float(n), float(n), nullptr);
    cMovementGrid& g = *map.Grid;
    map.GoalX = n - 3;
    map.GoalY = n - 3;
    const auto block = [&g](int32_t x, int32_t y) { g.SetCell(x, y, kMovementBlocked); };
    switch (kind)
    {
    case MapKind::Open:
        break;
    case MapKind::Rooms:
        for (int32_t w = 32; w < n; w += 32)
            for (int32_t i = 0; i < n; ++i)
            {
                // Doors in the middle of each wall piece.
                if (i % 32 != 16)
                {
                    block(w, i);
                    block(i, w);
                }
            }
        break;
    case MapKind::Maze:
        // Walls every 8 columns, open at the top and the bottom by turns.
        for (int32_t x = 8, k = 0; x < n - 1; x += 8, ++k)
            for (int32_t y = 0; y < n; ++y)
                if (k % 2 == 0 ? y < n - 4 : y > 3)
                    block(x, y);
        break;
    case MapKind::Enclosed:
        for (int32_t y = map.GoalY - 1; y <= map.GoalY + 1; ++y)
            for (int32_t x = map.GoalX - 1; x <= map.GoalX + 1; ++x)
                if (x != map.GoalX || y != map.GoalY)
                    block(x, y);
        break;
    }
    return map;
}

// Octile A* with the admissible heuristic: the optimum the game's search is measured against, and the
// rate per expansion it must reach, written tight: the grid copied once into a byte map padded with a
// blocked border (a neighbour needs no bounds test), its own binary heap of one 64-bit key per entry (f
// above, the complement of g below: among equal f the entry of larger g, nearer the goal, comes first),
// and a generation stamp marking the cells of the current search, so no search fills or allocates
// level-sized arrays. Same neighbours, free test and 10/14 costs as the maps' moves.
struct TextbookResult
{
    int32_t Cost = -1;
    int64_t Expansions = 0;
};

class cTextbookSearch
{
public:
    explicit cTextbookSearch(const cMovementGrid& grid)
        : m_Width(grid.GetWidth()), m_Height(grid.GetHeight()), m_Pitch(m_Width + 2),
          m_Free(size_t(m_Pitch) * size_t(m_Height + 2), 0), m_G(m_Free.size()), m_Stamp(m_Free.size(), 0)
    {
        for (int32_t y = 0; y < m_Height; ++y)
            for (int32_t x = 0; x < m_Width; ++x)
                m_Free[Index(x, y)] = grid.IsCellFree(0, x, y, false) ? 1 : 0;
        m_Open.reserve(1024);
    }

    TextbookResult Find(int32_t sx, int32_t sy, int32_t gx, int32_t gy)
    {
        // Stamps: 2k - 1 open in search k, 2k closed in it; anything older is unvisited.
        m_Generation += 2;
        const uint32_t open = m_Generation - 1, closed = m_Generation;
        m_Open.clear();
        const auto heuristic = [gx, gy](int32_t x, int32_t y) {
            const int32_t dx = std::abs(gx - x), dy = std::abs(gy - y);
            return 10 * (dx + dy) - 6 * std::min(dx, dy);
        };
        const int32_t p = m_Pitch;
        const int32_t moves[8][4] = {{1, 0, 10, 1},          {1, 1, 14, p + 1},  {0, 1, 10, p},  {-1, 1, 14, p - 1},
                                     {-1, 0, 10, -1},        {-1, -1, 14, -p - 1}, {0, -1, 10, -p}, {1, -1, 14, 1 - p}};
        const size_t start = Index(sx, sy);
        const size_t goal = Index(gx, gy);
        m_G[start] = 0;
        m_Stamp[start] = open;
        Push(Key(heuristic(sx, sy), 0), uint32_t(start));
        TextbookResult result;
        while (!m_Open.empty())
        {
            const tEntry top = Pop();
            const size_t i = top.Index;
            const int32_t g = int32_t(~uint32_t(top.Key));
            // A stale entry: the cell was closed, or reached more cheaply after this entry was pushed.
            if (m_Stamp[i] == closed || g != m_G[i])
                continue;
            m_Stamp[i] = closed;
            ++result.Expansions;
            if (i == goal)
            {
                result.Cost = g;
                return result;
            }
            const int32_t x = int32_t(i % size_t(p)) - 1, y = int32_t(i / size_t(p)) - 1;
            for (const auto& m : moves)
            {
                const size_t ni = size_t(int64_t(i) + m[3]);
                if (m_Free[ni] == 0 || m_Stamp[ni] == closed)
                    continue;
                const int32_t ng = g + m[2];
                if (m_Stamp[ni] != open || ng < m_G[ni])
                {
                    m_G[ni] = ng;
                    m_Stamp[ni] = open;
                    Push(Key(ng + heuristic(x + m[0], y + m[1]), ng), uint32_t(ni));
                }
            }
        }
        return result;
    }

private:
    struct tEntry
    {
        uint64_t Key;
        uint32_t Index;
    };
    static uint64_t Key(int32_t f, int32_t g) { return (uint64_t(uint32_t(f)) << 32) | uint64_t(~uint32_t(g)); }
    size_t Index(int32_t x, int32_t y) const { return size_t(y + 1) * size_t(m_Pitch) + size_t(x + 1); }

    // A binary min-heap on the key, sifted by hand.
    void Push(uint64_t key, uint32_t index)
    {
        size_t at = m_Open.size();
        m_Open.push_back({key, index});
        while (at > 0)
        {
            const size_t parent = (at - 1) / 2;
            if (m_Open[parent].Key <= key)
                break;
            m_Open[at] = m_Open[parent];
            at = parent;
        }
        m_Open[at] = {key, index};
    }
    tEntry Pop()
    {
        const tEntry top = m_Open.front();
        const tEntry last = m_Open.back();
        m_Open.pop_back();
        const size_t count = m_Open.size();
        if (count == 0)
            return top;
        size_t at = 0;
        for (;;)
        {
            size_t child = 2 * at + 1;
            if (child >= count)
                break;
            if (child + 1 < count && m_Open[child + 1].Key < m_Open[child].Key)
                ++child;
            if (last.Key <= m_Open[child].Key)
                break;
            m_Open[at] = m_Open[child];
            at = child;
        }
        m_Open[at] = last;
        return top;
    }

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Pitch;
    std::vector<uint8_t> m_Free;
    std::vector<int32_t> m_G;
    std::vector<uint32_t> m_Stamp;
    std::vector<tEntry> m_Open;
    uint32_t m_Generation = 0;
};

int32_t PathCost(const cMovementPath& path)
{
    int32_t cost = 0;
    for (int32_t i = 1; i < path.GetPointCount(); ++i)
    {
        const bool diagonal = path.GetPoint(i).x != path.GetPoint(i - 1).x && path.GetPoint(i).y != path.GetPoint(i - 1).y;
        cost += diagonal ? 14 : 10;
    }
    return cost;
}

void BM_GridSearch(benchmark::State& state)
{
    const auto kind = MapKind(state.range(0));
    const BenchMap map = MakeMap(kind, int32_t(state.range(1)));
    cSearchWorkspace workspace(float(map.Grid->GetWidth()), float(map.Grid->GetHeight()), 10);
    cPathNodeFactory factory;
    cPathSearchSetup setup;
    setup.Grid = map.Grid.get();
    setup.Workspace = &workspace;
    setup.Factory = &factory;
    setup.Start = tVec2(float(map.StartX) + 0.5f, float(map.StartY) + 0.5f);
    int64_t expansions = 0;
    int64_t allExpansions = 0;
    int64_t found = 0;
    int64_t searches = 0;
    int32_t cost = 0;
    uint32_t nodes = 0;
    // One search before the timing makes the pooled mark grid's tiles and kept node blocks, as a running
    // battle has them, just as the textbook's arrays are made and filled before its timing: otherwise a
    // long search timed once would count its first touch of some 40 MB against the game alone.
    {
        cPathSearch warm(map.GoalX, map.GoalY, setup);
        while (!warm.IsFinished())
            warm.Step(250);
    }
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        const uint32_t before = factory.GetCounter();
        cPathSearch search(map.GoalX, map.GoalY, setup);
        while (!search.IsFinished())
            search.Step(250);
        std::unique_ptr<cMovementPath> path(search.BuildPath());
        benchmark::DoNotOptimize(path->GetPointCount());
        expansions += search.GetExpansionCount();
        allExpansions += search.GetAllExpansionCount();
        found += search.IsFound() ? 1 : 0;
        ++searches;
        cost = PathCost(*path);
        nodes = factory.GetCounter() - before;
    }
    const int64_t heapObjects = GetBenchHeapObjects() - heapBefore;
    const TextbookResult best = cTextbookSearch(*map.Grid).Find(map.StartX, map.StartY, map.GoalX, map.GoalY);
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    // Each expansion, repeats of a cell included: the work per expansion is what the textbook's rate compares.
    state.counters["all expansions/s"] = benchmark::Counter(double(allExpansions), benchmark::Counter::kIsRate);
    state.counters["cost/optimum"] = best.Cost > 0 ? double(cost) / double(best.Cost) : 0.0;
    state.counters["nodes"] = double(nodes);
    state.counters["heap objects/search"] = searches > 0 ? double(heapObjects) / double(searches) : 0.0;
    ReportWork(state, "expansions/search", searches > 0 ? double(expansions) / double(searches) : 0.0);
    state.counters["paths found"] = searches > 0 ? double(found) / double(searches) : 0.0;
}

void BM_TextbookSearch(benchmark::State& state)
{
    const auto kind = MapKind(state.range(0));
    const BenchMap map = MakeMap(kind, int32_t(state.range(1)));
    cTextbookSearch textbook(*map.Grid);
    int64_t expansions = 0;
    int64_t found = 0;
    int64_t searches = 0;
    for (auto _ : state)
    {
        const TextbookResult r = textbook.Find(map.StartX, map.StartY, map.GoalX, map.GoalY);
        benchmark::DoNotOptimize(r.Cost);
        expansions += r.Expansions;
        found += r.Cost >= 0 ? 1 : 0;
        ++searches;
    }
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    ReportWork(state, "expansions/search", searches > 0 ? double(expansions) / double(searches) : 0.0);
    state.counters["paths found"] = searches > 0 ? double(found) / double(searches) : 0.0;
    state.counters["cost"] = double(textbook.Find(map.StartX, map.StartY, map.GoalX, map.GoalY).Cost);
}

void MapArguments(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"map", "size"});
    for (int64_t kind = 0; kind < 4; ++kind)
        for (int64_t size : {256, 512, 1024})
            bench->Args({kind, size});
    bench->Unit(benchmark::kMillisecond);
}
} // namespace

BENCHMARK(BM_GridSearch)->Apply(MapArguments);
BENCHMARK(BM_TextbookSearch)->Apply(MapArguments);
