// The program's random source: two independent streams, each a 32-bit state with a fixed step.
// Stream 0 serves effects and particles, stream 1 the game logic; lock-step play relies on stream 1
// giving the same draws on every peer, so nothing here depends on addresses or time except a seed of
// -1, which stands for the millisecond tick. Streams are seeded through the runtime generator (the C
// runtime's srand/rand of the original platform, kept here so seeds give the same streams).
// Callers pass stream index 0 or 1. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"

// The runtime generator: one process-wide state, 1 at start like the C runtime's.
void SeedRuntimeRandom(uint32_t seed);
// state = state x 214013 + 2531011; yields (state >> 16) & 0x7FFF.
int32_t DrawRuntimeRandom();

// One step of a stream: rotate-right(state x 214013 + 2531011, 11), wrapping.
uint32_t StepRandomState(uint32_t state);

class cRandom
{
  public:
    static constexpr int32_t kSeedFromTick = -1;

    // Two streams, seeded as SeedAll(0) would.
    cRandom();
    cRandom(const cRandom&) = delete;
    cRandom& operator=(const cRandom&) = delete;

    void SeedAll(int32_t seed);
    void Seed(int32_t index, int32_t seed);

    // Both ends included; min > max gives min. The stream steps either way.
    int32_t GetInt(int32_t index, int32_t min, int32_t max);
    // From min up to, not reaching, max.
    float GetFloat(int32_t index, float min, float max);

    // The states, as the object model lists them. An index that names no state reads 0 and is
    // otherwise ignored; draws from it give min without stepping.
    int32_t GetStateCount() const { return m_States.GetCount(); }
    int32_t GetState(int32_t index) const;
    void SetState(int32_t index, int32_t state);
    // Index -1 (or the count) appends.
    void InsertState(int32_t index, int32_t state);
    void RemoveState(int32_t index);
    void SwapStates(int32_t first, int32_t second);

  private:
    // Steps the stream and returns the new state; false when the index names no stream.
    bool Step(int32_t index, uint32_t& state);
    int32_t SeedFromRuntime(int32_t seed);

    tArray<int32_t> m_States;
};

// The one instance, made on first call; its destruction is entered in the exit list.
cRandom* GetRandomSource();

void SeedAllRandom(int32_t seed);
void SeedRandom(int32_t index, int32_t seed);
int32_t GetRandomSeed(int32_t index);
void SetRandomSeed(int32_t index, int32_t state);
int32_t GetRandomInt(int32_t index, int32_t min, int32_t max);
float GetRandomFloat(int32_t index, float min, float max);
