// A mission's description as the results screen reads it: every input is the won mission's "desc" file (its
// "Info" with "Name" and the "Medal" sections, whose greatest "Limit" not above the mission's points gives
// the medal), read by ShowResults for a scenario of that level, with the points drawn from the input.
#include <cstdint>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/UI/Dialog/MissionEnd.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    // The level's folder is the process's own, so the description is found beside the level.
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    // One game for the whole run, as the program has.
    cQVGame::GetInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("Fuzz.desc", data, size).empty())
        return 0;
    cQVGame* game = cQVGame::GetInstance();
    auto* mode = new cScenario(cString("Fuzz.level"));
    auto* mission = new cMission();
    mission->SetState(size % 3 == 0 ? 2 : 1);
    mode->SetMission(mission);
    mode->SetActLevelPP(int32_t(size % 1000) - 100);
    game->SetGameMode(mode);
    {
        cMissionEndDialog2 results(cString("MissionEndDialog2"));
        QvFuzz::ReadTolerating([&] { results.ShowResults(); });
    }
    game->SetGameMode(nullptr);
    return 0;
}
