/*
 * Starts programs through posix_spawn and turns the way they ended into one exit code. Spawn does
 * the starting for both forms: RunChildProcess then blocks in wait4, while StartChildProcess hands
 * the process id to the caller for WaitChildProcess, AskChildProcessToStop or KillChildProcess. An
 * ended child keeps its id until a wait collects it, so an id may be used up to that moment and no
 * later.
 */
#include "Platform/System/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Platform
{
namespace
{
// Takes the error as a value because the posix_spawn calls return theirs instead of setting errno.
// The result is false so that a caller can report and leave in one statement.
bool Fail(std::string* failure, const std::string& what, int error)
{
    if (failure != nullptr)
        *failure = what + ": " + std::strerror(error);
    return false;
}

// Owns the spawn attributes for the length of one start.
class FileActions
{
  public:
    FileActions() { m_Ready = posix_spawn_file_actions_init(&m_Actions) == 0; }
    ~FileActions()
    {
        if (m_Ready)
            posix_spawn_file_actions_destroy(&m_Actions);
    }
    // A copy would destroy the same actions twice.
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool IsReady() const { return m_Ready; }
    posix_spawn_file_actions_t* Get() { return &m_Actions; }

  private:
    posix_spawn_file_actions_t m_Actions{};
    bool m_Ready = false;
};

// A child that returned 3 gives 3; one ended by SIGKILL (9) gives 128 + 9 = 137. A child that
// itself exits with 137 looks the same.
int32_t ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return kExitCodeSignalBase + WTERMSIG(status);
    return -1;
}

bool Spawn(const ChildProcessRun& run, pid_t& child, std::string* failure)
{
    if (run.program.empty())
        return Fail(failure, "no program", EINVAL);
    FileActions actions;
    if (!actions.IsReady())
        return Fail(failure, "spawn set-up", ENOMEM);
    int error = 0;
    // The folder changes in the child only. The actions run in the order they are added, so a
    // relative outputFile is opened inside this folder.
    if (!run.folder.empty() && (error = posix_spawn_file_actions_addchdir_np(actions.Get(), run.folder.c_str())) != 0)
        return Fail(failure, "folder " + run.folder, error);
    if (!run.outputFile.empty())
    {
        error = posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, run.outputFile.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error becomes a duplicate of standard output, not a second open of the file:
        // both share one write position and do not overwrite each other.
        if (error == 0)
            error = posix_spawn_file_actions_adddup2(actions.Get(), STDOUT_FILENO, STDERR_FILENO);
        if (error != 0)
            return Fail(failure, "output " + run.outputFile, error);
    }
    std::vector<char*> argv;
    // posix_spawn wants char* but does not change the strings. The pointers borrow from run, which
    // outlives the call.
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& argument : run.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    error = posix_spawn(&child, run.program.c_str(), actions.Get(), nullptr, argv.data(), environ);
    if (error != 0)
        return Fail(failure, "start " + run.program, error);
    return true;
}
} // namespace

bool RunChildProcess(const ChildProcessRun& run, int32_t& exitCode, std::string* failure, double* processorSeconds)
{
    exitCode = -1;
    pid_t child = 0;
    if (!Spawn(run, child, failure))
        return false;
    int status = 0;
    rusage usage{};
    // wait4 also reports the processor time of this one child. A signal handled by the caller
    // interrupts the wait without ending the child, hence the retry.
    while (wait4(child, &status, 0, &usage) < 0)
    {
        if (errno != EINTR)
            return Fail(failure, "wait", errno);
    }
    exitCode = ExitCodeOf(status);
    // User time of 1 s 250000 us and system time of 0 s 500000 us give 1.75.
    if (processorSeconds != nullptr)
        *processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return true;
}

ChildProcessId StartChildProcess(const ChildProcessRun& run, std::string* failure)
{
    pid_t child = 0;
    return Spawn(run, child, failure) ? ChildProcessId(child) : 0;
}

// Polls about every 20 ms. The child is looked at before the deadline, so a timeout of 0 still
// collects one that has ended. False also comes back when the wait itself fails, as for an id
// already collected; exitCode is then -1.
bool WaitChildProcess(ChildProcessId child, uint32_t timeoutMs, int32_t& exitCode)
{
    exitCode = -1;
    // To waitpid and kill, 0 and negative ids mean groups of processes, so they must not get
    // through.
    if (child <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        int status = 0;
        const pid_t done = waitpid(pid_t(child), &status, WNOHANG);
        if (done == pid_t(child))
        {
            exitCode = ExitCodeOf(status);
            return true;
        }
        if (done < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool AskChildProcessToStop(ChildProcessId child, bool interrupt)
{
    if (child <= 0)
        return false;
    // Looked at, not collected: the caller still waits for the exit code.
    siginfo_t info = {};
    // WNOWAIT leaves an ended child to be collected later. With WNOHANG, si_pid stays 0 while the
    // child runs; any other value means it has ended and there is nothing left to ask.
    if (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
        return false;
    return kill(pid_t(child), interrupt ? SIGINT : SIGTERM) == 0;
}

void KillChildProcess(ChildProcessId child)
{
    if (child <= 0)
        return;
    // Only a child of ours that has not been collected: its id cannot have gone to another process.
    int status = 0;
    // Only 0 means a child still running. Otherwise this call has just collected it, or it is not
    // ours to signal.
    if (waitpid(pid_t(child), &status, WNOHANG) != 0)
        return;
    kill(pid_t(child), SIGKILL);
    while (waitpid(pid_t(child), &status, 0) < 0 && errno == EINTR)
    {
    }
}
} // namespace Platform
