// The grid path search against a textbook octile A* (std::priority_queue, one array of g values) on
// generated maps of 256, 512 and 1024 cells a side: open ground, rooms with doors, a serpentine maze and a
// goal walled in. The game's search runs in slices of 250 expansions as the movement service runs it.
// Counters: expansions per second, the path's cost against the textbook's optimum, and the search's
// nodes (its memory grows with them; the mark grid is pooled and not counted).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/PathSearch.h"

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

// Octile A* with the admissible heuristic: the optimum the game's search is measured against.
struct TextbookResult
{
    int32_t Cost = -1;
    int64_t Expansions = 0;
};

TextbookResult TextbookSearch(const cMovementGrid& grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy)
{
    const int32_t w = grid.GetWidth(), h = grid.GetHeight();
    std::vector<int32_t> g(size_t(w) * size_t(h), INT32_MAX);
    std::vector<uint8_t> closed(g.size(), 0);
    using Entry = std::pair<int32_t, int32_t>; // f, index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const auto heuristic = [gx, gy](int32_t x, int32_t y) {
        const int32_t dx = std::abs(gx - x), dy = std::abs(gy - y);
        return 10 * (dx + dy) - 6 * std::min(dx, dy);
    };
    g[size_t(sy * w + sx)] = 0;
    open.emplace(heuristic(sx, sy), sy * w + sx);
    TextbookResult result;
    static constexpr int32_t kMoves[8][3] = {{1, 0, 10}, {1, 1, 14}, {0, 1, 10}, {-1, 1, 14},
                                             {-1, 0, 10}, {-1, -1, 14}, {0, -1, 10}, {1, -1, 14}};
    while (!open.empty())
    {
        const int32_t i = open.top().second;
        open.pop();
        if (closed[size_t(i)] != 0)
            continue;
        closed[size_t(i)] = 1;
        ++result.Expansions;
        const int32_t x = i % w, y = i / w;
        if (x == gx && y == gy)
        {
            result.Cost = g[size_t(i)];
            return result;
        }
        for (const auto& m : kMoves)
        {
            const int32_t nx = x + m[0], ny = y + m[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !grid.IsCellFree(0, nx, ny, false))
                continue;
            const int32_t ni = ny * w + nx;
            const int32_t ng = g[size_t(i)] + m[2];
            if (ng < g[size_t(ni)])
            {
                g[size_t(ni)] = ng;
                open.emplace(ng + heuristic(nx, ny), ni);
            }
        }
    }
    return result;
}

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
    int32_t cost = 0;
    uint32_t nodes = 0;
    for (auto _ : state)
    {
        const uint32_t before = factory.GetCounter();
        cPathSearch search(map.GoalX, map.GoalY, setup);
        while (!search.IsFinished())
            search.Step(250);
        std::unique_ptr<cMovementPath> path(search.BuildPath());
        benchmark::DoNotOptimize(path->GetPointCount());
        expansions += search.GetExpansionCount();
        cost = PathCost(*path);
        nodes = factory.GetCounter() - before;
    }
    const TextbookResult best = TextbookSearch(*map.Grid, map.StartX, map.StartY, map.GoalX, map.GoalY);
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    state.counters["cost/optimum"] = best.Cost > 0 ? double(cost) / double(best.Cost) : 0.0;
    state.counters["nodes"] = double(nodes);
}

void BM_TextbookSearch(benchmark::State& state)
{
    const auto kind = MapKind(state.range(0));
    const BenchMap map = MakeMap(kind, int32_t(state.range(1)));
    int64_t expansions = 0;
    for (auto _ : state)
    {
        const TextbookResult r = TextbookSearch(*map.Grid, map.StartX, map.StartY, map.GoalX, map.GoalY);
        benchmark::DoNotOptimize(r.Cost);
        expansions += r.Expansions;
    }
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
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
