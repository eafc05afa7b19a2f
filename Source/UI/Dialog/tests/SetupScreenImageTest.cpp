// The game setup screen of a hosted game as the host sees it with a second player in: the sample's layout,
// pictures and fonts drawn by the whole renderer on the OpenGL back end, against a committed PNG reference
// (within a tolerance per channel and a share of pixels that may differ). The rows come from two players'
// records, the map list from the sample's multiplayer levels (the duel selected, its mini-map shown) and the
// message box holds a chat line. QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead.
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Multiplayer/ClientInfo.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/GameSetup/GameSetupDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr uint32_t kScreenWidth = 1024;
constexpr uint32_t kScreenHeight = 768;
constexpr int kChannelTolerance = 24;
// Below what one short label (a nationality) covers.
constexpr double kShareAllowed = 0.0004;

class SetupScreenImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Backend = TestSupport::SharedGlBackend();
        if (m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        std::filesystem::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder.GetPath()));
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        SetGameSound(&m_Sound);
        m_Renderer.Start(m_Backend, kScreenWidth, kScreenHeight);
        ASSERT_FALSE(HasFatalFailure());
        m_Render = m_Renderer.Render();

        cVitrel::DestroyInstance();
        SetInterfaceLayoutFile(cString("inf/vitrel/vitrel.inf"));
        SetScreenStartsHidden(&IsRegistryScreenName);
        m_Root = GetInterfaceRoot();
        SetScreenStartsHidden(nullptr);
        cQVGame* game = cQVGame::GetInstance();
        game->SetUserInterface(new cUserInterface());
        game->SetGameState(0);
    }
    void TearDown() override
    {
        if (m_Backend == nullptr)
            return;
        cQVGame* game = cQVGame::GetInstance();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        game->SetGameState(kGameStateEditing);
        cVitrel::DestroyInstance();
        m_Renderer.Stop();
        SetGameSound(nullptr);
        if (!m_Previous.empty())
            Platform::SetCurrentDirectory(m_Previous);
    }

    // Only the screen shown draws: the layout's other screens (the game's view, its interface) are left.
    void ShowAlone(const char* name)
    {
        for (int32_t i = 0; i < m_Root->GetScreenCount(); ++i)
            if (m_Root->GetScreen(i)->GetName() != name)
                m_Root->GetScreen(i)->DeactivateScreen();
        cVitrelScreen* screen = m_Root->FindScreen(cString(name));
        if (!screen->IsActive())
            screen->ActivateScreen();
    }
    void Frame()
    {
        m_Render->BeginFrame();
        m_Root->UpdateHover();
        m_Root->DrawScreens();
        m_Render->EndFrame();
    }
    void MatchesReference(const char* name)
    {
        TestSupport::CompareWithReference(
            m_Renderer.FrontPicture(int(kScreenWidth), int(kScreenHeight)), std::string(QV_DIALOG_REFERENCES), name,
                                          "QV_DIALOG_WRITE_REFERENCES", {kChannelTolerance, kShareAllowed});
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    TestSupport::GlRendererHarness m_Renderer;
    Platform::ScriptedModalHost m_Modal;
    Platform::GlBackend* m_Backend = nullptr;
    cTD3D9Render* m_Render = nullptr;
    cVitrel* m_Root = nullptr;
    cGameSoundSeam m_Sound;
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
    MatchesReference("sample-setup-host");
}
