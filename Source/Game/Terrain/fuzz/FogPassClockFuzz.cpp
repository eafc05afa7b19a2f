// The saved game's fog of war pass clock: every input is the world's "FogPass" text. What reads is written
// again and reads back to the same text; what is refused leaves the clock untouched.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/Game/Terrain/FOWManager.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cFOWManager fog;
    const std::string before = fog.GetPassClockText().GetText();
    if (!fog.SetPassClockText(QvFuzz::ToText(data, size)))
    {
        if (fog.GetPassClockText().GetText() != before)
            std::abort();
        return 0;
    }
    const cString written = fog.GetPassClockText();
    cFOWManager again;
    if (!again.SetPassClockText(written) || std::string(again.GetPassClockText().GetText()) != written.GetText())
        std::abort();
    return 0;
}
