// The multiplayer maps' descriptions as the setup screen lists them: every input is a folder of up to
// eight descriptions (the input's parts between lines "====", each "levels/multiplayer/MapN.desc" beside
// its level). The list must come out sorted by bytes, every entry within the cap and the type rule.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr int32_t kFuzzMapCap = 300;
constexpr int32_t kFuzzMaps = 8;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/levels/multiplayer");
    for (int32_t i = 0; i < kFuzzMaps; ++i)
        QvFuzz::WriteInput("levels/multiplayer/Map" + std::to_string(i) + ".level", "", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int32_t i = 0; i < kFuzzMaps; ++i)
    {
        const std::string name = "levels/multiplayer/Map" + std::to_string(i) + ".desc";
        if (rest.empty() && i > 0)
        {
            std::filesystem::remove(QvFuzz::Folder() + "/" + name);
            continue;
        }
        const size_t end = rest.find("\n====\n");
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 6);
        tMultiplayerMapEntry alone;
        cString reason;
        ReadMultiplayerMapEntry(cString("Map.level"), cString(part.data(), int32_t(part.size())), kFuzzMapCap, alone, reason);
        QvFuzz::WriteInput(name, part.data(), part.size());
    }
    const std::vector<tMultiplayerMapEntry> maps = ReadMultiplayerMaps(cString(kMultiplayerMapFolder), kFuzzMapCap);
    for (size_t i = 0; i < maps.size(); ++i)
    {
        if (maps[i].MaxMP > kFuzzMapCap || (maps[i].Type == 2 && maps[i].HQLimit != 2))
            std::abort();
        MapRowText(maps[i]);
        if (i == 0)
            continue;
        std::vector<tMultiplayerMapEntry> pair = {maps[i], maps[i - 1]};
        SortMultiplayerMaps(pair);
        // The later entry never sorts before the earlier one.
        if (!(pair[0].Name == maps[i - 1].Name))
            std::abort();
    }
    return 0;
}
