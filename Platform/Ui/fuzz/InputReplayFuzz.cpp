// Replay files: every input is read as one. A file read is written again in the canonical form, which reads
// back as the same events; frames never go back; and the events, handed to the desktop through the
// replay's back end, reach a window without harm.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Input/HeadlessInput.h"
#include "Platform/Ui/InputReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Platform::InputEvent> events;
    std::string error;
    if (!Platform::ParseInputReplay(text, "fuzz.txt", events, error))
    {
        if (error.rfind("fuzz.txt:", 0) != 0 || !events.empty())
            std::abort();
        return 0;
    }
    std::string written;
    for (size_t i = 0; i < events.size(); ++i)
    {
        if (i > 0 && events[i].frame < events[i - 1].frame)
            std::abort();
        written += Platform::FormatInputEvent(events[i]) + "\n";
    }
    std::vector<Platform::InputEvent> again;
    if (!Platform::ParseInputReplay(written, "again.txt", again, error) || again != events)
        std::abort();

    Platform::Desktop& desktop = Platform::GetDesktop();
    desktop.Reset();
    Platform::WindowCreation creation;
    creation.style = Platform::kStyleOverlappedWindow | Platform::kStyleVisible;
    creation.rect = {0, 0, 640, 480};
    desktop.CreateWindow(creation);
    static Platform::HeadlessInput input;
    Platform::InputEventFeed feed(desktop, &input);
    Platform::InputReplay replay(std::move(events));
    // Every wait ends at once: what is waited for does not exist here.
    replay.SetWaitCheck([](const Platform::InputEvent&) { return true; });
    int32_t now = 0;
    Platform::ReplayDesktopBackEnd backEnd(desktop, replay, feed, [&] { return now; });
    Platform::DesktopBackEnd* previous = desktop.SetBackEnd(&backEnd);
    // A few polls over the whole span of frames; every message is dispatched.
    for (const int32_t frame : {0, 10, 1000, Platform::kReplayMaxFrame})
    {
        now = frame;
        Platform::QueuedMessage message;
        while (desktop.PeekMessage(message, true) && message.message != Platform::kMessageQuit)
            desktop.DispatchMessage(message);
    }
    // A wait ended late shifts what follows it: the rest comes at the frames it is then due at.
    for (size_t polls = 0; !replay.IsDone() && polls <= written.size(); ++polls)
    {
        if (replay.NextDueFrame() > INT32_MAX)
            std::abort();
        now = int32_t(replay.NextDueFrame());
        Platform::QueuedMessage message;
        while (desktop.PeekMessage(message, true) && message.message != Platform::kMessageQuit)
            desktop.DispatchMessage(message);
    }
    if (!replay.IsDone())
        std::abort();
    desktop.SetBackEnd(previous);
    desktop.Reset();
    return 0;
}
