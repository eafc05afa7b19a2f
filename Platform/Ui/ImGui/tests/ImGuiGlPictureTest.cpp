// The editor frame's model drawn by the front end on OpenGL, against committed PNG references within the
// references' tolerance (fonts and rasterisers round differently): the furniture over a cleared 3D view,
// the menu loop with the View menu open, and a message box in its nested frame. The references are made by
// this test: run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the pictures before committing them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/ImGui/ImGuiModalHost.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace UiTest
{
namespace
{
using namespace Platform;

constexpr TestSupport::tImageTolerance kPictureTolerance{16, 0.004};
constexpr uint32_t kViewColour = 0xFF3A6EA5u;

class ImGuiGlPictureTest : public ImGuiFrameTest
{
  protected:
    void SetUp() override
    {
        backend = SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiFrameTest::SetUp();
        host.EnableCallLog(false);
        GetResources().AddStrings(std::vector<StringEntry>{{kCapsIndicator, "CAP"}});
        ToolBar& tools = MakeToolBar("Transform", {kGrid, 0, kSave, kSelectMode, kMoveMode});
        tools.SetButtonStyle(0, kButtonCheck);
        for (size_t i = 0; i < tools.GetButtonCount(); ++i)
            tools.SetButtonText(i, std::string("\n") + (i == 0 ? "Grid" : i == 2 ? "Save" : i == 3 ? "Sel" : "Move"));
        Dock().DockControlBar(tools, DockSite::Top);
        ToolBar& snap = MakeToolBar("Snap", {kSnapHalf, kSnapWhole});
        snap.SetButtonText(0, "\nHalf");
        snap.SetButtonText(1, "\nWhole");
        Dock().FloatControlBar(snap, {520, 420});
        status.CreateBar(frame->GetHandle(), "Status", kDockBottom, 0xE801);
        const uint32_t panes[] = {0, kCapsIndicator};
        status.SetIndicators(panes, GetResources());
        Dock().SetStatusBar(&status);
        status.SetPaneText(0, "Ready");
        frame->caps = true;
        driver.Pump();
        frame->UpdateCommandStates();
    }

    void TearDown() override
    {
        if (!backend)
            return;
        ImGuiFrameTest::TearDown();
    }

    // The program's frame: the 3D view (a clear), the front end, Present.
    void DrawViewAndFurniture()
    {
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, kViewColour, 1.0f, 0);
        DrawOne();
    }

    // What the last Present showed.
    TestSupport::tPicture Shown()
    {
        const GfxPresentParameters& params = device->PresentParameters();
        return TestSupport::PictureFromXrgb(FrontBufferPixels(*device), int(params.backBufferWidth),
                                            int(params.backBufferHeight));
    }

    void LooksLike(const TestSupport::tPicture& picture, const char* reference)
    {
        TestSupport::CompareWithReference(picture, std::string(QV_TEST_DATA_DIR), reference,
                                          "QV_IMGUI_WRITE_REFERENCE", kPictureTolerance);
    }

    StatusBar status;
};

TEST_F(ImGuiGlPictureTest, TheFramesFurnitureOverTheView)
{
    DrawViewAndFurniture();
    LooksLike(Shown(), "editor-frame-furniture");
}

TEST_F(ImGuiGlPictureTest, TheViewMenuOpenInTheMenuLoop)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawViewAndFurniture();
    TestSupport::tPicture open;
    steps.push_back([](int32_t) { GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton); });
    steps.push_back([](int32_t) {});
    steps.push_back([&](int32_t) {
        open = Shown();
        GetDesktop().PressKey(kVirtualKeyEscape);
    });
    steps.push_back([](int32_t) { GetDesktop().ReleaseKey(kVirtualKeyEscape); });
    GetDesktop().SetCursorPosition(Middle(Drawn("Model/Menu/View")));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    EXPECT_TRUE(steps.empty());
    LooksLike(open, "editor-frame-menu-view");
}

TEST_F(ImGuiGlPictureTest, AMessageBoxInItsNestedFrame)
{
    ImGuiModalHost modal(frontEnd);
    frontEnd.SetInteractive(true);
    DrawViewAndFurniture();
    TestSupport::tPicture box;
    steps.push_back([](int32_t) {});
    steps.push_back([&](int32_t) { box = Shown(); });
    ClickAt("MessageBox/Cancel");
    EXPECT_EQ(ShowMessageBox(frame->GetHandle(), "Save the changes to Sample.level?", "Level editor",
                             kBoxYesNoCancel | kBoxIconQuestion),
              kAnswerCancel);
    LooksLike(box, "editor-frame-message-box");
}
} // namespace
} // namespace UiTest
