// The loading screen's tips file: every input is "Inf/Vitrel/LoadingScreens.inf" of the process's folder,
// read as the screen reads it when it shows (a tip drawn from its top-level sections, shown in its text), then
// the screen left again.
#include <cstdint>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/LoadingScreen.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    Platform::CreateDirectory(QvFuzz::Folder() + "/Inf");
    Platform::CreateDirectory(QvFuzz::Folder() + "/Inf/Vitrel");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Inf/Vitrel/LoadingScreens.inf", data, size).empty())
        return 0;
    cString tip;
    QvFuzz::ReadTolerating([&] { PickLoadingTip(cString(kLoadingTipsFile), tip); });
    cLoadingScreen screen(cString("LoadingScreen"));
    QvFuzz::ReadTolerating([&] {
        screen.OnShow();
        screen.OnHide();
    });
    return 0;
}
