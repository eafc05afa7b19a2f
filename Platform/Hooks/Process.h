// Processes: this process's id, and running a piece of work in a child process, as a second process
// that loads the same library would.
#pragma once

#include <cstdint>

namespace Platform
{
std::uint32_t CurrentProcessId() noexcept;

// Runs body(context) in a copy of this process and waits for it; returns the value the body returned
// (0 to 255), or -1 when the child could not be made or did not end normally. The child leaves
// through a plain exit of its own, running none of this process's exit handlers.
int RunChildProcess(int (*body)(void* context), void* context) noexcept;
} // namespace Platform
