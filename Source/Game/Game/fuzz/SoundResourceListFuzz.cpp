// The sounds of a level's resource list: every input is the list ".res" beside a level, whose "Sounds" entries
// are preloaded into the resource cache from the fuzz folder (two small samples exist there). A refusal must come
// as the program's own exception; the cache goes with the exit list after every input.
#include <cstdint>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/SoundResourceList.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
constexpr char kSample[] = "RIFF\x04\x00\x00\x00WAVE";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    // The list names its samples from the working folder.
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    QvFuzz::WriteInput("a.wav", kSample, sizeof kSample - 1);
    QvFuzz::WriteInput("b.wav", kSample, 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Fuzz.res", data, size).empty())
        return 0;
    QvFuzz::ReadTolerating([&] { PreloadLevelSounds("Fuzz.lvl", nullptr); });
    RunAtExitFunctions();
    return 0;
}
