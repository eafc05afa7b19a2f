// The pooled allocator: nine pools of fixed-size blocks (1 to 256 bytes) carved from one region
// reserved at start-up; larger requests, requests to a full pool and every request before
// InitCustomAlloc go to the heap. Any thread may allocate and free; each class has a lock of its own,
// held only while that class's bitmap and counts change. Once a second thread allocates, each thread keeps
// the blocks it releases of the large classes and hands them out again without the lock.
// The application object calls InitCustomAlloc once, before any other thread exists.
// Built with QV_POOL_PASSTHROUGH every block comes from the heap (so sanitizers see each one); the
// counters of the report still behave as the pools would.
#pragma once

#include <cstdint>

// Rounds the first min(n, 9) counts up to multiples of 32, in the caller's table, and reserves the region.
void InitCustomAlloc(int32_t* counts, int32_t n);
void* CustomAllocate(uint32_t size);
void CustomFree(void* pointer);
// Writes the per-class peaks and the heap fallback counters to the debugger output.
void ReportCustomAlloc();
