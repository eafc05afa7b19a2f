// The game benchmarks' heap count: their programs replace operator new with one that counts each object
// it makes (TestSupport/BenchHeapCount.cpp, linked into the benchmark programs that include this), so a
// benchmark can report the heap objects one tick or frame makes.
#pragma once

#include <cstdint>

// Heap objects made by operator new since the program started.
int64_t GetBenchHeapObjects();
