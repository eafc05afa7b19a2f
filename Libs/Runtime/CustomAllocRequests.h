// The pooled allocator's request count, apart from CustomAlloc.h so that a program that reads it
// does not make everything that allocates depend on it.
#pragma once

#include <cstdint>

// Every CustomAllocate request made so far, pooled or not; benchmarks count a frame's allocations with it.
uint64_t GetCustomAllocRequests();
