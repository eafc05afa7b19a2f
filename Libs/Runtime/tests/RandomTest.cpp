/*
 * Pins the random functions to exact numbers, so a change in their arithmetic shows at once. The
 * step and the draws from a state take that state as an argument and are checked by tables. The
 * runtime generator keeps its own state between calls, so its test depends on the order of seeding
 * and drawing.
 */
#include "Libs/Runtime/Random.h"

#include <gtest/gtest.h>

#include <climits>

#include "Platform/System/Clock.h"

namespace
{
// Steps to a state whose high bits are 32767.
constexpr uint32_t kTopDrawState = 209918188;

TEST(Random, StepRotatesTheLinearCongruence)
{
    struct Case
    {
        uint32_t state;
        uint32_t next;
    };
    const Case kCases[] = {
        {0u, 0xD86004D3u},          // 2531011 rotated right by 11
        {1u, 0x5800053Cu},
        {12345u, 0x4313B406u},
        {1066246640u, 0x1E78CA2Fu}, // the application's start-up seed
        {0xFFFFFFFFu, 0x58C0046Bu},
        {0x80000000u, 0xD87004D3u},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(StepRandomState(c.state), c.next) << c.state;
}

TEST(Random, RuntimeGeneratorGivesTheCRuntimeSequenceAndSeedsStreams)
{
    SeedRuntimeRandom(1);
    EXPECT_EQ(DrawRuntimeRandom(), 41);
    EXPECT_EQ(DrawRuntimeRandom(), 18467);
    EXPECT_EQ(DrawRuntimeRandom(), 6334);
    SeedRuntimeRandom(0);
    EXPECT_EQ(DrawRuntimeRandom(), 38);
    EXPECT_EQ(DrawRuntimeRandom(), 7719);

    // Seeding a stream reseeds the runtime generator and returns its first draw: 7584, 19164 and
    // 25795 are one sequence, so the calls must keep this order.
    EXPECT_EQ(SeedStreamFromRuntime(12345), 7584);
    EXPECT_EQ(DrawStreamSeed(), 19164);
    EXPECT_EQ(DrawRuntimeRandom(), 25795); // the generator continues after the stream draws

    Platform::FakeClock clock;
    clock.tickMs = 12345;
    EXPECT_EQ(SeedStreamFromRuntime(kRandomSeedFromTick), 7584);
}

TEST(Random, DrawsFromSteppedStates)
{
    struct Case
    {
        uint32_t state;
        int32_t min, max;
        int32_t expected;
    };
    const uint32_t fromZero = StepRandomState(0);
    // The draw is (0xD86004D3 >> 16) & 0x7FFF = 22624, and 22624 % 100 = 24. A maximum below the
    // minimum gives the minimum.
    const Case kCases[] = {
        {fromZero, 0, 99, 24},
        {fromZero, 5, 5, 5},
        {fromZero, 7, 3, 7},
        {fromZero, INT_MIN, INT_MAX, INT_MIN + 22624},
        {StepRandomState(kTopDrawState), 0, 32767, 32767},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(RandomIntFromState(c.state, c.min, c.max), c.expected) << c.min << ".." << c.max;

    EXPECT_FLOAT_EQ(RandomFloatFromState(fromZero, 0.0f, 1.0f), 0.69045079f);
    EXPECT_EQ(RandomFloatFromState(fromZero, 2.0f, 2.0f), 2.0f);
    // The top draw gives the minimum, not 8.0.
    EXPECT_EQ(RandomFloatFromState(StepRandomState(kTopDrawState), -3.5f, 8.0f), -3.5f);
}
} // namespace
