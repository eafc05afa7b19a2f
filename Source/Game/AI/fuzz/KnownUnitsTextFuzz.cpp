// A unit AI's saved records: every input is the text of its hidden "KnownUnits" entry. What reads is written
// and read again to the same text; what is refused leaves nothing read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Source/Game/AI/KnownUnitsText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tKnownUnits known;
    if (!ReadKnownUnits(text, known))
    {
        if (!known.IsEmpty())
            std::abort();
        return 0;
    }
    const std::string written = WriteKnownUnits(known);
    tKnownUnits again;
    if (!ReadKnownUnits(written, again) || WriteKnownUnits(again) != written)
        std::abort();
    return 0;
}
