// The saved game's clocks: every input is the world's "Clocks" text; what reads is applied to the scheduler
// with a timer registered, and the domain runs a few frames.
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
    std::vector<sSavedClock> clocks;
    if (ReadSavedClocks(QvFuzz::ToText(data, size), clocks))
    {
        cScheduler* scheduler = GetTimeManager();
        scheduler->SetFixedRate(25.0f);
        ApplySavedClockTimes(clocks);
        {
            QvFuzz::cTimerProbe probe;
            scheduler->AddTimer(kGameLogicDomain, 5.0f, 2, &probe, &QvFuzz::cTimerProbe::Tick);
            ApplySavedTimerGroups(clocks);
            for (int32_t frame = 0; frame < 3; ++frame)
                scheduler->Update();
        }
        // Groups made for the saved ones would pile up from input to input.
        for (const sSavedClock& clock : clocks)
            scheduler->ResetDomain(clock.domain);
    }
    RunAtExitFunctions();
    return 0;
}
