// The in-game menu over its shade, the save screen with three saves and the army screen's transfer window,
// as the registry's screens fill them, drawn by the whole renderer on the OpenGL back end over the sample's
// layout and fonts, against committed PNG references (the tolerance of the briefing's pictures). On a
// mismatch the actual picture and a difference picture are written into the current folder;
// QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead (look at it before committing it).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ModalHost.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/ManagementDialog/AmountWindows.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr uint32_t kScreenWidth = 1024;
constexpr uint32_t kScreenHeight = 768;
constexpr int kChannelTolerance = 24;
constexpr double kShareAllowed = 0.002;

class InGameScreenImageTest : public ::testing::Test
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
        game->SetGameMode(new cScenario(cString("levels/Sample.level")));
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

// The single player's menu: its seven buttons over the half-black shade.
TEST_F(InGameScreenImageTest, TheInGameMenuOverItsShadeIsDrawnOnOpenGl)
{
    ShowAlone("InGameMenuBackground");
    cDialog::ShowScreen("InGameMenu");
    Frame();
    Frame();
    MatchesReference("sample-ingame-menu");
}

// Three saves, the newest chosen with the marker on its row, the name proposed for the next save.
TEST_F(InGameScreenImageTest, TheSaveScreenWithThreeSavesIsDrawnOnOpenGl)
{
    std::filesystem::create_directories("Save");
    const char* saves[][3] = {{"Save01.desc", "Bridge held", "9"}, {"Save02.desc", "Before the wood", "10"},
                              {"Save03.desc", "Mine", "11"}};
    for (const auto& save : saves)
        std::ofstream(std::string("Save/") + save[0], std::ios::binary)
            << "[Info]\r\n{\r\n\tSaveName = \"" << save[1] << "\"\r\n\tNumber = 1\r\n\tType = 0\r\n\tYear = 2026\r\n"
            << "\tMonth = 12\r\n\tDay = 20\r\n\tHour = " << save[2] << "\r\n\tMinute = 5\r\n\tName = \"Sample\"\r\n}\r\n";
    ShowAlone("SaveGameMenu");
    cDialog::ShowScreen("SaveGameMenu");
    Frame();
    Frame();
    MatchesReference("sample-save-list");
}

// The transfer window for three units at 10 points of 100: the amount, its cost and the points left.
TEST_F(InGameScreenImageTest, TheArmyScreensTransferWindowIsDrawnOnOpenGl)
{
    ShowAlone("MultiTransferWindow");
    cScreenRegistry* registry = dynamic_cast<cUserInterface*>(cQVGame::GetInstance()->GetUserInterface())->GetScreenRegistry();
    auto* window = dynamic_cast<cMultiTransferWindow*>(registry->GetReference("MultiTransferWindow"));
    ASSERT_NE(window, nullptr);
    window->Open(nullptr, nullptr, 6, 10, -1, 100);
    window->SetAmount(3);
    Frame();
    Frame();
    MatchesReference("sample-army-window");
}
