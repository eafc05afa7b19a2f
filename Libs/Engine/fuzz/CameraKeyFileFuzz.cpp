// Camera key files (".cam"): every input is read into a key framer, which then plays the keys through
// from before the first to after the last.
#include <cmath>
#include <cstdint>
#include <string>

#include "Libs/Engine/Cameras/CameraKeyframer.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr int32_t kSteps = 24;

// Moves the clock of the game-logic domain by hand, as no game loop runs here.
void AdvanceGameLogic(float seconds)
{
    GetTimeManager()->FindOrCreateDomain(kGameLogicDomain)->Update(seconds);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Fuzz.cam", data, size);
    if (path.empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        cCameraKeyframer framer;
        framer.ReadKeyFile(cString(path.c_str()));
        const tArray<cCameraKey>& keys = framer.GetKeys();
        float start = 0.0f;
        float span = 1.0f;
        if (keys.GetCount() > 0)
        {
            const float first = keys[0].m_Time;
            const float width = keys[keys.GetCount() - 1].m_Time - first;
            // Times from the file may be negative, infinite or not a number; the clock gets 0 and
            // a span of 1 instead.
            start = std::isfinite(first) && first > 0.0f ? first : 0.0f;
            span = std::isfinite(width) && width > 0.0f ? width : 1.0f;
        }
        cCameraState target;
        cCameraState actual;
        framer.Play();
        AdvanceGameLogic(start);
        // Steps 0 to 25, unless playing ends sooner. Keys at 2 and 14 give steps of 0.5, so the
        // last Apply comes 14.5 after Play, past the last key.
        for (int32_t step = 0; step <= kSteps + 1 && framer.GetPlaying(); ++step)
        {
            framer.Apply(target, actual);
            AdvanceGameLogic(span / kSteps);
        }
    });
    // Run after each input that was read, since the fuzzer feeds many inputs to one process.
    RunAtExitFunctions();
    return 0;
}
