// An empty frame of the headless device at 800 x 600 (begin the scene, clear colour, depth and stencil,
// end the scene, present) against the plain memory work it stands for: filling the two surfaces and
// copying the back buffer into the front buffer.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/bench/EmptyFrameBaseline.h"

namespace
{
using namespace Platform;

constexpr uintptr_t kWindow = 0x1234;
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;
constexpr size_t kSurfaceBytes = size_t(kWidth) * kHeight * 4;

void BM_EmptyFrame(benchmark::State& state)
{
    GfxHost host;
    host.SetWindowClientSize(kWindow, kWidth, kHeight);
    GfxSystem* system = CreateGfxSystem();
    GfxPresentParameters params;
    params.backBufferFormat = GfxFormat::A8R8G8B8;
    params.windowed = true;
    params.deviceWindow = kWindow;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = GfxFormat::D24S8;
    GfxDevice* device = nullptr;
    if (system == nullptr ||
        !GfxSucceeded(system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device)))
    {
        state.SkipWithError("no device");
        return;
    }
    uint32_t colour = 0xFF102030u;
    int64_t presented = 0;
    for (auto _ : state)
    {
        device->BeginScene();
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer | kGfxClearStencil, colour++, 1.0f, 0);
        device->EndScene();
        presented += GfxSucceeded(device->Present()) ? 1 : 0;
        host.ClearCalls();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(3 * kSurfaceBytes));
    ReportWork(state, "frames presented", double(presented));
    device->Release();
    system->Release();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameBaseline(benchmark::State& state)
{
    RunEmptyFrameBaseline(state, kSurfaceBytes);
}
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
