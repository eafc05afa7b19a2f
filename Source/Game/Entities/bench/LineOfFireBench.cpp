// Line of fire between two lines of 100 soldiers across a 256 x 256 level of low hills with six houses
// between them: one "GameLogic" second is 10 steps in which every soldier asks about the soldier facing
// him (both target points), as his weapon does before it fires. The baseline asks the same lines of a
// level whose soldiers and houses are no obstacles and not in the entity grid: the terrain walk alone.
// The heap objects per query are counted (the goal is none).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "Source/Game/Entities/bench/GameObjectBenchSetup.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int kLOFSoldiersPerSide = 100;
constexpr int kLOFHouses = 6;
constexpr int kLOFStepsPerSecond = 10;
constexpr float kLOFLevelSide = 256.0f;

void RegisterLOFBenchOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GameObjectBench::RegisterClassesOnce();
    // The level's map description is read from the working folder.
    static Platform::TemporaryDirectory* folder = new Platform::TemporaryDirectory;
    std::filesystem::current_path(folder->GetPath());
    std::filesystem::create_directories("inf");
    std::ofstream("inf/TerrainMaps.inf", std::ios::binary)
        << "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n}\r\n";
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
}

cString LOFSampleModel(const char* name)
{
    return cString((std::string(QV_SAMPLE_DATA) + "/Models/" + name).c_str());
}

struct tFiringLines
{
    explicit tFiringLines(bool obstacles)
    {
        RegisterLOFBenchOnce();
        World = std::make_unique<cQVWorld>();
        Game.SetWorld(World.get());
        World->SetSize(tVec2(kLOFLevelSide, kLOFLevelSide));
        Lof = World->GetLOFManager();
        // Low hills: lines over them clear the ground, some only just.
        if (cTerrainMap* heights = World->GetTerrainMaps()->FindMap("HeightMap"))
            for (int32_t y = 0; y < heights->GetHeight(); ++y)
                for (int32_t x = 0; x < heights->GetWidth(); ++x)
                    heights->SetValueScaled(x, y, 1.0f + std::sin(float(x) * 0.11f) * std::cos(float(y) * 0.07f));
        for (cQVEntityBase* base : {static_cast<cQVEntityBase*>(&SoldierBase), static_cast<cQVEntityBase*>(&HouseBase)}) {
            base->SetLOFObstacle(obstacles);
            base->SetObstacle(false);
            base->SetSectorized(obstacles);
        }
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < kLOFSoldiersPerSide; ++i) {
                auto soldier = std::make_unique<cSoldier>();
                soldier->SetEntityBase(&SoldierBase);
                soldier->SetTeam(side + 1);
                soldier->LoadModel(LOFSampleModel("Rifleman.bmod"));
                soldier->SetPosition({28.0f + float(i) * 2.0f, side == 0 ? 100.0f : 160.0f, 3.0f});
                soldier->Start();
                Soldiers.push_back(std::move(soldier));
            }
        for (int i = 0; i < kLOFHouses; ++i) {
            auto house = std::make_unique<cQVEntity>();
            house->SetEntityBase(&HouseBase);
            house->LoadModel(LOFSampleModel("House.bmod"));
            house->SetPosition({40.0f + float(i) * 35.0f, 130.0f, 2.0f});
            house->Start();
            Houses.push_back(std::move(house));
        }
    }
    ~tFiringLines()
    {
        Soldiers.clear();
        Houses.clear();
        Game.SetWorld(nullptr);
    }
    // One step: every soldier asks about the one facing him; the sum of the answers.
    float Step()
    {
        float sum = 0.0f;
        for (int i = 0; i < 2 * kLOFSoldiersPerSide; ++i) {
            cSoldier& shooter = *Soldiers[size_t(i)];
            cSoldier& target = *Soldiers[size_t((i + kLOFSoldiersPerSide) % (2 * kLOFSoldiersPerSide))];
            tVec3 from = shooter.GetPosition();
            from.z += 1.5f;
            sum += Lof->GetLineOfFireToEntity(from, &shooter, &target, nullptr, false);
        }
        return sum;
    }

    std::unique_ptr<cQVWorld> World;
    cLOFManager* Lof = nullptr;
    cSoldierBase SoldierBase;
    cQVEntityBase HouseBase;
    std::vector<std::unique_ptr<cSoldier>> Soldiers;
    std::vector<std::unique_ptr<cQVEntity>> Houses;

    GameObjectBench::cGameOfBench Game;
};

void TimeFiringLines(benchmark::State& state, bool obstacles)
{
    tFiringLines lines(obstacles);
    if (!GameObjectBench::EnsureCurrent(state, lines.Game))
        return;
    float free = lines.Step(); // the scratch list grows once
    int64_t heap = 0;
    int64_t queries = 0;
    for (auto _ : state) {
        const int64_t before = GetBenchHeapObjects();
        for (int step = 0; step < kLOFStepsPerSecond; ++step)
            free = lines.Step();
        heap += GetBenchHeapObjects() - before;
        queries += int64_t(kLOFStepsPerSecond) * 2 * kLOFSoldiersPerSide;
        benchmark::DoNotOptimize(free);
    }
    state.counters["heap objects per query"] = double(heap) / double(queries);
    // With houses some lines must be blocked, else the benchmark timed the terrain alone.
    if (obstacles)
        ReportWork(state, "blocked lines of 200", 200.0 - double(free));
    else
        ReportWork(state, "free lines of 200", double(free));
}

void BM_LineOfFire200WithHouses(benchmark::State& state)
{
    TimeFiringLines(state, true);
}
BENCHMARK(BM_LineOfFire200WithHouses)->Unit(benchmark::kMillisecond);

void BM_LineOfFire200TerrainOnlyBaseline(benchmark::State& state)
{
    TimeFiringLines(state, false);
}
BENCHMARK(BM_LineOfFire200TerrainOnlyBaseline)->Unit(benchmark::kMillisecond);
} // namespace
