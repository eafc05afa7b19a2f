// Starting another program and waiting for it: the program file with its arguments, run in a folder of its own
// choosing, its standard output and error optionally written to a file. Used by tests that run the whole program
// and by tools that start a compiler. RunChildProcess blocks the calling thread until the child ends; the
// started form (StartChildProcess) runs several at once, waits for each with a time limit and kills a
// child by its own id, never by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
struct ChildProcessRun
{
    std::string program; // a path; not looked up on the search path
    std::vector<std::string> arguments;
    std::string folder;     // empty: the caller's working folder
    std::string outputFile; // empty: the caller's own output; otherwise both streams, the file replaced
};

// The exit code of a child that a signal ended: 128 + the signal's number, as shells report it.
constexpr int32_t kExitCodeSignalBase = 128;

// True when the child started and was waited for, with its exit code; false (with a reason) when it could not
// be started, the output file not opened or the wait failed. processorSeconds: the time the child spent on
// the processor, every thread of it, in user and system code.
bool RunChildProcess(const ChildProcessRun& run, int32_t& exitCode, std::string* failure = nullptr,
                     double* processorSeconds = nullptr);

// The id of a started child; 0 when none was started.
using ChildProcessId = int64_t;
// Starts the child and returns at once; 0 (with a reason) when it could not be started.
ChildProcessId StartChildProcess(const ChildProcessRun& run, std::string* failure = nullptr);
// Waits up to timeoutMs for the child to end: true with its exit code when it ended (it is then gone),
// false when it still runs.
bool WaitChildProcess(ChildProcessId child, uint32_t timeoutMs, int32_t& exitCode);
// Ends the child (SIGKILL) and collects it; nothing for a child already collected.
void KillChildProcess(ChildProcessId child);
// Asks a child still running to end, as SIGTERM does, or as Ctrl+C (SIGINT) when interrupt is set; it is
// not collected. False for a child already collected.
bool AskChildProcessToStop(ChildProcessId child, bool interrupt);
} // namespace Platform
