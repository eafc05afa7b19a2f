// The monotonic clock: a counter with its frequency, and a millisecond tick that wraps at 32 bits.
// The real source is the system's monotonic clock, which never jumps when the wall clock is set.
// Tests install a FakeClock and set its values by hand, so everything that reads time can be driven
// step by step. Installing and removing a source is for the main thread, before other threads read.
#pragma once

#include <cstdint>
#include <mutex>

namespace Platform
{
class ClockSource
{
  public:
    virtual ~ClockSource() = default;
    virtual int64_t ReadCounter() = 0;
    virtual int64_t GetFrequency() = 0;
    virtual uint32_t ReadTickMs() = 0;
};

// Counts since an arbitrary origin; only differences mean anything.
int64_t ReadClockCounter() noexcept;
// Counts per second, always at least 1.
int64_t GetClockFrequency() noexcept;
// Milliseconds since an arbitrary origin, wrapping after about 49.7 days: compare by unsigned subtraction.
uint32_t ReadTickMs() noexcept;

// Routes every later reading to the source (null restores the real clock). Returns the previous one.
ClockSource* SetClockSource(ClockSource* source) noexcept;

// A clock that moves only when told. Installs itself while it lives and puts back the previous source.
class FakeClock final : public ClockSource
{
  public:
    FakeClock() noexcept;
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    // Moves the counter by the matching number of counts and the tick by ms.
    void AdvanceMs(int64_t ms) noexcept;

    int64_t ReadCounter() override { return counter; }
    int64_t GetFrequency() override { return frequency; }
    uint32_t ReadTickMs() override;

    int64_t counter = 0;
    int64_t frequency = 1000000;
    uint32_t tickMs = 0;
    // Added to the tick after every read, so that code busy-waiting on the tick comes to an end.
    uint32_t tickStepPerRead = 0;
    int32_t tickReads = 0;

  private:
    ClockSource* m_Previous;
    std::mutex m_Lock;
};
} // namespace Platform
