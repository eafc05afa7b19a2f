// The settings files: every input is the "Settings.ini" that the store loads (its local file missing),
// in either form; the store is destroyed after each.
#include <cstdint>
#include <string>

#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = QvFuzz::WriteInput("Settings.ini", data, size);
    if (path.empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        cSettings* settings = GetSettings();
        settings->Load(cString(path.c_str()));
        // What a caller does next: register a setting the file may already hold.
        settings->AddNumberSetting("Game", "Speed", 1.0f, 0, 0);
    });
    RunAtExitFunctions();
    return 0;
}
