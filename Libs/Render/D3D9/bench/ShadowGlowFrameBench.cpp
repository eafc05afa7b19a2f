// The sample scene (the sample models on a ground, lit by an ambient light and the sun) drawn by the
// whole renderer on the OpenGL back end at 800 x 600, with shadows and glow off (the baseline) and
// on, in the same run: the ratio of the two is what the shadow map and the glow cost a frame. The
// allocations a frame makes (scene walk, renderer and back end together) are a counter.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Render/D3D9/D3D9Render.h"
#include "Libs/Render/D3D9/DeviceItems.h"
#include "Libs/Render/D3D9/bench/RenderBenchSupport.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Gfx/GfxHost.h"
#include "Platform/Gfx/Gl/GlBackend.h"

namespace
{
// The static initialiser runs once, at the first call, so the benchmarks of one process share one
// OpenGL back end. A failed Open is remembered as null and not tried again; each benchmark then
// skips itself.
Platform::GlBackend* SharedBackend()
{
    static Platform::GlBackend* backend = [] {
        auto* made = new Platform::GlBackend;
        std::string error;
        return made->Open(error) ? made : nullptr;
    }();
    return backend;
}

// Walks the group tree depth first. The shadow flag is OR-ed in, so the flags a model came with
// stay set, and null references are passed over at both levels.
void PrepareModels(cTGroup& group)
{
    for (const tNodeRef<cTModel>& model : group.GetModels())
        if (model)
        {
            model->SetRenderFlags(model->GetRenderFlags() | kModelCastsShadows);
            model->RequestLoad(kRequestModelBuilt);
            model->RequestLoad(kLoadRequestLayoutVertexAnimation);
        }
    for (const tNodeRef<cTGroup>& child : group.GetGroups())
        if (child)
            PrepareModels(*child.Get());
}

// Builds the ground by hand, with no file behind it: a buffer is locked, filled and unlocked
// before the model's load is requested at the end.
tRefPtr<cTModel> Ground()
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(4, 0, 2, 1,
                         kBufferPositions | kBufferNormals | kBufferTriangles | kBufferTriangleSets | kBufferMaterials);
    tVec3* p = model->m_Streams.positions[0]->Lock();
    tVec3* n = model->m_Streams.normals[0]->Lock();
    // An 18 by 12 rectangle in the plane z = 0. The models stand at x = 0, 3, 6 and 9, inside its
    // range of -4 to 14, so there is ground on both sides of the row.
    const tVec3 corners[4] = {tVec3(-4, -4, 0), tVec3(14, -4, 0), tVec3(-4, 8, 0), tVec3(14, 8, 0)};
    for (int32_t i = 0; i < 4; ++i)
    {
        p[i] = corners[i];
        n[i] = tVec3(0, 0, 1);
    }
    model->m_Streams.normals[0]->Unlock();
    model->m_Streams.positions[0]->Unlock();
    tTriangleIndices* t = model->m_Triangles->Lock();
    // Both triangles run counter-clockwise seen from above, which agrees with the normal (0, 0,
    // 1), and they share the edge between corners 1 and 2.
    t[0] = tTriangleIndices{{0, 1, 2}};
    t[1] = tTriangleIndices{{1, 3, 2}};
    model->m_Triangles->Unlock();
    model->m_TriangleSets->AllocateElements(1);
    tTriangleSet* set = model->m_TriangleSets->Lock();
    set[0] = tTriangleSet{0, 4, 0, 2, 0};
    model->m_TriangleSets->Unlock();
    tRefPtr<cTMaterial> material = new cTMaterial();
    material->Register();
    material->SetName("GROUND.MAT");
    material->RequestLoad(kLoadRequest);
    model->m_Materials.SetAt(0, material.Get());
    // The ground is not given kModelCastsShadows, so it only takes the shadows of the loaded
    // models.
    model->SetRenderFlags(kModelAlwaysVisible | kModelReceivesShadows);
    model->RequestLoad(kLoadRequestLayout);
    return model;
}

// Runs one benchmark: sets up back end and scene, draws a few untimed frames, then times the loop.
// The counters come from readings taken just before and just after the loop. The features value
// becomes the renderer's flags; keepFronts false forces a read-back at each present.
void SampleSceneFrames(benchmark::State& state, uint32_t features, bool keepFronts = true)
{
    Platform::GlBackend* backend = SharedBackend();
    if (backend == nullptr)
    {
        state.SkipWithError("no OpenGL 4.5 context");
        return;
    }
    // Set on every run, because the back end is shared and would otherwise keep the choice of the
    // benchmark before.
    backend->KeepFrontsInOpenGl(keepFronts);
    RenderBench::cRenderBench bench;
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(QV_SAMPLE_DATA "/inf", bench.Folder() + "/inf", options);
    std::filesystem::copy(QV_SAMPLE_DATA "/Models", bench.Folder() + "/Models", options);
    Platform::GfxHost& gfx = bench.Gfx();
    // Back end, call log and profile are settled before bench.Open makes the renderer. With the
    // call log off, its records add neither time nor allocations to the frames.
    gfx.SetBackend(backend);
    gfx.EnableCallLog(false);
    Platform::AdaptProfileToGl(gfx.Profile());
    cTD3D9Render* render = bench.Open();
    if (render != nullptr)
        g_Engine->SetLoader(cTFileLoader::kTypeName);
    // The loader is set only when there is a renderer, so this one test covers both a renderer
    // that did not open and a loader that is missing.
    if (render == nullptr || g_FileLoader == nullptr)
        state.SkipWithError("no renderer");
    else
    {
        cTScene scene;
        std::vector<tRefPtr<cTObject>> kept;
        tRefPtr<cTLight> ambient = new cTLight();
        ambient->m_LightType = 4;
        ambient->m_Color = 0xFF404040u;
        scene.AddRoot(tRefPtr<cTNode>(ambient.Get()));
        tRefPtr<cTLight> sun = new cTLight();
        sun->m_LightType = 5;
        sun->m_LightMode = 0;
        sun->m_RangeInner = 1.0f;
        sun->m_RangeOuter = 40.0f;
        sun->m_LightValue = -24.0f;
        // The sun looks at x = 4.5, the middle of the row of models. LookAt gives the world-to-eye
        // matrix, and a node's local matrix is the opposite, hence the inversion.
        tMatrix4 sunPlace = tMatrix4::LookAt(tVec3(-2.0f, -8.0f, 16.0f), tVec3(4.5f, 0.0f, 0.0f));
        sunPlace.InvertAffine();
        sun->SetLocalMatrix(sunPlace);
        scene.AddRoot(tRefPtr<cTNode>(sun.Get()));
        tRefPtr<cTModel> ground = Ground();
        scene.AddRoot(tRefPtr<cTNode>(ground.Get()));
        for (const char* file : {"Models/Box.bmod", "Models/Tower.bmod", "Models/Figure.bmod", "Models/Halo.bmod"})
        {
            // The result is stored even when it is null, so the size counts files tried. If the
            // second file failed, the third would still stand at x = 6.
            kept.push_back(g_FileLoader->LoadFile(file, 0));
            auto* node = dynamic_cast<cTNode*>(kept.back().Get());
            if (node == nullptr)
                continue;
            // A root that is a node but no group is still placed and drawn, without the shadow
            // flag and the load requests.
            if (auto* group = dynamic_cast<cTGroup*>(node))
                PrepareModels(*group);
            tMatrix4 place = tMatrix4::Identity;
            place.m[12] = 3.0f * float(kept.size() - 1);
            node->SetLocalMatrix(place);
            scene.AddRoot(tRefPtr<cTNode>(node));
        }
        tRefPtr<cTCamera> camera = new cTCamera();
        camera->Register();
        tMatrix4 eye = tMatrix4::LookAt(tVec3(4.5f, -10.0f, 4.0f), tVec3(4.5f, 0.0f, 0.5f));
        eye.InvertAffine();
        camera->SetLocalMatrix(eye);
        cTViewport viewport;
        viewport.SetCamera(camera);
        viewport.SetScene(&scene);
        render->m_RenderFlags = features;
        // Three untimed frames let first-use work, such as loading and texture uploads, happen
        // before the counters are read.
        for (int32_t warm = 0; warm < 3; ++warm)
        {
            render->BeginFrame();
            viewport.Render();
            render->EndFrame();
        }
        const uint64_t before = RenderBench::AllocationCount();
        // A copy and not a reference, since the old values are needed for the differences after
        // the loop.
        const Platform::GlStatistics glBefore = backend->Statistics();
        for (auto _ : state)
        {
            render->BeginFrame();
            viewport.Render();
            render->EndFrame();
        }
        // At least 1, so the divisions below hold even if no iteration ran.
        const double frames = double(std::max<int64_t>(state.iterations(), 1));
        state.counters["allocs_per_frame"] = double(RenderBench::AllocationCount() - before) / frames;
        const Platform::GlStatistics& glAfter = backend->Statistics();
        state.counters["gl_calls_per_frame"] = double(glAfter.glCalls - glBefore.glCalls) / frames;
        ReportWork(state, "draws_per_frame", double(glAfter.draws - glBefore.draws) / frames);
        state.counters["texture_uploads_per_frame"] = double(glAfter.textureUploads - glBefore.textureUploads) / frames;
        state.counters["read_backs_per_frame"] = double(glAfter.readBacks - glBefore.readBacks) / frames;
        // The shadow mode and the glow are the state after the last frame, not averages; they show
        // whether the requested features were really in effect.
        state.counters["shadow_mode"] = double(render->GetShadowMode());
        state.counters["glow"] = double(render->GetActiveEffects());
        // The viewport was given the address of the local scene, so it is detached before the
        // scene is emptied.
        viewport.SetScene(nullptr);
        scene.Clear();
    }
}

void BM_SampleSceneBaseline(benchmark::State& state)
{
    SampleSceneFrames(state, 0);
}
BENCHMARK(BM_SampleSceneBaseline)->Unit(benchmark::kMillisecond);

void BM_SampleSceneShadowsAndGlow(benchmark::State& state)
{
    SampleSceneFrames(state, kRenderShadowsInEffect | kRenderGlow);
}
BENCHMARK(BM_SampleSceneShadowsAndGlow)->Unit(benchmark::kMillisecond);

// The same frames with the picture read back at every present, as a window needs it: what the front
// buffer kept in OpenGL saves.
void BM_SampleSceneBaselineReadBackEachPresent(benchmark::State& state)
{
    // Set against BM_SampleSceneBaseline, which differs only in keepFronts, this gives the cost of
    // the read-back alone.
    SampleSceneFrames(state, 0, false);
}
BENCHMARK(BM_SampleSceneBaselineReadBackEachPresent)->Unit(benchmark::kMillisecond);

void BM_SampleSceneShadowsAndGlowReadBackEachPresent(benchmark::State& state)
{
    SampleSceneFrames(state, kRenderShadowsInEffect | kRenderGlow, false);
}
BENCHMARK(BM_SampleSceneShadowsAndGlowReadBackEachPresent)->Unit(benchmark::kMillisecond);

// Each feature alone, to tell their shares apart.
void BM_SampleSceneShadows(benchmark::State& state)
{
    SampleSceneFrames(state, kRenderShadowsInEffect);
}
BENCHMARK(BM_SampleSceneShadows)->Unit(benchmark::kMillisecond);

void BM_SampleSceneGlow(benchmark::State& state)
{
    SampleSceneFrames(state, kRenderGlow);
}
BENCHMARK(BM_SampleSceneGlow)->Unit(benchmark::kMillisecond);
} // namespace
