// The key framer's curve and graph. EvaluateKeyCurve finds a time's segment by bisection over 1000 keys;
// the baseline walks the keys from the first to the segment and then does the same Hermite sum. Goal: at
// most a tenth of the baseline's time. The repaint draws the framer's graph for four components of 200
// keys each (grid, rulers, four curves, 800 markers) off screen and copies it: a share of the 30 ms repaint
// tick it takes (goal at most 2 ms), with the heap objects a repaint makes (the off-screen canvas's
// buffers). Counters: samples, keys passed per sample, heap objects per repaint.
// Sanitizer build, a shared machine: 169 us against 4165 us (0.04), 499.5 keys passed a sample; a repaint
// 2.76 ms with 18 heap objects (sanitizer build; the goal is for the release build).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "Libs/Editor/Controls/KeyChannel.h"
#include "Libs/Editor/Controls/PlotPainter.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kCurveBenchKeys = 1000;
constexpr int32_t kCurveBenchSamples = 1000;

std::vector<tKeyPoint> CurveBenchPoints(int32_t count, float seed)
{
    std::vector<tKeyPoint> points;
    for (int32_t i = 0; i < count; ++i)
        points.push_back({float(i) * 0.5f, float((i * 37 + int32_t(seed)) % 101) * 0.1f});
    return points;
}

// The plain way: walk to the first key after the time, then the same curve.
float CurveBenchLinear(const std::vector<tKeyPoint>& points, float time, int64_t& passed)
{
    const int32_t count = int32_t(points.size());
    int32_t k = 0;
    while (k < count - 1 && !(points[size_t(k)].time > time))
        ++k;
    passed += k;
    // The walk ends where the bisection does; the rest is the curve's own sum.
    const tKeyPoint window[] = {points[size_t(std::max(k - 2, 0))], points[size_t(std::max(k - 1, 0))],
                                points[size_t(k)], points[size_t(std::min(k + 1, count - 1))]};
    const int32_t first = std::max(k - 2, 0);
    const int32_t last = std::min(k + 1, count - 1);
    return EvaluateKeyCurve(std::span(window + (first - (k - 2)), size_t(last - first + 1)), time);
}

void KeyCurve(benchmark::State& state)
{
    const auto points = CurveBenchPoints(kCurveBenchKeys, 3.0f);
    int64_t samples = 0;
    float sum = 0.0f;
    for (auto _ : state)
        for (int32_t i = 0; i < kCurveBenchSamples; ++i)
        {
            sum += EvaluateKeyCurve(points, float(i) * 0.4999f);
            ++samples;
        }
    benchmark::DoNotOptimize(sum);
    ReportWork(state, "samples", double(samples));
}

void KeyCurveBaseline(benchmark::State& state)
{
    const auto points = CurveBenchPoints(kCurveBenchKeys, 3.0f);
    int64_t samples = 0;
    int64_t passed = 0;
    float sum = 0.0f;
    for (auto _ : state)
        for (int32_t i = 0; i < kCurveBenchSamples; ++i)
        {
            sum += CurveBenchLinear(points, float(i) * 0.4999f, passed);
            ++samples;
        }
    benchmark::DoNotOptimize(sum);
    ReportWork(state, "samples", double(samples));
    state.counters["keys passed a sample"] = double(passed) / double(samples);
}

void KeyGraphRepaint(benchmark::State& state)
{
    std::vector<std::vector<tKeyPoint>> components;
    for (int32_t c = 0; c < 4; ++c)
        components.push_back(CurveBenchPoints(200, float(c * 13)));
    Platform::Canvas window(394, 223);
    int64_t repaints = 0;
    int64_t objects = 0;
    for (auto _ : state)
    {
        const int64_t before = GetBenchHeapObjects();
        window.Reset();
        CPlotPainter painter;
        painter.SetRect({0, 0, 394, 223});
        painter.SetRanges(0.0, 0.0, 100.0, 10.0);
        painter.BeginDraw(window);
        painter.DrawGrid();
        painter.DrawAxes();
        for (int32_t c = 0; c < 4; ++c)
        {
            painter.DrawCurve(components[size_t(c)], 0.0, 100.0, c + 1);
            for (const tKeyPoint& p : components[size_t(c)])
                painter.DrawMarker(p.time, p.value, c + 1, 3, 10);
        }
        painter.DrawVerticalLine(50.0, 0);
        painter.EndDraw(window);
        objects += GetBenchHeapObjects() - before;
        ++repaints;
    }
    ReportWork(state, "repaints", double(repaints));
    state.counters["heap objects a repaint"] = double(objects) / double(repaints);
}
} // namespace

BENCHMARK(KeyCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyCurveBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(KeyGraphRepaint)->Unit(benchmark::kMicrosecond);
