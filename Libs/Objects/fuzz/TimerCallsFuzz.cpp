// The saved game's timer calls: every input is the world's "TimerCalls" text; what reads is applied to the
// scheduler holding timers of a shared group and of a group of their own, and the domain runs a few frames.
#include <cstdint>

#include "Libs/Objects/SavedClocks.h"
#include "Libs/Objects/fuzz/TimerProbe.h"
#include "Libs/Runtime/ExitList.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::InitTimerFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<sSavedTimerCalls> groups;
    if (ReadSavedTimerCalls(QvFuzz::ToText(data, size), groups))
    {
        cScheduler* scheduler = GetTimeManager();
        scheduler->SetFixedRate(25.0f);
        {
            QvFuzz::cTimerProbe first;
            QvFuzz::cTimerProbe second;
            scheduler->AddTimer(kGameLogicDomain, 5.0f, 2, &first, &QvFuzz::cTimerProbe::Tick);
            scheduler->AddTimer(kGameLogicDomain, 5.0f, 2, &second, &QvFuzz::cTimerProbe::Tick);
            scheduler->AddTimer(kGameLogicDomain, 1.3f, 3, &second, &QvFuzz::cTimerProbe::Tick);
            ApplySavedTimerCalls(groups);
            for (int32_t frame = 0; frame < 3; ++frame)
                scheduler->Update();
        }
    }
    RunAtExitFunctions();
    return 0;
}
