#include "Platform/System/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace
{
// Spinning uses processor time; a thread of its own starts near zero, so it cannot be the process's. The
// spin is long beside what starting a thread costs under the sanitizers on a loaded machine (some ms).
TEST(ThreadCpuTime, GrowsWithTheThreadsOwnWorkAndNeverRunsBack)
{
    const int64_t first = Platform::ReadThreadCpuNanoseconds();
    ASSERT_GT(first, 0);
    int64_t last = first;
    volatile uint64_t sink = 0;
    for (int64_t i = 0; last - first < 50000000 && i < 4000000000; ++i)
    {
        sink = sink + uint64_t(i);
        if (i % 1024 == 0)
        {
            const int64_t next = Platform::ReadThreadCpuNanoseconds();
            ASSERT_GE(next, last);
            last = next;
        }
    }
    EXPECT_GE(last - first, 50000000);
    int64_t fresh = 0;
    std::thread([&fresh] { fresh = Platform::ReadThreadCpuNanoseconds(); }).join();
    EXPECT_LT(fresh, last - first);
}

// Another thread's spinning counts for the process, not for the thread that waits for it.
TEST(ThreadCpuTime, TheProcessCountsTheWorkOfItsOtherThreads)
{
    const int64_t processBefore = Platform::ReadProcessCpuNanoseconds();
    const int64_t threadBefore = Platform::ReadThreadCpuNanoseconds();
    ASSERT_GT(processBefore, 0);
    std::thread([] {
        const int64_t first = Platform::ReadThreadCpuNanoseconds();
        volatile uint64_t sink = 0;
        for (int64_t i = 0; Platform::ReadThreadCpuNanoseconds() - first < 50000000 && i < 4000000000; ++i)
            sink = sink + uint64_t(i);
    }).join();
    const int64_t processSpent = Platform::ReadProcessCpuNanoseconds() - processBefore;
    const int64_t threadSpent = Platform::ReadThreadCpuNanoseconds() - threadBefore;
    EXPECT_GE(processSpent, 50000000);
    EXPECT_LT(threadSpent, processSpent - 40000000);
}
} // namespace
