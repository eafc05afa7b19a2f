// The player's profile as the option pages read it: every input is the profile's file, read again by the
// application; the five pages (made anew, so that their start-up steps read it too) fill their widgets from
// it, apply everything, and the combined page is shown and left.
#include <cstdint>
#include <filesystem>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Platform/System/FileSystem.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/Profile.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/InterfaceLookup.h"
#include "TestSupport/FuzzSupport.h"

namespace
{
Platform::Application* g_OptionsApplication = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
    Platform::SetCurrentDirectory(QvFuzz::Folder());
    Platform::SetConfigurationFolder(QvFuzz::Folder() + "/config");
    std::filesystem::create_directories(QvFuzz::Folder() + "/config/Zelmor");
    g_OptionsApplication = new Platform::Application("Qv");
    // The sample's layout, with the pages' widgets.
    SetInterfaceLayoutFile(cString(QV_SAMPLE_DATA "/inf/vitrel/vitrel.inf"));
    GetInterfaceRoot();
    cQVGame::GetInstance()->SetGameState(kGameStateEditing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (QvFuzz::WriteInput("config/Zelmor/Qv.profile", data, size).empty())
        return 0;
    g_OptionsApplication->SetRegistryKey("Zelmor");
    QvFuzz::ReadTolerating([] {
        cQVGame* game = cQVGame::GetInstance();
        auto* ui = new cUserInterface();
        game->SetUserInterface(ui);
        ui->Init();
        cScreenRegistry& registry = *ui->GetScreenRegistry();
        registry.OpenOptions();
        registry.ApplyOptions();
        registry.RevertOptions();
        cDialog::ShowScreen("OptionsMenu2");
        if (cVitrelScreen* combined = cDialog::FindScreen("OptionsMenu2"))
            if (cVitrelWidget* back = combined->FindWidget(cString("Back")))
                back->GetEvents().FireEventToListeners(kDialogLeftPressed);
        game->SetUserInterface(nullptr);
        game->SetGameSpeed(1.0f);
    });
    return 0;
}
