// Small-block churn: each thread keeps a ring of live blocks of 1 to 256 bytes and replaces the oldest
// one per iteration, once through the program's own entry points (CustomAllocate and CustomFree over
// the start-up table, request count included) and once through glibc malloc. Both sides run in a process
// that has had a second thread, as the program has: the pool's lock and glibc's arenas then take their
// threaded paths in every run, so neither side gets a single-threaded shortcut the other ran without.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "Libs/Runtime/CustomAlloc.h"

namespace
{
constexpr int kLiveBlocks = 64;

// This program links no global operator new of ours, so only the churn below uses the pools.
void StartUpPools()
{
    static const bool initialised = [] {
        int32_t table[9] = {32, 32, 1200, 10000, 10000, 46000, 100000, 100000, 100000};
        InitCustomAlloc(table, 9);
        return true;
    }();
    (void)initialised;
}

// Deterministic sizes, mostly small as the program's are.
uint32_t NextSize(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return 1 + ((state >> 16) % (state & 0x100 ? 256u : 48u));
}

// Once per process, before the first churn: from then on the C library counts the process as threaded.
void MakeProcessThreaded()
{
    static const bool threaded = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)threaded;
}

template <typename Allocate, typename Free>
void Churn(benchmark::State& state, Allocate allocate, Free free)
{
    MakeProcessThreaded();
    std::array<void*, kLiveBlocks> ring{};
    uint32_t seed = 12345u + uint32_t(state.thread_index());
    size_t next = 0;
    int64_t given = 0;
    for (auto _ : state)
    {
        free(ring[next]);
        const uint32_t size = NextSize(seed);
        auto* block = static_cast<char*>(allocate(size));
        block[0] = char(size);
        given += block != nullptr ? 1 : 0;
        ring[next] = block;
        next = (next + 1) % kLiveBlocks;
        benchmark::DoNotOptimize(block);
    }
    for (void* block : ring)
        free(block);
    state.SetItemsProcessed(state.iterations());
    ReportWork(state, "blocks given", double(given));
}

void PooledChurn(benchmark::State& state)
{
    StartUpPools();
    Churn(
        state, [](uint32_t size) { return CustomAllocate(size); }, [](void* block) { CustomFree(block); });
}

void MallocChurn(benchmark::State& state)
{
    Churn(
        state, [](uint32_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}
} // namespace

BENCHMARK(PooledChurn)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(MallocChurn)->Threads(1)->Threads(4)->UseRealTime();
