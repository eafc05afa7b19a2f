// The scenario list's item file as the scenario menu reads it: every input is "Inf/Vitrel/ScenarioItems.inf",
// parsed alone and then listed by the menu with every item unlocked (each item's description looked up).
#include <cstdint>
#include <filesystem>

#include "Libs/Objects/Settings.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/ScenarioMenu.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/Inf/Vitrel");
    // Every item is listed, whatever the profile says.
    GetSettings()->SetNumber("debug/", "FoldenWicker", 1.0f, 0, 0);
    cQVGame::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseScenarioItems(cString("ScenarioItems.inf"), QvFuzz::ToText(data, size));
    if (QvFuzz::WriteInput(kScenarioItemsPath, data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([] {
        cScenarioMenu menu(cString("ScenarioMenu"));
        menu.BuildList();
    });
    return 0;
}
