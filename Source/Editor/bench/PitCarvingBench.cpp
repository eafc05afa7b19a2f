// Carving a pit mesh into the height map as the level editor's pit command does: a bowl of 48 x 48
// vertices (4418 triangles, its vertices shared by up to six corners) placed by a model matrix, carved
// into a 128 x 128 map of words, the map's cells set back before each carve. The baseline is a plain
// loop over the same triangles and a raw array of words, with the same transform, rounding and
// comparison (the two are compared once before timing). Goal: at most 1.2 times the baseline's time.
// Counters: corners visited, cells written, heap objects made while carving (0).
// Sanitizer build, a shared machine: 384 us against 337 us (1.14).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Frame/PitCarving.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kPitBenchCells = 128;
constexpr int32_t kPitBenchSide = 48;
constexpr float kPitBenchScale = 0.01f;
constexpr uint16_t kPitBenchGround = 2000; // 20 units

struct tPitBenchSetup
{
    tPitBenchSetup()
    {
        static bool registered = false;
        if (!registered)
        {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
            registered = true;
        }
        cInfFile description{cString("TerrainMaps.inf"),
                             cString("[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n")};
        maps = std::make_unique<cTerrainMapTable>(description, float(kPitBenchCells), float(kPitBenchCells));
        heights = maps->FindMap("HeightMap");
        ground.assign(size_t(heights->GetWidth()) * size_t(heights->GetHeight()), kPitBenchGround);
        // A bowl: deepest in the middle, its rim above the ground.
        for (int32_t y = 0; y < kPitBenchSide; ++y)
            for (int32_t x = 0; x < kPitBenchSide; ++x)
            {
                const float dx = float(x) - kPitBenchSide / 2.0f, dy = float(y) - kPitBenchSide / 2.0f;
                vertices.push_back({float(x) * 0.7f, float(y) * 0.7f, (dx * dx + dy * dy) * 0.02f - 8.0f});
            }
        for (int32_t y = 0; y + 1 < kPitBenchSide; ++y)
            for (int32_t x = 0; x + 1 < kPitBenchSide; ++x)
            {
                const auto at = [](int32_t i, int32_t j) { return uint16_t(j * kPitBenchSide + i); };
                triangles.push_back({{at(x, y), at(x + 1, y), at(x + 1, y + 1)}});
                triangles.push_back({{at(x, y), at(x + 1, y + 1), at(x, y + 1)}});
            }
        world = tMatrix4::Identity;
        world[12] = 40.0f;
        world[13] = 30.0f;
        world[14] = 20.0f;
        plain = ground;
    }

    void ResetMap() { std::memcpy(heights->GetCells(), ground.data(), ground.size() * sizeof(uint16_t)); }

    // The same carve on the plain array.
    int64_t PlainCarve()
    {
        int64_t writes = 0;
        const int32_t w = heights->GetWidth(), h = heights->GetHeight();
        for (const tTriangleIndices& triangle : triangles)
            for (uint16_t index : triangle.vertex)
            {
                if (index >= vertices.size())
                    continue;
                const tVec3 p = world.TransformPoint(vertices[index]);
                const float fx = std::trunc(p.x + 0.5f), fy = std::trunc(p.y + 0.5f);
                if (!(fx >= 0.0f && fx < float(w) && fy >= 0.0f && fy < float(h)))
                    continue;
                uint16_t& cell = plain[size_t(int32_t(fy)) * size_t(w) + size_t(int32_t(fx))];
                if (!(float(cell) * kPitBenchScale > p.z))
                    continue;
                const double raw = std::clamp(std::trunc(double(p.z) / double(kPitBenchScale)), 0.0, 65535.0);
                if (uint16_t(raw) == cell || !(float(uint16_t(raw)) * kPitBenchScale < float(cell) * kPitBenchScale))
                    continue;
                cell = uint16_t(raw);
                ++writes;
            }
        return writes;
    }

    bool Same()
    {
        ResetMap();
        plain = ground;
        CarvePitTriangles(*heights, vertices.data(), vertices.size(), triangles.data(), triangles.size(), world);
        PlainCarve();
        return std::equal(plain.begin(), plain.end(), static_cast<const uint16_t*>(heights->GetCells()));
    }

    std::unique_ptr<cTerrainMapTable> maps;
    cTerrainMap* heights = nullptr;
    std::vector<uint16_t> ground;
    std::vector<uint16_t> plain;
    std::vector<tVec3> vertices;
    std::vector<tTriangleIndices> triangles;
    tMatrix4 world;
};

void PitCarving(benchmark::State& state)
{
    tPitBenchSetup setup;
    if (!setup.Same())
    {
        state.SkipWithError("the carve and the plain loop wrote different cells");
        return;
    }
    uint64_t visits = 0, writes = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        setup.ResetMap();
        const tPitCarvingWork work = CarvePitTriangles(*setup.heights, setup.vertices.data(), setup.vertices.size(),
                                                       setup.triangles.data(), setup.triangles.size(), setup.world);
        visits += work.visits;
        writes += work.writes;
    }
    state.counters["allocations"] = double(GetBenchHeapObjects() - heapBefore);
    state.counters["writes"] = double(writes);
    state.counters["vertices_per_us"] = benchmark::Counter(double(visits) / 1.0e6, benchmark::Counter::kIsRate);
    ReportWork(state, "visits", double(visits));
}

void PitCarvingBaseline(benchmark::State& state)
{
    tPitBenchSetup setup;
    uint64_t visits = 0, writes = 0;
    for (auto _ : state)
    {
        std::memcpy(setup.plain.data(), setup.ground.data(), setup.ground.size() * sizeof(uint16_t));
        writes += uint64_t(setup.PlainCarve());
        benchmark::DoNotOptimize(setup.plain.data());
        visits += setup.triangles.size() * 3;
    }
    state.counters["writes"] = double(writes);
    state.counters["vertices_per_us"] = benchmark::Counter(double(visits) / 1.0e6, benchmark::Counter::kIsRate);
    ReportWork(state, "visits", double(visits));
}
} // namespace

BENCHMARK(PitCarving);
BENCHMARK(PitCarvingBaseline);
