// The shape of the game benchmarks that time one "GameLogic" second of a whole population: each iteration
// makes a fresh world of it, runs one untimed second to warm it up, then times the next second, counts its
// heap objects per step and checks that every run ends in the same state (equal hashes).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

// TWorld has RunSecond() (through runSecond) and Hash(); the counters are "<perStepCounter>" (heap objects
// per step of the timed second) and "state_hash_low"; the work, "steps run", counts the timed steps.
template <class TWorld, class TRunSecond>
void TimeSecondRuns(benchmark::State& state, TRunSecond runSecond, const char* perStepCounter, int64_t stepsPerSecond)
{
    uint64_t firstHash = 0;
    int64_t allocations = 0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<TWorld>();
        runSecond(*world);
        const int64_t before = GetBenchHeapObjects();
        state.ResumeTiming();
        runSecond(*world);
        state.PauseTiming();
        allocations += GetBenchHeapObjects() - before;
        const uint64_t hash = world->Hash();
        if (runs++ == 0)
            firstHash = hash;
        else if (hash != firstHash)
            state.SkipWithError("two runs ended in different states");
        world.reset();
        state.ResumeTiming();
    }
    state.counters[perStepCounter] = double(allocations) / double(runs * stepsPerSecond);
    state.counters["state_hash_low"] = double(firstHash & 0xFFFFFFu);
    ReportWork(state, "steps run", double(runs * stepsPerSecond));
}

// The same shape for a baseline world of plain arrays: each iteration makes a fresh world, runs one untimed
// second, then times the next. Answers the sum over all worlds of done(world) at their end (the proof of work
// of both their seconds).
template <class TWorld, class TDone>
double TimeWarmSeconds(benchmark::State& state, TDone done)
{
    double total = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<TWorld>();
        world->RunSecond();
        state.ResumeTiming();
        world->RunSecond();
        benchmark::ClobberMemory();
        state.PauseTiming();
        total += done(*world);
        world.reset();
        state.ResumeTiming();
    }
    return total;
}
