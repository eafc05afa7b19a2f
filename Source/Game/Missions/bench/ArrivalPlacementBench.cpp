// The placement of a 200-unit arrival: off the map on the arrival's occupancy grid, against a plain search
// that tests each probe against every unit already placed; and on a crowded map (a movement grid with most
// cells blocked, each placed unit blocking its cell), against a plain scan of the whole grid for the nearest
// free cell. One iteration is one arrival; "units" counts the units placed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kUnits = 200;
constexpr int32_t kSizeClass = 1;
constexpr int32_t kMapSize = 129;

void OffMapGrid(benchmark::State& state)
{
    int64_t placed = 0;
    for (auto _ : state)
    {
        tArrivalState arrival;
        arrival.GridMode = true;
        arrival.Grid.OriginX = -20;
        arrival.Grid.OriginY = 300;
        arrival.Grid.ResizeGrid(100, 100);
        for (int32_t i = 0; i < kUnits; ++i)
        {
            const tVec2 spot = PlaceUnit(-20.0f, 300.0f, kSizeClass, arrival, nullptr);
            benchmark::DoNotOptimize(spot);
            ++placed;
        }
    }
    state.SetItemsProcessed(placed);
    ReportWork(state, "units", double(placed));
}

// Each probe of the ring walk against every unit's square so far.
void OffMapPlain(benchmark::State& state)
{
    int64_t placed = 0;
    const int32_t h = kSizeClass + 2;
    for (auto _ : state)
    {
        std::vector<tVec2> units;
        units.reserve(kUnits);
        for (int32_t i = 0; i < kUnits; ++i)
        {
            bool done = false;
            for (int32_t r = 1; r < 100 && !done; ++r)
            {
                const tRingOffsets ring = RingOffsets(r);
                for (int32_t k = 0; k < ring.Count && !done; ++k)
                {
                    const float x = -20.0f + float(ring.First[k].x);
                    const float y = 300.0f + float(ring.First[k].y);
                    bool taken = false;
                    for (const tVec2& u : units)
                        taken |= std::fabs(std::trunc(u.x) - std::trunc(x)) <= float(h) &&
                                 std::fabs(std::trunc(u.y) - std::trunc(y)) <= float(h);
                    if (!taken)
                    {
                        units.push_back(tVec2{x, y});
                        done = true;
                    }
                }
            }
            ++placed;
        }
        benchmark::DoNotOptimize(units.data());
    }
    state.SetItemsProcessed(placed);
    ReportWork(state, "units", double(placed));
}

// Three cells in four blocked, in a fixed pattern.
void Crowd(cMovementGrid& grid)
{
    uint32_t seed = 12345u;
    for (int32_t y = 0; y < grid.GetHeight(); ++y)
        for (int32_t x = 0; x < grid.GetWidth(); ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            grid.SetCell(x, y, int8_t((seed >> 24) % 4 != 0 ? 1 : 0));
        }
}

void CrowdedMapGrid(benchmark::State& state)
{
    cMovementGrid grid(0, float(kMapSize), float(kMapSize), nullptr);
    int64_t placed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Crowd(grid);
        state.ResumeTiming();
        tArrivalState arrival;
        for (int32_t i = 0; i < kUnits; ++i)
        {
            const tVec2 spot = PlaceUnit(64.0f, 64.0f, kSizeClass, arrival, &grid);
            grid.SetCell(int32_t(spot.x), int32_t(spot.y), int8_t(1));
            ++placed;
        }
    }
    state.SetItemsProcessed(placed);
    ReportWork(state, "units", double(placed));
}

// The nearest free cell by a scan of every cell.
void CrowdedMapPlain(benchmark::State& state)
{
    cMovementGrid grid(0, float(kMapSize), float(kMapSize), nullptr);
    int64_t placed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Crowd(grid);
        state.ResumeTiming();
        for (int32_t i = 0; i < kUnits; ++i)
        {
            int32_t best = -1;
            int64_t bestDistance = INT64_MAX;
            for (int32_t y = 0; y < grid.GetHeight(); ++y)
                for (int32_t x = 0; x < grid.GetWidth(); ++x)
                {
                    const int64_t d = int64_t(x - 64) * (x - 64) + int64_t(y - 64) * (y - 64);
                    if (grid.GetCell(x, y) <= 0 && d < bestDistance)
                    {
                        bestDistance = d;
                        best = y * grid.GetWidth() + x;
                    }
                }
            if (best >= 0)
                grid.SetCell(best % grid.GetWidth(), best / grid.GetWidth(), int8_t(1));
            ++placed;
        }
    }
    state.SetItemsProcessed(placed);
    ReportWork(state, "units", double(placed));
}
} // namespace

BENCHMARK(OffMapGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(OffMapPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedMapGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(CrowdedMapPlain)->Unit(benchmark::kMillisecond);
