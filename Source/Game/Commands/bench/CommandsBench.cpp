// Command executors at a realistic unit count: 2,000 executors refreshed at 10 Hz for one "GameLogic"
// second, each cycling through waits and script events (ms per second, allocations per refresh round);
// and the table's dispatch of one order beside a direct virtual call.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Runtime/CustomAllocRequests.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Commands/StateHandlerTable.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"

namespace
{
constexpr int32_t kExecutors = 2000;
constexpr float kRefresh = 0.1f;

void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterObjectsClasses();
    RegisterSceneClasses();
    RegisterEngineClasses();
    RegisterControllersClasses();
    RegisterCommandsClasses();
    RegisterMovementClasses();
    RegisterWeaponsClasses();
}

tQMessageBase* CycleOrder(int32_t i, int32_t k)
{
    if (k == 1)
    {
        auto* event = new cCmdThrowEvent;
        event->SetParam(i);
        event->SetQueuing(kQueuingCycle);
        return event;
    }
    auto* wait = new cCmdWait;
    wait->SetTime(k == 0 ? 0.3f : 0.2f);
    wait->SetQueuing(kQueuingCycle);
    return wait;
}

void BM_ExecutorsForOneGameLogicSecond(benchmark::State& state)
{
    RegisterOnce();
    cUnitCommandExecutorBase base;
    base.SetRefreshFrequency(10.0f);
    std::vector<cUnitCommandExecutor*> executors;
    for (int32_t i = 0; i < kExecutors; ++i)
    {
        auto* executor = new cUnitCommandExecutor;
        executor->SetBase(&base);
        for (int32_t k = 0; k < 3; ++k)
            executor->PostCommand(CycleOrder(i, k), kAddQueueOnly);
        executors.push_back(executor);
    }
    // The first round takes the orders.
    for (cUnitCommandExecutor* executor : executors)
        executor->UpdateState(kRefresh);
    uint64_t rounds = 0;
    uint64_t news = 0;
    uint64_t pooled = 0;
    for (auto _ : state)
    {
        const uint64_t newsBefore = GetBenchHeapObjects();
        const uint64_t pooledBefore = GetCustomAllocRequests();
        for (int32_t refresh = 0; refresh < 10; ++refresh)
            for (cUnitCommandExecutor* executor : executors)
                executor->UpdateState(kRefresh);
        news += GetBenchHeapObjects() - newsBefore;
        pooled += GetCustomAllocRequests() - pooledBefore;
        rounds += 10;
    }
    state.counters["heap objects per refresh round"] = double(news) / double(rounds);
    state.counters["pooled blocks per refresh round"] = double(pooled) / double(rounds);
    for (cUnitCommandExecutor* executor : executors)
        delete executor;
}
BENCHMARK(BM_ExecutorsForOneGameLogicSecond)->Unit(benchmark::kMillisecond);

void BM_TableDispatch(benchmark::State& state)
{
    RegisterOnce();
    cUnitCommandExecutor executor;
    cSTATE_Hauled hauled;
    cCmdUnlink unlink;
    cStateHandlerTable& table = *executor.GetTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.Dispatch(executor, hauled, unlink));
}
BENCHMARK(BM_TableDispatch);

struct cDirectHandler
{
    virtual ~cDirectHandler() = default;
    virtual int32_t Handle(tMessageBase*) { return kResultDone; }
};

void BM_DirectVirtualCall(benchmark::State& state)
{
    cDirectHandler handler;
    cDirectHandler* through = &handler;
    benchmark::DoNotOptimize(through);
    cCmdUnlink unlink;
    for (auto _ : state)
        benchmark::DoNotOptimize(through->Handle(&unlink));
}
BENCHMARK(BM_DirectVirtualCall);
} // namespace
