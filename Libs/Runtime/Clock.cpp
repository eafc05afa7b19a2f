#include "Libs/Runtime/Clock.h"

#include "Libs/Runtime/SystemList.h"
#include "Platform/System/Clock.h"

namespace
{
constexpr uint32_t kStartWaitMs = 10;
}

TimeSystem TimeSystem::s_Instance;

TimeSystem::TimeSystem()
{
    GetSystemList()->Add(this);
}

TimeSystem* TimeSystem::Get()
{
    return &s_Instance;
}

double TimeSystem::SecondsAt(int64_t counter) const
{
    // A static initialiser elsewhere may ask before this instance is constructed.
    if (m_TicksPerSecond <= 0)
        return 0.0;
    return double(counter - m_StartCounter) / double(m_TicksPerSecond);
}

double TimeSystem::GetTimeSeconds()
{
    return s_Instance.SecondsAt(Platform::ReadClockCounter());
}

int64_t TimeSystem::GetTimeMs()
{
    return int64_t(s_Instance.SecondsAt(Platform::ReadClockCounter()) * 1000.0);
}

void TimeSystem::Init()
{
    m_StartCounter = Platform::ReadClockCounter();
    // Kept from the days of measuring the counter's rate: callers may count on Init taking that long.
    const uint32_t waitStart = Platform::ReadTickMs();
    while (uint32_t(Platform::ReadTickMs() - waitStart) <= kStartWaitMs)
    {
    }
    Calibrate();
}

void TimeSystem::Shutdown() {}

void TimeSystem::Update()
{
    Calibrate();
}

// The monotonic counter states its own rate, so calibrating is reading it; the start reading stays.
void TimeSystem::Calibrate()
{
    m_TicksPerSecond = Platform::GetClockFrequency();
}

float TimeSystem::GetPriority() const
{
    return -1.0f;
}

cString TimeSystem::GetName() const
{
    return "TimeSystem";
}
