// The person resizing the SDL window (SDL's dummy video driver, the event pushed as a display delivers it):
// the frame's client area takes the size, the bars and the 3D view's pane are laid out again, and after the
// device's reset to the new size the front end draws the furniture where it went.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "Platform/Ui/Sdl/SdlDesktop.h"

namespace UiTest
{
namespace
{
using namespace Platform;

class ImGuiSdlResizeTest : public ImGuiFrameTest
{
  protected:
    void SetUp() override
    {
        ImGuiFrameTest::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        if (!sdl.Open(error))
            GTEST_SKIP() << "SDL cannot open its dummy video driver: " << error;
        previous = GetDesktop().SetBackEnd(&sdl);
    }

    void TearDown() override
    {
        if (sdl.HasWindow())
            GetDesktop().SetBackEnd(previous);
        ImGuiFrameTest::TearDown();
    }

    SdlDesktop sdl{GetDesktop(), nullptr};
    DesktopBackEnd* previous = nullptr;
};

TEST_F(ImGuiSdlResizeTest, AResizeOfTheWindowReLaysTheBarsAndTheViewsPaneAndTheyAreDrawnThere)
{
    ToolBar& tools = MakeToolBar("Transform", {kGrid});
    tools.SetButtonText(0, "\nGrid");
    Dock().DockControlBar(tools, DockSite::Left);
    StatusBar status;
    status.CreateBar(frame->GetHandle(), "Status", kDockBottom, 0xE801);
    const uint32_t panes[] = {0};
    status.SetIndicators(panes, GetResources());
    Dock().SetStatusBar(&status);
    status.SetPaneText(0, "Ready");
    // The frame was made before the back end came: the desktop tells it of the frame as of any change.
    sdl.WindowChanged(frame->GetHandle());
    driver.Pump();
    ASSERT_EQ(sdl.ShownWindow(), frame->GetHandle());
    DrawOne();
    const UiRect paneBefore = frame->GetMainPaneRect();
    const UiRect readyBefore = Drawn("Model/Status/0").rect;
    EXPECT_EQ(readyBefore.bottom, 480);

    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.data1 = 800;
    event.window.data2 = 600;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    driver.Pump();
    UiRect client;
    ASSERT_TRUE(GetDesktop().GetClientRect(frame->GetHandle(), client));
    EXPECT_EQ(client.Width(), 800);
    EXPECT_EQ(client.Height(), 600);
    const UiRect pane = frame->GetMainPaneRect();
    EXPECT_EQ(pane.right - paneBefore.right, 160);
    EXPECT_EQ(pane.bottom - paneBefore.bottom, 120);
    EXPECT_EQ(pane.left, InFrame(tools.GetHandle()).right);

    // The program's renderer resets its device to the new client size; the front end's resources stay.
    host.SetWindowClientSize(kPictureWindow, 800, 600);
    GfxPresentParameters params = device->PresentParameters();
    params.backBufferWidth = 0;
    params.backBufferHeight = 0;
    ASSERT_EQ(device->Reset(&params), kGfxOk);
    host.ClearCalls();
    DrawOne();
    EXPECT_EQ(host.CountCalls("CreateTexture"), 0);
    const ImGuiDrawnItem& ready = Drawn("Model/Status/0");
    EXPECT_EQ(ready.rect.bottom, 600);
    EXPECT_EQ(ready.rect.right - readyBefore.right, 160);
    EXPECT_EQ(Drawn("Model/Transform/Grid").clip.bottom, InFrame(tools.GetHandle()).bottom);
    EXPECT_NE(host.LastCall("SetScissorRect"), nullptr);
}
} // namespace
} // namespace UiTest
