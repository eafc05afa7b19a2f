#include "Platform/System/ThreadCpuTime.h"

#include <time.h>

namespace Platform
{
int64_t ReadThreadCpuNanoseconds() noexcept
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
}
} // namespace Platform
