// The sample's side intro played by the film screen of the registry on the sample's layout, drawn by the whole
// renderer on the OpenGL back end, against a committed PNG reference: a second of black, then the film's
// frames with its first subtitle at full strength. Within a tolerance per channel and a share of pixels that
// may differ (rasterisers round differently), a share below what the subtitle's words cover. On a mismatch
// the actual and a difference picture are written into the current folder; QV_DIALOG_WRITE_REFERENCES=<folder>
// writes the reference instead (look at it before committing it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Scene/VideoPlayer.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Video/FrameFolderDecoder.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/UI/Dialog/DummyMovie.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr uint32_t kFilmWidth = 1024;
constexpr uint32_t kFilmHeight = 768;
constexpr int kFilmChannelTolerance = 24;
constexpr double kFilmShareAllowed = 0.0005; // the first subtitle covers about 0.0014

class FilmScreenImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Platform::GlBackend* backend = TestSupport::SharedGlBackend();
        if (backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        for (const char* folder : {"inf", "Local", "gfx/interface", "movie"})
        {
            std::filesystem::create_directories(m_Folder.GetPath() + "/" + folder);
            std::filesystem::copy(std::string(QV_SAMPLE_DATA) + "/" + folder, m_Folder.GetPath() + "/" + folder,
                                  std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder.GetPath()));
        m_Renderer.Start(backend, kFilmWidth, kFilmHeight);
        ASSERT_FALSE(HasFatalFailure());
        m_Render = m_Renderer.Render();

        // The films move on by the frames drawn, as in a run of set frames.
        m_Decoder.SetTimeSource([this] { return double(m_Frames) / 25.0; });
        m_PreviousDecoder = Platform::SetMovieDecoder(&m_Decoder);
        m_Player = std::make_unique<cVideoPlayer>();
        m_Player->SetSleep([](uint32_t) {});
        cVitrelMovie::SetPlayer(m_Player.get());

        GetTimeManager()->ResetDomain(cString(kAnimLogicDomain));
        cVitrel::DestroyInstance();
        SetInterfaceLayoutFile(cString("inf/vitrel/vitrel.inf"));
        SetScreenStartsHidden([](const cString&) { return true; });
        GetInterfaceRoot();
        SetScreenStartsHidden(nullptr);
        cQVGame::GetInstance()->SetGameState(kGameStateEditing);
        m_Registry = std::make_unique<cScreenRegistry>();
    }
    void TearDown() override
    {
        m_Registry.reset();
        cVitrel::DestroyInstance();
        cVitrelMovie::SetPlayer(nullptr);
        m_Player.reset();
        if (m_PreviousDecoder != nullptr)
            Platform::SetMovieDecoder(m_PreviousDecoder);
        m_Renderer.Stop();
        if (!m_Previous.empty())
            Platform::SetCurrentDirectory(m_Previous);
    }

    // One frame of 1/25 s as the game draws the interface.
    void Frame()
    {
        GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->Update(0.04f);
        ++m_Frames;
        m_Render->BeginFrame();
        cVitrel* root = cVitrel::Instance();
        root->UpdateHover();
        root->DrawScreens();
        m_Render->EndFrame();
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    TestSupport::GlRendererHarness m_Renderer;
    cTD3D9Render* m_Render = nullptr;
    Platform::FrameFolderDecoder m_Decoder;
    Platform::MovieDecoder* m_PreviousDecoder = nullptr;
    std::unique_ptr<cVideoPlayer> m_Player;
    std::unique_ptr<cScreenRegistry> m_Registry;
    int32_t m_Frames = 0;
};
} // namespace

TEST_F(FilmScreenImageTest, TheSideIntroShowsItsFramesWithItsFirstSubtitleOnOpenGl)
{
    auto* film = dynamic_cast<cDummyMovie*>(m_Registry->GetReference("DummyMovie"));
    ASSERT_NE(film, nullptr);
    film->SetMovie(cString("Movie/axis_intro.bik"), nullptr, 0);
    cDialog::ShowScreen("DummyMovie");
    // A second of black, the film opens, and a second of film later its first subtitle is at full strength.
    for (int32_t i = 0; i < 26; ++i)
        Frame();
    ASSERT_EQ(film->GetState(), cDummyMovie::kFilmPlaying);
    ASSERT_EQ(film->GetSubtitles().GetCount(), 2);
    for (int32_t i = 0; i < 25; ++i)
        Frame();
    TestSupport::CompareWithReference(m_Renderer.FrontPicture(int(kFilmWidth), int(kFilmHeight)), std::string(QV_DIALOG_REFERENCES), "sample-film-subtitle",
                                      "QV_DIALOG_WRITE_REFERENCES", {kFilmChannelTolerance, kFilmShareAllowed});
}
