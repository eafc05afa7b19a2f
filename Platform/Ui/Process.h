// The process and its main thread as the shell uses them: the command line, the program's name, the
// thread's priority, sleeping, and ending the process with an exit code.
#pragma once

#include <cstdint>
#include <string>

namespace Platform
{
// The whole command line as one text, the program first: arguments holding blanks or quotes, and
// empty ones, are put in double quotes (inner quotes as \"), the way the original platform hands it.
std::string GetProcessCommandLine();
// The program file's name without folder and extension.
std::string GetProgramName();

// Thread priorities, with the original platform's numbers (they are stored in "Settings.ini").
constexpr int32_t kThreadPriorityIdle = -15;
constexpr int32_t kThreadPriorityLowest = -2;
constexpr int32_t kThreadPriorityBelowNormal = -1;
constexpr int32_t kThreadPriorityNormal = 0;
constexpr int32_t kThreadPriorityAboveNormal = 1;
constexpr int32_t kThreadPriorityHighest = 2;
constexpr int32_t kThreadPriorityTimeCritical = 15;

// Sets the calling thread's scheduling priority (its nice value). Raising it usually needs rights the
// process does not have; false then, and callers go on at the priority they have.
bool SetCurrentThreadPriority(int32_t priority);
// The nice value a priority maps to: idle 19, lowest 10, below normal 5, normal 0, above normal -5,
// highest -10, time critical -20; values between take the nearer level below.
int32_t GetNiceValueOfPriority(int32_t priority);

// Sleeps at least this long; 0 gives the processor to other threads once.
void SleepMs(uint32_t milliseconds);

// Tells the person who started the program what went wrong: one line "<program>: text" on standard
// error. Tests install a sink to read the lines instead (null restores standard error).
using UserReportSink = void (*)(const char* text, void* context);
void ReportToUser(const std::string& text);
UserReportSink SetUserReportSink(UserReportSink sink, void* context) noexcept;

// Ends the process with the exit code after the run time's exit handling (static objects, atexit).
[[noreturn]] void EndProcess(int32_t exitCode);
} // namespace Platform
