/*
 * Reads the POSIX processor-time clocks of the thread and the process as one nanosecond count; a
 * clock that cannot be read gives 0.
 */
#include "Platform/System/ThreadCpuTime.h"

#include <time.h>

namespace Platform
{
namespace
{
int64_t ReadCpuClock(clockid_t clock) noexcept
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0;
    // Widened before multiplying: 2 s and 5 ns give 2000000005.
    return int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
}
} // namespace

int64_t ReadThreadCpuNanoseconds() noexcept { return ReadCpuClock(CLOCK_THREAD_CPUTIME_ID); }

int64_t ReadProcessCpuNanoseconds() noexcept { return ReadCpuClock(CLOCK_PROCESS_CPUTIME_ID); }
} // namespace Platform
