// A script's property read by name: 1 000 000 calls of the native GetPropertyFloat on one object (handle
// resolved, name read from the script's memory, property found through the class, attributes checked),
// ms per million and heap objects per read. Beside it the plain way of the same reads: the property found
// once and read through its accessor a million times.
#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "Libs/Engine/Script/ScriptObjectHandles.h"
#include "Libs/Objects/Property.h"
#include "Platform/Amx/Assembler.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/Missions/Modifiers.h"
#include "Source/Game/Scripting/GameNatives.h"
#include "Source/Game/Scripting/GameScript.h"

namespace
{
// Reads in one iteration, so the time reported per iteration is directly the time per million.
constexpr int32_t kReads = 1000000;

struct sHeld
{
    Platform::TemporaryDirectory folder;
    std::unique_ptr<cGameScript> script;
    Platform::Amx::NativeFunction getFloat = nullptr;
    cModifier object;
    Platform::Amx::Cell handle = 0;
    Platform::Amx::Cell name = 0;
};

sHeld& Held()
{
    // Built once, by whichever benchmark asks first, and never freed. Both benchmarks then read
    // the same object, and the setup stays outside their timed loops.
    static sHeld* held = [] {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Reinforcement>();
        RegisterGameNatives();
        auto* h = new sHeld;
        // The program does nothing; it is there to give the script a machine whose memory can hold
        // the property's name.
        const Platform::Amx::AssemblyResult assembled = Platform::Amx::Assemble(".public main\nmain:\n proc\n retn\n");
        const std::string path = h->folder.GetPath() + "/bench.amx";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(assembled.image.data()), std::streamsize(assembled.image.size()));
        h->script = std::make_unique<cGameScript>();
        h->script->Load(path.c_str());
        // This table ends with an entry whose name is null.
        for (const Platform::Amx::NativeEntry* e = GetGeneralNatives(); e->name != nullptr; ++e)
            if (std::strcmp(e->name, "GetPropertyFloat") == 0)
                h->getFloat = e->function;
        // The value must be above zero, because Report takes a sum of 0 as a sign that the reads
        // failed.
        h->object.SetValue4HardMax(2.5f);
        h->handle = cScriptObjectHandles::GetInstance()->GetHandle(&h->object);
        // The native takes the name as an address in the machine's memory. Its 13 characters and
        // the terminator fit in the 32 cells.
        h->script->GetMachine()->Allot(32, h->name);
        h->script->GetMachine()->SetString(h->name, "Value4HardMax", false, 32);
        return h;
    }();
    return *held;
}

void Report(benchmark::State& state, double sum, int64_t heapObjects)
{
    const double batches = double(state.iterations());
    // Reads that yield nothing are reported as 0 reads, not as a fast run. Three iterations of 2.5
    // sum to 7 500 000, so 3 000 000 reads are reported.
    ReportWork(state, "reads", batches * kReads * (sum > 0.0 ? 1.0 : 0.0));
    state.counters["allocs/read"] = double(heapObjects) / (batches * kReads);
}
} // namespace

static void BM_MillionGetPropertyFloatByName(benchmark::State& state)
{
    sHeld& held = Held();
    Platform::Amx::Machine& machine = *held.script->GetMachine();
    const std::array<Platform::Amx::Cell, 2> arguments{held.handle, held.name};
    double sum = 0.0;
    // Counted after the setup, so only allocations made from here on are reported.
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
        for (int32_t i = 0; i < kReads; ++i)
        {
            Platform::Amx::Cell result = 0;
            machine.CallNative(held.getFloat, arguments, result);
            // The cell holds the float's bits, so it is reinterpreted, not converted.
            sum += double(std::bit_cast<float>(result));
        }
    Report(state, sum, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_MillionGetPropertyFloatByName)->Unit(benchmark::kMillisecond);

static void BM_MillionPropertyReadsThroughTheFoundProperty(benchmark::State& state)
{
    sHeld& held = Held();
    // The search by name is done once, outside the loop; leaving it out of the timing is the point
    // of this baseline.
    const cProperty* property = held.object.GetDescriptor()->FindProperty(cString("Value4HardMax"));
    double sum = 0.0;
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state)
        for (int32_t i = 0; i < kReads; ++i)
        {
            // Keeps the compiler from assuming the pointer is unchanged and merging the reads into
            // one.
            benchmark::DoNotOptimize(property);
            sum += double(property->GetFloat(&held.object));
        }
    Report(state, sum, GetBenchHeapObjects() - before);
}
BENCHMARK(BM_MillionPropertyReadsThroughTheFoundProperty)->Unit(benchmark::kMillisecond);
