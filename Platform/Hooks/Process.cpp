/*
 * Reports the process id and runs a function in a forked child, whose exit status carries the
 * result back.
 */
#include "Platform/Hooks/Process.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform
{
std::uint32_t CurrentProcessId() noexcept
{
    return static_cast<std::uint32_t>(::getpid());
}

int RunChildProcess(int (*body)(void* context), void* context) noexcept
{
    if (body == nullptr)
        return -1;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    // An exit status holds eight bits: a body returning 256 is seen as 0, and -1 as 255.
    if (child == 0)
        ::_exit(body(context) & 0xFF);
    int status = 0;
    pid_t waited;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
} // namespace Platform
