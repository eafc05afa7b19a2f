// Command executors at a realistic unit count: 2,000 executors refreshed at 10 Hz for one "GameLogic"
// second, each cycling through waits and script events (ms per second, allocations per refresh round);
// 50 and 200 units moving, following and turning for one "GameLogic" second against the same number
// standing by; 40 and 160 soldiers walking to vehicles that wait for them against as many standing by;
// and the table's dispatch of one order beside a direct virtual call.
#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Libs/Runtime/CustomAllocRequests.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/StateHandlerTable.h"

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
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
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

// One untimed round first (it takes the orders), then ten refreshes of every executor per iteration, with
// the heap objects and pooled blocks each round costs.
void TimeRefreshRounds(benchmark::State& state, const std::vector<cUnitCommandExecutor*>& executors)
{
    for (cUnitCommandExecutor* executor : executors)
        executor->UpdateState(kRefresh);
    uint64_t rounds = 0;
    uint64_t news = 0;
    uint64_t pooled = 0;
    uint64_t updated = 0;
    for (auto _ : state)
    {
        const uint64_t newsBefore = GetBenchHeapObjects();
        const uint64_t pooledBefore = GetCustomAllocRequests();
        for (int32_t refresh = 0; refresh < 10; ++refresh)
            for (cUnitCommandExecutor* executor : executors) {
                executor->UpdateState(kRefresh);
                ++updated;
            }
        news += GetBenchHeapObjects() - newsBefore;
        pooled += GetCustomAllocRequests() - pooledBefore;
        rounds += 10;
    }
    state.counters["heap objects per refresh round"] = double(news) / double(rounds);
    state.counters["pooled blocks per refresh round"] = double(pooled) / double(rounds);
    ReportWork(state, "executor refreshes", double(updated));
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
    TimeRefreshRounds(state, executors);
    for (cUnitCommandExecutor* executor : executors)
        delete executor;
}
BENCHMARK(BM_ExecutorsForOneGameLogicSecond)->Unit(benchmark::kMillisecond);

// A unit that moves and turns slowly, without a mover in the movement service, so its move is issued again
// at each update: the dearest case of the move update.
class cBenchUnit : public cUnitOrderSeam
{
public:
    tVec3 GetPosition(cEntity*) override { return tVec3{1, 2, 0}; }
    bool HasUnitController(cEntity*) override { return true; }
    int32_t GetMovementState(cEntity*) override { return 3; }
    void MoveTo(cEntity*, float x, float, int32_t, bool, bool, bool, bool, bool) override { moves += x > 0.0f ? 1 : 0; }
    float GetCurrentDirection(cEntity*) override { return 0.0f; }
    uint64_t moves = 0;
};

class cBenchAI : public cUnitAISeam
{
public:
    void ExecuteActions(cFlags& flags) override { requests += uint64_t(flags.GetFlags() & 1); }
    uint64_t requests = 0;
};

class cBenchOwner : public cCommandOwnerSeam
{
public:
    cUnitAISeam* GetUnitAI(cEntity*) override { return &ai; }
    cBenchAI ai;
};

// Kind 0: a move to (50, 60); 1: a follow of the unit before; 2: a turn it never finishes.
void BM_UnitOrdersForOneGameLogicSecond(benchmark::State& state)
{
    RegisterOnce();
    const auto units = int32_t(state.range(0));
    const bool standingBy = state.range(1) != 0;
    cBenchUnit unit;
    cBenchOwner owner;
    SetUnitOrderSeam(&unit);
    SetCommandOwnerSeam(&owner);
    cUnitCommandExecutorBase base;
    for (auto set : {&cCommandExecutorBase::SetAbleToMove, &cCommandExecutorBase::SetAbleToTurn})
        (base.*set)(true);
    std::vector<cEntity*> entities;
    std::vector<cUnitCommandExecutor*> executors;
    for (int32_t i = 0; i < units; ++i)
    {
        auto* entity = new cEntity;
        auto* executor = new cUnitCommandExecutor;
        executor->SetOwner(entity);
        executor->SetBase(&base);
        tQMessageBase* order = nullptr;
        if (standingBy)
        {
            auto* wait = new cCmdWait;
            wait->SetTime(1e9f);
            order = wait;
        }
        else if (i % 3 == 0)
        {
            auto* move = new cCmdMove;
            move->SetPos(tVec3{50, 60, 0});
            order = move;
        }
        else if (i % 3 == 1)
        {
            auto* follow = new cCmdFollow;
            follow->SetTarget(entities.back());
            follow->SetDistance(1.0f);
            order = follow;
        }
        else
        {
            auto* turn = new cCmdTurn;
            turn->SetTarget(tVec3{2.0f, -600000.0f, 0});
            order = turn;
        }
        executor->PostCommand(order, kAddAndRun);
        entities.push_back(entity);
        executors.push_back(executor);
    }
    TimeRefreshRounds(state, executors);
    benchmark::DoNotOptimize(unit.moves + owner.ai.requests);
    for (cUnitCommandExecutor* executor : executors)
        delete executor;
    for (cEntity* entity : entities)
        delete entity;
    SetUnitOrderSeam(nullptr);
    SetCommandOwnerSeam(nullptr);
}
// The second argument 1 is the baseline: the same executors in a long wait.
// Guns dug in and medics healing, refreshed at 10 Hz for one "GameLogic" second, against as many units
// standing by: the support states' updates and their unit AI requests. Counts the heap objects of a
// refresh round.
class cBenchPatients : public cUnitOrderSeam
{
public:
    bool IsSoldier(cEntity*) override { return true; }
};

void BM_SupportStatesForOneGameLogicSecond(benchmark::State& state)
{
    RegisterOnce();
    const auto units = int32_t(state.range(0));
    const bool standingBy = state.range(1) != 0;
    cBenchPatients unit;
    cBenchOwner owner;
    SetUnitOrderSeam(&unit);
    SetCommandOwnerSeam(&owner);
    cUnitCommandExecutorBase base;
    cEntity patient;
    std::vector<cEntity*> entities;
    std::vector<cUnitCommandExecutor*> executors;
    for (int32_t i = 0; i < units; ++i)
    {
        auto* entity = new cEntity;
        auto* executor = new cUnitCommandExecutor;
        executor->SetOwner(entity);
        executor->SetBase(&base);
        if (standingBy)
            executor->SetState_(new cSTATE_StandBy);
        else if (i % 2 == 0)
            executor->SetState_(new cSTATE_Digin);
        else
        {
            auto* heal = new cSTATE_Heal;
            heal->SetHealed(&patient);
            executor->SetState_(heal);
        }
        entities.push_back(entity);
        executors.push_back(executor);
    }
    TimeRefreshRounds(state, executors);
    benchmark::DoNotOptimize(owner.ai.requests);
    for (cUnitCommandExecutor* executor : executors)
        delete executor;
    for (cEntity* entity : entities)
        delete entity;
    SetUnitOrderSeam(nullptr);
    SetCommandOwnerSeam(nullptr);
}
BENCHMARK(BM_SupportStatesForOneGameLogicSecond)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_UnitOrdersForOneGameLogicSecond)->Args({50, 0})->Args({50, 1})->Args({200, 0})->Args({200, 1})->Unit(benchmark::kMicrosecond);

void BM_TableDispatch(benchmark::State& state)
{
    RegisterOnce();
    cUnitCommandExecutor executor;
    cSTATE_Hauled hauled;
    cCmdUnlink unlink;
    cStateHandlerTable& table = *executor.GetTable();
    int64_t handled = 0;
    for (auto _ : state) {
        const int32_t result = table.Dispatch(executor, hauled, unlink);
        benchmark::DoNotOptimize(result);
        handled += result != kResultNotTaken ? 1 : 0;
    }
    ReportWork(state, "messages handled", double(handled));
}
BENCHMARK(BM_TableDispatch);

// Never inlined, and with an effect of its own (as every handler of the table has): the compiler would
// otherwise test the type and fold the call away, which the table's handlers, out of its sight, never allow.
struct cDirectHandler
{
    virtual ~cDirectHandler() = default;
    [[gnu::noinline]] virtual int32_t Handle(tMessageBase*)
    {
        ++Handled;
        return kResultDone;
    }
    int64_t Handled = 0;
};

void BM_DirectVirtualCall(benchmark::State& state)
{
    cDirectHandler handler;
    cCmdUnlink unlink;
    int64_t handled = 0;
    for (auto _ : state) {
        // Opaque on every call, as the table's own pointer is: the lookup of the call may not leave the loop.
        cDirectHandler* through = &handler;
        benchmark::DoNotOptimize(through);
        const int32_t result = through->Handle(&unlink);
        benchmark::DoNotOptimize(result);
        handled += result != kResultNotTaken ? 1 : 0;
    }
    ReportWork(state, "messages handled", double(handled));
}
BENCHMARK(BM_DirectVirtualCall);
// Soldiers walking to vehicles that wait for them, refreshed at 10 Hz for one "GameLogic" second, against
// as many units standing by: the mounting update (its path renewal test and reaction request) and the
// waiting update of one vehicle for every eight soldiers. Counts the heap objects of a refresh round.
class cBenchBoarding : public cUnitOrderSeam
{
public:
    bool IsSoldier(cEntity* entity) override { return entity->GetComponentCount() == 0 && !IsCarrier(entity); }
    bool HasMountPoint(cEntity* entity) override { return IsCarrier(entity); }
    tVec3 GetPosition(cEntity* entity) override { return IsCarrier(entity) ? tVec3{40, 40, 0} : tVec3{1, 2, 0}; }
    void MoveTo(cEntity*, float x, float, int32_t, bool, bool, bool, bool, bool) override { moves += x > 0.0f ? 1 : 0; }
    bool IsCarrier(cEntity* entity) const
    {
        for (cEntity* carrier : carriers)
            if (carrier == entity)
                return true;
        return false;
    }
    std::vector<cEntity*> carriers;
    uint64_t moves = 0;
};

class cBenchIntake : public cBenchOwner
{
public:
    void ReceiveCommand(cEntity* entity, tQMessageBase* command, int32_t run) override
    {
        for (size_t i = 0; i < entities->size(); ++i)
            if ((*entities)[i] == entity)
            {
                (*executors)[i]->PostCommand(command, run);
                return;
            }
        delete command;
    }
    std::vector<cEntity*>* entities = nullptr;
    std::vector<cUnitCommandExecutor*>* executors = nullptr;
};

void BM_BoardingForOneGameLogicSecond(benchmark::State& state)
{
    RegisterOnce();
    const auto soldiers = int32_t(state.range(0));
    const bool standingBy = state.range(1) != 0;
    cBenchBoarding unit;
    cBenchIntake owner;
    std::vector<cEntity*> entities;
    std::vector<cUnitCommandExecutor*> executors;
    owner.entities = &entities;
    owner.executors = &executors;
    SetUnitOrderSeam(&unit);
    SetCommandOwnerSeam(&owner);
    cUnitCommandExecutorBase base;
    base.SetAbleToMount(true);
    base.SetAbleToMove(true);
    const int32_t vehicles = soldiers / 8;
    for (int32_t i = 0; i < vehicles + soldiers; ++i)
    {
        auto* entity = new cEntity;
        auto* executor = new cUnitCommandExecutor;
        executor->SetOwner(entity);
        executor->SetBase(&base);
        entities.push_back(entity);
        executors.push_back(executor);
        if (i < vehicles)
            unit.carriers.push_back(entity);
    }
    for (int32_t i = vehicles; i < vehicles + soldiers && !standingBy; ++i)
    {
        auto* mount = new cCmdMount;
        mount->SetTarget(entities[size_t((i - vehicles) % vehicles)]);
        mount->SetCmdFlags(4);
        mount->SetMovementGroupSize(8);
        executors[size_t(i)]->PostCommand(mount, kAddAndRun);
    }
    TimeRefreshRounds(state, executors);
    benchmark::DoNotOptimize(unit.moves + owner.ai.requests);
    for (cUnitCommandExecutor* executor : executors)
        delete executor;
    for (cEntity* entity : entities)
        delete entity;
    SetUnitOrderSeam(nullptr);
    SetCommandOwnerSeam(nullptr);
}
// The second argument 1 is the baseline: the same units standing by.
BENCHMARK(BM_BoardingForOneGameLogicSecond)->Args({40, 0})->Args({40, 1})->Args({160, 0})->Args({160, 1})->Unit(benchmark::kMicrosecond);
} // namespace
