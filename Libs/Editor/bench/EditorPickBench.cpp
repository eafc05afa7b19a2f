// The editor's exact pick over the sample battle with 300 more riflemen: 1000 rays from the game view's
// camera through a grid of screen points, most of them past every model. PickGeometry rejects a model by
// its bounding sphere and its box before it tests a face; the baseline tests every triangle of every model
// of the scene in world space and keeps the nearest hit. Goal: the pick at most a fifth of the baseline's
// time. Counters: rays, triangles tested per ray, rays that hit. Sanitizer build, a shared machine: 933 ms
// against 7929 ms (0.12), 651 triangles a ray against 39930, both hitting with 0.121 of the rays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/ClassLists.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/tests/CrowdedSample.h"
#include "Source/tests/HeadlessSampleGame.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kExtraRiflemen = 300;
constexpr int32_t kRayColumns = 40;
constexpr int32_t kRayRows = 25;

struct tEditorPickBattle
{
    tEditorPickBattle()
        : game((TimeSystem::Get()->Init(), QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>(),
                QV_BENCH_SAMPLE_DATA))
    {
        std::ifstream in("levels/Sample.level", std::ios::binary);
        const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream("levels/EditorPickCrowd.level", std::ios::binary)
            << CrowdedSample::WithRiflemen(sample, kExtraRiflemen);
        for (const char* companion : {"maps", "res", "desc"})
            std::filesystem::copy_file(std::string("levels/Sample.") + companion,
                                       std::string("levels/EditorPickCrowd.") + companion,
                                       std::filesystem::copy_options::overwrite_existing);
        cQVGame* qv = cQVGame::GetInstance();
        qv->SetGameMode(new cGameModeSeam(false, true));
        loaded = qv->LoadLevel(cString("levels/EditorPickCrowd.level"), false);
        if (!loaded)
            return;
        qv->SetGameState(kGameStatePlaying);
        qv->GetWorld()->Activate();
        game.Play<cQVWorld>(10);
        ctrl = std::make_unique<cEditorCtrl>();
        ctrl->SetGameViewport(cQVWorld::GetCurrentQVWorld()->GetMainView());
        ctrl->SetView(kEditorViewGame);
        // Over the crowd, looking out past it: the upper rays meet nothing.
        cEditorView& view = ctrl->GetCurrentView();
        view.SetPosition(tVec3(56.0f, 66.0f, 0.0f));
        view.SetRotation(tVec2(0.0f, -8.0f));
        view.SetDistance(90.0f);
        view.Activate();
        view.Update();
        for (int32_t row = 0; row < kRayRows; ++row)
            for (int32_t column = 0; column < kRayColumns; ++column)
                screens.push_back(tVec2((float(column) + 0.5f) / kRayColumns, (float(row) + 0.5f) / kRayRows));
    }
    tHeadlessSampleGame game;
    bool loaded = false;
    std::unique_ptr<cEditorCtrl> ctrl;
    std::vector<tVec2> screens;
};

tEditorPickBattle& Battle()
{
    static auto* battle = new tEditorPickBattle;
    return *battle;
}

// Every triangle of the model in world space, without a sphere to pass first.
void TestEveryTriangle(cTModel& model, const EditorRay& ray, EditorHit& hit, int64_t& tested)
{
    cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
    if (model.m_PrimitiveKind != 0 || positions == nullptr || !model.m_Triangles)
        return;
    const tVec3* points = static_cast<const tVec3*>(positions->GetReadData());
    const tTriangleIndices* triangles = model.m_Triangles->GetElements();
    if (points == nullptr || triangles == nullptr)
        return;
    const tMatrix4& world = model.GetWorldMatrix();
    const int32_t vertices = positions->GetCount();
    for (int32_t i = 0; i < model.m_Triangles->GetCount(); ++i)
    {
        const tTriangleIndices& t = triangles[i];
        if (t.vertex[0] >= vertices || t.vertex[1] >= vertices || t.vertex[2] >= vertices)
            continue;
        ++tested;
        tVec3 point;
        tVec3 normal;
        if (!IntersectRayTriangle(point, normal, ray, world.TransformPoint(points[t.vertex[0]]),
                                  world.TransformPoint(points[t.vertex[1]]), world.TransformPoint(points[t.vertex[2]])))
            continue;
        if (!hit.HasHit || (point - ray.Origin).LengthSquared() < (hit.Point - ray.Origin).LengthSquared())
            hit = EditorHit{true, point, normal};
    }
}

void TestEveryTriangleBelow(cTNode& node, const EditorRay& ray, EditorHit& hit, int64_t& tested)
{
    if (auto* model = dynamic_cast<cTModel*>(&node))
        TestEveryTriangle(*model, ray, hit, tested);
    for (cTNode* child : node.GetChildren())
        if (child)
            TestEveryTriangleBelow(*child, ray, hit, tested);
}

void PickGeometryOverTheCrowd(benchmark::State& state)
{
    tEditorPickBattle& battle = Battle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    cEditorView& view = battle.ctrl->GetCurrentView();
    const int64_t before = EditorPickPrimitivesTested();
    int64_t rays = 0;
    int64_t hits = 0;
    for (auto _ : state)
        for (const tVec2& screen : battle.screens)
        {
            EditorHit hit;
            hits += view.PickGeometry(hit, screen, false) ? 1 : 0;
            ++rays;
        }
    ReportWork(state, "rays", double(rays));
    state.counters["triangles_per_ray"] = double(EditorPickPrimitivesTested() - before) / double(rays);
    state.counters["hits_per_ray"] = double(hits) / double(rays);
}

void PickGeometryBaseline(benchmark::State& state)
{
    tEditorPickBattle& battle = Battle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    cEditorView& view = battle.ctrl->GetCurrentView();
    const cTScene* scene = battle.ctrl->GetGameViewport()->GetScene();
    int64_t rays = 0;
    int64_t hits = 0;
    int64_t tested = 0;
    for (auto _ : state)
        for (const tVec2& screen : battle.screens)
        {
            const EditorRay ray = view.GetPickRay(screen);
            EditorHit hit;
            for (const tNodeRef<cTNode>& root : scene->GetRoots())
                if (cTNode* node = root.Get())
                    TestEveryTriangleBelow(*node, ray, hit, tested);
            hits += hit.HasHit ? 1 : 0;
            ++rays;
        }
    ReportWork(state, "rays", double(rays));
    state.counters["triangles_per_ray"] = double(tested) / double(rays);
    state.counters["hits_per_ray"] = double(hits) / double(rays);
}
} // namespace

BENCHMARK(PickGeometryOverTheCrowd)->Unit(benchmark::kMicrosecond);
BENCHMARK(PickGeometryBaseline)->Unit(benchmark::kMicrosecond);
