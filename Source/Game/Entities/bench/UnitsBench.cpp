// A unit's move order becoming a path request: 1000 MoveTo calls of 1000 started units against submitting
// the same bare requests to the movement manager (what MoveTo adds to the request itself), with the heap
// objects each call makes; and 200 units placed on the start locations of a 1024 x 1024 level whose movement
// grid is half blocked, against setting the same units on the same points without the free-cell search.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "Source/Game/Entities/bench/GameObjectBenchSetup.h"

#include <memory>
#include <vector>

#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/StartLocation.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldClassRegistration.h"

namespace
{
constexpr int kMovers = 1000;
constexpr int kPlaced = 200;
constexpr float kLevelSide = 1024.0f;

using GameObjectBench::cGameOfBench;

// A running 1024 x 1024 level with its movement manager, and units of one template.
struct tLevel
{
    tLevel()
    {
        GameObjectBench::RegisterClassesOnce();
        World = std::make_unique<cQVWorld>();
        Game.SetWorld(World.get());
        World->SetSize(tVec2(kLevelSide, kLevelSide));
        Manager = dynamic_cast<cMovementManager*>(World->GetMovementManager());
        Base.SetCategory(40);
    }
    ~tLevel()
    {
        Units.clear();
        Locations.clear();
        Game.SetWorld(nullptr);
    }
    void AddUnits(int count, bool start)
    {
        for (int i = 0; i < count; ++i) {
            auto unit = std::make_unique<cSoldier>();
            unit->SetEntityBase(&Base);
            unit->SetTeam(1);
            unit->SetPosition({float(i % 100) * 8.0f + 4.0f, float(i / 100) * 8.0f + 4.0f, 0.0f});
            if (start)
                unit->Start();
            Units.push_back(std::move(unit));
        }
    }
    // The western half of the grid of the units' size blocked: the army's centre lies 192 cells inside it.
    void BlockHalf()
    {
        cMovementGrid* grid = Manager->GetMovementMap().GetGridForSizeClass(Base.GetSize());
        for (int32_t y = 0; y < grid->GetHeight(); ++y)
            for (int32_t x = 0; x < grid->GetWidth() / 2; ++x)
                grid->SetCell(x, y, kMovementBlocked);
    }

    std::unique_ptr<cQVWorld> World;
    cMovementManager* Manager = nullptr;
    cSoldierBase Base;
    cStartLocationBase LocationBase;
    std::vector<std::unique_ptr<cSoldier>> Units;
    std::vector<std::unique_ptr<cStartLocation>> Locations;

    cGameOfBench Game;
};

void BM_UnitMoveTo1000(benchmark::State& state)
{
    int64_t news = 0;
    int64_t calls = 0;
    int64_t requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<tLevel>();
        if (!GameObjectBench::EnsureCurrent(state, level->Game)) {
            state.ResumeTiming();
            break;
        }
        level->AddUnits(kMovers, true);
        state.ResumeTiming();
        const int64_t before = GetBenchHeapObjects();
        for (int i = 0; i < kMovers; ++i)
            level->Units[size_t(i)]->MoveTo(float(i % 97) * 10.0f, float(i % 89) * 11.0f, 1, false, false, false, false, nullptr);
        news += GetBenchHeapObjects() - before;
        calls += kMovers;
        requests += level->Manager->GetPendingRequestCount();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["heap objects per MoveTo"] = double(news) / double(calls);
    ReportWork(state, "requests per MoveTo", calls > 0 ? double(requests) / double(calls) : 0.0);
    state.counters["us per MoveTo"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitMoveTo1000)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(20));

// The bare requests of the same movers and goals.
void BM_UnitMoveToBaseline1000(benchmark::State& state)
{
    int64_t news = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<tLevel>();
        if (!GameObjectBench::EnsureCurrent(state, level->Game)) {
            state.ResumeTiming();
            break;
        }
        level->AddUnits(kMovers, true);
        state.ResumeTiming();
        const int64_t before = GetBenchHeapObjects();
        for (int i = 0; i < kMovers; ++i) {
            auto* request = new cMovementDescriptor;
            request->SetTarget(float(i % 97) * 10.0f, float(i % 89) * 11.0f);
            request->AddActor(dynamic_cast<cUnitActor*>(level->Units[size_t(i)]->GetMovementActor()));
            level->Manager->SubmitRequest(request);
        }
        news += GetBenchHeapObjects() - before;
        calls += kMovers;
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["heap objects per request"] = double(news) / double(calls);
    ReportWork(state, "requests", double(calls));
}
BENCHMARK(BM_UnitMoveToBaseline1000)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(20));

// Two start locations for the army: two stand on them, the rest search free cells round their centre.
void AddLocations(tLevel& level)
{
    level.LocationBase.SetCategories(cString("Infantry"));
    level.LocationBase.SetTeam(1);
    for (float x : {300.0f, 340.0f}) {
        auto location = std::make_unique<cStartLocation>();
        location->SetEntityBase(&level.LocationBase);
        location->SetPos({x, 400.0f, 0.0f});
        location->NotifyComponents();
        level.Locations.push_back(std::move(location));
    }
}

void BM_PlaceArmy200HalfBlocked(benchmark::State& state)
{
    int64_t searched = 0;
    int64_t armies = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<tLevel>();
        if (!GameObjectBench::EnsureCurrent(state, level->Game)) {
            state.ResumeTiming();
            break;
        }
        level->AddUnits(kPlaced, false);
        level->BlockHalf();
        AddLocations(*level);
        tArray<cEntity*> army(1);
        for (auto& unit : level->Units)
            army.Add(unit.get());
        state.ResumeTiming();
        cStartLocation::PlaceEntities(army);
        state.PauseTiming();
        // Two units stand on the locations; the others were placed by the search round them.
        for (auto& unit : level->Units) {
            const tVec3 p = unit->GetPosition();
            searched += (p.x != 300.0f && p.x != 340.0f) || p.y != 400.0f ? 1 : 0;
        }
        ++armies;
        level.reset();
        state.ResumeTiming();
    }
    ReportWork(state, "units placed by search", armies > 0 ? double(searched) / double(armies) : 0.0);
}
BENCHMARK(BM_PlaceArmy200HalfBlocked)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(10));

// The same units set on the same centre without a search.
void BM_PlaceArmyBaseline200(benchmark::State& state)
{
    int64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<tLevel>();
        level->AddUnits(kPlaced, false);
        level->BlockHalf();
        state.ResumeTiming();
        for (auto& unit : level->Units) {
            unit->SetPos({320.0f, 400.0f, level->World->GetHeightAt(tVec2(320.0f, 400.0f), false)});
            unit->SetRot(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, 0.0f));
            ++placed;
        }
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    ReportWork(state, "units placed", double(placed));
}
BENCHMARK(BM_PlaceArmyBaseline200)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(10));
} // namespace
