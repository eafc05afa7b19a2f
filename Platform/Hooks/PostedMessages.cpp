/*
 * Collects posted window messages in one process-wide list under a mutex, which the driving side
 * empties in one go.
 */
#include "Platform/Hooks/PostedMessages.h"

#include <mutex>

namespace Platform
{
namespace
{
struct Sink
{
    std::mutex Lock;
    std::vector<PostedMessage> Messages;
};

Sink& TheSink()
{
    static Sink sink;
    return sink;
}
} // namespace

bool PostWindowMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) noexcept
{
    // IsWindow takes and releases the registry's lock before the sink's is taken, so the two are
    // not held together.
    if (!IsWindow(window))
        return false;
    Sink& sink = TheSink();
    std::lock_guard lock(sink.Lock);
    try
    {
        sink.Messages.push_back({window, message, wParam, lParam});
    }
    catch (...)
    {
        return false; // a full queue loses the message, as the system's does
    }
    return true;
}

std::vector<PostedMessage> TakePostedMessages()
{
    Sink& sink = TheSink();
    std::lock_guard lock(sink.Lock);
    std::vector<PostedMessage> taken;
    taken.swap(sink.Messages);
    return taken;
}
} // namespace Platform
