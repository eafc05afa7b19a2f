/*
 * Hands each text to the installed sink or, without one, to standard error if the environment asks
 * for it. The text goes out through write directly, with no stream buffer in between.
 */
#include "Platform/System/DebugOutput.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Platform
{
namespace
{
std::atomic<DebugOutputSink> Sink{nullptr};
std::atomic<void*> SinkContext{nullptr};

bool CopyToStandardError() noexcept
{
    // Looked up once, at the first record that finds no sink; changing the variable later has no
    // effect.
    static const bool enabled = std::getenv("QV_DEBUG_OUTPUT") != nullptr;
    return enabled;
}
} // namespace

void DebugOutput(const char* text) noexcept
{
    if (!text)
        return;
    if (DebugOutputSink sink = Sink.load())
    {
        sink(text, SinkContext.load());
        return;
    }
    if (CopyToStandardError())
    {
        ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
        (void)ignored;
    }
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink, void* context, void** previousContext) noexcept
{
    if (previousContext)
        *previousContext = SinkContext.load();
    SinkContext.store(context);
    return Sink.exchange(sink);
}
} // namespace Platform
