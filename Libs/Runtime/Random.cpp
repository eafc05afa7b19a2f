#include "Libs/Runtime/Random.h"

#include "Platform/System/Clock.h"

namespace
{
constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr int32_t kDrawModulus = 32767;
// 1/32767 rounded to a float; stored draws rely on this exact factor.
constexpr float kDrawScale = float(1.0 / 32767.0);

uint32_t g_RuntimeRandomState = 1;

int32_t HighBits(uint32_t state)
{
    return int32_t((state >> 16) & 0x7FFF);
}
} // namespace

void SeedRuntimeRandom(uint32_t seed)
{
    g_RuntimeRandomState = seed;
}

int32_t DrawRuntimeRandom()
{
    g_RuntimeRandomState = g_RuntimeRandomState * kMultiplier + kIncrement;
    return HighBits(g_RuntimeRandomState);
}

int32_t SeedStreamFromRuntime(int32_t seed)
{
    if (seed == kRandomSeedFromTick)
        seed = int32_t(Platform::ReadTickMs());
    SeedRuntimeRandom(uint32_t(seed));
    return DrawStreamSeed();
}

int32_t DrawStreamSeed()
{
    return DrawRuntimeRandom() % kDrawModulus;
}

uint32_t StepRandomState(uint32_t state)
{
    const uint32_t next = state * kMultiplier + kIncrement;
    return (next >> 11) | (next << 21);
}

int32_t RandomIntFromState(uint32_t state, int32_t min, int32_t max)
{
    if (min > max)
        return min;
    // In 64 bits: the full int32 range would overflow the span to 0.
    const int64_t span = int64_t(max) - int64_t(min) + 1;
    return int32_t(HighBits(state) % span + min);
}

float RandomFloatFromState(uint32_t state, float min, float max)
{
    // A draw of 32767 gives 0: zero comes up twice as often, as stored replays expect.
    const float draw = float(HighBits(state) % kDrawModulus);
    const float unit = draw * kDrawScale;
    const float scaled = unit * (max - min);
    return scaled + min;
}
