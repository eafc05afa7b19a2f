// The hints dialog's file: every input is "Inf/hints.inf" of the process's folder, read as the dialog reads it
// when it is made, then paged through as the player pages it (every category, Next and Previous round it).
#include <cstdint>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/HintsDialog.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    Platform::CreateDirectory(QvFuzz::Folder() + "/Inf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Inf/hints.inf", data, size).empty())
        return 0;
    tArray<sHintCategory> categories{1};
    QvFuzz::ReadTolerating([&] { ReadHintsFile(cString(kHintsFile), categories); });
    cHintsDialog* dialog = new cHintsDialog(cString("HintsDialog"));
    QvFuzz::ReadTolerating([&] {
        for (int32_t i = 0; i < categories.GetCount() && i < 8; ++i)
        {
            const sHintCategory& category = categories[i];
            dialog->SelectHint(category.Name, category.Hints.GetCount() > 0 ? category.Hints[0].Name : cString());
            dialog->OnShown();
            dialog->OnNext();
            dialog->OnPrevious();
            dialog->OnPrevious();
        }
        dialog->SelectHint(cString(), cString());
        dialog->OnShown();
        dialog->OnClose();
    });
    dialog->Delete();
    return 0;
}
