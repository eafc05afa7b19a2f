// A property window drawn by the editors' front end on OpenGL as a person uses it: a value typed into
// the drawn grid reaches the tank, Escape hides the window, and the window opened again stands where it
// was closed, against a committed reference within the references' tolerance. The reference is made by
// this test: run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at it before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Libs/Editor/Properties/PropertyGrid.h"
#include "Libs/Editor/Properties/PropertyWindow.h"
#include "Libs/Editor/Properties/PropertyWindowManager.h"
#include "Libs/Editor/tests/PropertyGridSamples.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/Grid.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace EditorTest
{
namespace
{
using namespace Platform;

class PropertyWindowPicture : public UiTest::ImGuiFrameTest
{
  protected:
    void SetUp() override
    {
        backend = SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiFrameTest::SetUp();
    }
    void TearDown() override
    {
        if (!backend)
            return;
        ResetPropertyWindowManager();
        ImGuiFrameTest::TearDown();
    }

    static int32_t RowNamed(cPropertyWindow& window, const std::string& name)
    {
        for (int32_t row = 1; row < window.GetGridControl().GetRowCount(); ++row)
            if (window.GetGridControl().GetText(row, 0) == name)
                return row;
        return -1;
    }
    void Press(uint32_t key)
    {
        GetDesktop().PressKey(key);
        GetDesktop().ReleaseKey(key);
        driver.Pump();
    }

    cGridSampleTank tank;
};

TEST_F(PropertyWindowPicture, AValueTypedThenEscapeAndTheWindowBackWhereItWas)
{
    cPropertyWindowManager& manager = GetPropertyWindowManager();
    cPropertyWindow* window = manager.OpenWindow("FoldenWicker", &tank);
    ASSERT_NE(window, nullptr);
    // Below the frame's menu at the picture's right.
    const UiPoint corner = frontEnd.PictureToScreen({296, 24});
    window->SetWindowPosition(kNoWindow, corner.x, corner.y, 336, 440, kPlaceNoZOrder);
    DrawOne();
    const std::string caption = window->GetWindowText();
    EXPECT_EQ(caption, "Properties - (cGridSampleTank)");
    const std::string health = caption + "/2030/" + std::to_string(RowNamed(*window, "Health")) + ",2";
    GetDesktop().SetCursorPosition(Middle(Drawn(health)));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    for (const char c : std::string("75"))
        GetDesktop().TypeCharacter(uint8_t(c));
    Press(0x0D);
    EXPECT_EQ(tank.m_Health, 75);

    Press(27);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_TRUE(manager.IsClosed(window));
    DrawOne();
    EXPECT_EQ(frontEnd.FindDrawnItem(health), nullptr);

    cPropertyWindow* again = manager.OpenWindow("FoldenWicker", &tank);
    ASSERT_NE(again, nullptr);
    UiRect rect;
    again->GetWindowRect(rect);
    EXPECT_EQ(rect, (UiRect{corner.x, corner.y, corner.x + 336, corner.y + 440}));
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF3A6EA5u, 1.0f, 0);
    DrawOne();
    EXPECT_EQ(Drawn(health).text, "75");
    const GfxPresentParameters& params = device->PresentParameters();
    TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
        FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
    // The history line names the tank by its address, which differs between runs: its box is blanked.
    const UiRect history = Drawn(caption + "/" + std::to_string(kPropertyWindowHistoryId)).rect;
    EXPECT_NE(Drawn(caption + "/" + std::to_string(kPropertyWindowHistoryId)).text.find("cGridSampleTank ("),
              std::string::npos);
    for (int32_t y = std::max(0, history.top); y < std::min(shown.height, history.bottom); ++y)
        for (int32_t x = std::max(0, history.left); x < std::min(shown.width, history.right); ++x)
            for (size_t channel = 0; channel < 3; ++channel)
                shown.rgb[(size_t(y) * size_t(shown.width) + size_t(x)) * 3 + channel] = 128;
    TestSupport::CompareWithReference(shown, std::string(QV_TEST_DATA_DIR), "property-window-tank-typed",
                                      "QV_IMGUI_WRITE_REFERENCE", TestSupport::tImageTolerance{16, 0.004});
}
} // namespace
} // namespace EditorTest
