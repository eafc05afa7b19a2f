// A property grid over a tank template drawn by the editors' front end on OpenGL, against a committed
// reference within the references' tolerance: the "PropertyEditor" colours, the tree of the owned turret
// and wheels, the colour row's swatch, and a value a person typed into the drawn grid. The reference is
// made by this test: run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at it before committing it.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Editor/Properties/PropertyGrid.h"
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

class PropertyGridPicture : public UiTest::ImGuiFrameTest
{
  protected:
    void SetUp() override
    {
        backend = SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiFrameTest::SetUp();
        RegisterPropertyEditorColors();
        ASSERT_TRUE(window.CreateFrame("Property Editor", kStylePopup | kStyleCaption | kStyleVisible,
                                       {300, 150, 300 + 330, 150 + 430}));
        ASSERT_TRUE(control.CreateGrid(window.GetHandle(), 2030, {0, 0, 324, 400}));
        grid = std::make_unique<cPropertyGrid>(&control, "Editor\\PropertyWindows\\Picture", nullptr, &profile);
        grid->AttachEvents();
        grid->SetExpandNodes(true);
        grid->ShowObject(&tank);
        grid->RefreshAll();
    }

    void TearDown() override
    {
        if (!backend)
            return;
        grid.reset();
        control.DestroyWindow();
        window.DestroyWindow();
        ImGuiFrameTest::TearDown();
    }

    int32_t RowNamed(const std::string& name) const
    {
        for (int32_t row = 1; row < control.GetRowCount(); ++row)
        {
            if (control.GetText(row, 0) == name)
                return row;
        }
        return -1;
    }

    cGridSampleTank tank;
    FrameWindow window;
    GridControl control;
    Profile profile;
    std::unique_ptr<cPropertyGrid> grid;
};

TEST_F(PropertyGridPicture, ATankTemplateWithAValueTypedIntoTheDrawnGrid)
{
    DrawOne();
    const std::string health = "Property Editor/2030/" + std::to_string(RowNamed("Health")) + ",2";
    GetDesktop().SetCursorPosition(Middle(Drawn(health)));
    GetDesktop().PressMouseButton(kVirtualKeyLeftButton);
    GetDesktop().ReleaseMouseButton(kVirtualKeyLeftButton);
    driver.Pump();
    for (const char c : std::string("75"))
        GetDesktop().TypeCharacter(uint8_t(c));
    GetDesktop().PressKey(0x0D);
    GetDesktop().ReleaseKey(0x0D);
    driver.Pump();
    EXPECT_EQ(tank.m_Health, 75);
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer, 0xFF3A6EA5u, 1.0f, 0);
    DrawOne();
    EXPECT_EQ(Drawn(health).text, "75");
    const GfxPresentParameters& params = device->PresentParameters();
    const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
        FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
    // The swatch is small for the picture's tolerance: its middle is looked at on its own (the paint is
    // red 90, green 140, blue 60).
    const ImGuiDrawnItem& paint = Drawn("Property Editor/2030/" + std::to_string(RowNamed("Paint")) + ",2");
    const size_t middle = (size_t((paint.rect.top + paint.rect.bottom) / 2) * size_t(shown.width) +
                           size_t(paint.rect.left + 10)) * 3;
    ASSERT_LT(middle + 2, shown.rgb.size());
    EXPECT_NEAR(shown.rgb[middle], 90, 8);
    EXPECT_NEAR(shown.rgb[middle + 1], 140, 8);
    EXPECT_NEAR(shown.rgb[middle + 2], 60, 8);
    TestSupport::CompareWithReference(shown, std::string(QV_TEST_DATA_DIR), "editor-property-grid-tank",
                                      "QV_IMGUI_WRITE_REFERENCE", TestSupport::tImageTolerance{16, 0.004});
}
} // namespace
} // namespace EditorTest
