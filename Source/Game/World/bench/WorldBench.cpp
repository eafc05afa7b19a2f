// The sample level's load (the game's level load with its map layers, entities and terrain presentation),
// with the terrain cache missing (cold: it is made and written) and present (warm: it is read), against
// reading the level's files whole; and the world's frame update with 1000 and 5000 entities against a
// plain walk over the same entities.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

namespace fs = std::filesystem;

namespace
{
// The sample data in a folder of the run's own.
struct tBenchFolder
{
    tBenchFolder()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::World>();
        fs::copy(QV_BENCH_SAMPLE_DATA, folder.GetPath(), fs::copy_options::recursive);
        Platform::SetCurrentDirectory(folder.GetPath());
        cQVGame* game = cQVGame::GetInstance();
        game->Start();
        game->LoadBaseData();
    }
    Platform::TemporaryDirectory folder;
};

void Folder()
{
    static tBenchFolder folder;
}

size_t ReadWhole(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).size();
}

void ReadLevelFiles(benchmark::State& state)
{
    Folder();
    double total = 0.0;
    for (auto _ : state)
    {
        size_t bytes = 0;
        for (const char* name : {"levels/Sample.level", "levels/Sample.res", "levels/Sample.maps", "inf/TerrainMaps.inf"})
            bytes += ReadWhole(name);
        benchmark::DoNotOptimize(bytes);
        total += double(bytes);
    }
    ReportWork(state, "bytes read", total);
}
BENCHMARK(ReadLevelFiles)->Unit(benchmark::kMillisecond);

void LoadLevel(benchmark::State& state, bool warm)
{
    Folder();
    cQVGame* game = cQVGame::GetInstance();
    int64_t loaded = 0;
    for (auto _ : state)
    {
        if (!warm)
        {
            state.PauseTiming();
            fs::remove("levels/Sample.opt");
            state.ResumeTiming();
        }
        const bool done = game->LoadLevel("levels/Sample.level", false);
        benchmark::DoNotOptimize(done);
        loaded += done ? 1 : 0;
        GetWorldSeamLog().clear();
    }
    ReportWork(state, "levels loaded", double(loaded));
}
BENCHMARK_CAPTURE(LoadLevel, CacheCold, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLevel, CacheWarm, true)->Unit(benchmark::kMillisecond);

// A level world with count entities of the sample templates placed over it.
cQVWorld* LevelWithEntities(int32_t count)
{
    cQVGame* game = cQVGame::GetInstance();
    game->LoadLevel("levels/Sample.level", false);
    auto* world = static_cast<cQVWorld*>(game->GetWorld());
    for (int32_t i = world->GetRegistry()->GetCount(); i < count; ++i)
    {
        auto* entity = new cEntity();
        entity->SetEntityBaseName(i % 2 == 0 ? "Crate" : "Tower");
        entity->AssignId();
        entity->SetPos(tVec3(float(8 + i % 112), float(8 + (i / 112) % 112), 0.0f));
    }
    return world;
}

void UpdateFrame(benchmark::State& state)
{
    Folder();
    cQVWorld* world = LevelWithEntities(int32_t(state.range(0)));
    for (auto _ : state)
    {
        world->UpdateFrame();
        GetWorldSeamLog().clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "entity frames", double(state.iterations()) * double(world->GetRegistry()->GetCount()));
}
BENCHMARK(UpdateFrame)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The baseline: the same entities walked once, each asked for its model.
void WalkEntities(benchmark::State& state)
{
    Folder();
    cQVWorld* world = LevelWithEntities(int32_t(state.range(0)));
    int64_t walked = 0;
    for (auto _ : state)
    {
        int32_t visible = 0;
        cClassObjectSet& all = world->GetRegistry()->GetAll();
        for (tClassSetIterator<cEntity> it(all, all.GetRootClass()); cEntity* entity = it.Next();)
        {
            visible += entity->GetModel() ? 1 : 0;
            ++walked;
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ReportWork(state, "entities walked", double(walked));
}
BENCHMARK(WalkEntities)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
} // namespace

