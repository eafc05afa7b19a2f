// The game modes' readers of outside files: every input is read as a save's ".game" into a new game mode of
// its kind (refused as the program's own exception, nothing left behind), as a level's description whose
// values are read, and as the act files, the special-unit table, the level texts and the bars' scales the
// modes and the army screens read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Libs/Objects/InfFile.h"
#include "Libs/Runtime/ExitList.h"
#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/LevelDescription.h"
#include "Source/Game/Missions/Management.h"
#include "Source/Game/Missions/SaveGameModes.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::GameMode>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    for (const char* folder : {"Save", "levels", "inf", "Inf"})
        std::filesystem::create_directories(QvFuzz::Folder() + "/" + folder);
    InstallGameModes();
    return 0;
}

namespace
{
void ReadGameMode()
{
    QvFuzz::ReadTolerating([] {
        cInfFile file{cString("Save/Fuzz.game")};
        std::unique_ptr<cGameModeSeam> mode(ReadSavedGameMode(file));
        auto* read = dynamic_cast<cGameMode*>(mode.get());
        if (mode != nullptr && read == nullptr)
            std::abort();
        if (read == nullptr)
            return;
        // Whatever the save held, the records are there to be read.
        for (int32_t i = 0; read->GetSpecialUnits() != nullptr && i < read->GetSpecialUnits()->GetUnitCount(); ++i)
            read->GetSpecialUnits()->GetUnit(i)->GetLevel();
        read->GetLevelFileName();
        read->IsLastLevel();
    });
}

void ReadDescription()
{
    for (const char* key : {"Name", "side", "Dororizire", "Id"})
    {
        const cString value = ReadDescValue("levels/Fuzz.desc", key);
        if (value.GetLength() < 0)
            std::abort();
    }
}

void ReadDataFiles()
{
    cCampaign campaign(kSideAxis);
    campaign.IsLastLevel();
    cStoryMode story;
    story.IsLastLevel();
    const cSpecialUnitTable table(kSpecialUnitsFile);
    for (int32_t i = -1; i <= cSpecialUnitTable::kEntryCount; ++i)
        table.GetEntry(i).Base.GetLength();
    const cLevelTexts texts;
    for (int32_t level : {-1, 0, 1, 1000000})
        texts.GetWeaponLevelText(level).GetLength();
    cMaxValues values;
    ReadMaxValues(values);
    for (float scale : {values.SoldierHP, values.VehicleHP, values.Range})
        if (!std::isfinite(cMaxValues::BarFraction(1.0f, scale)))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kFiles[] = {"Save/Fuzz.game",    "levels/Fuzz.desc",   "inf/campaigns.inf",
                                         "inf/storymode.inf", "Inf/specialunits.inf", "Inf/levels.inf",
                                         "Inf/maxvalues.inf"};
    for (const char* name : kFiles)
        if (QvFuzz::WriteInput(name, data, size).empty())
            return 0;
    ReadGameMode();
    ReadDescription();
    ReadDataFiles();
    RunAtExitFunctions();
    return 0;
}
