// The epilogue's pages as the diary and the epilogue dialog read them: every input is "Inf/epilogue.inf",
// parsed alone and then read by the dialog, whose pages are walked to the credits.
#include <cstdint>
#include <filesystem>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/Epilogue.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    std::filesystem::create_directories(QvFuzz::Folder() + "/Inf");
    cQVGame::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseEpiloguePages(cString("epilogue.inf"), QvFuzz::ToText(data, size));
    if (QvFuzz::WriteInput(kEpilogueFile, data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([] {
        cEpilogueDialog dialog(cString("EpilogueDialog"));
        dialog.OnShow();
        for (size_t page = 0; page <= dialog.GetPages().size(); ++page)
            dialog.OnNext();
    });
    return 0;
}
