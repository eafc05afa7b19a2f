// The message panel's table: every input is "Inf/messages.inf" in the working folder, read by a new message panel
// on the screen "InGameUI2". A refusal must come as the program's own exception; the interface goes with the exit
// list after every input.
#include <cstdint>
#include <filesystem>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/HudPanels.h"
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
    if (QvFuzz::WriteInput("Inf/messages.inf", data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([&] {
        cHUDMessagePanel panel("MsgPanel_BackGround", "MsgPanel_Image", "MsgPanel_Text", "MsgPanel_Button");
        for (int32_t i = 0; i < panel.GetMessageCount() && i < 4; ++i)
            panel.ShowMessage("Mission_Start");
    });
    RunAtExitFunctions();
    return 0;
}
