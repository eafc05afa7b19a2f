// The credits screen's file: every input is "Inf/Vitrel/CreditsText.inf" of the process's folder, read as the
// registry has the screen read it at start-up, then shown and rolled to its end and on to the main menu.
#include <cstdint>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/UI/Dialog/CreditsScreen.h"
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
    if (QvFuzz::WriteInput("Inf/Vitrel/CreditsText.inf", data, size).empty())
        return 0;
    cCreditsScreen* screen = new cCreditsScreen(cString("CreditsScreen"));
    QvFuzz::ReadTolerating([&] {
        screen->LoadCredits();
        screen->Begin(0.0f);
        // A bounded roll: the list's own end comes within the frames or the back key ends it.
        for (int32_t frame = 0; frame < 64 && screen->GetFade() >= 0.0f; ++frame)
        {
            screen->Advance(float(frame) * 0.5f);
            if (frame == 40)
                screen->OnBack();
        }
    });
    screen->Delete();
    return 0;
}
