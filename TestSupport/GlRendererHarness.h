// The whole renderer for the picture tests of the interface and the screens: the engine with its drivers,
// the D3D9 renderer on a window of the given size, drawing on the process's one OpenGL context (or on the
// headless device for tests of what is queued), and the front buffer read back as a picture. Header only: its
// users link the renderer and the OpenGL back end (RenderD3D9, PlatformGfxGl).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Libs/Interface/Font.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "Platform/Ui/WindowTypes.h"
#include "TestSupport/ImageReference.h"

namespace TestSupport
{
// One context for the process, kept to its end; null without OpenGL 4.5.
inline Platform::GlBackend* SharedGlBackend()
{
    static Platform::GlBackend* backend = [] {
        auto* instance = new Platform::GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

class GlRendererHarness
{
public:
    static constexpr Platform::WindowId kRenderWindow = 0x1000;
    static constexpr Platform::WindowId kMainWindow = 0x2000;

    // The engine and the renderer's window of width x height on the backend (null: the headless device).
    // Check HasFatalFailure after it.
    void Start(Platform::GlBackend* backend, uint32_t width, uint32_t height)
    {
        m_Width = width;
        m_Height = height;
        m_Gfx.SetBackend(backend);
        m_Gfx.EnableCallLog(false);
        m_Gfx.SetWindowClientSize(kRenderWindow, width, height);
        RegisterSceneDrivers();
        RegisterRenderDrivers();
        StartEngine("");
        ASSERT_NE(g_Engine, nullptr);
        g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
        ASSERT_EQ(g_Engine->SetRenderer(cTD3D9Render::kTypeName), 1);
        m_Render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
        ASSERT_EQ(m_Render->OpenWindow(kRenderWindow, kMainWindow), 1);
        SetFontScreenSize(int32_t(width), int32_t(height));
    }

    // The device goes before the graphics host that made it, the exit list then takes the fonts (which
    // hold engine objects) and the drivers.
    void Stop()
    {
        if (m_Render != nullptr)
        {
            m_Render->CloseWindow();
            m_Render->Shutdown();
            m_Render = nullptr;
        }
        RunAtExitFunctions();
        SetFontScreenSize(0, 0);
        StopEngine();
        m_Gfx.SetBackend(nullptr);
    }

    cTD3D9Render* Render() const { return m_Render; }

    // The top left shownWidth x shownHeight of what was last presented.
    tPicture FrontPicture(int shownWidth, int shownHeight)
    {
        Platform::GfxDevice* device = m_Render->GetDevice();
        Platform::GfxSurface* surface = nullptr;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(m_Width, m_Height, Platform::GfxFormat::A8R8G8B8,
                                                      Platform::GfxPool::SystemMemory, &surface),
                  Platform::kGfxOk);
        std::vector<uint32_t> shown(size_t(shownWidth) * size_t(shownHeight));
        if (surface == nullptr)
            return PictureFromXrgb(shown, shownWidth, shownHeight);
        EXPECT_EQ(device->GetFrontBufferData(0, surface), Platform::kGfxOk);
        const auto* pixels = reinterpret_cast<const uint32_t*>(surface->Bytes());
        for (int y = 0; y < shownHeight; ++y)
            std::memcpy(&shown[size_t(y) * size_t(shownWidth)], pixels + size_t(y) * m_Width, size_t(shownWidth) * 4);
        surface->Release();
        return PictureFromXrgb(shown, shownWidth, shownHeight);
    }

private:
    Platform::GfxHost m_Gfx;
    cTD3D9Render* m_Render = nullptr;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
};
} // namespace TestSupport
