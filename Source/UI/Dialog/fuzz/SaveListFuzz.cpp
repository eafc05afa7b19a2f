// A "Save/" folder of descriptions as the load and save screens list them: the input is up to eight
// description files, apart by lines "%%"; its first byte picks the row the player chooses. The list is read,
// sorted, filled into a load screen (no layout: no widgets) and the chosen row's name looked up; an unreadable
// description is passed over, never a crash, and the order holds whatever the files say.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/SaveLists.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr size_t kSaveListFuzzFiles = 8;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    cQVGame::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string folder = QvFuzz::Folder() + "/Save";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const uint8_t choice = size > 0 ? data[0] : 0;
    const std::string text(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    size_t start = 0;
    for (size_t n = 0; n < kSaveListFuzzFiles && start <= text.size(); ++n)
    {
        size_t end = text.find("\n%%\n", start);
        if (end == std::string::npos)
            end = text.size();
        char name[32];
        std::snprintf(name, sizeof name, "Save/Save%02d.desc", int(n + 1));
        const std::string file = text.substr(start, end - start);
        QvFuzz::WriteInput(name, file.data(), file.size());
        start = end + 4;
    }
    const std::vector<tSaveGameEntry> entries = ReadSaveGameList();
    for (size_t i = 1; i < entries.size(); ++i)
        if (SaveEntryBefore(entries[i], entries[i - 1]))
            std::abort();
    QvFuzz::ReadTolerating([&] {
        cLoadGameMenu menu(cString("LoadGameMenu"));
        menu.FillList();
        menu.OnFrame();
        if (!entries.empty())
        {
            const tSaveGameEntry& chosen = entries[choice % entries.size()];
            if (!menu.HasSaveName(chosen.SaveName) || FormatSaveRow(chosen) != chosen.RowText)
                std::abort();
        }
        (void)SaveListMarkerLine(int32_t(choice) - 8, float(choice) / 7.0f, int32_t(entries.size()));
    });
    return 0;
}
