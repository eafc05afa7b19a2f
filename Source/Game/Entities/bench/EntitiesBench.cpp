// Road regeneration of a 500-unit road against sampling its path alone (the curve walk every road
// step needs anyway), and composite-area updates with 200 units inside the level against a plain walk
// that tests the same units against the same circle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/RoadGenerator.h"

namespace
{
void FillPath(cGeneratorPath& path)
{
    path.AddPiece();
    // A gentle S of 500 units of path through eleven nodes.
    for (int i = 0; i <= 10; ++i) {
        cSplineKeyVec2 k;
        k.Time = static_cast<float>(i) * 50.0f;
        k.Value = {100.0f + static_cast<float>(i) * 49.0f, 300.0f + (i % 2 == 0 ? 10.0f : -10.0f)};
        path.PositionCurves[0]->AddKey(k);
        cSplineKeyFloat w;
        w.Time = k.Time;
        w.Value = 8.0f;
        path.WidthCurves[0]->AddKey(w);
        w.Value = 255.0f;
        path.AlphaCurves[0]->AddKey(w);
    }
    path.SetEnd(500.0f);
}

void BM_RoadRegenerate500(benchmark::State& state)
{
    cGeneratorPath path;
    FillPath(path);
    cGeneratorRoad road;
    road.TextureLoop = 8.0f;
    road.Height = [](float, float) { return 1.0f; };
    for (auto _ : state) {
        road.Generate(path);
        benchmark::DoNotOptimize(road.MeshGenerator->Sectors.size());
    }
}
BENCHMARK(BM_RoadRegenerate500)->Unit(benchmark::kMillisecond);

void BM_RoadPathSampleBaseline(benchmark::State& state)
{
    cGeneratorPath path;
    FillPath(path);
    for (auto _ : state) {
        tVec2 sum;
        for (float t = 0.0f; t < 500.0f; t += 2.0f)
            sum = sum + path.PositionCurves[0]->Sample(t) + path.PositionCurves[0]->Sample(t + 0.001f);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RoadPathSampleBaseline)->Unit(benchmark::kMillisecond);

struct tAreaScene
{
    cAreaWorld World;
    std::vector<std::unique_ptr<cQVEntity>> Units;
    std::vector<std::unique_ptr<cCircleArea>> Areas;

    tAreaScene()
    {
        cAreaWorld::SetCurrent(&World);
        for (int i = 0; i < 200; ++i) {
            auto u = std::make_unique<cQVEntity>();
            u->IsUnit = true;
            u->SetTeam(i % 2);
            u->SetPosition({static_cast<float>(i % 20) * 10.0f, static_cast<float>(i / 20) * 10.0f, 0.0f});
            World.Entities.push_back(u.get());
            Units.push_back(std::move(u));
        }
        for (int i = 0; i < 10; ++i) {
            auto a = std::make_unique<cCircleArea>();
            a->SetPosition({static_cast<float>(i) * 20.0f, 50.0f, 0.0f});
            a->SetRadius(15.0f);
            a->SetCompositeID(i < 5 ? "West" : "East");
            Areas.push_back(std::move(a));
        }
    }
    ~tAreaScene()
    {
        Areas.clear();
        cAreaWorld::SetCurrent(nullptr);
    }
};

void BM_CompositeAreaUpdate200Units(benchmark::State& state)
{
    tAreaScene scene;
    for (auto _ : state) {
        GetCompositeAreaRegistry().UpdateAll();
        benchmark::DoNotOptimize(GetCompositeAreaRegistry().GetAreaUnitCount("West"));
    }
}
BENCHMARK(BM_CompositeAreaUpdate200Units);

void BM_AreaPlainWalkBaseline(benchmark::State& state)
{
    tAreaScene scene;
    for (auto _ : state) {
        int32_t inside = 0;
        for (const auto& a : scene.Areas)
            for (const auto& u : scene.Units)
                inside += a->IsPointInside(u->GetPosition()) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_AreaPlainWalkBaseline);
} // namespace
