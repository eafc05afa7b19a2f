// The program's clock: seconds and milliseconds since TimeSystem::Init, read from the platform's
// monotonic counter. It is the engine system of priority -1, so the system list starts and
// recalibrates it before any other system. The scheduler takes seconds from it; logs, input and the
// frame step take milliseconds. A query before Init starts the clock at that reading, at the counter's
// own rate; Init starts it again, so such a reader may see it step back once.
#pragma once

#include <cstdint>

#include "Libs/Runtime/System.h"

class TimeSystem final : public cSystem
{
  public:
    // The one instance, made during static initialisation.
    static TimeSystem* Get();

    static double GetTimeSeconds();
    // Truncated toward zero from the same reading as GetTimeSeconds would give, so the two agree.
    // Callers that keep only the low 32 bits compare times by unsigned subtraction.
    static int64_t GetTimeMs();

    // Takes the start reading, waits until the millisecond tick has moved by more than 10 ms, calibrates.
    void Init() override;
    void Shutdown() override;
    // Calibrates again, always against the start reading of Init.
    void Update() override;
    float GetPriority() const override;
    cString GetName() const override;

    TimeSystem(const TimeSystem&) = delete;
    TimeSystem& operator=(const TimeSystem&) = delete;

  private:
    TimeSystem();
    void Calibrate();
    void Start();
    double SecondsAt(int64_t counter);

    int64_t m_StartCounter = 0;
    int64_t m_TicksPerSecond = 1;
    bool m_Started = false;

    static TimeSystem s_Instance;
};
