// The sample screen, a tagged text and a floating text drawn by the whole renderer on the OpenGL back
// end, with the system's faces, against a committed PNG reference: within a tolerance per channel and a
// share of pixels that may differ (rasterisers round differently), a share below what one coloured word
// covers. On a mismatch the actual picture and a difference picture are written into the current folder;
// QV_INTERFACE_WRITE_REFERENCES=<folder> writes the reference instead (look at it before committing it).
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Interface/TextRenderer.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/Ui/ModalHost.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr Platform::WindowId kRenderWindow = 0x1000;
constexpr Platform::WindowId kMainWindow = 0x2000;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// The part of the screen the sample's widgets and the floating text cover.
constexpr int kShownWidth = 512;
constexpr int kShownHeight = 256;
constexpr int kChannelTolerance = 24;
constexpr double kShareAllowed = 0.001;

Platform::GlBackend* SharedBackend()
{
    // One context for the process, kept to its end.
    static Platform::GlBackend* backend = [] {
        auto* instance = new Platform::GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

class SampleScreenImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Backend = SharedBackend();
        if (m_Backend == nullptr)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        // The sample's descriptions and texts in a folder of the test's own (the renderer writes its logs).
        for (const char* folder : {"inf", "Local"})
            std::filesystem::copy(std::string(QV_SAMPLE_DATA) + "/" + folder, m_Folder.GetPath() + "/" + folder,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_Folder.GetPath() + "/logs");
        m_Previous = Platform::GetCurrentDirectory();
        ASSERT_TRUE(Platform::SetCurrentDirectory(m_Folder.GetPath()));
        m_Modal.onFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        m_Gfx.SetBackend(m_Backend);
        m_Gfx.EnableCallLog(false);
        m_Gfx.SetWindowClientSize(kRenderWindow, kWidth, kHeight);

        RegisterSceneDrivers();
        RegisterRenderDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
        SetFontScreenSize(int32_t(kWidth), int32_t(kHeight));

        m_Root = std::make_unique<cVitrel>(cString("inf/vitrel/sample.inf"));
        m_Screen = m_Root->FindScreen("SampleScreen");
        ASSERT_NE(m_Screen, nullptr);
        m_Screen->ActivateScreen();
    }
    void TearDown() override
    {
        m_Root.reset();
        // The device goes before the graphics host that made it, the exit list then takes the fonts
        // (which hold engine objects) and the drivers.
        if (m_Render != nullptr)
        {
            m_Render->CloseWindow();
            m_Render->Shutdown();
        }
        RunAtExitFunctions();
        SetFontScreenSize(0, 0);
        StopEngine();
        m_Gfx.SetBackend(nullptr);
        if (!m_Previous.empty())
            Platform::SetCurrentDirectory(m_Previous);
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

    TestSupport::tPicture Picture()
    {
        Platform::GfxDevice* device = m_Render->GetDevice();
        Platform::GfxSurface* surface = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, Platform::GfxFormat::A8R8G8B8,
                                                      Platform::GfxPool::SystemMemory, &surface),
                  Platform::kGfxOk);
        std::vector<uint32_t> shown(size_t(kShownWidth) * kShownHeight);
        if (surface == nullptr)
            return TestSupport::PictureFromXrgb(shown, kShownWidth, kShownHeight);
        EXPECT_EQ(device->GetFrontBufferData(0, surface), Platform::kGfxOk);
        const auto* pixels = reinterpret_cast<const uint32_t*>(surface->Bytes());
        for (int y = 0; y < kShownHeight; ++y)
            std::memcpy(&shown[size_t(y) * kShownWidth], pixels + size_t(y) * kWidth, size_t(kShownWidth) * 4);
        surface->Release();
        return TestSupport::PictureFromXrgb(shown, kShownWidth, kShownHeight);
    }

    Platform::TemporaryDirectory m_Folder;
    std::string m_Previous;
    Platform::GfxHost m_Gfx;
    Platform::ScriptedModalHost m_Modal;
    Platform::GlBackend* m_Backend = nullptr;
    cTD3D9Render* m_Render = nullptr;
    std::unique_ptr<cVitrel> m_Root;
    cVitrelScreen* m_Screen = nullptr;
};

TEST_F(SampleScreenImageTest, TheSampleScreensTextsAndAFloatingTextAreDrawnOnOpenGl)
{
    // The second frame draws what the first one's glyphs and pages made.
    Frame();
    Frame();
    TestSupport::CompareWithReference(Picture(), std::string(QV_INTERFACE_REFERENCES), "sample-screen-texts",
                                      "QV_INTERFACE_WRITE_REFERENCES", {kChannelTolerance, kShareAllowed});
}
} // namespace
