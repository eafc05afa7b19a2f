// Cost of one scheduler update (one frame at 60 per second) with 10^4 and 10^5 timers spread over 50
// groups of 1 to 50 calls per second, beside the plain alternative: every timer keeps its own next
// time in a vector that is scanned each frame, calling due timers through std::function.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"

namespace
{
constexpr int kGroups = 50;
constexpr float kFrameRate = 60.0f;

class cBenchUnit : public cObject
{
public:
    void Think(float elapsed)
    {
        m_Total += elapsed;
        ++m_Calls;
    }
    float m_Total = 0.0f;
    int64_t m_Calls = 0;
};

float FrequencyOf(int timer)
{
    return float(1 + timer % kGroups);
}

int64_t CountCalls(const std::vector<cBenchUnit>& units)
{
    int64_t calls = 0;
    for (const cBenchUnit& unit : units)
        calls += unit.m_Calls;
    return calls;
}

void ReportCalls(benchmark::State& state, int64_t calls)
{
    ReportWork(state, "calls/frame", double(calls) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void SchedulerUpdate(benchmark::State& state)
{
    TimeSystem::Get()->Init();
    const int timers = int(state.range(0));
    std::vector<cBenchUnit> units(static_cast<size_t>(timers));
    {
        cScheduler scheduler;
        scheduler.SetFixedRate(kFrameRate);
        for (int i = 0; i < timers; ++i)
            scheduler.AddTimer(kGameLogicDomain, FrequencyOf(i), 2, &units[size_t(i)], &cBenchUnit::Think);
        scheduler.Update(); // every group takes in its entries and plans its slices
        const int64_t before = CountCalls(units);
        for (auto _ : state)
            scheduler.Update();
        ReportCalls(state, CountCalls(units) - before);
    }
}

void VectorScan(benchmark::State& state)
{
    struct Timer
    {
        float next;
        float interval;
        float last;
        std::function<void(float)> callback;
    };
    const int timers = int(state.range(0));
    std::vector<cBenchUnit> units(static_cast<size_t>(timers));
    std::vector<Timer> list;
    list.reserve(size_t(timers));
    for (int i = 0; i < timers; ++i)
    {
        cBenchUnit* unit = &units[size_t(i)];
        list.push_back({0.0f, 1.0f / FrequencyOf(i), 0.0f, [unit](float elapsed) { unit->Think(elapsed); }});
    }
    float now = 0.0f;
    for (auto _ : state)
    {
        now += 1.0f / kFrameRate;
        for (Timer& timer : list)
        {
            if (timer.next >= now)
                continue;
            timer.callback(now - timer.last);
            timer.last = now;
            timer.next += timer.interval;
            if (timer.next < now)
                timer.next = now;
        }
    }
    ReportCalls(state, CountCalls(units));
}
} // namespace

BENCHMARK(SchedulerUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VectorScan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
