// A saved game's effect state: every input is an effect controller's "EffectState" text. What reads is written,
// and the written text reads back to the same text; what is refused leaves the record untouched.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Source/Game/Controllers/SavedEffects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tSavedEffects read;
    read.SmokeNode = 7;
    if (!ReadSavedEffects(text, read))
    {
        if (read.SmokeNode != 7 || !read.Effects.empty())
            std::abort();
        return 0;
    }
    const std::string written = WriteSavedEffects(read);
    tSavedEffects again;
    if (!ReadSavedEffects(written, again) || WriteSavedEffects(again) != written)
        std::abort();
    return 0;
}
