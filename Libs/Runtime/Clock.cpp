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

double TimeSystem::SecondsAt(int64_t counter)
{
    // The program makes readers (the scheduler among them) before the system list runs Init: without a
    // start they would read the raw counter, at one count a second.
    if (!m_Started)
    {
        Start();
        counter = m_StartCounter;
    }
    return double(counter - m_StartCounter) / double(m_TicksPerSecond);
}

void TimeSystem::Start()
{
    m_StartCounter = Platform::ReadClockCounter();
    Calibrate();
    m_Started = true;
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
    Start();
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
