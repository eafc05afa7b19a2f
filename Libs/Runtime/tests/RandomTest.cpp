#include "Libs/Runtime/Random.h"

#include <gtest/gtest.h>

#include <climits>

#include "Platform/System/Clock.h"

namespace
{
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

TEST(Random, RuntimeGeneratorGivesTheCRuntimeSequence)
{
    SeedRuntimeRandom(1);
    EXPECT_EQ(DrawRuntimeRandom(), 41);
    EXPECT_EQ(DrawRuntimeRandom(), 18467);
    EXPECT_EQ(DrawRuntimeRandom(), 6334);
    SeedRuntimeRandom(0);
    EXPECT_EQ(DrawRuntimeRandom(), 38);
    EXPECT_EQ(DrawRuntimeRandom(), 7719);
}

TEST(Random, SeedingTakesSuccessiveRuntimeDrawsAndLeavesTheGeneratorAfterThem)
{
    EXPECT_EQ(GetRandomSource()->GetStateCount(), 2);
    EXPECT_EQ(GetRandomSeed(0), 38); // construction seeds as SeedAllRandom(0)
    EXPECT_EQ(GetRandomSeed(1), 7719);

    SeedAllRandom(12345);
    EXPECT_EQ(GetRandomSeed(0), 7584);
    EXPECT_EQ(GetRandomSeed(1), 19164);
    EXPECT_EQ(DrawRuntimeRandom(), 25795);

    SeedRandom(0, 1);
    EXPECT_EQ(GetRandomSeed(0), 41);
    EXPECT_EQ(GetRandomSeed(1), 19164);

    Platform::FakeClock clock;
    clock.tickMs = 12345;
    SeedAllRandom(cRandom::kSeedFromTick);
    EXPECT_EQ(GetRandomSeed(0), 7584);
    SeedRandom(1, cRandom::kSeedFromTick);
    EXPECT_EQ(GetRandomSeed(1), 7584);
}

TEST(Random, DrawsFromKnownStates)
{
    const int32_t kTopDrawState = 209918188; // steps to high bits 32767
    struct Case
    {
        int32_t state;
        int32_t min, max;
        int32_t expected;
    };
    const Case kCases[] = {
        {0, 0, 99, 24},
        {0, 5, 5, 5},
        {0, 7, 3, 7},
        {0, INT_MIN, INT_MAX, INT_MIN + 22624},
        {kTopDrawState, 0, 32767, 32767},
    };
    for (int32_t index = 0; index < 2; ++index)
        for (const Case& c : kCases)
        {
            SetRandomSeed(index, c.state);
            EXPECT_EQ(GetRandomInt(index, c.min, c.max), c.expected) << c.min << ".." << c.max;
            EXPECT_EQ(uint32_t(GetRandomSeed(index)), StepRandomState(uint32_t(c.state)));
        }

    SetRandomSeed(1, 0);
    EXPECT_FLOAT_EQ(GetRandomFloat(1, 0.0f, 1.0f), 0.69045079f);
    SetRandomSeed(1, 0);
    EXPECT_EQ(GetRandomFloat(1, 2.0f, 2.0f), 2.0f);
    SetRandomSeed(1, kTopDrawState);
    EXPECT_EQ(GetRandomFloat(1, -3.5f, 8.0f), -3.5f);
    EXPECT_NE(GetRandomSeed(1), kTopDrawState);
}

TEST(Random, StreamsAreIndependent)
{
    SeedAllRandom(77);
    int32_t alone[8];
    for (int32_t& draw : alone)
        draw = GetRandomInt(1, 0, 1000);

    SeedAllRandom(77);
    const int32_t effectState = GetRandomSeed(0);
    for (int32_t i = 0; i < 8; ++i)
    {
        const int32_t game = GetRandomSeed(1);
        for (int32_t j = 0; j <= i; ++j)
            GetRandomFloat(0, 0.0f, 1.0f);
        EXPECT_EQ(GetRandomSeed(1), game);
        EXPECT_EQ(GetRandomInt(1, 0, 1000), alone[i]);
    }
    EXPECT_NE(GetRandomSeed(0), effectState);
}

TEST(Random, StateListEditsAndIndexesThatNameNoStream)
{
    cRandom& random = *GetRandomSource();
    random.SetState(0, 10);
    random.SetState(1, 11);
    random.InsertState(-1, 12);
    random.InsertState(0, 9);
    random.SwapStates(1, 3);
    random.RemoveState(2);
    ASSERT_EQ(random.GetStateCount(), 3);
    EXPECT_EQ(random.GetState(0), 9);
    EXPECT_EQ(random.GetState(1), 12);
    EXPECT_EQ(random.GetState(2), 10);

    for (const int32_t index : {-1, 3, 100})
    {
        EXPECT_EQ(random.GetInt(index, 4, 9), 4);
        EXPECT_EQ(random.GetFloat(index, 1.5f, 2.0f), 1.5f);
        random.SetState(index, 1);
        EXPECT_EQ(random.GetState(index), 0);
    }
    random.InsertState(5, 1);
    EXPECT_EQ(random.GetStateCount(), 3);
}
} // namespace
