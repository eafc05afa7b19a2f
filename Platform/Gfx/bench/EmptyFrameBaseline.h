// The plain memory work of an empty frame, the baseline of the frame benchmarks: filling a colour
// target and a depth-stencil surface of bytes bytes each and copying the target into a front buffer.
#pragma once

#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstring>
#include <vector>

inline void RunEmptyFrameBaseline(benchmark::State& state, size_t bytes)
{
    std::vector<uint8_t> target(bytes);
    std::vector<uint8_t> depth(bytes);
    std::vector<uint8_t> front(bytes);
    int value = 0;
    int64_t presented = 0;
    for (auto _ : state)
    {
        std::memset(target.data(), value++ & 0xFF, bytes);
        std::memset(depth.data(), 0xFF, bytes);
        std::memcpy(front.data(), target.data(), bytes);
        benchmark::DoNotOptimize(front.data());
        benchmark::ClobberMemory();
        presented += front[bytes - 1] == target[bytes - 1] ? 1 : 0;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(3 * bytes));
    ReportWork(state, "frames presented", double(presented));
}
