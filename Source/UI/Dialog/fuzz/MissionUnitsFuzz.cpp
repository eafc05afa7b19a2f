// A mission's description as the army screen reads it: every input is the "desc" file of a scenario played
// on the loaded sample level (its "Info" with "AvailableUnits" and "DefaultUnits"), read by ReadMissionUnits
// on the sample's templates; then Start checks the army and, when it passes, places it and begins play.
#include <cstdint>
#include <filesystem>

#include "Platform/System/FileSystem.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
// The level is loaded afresh now and then, so the armies that started do not pile up in one world.
constexpr int32_t kInputsPerLevel = 16;
int32_t g_Inputs = 0;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    std::filesystem::copy(QV_SAMPLE_DATA, QvFuzz::Folder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->LoadBaseData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("levels/Fuzz.desc", data, size).empty())
        return 0;
    cQVGame* game = cQVGame::GetInstance();
    if (g_Inputs++ % kInputsPerLevel == 0 || game->GetWorld() == nullptr)
    {
        auto* loader = new cScenario(cString("levels/Sample.level"));
        game->SetGameMode(loader);
        if (!loader->LoadLevel(cString("levels/Sample.level"), false))
            return 0;
    }
    // The scenario's description is the input; its world the sample's.
    auto* mode = new cScenario(cString("levels/Fuzz.level"));
    mode->SetMP(int32_t(size % 7));
    game->SetGameMode(mode);
    {
        cManagementDialog dialog(cString("Management"));
        QvFuzz::ReadTolerating([&] {
            dialog.ReadMissionUnits();
            if (!dialog.GetAutoStart())
                dialog.OnStart();
        });
    }
    return 0;
}
