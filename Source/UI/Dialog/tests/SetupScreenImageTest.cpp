// The game setup screen of a hosted game as the host sees it with a second player in: the sample's layout,
// pictures and fonts drawn by the whole renderer on the OpenGL back end, against a committed PNG reference
// (within a tolerance per channel and a share of pixels that may differ). The rows come from two players'
// records, the map list from the sample's multiplayer levels (the duel selected, its mini-map shown) and the
// message box holds a chat line. Then the army screen the host opens from that setup once it is frozen.
// QV_DIALOG_WRITE_REFERENCES=<folder> writes the references instead.
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "Libs/Net/MPApi.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/GameSetup/MultiplayerScreens.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/UI/Dialog/tests/SampleScreenImageFixture.h"

namespace
{
// Below what one short label (a nationality) covers.
constexpr double kSetupShareAllowed = 0.0004;

class SetupScreenImageTest : public SampleScreenImageFixture
{
};
} // namespace

TEST_F(SetupScreenImageTest, TheHostsSetupScreenWithTwoRowsTheDuelAndAChatLineIsDrawnOnOpenGl)
{
    auto* setup = dynamic_cast<cGameSetupDialog*>(
        dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry()->GetReference("GameSetupDialog"));
    ASSERT_NE(setup, nullptr);
    cDialog::ShowScreen("GameSetupDialog");
    ShowAlone("GameSetupDialog");
    setup->PrepareSession();
    std::deque<cQVClientInfo> players;
    for (auto [id, name, side, nationality] : {std::tuple{0, "Ann", 1, "British"}, {1, "Bob", 0, "German"}})
    {
        cQVClientInfo& info = players.emplace_back();
        info.SetId(id);
        info.SetName(cString(name));
        info.SetSide(side);
        info.SetNationality(cString(nationality));
        info.SetReady(id == 1);
    }
    setup->ShowPlayers(players, nullptr);
    setup->AddMessage(cString("#c0,255,0#<Ann>#c255,255,255# hello Bob"));
    ASSERT_EQ(std::string(setup->GetSelectedMapPath(false).GetText()), "Duel.level");
    // The first frame shows the selected map's mini-map; the second draws what the first one's glyphs made.
    setup->OnFrame();
    Frame();
    Frame();
    MatchesReference("sample-setup-host", kSetupShareAllowed);
}

// The army screen the host of a network game opens from the frozen setup of the hill (hosted on 127.0.0.1,
// so his record says he plays the Allies): the hill's allied pool, the points the map gives, Done and
// Cancel in place of Start, and the chat box with a line said on the army screen.
TEST_F(SetupScreenImageTest, TheArmyScreenTheHostOpensFromTheFrozenSetupOfTheHillIsDrawnOnOpenGl)
{
    Platform::TemporaryDirectory settings;
    if (cMPApi::FindInstance() == nullptr)
    {
        TimeSystem::Get()->Init();
        const std::string file = settings.GetPath() + "/mplayer.inf";
        // Announced on a port drawn for this run, so no search elsewhere on the machine finds the game.
        const int finder = 40000 + int(std::random_device()() % 20000u);
        std::ofstream(file, std::ios::binary)
            << "SERVERPORT = 2000\r\nFINDERPORT = " << finder << "\r\nMAXPLAYERNUM = 4\r\nTRANSTYPE = 1\r\n"
            << "LOCALADDRESS = \"127.0.0.1\"\r\nBROADCASTADDRESS = \"127.255.255.255\"\r\n";
        cMPApi::SetSettingsFile(cString(file.c_str()));
        cMPApi::SetPortOverride(0);
        cMPApi::GetInstance();
        cMPApi::SetPortOverride(cMPApi::kPortOfFile);
    }
    InstallMultiplayerScreens();
    cScreenRegistry* registry = dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry();
    auto* setup = dynamic_cast<cGameSetupDialog*>(registry->GetReference("GameSetupDialog"));
    ASSERT_NE(setup, nullptr);
    cDialog::ShowScreen("GameSetupDialog");
    setup->PrepareSession();
    cMultiplayerManager* manager = cMultiplayerManager::GetInstance();
    ASSERT_TRUE(manager->HostGame(cString("Ann"), cString("Hill night"), cString()));
    const auto hosted = [] {
        cQVClientInfo own;
        return cMPApi::GetInstance()->GetClientInfo(uint8_t(cMPApi::GetInstance()->GetLocalClientId()), own) &&
               own.GetSide() == 1;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!hosted() && std::chrono::steady_clock::now() < end)
    {
        GetTimeManager()->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(hosted());
    setup->SelectMap(cString("Hill.level"));
    ASSERT_EQ(std::string(setup->GetSelectedMapPath(false).GetText()), "Hill.level");
    // The pool's templates are read from the sample's folder as the program reads them.
    cQVGame::GetInstance()->LoadBaseData();
    setup->SetFrozen(true);
    setup->OnSetupArmy();
    auto* army = dynamic_cast<cManagementDialog*>(registry->GetReference("Management"));
    ASSERT_NE(army, nullptr);
    ASSERT_TRUE(army->IsShown());
    EXPECT_EQ(army->GetPoolCount(), 1);
    army->AddMessage(cString("#c0,255,0#<Ann>#c255,255,255# medics first"));
    ShowAlone("Management");
    Frame();
    Frame();
    MatchesReference("sample-mp-army", kSetupShareAllowed);
    manager->LeaveSession();
    SetMultiplayerScreens(nullptr);
}
