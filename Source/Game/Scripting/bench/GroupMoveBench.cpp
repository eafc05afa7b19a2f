// A script's move order to a group of 10 000 soldiers: one call of the native CmdGroupMove (the group's
// units gathered, the command built once and a copy cloned for each unit's executor), ms per call and
// heap objects per copy. Beside it the plain way of the same orders: each unit's move built by hand and
// handed to its executor. The executors here only count and free what they are given.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Source/ClassLists.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/Messages.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

class cCountingExecutorBase : public cCommandExecutorBase
{
public:
    QV_DECLARE_DESCRIPTOR(cCountingExecutorBase)
};

// An executor that counts the orders it is given and frees them.
class cCountingExecutor : public cCommandExecutor
{
public:
    QV_DECLARE_DESCRIPTOR(cCountingExecutor)

    void PostCommand(tQMessageBase* command, int32_t) override
    {
        ++posted;
        delete command;
    }
    int64_t posted = 0;
};

QV_DEFINE_DESCRIPTOR(cCountingExecutorBase, cCommandExecutorBase, Creatable)
QV_DEFINE_DESCRIPTOR(cCountingExecutor, cCommandExecutor, Creatable)

namespace
{
constexpr int32_t kUnits = 10000;
constexpr const char* kGroup = "Marching";

struct sHeld
{
    std::vector<cCountingExecutor*> executors;
    Platform::Amx::Machine machine{256, 256};
    Platform::Amx::NativeFunction groupMove = nullptr;
    Platform::Amx::Cell name = 0;
    Platform::Amx::Cell position = 0;
};

sHeld& Held()
{
    static sHeld* held = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Commands>();
        cCountingExecutorBase::GetClassDescriptor();
        cCountingExecutor::GetClassDescriptor();
        RegisterGameNatives();
        auto* h = new sHeld;
        // The soldiers' template gives each its executor, as a level's templates do.
        auto* base = new cSoldierBase;
        base->AddComponentBase(new cCountingExecutorBase);
        cSelectorItem* group = cObjectGroups::GetInstance()->GetGroup(kGroup);
        for (int32_t i = 0; i < kUnits; ++i)
        {
            auto* soldier = new cSoldier;
            soldier->SetEntityBase(base);
            h->executors.push_back(soldier->GetComponent<cCountingExecutor>());
            group->Add(soldier);
        }
        const Platform::Amx::NativeEntry* table = GetGameNatives();
        for (int32_t i = 0; i < kGameNativeCount; ++i)
            if (std::strcmp(table[i].name, "CmdGroupMove") == 0)
                h->groupMove = table[i].function;
        h->machine.Allot(16, h->name);
        h->machine.SetString(h->name, kGroup, false, 16);
        h->machine.Allot(2, h->position);
        h->machine.WriteCell(h->position, std::bit_cast<Platform::Amx::Cell>(30.0f));
        h->machine.WriteCell(h->position + 4, std::bit_cast<Platform::Amx::Cell>(40.0f));
        return h;
    }();
    return *held;
}

int64_t Posted(const sHeld& held)
{
    int64_t posted = 0;
    for (const cCountingExecutor* executor : held.executors)
        posted += executor->posted;
    return posted;
}

void Report(benchmark::State& state, const sHeld& held, int64_t postedBefore, int64_t heapObjects)
{
    const double copies = double(Posted(held) - postedBefore);
    ReportWork(state, "copies", copies / double(state.iterations()));
    state.counters["allocs/copy"] = copies > 0.0 ? double(heapObjects) / copies : 0.0;
}
} // namespace

static void BM_CmdGroupMoveToTenThousandSoldiers(benchmark::State& state)
{
    sHeld& held = Held();
    // Group name, queuing 2, the position's address, flags 0, distance 0.
    const std::array<Platform::Amx::Cell, 5> arguments{held.name, 2, held.position, 0, 0};
    const int64_t postedBefore = Posted(held);
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
    {
        Platform::Amx::Cell result = 0;
        held.machine.CallNative(held.groupMove, arguments, result);
        benchmark::DoNotOptimize(result);
    }
    Report(state, held, postedBefore, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_CmdGroupMoveToTenThousandSoldiers)->Unit(benchmark::kMillisecond);

static void BM_TenThousandMovesBuiltByHandBaseline(benchmark::State& state)
{
    sHeld& held = Held();
    const int64_t postedBefore = Posted(held);
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
        for (cCountingExecutor* executor : held.executors)
        {
            auto* move = new cCmdMove;
            move->SetPos(tVec3{30.0f, 40.0f, 0.0f});
            move->SetMovementGroupSize(kUnits);
            move->SetQueuing(2);
            executor->PostCommand(move, 0);
        }
    Report(state, held, postedBefore, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_TenThousandMovesBuiltByHandBaseline)->Unit(benchmark::kMillisecond);
