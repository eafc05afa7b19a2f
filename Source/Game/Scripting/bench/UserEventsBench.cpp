// 10 000 user events through the host: each posted by the script's PostUserEvent, heard by one user event
// and run through ExecPublic (current event, two cells, the machine's run of a public that calls one
// native); ms per 10 000 and heap objects per event. Beside it the least the same work can cost: the
// machine's Exec of that public with the same two cells, 10 000 times, no router and no host.
#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Libs/Objects/MessageRouter.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"
#include "Source/Game/Scripting/ScriptEvents.h"

namespace
{
constexpr int32_t kEvents = 10000;
constexpr int32_t kUserEvent = 6;

int64_t g_Runs = 0;
Platform::Amx::Cell Count(Platform::Amx::Machine&, const Platform::Amx::Cell* params)
{
    g_Runs += params[1] == 7 ? 1 : 0;
    return 0;
}
const Platform::Amx::NativeEntry kCounting[] = {{"count", &Count}, {nullptr, nullptr}};

constexpr const char* kProgram = R"(
.native count
.public on
on:
    proc
    push.s 16
    push.c 4
    sysreq.c count
    stack 8
    retn
)";

struct sScript
{
    Platform::TemporaryDirectory folder;
    std::unique_ptr<cGameScript> script;
    int32_t on = -1;
};

sScript& Script()
{
    static sScript* held = nullptr;
    if (held != nullptr)
        return *held;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    RegisterGameNatives();
    NativeTableList::GetInstance()->Add(kCounting);
    held = new sScript;
    const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kProgram);
    const std::string path = held->folder.GetPath() + "/bench.amx";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(assembled.image.data()), std::streamsize(assembled.image.size()));
    held->script = std::make_unique<cGameScript>();
    held->script->Load(path.c_str());
    held->script->BuildPublicTable();
    held->on = held->script->FindPublicIndex("on");
    new cScriptUserEvent(held->script.get(), held->on, kUserEvent);
    return *held;
}

void Report(benchmark::State& state, int64_t runs, int64_t heapObjects)
{
    const double batches = double(state.iterations());
    ReportWork(state, "runs/batch", double(runs) / batches);
    state.counters["allocs/event"] = double(heapObjects) / (batches * kEvents);
}
} // namespace

static void BM_TenThousandUserEventsThroughExecPublic(benchmark::State& state)
{
    sScript& held = Script();
    g_Runs = 0;
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
        for (int32_t i = 0; i < kEvents; ++i)
            held.script->PostUserEvent(kUserEvent, 7);
    Report(state, g_Runs, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_TenThousandUserEventsThroughExecPublic)->Unit(benchmark::kMillisecond);

static void BM_TenThousandMachineExecsBaseline(benchmark::State& state)
{
    sScript& held = Script();
    g_Runs = 0;
    const std::array<Platform::Amx::Cell, 2> cells{512, 7};
    Platform::Amx::Cell result = 0;
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
        for (int32_t i = 0; i < kEvents; ++i)
            held.script->GetMachine()->Exec(result, held.on, cells);
    Report(state, g_Runs, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_TenThousandMachineExecsBaseline)->Unit(benchmark::kMillisecond);

