// The interface's pictures on the OpenGL back end, for the tests that draw screens through the whole
// renderer: one context for the process, the engine with the renderer on a window over it (or over the
// headless back end), and the top-left part of the front buffer as a picture. Header only: only the test
// programs that link the renderer and the OpenGL back end include it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/Font.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Runtime/ExitList.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"
#include "TestSupport/ImageReference.h"

namespace TestSupport
{
// Null when this machine has no OpenGL 4.5 context; kept to the process's end.
inline Platform::GlBackend* SharedGlBackend()
{
    static Platform::GlBackend* backend = [] {
        auto* instance = new Platform::GlBackend;
        std::string error;
        return instance->Open(error) ? instance : nullptr;
    }();
    return backend;
}

// The engine and its renderer on a window of that size, the fonts sized to it, over the back end (null: the
// headless one); null, the failure reported, when the renderer does not open.
inline cTD3D9Render* StartScreenRenderer(Platform::GfxHost& gfx, Platform::GlBackend* backend, Platform::WindowId window,
                                        Platform::WindowId mainWindow, int width, int height)
{
    gfx.SetBackend(backend);
    gfx.EnableCallLog(false);
    gfx.SetWindowClientSize(window, uint32_t(width), uint32_t(height));
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    StartEngine("");
    if (g_Engine == nullptr)
    {
        ADD_FAILURE() << "no engine";
        return nullptr;
    }
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    if (g_Engine->SetRenderer(cTD3D9Render::kTypeName) != 1)
    {
        ADD_FAILURE() << "no renderer";
        return nullptr;
    }
    auto* render = static_cast<cTD3D9Render*>(g_Engine->GetRenderer());
    if (render->OpenWindow(window, mainWindow) != 1)
    {
        ADD_FAILURE() << "the renderer's window does not open";
        return nullptr;
    }
    SetFontScreenSize(int32_t(width), int32_t(height));
    return render;
}

// The device goes before the graphics host that made it, the exit list then takes the fonts (which hold
// engine objects) and the drivers.
inline void StopScreenRenderer(Platform::GfxHost& gfx, cTD3D9Render* render)
{
    if (render != nullptr)
    {
        render->CloseWindow();
        render->Shutdown();
    }
    RunAtExitFunctions();
    SetFontScreenSize(0, 0);
    StopEngine();
    gfx.SetBackend(nullptr);
}

// The last frame shown, its top-left shownWidth x shownHeight of a screenWidth-wide front buffer.
inline tPicture FrontBufferPicture(cTD3D9Render& render, int screenWidth, int screenHeight, int shownWidth, int shownHeight)
{
    Platform::GfxDevice* device = render.GetDevice();
    Platform::GfxSurface* surface = nullptr;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(uint32_t(screenWidth), uint32_t(screenHeight), Platform::GfxFormat::A8R8G8B8,
                                                  Platform::GfxPool::SystemMemory, &surface),
              Platform::kGfxOk);
    std::vector<uint32_t> shown(size_t(shownWidth) * size_t(shownHeight));
    if (surface == nullptr)
        return PictureFromXrgb(shown, shownWidth, shownHeight);
    EXPECT_EQ(device->GetFrontBufferData(0, surface), Platform::kGfxOk);
    const auto* pixels = reinterpret_cast<const uint32_t*>(surface->Bytes());
    for (int y = 0; y < shownHeight; ++y)
        std::memcpy(&shown[size_t(y) * size_t(shownWidth)], pixels + size_t(y) * size_t(screenWidth), size_t(shownWidth) * 4);
    surface->Release();
    return PictureFromXrgb(shown, shownWidth, shownHeight);
}
} // namespace TestSupport
