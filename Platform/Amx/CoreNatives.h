// The machine's core natives, registered third by the script host: numargs, getarg, setarg,
// heapspace, funcidx, strlen, strpack, strunpack, swapchars, tolower, toupper, random, min, max, clamp,
// getproperty, setproperty, deleteproperty, existproperty. Properties belong to their machine.
// random draws from a source the host installs (in lock-step play its decisions stream); without one it
// draws from a generator of fixed seed, never from the clock. Main thread only.
#pragma once

#include "Platform/Amx/AbstractMachine.h"

namespace Platform::Amx
{
// The 19 natives and the end entry.
const NativeEntry* GetCoreNatives();

// A source of random 32-bit values for random(); null puts back the fixed-seed generator, restarted.
using RandomSource = uint32_t (*)(void* context);
void SetCoreRandomSource(RandomSource source, void* context);

// The most properties one machine keeps; setproperty past it raises Memory.
constexpr size_t kMaxProperties = 4096;
} // namespace Platform::Amx
