// The editor's log window in its dock bar, drawn by the front end on OpenGL, against a committed PNG among
// the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance: the bar docked at
// the frame's right showing a channel of more lines than fit, scrolled to its last, its state "Always"
// checked and "Refresh" on. Run it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the picture before
// committing it.
#include <gtest/gtest.h>

#include <memory>

#include "Libs/Editor/Windows/LogDialog.h"
#include "Libs/Objects/LogProperty.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/ImGui/tests/ImGuiTestSupport.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr TestSupport::tImageTolerance kLogTolerance{16, 0.004};
constexpr uint32_t kLogViewColour = 0xFF3A6EA5u;

class LogDialogPictureTest : public UiTest::ImGuiFrameTest
{
protected:
    void SetUp() override
    {
        backend = Platform::SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ImGuiFrameTest::SetUp();
        host.EnableCallLog(false);
    }
    void TearDown() override
    {
        if (!backend)
            return;
        ImGuiFrameTest::TearDown();
    }
};

TEST_F(LogDialogPictureTest, TheLogWindowShowsItsChannelsLastLines)
{
    auto channel = std::make_unique<cLogChannel>(cString("editorlogpicture"), cString());
    channel->GetProperty()->SetWriteToFile(false);
    channel->GetProperty()->SetTimeStampNeeded(false);
    for (int32_t i = 0; i < 40; ++i)
        LogPrintf(channel.get(), "unit %d reached waypoint %d", i, i % 7);
    {
        cLogDialog dialog;
        ASSERT_TRUE(dialog.Create(frame.get()));
        dialog.Show();
        Platform::ComboBoxControl& box = dialog.GetChannels();
        box.SetCurSel(box.FindStringExact(-1, "editorlogpicture"));
        dialog.SendMessage(Platform::kMessageCommand,
                           Platform::MakeWParam(uint32_t(kLogChannelsId), uint32_t(Platform::kComboSelectionChange)), 0);
        frame->RecalcLayout();
        driver.Pump();
        ASSERT_EQ(dialog.GetCurrentChannel(), channel.get());
        ASSERT_GT(dialog.GetLines().GetTopIndex(), 0) << "more lines than fit";
        device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kLogViewColour, 1.0f, 0);
        DrawOne();
        const Platform::GfxPresentParameters& params = device->PresentParameters();
        const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
            Platform::FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
        TestSupport::CompareWithReference(shown, std::string(QV_EDITOR_PICTURES_DIR), "editor-log-window",
                                          "QV_IMGUI_WRITE_REFERENCE", kLogTolerance);
        dialog.DestroyWindow();
    }
}
} // namespace
