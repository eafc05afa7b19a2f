/*
 * Answers time readings from the installed ClockSource, or from CLOCK_MONOTONIC in nanoseconds
 * when there is none. The choice is one atomic pointer, looked up at each reading. FakeClock swaps
 * itself in and later puts the previous pointer back, so nested fakes must end in reverse order.
 */
#include "Platform/System/Clock.h"

#include <atomic>
#include <time.h>

namespace Platform
{
namespace
{
constexpr int64_t kNanosecondsPerSecond = 1000000000;

std::atomic<ClockSource*> InstalledSource{nullptr};

int64_t ReadMonotonicNanoseconds() noexcept
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kNanosecondsPerSecond + int64_t(now.tv_nsec);
}
} // namespace

int64_t ReadClockCounter() noexcept
{
    if (ClockSource* source = InstalledSource.load())
        return source->ReadCounter();
    return ReadMonotonicNanoseconds();
}

int64_t GetClockFrequency() noexcept
{
    if (ClockSource* source = InstalledSource.load())
    {
        const int64_t frequency = source->GetFrequency();
        // Keeps a division by the frequency defined.
        return frequency > 0 ? frequency : 1;
    }
    return kNanosecondsPerSecond;
}

uint32_t ReadTickMs() noexcept
{
    if (ClockSource* source = InstalledSource.load())
        return source->ReadTickMs();
    // The cast keeps the low 32 bits, which makes the tick wrap.
    return uint32_t(ReadMonotonicNanoseconds() / 1000000);
}

ClockSource* SetClockSource(ClockSource* source) noexcept
{
    return InstalledSource.exchange(source);
}

FakeClock::FakeClock() noexcept : m_Previous(SetClockSource(this)) {}

FakeClock::~FakeClock()
{
    SetClockSource(m_Previous);
}

void FakeClock::AdvanceMs(int64_t ms) noexcept
{
    const std::lock_guard<std::mutex> hold(m_Lock);
    // At the default frequency 5 ms adds 5 * 1000000 / 1000 = 5000 counts. Dividing last keeps
    // precision for frequencies below 1000.
    counter += ms * frequency / 1000;
    tickMs += uint32_t(ms);
}

uint32_t FakeClock::ReadTickMs()
{
    // A reading moves the tick: a network thread and the test's own thread may both read.
    const std::lock_guard<std::mutex> hold(m_Lock);
    const uint32_t tick = tickMs;
    tickMs += tickStepPerRead;
    ++tickReads;
    return tick;
}
} // namespace Platform
