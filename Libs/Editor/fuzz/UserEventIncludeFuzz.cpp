// "userevent.inc" texts of any bytes through the user-event list: no read past the text, and the list
// is entries "#value;value - name|" with the value fitting 32 bits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Libs/Editor/ScriptSetup/ScriptSetupLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const cString list = MakeUserEventList(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text(list.GetText(), size_t(list.GetLength()));
    if (text.empty())
        return 0;
    // Names may hold any byte, so only the first entry is taken apart; the list ends an entry.
    const size_t semicolon = text.find(';');
    if (text[0] != '#' || text.back() != '|' || semicolon == std::string::npos)
        std::abort();
    const std::string value = text.substr(1, semicolon - 1);
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    if (value.empty() || number < INT32_MIN || number > INT32_MAX || std::to_string(number) != value)
        std::abort();
    if (text.compare(semicolon + 1, value.size() + 3, value + " - ") != 0)
        std::abort();
    return 0;
}
