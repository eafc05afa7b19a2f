// A benchmark's proof of work: the counter that shows what it did (shots fired, lines blocked, cells
// expanded). A benchmark whose work counter is not above zero timed nothing: its run is an error, and the
// benchmarks' check at test size (CTest's "BenchSmoke" tests) fails on it. The label "work shown" marks a
// run that reported its work; the check fails on a benchmark without it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline void ReportWork(benchmark::State& state, const char* name, double amount)
{
    state.counters[name] = amount;
    if (!(amount > 0.0))
        state.SkipWithError((std::string("no work done: ") + name + " is not above zero").c_str());
    else
        state.SetLabel("work shown");
}

// A benchmark's fixed iteration count, or one at test size (the check sets QV_BENCH_TEST_SIZE): for
// benchmarks whose every iteration builds a level, where one iteration already shows the work.
inline int64_t BenchIterations(int64_t full)
{
    return std::getenv("QV_BENCH_TEST_SIZE") != nullptr ? 1 : full;
}
