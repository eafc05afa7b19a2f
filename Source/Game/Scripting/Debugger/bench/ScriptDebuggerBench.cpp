// Line notifications with the debugger enabled but its window hidden, against the same program in a
// machine without the debug hook (the debugger disabled): 10,000 turns of a loop of two lines per run.
// The goal: the enabled, hidden debugger costs under a fifth more. Work counter: lines run.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Libs/Engine/Script/LevelScript.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/Clock.h"
#include "Platform/Amx/Assembler.h"
#include "Source/ClassLists.h"
#include "Source/Game/Scripting/Debugger/ScriptDebugger.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kTurns = 10000;
constexpr int32_t kLinesPerTurn = 2;

constexpr const char* kLoop = R"(
.file 0 "loop.p"
main:
    proc
    zero count
loop:
    .line 1
    inc count
    .line 2
    load.pri count
    const.alt 10000
    jsless loop
    zero.pri
    retn
.data
count: .cell 0
)";

int32_t Report(Platform::Amx::Machine& machine)
{
    return GetScriptDebugger()->OnDebugNotification(machine);
}

void Prepare()
{
    static const bool ready = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::ScriptDebugger>();
        TimeSystem::Get()->Init();
        GetTimeManager();
        GetSettings()->SetNumber(kScriptDebuggerSection, "Visible", 0.0f, kSettingUser, kSettingLocal);
        return true;
    }();
    (void)ready;
}

void RunLines(benchmark::State& state, bool debugged)
{
    Prepare();
    cScript script;
    Platform::Amx::Machine machine;
    if (debugged)
    {
        GetScriptDebugger()->RegisterScript(cString(), script, machine);
        machine.SetDebugHook(&Report);
    }
    const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(kLoop);
    if (!assembled.ok || machine.Init(assembled.image) != Platform::Amx::Error::None)
    {
        state.SkipWithError("the loop does not load");
        return;
    }
    int64_t lines = 0;
    for (auto _ : state)
    {
        Platform::Amx::Cell result = 0;
        machine.Exec(result, Platform::Amx::Machine::kExecMain);
        benchmark::DoNotOptimize(result);
        lines += int64_t(kTurns) * kLinesPerTurn;
    }
    Platform::Amx::Cell count = 0;
    machine.ReadCell(0, count);
    ReportWork(state, "lines", count == kTurns ? double(lines) : 0.0);
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
    if (debugged)
        GetScriptDebugger()->UnregisterScript(machine);
}

void BM_LinesDebuggerDisabled(benchmark::State& state)
{
    RunLines(state, false);
}
BENCHMARK(BM_LinesDebuggerDisabled)->Unit(benchmark::kMillisecond);

void BM_LinesDebuggerEnabledHidden(benchmark::State& state)
{
    RunLines(state, true);
}
BENCHMARK(BM_LinesDebuggerEnabledHidden)->Unit(benchmark::kMillisecond);
} // namespace
