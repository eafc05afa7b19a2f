// The hit index against a plain linear scan of the same rectangles (topmost first, the first that
// holds the point wins): rebuilding it and answering hit tests, for 50 to 300 widgets' rectangles.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include "Libs/Interface/VitrelMouseMap.h"

namespace
{
// A top left corner and a size. A rectangle's place in its vector serves as its id and as its
// rank: the earlier one wins where two overlap.
struct tRect
{
    float x, y, w, h;
};

std::vector<tRect> MakeRects(int32_t count)
{
    // The fixed seed gives the same rectangles for the same count, so the map and the linear scan
    // are timed on equal input.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> px(0.0f, 960.0f), py(0.0f, 720.0f), size(8.0f, 120.0f);
    // The braces below evaluate their values from left to right, which fixes the order of the
    // random draws; as plain function arguments they could be drawn in any order. Widths lie
    // between 8 and 120, heights between 4 and 60.
    std::vector<tRect> rects;
    for (int32_t i = 0; i < count; ++i)
        // Whole numbers: there the map's edges and the plain containment test agree exactly.
        rects.push_back({std::floor(px(random)), std::floor(py(random)), std::floor(size(random)), std::floor(size(random) * 0.5f)});
    return rects;
}

std::vector<tVec2> MakePoints()
{
    // The points reach to 1024 by 768, past the largest corner of 960 by 720, and may fall on
    // empty ground, so misses are timed as well as hits.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> px(0.0f, 1024.0f), py(0.0f, 768.0f);
    std::vector<tVec2> points;
    for (int32_t i = 0; i < 1024; ++i)
        points.push_back({px(random), py(random)});
    return points;
}

// The sound plain way: the rectangles in entering order, the first holding the truncated point.
int32_t LinearHit(const std::vector<tRect>& rects, float x, float y)
{
    const float cx = float(int32_t(x));
    const float cy = float(int32_t(y));
    for (size_t i = 0; i < rects.size(); ++i)
    {
        const tRect& r = rects[i];
        // Left and top edges count, right and bottom ones do not: with x = 100 and w = 40 the
        // columns 100 to 139 match. A point at 139.9 is cut to 139 and hits, one at 140.2 misses.
        if (cx >= r.x && cx < r.x + r.w && cy >= r.y && cy < r.y + r.h)
            return int32_t(i);
    }
    return -1;
}

void BM_MouseMapRebuild(benchmark::State& state)
{
    const std::vector<tRect> rects = MakeRects(int32_t(state.range(0)));
    int64_t spans = 0;
    for (auto _ : state)
    {
        // The map is made inside the loop, so each pass fills an empty one, and its construction
        // and destruction are timed too.
        cVitrelMouseMap map;
        for (size_t i = 0; i < rects.size(); ++i)
            map.AddRect(rects[i].x, rects[i].y, rects[i].w, rects[i].h, int32_t(i));
        spans += map.GetSpanCount();
        benchmark::DoNotOptimize(map);
    }
    state.counters["rects"] = double(rects.size());
    ReportWork(state, "spans", double(spans) / double(state.iterations()));
}

void BM_MouseMapHitTest(benchmark::State& state)
{
    const std::vector<tRect> rects = MakeRects(int32_t(state.range(0)));
    const std::vector<tVec2> points = MakePoints();
    cVitrelMouseMap map;
    // The ids are the indices LinearHit returns, entered in the same order, which lets the two
    // answers be compared directly.
    for (size_t i = 0; i < rects.size(); ++i)
        map.AddRect(rects[i].x, rects[i].y, rects[i].w, rects[i].h, int32_t(i));
    int64_t hits = 0;
    int64_t agree = 0;
    for (auto _ : state)
        for (const tVec2& p : points)
        {
            const int32_t hit = map.HitTest(p.x, p.y);
            hits += hit >= 0;
            benchmark::DoNotOptimize(hit);
        }
    // Runs after the timed loop and so costs the measurement nothing. An agree counter of 1 means
    // that all 1024 points got the same answer; a single difference gives about 0.999.
    for (const tVec2& p : points)
        agree += map.HitTest(p.x, p.y) == LinearHit(rects, p.x, p.y);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
    ReportWork(state, "hits", double(hits) / double(state.iterations()));
    state.counters["agree"] = double(agree) / double(points.size());
}

// Uses the same seeds as BM_MouseMapHitTest, so its hits per pass can be compared with that
// benchmark's at the same count.
void BM_LinearScanHitTest(benchmark::State& state)
{
    const std::vector<tRect> rects = MakeRects(int32_t(state.range(0)));
    const std::vector<tVec2> points = MakePoints();
    int64_t hits = 0;
    for (auto _ : state)
        for (const tVec2& p : points)
        {
            const int32_t hit = LinearHit(rects, p.x, p.y);
            hits += hit >= 0;
            benchmark::DoNotOptimize(hit);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
    ReportWork(state, "hits", double(hits) / double(state.iterations()));
}

// The linear scan's "rebuild": copying the rectangles into its list.
void BM_LinearScanRebuild(benchmark::State& state)
{
    const std::vector<tRect> rects = MakeRects(int32_t(state.range(0)));
    int64_t copied = 0;
    for (auto _ : state)
    {
        // A new vector in each pass, so the allocation is part of the cost, as building the map is
        // in BM_MouseMapRebuild.
        std::vector<tRect> copy(rects.begin(), rects.end());
        benchmark::DoNotOptimize(copy.data());
        copied += int64_t(copy.size());
    }
    ReportWork(state, "rects copied", double(copied));
}

BENCHMARK(BM_MouseMapRebuild)->Arg(50)->Arg(300);
BENCHMARK(BM_LinearScanRebuild)->Arg(50)->Arg(300);
BENCHMARK(BM_MouseMapHitTest)->Arg(50)->Arg(300);
BENCHMARK(BM_LinearScanHitTest)->Arg(50)->Arg(300);
} // namespace
