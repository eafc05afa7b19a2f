#include "Platform/System/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform
{
namespace
{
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
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool IsReady() const { return m_Ready; }
    posix_spawn_file_actions_t* Get() { return &m_Actions; }

  private:
    posix_spawn_file_actions_t m_Actions{};
    bool m_Ready = false;
};
} // namespace

bool RunChildProcess(const ChildProcessRun& run, int32_t& exitCode, std::string* failure)
{
    exitCode = -1;
    if (run.program.empty())
        return Fail(failure, "no program", EINVAL);
    FileActions actions;
    if (!actions.IsReady())
        return Fail(failure, "spawn set-up", ENOMEM);
    int error = 0;
    if (!run.folder.empty() && (error = posix_spawn_file_actions_addchdir_np(actions.Get(), run.folder.c_str())) != 0)
        return Fail(failure, "folder " + run.folder, error);
    if (!run.outputFile.empty())
    {
        error = posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, run.outputFile.c_str(),
                                                 O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error == 0)
            error = posix_spawn_file_actions_adddup2(actions.Get(), STDOUT_FILENO, STDERR_FILENO);
        if (error != 0)
            return Fail(failure, "output " + run.outputFile, error);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(run.program.c_str()));
    for (const std::string& argument : run.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    error = posix_spawn(&child, run.program.c_str(), actions.Get(), nullptr, argv.data(), environ);
    if (error != 0)
        return Fail(failure, "start " + run.program, error);
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return Fail(failure, "wait", errno);
    }
    if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = kExitCodeSignalBase + WTERMSIG(status);
    return true;
}
} // namespace Platform
