// The running world of the editor's tests with an OpenGL device of 640 x 480 and the front end over the
// desktop, for the pictures of editor windows, compared against committed PNGs among the editors'
// pictures (Platform/Ui/ImGui/tests/data); QV_IMGUI_WRITE_REFERENCE=<folder> writes them anew.
#pragma once

#include <string>

#include "Libs/Editor/tests/BoxedEntities.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/tests/GlTestDevice.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ImGui/ImGuiFrontEnd.h"
#include "TestSupport/ImageReference.h"

namespace EditorTest
{
class GlPictureWorldFixture : public BoxedWorldFixture
{
protected:
    // Skipped without an OpenGL 4.5 context; the caller returns when `backend` is null.
    void SetUp() override
    {
        backend = Platform::SharedGlBackend();
        if (!backend)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        BoxedWorldFixture::SetUp();
        host.SetBackend(backend);
        host.EnableCallLog(false);
        host.SetWindowClientSize(kPictureWindow, 640, 480);
        system = Platform::CreateGfxSystem();
        ASSERT_NE(system, nullptr);
        Platform::GfxPresentParameters params;
        params.backBufferFormat = Platform::GfxFormat::A8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kPictureWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Platform::GfxFormat::D24S8;
        ASSERT_EQ(system->CreateDevice(0, kPictureWindow, Platform::kGfxCreateHardwareVertexProcessing, &params, &device),
                  Platform::kGfxOk);
        frontEnd.Attach(Platform::GetDesktop(), Platform::kNoWindow);
    }
    void TearDown() override
    {
        if (!backend)
            return;
        frontEnd.Detach();
        if (device)
            device->Release();
        if (system)
            system->Release();
        BoxedWorldFixture::TearDown();
    }
    // One frame of the front end over the view's colour, against the reference of that name.
    void Compare(const char* name)
    {
        device->Clear(0, nullptr, Platform::kGfxClearTarget | Platform::kGfxClearZBuffer, kViewColour, 1.0f, 0);
        device->BeginScene();
        EXPECT_TRUE(frontEnd.DrawFrame(*device));
        device->EndScene();
        device->Present();
        const Platform::GfxPresentParameters& params = device->PresentParameters();
        const TestSupport::tPicture shown = TestSupport::PictureFromXrgb(
            Platform::FrontBufferPixels(*device), int(params.backBufferWidth), int(params.backBufferHeight));
        TestSupport::CompareWithReference(shown, std::string(QV_EDITOR_PICTURES_DIR), name, "QV_IMGUI_WRITE_REFERENCE",
                                          kTolerance);
    }

    static constexpr TestSupport::tImageTolerance kTolerance{16, 0.004};
    static constexpr uint32_t kViewColour = 0xFF3A6EA5u;
    static constexpr uintptr_t kPictureWindow = 0x5151;

    Platform::GfxHost host;
    Platform::GfxBackend* backend = nullptr;
    Platform::GfxSystem* system = nullptr;
    Platform::GfxDevice* device = nullptr;
    Platform::ImGuiFrontEnd frontEnd;
};
} // namespace EditorTest
