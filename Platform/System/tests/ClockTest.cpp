/*
 * Checks the real clock's counter against its millisecond tick, then how FakeClock objects stand
 * in for it, nest, and give way to it again when they are destroyed.
 */
#include "Platform/System/Clock.h"

#include <gtest/gtest.h>

namespace
{
TEST(Clock, RealClockNeverRunsBackAndAgreesWithItsTick)
{
    const int64_t frequency = Platform::GetClockFrequency();
    ASSERT_GT(frequency, 0);
    const int64_t firstCount = Platform::ReadClockCounter();
    const uint32_t firstTick = Platform::ReadTickMs();
    int64_t count = firstCount;
    // Spin until the tick has moved by at least 20 ms; the counter must keep pace.
    while (uint32_t(Platform::ReadTickMs() - firstTick) < 20)
    {
        const int64_t next = Platform::ReadClockCounter();
        ASSERT_GE(next, count);
        count = next;
    }
    const uint32_t elapsedTicks = Platform::ReadTickMs() - firstTick;
    const double counterMs = double(Platform::ReadClockCounter() - firstCount) * 1000.0 / double(frequency);
    EXPECT_NEAR(counterMs, double(elapsedTicks), 2.0);
}

TEST(Clock, FakeReplacesTheRealClockWhileItLivesAndNests)
{
    {
        Platform::FakeClock outer;
        outer.counter = 5;
        outer.frequency = 0; // a broken source still gives a usable frequency
        EXPECT_EQ(Platform::ReadClockCounter(), 5);
        EXPECT_EQ(Platform::GetClockFrequency(), 1);
        {
            Platform::FakeClock inner;
            inner.frequency = 1000;
            inner.tickMs = 0xFFFFFFFEu;
            // Moves both readings: at 1000 counts a second the counter gains 3, and the tick goes
            // from 0xFFFFFFFE by 3 to 1.
            inner.AdvanceMs(3);
            EXPECT_EQ(Platform::ReadClockCounter(), 3);
            EXPECT_EQ(Platform::ReadTickMs(), 1u); // wrapped
        }
        EXPECT_EQ(Platform::ReadClockCounter(), 5);
        outer.tickStepPerRead = 4;
        EXPECT_EQ(Platform::ReadTickMs(), 0u);
        EXPECT_EQ(Platform::ReadTickMs(), 4u);
        // The step is added after a read, hence 0 and then 4; the read made while inner lived is
        // not counted here.
        EXPECT_EQ(outer.tickReads, 2);
    }
    // The call returns the source it replaces; null shows that the fakes left none behind.
    EXPECT_EQ(Platform::SetClockSource(nullptr), nullptr);
    EXPECT_EQ(Platform::GetClockFrequency(), 1000000000);
}
} // namespace
