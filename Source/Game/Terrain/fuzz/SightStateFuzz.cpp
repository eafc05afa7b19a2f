// The saved game's sight: every input is the world's "Sight" text. What reads is written again and reads
// back to the same text; what is refused leaves the record untouched.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/Game/Terrain/SightState.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tSavedSight sight;
    sight.Moved = {7u};
    const std::string before = WriteSightState(sight).GetText();
    if (!ReadSightState(QvFuzz::ToText(data, size), sight))
    {
        if (WriteSightState(sight).GetText() != before)
            std::abort();
        return 0;
    }
    const cString written = WriteSightState(sight);
    tSavedSight again;
    if (!ReadSightState(written, again) || std::string(WriteSightState(again).GetText()) != written.GetText())
        std::abort();
    return 0;
}
