/*
 * Turns SIGINT and SIGTERM into a request that the program polls for. The handler only adds to an
 * atomic counter, and TakeStopRequest compares that with the count already taken. WasStopRequested
 * stays true after a take, until ForgetStopRequests clears both counters.
 */
#include "Platform/System/StopSignals.h"

#include <atomic>
#include <csignal>

namespace Platform
{
namespace
{
std::atomic<int> g_Requests{0};
std::atomic<int> g_Taken{0};
bool g_Caught = false;

static_assert(std::atomic<int>::is_always_lock_free, "the handler may only touch lock-free atomics");

void NoteStopSignal(int)
{
    g_Requests.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

void CatchStopSignals()
{
    if (g_Caught)
        return;
    g_Caught = true;
    struct sigaction action = {};
    action.sa_handler = &NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: the frame sees the request.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeStopRequest()
{
    // Signals that pile up count as one request: with 3 noted and 1 taken this answers true once,
    // then false.
    const int requests = g_Requests.load(std::memory_order_relaxed);
    if (g_Taken.load(std::memory_order_relaxed) == requests)
        return false;
    g_Taken.store(requests, std::memory_order_relaxed);
    return true;
}

bool WasStopRequested()
{
    return g_Requests.load(std::memory_order_relaxed) != 0;
}

void ForgetStopRequests()
{
    g_Requests.store(0, std::memory_order_relaxed);
    g_Taken.store(0, std::memory_order_relaxed);
}
} // namespace Platform
