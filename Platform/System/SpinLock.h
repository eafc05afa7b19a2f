// The lock of sections of a few dozen instructions that many threads enter at a high rate (the pooled
// allocator's bitmaps). A waiter spins a little on a read of the state, then sleeps until the holder
// wakes it, so a preempted holder is not starved by spinners. While the process has only one thread
// nothing can wait, and the lock is not touched at all: the one thread's sections cost no atomic
// operation. Taken and released on the same thread, never recursive; it allocates nothing and is
// constant-initialised.
#pragma once

#include <atomic>

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define QV_HAVE_SINGLE_THREADED 1
#endif

namespace Platform
{
// True while the process has never had a second thread; once false it stays false.
inline bool IsSingleThreaded() noexcept
{
#ifdef QV_HAVE_SINGLE_THREADED
    return __libc_single_threaded != 0;
#else
    return false;
#endif
}

class SpinLock
{
  public:
    constexpr SpinLock() noexcept = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // Answers whether the lock was taken (false while the process has one thread); pass the answer to
    // Unlock. A thread made later starts after the section that skipped the lock has ended, since only
    // the one thread can make it.
    bool Lock() noexcept
    {
        if (IsSingleThreaded())
            return false;
        int expected = kFree;
        if (!State.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            Wait();
        return true;
    }
    void Unlock(bool taken) noexcept
    {
        if (taken && State.exchange(kFree, std::memory_order_release) == kHeldWithWaiters)
            State.notify_one();
    }

  private:
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kHeldWithWaiters = 2;

    void Wait() noexcept
    {
        constexpr int kSpins = 100;
        for (int spin = 0; spin < kSpins; ++spin)
        {
            Pause();
            int expected = kFree;
            if (State.load(std::memory_order_relaxed) == kFree &&
                State.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
                return;
        }
        // From here on the holder is told that someone sleeps.
        while (State.exchange(kHeldWithWaiters, std::memory_order_acquire) != kFree)
            State.wait(kHeldWithWaiters, std::memory_order_relaxed);
    }
    static void Pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        __asm__ __volatile__("yield");
#endif
    }

    std::atomic<int> State{kFree};
};

// Holds a spin lock for one scope.
class SpinLockHold
{
  public:
    explicit SpinLockHold(SpinLock& lock) noexcept : Held(lock), Taken(lock.Lock()) {}
    ~SpinLockHold() { Held.Unlock(Taken); }
    SpinLockHold(const SpinLockHold&) = delete;
    SpinLockHold& operator=(const SpinLockHold&) = delete;

  private:
    SpinLock& Held;
    const bool Taken;
};
} // namespace Platform
