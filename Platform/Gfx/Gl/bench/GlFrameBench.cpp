// Frames on the OpenGL back end (llvmpipe) against the same frames on the recording device, in the
// same run: a small lit scene of 800 x 600, 10 000 draw items, and the small scene drawn with a vertex and
// pixel shader pair. Counters show the OpenGL calls each frame issues, the program cache after the first
// frame (every draw should find its program) and the bytes moved each frame.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/Gfx/Gl/GlBackend.h"

namespace
{
using namespace Platform;

// Only a key for the host: the client size is registered for it before the device is created, and
// no real window is made here.
constexpr uintptr_t kWindow = 0x1234;
constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

// The fields are packed without gaps, 28 bytes in all, and sizeof(Vertex) is the stride Frame
// gives the stream. Their order has to agree with kFvf, or the draws read the wrong bytes.
struct Vertex
{
    float x, y, z, nx, ny, nz;
    uint32_t colour;
};
constexpr uint32_t kFvf = 0x002 | 0x010 | 0x040;

// The function-local static runs the lambda once. A failed Open is remembered as null, so later
// calls return null as well without trying again, and the OpenGL benchmarks are then skipped with
// an error.
GlBackend* SharedBackend()
{
    // One context for the process, kept to its end.
    static GlBackend* backend = [] {
        auto* made = new GlBackend;
        std::string error;
        return made->Open(error) ? made : nullptr;
    }();
    return backend;
}

// Owns one device and what it draws. Open must succeed before anything else is called; UseShaders
// is optional and comes between Open and the first Frame, which draws through whatever shaders
// exist by then.
class Scene
{
  public:
    bool Open(bool openGl)
    {
        // On the recording device backend stays null, and RunFrames tests that to decide whether
        // there are OpenGL counters to report.
        if (openGl)
        {
            backend = SharedBackend();
            if (!backend)
                return false;
            host.SetBackend(backend);
        }
        host.EnableCallLog(false);
        // Has to come before CreateDevice: the parameters below give no back buffer size, so a
        // windowed device takes it from this client size.
        host.SetWindowClientSize(kWindow, kWidth, kHeight);
        system = CreateGfxSystem();
        GfxPresentParameters params;
        params.backBufferFormat = GfxFormat::X8R8G8B8;
        params.windowed = true;
        params.deviceWindow = kWindow;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = GfxFormat::D24S8;
        if (!system)
            return false;
        if (!GfxSucceeded(system->CreateDevice(0, kWindow, kGfxCreateHardwareVertexProcessing, &params, &device)))
            return false;
        // A small quad as two triangles, facing the camera.
        const Vertex quad[6] = {{-1, 1, 0, 0, 0, -1, 0xFFC08040u}, {1, 1, 0, 0, 0, -1, 0xFF40C080u},
                                {1, -1, 0, 0, 0, -1, 0xFF4080C0u}, {-1, 1, 0, 0, 0, -1, 0xFFC08040u},
                                {1, -1, 0, 0, 0, -1, 0xFF4080C0u}, {-1, -1, 0, 0, 0, -1, 0xFF808080u}};
        device->CreateVertexBuffer(sizeof quad, kGfxUsageWriteOnly, kFvf, GfxPool::Managed, &vertices);
        void* target = nullptr;
        vertices->Lock(0, 0, &target, 0);
        std::memcpy(target, quad, sizeof quad);
        vertices->Unlock();
        // Vectors are rows, so w becomes the view depth z and the depth written is (z - 1) / (99
        // z): an item at z = 10 lands at 9 / 990, about 0.009. Elements not set here keep the
        // defaults of GfxMatrix.
        GfxMatrix projection;
        projection.m[2][2] = 1.0f / 99.0f;
        projection.m[2][3] = 1;
        projection.m[3][2] = -1.0f / 99.0f;
        projection.m[3][3] = 0;
        device->SetTransform(kGfxTransformProjection, projection);
        GfxLight light;
        light.diffuse = {1, 1, 1, 1};
        device->SetLight(0, light);
        device->LightEnable(0, true);
        GfxMaterial material;
        material.diffuse = {1, 1, 1, 1};
        device->SetMaterial(material);
        device->SetRenderState(kGfxRsColorVertex, 1);
        return true;
    }

    // The items drawn through shaders instead: each item's clip-space placement in c0 to c3.
    bool UseShaders()
    {
        std::vector<uint32_t> tokens;
        std::string error;
        // m4x4 takes four dot products with c0 to c3, which is why Frame sends its placement as
        // rows. The size passed on is in bytes, four for each token.
        if (!AssembleShader("vs_1_1\ndcl_position v0\ndcl_color v1\nm4x4 oPos, v0, c0\nmov oD0, v1\n", tokens, error) ||
            !GfxSucceeded(device->CreateVertexShader(tokens.data(), tokens.size() * 4, &vertexShader)))
            return false;
        // This c0 belongs to the pixel shader and is apart from the vertex shader's c0 to c3, so
        // the constants Frame writes don't disturb it. It halves the interpolated colour.
        if (!AssembleShader("ps_1_1\ndef c0, 0.5, 0.5, 0.5, 1\nmul r0, v0, c0\n", tokens, error) ||
            !GfxSucceeded(device->CreatePixelShader(tokens.data(), tokens.size() * 4, &pixelShader)))
            return false;
        return true;
    }

    // The draws the device took.
    int64_t Frame(int items)
    {
        int64_t drawn = 0;
        device->Clear(0, nullptr, kGfxClearTarget | kGfxClearZBuffer | kGfxClearStencil, 0xFF203040u, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(kFvf);
        device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
        // Both are null unless UseShaders ran, and null selects the fixed pipeline, so one
        // function serves both kinds of scene.
        device->SetVertexShader(vertexShader);
        device->SetPixelShader(pixelShader);
        for (int i = 0; i < items; ++i)
        {
            if (vertexShader)
            {
                // A grid of 100 columns that starts over after 10 000 items. Item 150 is column 50
                // of row 1: x = 50 * 0.02 - 1 = 0 and y = 0.02 - 1 = -0.98.
                const float x = float(i % 100) * 0.02f - 1.0f;
                const float y = float(i / 100 % 100) * 0.02f - 1.0f;
                // Each row is dotted with (x, y, z, 1): the first two scale by 0.05 and add the
                // offset, the third gives a constant depth of 0.5 and the last gives w = 1.
                const float rows[16] = {0.05f, 0, 0, x, 0, 0.05f, 0, y, 0, 0, 0, 0.5f, 0, 0, 0, 1};
                device->SetVertexShaderConstantF(0, rows, 4);
                drawn += GfxSucceeded(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 2)) ? 1 : 0;
                continue;
            }
            // Here the translation sits in the last row, the transpose of the shader's layout.
            // Item 150 goes to x = 50 * 0.2 - 10 = 0, y = 0.15 - 7.5 = -7.35 and z = 10 + 150 % 7
            // = 13.
            GfxMatrix world;
            world.m[0][0] = world.m[1][1] = 0.05f;
            world.m[3][0] = float(i % 100) * 0.2f - 10.0f;
            world.m[3][1] = float(i / 100 % 100) * 0.15f - 7.5f;
            world.m[3][2] = 10.0f + float(i % 7);
            device->SetTransform(kGfxTransformWorld, world);
            drawn += GfxSucceeded(device->DrawPrimitive(GfxPrimitiveType::TriangleList, 0, 2)) ? 1 : 0;
        }
        device->EndScene();
        device->Present();
        return drawn;
    }

    // Shaders are unbound before they are released, the device goes after its resources and the
    // system last. The null checks are needed because Open or UseShaders can stop part of the way.
    ~Scene()
    {
        if (device)
        {
            device->SetVertexShader(nullptr);
            device->SetPixelShader(nullptr);
        }
        if (vertexShader)
            vertexShader->Release();
        if (pixelShader)
            pixelShader->Release();
        if (vertices)
            vertices->Release();
        if (device)
            device->Release();
        if (system)
            system->Release();
    }

    // Outlives the device: the destructor's body releases device and system before the members are
    // destroyed.
    GfxHost host;
    GlBackend* backend = nullptr;
    GfxSystem* system = nullptr;
    GfxDevice* device = nullptr;
    GfxVertexBuffer* vertices = nullptr;
    GfxShader* vertexShader = nullptr;
    GfxShader* pixelShader = nullptr;
};

// Runs one warm-up frame, then times whole frames, Present included, and reports counters as
// differences between two snapshots.
void RunFrames(benchmark::State& state, bool openGl, int items, bool shaders = false)
{
    Scene scene;
    if (!scene.Open(openGl) || (shaders && !scene.UseShaders()))
    {
        state.SkipWithError("no device");
        return;
    }
    scene.Frame(items); // the first frame makes the programs
    // Taken by value after the warm-up. The back end is shared by the benchmarks of the process,
    // so its totals already hold earlier runs and only the difference belongs to this one.
    const GlStatistics before = scene.backend ? scene.backend->Statistics() : GlStatistics{};
    int64_t drawn = 0;
    for (auto _ : state)
        drawn += scene.Frame(items);
    ReportWork(state, "draws", double(drawn));
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (scene.backend)
    {
        const GlStatistics& after = scene.backend->Statistics();
        const double draws = double(after.draws - before.draws);
        // 1.0 means that every timed draw found its program. The test on draws avoids dividing by
        // zero when no draw was counted.
        state.counters["programHitShare"] =
            draws > 0 ? double(after.programHits - before.programHits) / draws : 0.0;
        const double frames = double(state.iterations());
        state.counters["glCallsPerFrame"] = double(after.glCalls - before.glCalls) / frames;
        state.counters["glCallsPerDraw"] = draws > 0 ? double(after.glCalls - before.glCalls) / draws : 0.0;
        state.counters["programHitsPerFrame"] = double(after.programHits - before.programHits) / frames;
        // This and the next two are totals of the timed run, not averages, so a single late miss
        // stays visible as 1.
        state.counters["programMisses"] = double(after.programMisses - before.programMisses);
        state.counters["skippedDraws"] = double(after.skippedDraws - before.skippedDraws);
        state.counters["shaderTranslations"] = double(after.shaderTranslations - before.shaderTranslations);
        state.counters["readBacksPerFrame"] = double(after.readBacks - before.readBacks) / double(state.iterations());
        state.counters["uploadsPerFrame"] =
            double(after.textureUploads - before.textureUploads) / double(state.iterations());
    }
}

// The benchmarks come in pairs with equal item counts and shader use, so a pair differs only in
// the device behind it.
void BM_SceneOnOpenGl(benchmark::State& state) { RunFrames(state, true, 50); }
void BM_SceneOnRecordingDevice(benchmark::State& state) { RunFrames(state, false, 50); }
void BM_TenThousandItemsOnOpenGl(benchmark::State& state) { RunFrames(state, true, 10000); }
void BM_TenThousandItemsOnRecordingDevice(benchmark::State& state) { RunFrames(state, false, 10000); }
void BM_ShaderSceneOnOpenGl(benchmark::State& state) { RunFrames(state, true, 50, true); }
void BM_ShaderSceneOnRecordingDevice(benchmark::State& state) { RunFrames(state, false, 50, true); }
BENCHMARK(BM_SceneOnRecordingDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneOnOpenGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandItemsOnRecordingDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenThousandItemsOnOpenGl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShaderSceneOnRecordingDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShaderSceneOnOpenGl)->Unit(benchmark::kMillisecond);
} // namespace
