// One application of the circular brush over the height map (radius 10 and 50) with the airbrush and
// with the smooth tool, through the brush, the tool and the map as the terrain tool applies it; the
// baseline is a plain nested loop over the same rectangle of a raw array of words that computes the same
// strengths and writes the same raw values (the two are compared once before timing). Goal: at most 1.5
// times the baseline's time. Counters: cells gathered and applied, change announcements, heap objects
// made by the applications (0).
// Release build (-DQV_BUILD_BENCH=ON), a shared machine under heavy load, medians of three in two runs:
// smooth 303-344 us against 225-240 us at radius 50 (1.35-1.43), 12.6-13.3 us against 8.5-9.1 us at 10
// (1.38-1.56); the airbrush 155-170 us against 124-130 us (1.25-1.31) and 6.4 us against 5.2 us (1.22).
// The brush hands the tool a row of strengths at a time, the circle's values taken once a row, and the
// height tools read and write byte and word cells themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "Source/Editor/Terrain/HeightTools.h"
#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kBrushBenchCells = 256;
constexpr float kBrushBenchScale = 0.01f;
constexpr float kBrushBenchStrength = 5.0f;

enum class eBrushBenchTool
{
    Airbrush,
    Smooth,
};

class cBrushBenchAnnouncements : public cObject
{
public:
    void OnChange() { ++count; }
    int64_t count = 0;
};

std::unique_ptr<cTerrainMapTable> MakeBrushBenchMaps()
{
    static bool registered = false;
    if (!registered)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Terrain>();
        registered = true;
    }
    cInfFile description{cString("TerrainMaps.inf"),
                         cString("[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n")};
    return std::make_unique<cTerrainMapTable>(description, float(kBrushBenchCells), float(kBrushBenchCells));
}

// The raw value a height is stored as: the map's conversion, written out.
uint16_t BrushBenchRaw(float height)
{
    const float quotient = height / kBrushBenchScale;
    const float nearest = std::round(quotient);
    const float raw = nearest * kBrushBenchScale == height ? nearest : std::trunc(quotient);
    return uint16_t(int64_t(std::clamp(raw, 0.0f, 65535.0f)));
}

float BrushBenchCircle(float radius, float cx, float cy, float x, float y)
{
    const float d = std::sqrt((cx - x) * (cx - x) + (cy - y) * (cy - y));
    if (!(d <= radius))
        return 0.0f;
    const float t = d / radius;
    return t <= 0.5f ? 0.5f : 0.5f * (1.0f - (t - 0.5f) / 0.5f);
}

// The baseline: the same application on a plain array, the centre cell last.
void PlainBrushApplication(std::vector<uint16_t>& cells, eBrushBenchTool kind, float radius, float centre)
{
    const int32_t x0 = int32_t(centre - radius), x1 = int32_t(centre + radius);
    const auto at = [&](int32_t x, int32_t y) {
        x = std::clamp(x, 0, kBrushBenchCells - 1);
        y = std::clamp(y, 0, kBrushBenchCells - 1);
        return float(cells[size_t(y) * kBrushBenchCells + size_t(x)]) * kBrushBenchScale;
    };
    const auto cell = [&](int32_t x, int32_t y) {
        const float s = BrushBenchCircle(radius, centre, centre, float(x), float(y));
        if (s == 0.0f)
            return;
        const float h = at(x, y);
        float next = h + s * kBrushBenchStrength;
        if (kind == eBrushBenchTool::Smooth)
        {
            const float sum = at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x - 1, y) + at(x, y - 1) +
                              at(x + 1, y + 1) * 0.5f + at(x + 1, y - 1) * 0.5f + at(x - 1, y - 1) * 0.5f +
                              at(x - 1, y + 1) * 0.5f;
            next = h - (h - sum * 0.142857149f) * s;
        }
        cells[size_t(y) * kBrushBenchCells + size_t(x)] = BrushBenchRaw(next);
    };
    const int32_t c = (x0 + x1) / 2;
    for (int32_t y = x0; y < x1; ++y)
        for (int32_t x = x0; x < x1; ++x)
            if (x != c || y != c)
                cell(x, y);
    cell(c, c);
}

struct tBrushBenchSetup
{
    tBrushBenchSetup(eBrushBenchTool kind, float radius) : maps(MakeBrushBenchMaps()), context{maps.get()}
    {
        if (kind == eBrushBenchTool::Airbrush)
            tool = std::make_unique<cHeightAirbrushModifier>(context);
        else
            tool = std::make_unique<cHeightSmoothModifier>(context);
        tool->Activate();
        brush.SetPosition(128.0f, 128.0f, 0.0f);
        brush.SetSize(radius, radius, 0.0f);
        brush.SetPressure(0.5f);
        brush.SetHardness(0.5f);
        // Rolling ground, the same in the map and the plain array.
        cTerrainMap& heights = *tool->GetMap();
        plain.resize(size_t(kBrushBenchCells) * kBrushBenchCells);
        for (int32_t y = 0; y < kBrushBenchCells; ++y)
            for (int32_t x = 0; x < kBrushBenchCells; ++x)
            {
                const uint32_t raw = uint32_t(1000 + (x * 37 + y * 91) % 500);
                heights.SetValue(x, y, raw);
                plain[size_t(y) * kBrushBenchCells + size_t(x)] = uint16_t(raw);
            }
        heights.AddChangeListener(cTerrainMap::kPhaseChanging,
                                  new cEvent::cCallBackVoid(&announcements,
                                                            cEvent::Function<&cBrushBenchAnnouncements::OnChange>()));
        heights.AddChangeListener(cTerrainMap::kPhaseChanged,
                                  new cEvent::cCallBackVoid(&announcements,
                                                            cEvent::Function<&cBrushBenchAnnouncements::OnChange>()));
        // One application each way must leave the same cells.
        brush.Apply(*tool, 1.0f);
        PlainBrushApplication(plain, kind, radius, 128.0f);
        const auto* cells = static_cast<const uint16_t*>(heights.GetCells());
        same = std::equal(plain.begin(), plain.end(), cells);
        announcements.count = 0;
    }

    std::unique_ptr<cTerrainMapTable> maps;
    tTerrainEditContext context;
    std::unique_ptr<cHeightToolBase> tool;
    cCircularBrush brush;
    std::vector<uint16_t> plain;
    cBrushBenchAnnouncements announcements;
    bool same = false;
};

void BrushApplications(benchmark::State& state, eBrushBenchTool kind)
{
    const float radius = float(state.range(0));
    tBrushBenchSetup setup(kind, radius);
    if (!setup.same)
    {
        state.SkipWithError("the brush and the plain loop wrote different cells");
        return;
    }
    const int64_t cellsPerApplication = int64_t(2 * radius) * int64_t(2 * radius);
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t applications = 0;
    for (auto _ : state)
    {
        setup.brush.Apply(*setup.tool, 1.0f);
        ++applications;
    }
    state.counters["allocations"] = double(GetBenchHeapObjects() - heapBefore);
    state.counters["cells_gathered"] = setup.tool->Gathers() ? double(cellsPerApplication * applications) : 0.0;
    state.counters["announcements"] = double(setup.announcements.count);
    state.counters["applications_per_s"] = benchmark::Counter(double(applications), benchmark::Counter::kIsRate);
    ReportWork(state, "cells_applied", double(cellsPerApplication * applications));
}

void BrushApplicationsBaseline(benchmark::State& state, eBrushBenchTool kind)
{
    const float radius = float(state.range(0));
    tBrushBenchSetup setup(kind, radius);
    const int64_t cellsPerApplication = int64_t(2 * radius) * int64_t(2 * radius);
    int64_t applications = 0;
    for (auto _ : state)
    {
        PlainBrushApplication(setup.plain, kind, radius, 128.0f);
        benchmark::DoNotOptimize(setup.plain.data());
        ++applications;
    }
    state.counters["applications_per_s"] = benchmark::Counter(double(applications), benchmark::Counter::kIsRate);
    ReportWork(state, "cells_applied", double(cellsPerApplication * applications));
}

void AirbrushApplications(benchmark::State& state) { BrushApplications(state, eBrushBenchTool::Airbrush); }
void AirbrushApplicationsBaseline(benchmark::State& state) { BrushApplicationsBaseline(state, eBrushBenchTool::Airbrush); }
void SmoothApplications(benchmark::State& state) { BrushApplications(state, eBrushBenchTool::Smooth); }
void SmoothApplicationsBaseline(benchmark::State& state) { BrushApplicationsBaseline(state, eBrushBenchTool::Smooth); }
} // namespace

BENCHMARK(AirbrushApplications)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(AirbrushApplicationsBaseline)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmoothApplications)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmoothApplicationsBaseline)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
