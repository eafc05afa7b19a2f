// The registry's screens over the sample's layout, pictures and fonts in a copy of the sample data, drawn by
// the whole renderer on the OpenGL back end and compared with committed PNG references: within a tolerance
// per channel and a share of pixels that may differ (rasterisers round differently). On a mismatch the actual
// picture and a difference picture are written into the current folder; QV_DIALOG_WRITE_REFERENCES=<folder>
// writes the reference instead (look at it before committing it). Skipped without an OpenGL 4.5 context.
#pragma once

#include <filesystem>
#include <string>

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
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

class SampleScreenImageFixture : public ::testing::Test
{
protected:
    static constexpr uint32_t kScreenWidth = 1024;
    static constexpr uint32_t kScreenHeight = 768;
    static constexpr int kChannelTolerance = 24;
    static constexpr double kShareAllowed = 0.002;

    void SetUp() override
    {
        m_Backend = TestSupport::SharedGlBackend();
        if (m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        std::filesystem::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
        PrepareFolder(m_Folder.GetPath());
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
        game->SetGameMode(MakeGameMode());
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

    // The copied sample data before the program's files are read; the game mode of the screens (none).
    virtual void PrepareFolder(const std::string&) {}
    virtual cGameModeSeam* MakeGameMode() { return nullptr; }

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
    void MatchesReference(const char* name, double shareAllowed = kShareAllowed)
    {
        TestSupport::CompareWithReference(
            m_Renderer.FrontPicture(int(kScreenWidth), int(kScreenHeight)), std::string(QV_DIALOG_REFERENCES), name,
                                          "QV_DIALOG_WRITE_REFERENCES", {kChannelTolerance, shareAllowed});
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
