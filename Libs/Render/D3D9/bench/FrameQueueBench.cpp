// A frame of 1k, 10k and 100k draw items through the whole queue (submission, both sorts, binding,
// state application and the draw calls on the headless device), against std::stable_sort of the
// same frame's keys, the part of the work an ordinary comparison sort would do alone. Counters: the
// device calls per item with the state caches and with them bypassed, and their ratio; the
// allocations of a frame after the first; whether any queue grew after the first frame (it should not).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <vector>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/bench/RenderBenchSupport.h"
#include "Libs/Scene/Viewport.h"

namespace
{
constexpr int32_t kGroupsPerModel = 100;
constexpr int32_t kCountedFrames = 8;

struct tBenchScene
{
    RenderBench::cRenderBench bench;
    cTD3D9Render* render = nullptr;
    std::vector<tRefPtr<cTModel>> models;
    tRefPtr<cTMaterial> material;
    cTViewport viewport;

    explicit tBenchScene(int32_t items)
    {
        RenderBench::WriteFile("inf/td3dmats.inf",
                               "[MATERIALS]\r\n{\r\n\t[PLAIN.MAT]\r\n\t{\r\n\t\t[TECH]\r\n\t\t{\r\n\t\t\t[PASS]\r\n"
                               "\t\t\t{\r\n\t\t\t\t[STAGE]\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}\r\n");
        bench.Gfx().EnableCallLog(false);
        render = bench.Open();
        if (render == nullptr)
            return;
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
        render->BeginFrame();
        render->BeginView(&viewport);
        for (const tRefPtr<cTModel>& model : models)
            render->SubmitModel(model);
        render->EndView();
        render->EndFrame();
    }

    // The device calls of one frame per draw item.
    double CallsPerItem()
    {
        Platform::GfxHost& gfx = bench.Gfx();
        gfx.EnableCallLog(true);
        gfx.ClearCalls();
        Frame();
        const double calls = double(gfx.Calls().size());
        gfx.EnableCallLog(false);
        gfx.ClearCalls();
        const int32_t items = render->GetDrawItems().GetCount();
        return items > 0 ? calls / items : 0.0;
    }
};

void QueueFrames(benchmark::State& state, bool bypassCaches)
{
    tBenchScene scene(int32_t(state.range(0)));
    if (scene.render == nullptr)
    {
        state.SkipWithError("no renderer");
        return;
    }
    scene.Frame(); // the queues reach their size
    const int32_t capacity = scene.render->GetDrawItems().GetCapacity();
    const uint64_t before = RenderBench::AllocationCount();
    for (int32_t f = 0; f < kCountedFrames; ++f)
        scene.Frame();
    const double allocations = double(RenderBench::AllocationCount() - before) / kCountedFrames;
    const double cached = scene.CallsPerItem();
    scene.render->BypassStateCaches(true);
    const double uncached = scene.CallsPerItem();
    scene.render->BypassStateCaches(bypassCaches);
    int32_t items = 0;
    for (auto _ : state)
    {
        scene.Frame();
        items = scene.render->GetDrawItems().GetCount();
    }
    scene.render->BypassStateCaches(false);
    state.SetItemsProcessed(int64_t(state.iterations()) * items);
    ReportWork(state, "draw items", double(items));
    state.counters["calls_per_item_cached"] = cached;
    state.counters["calls_per_item_uncached"] = uncached;
    state.counters["uncached_over_cached"] = cached > 0.0 ? uncached / cached : 0.0;
    state.counters["allocs_per_frame"] = allocations;
    state.counters["grown_after_first_frame"] = scene.render->GetDrawItems().GetCapacity() != capacity ? 1 : 0;
}

void BM_QueueSubmitSortDraw(benchmark::State& state)
{
    QueueFrames(state, false);
}
BENCHMARK(BM_QueueSubmitSortDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same frames with every state sent past the caches: what the caches save in time.
void BM_QueueSubmitSortDrawWithoutCaches(benchmark::State& state)
{
    QueueFrames(state, true);
}
BENCHMARK(BM_QueueSubmitSortDrawWithoutCaches)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The keys of one frame's draw items, as the queue makes them.
std::vector<tSortEntry> FrameKeys(int32_t count)
{
    std::vector<tSortEntry> keys;
    tBenchScene scene(count);
    if (scene.render == nullptr)
        return keys;
    scene.render->BeginFrame();
    scene.render->BeginView(&scene.viewport);
    for (const tRefPtr<cTModel>& model : scene.models)
        scene.render->SubmitModel(model);
    scene.render->EndView();
    const tArray<tDrawItem>& items = scene.render->GetDrawItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
        keys.push_back(tSortEntry{items[i].sortKey, 0, i});
    scene.render->EndFrame();
    return keys;
}

// The keys of a sorted run: all of them when it is in order, none otherwise.
int64_t InOrder(const std::vector<tSortEntry>& sorted)
{
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].key < sorted[i - 1].key)
            return 0;
    return int64_t(sorted.size());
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
    ReportWork(state, "keys in order", double(InOrder(work)));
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
    ReportWork(state, "keys in order", double(InOrder(work)));
}
BENCHMARK(BM_RadixSortOfTheSameKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
} // namespace
