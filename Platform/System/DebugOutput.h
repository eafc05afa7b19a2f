// The debugger output: diagnostics that only a developer watching the process sees.
// Without a debugger the text goes nowhere, as on the original platform; setting the environment
// variable QV_DEBUG_OUTPUT copies it to standard error. Tests install a sink to read it.
// Writing allocates nothing, so the allocator may report through it.
#pragma once

namespace Platform
{
using DebugOutputSink = void (*)(const char* text, void* context);

// Writes one text as one record.
void DebugOutput(const char* text) noexcept;

// Routes every later record to the sink (null restores the default). Returns the previous sink.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink, void* context, void** previousContext = nullptr) noexcept;
} // namespace Platform
