// The edit-info window over a running world, drawn by the front end on OpenGL, against committed PNGs
// among the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance: the window
// with the tank selected, then after a person typed a new x into its position, which moved the tank. Run
// it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the pictures before committing them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/tests/GlPictureWorld.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Platform/Ui/Desktop.h"

namespace EditorTest
{
namespace
{
class EditInfoDialogPictureTest : public GlPictureWorldFixture
{
protected:
    void SetUp() override
    {
        GlPictureWorldFixture::SetUp();
        if (!backend)
            return;
        m_Ctrl = std::make_unique<cEditorCtrl>();
    }
    void TearDown() override
    {
        dialog.reset();
        m_Ctrl.reset();
        GlPictureWorldFixture::TearDown();
    }
    void Pump() { PumpDesktop(); }
    void ClickField(int32_t id) { ClickInClient(dialog->GetField(id).GetHandle(), {3, 3}); }

    std::unique_ptr<cEditorCtrl> m_Ctrl;
    std::unique_ptr<cEditInfoDialog> dialog;
};

TEST_F(EditInfoDialogPictureTest, TheTanksPlaceShowsAndATypedXMovesIt)
{
    cEntity* tank = MakeWith("tank1", "rod2.boxmod", tVec3(54.03f, 50.0f, 0.0f));
    tank->SetName(cString("tank1"));
    tank->SetScale(tVec3(1.0f, 1.0f, 1.5f));
    dialog = std::make_unique<cEditInfoDialog>(Platform::kNoWindow, m_Ctrl.get());
    dialog->SetWindowPosition(Platform::kNoWindow, 20, 300, 0, 0,
                              Platform::kPlaceNoSize | Platform::kPlaceNoZOrder | Platform::kPlaceNoActivate);
    dialog->ShowWindow(Platform::kShowNormal);
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(tank->GetModel().Get())));
    m_Ctrl->FireEditorEvent(kEditorEventSelectionChanged);
    Pump();
    ASSERT_EQ(dialog->GetField(2013).GetWindowText(), "54.029999");
    Compare("editor-info-tank");

    ClickField(2013);
    dialog->GetField(2013).SelectAll();
    for (const char c : std::string("60.5"))
        Platform::GetDesktop().TypeCharacter(uint8_t(c));
    Pump();
    ClickField(2014);
    EXPECT_EQ(tank->GetPosition(), tVec3(60.5f, 50.0f, 0.0f));
    m_Ctrl->FireEditorEvent(kEditorEventMoveEnd);
    EXPECT_EQ(dialog->GetField(2013).GetWindowText(), "60.500000");
    Compare("editor-info-typed");
}
} // namespace
} // namespace EditorTest
