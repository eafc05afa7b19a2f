// The screens drawn by the whole renderer on the OpenGL back end over a copy of the sample's data (its layout,
// pictures and fonts), the registry's screens made through the game's interface root, against committed PNG
// references within a tolerance per channel and a share of pixels that may differ (rasterisers round
// differently). On a mismatch the actual picture and a difference picture are written into the current
// folder; QV_DIALOG_WRITE_REFERENCES=<folder> writes the reference instead (look at it before committing it).
#pragma once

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
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

constexpr uint32_t kImageScreenWidth = 1024;
constexpr uint32_t kImageScreenHeight = 768;
constexpr int kImageChannelTolerance = 24;
constexpr double kImageShareAllowed = 0.002;

class ScreenImageFixture : public ::testing::Test
{
protected:
    // What a test writes into the copy of the sample data before the interface reads it.
    virtual void PrepareFolder(const std::string&) {}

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
        m_Renderer.Start(m_Backend, kImageScreenWidth, kImageScreenHeight);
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
            m_Renderer.FrontPicture(int(kImageScreenWidth), int(kImageScreenHeight)), std::string(QV_DIALOG_REFERENCES), name,
                                          "QV_DIALOG_WRITE_REFERENCES", {kImageChannelTolerance, kImageShareAllowed});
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
