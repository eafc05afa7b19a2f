// A message stream through 100 setup elements of 4 events each: the elements' class buckets against a
// plain switch on (class, type) that knows each element's events, both doing the same matching and
// AND checks. Neither may make a heap object per message.
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

#include "Libs/Editor/ScriptSetup/ScriptSetupEvents.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// Sends one fixed random set of messages through two matchers that hold the same events, so their
// times can be compared. SetupEventTables copies the events into one table object per element
// before timing, while SetupEventSwitchBaseline reads them from the shared data and keeps four
// flags per element. On both sides a fired event stays fired across messages and iterations until
// its element's AND holds; then a call is counted and the element starts over. Both hand their
// totals to ReportSetupBenchRun, which needs a heap count taken after the setup and before the
// timed loop.
constexpr int32_t kSetupBenchElements = 100;
constexpr int32_t kSetupBenchEvents = 4;
constexpr int32_t kSetupBenchClasses = 12;
constexpr int32_t kSetupBenchTypes = 4;
constexpr size_t kSetupBenchMessages = 4096;

struct tSetupBenchPair
{
    int32_t classId;
    int32_t type;
};

struct tSetupBenchData
{
    std::vector<std::array<tSetupBenchPair, kSetupBenchEvents>> elements;
    std::vector<tSetupBenchPair> messages;
};

const tSetupBenchData& SetupBenchData()
{
    static const tSetupBenchData data = [] {
        tSetupBenchData made;
        // The fixed seed, with plain modulo instead of a library distribution, gives the same
        // pairs on every run and platform. Elements are drawn before messages, so changing the
        // number of elements or events also changes the message stream.
        std::mt19937 random(135);
        // Class ids run from 100 to 111 and types from 0 to 3, which makes 48 possible pairs.
        // Nothing stops an element from drawing the same pair twice.
        auto pair = [&] {
            return tSetupBenchPair{100 + int32_t(random() % kSetupBenchClasses), int32_t(random() % kSetupBenchTypes)};
        };
        for (int32_t e = 0; e < kSetupBenchElements; ++e)
        {
            std::array<tSetupBenchPair, kSetupBenchEvents> events{};
            for (auto& event : events)
                event = pair();
            made.elements.push_back(events);
        }
        for (size_t m = 0; m < kSetupBenchMessages; ++m)
            made.messages.push_back(pair());
        return made;
    }();
    return data;
}

void ReportSetupBenchRun(benchmark::State& state, int64_t calls, int64_t messages, int64_t heapBefore)
{
    // Both totals cover the whole run: 10 iterations are 40960 messages, reported as 4096000
    // element messages, and "calls" likewise grows with the iteration count.
    const int64_t heap = GetBenchHeapObjects() - heapBefore;
    benchmark::DoNotOptimize(calls);
    state.counters["calls"] = double(calls);
    state.counters["heap objects per message"] = double(heap) / double(messages);
    ReportWork(state, "element messages", double(messages * kSetupBenchElements));
}

void SetupEventTables(benchmark::State& state)
{
    const tSetupBenchData& data = SetupBenchData();
    std::vector<cScriptSetupEventTable> tables(kSetupBenchElements);
    for (int32_t e = 0; e < kSetupBenchElements; ++e)
    {
        for (const tSetupBenchPair& event : data.elements[size_t(e)])
            tables[size_t(e)].AddEvent(event.classId, event.type, cString(), cString());
    }
    int64_t calls = 0;
    int64_t messages = 0;
    // Read only now, so that the allocations made for the tables are not charged to the messages.
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        for (const tSetupBenchPair& message : data.messages)
        {
            for (cScriptSetupEventTable& table : tables)
            {
                table.Match(message.classId, message.type, "", "");
                if (table.Holds(kScriptSetupAnd))
                {
                    ++calls;
                    table.ClearFired();
                }
            }
        }
        messages += int64_t(data.messages.size());
    }
    ReportSetupBenchRun(state, calls, messages, heapBefore);
}

// The plain way: each element's four events compared by a switch on the message's class, then its type.
void SetupEventSwitchBaseline(benchmark::State& state)
{
    const tSetupBenchData& data = SetupBenchData();
    std::vector<std::array<bool, kSetupBenchEvents>> fired(kSetupBenchElements);
    int64_t calls = 0;
    int64_t messages = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        for (const tSetupBenchPair& message : data.messages)
        {
            for (int32_t e = 0; e < kSetupBenchElements; ++e)
            {
                const auto& events = data.elements[size_t(e)];
                auto& flags = fired[size_t(e)];
                // The loop goes on after a match, because an element may hold the same pair twice
                // and one message must then set both flags.
                for (int32_t i = 0; i < kSetupBenchEvents; ++i)
                {
                    // A difference of zero means equal: message (105, 2) against event (105, 2)
                    // reaches case 0 twice and sets the flag, while event (104, 2) gives 1 and
                    // falls to the default.
                    switch (message.classId - events[size_t(i)].classId)
                    {
                    case 0:
                        switch (message.type - events[size_t(i)].type)
                        {
                        case 0: flags[size_t(i)] = true; break;
                        default: break;
                        }
                        break;
                    default: break;
                    }
                }
                if (flags[0] && flags[1] && flags[2] && flags[3])
                {
                    ++calls;
                    flags = {};
                }
            }
        }
        messages += int64_t(data.messages.size());
    }
    ReportSetupBenchRun(state, calls, messages, heapBefore);
}
} // namespace

BENCHMARK(SetupEventTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetupEventSwitchBaseline)->Unit(benchmark::kMicrosecond);
