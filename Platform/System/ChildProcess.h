// Starting another program and waiting for it: the program file with its arguments, run in a folder of its own
// choosing, its standard output and error optionally written to a file. Used by tests that run the whole program
// and by tools that start a compiler. Blocks the calling thread until the child ends.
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
// be started, the output file not opened or the wait failed.
bool RunChildProcess(const ChildProcessRun& run, int32_t& exitCode, std::string* failure = nullptr);
} // namespace Platform
