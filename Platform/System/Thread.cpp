/*
 * Wraps std::thread and builds manual-reset events on one lock and one condition shared by all of
 * them. Set stores the flag under that lock and wakes all waiters; each waiter then scans its own
 * list again and goes back to sleep if the wake was for another event.
 */
#include "Platform/System/Thread.h"

#include <chrono>
#include <condition_variable>
#include <system_error>

namespace Platform
{
namespace
{
// Events are set a few times per thread's life (start, stop), so one lock and one condition for all
// of them keeps a wait on several events simple.
std::mutex& EventLock()
{
    static std::mutex lock;
    return lock;
}

std::condition_variable& EventChanged()
{
    static std::condition_variable changed;
    return changed;
}

int FirstSet(ManualResetEvent* const* events, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (events[i]->IsSet())
            return i;
    }
    return -1;
}
} // namespace

Thread::~Thread()
{
    Join();
}

bool Thread::Start(Body body, void* argument)
{
    if (Handle.joinable())
        return false;
    try
    {
        Handle = std::thread(body, argument);
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

void Thread::Join()
{
    // A thread cannot wait for its own end, so a call from the body itself does nothing.
    if (Handle.joinable() && Handle.get_id() != std::this_thread::get_id())
        Handle.join();
}

bool Thread::IsCurrent() const
{
    return Handle.get_id() == std::this_thread::get_id();
}

void SleepThreadMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ManualResetEvent::Set()
{
    {
        // Storing under the lock keeps the change from falling between a waiter's scan and its
        // sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> hold(EventLock());
        State.store(true, std::memory_order_release);
    }
    EventChanged().notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> hold(EventLock());
    State.store(false, std::memory_order_release);
}

bool ManualResetEvent::Wait(uint32_t ms)
{
    ManualResetEvent* self = this;
    return WaitForAnyEvent(&self, 1, ms) == 0;
}

int WaitForAnyEvent(ManualResetEvent* const* events, int count, uint32_t ms)
{
    std::unique_lock<std::mutex> hold(EventLock());
    int found = FirstSet(events, count);
    if (found >= 0 || ms == 0)
        return found;
    // Each scan also writes found, so after a time-out it holds the last result: -1, or an event
    // set just in time.
    const auto done = [&] { return (found = FirstSet(events, count)) >= 0; };
    if (ms == kWaitForever)
        EventChanged().wait(hold, done);
    else
        EventChanged().wait_for(hold, std::chrono::milliseconds(ms), done);
    return found;
}
} // namespace Platform
