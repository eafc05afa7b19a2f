// The movement service at realistic unit counts: how many ticks one order of 50 or 200 units needs
// until every unit has its path (the sample level's grid and a generated 512 map of rooms), the cost of
// one "GameLogic" second with 50 or 200 movers walking their paths (units steered by a plain stepper, new
// orders on arrival) with the heap objects each tick makes, and the grid rebuild after a building's
// footprint is removed: its dirty rectangle against the whole grid; and a loaded battle's movement service
// put back from its saved text at 500 and 2000 movers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/ClassLists.h"
#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/AgentMovement.h"
#include "Source/Game/Movement/MovementDescriptor.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Movement/MovementPath.h"
#include "Source/Game/Movement/MovementState.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
void RegisterBenchClasses()
{
    static const bool registered = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Movement>();
        return true;
    }();
    (void)registered;
}

enum BenchLevel : int64_t
{
    kSampleLevel = 0,
    kRooms512 = 1,
};

// The sample level's first derived grid as committed by the grid test (the standing tank's disc
// included): blocked where it is above 0.
std::unique_ptr<cPassabilityGrid> SampleLevelPassability()
{
    std::ifstream in(QV_MOVEMENT_TEST_DATA "/SampleLevelGrids.bin", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    constexpr int32_t n = 129;
    auto grid = std::make_unique<cPassabilityGrid>(n, n);
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            const size_t i = size_t(y) * n + size_t(x);
            grid->Set(x, y, i < bytes.size() && int8_t(bytes[i]) > 0 ? uint8_t(64) : uint8_t(0));
        }
    return grid;
}

// Rooms of 32 cells with a door in the middle of every wall piece.
std::unique_ptr<cPassabilityGrid> RoomsPassability(int32_t n)
{
    auto grid = std::make_unique<cPassabilityGrid>(n, n);
    for (int32_t w = 32; w < n; w += 32)
        for (int32_t i = 0; i < n; ++i)
            if (i % 32 != 16)
            {
                grid->Set(w, i, 64);
                grid->Set(i, w, 64);
            }
    return grid;
}

// A unit that walks its published path at its speed, a stand-in for the unit controller.
class cBenchUnit : public cObject
{
public:
    cBenchUnit(cMovementManager& manager, const tVec2& at) : m_Actor(std::make_unique<cUnitActor>())
    {
        m_Actor->SetPosition(at.x, at.y);
        m_Actor->AddListener(kActorPathChanged, new cEvent::cCallBackVoid(this, cEvent::Function<&cBenchUnit::OnPath>()));
        manager.AddActor(m_Actor.get());
    }
    ~cBenchUnit() override { m_Actor.reset(); }

    void OnPath()
    {
        m_Path.clear();
        if (const cMovementPath* path = m_Actor->GetPublishedPath())
            m_Path = path->GetPoints();
        m_Next = 1;
        m_HadPath = m_HadPath || !m_Path.empty();
    }
    void Step(float seconds)
    {
        if (m_Next >= m_Path.size())
            return;
        const tVec2 here = m_Actor->GetRealPosition();
        const tVec2 to = m_Path[m_Next];
        const float dx = to.x - here.x, dy = to.y - here.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        const float move = m_Actor->GetSpeed() * seconds;
        if (d <= move)
        {
            m_Actor->SetPosition(to.x, to.y);
            ++m_Next;
        }
        else
            m_Actor->SetPosition(here.x + dx / d * move, here.y + dy / d * move);
    }
    cUnitActor* Actor() const { return m_Actor.get(); }
    bool HadPath() const { return m_HadPath; }
    void ForgetPath() { m_HadPath = false; }

private:
    std::unique_ptr<cUnitActor> m_Actor;
    std::vector<tVec2> m_Path;
    size_t m_Next = 0;
    bool m_HadPath = false;
};

struct BenchScene
{
    std::unique_ptr<cPassabilityGrid> Passability;
    std::unique_ptr<cMovementManager> Manager;
    std::vector<std::unique_ptr<cBenchUnit>> Units;
    tVec2 Far;

    ~BenchScene()
    {
        Units.clear();
        if (Manager != nullptr && Passability != nullptr)
            Manager->UnregisterGrid(Passability.get());
        Manager.reset();
    }
};

// Units on free cells of a block in one corner, two cells apart; the order's target in the far corner.
std::unique_ptr<BenchScene> MakeScene(BenchLevel level, int32_t units)
{
    RegisterBenchClasses();
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    auto scene = std::make_unique<BenchScene>();
    scene->Passability = level == kSampleLevel ? SampleLevelPassability() : RoomsPassability(512);
    const int32_t n = scene->Passability->GetWidth();
    scene->Manager = std::make_unique<cMovementManager>(float(n - 1), float(n - 1), 3);
    scene->Manager->RegisterGrid(scene->Passability.get());
    const cMovementGrid& grid = *scene->Manager->GetMovementMap().GetGridForSizeClass(1);
    for (int32_t y = 3; y < n - 3 && int32_t(scene->Units.size()) < units; y += 2)
        for (int32_t x = 3; x < n / 2 && int32_t(scene->Units.size()) < units; x += 2)
            if (grid.GetCell(x, y) <= 0)
                scene->Units.push_back(std::make_unique<cBenchUnit>(*scene->Manager, tVec2{float(x) + 0.5f, float(y) + 0.5f}));
    scene->Far = scene->Manager->GetMovementMap().FindNearestFreeCell(float(n) - 12.0f, float(n) - 12.0f, 1);
    return scene;
}

void OrderAll(BenchScene& scene, const tVec2& target)
{
    for (const std::unique_ptr<cBenchUnit>& unit : scene.Units)
    {
        auto* request = new cMovementDescriptor;
        request->AddActor(unit->Actor());
        request->SetTarget(target.x, target.y);
        request->SetExpectedMemberCount(int32_t(scene.Units.size()));
        scene.Manager->SubmitRequest(request);
    }
}

void BM_TicksUntilAnOrderHasAllItsPaths(benchmark::State& state)
{
    const auto level = BenchLevel(state.range(0));
    const auto count = int32_t(state.range(1));
    int64_t ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<BenchScene> scene = MakeScene(level, count);
        state.ResumeTiming();
        OrderAll(*scene, scene->Far);
        cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
        ticks = 0;
        const auto allHavePaths = [&scene] {
            for (const std::unique_ptr<cBenchUnit>& unit : scene->Units)
                if (!unit->HadPath())
                    return false;
            return true;
        };
        while (!allHavePaths() && ticks < 100000)
        {
            domain->Update(1.0f / kMovementTickFrequency);
            ++ticks;
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    ReportWork(state, "ticks", double(ticks));
}
BENCHMARK(BM_TicksUntilAnOrderHasAllItsPaths)
    ->ArgsProduct({{kSampleLevel, kRooms512}, {50, 200}})
    ->Unit(benchmark::kMillisecond);

// One "GameLogic" second (30 ticks, the grouping passes, goal assignments and arrival checks) with every
// unit walking; an arrived unit gets a new order across the level.
void BM_GameLogicSecondWithMovers(benchmark::State& state)
{
    const auto count = int32_t(state.range(0));
    std::unique_ptr<BenchScene> scene = MakeScene(kRooms512, count);
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    const float step = 1.0f / kMovementTickFrequency;
    const tVec2 corners[2] = {scene->Far, tVec2{6.5f, 6.5f}};
    int32_t leg = 0;
    const auto second = [&] {
        for (int32_t t = 0; t < int32_t(kMovementTickFrequency); ++t)
        {
            for (const std::unique_ptr<cBenchUnit>& unit : scene->Units)
                unit->Step(step);
            domain->Update(step);
        }
        if (scene->Manager->GetGroupCount() == 0 && scene->Manager->GetPendingRequestCount() == 0)
        {
            leg ^= 1;
            OrderAll(*scene, corners[leg]);
        }
    };
    OrderAll(*scene, corners[0]);
    // The first seconds find the paths; the rest is walking.
    for (int32_t i = 0; i < 3; ++i)
        second();
    const int64_t before = GetBenchHeapObjects();
    int64_t seconds = 0;
    for (auto _ : state)
    {
        second();
        ++seconds;
    }
    state.counters["allocs/tick"] =
        double(GetBenchHeapObjects() - before) / double(std::max<int64_t>(seconds, 1) * int64_t(kMovementTickFrequency));
    ReportWork(state, "unit steps", double(seconds) * kMovementTickFrequency * double(scene->Units.size()));
}
BENCHMARK(BM_GameLogicSecondWithMovers)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// A 512 level with a building's square footprint every 24 cells; one dies. Alone in its update only the
// rectangle around it is rebuilt; with a second removal in the same update the whole grid is.
void BM_GridRebuildAfterABuildingDies(benchmark::State& state)
{
    const bool rectangle = state.range(0) == 0;
    RegisterBenchClasses();
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    auto manager = std::make_unique<cMovementManager>(511.0f, 511.0f, 3);
    std::vector<std::unique_ptr<cPathfinderObject>> buildings;
    cMovementMap& map = manager->GetMovementMap();
    map.BeginGridUpdate();
    for (float y = 12.0f; y < 500.0f; y += 24.0f)
        for (float x = 12.0f; x < 500.0f; x += 24.0f)
        {
            auto building = std::make_unique<cPathfinderObject>();
            building->SetPosition(x, y);
            const tVec2 a{x - 4.0f, y - 4.0f}, b{x + 4.0f, y - 4.0f}, c{x + 4.0f, y + 4.0f}, d{x - 4.0f, y + 4.0f};
            building->GetShape().AddTriangle(a, b, c);
            building->GetShape().AddTriangle(a, c, d);
            map.AddPathfinderObject(building.get());
            buildings.push_back(std::move(building));
        }
    map.EndGridUpdate();
    cPathfinderObject* dying = buildings[buildings.size() / 2].get();
    cPathfinderObject* other = buildings[buildings.size() / 3].get();
    int64_t rebuilds = 0;
    for (auto _ : state)
    {
        map.BeginGridUpdate();
        map.RemovePathfinderObject(dying);
        if (!rectangle)
            map.RemovePathfinderObject(other);
        map.EndGridUpdate();
        state.PauseTiming();
        map.BeginGridUpdate();
        map.AddPathfinderObject(dying);
        if (!rectangle)
            map.AddPathfinderObject(other);
        map.EndGridUpdate();
        state.ResumeTiming();
        ++rebuilds;
    }
    ReportWork(state, "rebuilds", double(rebuilds));
    map.BeginGridUpdate();
    for (const std::unique_ptr<cPathfinderObject>& building : buildings)
        map.RemovePathfinderObject(building.get());
    map.EndGridUpdate();
}
BENCHMARK(BM_GridRebuildAfterABuildingDies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The bench units by number, both ways hashed, as the world's registry finds entities.
class cBenchOwners : public cMovementOwners
{
public:
    explicit cBenchOwners(const BenchScene& scene)
    {
        for (size_t i = 0; i < scene.Units.size(); ++i)
        {
            m_Movers.emplace(uint32_t(i + 1), scene.Units[i]->Actor());
            m_Numbers.emplace(scene.Units[i]->Actor(), uint32_t(i + 1));
        }
    }
    uint32_t OwnerOf(const cActor& actor) const override
    {
        const auto found = m_Numbers.find(&actor);
        return found != m_Numbers.end() ? found->second : 0;
    }
    cUnitActor* FindMover(uint32_t id) const override
    {
        const auto found = m_Movers.find(id);
        return found != m_Movers.end() ? found->second : nullptr;
    }
    cPathfinderObject* FindObstacle(uint32_t) const override { return nullptr; }
    void DropObstacle(cPathfinderObject&) const override {}

private:
    std::unordered_map<uint32_t, cUnitActor*> m_Movers;
    std::unordered_map<const cActor*, uint32_t> m_Numbers;
};

// A loaded battle's movement service put back: 500 and 2000 standing movers read from the text their service
// wrote, footprints lifted and stamped again. Linear: the time per mover stays. Release, a loaded machine,
// medians of three, CPU time: 0.32 and 1.54 ms (while each mover was looked for among those placed with a
// linear search: 0.50 and 3.95 ms, 7.9 times as long for four times the movers).
void BM_MovementRestoreOfStandingMovers(benchmark::State& state)
{
    const auto count = int32_t(state.range(0));
    std::unique_ptr<BenchScene> scene = MakeScene(kRooms512, count);
    const cBenchOwners owners(*scene);
    const cString saved = WriteMovementState(*scene->Manager, owners);
    int64_t restores = 0;
    for (auto _ : state)
    {
        if (!ReadMovementState(*scene->Manager, saved, owners))
        {
            state.SkipWithError("the written movement did not read back");
            return;
        }
        ++restores;
    }
    state.counters["restores"] = double(restores);
    ReportWork(state, "movers", double(scene->Manager->GetRegistrySize()));
    state.counters["time_per_mover"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MovementRestoreOfStandingMovers)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace
