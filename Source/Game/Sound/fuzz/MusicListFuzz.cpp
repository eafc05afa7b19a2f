// The music list and a level description's music: every input is read as "Inf/defaultmusics.inf" and as a
// level's ".desc"; every section the music asks for is looked up (the description's "Info"/"Music" first)
// and its files collected.
#include <cstdint>

#include "Libs/Objects/InfFile.h"
#include "Source/ClassLists.h"
#include "Source/Game/Sound/MusicList.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Objects>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QvFuzz::ReadTolerating([&] {
        const cString text = QvFuzz::ToText(data, size);
        cInfFile list(cString("Inf/defaultmusics.inf"), text);
        cInfFile description(cString("levels/Fuzz.desc"), text);
        cInfSection* levelMusic = MusicList::FindLevelMusic(&description);
        tStringArray files{1};
        const char* sections[] = {"Menu", "Multiplayer", "Credits", "BriefingAllied", "ManagementAxis",
                                  "PeaceAllied", "DangerAxis", "BattleAllied", "BattleAxis",
                                  "MissionAccomplishedAllied", "MissionFailedAxis"};
        for (const char* name : sections)
        {
            cInfSection* own = levelMusic != nullptr ? levelMusic->FindSection(cString(name)) : nullptr;
            MusicList::CollectFiles(own != nullptr ? own : MusicList::FindMusicSection(&list, cString(name)), files);
        }
        MusicList::DescriptionFileName(text);
    });
    return 0;
}
