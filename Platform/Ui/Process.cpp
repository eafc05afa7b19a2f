/*
 * Rebuilds the command line and the program name from the process's own arguments in /proc, and
 * wraps the system calls for thread priority, sleeping and exit. User reports go to an installed
 * callback or, without one, to standard error under the program name. The callback and its context
 * are plain globals without locking, so changing them must not overlap a report on another thread.
 */
#include "Platform/Ui/Process.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Platform/Ui/UiText.h"

namespace Platform
{
namespace
{
UserReportSink g_ReportSink = nullptr;
void* g_ReportContext = nullptr;

std::string ReadProcessArguments()
{
    std::string content;
    UiText::ReadWholeFile("/proc/self/cmdline", content);
    return content;
}

void AppendArgument(std::string& line, const std::string& argument)
{
    if (!line.empty())
        line += ' ';
    // An argument that is empty or holds a space, tab or double quote is quoted; others are added
    // bare.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
    {
        line += argument;
        return;
    }
    line += '"';
    for (char c : argument)
    {
        if (c == '"')
            line += '\\';
        line += c;
    }
    line += '"';
}
} // namespace

std::string GetProcessCommandLine()
{
    const std::string arguments = ReadProcessArguments();
    std::string line;
    // Each argument ends with a zero byte.
    for (size_t start = 0; start < arguments.size();)
    {
        size_t end = arguments.find('\0', start);
        // The last argument may lack its zero byte; the rest of the content then counts as one
        // argument.
        if (end == std::string::npos)
            end = arguments.size();
        AppendArgument(line, arguments.substr(start, end - start));
        start = end + 1;
    }
    return line;
}

std::string GetProgramName()
{
    const std::string arguments = ReadProcessArguments();
    std::string program = arguments.substr(0, arguments.find('\0'));
    const size_t slash = program.find_last_of("/\\");
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    // Only the last extension goes, and a leading dot stays: app.v2.bin gives app.v2, while .tool
    // remains .tool.
    const size_t dot = program.rfind('.');
    if (dot != std::string::npos && dot > 0)
        program.erase(dot);
    return program.empty() ? std::string("Application") : program;
}

// Thresholds are tried from the highest down, so their order matters: 14 misses time critical and
// gives -10, and -3 falls through to 19.
int32_t GetNiceValueOfPriority(int32_t priority)
{
    if (priority >= kThreadPriorityTimeCritical)
        return -20;
    if (priority >= kThreadPriorityHighest)
        return -10;
    if (priority >= kThreadPriorityAboveNormal)
        return -5;
    if (priority >= kThreadPriorityNormal)
        return 0;
    if (priority >= kThreadPriorityBelowNormal)
        return 5;
    if (priority >= kThreadPriorityLowest)
        return 10;
    return 19;
}

bool SetCurrentThreadPriority(int32_t priority)
{
    // On Linux the nice value of a thread id applies to that thread alone.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, GetNiceValueOfPriority(priority)) == 0;
}

void SleepMs(uint32_t milliseconds)
{
    if (milliseconds == 0)
    {
        ::sched_yield();
        return;
    }
    timespec remaining{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then writes the time left into remaining, and
    // the loop sleeps just that.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

void EndProcess(int32_t exitCode)
{
    // Flushes output before the exit handlers run. std::exit does not destroy local objects of the
    // calling functions.
    std::fflush(nullptr);
    std::exit(exitCode);
}
void ReportToUser(const std::string& text)
{
    if (g_ReportSink != nullptr)
    {
        g_ReportSink(text.c_str(), g_ReportContext);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", GetProgramName().c_str(), text.c_str());
    std::fflush(stderr);
}

// Only the sink is returned, so whoever restores an earlier one must supply its context again.
UserReportSink SetUserReportSink(UserReportSink sink, void* context) noexcept
{
    const UserReportSink previous = g_ReportSink;
    g_ReportSink = sink;
    g_ReportContext = context;
    return previous;
}
} // namespace Platform
