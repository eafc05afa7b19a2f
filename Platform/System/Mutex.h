// The platform's plain mutex: one lock, taken and released on the same thread, never recursive.
// It allocates nothing, so the pooled allocator can stand on it.
#pragma once

#include <mutex>

namespace Platform
{
class Mutex
{
  public:
    Mutex() noexcept = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() noexcept { Handle.lock(); }
    void Unlock() noexcept { Handle.unlock(); }

  private:
    std::mutex Handle;
};

// Holds a mutex for one scope.
class MutexLock
{
  public:
    explicit MutexLock(Mutex& mutex) noexcept : Held(mutex) { Held.Lock(); }
    ~MutexLock() { Held.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& Held;
};
} // namespace Platform
