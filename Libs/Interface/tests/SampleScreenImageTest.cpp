// The sample screen with a tagged text and a floating text, and the widget sample with its pictures,
// drawn by the whole renderer on the OpenGL back end, with the system's faces, against committed PNG
// references: within a tolerance per channel and a share of pixels that may differ (rasterisers round
// differently), a share below what one coloured word covers. On a mismatch the actual picture and a
// difference picture are written into the current folder; QV_INTERFACE_WRITE_REFERENCES=<folder> writes
// the reference instead (look at it before committing it).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/InterfaceViewport.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelMovie.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Render/D3D9/RenderQueue.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/VideoPlayer.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ModalHost.h"
#include "Platform/Video/FrameFolderDecoder.h"
#include "TestSupport/GlRendererHarness.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// The part of the screen the sample's widgets and the floating text cover.
constexpr int kShownWidth = 512;
constexpr int kShownHeight = 256;
constexpr int kChannelTolerance = 24;
constexpr double kShareAllowed = 0.001;

// A layout's screen on the whole renderer: on the OpenGL back end for pictures, or on the headless one
// for what the renderer queues.
class SampleScreenImageTest : public ::testing::Test
{
protected:
    void Open(const char* layout, const char* screen, bool picture = true)
    {
        m_Backend = picture ? TestSupport::SharedGlBackend() : nullptr;
        if (picture && m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        // The sample's descriptions, texts and pictures in a folder of the test's own (the renderer
        // writes its logs).
        for (const char* folder : {"inf", "Local", "gfx/flags", "gfx/interface"})
        {
            std::filesystem::create_directories(m_Folder.GetPath() + "/" + folder);
            std::filesystem::copy(std::string(QV_SAMPLE_DATA) + "/" + folder, m_Folder.GetPath() + "/" + folder,
                                  std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder.GetPath()));
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        m_Renderer.Start(m_Backend, kWidth, kHeight);
        ASSERT_FALSE(HasFatalFailure());
        m_Render = m_Renderer.Render();

        m_Root = std::make_unique<cVitrel>(cString(layout));
        m_Screen = m_Root->FindScreen(screen);
        ASSERT_NE(m_Screen, nullptr);
        m_Screen->ActivateScreen();
    }
    void TearDown() override
    {
        m_Root.reset();
        cVitrelMovie::SetPlayer(nullptr);
        m_Player.reset();
        if (m_PreviousDecoder != nullptr)
            Platform::SetMovieDecoder(m_PreviousDecoder);
        m_Renderer.Stop();
        if (!m_Previous.empty())
            Platform::SetCurrentDirectory(m_Previous);
    }

    // The movie widget plays a film of one frame: a blue field with a white bar across its middle.
    void PlayFilm(const char* widget)
    {
        m_PreviousDecoder = Platform::SetMovieDecoder(&m_Decoder);
        m_Player = std::make_unique<cVideoPlayer>();
        m_Player->SetSleep([](uint32_t) {});
        cVitrelMovie::SetPlayer(m_Player.get());
        const int32_t w = 100;
        const int32_t h = 50;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                const bool bar = y >= 20 && y < 30;
                p[0] = bar ? 255 : 0;
                p[1] = bar ? 255 : 64;
                p[2] = 255;
                p[3] = 255;
            }
        const std::string film = m_Folder.GetPath() + "/film";
        std::filesystem::create_directories(film);
        ASSERT_TRUE(Platform::WritePngImage(film + "/f0.png", w, h, rgba.data()));
        auto* movie = dynamic_cast<cVitrelMovie*>(m_Screen->FindWidget(widget));
        ASSERT_NE(movie, nullptr);
        ASSERT_TRUE(movie->Open(cString(film.c_str()), 0));
    }

    // One frame of the screen alone, as the root draws it.
    void ScreenFrame()
    {
        m_Render->BeginFrame();
        m_Root->UpdateHover();
        m_Root->DrawScreens();
        m_Render->EndFrame();
    }

    // One frame as the game draws it: the screen's widgets lay their texts out, a tagged text and a
    // floating text are laid out into the same renderer (the floating one as the game's floating-text view
    // does: centred in a box 1000 wide, in "menu_8_white", shadowed), then the screen's viewport is drawn.
    void Frame()
    {
        m_Render->BeginFrame();
        m_Root->UpdateHover();
        m_Screen->Draw();
        cTextRenderer* text = m_Screen->GetTextRenderer();
        ASSERT_NE(text, nullptr);
        // A tagged text beside the widgets: colours, a second font inside a line and wrapped lines.
        text->SetAlignment(cTextRenderer::kAlignLeft);
        text->SetWrapWidth(220.0f);
        text->SelectFont("simple");
        text->SetColor(255, 255, 255, 255);
        text->LayoutMarkedUpText(cWString(u"#cgreen#Green#cwhite# words, then #c255,128,0#orange#cwhite# ones, "
                                          u"#fmenu_8_white#a second font#fsimple# and lines that wrap at "
                                          u"the last space that fits"),
                                 270.0f, 40.0f);
        text->SetAlignment(cTextRenderer::kAlignCentre);
        text->SetWrapWidth(1000.0f);
        text->SelectFont("menu_8_white");
        text->SetColor(255, 255, 255, 255);
        text->LayoutMarkedUpText(cWString(u"#d##iHERO_UNDER_ATTACK#"), 256.0f - 500.0f, 232.0f);
        m_Screen->RenderViewport();
        m_Render->EndFrame();
    }

    TestSupport::tPicture Picture(int shownWidth = kShownWidth, int shownHeight = kShownHeight)
    {
        return m_Renderer.FrontPicture(shownWidth, shownHeight);
    }

    Platform::TemporaryDirectory m_Folder;
    Platform::FrameFolderDecoder m_Decoder;
    Platform::MovieDecoder* m_PreviousDecoder = nullptr;
    std::unique_ptr<cVideoPlayer> m_Player;
    std::string m_Previous;
    TestSupport::GlRendererHarness m_Renderer;
    Platform::ScriptedModalHost m_Modal;
    Platform::GlBackend* m_Backend = nullptr;
    cTD3D9Render* m_Render = nullptr;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
};

TEST_F(SampleScreenImageTest, TheSampleScreensTextsAndAFloatingTextAreDrawnOnOpenGl)
{
    Open("inf/vitrel/sample.inf", "SampleScreen");
    if (IsSkipped())
        return;
    // The second frame draws what the first one's glyphs and pages made.
    Frame();
    Frame();
    TestSupport::CompareWithReference(Picture(), std::string(QV_INTERFACE_REFERENCES), "sample-screen-texts",
                                      "QV_INTERFACE_WRITE_REFERENCES", {kChannelTolerance, kShareAllowed});
}
} // namespace

// Every widget that shows a picture hands its sprite to the renderer inside the screen's own view, at
// its place: the renderer drops a sprite outside a view.
TEST_F(SampleScreenImageTest, WidgetPicturesAreQueuedInsideTheScreensView)
{
    Open("inf/vitrel/widgets.inf", "WidgetSample", false);
    PlayFilm("Intro");
    m_Render->BeginFrame();
    m_Root->UpdateHover();
    m_Root->DrawScreens();
    std::vector<const tSpriteRecord*> queued;
    for (int32_t i = 0; i < m_Render->GetFrameViewCount(); ++i)
    {
        const tViewRecord& view = m_Render->GetView(i);
        if (view.viewport != static_cast<cTViewport*>(m_Screen->GetViewport()))
            continue;
        for (int32_t s = view.sprites.first; s < view.sprites.end; ++s)
            queued.push_back(&m_Render->GetSpriteRecords()[s]);
    }
    m_Render->EndFrame();
    const struct
    {
        const char* widget;
        float x;
        float y;
    } cases[] = {
        {"Flag", 20, 20},    // an image
        {"Volume", 100, 20}, // a slider's bar at its first step
        {"Sound", 20, 80},   // a check box's empty box
        {"Easy", 20, 100},   // a checked radio button's mark
        {"Hard", 20, 120},   // an unchecked one's box
        {"Start", 20, 280},  // a button's background
        {"Orders", 400, 20}, // a pop-up menu's picture
        {"Intro", 400, 460}, // a movie's frame
    };
    for (const auto& c : cases)
    {
        const bool found = std::any_of(queued.begin(), queued.end(), [&](const tSpriteRecord* record) {
            return record->x == c.x && record->y == c.y;
        });
        EXPECT_TRUE(found) << c.widget << " queues no picture at " << c.x << ", " << c.y;
    }
}

// The widget sample drawn with its pictures: the flag, the slider's bar, the check marks and boxes, a
// button's and a pop-up menu's backgrounds, a movie's frame.
TEST_F(SampleScreenImageTest, TheWidgetSamplesPicturesAreDrawnOnOpenGl)
{
    Open("inf/vitrel/widgets.inf", "WidgetSample");
    if (IsSkipped())
        return;
    PlayFilm("Intro");
    ScreenFrame();
    ScreenFrame();
    TestSupport::CompareWithReference(Picture(512, 512), std::string(QV_INTERFACE_REFERENCES),
                                      "widget-sample", "QV_INTERFACE_WRITE_REFERENCES",
                                      {kChannelTolerance, kShareAllowed});
}
