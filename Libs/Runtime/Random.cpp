#include "Libs/Runtime/Random.h"

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/Clock.h"

namespace
{
constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;
constexpr int32_t kDrawModulus = 32767;
// 1/32767 rounded to a float; stored draws rely on this exact factor.
constexpr float kDrawScale = float(1.0 / 32767.0);

uint32_t g_RuntimeRandomState = 1;
cRandom* g_RandomSource = nullptr;

int32_t HighBits(uint32_t state)
{
    return int32_t((state >> 16) & 0x7FFF);
}

void DestroyRandomSource()
{
    delete g_RandomSource;
    g_RandomSource = nullptr;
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

uint32_t StepRandomState(uint32_t state)
{
    const uint32_t next = state * kMultiplier + kIncrement;
    return (next >> 11) | (next << 21);
}

cRandom::cRandom() : m_States(1)
{
    m_States.Add(0);
    m_States.Add(0);
    SeedAll(0);
}

int32_t cRandom::SeedFromRuntime(int32_t seed)
{
    if (seed == kSeedFromTick)
        seed = int32_t(Platform::ReadTickMs());
    SeedRuntimeRandom(uint32_t(seed));
    return DrawRuntimeRandom() % kDrawModulus;
}

void cRandom::SeedAll(int32_t seed)
{
    SetState(0, SeedFromRuntime(seed));
    SetState(1, DrawRuntimeRandom() % kDrawModulus);
}

void cRandom::Seed(int32_t index, int32_t seed)
{
    SetState(index, SeedFromRuntime(seed));
}

bool cRandom::Step(int32_t index, uint32_t& state)
{
    if (!m_States.IsValidIndex(index))
        return false;
    state = StepRandomState(uint32_t(m_States[index]));
    m_States[index] = int32_t(state);
    return true;
}

int32_t cRandom::GetInt(int32_t index, int32_t min, int32_t max)
{
    uint32_t state = 0;
    if (!Step(index, state) || min > max)
        return min;
    // In 64 bits: the full int32 range would overflow the span to 0.
    const int64_t span = int64_t(max) - int64_t(min) + 1;
    return int32_t(HighBits(state) % span + min);
}

float cRandom::GetFloat(int32_t index, float min, float max)
{
    uint32_t state = 0;
    if (!Step(index, state))
        return min;
    // A draw of 32767 gives 0: zero comes up twice as often, as stored replays expect.
    const float draw = float(HighBits(state) % kDrawModulus);
    const float unit = draw * kDrawScale;
    const float scaled = unit * (max - min);
    return scaled + min;
}

int32_t cRandom::GetState(int32_t index) const
{
    return m_States.IsValidIndex(index) ? m_States[index] : 0;
}

void cRandom::SetState(int32_t index, int32_t state)
{
    if (m_States.IsValidIndex(index))
        m_States[index] = state;
}

void cRandom::InsertState(int32_t index, int32_t state)
{
    const int32_t count = m_States.GetCount();
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return;
    m_States.Add(state);
    for (int32_t i = count; i > index; --i)
        m_States[i] = m_States[i - 1];
    m_States[index] = state;
}

void cRandom::RemoveState(int32_t index)
{
    if (m_States.IsValidIndex(index))
        m_States.RemoveAt(index);
}

void cRandom::SwapStates(int32_t first, int32_t second)
{
    if (!m_States.IsValidIndex(first) || !m_States.IsValidIndex(second))
        return;
    const int32_t kept = m_States[first];
    m_States[first] = m_States[second];
    m_States[second] = kept;
}

cRandom* GetRandomSource()
{
    if (g_RandomSource == nullptr)
    {
        g_RandomSource = new cRandom;
        RegisterAtExit(DestroyRandomSource);
    }
    return g_RandomSource;
}

void SeedAllRandom(int32_t seed)
{
    GetRandomSource()->SeedAll(seed);
}

void SeedRandom(int32_t index, int32_t seed)
{
    GetRandomSource()->Seed(index, seed);
}

int32_t GetRandomSeed(int32_t index)
{
    return GetRandomSource()->GetState(index);
}

void SetRandomSeed(int32_t index, int32_t state)
{
    GetRandomSource()->SetState(index, state);
}

int32_t GetRandomInt(int32_t index, int32_t min, int32_t max)
{
    return GetRandomSource()->GetInt(index, min, max);
}

float GetRandomFloat(int32_t index, float min, float max)
{
    return GetRandomSource()->GetFloat(index, min, max);
}
