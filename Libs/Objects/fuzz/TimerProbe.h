// What the saved-clock fuzz targets share: the class list and clock they start with, and an object whose
// timer counts its calls and goes with it.
#pragma once

#include <cstdint>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"

namespace QvFuzz
{
class cTimerProbe : public cObject
{
public:
    ~cTimerProbe() override { GetTimeManager()->RemoveTimers(this); }
    void Tick(float) { ++ticks; }
    int32_t ticks = 0;
};

inline void InitTimerFuzz()
{
    RegisterObjectsClasses();
    TimeSystem::Get()->Init();
}
} // namespace QvFuzz
