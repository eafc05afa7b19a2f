// What the saved-clock fuzz targets share: the class list and clock they start with, and an object whose
// timer counts its calls and goes with it.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Source/ClassLists.h"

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
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    TimeSystem::Get()->Init();
}
} // namespace QvFuzz
