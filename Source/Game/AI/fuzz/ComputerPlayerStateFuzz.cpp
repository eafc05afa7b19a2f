// The saved game's computer players: every input is the world's "ComputerPlayers" text. What reads is written
// and read again to the same text; what is refused leaves the state read before it as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Source/Game/AI/ComputerPlayerState.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tSavedPlayers saved;
    if (!ReadSavedPlayers(text, saved))
    {
        if (!saved.Squads.empty() || !saved.Tasks.empty() || !saved.Roles.empty())
            std::abort();
        return 0;
    }
    const std::string written = WriteSavedPlayers(saved);
    tSavedPlayers again;
    if (!ReadSavedPlayers(written, again) || WriteSavedPlayers(again) != written)
        std::abort();
    return 0;
}
