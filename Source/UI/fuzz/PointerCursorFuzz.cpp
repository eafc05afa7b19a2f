// A pointer's cursors: every input is read as a layout of the "Pointer" screen, each widget's key list grouped
// into animations, and as a cursor file the pointer's set would load. The animations must cover the list in
// order without overlap, and a cursor read must give a picture the service takes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/Ui/Cursor.h"
#include "Source/ClassLists.h"
#include "Source/UI/Pointer.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
void CheckAnimations(const std::vector<cString>& names)
{
    int32_t next = 0;
    for (const cPointerAnimation& animation : GroupCursorAnimations(names))
    {
        if (animation.firstFrame < next || animation.frameCount < 1 || animation.currentFrame != animation.firstFrame ||
            animation.firstFrame + animation.frameCount > int32_t(names.size()) || animation.name.IsEmpty())
            std::abort();
        next = animation.firstFrame + animation.frameCount;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        cInfFile file(cString("inf/vitrel/vitrel.inf"), QvFuzz::ToText(data, size));
        cInfSection& root = file.GetRoot();
        for (int32_t s = 0; s < root.GetSectionCount() && s < 64; ++s)
        {
            cInfSection* screen = root.GetSection(s);
            for (int32_t w = 0; w < screen->GetSectionCount() && w < 64; ++w)
            {
                cInfSection* widget = screen->GetSection(w);
                std::vector<cString> names;
                for (int32_t e = 0; e < widget->GetEntryCount(); ++e)
                    names.push_back(widget->GetEntry(e)->Name);
                CheckAnimations(names);
            }
        }
    });
    Platform::CursorImage image;
    std::string error;
    if (Platform::ReadCursorImage(data, size, image, error))
    {
        static Platform::Cursors cursors;
        const Platform::CursorId cursor = cursors.Create(std::move(image));
        if (cursor == Platform::kNoCursor || !cursors.Release(cursor))
            std::abort();
    }
    RunAtExitFunctions();
    return 0;
}
