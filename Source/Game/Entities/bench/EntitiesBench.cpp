// Road regeneration of a 500-unit road against sampling its path alone (the curve walk every road
// step needs anyway), composite-area updates with 200 units inside the level against a plain walk
// that tests the same units against the same circle, and a level of one chain of 10,000 and 100,000
// nodes loaded (links resolved, the head regenerated) and ended, against parsing the same file: the
// ratio stays the same at both sizes when load and end are linear in the nodes.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include "Source/ClassLists.h"
#include "Source/Game/Entities/bench/GameObjectBenchSetup.h"
#include "Libs/Engine/World/WorldRegistry.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/TemporaryDirectory.h"

#include "Source/Game/Entities/Area.h"
#include "Source/Game/Entities/CompositeArea.h"
#include "Source/Game/Entities/RoadGenerator.h"

namespace
{
// Builds one piece whose position, width and alpha curves have keys at the same times, 0 to 500 in
// steps of 50. Both road benchmarks use it, so they walk the same curve.
void FillPath(cGeneratorPath& path)
{
    // Comes before the loop, which writes through index 0 of the three curve lists.
    path.AddPiece();
    // A gentle S of 500 units of path through eleven nodes.
    for (int i = 0; i <= 10; ++i) {
        cSplineKeyVec2 k;
        k.Time = static_cast<float>(i) * 50.0f;
        // The y value alternates around 300: i = 0 gives (100, 310), i = 1 gives (149, 290) and i
        // = 10 gives (590, 310).
        k.Value = {100.0f + static_cast<float>(i) * 49.0f, 300.0f + (i % 2 == 0 ? 10.0f : -10.0f)};
        path.PositionCurves[0]->AddKey(k);
        cSplineKeyFloat w;
        w.Time = k.Time;
        w.Value = 8.0f;
        path.WidthCurves[0]->AddKey(w);
        w.Value = 255.0f;
        path.AlphaCurves[0]->AddKey(w);
    }
    // Equals the time of the last key, 10 * 50; change both together.
    path.SetEnd(500.0f);
}

void BM_RoadRegenerate500(benchmark::State& state)
{
    cGeneratorPath path;
    FillPath(path);
    cGeneratorRoad road;
    road.TextureLoop = 8.0f;
    // A constant height keeps the cost of a terrain lookup out of the timing.
    road.Height = [](float, float) { return 1.0f; };
    int64_t sectors = 0;
    for (auto _ : state) {
        // The same road object is generated again in each pass, so passes after the first time a
        // regeneration, not a first build.
        road.Generate(path);
        sectors += int64_t(road.MeshGenerator->Sectors.size());
    }
    ReportWork(state, "sectors made", double(sectors));
}
BENCHMARK(BM_RoadRegenerate500)->Unit(benchmark::kMillisecond);

void BM_RoadPathSampleBaseline(benchmark::State& state)
{
    cGeneratorPath path;
    FillPath(path);
    int64_t samples = 0;
    for (auto _ : state) {
        tVec2 sum;
        // t runs 0, 2, ... 498: 250 steps with two samples each, the 500 counted below.
        for (float t = 0.0f; t < 500.0f; t += 2.0f)
            sum = sum + path.PositionCurves[0]->Sample(t) + path.PositionCurves[0]->Sample(t + 0.001f);
        benchmark::DoNotOptimize(sum);
        // The comparison fails only for NaN, so a pass whose sum is not a number adds no samples
        // to the report.
        samples += sum.x == sum.x ? 500 : 0;
    }
    ReportWork(state, "samples", double(samples));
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
            // i = 19 stands at (190, 0), i = 20 starts the next row at (0, 10), and i = 199 ends
            // at (190, 90).
            u->SetPosition({static_cast<float>(i % 20) * 10.0f, static_cast<float>(i / 20) * 10.0f, 0.0f});
            World.Entities.push_back(u.get());
            Units.push_back(std::move(u));
        }
        for (int i = 0; i < 10; ++i) {
            auto a = std::make_unique<cCircleArea>();
            // Centres are 20 apart with radius 15, so neighbours overlap: the unit at (90, 50) is
            // 10 from both the last West circle at x = 80 and the first East one at x = 100.
            a->SetPosition({static_cast<float>(i) * 20.0f, 50.0f, 0.0f});
            a->SetRadius(15.0f);
            a->SetCompositeID(i < 5 ? "West" : "East");
            Areas.push_back(std::move(a));
        }
    }
    ~tAreaScene()
    {
        // Members are destroyed only after this body, so without the explicit clear the areas
        // would outlive the current world.
        Areas.clear();
        cAreaWorld::SetCurrent(nullptr);
    }
};

void BM_CompositeAreaUpdate200Units(benchmark::State& state)
{
    tAreaScene scene;
    int64_t inside = 0;
    for (auto _ : state) {
        // No unit moves between passes, so after the first one this times an update whose
        // memberships stay the same.
        GetCompositeAreaRegistry().UpdateAll();
        inside += GetCompositeAreaRegistry().GetAreaUnitCount("West") + GetCompositeAreaRegistry().GetAreaUnitCount("East");
    }
    ReportWork(state, "units inside", double(inside));
}
BENCHMARK(BM_CompositeAreaUpdate200Units);

// Makes 10 * 200 point tests per pass and counts pairs of circle and unit, so a unit in two
// overlapping circles counts twice. Nine units lie within 15 of a centre (the diagonal is 14.1),
// but six for the circle at x = 0: 87 pairs.
void BM_AreaPlainWalkBaseline(benchmark::State& state)
{
    tAreaScene scene;
    int64_t total = 0;
    for (auto _ : state) {
        int32_t inside = 0;
        for (const auto& a : scene.Areas)
            for (const auto& u : scene.Units)
                inside += a->IsPointInside(u->GetPosition()) ? 1 : 0;
        benchmark::DoNotOptimize(inside);
        total += inside;
    }
    ReportWork(state, "units inside", double(total));
}
BENCHMARK(BM_AreaPlainWalkBaseline);

// A level file of one chain of the given length in a folder of the run's own, with the node template.
struct tChainLevel
{
    explicit tChainLevel(int64_t nodes)
    {
        // The static runs this once per process, however many chains are built. The load benchmark
        // builds its chain before it starts the engine, so the classes are registered by the time
        // it looks them up.
        static const bool registered = [] {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Entities>();
            RegisterSceneDrivers();
            return true;
        }();
        (void)registered;
        std::filesystem::create_directories(folder.GetPath() + "/EntityBases");
        // The temporary stream closes at the end of the statement. The name "Post" must match the
        // EntityBaseName written for each node below.
        std::ofstream(folder.GetPath() + "/EntityBases/Post.base", std::ios::binary)
            << "[: cLinearGeneratorBase]\r\n{\r\n\tStringID = \"Post\"\r\n}\r\n";
        std::ofstream level(path, std::ios::binary);
        level << "[World : cWorld]\r\n{\r\n}\r\n";
        for (int64_t i = 1; i <= nodes; ++i) {
            // Links are names, and NextNode points to a section further down the file. With three
            // nodes, n1 has no previous, n2 links n1 and n3, and n3 has no next.
            const std::string next = i < nodes ? "n" + std::to_string(i + 1) : "-Empty-";
            const std::string prev = i > 1 ? "n" + std::to_string(i - 1) : "-Empty-";
            level << "[: cLinearGenerator]\r\n{\r\n\tStringID = \"n" << i << "\"\r\n\tEntityBaseName = Post\r\n\tPos = " << i
                  << ", 0, 0\r\n\tNextNode = \"" << next << "\"\r\n\tPrevNode = \"" << prev << "\"\r\n\tFINALIZE = 0\r\n}\r\n";
        }
    }
    Platform::TemporaryDirectory folder;
    // Initialised from folder, so it must stay declared after it; both are ready before the
    // constructor body runs.
    std::string path = folder.GetPath() + "/Chain.lvl";
};

void BM_ChainLevelParseBaseline(benchmark::State& state)
{
    const tChainLevel chain(state.range(0));
    int64_t sections = 0;
    for (auto _ : state) {
        // Built and destroyed inside the loop, so each pass times a full parse and its cleanup;
        // writing the file stays outside the timing.
        cInfFile file{cString(chain.path.c_str())};
        sections += file.GetRoot().GetSectionCount();
    }
    ReportWork(state, "sections read", double(sections));
}
BENCHMARK(BM_ChainLevelParseBaseline)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ChainLevelLoadAndEnd(benchmark::State& state)
{
    const tChainLevel chain(state.range(0));
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    {
        // The inner scope destroys the game before StopEngine, which also runs when the benchmark
        // is skipped.
        GameObjectBench::cGameOfBench game;
        if (GameObjectBench::EnsureCurrent(state, game)) {
            game.GetBaseHolder()->SetEntityBasePath(cString((chain.folder.GetPath() + "/EntityBases/").c_str()));
            int64_t entities = 0;
            int64_t loads = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(game.LoadLevel(cString(chain.path.c_str()), false));
                // Counting the entities is not timed, but it must happen before DestroyWorld,
                // whose cost belongs to the measurement.
                state.PauseTiming();
                entities += game.GetWorld() != nullptr && game.GetWorld()->GetRegistry() != nullptr ? game.GetWorld()->GetRegistry()->GetCount() : 0;
                ++loads;
                state.ResumeTiming();
                game.DestroyWorld();
            }
            // A run without a completed load reports 0 instead of dividing by zero.
            ReportWork(state, "entities per load", loads > 0 ? double(entities) / double(loads) : 0.0);
        }
    }
    StopEngine();
}
BENCHMARK(BM_ChainLevelLoadAndEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace
