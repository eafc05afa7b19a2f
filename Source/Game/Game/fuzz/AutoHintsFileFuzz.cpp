// The hint table: every input is "Inf/autohints.inf" in the working folder, read on the first activation of a
// game mode's hints, which then asks for a few hints. The table and the hint window go with the exit list after
// every input.
#include <cstdint>
#include <filesystem>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/AutoHints.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/Inf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Inf/autohints.inf", data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        cAutoHints hints;
        hints.Activate();
        for (const char* name : {kHintManagement, kHintBlitzkrieg, "Command_Move", "a"})
            hints.ShowHint(name, true);
    });
    RunAtExitFunctions();
    return 0;
}
