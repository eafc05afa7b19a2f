// The renderer's empty frame (BeginFrame, one view of an 800 x 600 window, EndFrame) on the headless
// device, against the plain memory work it stands for: filling the target and the depth-stencil
// surface and copying the back buffer into the front buffer.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/bench/RenderBenchSupport.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/bench/EmptyFrameBaseline.h"

namespace
{
constexpr size_t kSurfaceBytes = size_t(RenderBench::kWidth) * RenderBench::kHeight * 4;

void BM_RendererEmptyFrame(benchmark::State& state)
{
    RenderBench::cRenderBench bench;
    cTD3D9Render* render = bench.Open();
    if (render == nullptr)
    {
        state.SkipWithError("no renderer");
        return;
    }
    cTViewport viewport;
    int64_t presented = 0;
    for (auto _ : state)
    {
        render->BeginFrame();
        render->BeginView(&viewport);
        render->EndView();
        render->EndFrame();
        presented += bench.Gfx().CountCalls("Present");
        bench.Gfx().ClearCalls();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(3 * kSurfaceBytes));
    ReportWork(state, "frames presented", double(presented));
}
BENCHMARK(BM_RendererEmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_RendererEmptyFrameBaseline(benchmark::State& state)
{
    RunEmptyFrameBaseline(state, kSurfaceBytes);
}
BENCHMARK(BM_RendererEmptyFrameBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
