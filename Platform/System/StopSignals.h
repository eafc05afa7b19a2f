// Ctrl+C (SIGINT) and SIGTERM as a request to end the run the way closing its window does. The handler
// only counts the signal; the program's frame takes the request and closes, so the settings are saved.
#pragma once

namespace Platform
{
// Installs the handlers; again does nothing. Main thread, before any other thread starts.
void CatchStopSignals();
// True once for every signal that came since the last call.
bool TakeStopRequest();
// Whether any signal came: the run is ending, so a question asked meanwhile (a modal loop) takes its
// default answer, taken or not.
bool WasStopRequested();
// Tests: as if no signal had come.
void ForgetStopRequests();
} // namespace Platform
