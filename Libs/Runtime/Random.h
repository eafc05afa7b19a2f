// The arithmetic of the program's random streams: the step of a stream, the draws formed from a
// stream state, and the runtime generator (the C runtime's srand/rand of the original platform, kept
// here so seeds give the same streams) through which streams are seeded. Lock-step play relies on
// the game stream giving the same draws on every peer, so nothing here depends on addresses or time
// except a seed of -1, which stands for the millisecond tick. The streams themselves live in the
// reflected random source (Libs/Objects/Random.h). Main thread only.
#pragma once

#include <cstdint>

// A seed that stands for the millisecond tick.
constexpr int32_t kRandomSeedFromTick = -1;

// The runtime generator: one process-wide state, 1 at start like the C runtime's.
void SeedRuntimeRandom(uint32_t seed);
// state = state x 214013 + 2531011; yields (state >> 16) & 0x7FFF.
int32_t DrawRuntimeRandom();

// Seeds the runtime generator (kRandomSeedFromTick: with the tick) and gives the first stream state
// drawn from it; DrawStreamSeed gives the next ones. A stream state drawn is a draw modulo 32767.
int32_t SeedStreamFromRuntime(int32_t seed);
int32_t DrawStreamSeed();

// One step of a stream: rotate-right(state x 214013 + 2531011, 11), wrapping.
uint32_t StepRandomState(uint32_t state);

// The draws from a stepped state. Both ends included; min > max gives min.
int32_t RandomIntFromState(uint32_t state, int32_t min, int32_t max);
// From min up to, not reaching, max.
float RandomFloatFromState(uint32_t state, float min, float max);
