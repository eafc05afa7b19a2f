// Ctrl+C (SIGINT) and SIGTERM as a request to end the run the way closing its window does. The handler
// only counts the signal; the program's frame takes the request and closes, so the settings are saved.
#pragma once

namespace Platform
{
// Installs the handlers; again does nothing. Main thread, before any other thread starts.
void CatchStopSignals();
// True once for every signal that came since the last call.
bool TakeStopRequest();
// Whether a signal came that TakeStopRequest has not taken yet (a modal loop ends for it and leaves it to
// the frame).
bool IsStopRequestPending();
} // namespace Platform
