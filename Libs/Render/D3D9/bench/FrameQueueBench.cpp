// A frame of 1k, 10k and 100k draw items through the whole queue (submission, both sorts, binding,
// state application and the draw calls on the headless device), against std::stable_sort of the
// same frame's keys, the part of the work an ordinary comparison sort would do alone. Counters: the
// device calls per item, and whether any queue grew after the first frame (it should not).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/RenderDriverRegistration.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"

namespace
{
constexpr uintptr_t kWindow = 0x1000;
constexpr int32_t kGroupsPerModel = 100;

struct tBenchScene
{
    Platform::TemporaryDirectory folder;
    std::string previous;
    Platform::GfxHost gfx;
    cTD3D9Render* render = nullptr;
    std::vector<tRefPtr<cTModel>> models;
    tRefPtr<cTMaterial> material;

    explicit tBenchScene(int32_t items)
    {
        previous = Platform::GetCurrentDirectory();
        std::filesystem::create_directories(folder.GetPath() + "/inf");
        std::filesystem::create_directories(folder.GetPath() + "/logs");
        Platform::SetCurrentDirectory(folder.GetPath());
        if (std::FILE* options = std::fopen("inf/td3doptions.inf", "wb"))
            std::fclose(options);
        if (std::FILE* materials = std::fopen("inf/td3dmats.inf", "wb"))
        {
            std::fputs("[MATERIALS]\r\n{\r\n\t[PLAIN.MAT]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n\t\t\t[PASS]\r\n\t\t\t{\r\n"
                       "\t\t\t\t[STAGE]\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n",
                       materials);
            std::fclose(materials);
        }
        gfx.EnableCallLog(false);
        gfx.SetWindowClientSize(kWindow, 800, 600);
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
        if (g_Engine->SetRenderer(cTD3D9Render::kTypeName) == 0)
            return;
        render = static_cast<cTD3D9Render*>(FindDriver(kDriverRender, cTD3D9Render::kTypeName));
        if (render->OpenWindow(kWindow, kWindow) == 0)
        {
            render = nullptr;
            return;
        }
        material = new cTMaterial();
        material->Register();
        material->SetName("PLAIN.MAT");
        material->RequestLoad(kLoadRequest);
        for (int32_t m = 0; m * kGroupsPerModel < items; ++m)
            models.push_back(MakeModel(float(m % 97)));
    }

    // Groups of one triangle each; every fourth model is translucent.
    tRefPtr<cTModel> MakeModel(float depth)
    {
        tRefPtr<cTModel> model = new cTModel();
        model->Register();
        model->CreateBuffers(3 * kGroupsPerModel, 0, kGroupsPerModel, kGroupsPerModel,
                             kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets |
                                 kBufferMaterials);
        tTriangleIndices* triangles = model->m_Triangles->Lock();
        for (int32_t t = 0; t < kGroupsPerModel; ++t)
            triangles[t] = tTriangleIndices{{uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)}};
        model->m_Triangles->Unlock();
        model->m_TriangleSets->AllocateElements(kGroupsPerModel);
        tTriangleSet* sets = model->m_TriangleSets->Lock();
        for (int32_t g = 0; g < kGroupsPerModel; ++g)
        {
            sets[g] = tTriangleSet{uint32_t(3 * g), 3, uint32_t(g), 1, 0};
            model->m_Materials.SetAt(g, material.Get());
        }
        model->m_TriangleSets->Unlock();
        tMatrix4 local = tMatrix4::Identity;
        local.m[14] = depth;
        model->SetLocalMatrix(local);
        model->SetRenderFlags(kModelAlwaysVisible);
        if (models.size() % 4 == 3)
            model->SetColor(0x80FFFFFFu);
        model->RequestLoad(kLoadRequestLayout);
        return model;
    }

    void Frame()
    {
        static cTViewport viewport;
        render->BeginFrame();
        render->BeginView(&viewport);
        for (const tRefPtr<cTModel>& model : models)
            render->SubmitModel(model);
        render->EndView();
        render->EndFrame();
    }

    ~tBenchScene()
    {
        models.clear();
        material = nullptr;
        if (render != nullptr)
        {
            render->CloseWindow();
            render->Shutdown();
        }
        StopEngine();
        Platform::SetCurrentDirectory(previous);
    }
};

void BM_QueueSubmitSortDraw(benchmark::State& state)
{
    tBenchScene scene(int32_t(state.range(0)));
    if (scene.render == nullptr)
    {
        state.SkipWithError("no renderer");
        return;
    }
    scene.Frame(); // the queues reach their size
    const int32_t capacity = scene.render->GetDrawItems().GetCapacity();
    scene.gfx.EnableCallLog(true);
    scene.Frame();
    const double calls = double(scene.gfx.Calls().size());
    scene.gfx.EnableCallLog(false);
    scene.gfx.ClearCalls();
    int32_t items = 0;
    for (auto _ : state)
    {
        scene.Frame();
        items = scene.render->GetDrawItems().GetCount();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
    state.counters["calls_per_item"] = items > 0 ? calls / items : 0.0;
    state.counters["grown_after_first_frame"] = scene.render->GetDrawItems().GetCapacity() != capacity ? 1 : 0;
}
BENCHMARK(BM_QueueSubmitSortDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The keys of one frame's draw items, as the queue makes them.
std::vector<tSortEntry> FrameKeys(int32_t count)
{
    std::vector<tSortEntry> keys;
    tBenchScene scene(count);
    if (scene.render == nullptr)
        return keys;
    scene.render->BeginFrame();
    cTViewport viewport;
    scene.render->BeginView(&viewport);
    for (const tRefPtr<cTModel>& model : scene.models)
        scene.render->SubmitModel(model);
    scene.render->EndView();
    const tArray<tDrawItem>& items = scene.render->GetDrawItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
        keys.push_back(tSortEntry{items[i].sortKey, 0, i});
    scene.render->EndFrame();
    return keys;
}

void BM_StableSortOfTheSameKeys(benchmark::State& state)
{
    const std::vector<tSortEntry> keys = FrameKeys(int32_t(state.range(0)));
    std::vector<tSortEntry> work(keys.size());
    for (auto _ : state)
    {
        work = keys;
        std::stable_sort(work.begin(), work.end(), [](const tSortEntry& a, const tSortEntry& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_StableSortOfTheSameKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RadixSortOfTheSameKeys(benchmark::State& state)
{
    const std::vector<tSortEntry> keys = FrameKeys(int32_t(state.range(0)));
    std::vector<tSortEntry> work(keys.size());
    std::vector<tSortEntry> scratch(keys.size());
    uint32_t counts[256];
    for (auto _ : state)
    {
        work = keys;
        RadixSort(work.data(), scratch.data(), int32_t(work.size()), counts);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
}
BENCHMARK(BM_RadixSortOfTheSameKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
