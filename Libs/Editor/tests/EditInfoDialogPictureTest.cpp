// The edit-info window over a running world, drawn by the front end on OpenGL, against committed PNGs
// among the editors' pictures (Platform/Ui/ImGui/tests/data) within the references' tolerance: the window
// with the tank selected, then after a person typed a new x into its position, which moved the tank. Run
// it with QV_IMGUI_WRITE_REFERENCE=<folder> and look at the pictures before committing them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Libs/Editor/Windows/EditInfoDialog.h"
#include "Libs/Editor/tests/BoxedEntities.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "TestSupport/ImageReference.h"

namespace EditorTest
{
namespace
{
constexpr TestSupport::tImageTolerance kInfoTolerance{16, 0.004};
constexpr uint32_t kInfoViewColour = 0xFF3A6EA5u;
constexpr uintptr_t kInfoPictureWindow = 0x5151;

class EditInfoDialogPictureTest : public BoxedWorldFixture
{
protected:
    void SetUp() override
    {
        backend = Platform::SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        BoxedWorldFixture::SetUp();
        host.SetBackend(backend);
        host.EnableCallLog(false);
        host.SetWindowClientSize(kInfoPictureWindow, 640, 480);
        system = Platform::CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        Platform::GfxPresentParameters params;
        params.backBufferFormat = Platform::GfxFormat::A8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kInfoPictureWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Platform::GfxFormat::D24S8;
        ASSERT_EQ(system->CreateDevice(0, kInfoPictureWindow, Platform::kGfxCreateHardwareVertexProcessing, &params,
                                       &device),
                  Platform::kGfxOk);
        frontEnd.Attach(Platform::GetDesktop(), Platform::kNoWindow);
        m_Ctrl = std::make_unique<cEditorCtrl>();
    }
    void TearDown() override
    {
        if (!backend)
            return;
        dialog.reset();
        m_Ctrl.reset();
        frontEnd.Detach();
        if (device)
            device->Release();
        if (system)
            system->Release();
        BoxedWorldFixture::TearDown();
    }
    void Pump() { PumpDesktop(); }
    void ClickField(int32_t id) { ClickInClient(dialog->GetField(id).GetHandle(), {3, 3}); }
    void Compare(const char* name)
    {
        device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kInfoViewColour, 1.0f, 0);
        device->BeginScene();
        EXPECT_TRUE(frontEnd.DrawFrame(*device));
        device->EndScene();
        device->Present();
        const Platform::GfxPresentParameters& params = device->PresentParameters();
        const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
            Platform::FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
        TestSupport::CompareWithReference(shown, std::string(QV_EDITOR_PICTURES_DIR), name,
                                          "QV_IMGUI_WRITE_REFERENCE", kInfoTolerance);
    }

    Platform::GfxHost host;
    Platform::GfxBackend* backend = nullptr;
    Platform::GfxSystem* system = nullptr;
    Platform::GfxDevice* device = nullptr;
    Platform::ImGuiFrontEnd frontEnd;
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
