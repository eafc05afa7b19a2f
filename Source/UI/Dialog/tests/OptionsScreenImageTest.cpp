// The option pages as the registry opens them, drawn by the whole renderer on the OpenGL back end over the
// sample's layout, pictures and fonts, against committed PNG references (a tolerance per channel and a
// share of pixels that may differ). On a mismatch the actual picture and a difference picture are written
// into the current folder; QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
#include "Source/UI/Dialog/Dialog.h"
#include "Source/UI/Dialog/MainMenu.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/SoundOptionsMenu.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr uint32_t kScreenWidth = 1024;
constexpr uint32_t kScreenHeight = 768;
constexpr int kChannelTolerance = 24;
constexpr double kShareAllowed = 0.002;

class OptionsScreenImageTest : public ::testing::Test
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

// The graphics page as the options open: the card's smallest size (no application size is set), shadows,
// decals and fog checked, every detail High, the three presets.
TEST_F(OptionsScreenImageTest, TheGraphicsPageIsDrawnOnOpenGl)
{
    ASSERT_NE(FrontEndRegistry(), nullptr);
    FrontEndRegistry()->OpenOptions();
    ShowAlone("GraphicsOptionsMenu");
    Frame();
    Frame();
    MatchesReference("sample-options-graphics");
}

// The sound page with a fresh profile: master and effects full, speech and music at 7 of 15, the
// provider's name on its button.
TEST_F(OptionsScreenImageTest, TheSoundPageIsDrawnOnOpenGl)
{
    cSoundOptionsMenu::SetProviderSource([] { return cSoundOptionsMenu::sProviders{{cString("Stereo mix")}, 0}; });
    ASSERT_NE(FrontEndRegistry(), nullptr);
    FrontEndRegistry()->OpenOptions();
    cDialog::HideScreen("GraphicsOptionsMenu");
    cDialog::ShowScreen("SoundOptionsMenu");
    ShowAlone("SoundOptionsMenu");
    Frame();
    Frame();
    cSoundOptionsMenu::SetProviderSource(nullptr);
    MatchesReference("sample-options-sound");
}
} // namespace
