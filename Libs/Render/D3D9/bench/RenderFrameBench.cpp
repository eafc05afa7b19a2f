// The renderer's empty frame (BeginFrame, one view of an 800 x 600 window, EndFrame) on the headless
// device, against the plain memory work it stands for: filling the target and the depth-stencil
// surface and copying the back buffer into the front buffer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/bench/EmptyFrameBaseline.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
constexpr uintptr_t kWindow = 0x1000;
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr size_t kSurfaceBytes = size_t(kWidth) * kHeight * 4;

void BM_RendererEmptyFrame(benchmark::State& state)
{
    Platform::TemporaryDirectory folder;
    const std::string previous = Platform::GetCurrentDirectory();
    std::filesystem::create_directories(folder.GetPath() + "/inf");
    std::filesystem::create_directories(folder.GetPath() + "/logs");
    Platform::SetCurrentDirectory(folder.GetPath());
    std::FILE* options = std::fopen("inf/td3doptions.inf", "wb");
    if (options != nullptr)
        std::fclose(options);

    Platform::GfxHost gfx;
    gfx.SetWindowClientSize(kWindow, kWidth, kHeight);
    static bool registered = false;
    if (!registered)
    {
        RegisterObjectsClasses();
        RegisterSceneClasses();
        registered = true;
    }
    RegisterSceneDrivers();
    RegisterRenderDrivers();
    StartEngine("");
    auto* render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
    if (render == nullptr || render->Init() == 0 || render->OpenWindow(kWindow, kWindow) == 0)
        state.SkipWithError("no renderer");
    else
    {
        cTViewport viewport;
        for (auto _ : state)
        {
            render->BeginFrame();
            render->BeginView(&viewport);
            render->EndView();
            render->EndFrame();
            gfx.ClearCalls();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(3 * kSurfaceBytes));
    }
    if (render != nullptr)
    {
        render->CloseWindow();
        render->Shutdown();
    }
    StopEngine();
    Platform::SetCurrentDirectory(previous);
}
BENCHMARK(BM_RendererEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_RendererEmptyFrameBaseline(benchmark::State& state)
{
    RunEmptyFrameBaseline(state, kSurfaceBytes);
}
BENCHMARK(BM_RendererEmptyFrameBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
