// The grid path search against a textbook octile A* (a binary heap, arrays reused through a generation stamp) on
// generated maps of 256, 512 and 1024 cells a side: open ground, rooms with doors, a serpentine maze and a
// goal walled in. The game's search runs in slices of 250 expansions as the movement service runs it. Both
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

// Octile A* with the admissible heuristic: the optimum the game's search is measured against, written the
// plain sound way: its arrays live as long as the workspace and a generation stamp marks the cells of the
// current search, so no search fills or allocates level-sized arrays; among equal f it expands the entry of
// larger g first (the one nearer the goal), as a tuned textbook search does. Same neighbours, free test
// and 10/14 costs as the maps' moves.
struct TextbookResult
{
    int32_t Cost = -1;
    int64_t Expansions = 0;
};

class cTextbookSearch
{
public:
    explicit cTextbookSearch(const cMovementGrid& grid)
        : m_Grid(grid), m_Width(grid.GetWidth()), m_Height(grid.GetHeight()),
          m_G(size_t(m_Width) * size_t(m_Height)), m_Stamp(m_G.size(), 0)
    {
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
        const auto push = [this](int32_t f, int32_t g, int32_t index) {
            m_Open.push_back({f, g, index});
            std::push_heap(m_Open.begin(), m_Open.end(), Later);
        };
        const int32_t start = sy * m_Width + sx;
        m_G[size_t(start)] = 0;
        m_Stamp[size_t(start)] = open;
        push(heuristic(sx, sy), 0, start);
        TextbookResult result;
        static constexpr int32_t kMoves[8][3] = {{1, 0, 10}, {1, 1, 14}, {0, 1, 10}, {-1, 1, 14},
                                                 {-1, 0, 10}, {-1, -1, 14}, {0, -1, 10}, {1, -1, 14}};
        while (!m_Open.empty())
        {
            std::pop_heap(m_Open.begin(), m_Open.end(), Later);
            const tEntry top = m_Open.back();
            m_Open.pop_back();
            const size_t i = size_t(top.Index);
            // A stale entry: the cell was closed, or reached more cheaply after this entry was pushed.
            if (m_Stamp[i] == closed || top.G != m_G[i])
                continue;
            m_Stamp[i] = closed;
            ++result.Expansions;
            const int32_t x = top.Index % m_Width, y = top.Index / m_Width;
            if (x == gx && y == gy)
            {
                result.Cost = top.G;
                return result;
            }
            for (const auto& m : kMoves)
            {
                const int32_t nx = x + m[0], ny = y + m[1];
                if (nx < 0 || ny < 0 || nx >= m_Width || ny >= m_Height || !m_Grid.IsCellFree(0, nx, ny, false))
                    continue;
                const size_t ni = size_t(ny * m_Width + nx);
                if (m_Stamp[ni] == closed)
                    continue;
                const int32_t ng = top.G + m[2];
                if (m_Stamp[ni] != open || ng < m_G[ni])
                {
                    m_G[ni] = ng;
                    m_Stamp[ni] = open;
                    push(ng + heuristic(nx, ny), ng, int32_t(ni));
                }
            }
        }
        return result;
    }

private:
    struct tEntry
    {
        int32_t F;
        int32_t G;
        int32_t Index;
    };
    // The heap's order: smaller f first, then larger g, then the smaller index (a fixed order).
    static bool Later(const tEntry& a, const tEntry& b)
    {
        if (a.F != b.F)
            return a.F > b.F;
        if (a.G != b.G)
            return a.G < b.G;
        return a.Index > b.Index;
    }

    const cMovementGrid& m_Grid;
    int32_t m_Width;
    int32_t m_Height;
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
