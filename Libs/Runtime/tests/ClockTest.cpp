/*
 * Checks the readings of TimeSystem against a Platform::FakeClock, whose tick, counter and
 * frequency are set by hand, so the results do not depend on real time. Init waits on the tick and
 * fixes a start; seconds and milliseconds are the counts since that start divided by the
 * frequency, which an update of the system list reads again. Outside the first test a tick step of
 * 11 ends that wait at the second reading.
 */
#include "Libs/Runtime/Clock.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Libs/Runtime/SystemList.h"
#include "Platform/System/Clock.h"

namespace
{
TEST(Clock, InitWaitsUntilTheTickHasMovedByMoreThan10Ms)
{
    struct Case
    {
        uint32_t startTick;
        uint32_t step;
        int32_t reads; // the first reading, then until the difference exceeds 10
    };
    // With step 1 the difference first exceeds 10 when it is 11, which takes the first reading and
    // 11 more. The start at 0xFFFFFFFA wraps past zero on the way and still needs 12, so the
    // difference has to be taken unsigned.
    const Case kCases[] = {
        {0u, 1u, 12},
        {0u, 5u, 4}, // 0, 5, 10 (exactly 10 keeps waiting), 15
        {0xFFFFFFFAu, 1u, 12},
        {7u, 11u, 2},
    };
    for (const Case& c : kCases)
    {
        Platform::FakeClock clock;
        clock.tickMs = c.startTick;
        clock.tickStepPerRead = c.step;
        TimeSystem::Get()->Init();
        EXPECT_EQ(clock.tickReads, c.reads) << c.startTick << " step " << c.step;
    }
}

TEST(Clock, SecondsAndMillisecondsAgree)
{
    struct Case
    {
        int64_t frequency;
        int64_t elapsedCounts;
        double seconds;
        int64_t ms;
    };
    // Milliseconds are cut off, not rounded: 999999 counts at 1000000000 a second are 0.999999 ms
    // and read as 0.
    const Case kCases[] = {
        {1000, 1500, 1.5, 1500},
        {3579545, 3579545 * 7, 7.0, 7000},
        {1000000000, 999999, 0.000999999, 0},
        {3, 1, 1.0 / 3.0, 333},
        {3, 3, 1.0, 1000},
        {1000000, 86400LL * 1000000 * 30, 86400.0 * 30, 86400LL * 30000},
    };
    for (const Case& c : kCases)
    {
        Platform::FakeClock clock;
        clock.frequency = c.frequency;
        clock.counter = 123456789;
        clock.tickStepPerRead = 11;
        TimeSystem::Get()->Init();
        clock.counter += c.elapsedCounts;
        EXPECT_DOUBLE_EQ(TimeSystem::GetTimeSeconds(), c.seconds);
        EXPECT_EQ(TimeSystem::GetTimeMs(), c.ms);
        EXPECT_EQ(TimeSystem::GetTimeMs(), int64_t(TimeSystem::GetTimeSeconds() * 1000.0));
    }
    // Readings near every millisecond boundary of an awkward rate.
    Platform::FakeClock clock;
    clock.frequency = 3579545;
    clock.tickStepPerRead = 11;
    TimeSystem::Get()->Init();
    // A millisecond is about 3579.5 counts at this rate, so the loop crosses 11 boundaries in
    // steps of 3 counts.
    for (int64_t count = 0; count < 40000; count += 3)
    {
        clock.counter = count;
        EXPECT_EQ(TimeSystem::GetTimeMs(), int64_t(TimeSystem::GetTimeSeconds() * 1000.0)) << count;
    }
}

TEST(Clock, IsTheFirstSystemAndRecalibratesAgainstItsStart)
{
    EXPECT_EQ(TimeSystem::Get()->GetName(), cString("TimeSystem"));
    EXPECT_EQ(TimeSystem::Get()->GetPriority(), -1.0f);

    Platform::FakeClock clock;
    clock.frequency = 1000;
    clock.counter = 1000;
    clock.tickStepPerRead = 11;
    TimeSystem::Get()->Init();
    clock.counter = 3000;
    GetSystemList()->UpdateAll();
    EXPECT_EQ(TimeSystem::GetTimeSeconds(), 2.0);
    // The counter stands still here. The 2000 counts since the start now read as 2000 / 4000 =
    // 0.5, so an update takes the new rate and keeps the start.
    clock.frequency = 4000;
    GetSystemList()->UpdateAll();
    EXPECT_EQ(TimeSystem::GetTimeSeconds(), 0.5);
    clock.counter = 9000;
    GetSystemList()->UpdateAll();
    EXPECT_EQ(TimeSystem::GetTimeMs(), 2000);
}
// The program makes readers (its scheduler) before the system list runs Init. A fresh process is needed,
// so the reading runs in a child of its own.
TEST(Clock, AReadingBeforeInitCountsFromItselfAtTheCountersRate)
{
    // The threadsafe style runs the test program anew for the child instead of only forking, so no
    // start set by an earlier test's Init is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform::FakeClock clock;
            clock.frequency = 1000000000;
            clock.counter = 2560000000000; // 42 minutes after boot, in nanoseconds
            clock.tickStepPerRead = 11;
            const double first = TimeSystem::GetTimeSeconds();
            clock.counter += 1500000000;
            const double later = TimeSystem::GetTimeSeconds();
            const int64_t laterMs = TimeSystem::GetTimeMs();
            TimeSystem::Get()->Init();
            clock.counter += 250000000;
            const double afterInit = TimeSystem::GetTimeSeconds();
            std::fprintf(stderr, "first %g later %g (%lld ms) after Init %g\n", first, later,
                         static_cast<long long>(laterMs), afterInit);
            std::exit(first == 0.0 && later == 1.5 && laterMs == 1500 && afterInit == 0.25 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace
