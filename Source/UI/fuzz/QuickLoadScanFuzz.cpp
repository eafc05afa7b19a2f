// The quick load's scan of the save folder: an input is a folder of descriptions, one after another, each
// ended by a zero byte; the choice must be one of them or none, and the same whatever the folder holds
// before a description that cannot be read.
#include <cstdint>

#include "Libs/Runtime/ExitList.h"
#include "Source/ClassLists.h"
#include "Source/UI/HotKeys.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tArray<sQuickSaveCandidate> folder{1};
    size_t start = 0;
    for (size_t i = 0; i <= size && folder.GetCount() < 32; ++i)
    {
        if (i < size && data[i] != 0)
            continue;
        sQuickSaveCandidate candidate;
        candidate.FileName.Format("Save%02d.desc", int(folder.GetCount()));
        candidate.Text = QvFuzz::ToText(data + start, i - start);
        folder.Add(candidate);
        start = i + 1;
    }
    const int32_t chosen = ChooseQuickSave(folder);
    if (chosen < -1 || chosen >= folder.GetCount())
        __builtin_trap();
    // A description nobody can read before the rest changes nothing.
    tArray<sQuickSaveCandidate> withBroken{1};
    sQuickSaveCandidate broken;
    broken.FileName = cString("Broken.desc");
    broken.Text = cString("[Info]\r\n{\r\nType = 2\r\nNumber = ");
    withBroken.Add(broken);
    for (const sQuickSaveCandidate& candidate : folder)
        withBroken.Add(candidate);
    if (ChooseQuickSave(withBroken) != (chosen < 0 ? -1 : chosen + 1))
        __builtin_trap();
    RunAtExitFunctions();
    return 0;
}
