// Protected texts of the profile: every input is a stored value opened under a fixed key of the fuzz folder. It
// opens or is refused; a text it opens is sealed again and must open to the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/DataProtection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Platform::TemporaryDirectory folder;
    // A key exists, so that the inputs reach the cipher.
    static const bool keyMade = [] {
        std::string seed;
        return Platform::ProtectForUser(folder.GetPath(), "seed", seed);
    }();
    if (!keyMade)
        std::abort();
    const std::string stored(reinterpret_cast<const char*>(data), size);
    std::string plain;
    if (!Platform::UnprotectForUser(folder.GetPath(), stored, plain))
        return 0;
    std::string sealed;
    std::string again;
    if (!Platform::ProtectForUser(folder.GetPath(), plain, sealed) ||
        !Platform::UnprotectForUser(folder.GetPath(), sealed, again) || again != plain)
        std::abort();
    return 0;
}
