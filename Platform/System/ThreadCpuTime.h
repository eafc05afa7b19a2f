// The processor time the calling thread has used: on a loaded machine a benchmark times its own work
// by it, where the wall clock also counts the time other processes held the core.
#pragma once

#include <cstdint>

namespace Platform
{
// Nanoseconds of processor time of the calling thread since it began; only differences mean anything.
int64_t ReadThreadCpuNanoseconds() noexcept;
// The same for the whole process, every thread of it counted (a driver's worker threads too).
int64_t ReadProcessCpuNanoseconds() noexcept;
} // namespace Platform
