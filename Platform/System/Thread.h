// Threads and the waits between them: a thread that runs one function and is joined, manual-reset
// events with timed waits on one or several of them, and a re-entrant mutex. The network threads and
// their owners are the users: an owner starts a thread, waits for it to report that it started, and
// stops it by a request the thread answers on its own (threads are never killed). Timed waits count
// real milliseconds; code that measures its own intervals reads Platform::ReadTickMs (Clock.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Platform
{
// Waits without a time limit.
constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class Thread
{
  public:
    using Body = void (*)(void* argument);

    Thread() = default;
    // A thread still running is joined first: an object never outlives its body's argument unnoticed.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs body(argument) on a new thread; false when no thread could be made or one is running.
    bool Start(Body body, void* argument);
    // Waits for the body to return; nothing when no thread was started or it was joined already.
    void Join();
    bool IsStarted() const { return Handle.joinable(); }
    // True on the thread itself.
    bool IsCurrent() const;

  private:
    std::thread Handle;
};

// Sleeps the calling thread (Platform/Ui has the Win32 Sleep of the window services).
void SleepThreadMs(uint32_t ms);

// An event that stays set until reset. Set and Reset may come from any thread.
class ManualResetEvent
{
  public:
    ManualResetEvent() = default;
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const { return State.load(std::memory_order_acquire); }
    // True when the event is set within ms (kWaitForever: no limit); 0 tests without waiting.
    bool Wait(uint32_t ms);

  private:
    friend int WaitForAnyEvent(ManualResetEvent* const* events, int count, uint32_t ms);
    std::atomic<bool> State{false};
};

// The index of the first set event of the list, waiting up to ms for one; -1 on time-out.
int WaitForAnyEvent(ManualResetEvent* const* events, int count, uint32_t ms);

// A mutex the holding thread may take again; each Lock needs its Unlock.
class RecursiveMutex
{
  public:
    RecursiveMutex() = default;
    RecursiveMutex(const RecursiveMutex&) = delete;
    RecursiveMutex& operator=(const RecursiveMutex&) = delete;

    void Lock() { Handle.lock(); }
    void Unlock() { Handle.unlock(); }
    // True when the lock was free or is the caller's own already.
    bool TryLock() { return Handle.try_lock(); }

  private:
    std::recursive_mutex Handle;
};

class RecursiveMutexLock
{
  public:
    explicit RecursiveMutexLock(RecursiveMutex& mutex) : Held(mutex) { Held.Lock(); }
    ~RecursiveMutexLock() { Held.Unlock(); }
    RecursiveMutexLock(const RecursiveMutexLock&) = delete;
    RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

  private:
    RecursiveMutex& Held;
};
} // namespace Platform
