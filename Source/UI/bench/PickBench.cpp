// Hover picks over the sample battle with 300 more riflemen (the player's, so all of them may be pointed at):
// the in-game pointer asks the sector grid for what lies within a 22nd of the camera distance of the ground
// point, rejects most by their spheres and runs the exact model test only for rays that pass close to a
// centre but outside its near reach; the baseline runs the exact ray test against the model of every entity
// the player may point at and keeps the nearest hit. Both pick for the same 192 cursor positions over the
// crowd with the same ray and the ground point found once before (HoverUpdates times the whole update of
// the hover timer, whose march over the height map costs about twice the pick). Goal: the pick at most a
// tenth of the baseline's time. Counters: picks, candidates the sector grid gave and exact model tests, per
// pick. Sanitizer build, a shared machine: 812 us against 30711 us (0.026), 0.93 candidates and no exact
// test a pick against 332; the whole update 2868 us.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Libs/Engine/Cameras/CameraController.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Engine/Entities/RayTest.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/World/WorldViews.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/TCamera.h"
#include "Source/ClassLists.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/InGamePointer.h"
#include "Source/UI/bench/CrowdedBattle.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kCursorColumns = 16;
constexpr int32_t kCursorRows = 12;
constexpr float kPickScreenWidth = 1024.0f;
constexpr float kPickScreenHeight = 768.0f;

class cBenchPointer : public cInGamePointer
{
public:
    using cInGamePointer::cInGamePointer;
    using cInGamePointer::PickHoveredEntity;
    using cInGamePointer::SetGroundPos;
};

// The crowded battle, loaded once for the process, seen from above its riflemen.
struct tPickBattle
{
    // The crowd is the player's: what the player sees is what the pointer may point at.
    tPickBattle() : crowd(CrowdedBattle()), input(crowd.input), loaded(crowd.loaded)
    {
        if (!loaded)
            return;
        cVitrelScreen* view = GetInterfaceRoot()->FindScreen("MainViewport");
        GetInterfaceRoot()->ActivateScreen(view);
        view->RebuildHitIndex();
        input.MouseMove(500, 300);
        GetInterfaceRoot()->UpdateHover();
        cCameraState state;
        // Over the southern rows of the crowd.
        state.SetTarget(tVec3(56.0f, 66.0f, 0.0f));
        state.SetPitch(-0.9f);
        state.SetDistance(70.0f);
        camera = new cTCamera();
        camera->SetLocalMatrix(cCameraController::BuildCameraMatrix(state));
        cQVWorld::GetCurrentQVWorld()->GetMainView()->SetCamera(camera);
        pointer = new cBenchPointer(cString("DefaultPointer"));
        for (int32_t row = 0; row < kCursorRows; ++row)
            for (int32_t column = 0; column < kCursorColumns; ++column)
                cursors.push_back(tVec2((float(column) + 0.5f) / kCursorColumns, (float(row) + 0.5f) / kCursorRows));
        for (const tVec2& cursor : cursors)
            grounds.push_back(PickGroundPoint(cursor));
    }
    // The cursor moved there without the hover moving off the main view's background.
    void PointAt(const tVec2& fraction)
    {
        input.ScreenPosition() = sInputVector{fraction.x * kPickScreenWidth, fraction.y * kPickScreenHeight};
    }
    tCrowdedBattle& crowd;
    cInputState& input;
    bool loaded = false;
    tRefPtr<cTCamera> camera;
    cBenchPointer* pointer = nullptr;
    std::vector<tVec2> cursors;
    // The ground point under each cursor, as the position update finds it before the pick.
    std::vector<tVec3> grounds;
};

tPickBattle& Battle()
{
    static auto* battle = new tPickBattle;
    return *battle;
}

// What the pointer may point at, as the pick's own filter says.
bool IsPickable(cEntity* entity)
{
    auto* qv = dynamic_cast<cQVEntity*>(entity);
    if (qv == nullptr || dynamic_cast<cDamageableEntity*>(entity) == nullptr || !qv->IsActive() || qv->GetInvisible() ||
        qv->GetTransparentForPointer() || !qv->IsVisible() || qv->GetModel() == nullptr)
        return false;
    auto* actor = dynamic_cast<cActorEntity*>(entity);
    return actor == nullptr || actor->GetDetectionState()->GetCanLook();
}

void HoverPicks(benchmark::State& state)
{
    tPickBattle& battle = Battle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    const tPickWork before = battle.pointer->GetPickWork();
    int64_t hovered = 0;
    for (auto _ : state)
        for (size_t i = 0; i < battle.cursors.size(); ++i)
        {
            battle.PointAt(battle.cursors[i]);
            battle.pointer->cPointer::UpdatePosition();
            battle.pointer->SetGroundPos(battle.grounds[i]);
            battle.pointer->PickHoveredEntity();
            hovered += battle.pointer->GetHoveredEntity() != nullptr ? 1 : 0;
        }
    const tPickWork& after = battle.pointer->GetPickWork();
    const double picks = double(after.picks - before.picks);
    ReportWork(state, "picks", picks);
    state.counters["candidates_per_pick"] = picks > 0.0 ? double(after.candidates - before.candidates) / picks : 0.0;
    state.counters["exact_tests_per_pick"] = picks > 0.0 ? double(after.exactTests - before.exactTests) / picks : 0.0;
    state.counters["hovered_per_pick"] = picks > 0.0 ? double(hovered) / picks : 0.0;
}

void HoverPicksBaseline(benchmark::State& state)
{
    tPickBattle& battle = Battle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cTextView* view = world->GetMainView();
    std::vector<cEntity*> pickable;
    for (const tObjectRef<cEntity>& entity : world->GetRegistry()->GetEntities())
        if (IsPickable(entity.Get()))
            pickable.push_back(entity.Get());
    int64_t picks = 0;
    int64_t exact = 0;
    int64_t hovered = 0;
    for (auto _ : state)
        for (size_t i = 0; i < battle.cursors.size(); ++i)
        {
            const tVec2& cursor = battle.cursors[i];
            battle.PointAt(cursor);
            benchmark::DoNotOptimize(battle.grounds[i]);
            const tVec3 dir = view->GetPickRay(cursor.x, 1.0f - cursor.y);
            const tRay ray{view->GetRayOrigin(), dir};
            tRayHit nearest;
            cEntity* chosen = nullptr;
            for (cEntity* entity : pickable)
            {
                ++exact;
                tRayHit hit = nearest;
                if (RayHitsNodeTree(hit, tRefPtr<cTNode>(entity->GetModel().Get()), ray, true, true))
                {
                    nearest = hit;
                    chosen = entity;
                }
            }
            ++picks;
            hovered += chosen != nullptr ? 1 : 0;
        }
    ReportWork(state, "picks", double(picks));
    state.counters["candidates_per_pick"] = picks > 0 ? double(pickable.size()) : 0.0;
    state.counters["exact_tests_per_pick"] = picks > 0 ? double(exact) / double(picks) : 0.0;
    state.counters["hovered_per_pick"] = picks > 0 ? double(hovered) / double(picks) : 0.0;
}

// The whole position update of the hover timer: ground point (a march over the height map), pick and tooltip.
void HoverUpdates(benchmark::State& state)
{
    tPickBattle& battle = Battle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    const tPickWork before = battle.pointer->GetPickWork();
    for (auto _ : state)
        for (const tVec2& cursor : battle.cursors)
        {
            battle.PointAt(cursor);
            battle.pointer->UpdatePosition();
        }
    ReportWork(state, "picks", double(battle.pointer->GetPickWork().picks - before.picks));
}

BENCHMARK(HoverPicks)->Unit(benchmark::kMicrosecond);
BENCHMARK(HoverUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(HoverPicksBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
