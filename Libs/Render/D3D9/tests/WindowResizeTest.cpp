// A person resizing the program's real window: SDL's dummy video driver gives the window, the resize
// comes in through SDL's own event queue, and the frame, the render window and the renderer take it
// the way they take a resize from the program itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/RenderWindow.h"
#include "Libs/Render/D3D9/tests/RenderTestSupport.h"
#include "Libs/Scene/Engine.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Framework.h"
#include "Platform/Ui/MessageMap.h"
#include "Platform/Ui/Sdl/SdlDesktop.h"

using namespace Platform;
using D3D9Test::RenderTest;

namespace
{
// A frame whose client area is 640 x 480.
constexpr UiRect kFrameRect{0, 0, 652, 511};

// Remembers the size messages it hears before laying out its pane.
class RecordingFrame : public FrameWindow
{
public:
    // Gives the frame's own entry for size messages, chained to FrameWindow's map so that other
    // messages still reach the base class. The map is static and is built once, on the first call.
    static const MessageMapBase* ThisMessageMap()
    {
        using Map = MessageMap<RecordingFrame>;
        static const Map map(FrameWindow::ThisMessageMap(),
                             {
                                 Map::Message(kMessageSize,
                                              [](RecordingFrame& self, const MessageArgs& m) {
                                                  // The packed width and height are kept as they came,
                                                  // to be compared with MakeLParam.
                                                  self.sizes.push_back(m.lParam);
                                                  // This entry stands in front of the base class's, so
                                                  // it has to call OnSize itself; otherwise the pane
                                                  // would not follow the frame.
                                                  self.OnSize(m.SizeType(), m.Width(), m.Height());
                                                  return intptr_t(0);
                                              }),
                             });
        return &map;
    }
    const MessageMapBase* GetMessageMap() const override { return ThisMessageMap(); }

    std::vector<intptr_t> sizes;
};

// Puts a real frame with a render window inside it on an SDL back end. The renderer is left to
// each test to open, because the graphics backend has to be chosen before the device is made.
class WindowResizeTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // A failed assertion in the base SetUp leaves only that function, so it has to be asked
        // for here.
        if (HasFatalFailure())
            return;
        GetDesktop().Reset();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The driver's name is in the environment by now; SDL reads it when its video part starts.
        std::string error;
        if (!m_Sdl.Open(error))
            GTEST_SKIP() << "SDL cannot open its dummy video driver: " << error;
        // The former back end is kept, to be put back in TearDown.
        m_Previous = GetDesktop().SetBackEnd(&m_Sdl);
        ASSERT_TRUE(m_Frame.CreateFrame("Qv", kStyleOverlappedWindow | kStyleVisible, kFrameRect));
        ASSERT_TRUE(m_View.CreateRenderWindow(m_Frame.GetHandle()));
        m_Frame.RecalcLayout();
        ASSERT_TRUE(m_Sdl.HasWindow());
    }

    void TearDown() override
    {
        // The device goes first, then the back end it was made on.
        RenderTest::TearDown();
        m_Gfx.SetBackend(nullptr);
        // The render window goes before the frame that is its parent, and both before the back end
        // that shows them is taken out.
        m_View.DestroyWindow();
        m_Frame.DestroyWindow();
        GetDesktop().SetBackEnd(m_Previous);
        GetDesktop().Reset();
    }

    void OpenRenderer()
    {
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        ASSERT_EQ(m_Render->OpenWindow(m_View.GetHandle(), m_Frame.GetHandle()), 1);
    }

    // The person drags the window's corner; the program's pump takes the event.
    void ResizeByHand(int32_t width, int32_t height)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        event.window.data1 = width;
        event.window.data2 = height;
        // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative
        // number on an error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        QueuedMessage message;
        // Called for its effect: it pumps SDL's queue, and the resize is carried out on the way.
        // The message it may return is not used.
        GetDesktop().PeekMessage(message, false);
    }

    GfxSurface* BackBuffer()
    {
        GfxSurface* surface = nullptr;
        EXPECT_EQ(m_Render->GetDevice()->GetBackBuffer(0, 0, &surface), kGfxOk);
        // GetBackBuffer adds a reference, and one left over would stop a later device reset. The
        // pointer returned is therefore borrowed and must be fetched again after a resize.
        if (surface != nullptr)
            surface->Release();
        return surface;
    }

    SdlDesktop m_Sdl{GetDesktop(), nullptr};
    DesktopBackEnd* m_Previous = nullptr;
    RecordingFrame m_Frame;
    cRenderWindow m_View;
};

TEST_F(WindowResizeTest, AResizedWindowResetsTheDeviceToTheNewClientSize)
{
    OpenRenderer();
    GfxSurface* before = BackBuffer();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Width(), 640u);
    EXPECT_EQ(before->Height(), 480u);
    const int32_t generation = m_Render->GetGeneration();
    // Drops the sizes heard during set-up, so the count below belongs to the resize alone.
    m_Frame.sizes.clear();

    ResizeByHand(800, 600);

    // One resize must give one message; a second would mean the change was echoed back.
    ASSERT_EQ(m_Frame.sizes.size(), 1u);
    EXPECT_EQ(m_Frame.sizes[0], MakeLParam(800, 600));
    UiRect client;
    ASSERT_TRUE(m_View.GetClientRect(client));
    EXPECT_EQ(client.Width(), 800);
    EXPECT_EQ(client.Height(), 600);
    EXPECT_TRUE(m_Render->GetPresentParameters().windowed);
    GfxSurface* after = BackBuffer();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->Width(), 800u);
    EXPECT_EQ(after->Height(), 600u);
    int32_t width = 0;
    int32_t height = 0;
    m_Render->GetScreenSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // Viewports rebuild their projection for the new aspect.
    EXPECT_EQ(m_Render->GetGeneration(), generation + 1);
    EXPECT_NE(RenderLog().find("- INFO: Resizewindow OK\n"), std::string::npos);
}

TEST_F(WindowResizeTest, OnOpenGlTheNextFrameIsDrawnAndShownAtTheNewSize)
{
    // The function runs once, on the first use. A failed Open leaves null for the rest of the
    // process, and the test is skipped.
    static GlBackend* backend = [] {
        // One context for the process, kept to its end.
        auto* instance = new GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    if (backend == nullptr)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    // Must come before OpenRenderer, so that the device is made on this backend.
    m_Gfx.SetBackend(backend);
    m_Gfx.EnableCallLog(false);
    uint32_t shownWidth = 0;
    uint32_t shownHeight = 0;
    // Notes the size of the picture shown and passes it on to the SDL window. It holds references
    // to local variables of this test.
    backend->SetPresenter([&](const uint8_t* pixels, uint32_t pitch, uint32_t width, uint32_t height) {
        shownWidth = width;
        shownHeight = height;
        m_Sdl.Show(pixels, pitch, width, height);
    });
    OpenRenderer();
    // Both sides differ from the 640 x 480 at the start, so a frame in the old size would show.
    ResizeByHand(720, 400);
    m_Render->BeginFrame();
    m_Render->EndFrame();
    // The backend outlives the test, so the presenter is removed before the variables it refers to
    // are gone.
    backend->SetPresenter(nullptr);
    EXPECT_EQ(shownWidth, 720u);
    EXPECT_EQ(shownHeight, 400u);
}
} // namespace
