// The per-frame display update of 1000 actors that carry a hit-point bar, state icons and a spinning 3D icon,
// against a plain walk over the same actors; and the heap blocks the update takes per frame after the first
// (the goal is none).
#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "Source/Game/Entities/bench/GameObjectBenchSetup.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
constexpr int kActorCount = 1000;

// Bars and icons that only count what they are told, as the interface's would take it.
class cCountingOverlays : public cActorOverlayMaker
{
public:
    cHPBar3d* NewHPBar() override { return reinterpret_cast<cHPBar3d*>(&m_Bar); }
    cUnitStateIcons* NewStateIcons() override { return reinterpret_cast<cUnitStateIcons*>(&m_Icons); }
    void PlaceOverlays(cHPBar3d*, cUnitStateIcons*, const tVec3&) override { ++Calls; }
    void ShowOverlays(cHPBar3d*, cUnitStateIcons*, bool) override { ++Calls; }
    int64_t Calls = 0;

private:
    char m_Bar = 0;
    char m_Icons = 0;
};

cCountingOverlays g_Overlays;

void SetUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    SetActorOverlayMaker(&g_Overlays);
}

// The actors in a level of the benchmark's own game, gone with it.
struct tActors
{
    GameObjectBench::cGameOfBench Game;
    cActorEntityBase Base;
    std::vector<std::unique_ptr<cActorEntity>> Actors;

    tActors()
    {
        if (!Game.IsCurrent())
            return;
        Game.NewLevel();
        Base.AddComponentBase(new cDRSimpleBase);
        const cString icon((std::string(QV_SAMPLE_DATA) + "/Models/Marker.bmod").c_str());
        const cString model((std::string(QV_SAMPLE_DATA) + "/Models/Box.bmod").c_str());
        for (int i = 0; i < kActorCount; ++i) {
            auto actor = std::make_unique<cActorEntity>();
            actor->SetEntityBase(&Base);
            actor->LoadModel(model);
            actor->SetPosition({float(i % 40) * 4.0f, float(i / 40) * 4.0f, 0.0f});
            actor->Start();
            actor->ShowThreeDIcon(icon, 1.5f, cString(), false);
            Actors.push_back(std::move(actor));
        }
    }
};

void BM_ActorDisplayFrame1000(benchmark::State& state)
{
    SetUpOnce();
    tActors actors;
    if (!GameObjectBench::EnsureCurrent(state, actors.Game))
        return;
    for (auto& actor : actors.Actors)
        actor->DrawDebugText();
    int64_t news = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const int64_t before = GetBenchHeapObjects();
        for (auto& actor : actors.Actors)
            actor->DrawDebugText();
        news += GetBenchHeapObjects() - before;
        ++frames;
    }
    state.counters["heap blocks per frame"] = double(news) / double(frames);
    ReportWork(state, "actors drawn", double(frames) * double(actors.Actors.size()));
}
BENCHMARK(BM_ActorDisplayFrame1000)->Unit(benchmark::kMillisecond);

// The same actors touched once each: the cost of the walk itself.
void BM_ActorWalkBaseline1000(benchmark::State& state)
{
    SetUpOnce();
    tActors actors;
    if (!GameObjectBench::EnsureCurrent(state, actors.Game))
        return;
    int64_t touched = 0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (auto& actor : actors.Actors)
            sum += actor->GetHpBarZOffset();
        benchmark::DoNotOptimize(sum);
        touched += int64_t(actors.Actors.size());
    }
    ReportWork(state, "actors touched", double(touched));
}
BENCHMARK(BM_ActorWalkBaseline1000)->Unit(benchmark::kMillisecond);
} // namespace
