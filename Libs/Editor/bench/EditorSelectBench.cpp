// The select mode's rubber band over 10 000 top-level nodes (a 100 x 100 field before the perspective
// view's camera, a band over the picture's middle, 100 nodes selected already): the mode's collection
// against a plain loop of the four plane tests over the same nodes. Goal: at most 1.3 times the loop.
// Counters: nodes looked at, nodes found inside. Sanitizer build, a shared machine: 839 us against 683 us
// (1.23), 1240 of the nodes inside.
// The text batch: 2 000 characters a frame (40 lines of 50) added, committed and cleared; once the batch
// has grown to its largest, a frame makes no heap object. Counters: characters, heap objects a frame (0).
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Viewport/EditorModeSelect.h"
#include "Libs/Editor/Viewport/EditorPrimText.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Platform/Font/GlyphRasterizer.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kBandSide = 100;
constexpr float kBandSpacing = 10.0f;
constexpr int32_t kBandSelected = 100;
// A designer's drag over part of the field: a few hundred nodes inside.
const tVec2 kBandFrom(0.42f, 0.5f);
const tVec2 kBandTo(0.58f, 0.62f);

struct tBandField
{
    tBandField()
    {
        TimeSystem::Get()->Init();
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        ctrl = std::make_unique<cEditorCtrl>();
        ctrl->SetGameViewport(&viewport);
        viewport.SetScene(&scene);
        for (int32_t row = 0; row < kBandSide; ++row)
            for (int32_t column = 0; column < kBandSide; ++column)
            {
                tRefPtr<cTModel> model = new cTModel();
                model->Register();
                model->CreateBuffers(2, 0, 0, 1, kBufferPositions | kBufferTriangleSets);
                tBoundingBox box;
                box.AddPoint(tVec3(-1, -1, 0));
                box.AddPoint(tVec3(1, 1, 2));
                box.UpdateCentre();
                model->m_Streams.GetPositions(0)->SetBounds(&box);
                const tVec3 at((float(column) - kBandSide / 2) * kBandSpacing,
                               (float(row) - kBandSide / 2) * kBandSpacing, 0.0f);
                model->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(at, tQuat::Identity, tVec3::One));
                scene.AddRoot(model);
                nodes.push_back(model);
            }
        for (int32_t i = 0; i < kBandSelected; ++i)
            ctrl->Select(tRefPtr<cTNode>(nodes[size_t(i) * 97].Get()));
        ctrl->Activate();
        ctrl->GetCurrentView().Update();
    }
    ~tBandField() { ctrl->Deactivate(); }

    cTViewport viewport;
    cTScene scene;
    std::vector<tRefPtr<cTModel>> nodes;
    std::unique_ptr<cEditorCtrl> ctrl;
};

tBandField& Field()
{
    static auto* field = new tBandField;
    return *field;
}

void RubberBandOverTenThousandNodes(benchmark::State& state)
{
    tBandField& field = Field();
    std::vector<tRefPtr<cTNode>> found;
    int64_t looked = 0;
    int64_t inside = 0;
    for (auto _ : state)
    {
        found.clear();
        const tEditorBandVolume volume = cEditorModeSelect::BandVolume(*field.ctrl, kBandFrom, kBandTo);
        cEditorModeSelect::CollectInside(volume, field.scene, field.ctrl->GetSelection(), found);
        looked += field.scene.GetRoots().GetCount();
        inside += int64_t(found.size());
        benchmark::DoNotOptimize(found.data());
    }
    ReportWork(state, "nodes", double(looked));
    state.counters["inside_per_band"] = double(inside) / double(state.iterations());
}

void RubberBandPlaneLoopBaseline(benchmark::State& state)
{
    tBandField& field = Field();
    std::vector<tRefPtr<cTNode>> found;
    int64_t looked = 0;
    int64_t inside = 0;
    for (auto _ : state)
    {
        found.clear();
        const tEditorBandVolume volume = cEditorModeSelect::BandVolume(*field.ctrl, kBandFrom, kBandTo);
        for (const tNodeRef<cTNode>& root : field.scene.GetRoots())
        {
            const tMatrix4& world = root.Get()->GetWorldMatrix();
            const tVec3 p(world[12], world[13], world[14]);
            bool in = true;
            for (int32_t i = 0; i < 4 && in; ++i)
                in = volume.Normal[i].Dot(p) - volume.Distance[i] > 0.0f;
            if (in)
                found.emplace_back(root.Get());
        }
        looked += field.scene.GetRoots().GetCount();
        inside += int64_t(found.size());
        benchmark::DoNotOptimize(found.data());
    }
    ReportWork(state, "nodes", double(looked));
    state.counters["inside_per_band"] = double(inside) / double(state.iterations());
}

void TextBatchOfTwoThousandCharacters(benchmark::State& state)
{
    Field();
    static cFixedGlyphRasterizer glyphs(12, 24);
    cEditorFont::UseRasterizer(&glyphs);
    {
        EditorPrimText text(cString("Arial"), 24);
        const cString line(std::string(50, 'Q').c_str());
        const auto frame = [&] {
            for (int32_t i = 0; i < 40; ++i)
                text.AddText(tVec2(0.01f, 0.02f * float(i)), line, 0xFFFFFFFFu);
            text.Commit();
            text.Clear();
        };
        // The batch grows to its largest once.
        frame();
        int64_t characters = 0;
        int64_t made = 0;
        for (auto _ : state)
        {
            const int64_t before = GetBenchHeapObjects();
            frame();
            made += GetBenchHeapObjects() - before;
            characters += 2000;
        }
        ReportWork(state, "characters", double(characters));
        state.counters["heap_objects_per_frame"] = double(made) / double(state.iterations());
    }
    cEditorFont::UseRasterizer(nullptr);
}
} // namespace

BENCHMARK(RubberBandOverTenThousandNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(RubberBandPlaneLoopBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextBatchOfTwoThousandCharacters)->Unit(benchmark::kMicrosecond);
