#include "TestSupport/BenchHeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<int64_t> g_BenchHeapObjects{0};
} // namespace

int64_t GetBenchHeapObjects()
{
    return g_BenchHeapObjects.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    g_BenchHeapObjects.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
