// A frame of the sample battle with 300 more riflemen of the player's, 50 of them selected, with the in-game
// interface shown (its screens drawn: the slots of the selection, the selectors, the quick-select bar, the
// command buttons, the minimap, and its frame: the panel, the minimap's view frame, the ranges and the bars)
// against the same frame with the interface hidden (the baseline: the game's timers, the world's frame, the
// hover and the screens walked, none drawn). The battle is paused, so every frame is the same frame. The
// goal: the interface adds at most 15 per cent. Counters: frames, the interface's own frames run, slots
// shown, heap objects a steady frame makes (the paused world's frame makes its own, the same in both) and
// those the in-game frame makes (0). Sanitizer build, a shared machine, medians of six interleaved runs
// (--benchmark_enable_random_interleaving): 5553 us against 5251 us (1.06), the in-game frame making none.
#include <benchmark/benchmark.h>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/InputState.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
#include "Source/ClassLists.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/UI/IngameUI.h"
#include "Source/UI/SelectionManager.h"
#include "Source/UI/SelectionPanel.h"
#include "Source/UI/SelectionSlot.h"
#include "Source/UI/bench/CrowdedBattle.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kHudSelected = 50;

// Counts its frames, whoever calls them (the scene widget's draw or the benchmark).
class cCountedIngameUI : public cIngameUI
{
public:
    void Update() override
    {
        ++frames;
        const int64_t before = GetBenchHeapObjects();
        cIngameUI::Update();
        heapObjects += GetBenchHeapObjects() - before;
    }
    int64_t frames = 0;
    // Made by the in-game frame itself.
    int64_t heapObjects = 0;
};

struct tHudBattle
{
    tHudBattle() : crowd(CrowdedBattle()), loaded(crowd.loaded)
    {
        if (!loaded)
            return;
        g_Engine->SetRenderer(cTRender::kTypeName);
        cQVGame* qv = cQVGame::GetInstance();
        ui = new cCountedIngameUI();
        ui->Init();
        ui->Activate();
        crowd.game.Play<cQVWorld>(10);
        int32_t selected = 0;
        for (const tObjectRef<cEntity>& entity : cQVWorld::GetCurrentQVWorld()->GetRegistry()->GetEntities())
        {
            auto* soldier = dynamic_cast<cSoldier*>(entity.Get());
            if (soldier == nullptr || soldier->GetTeam() != tCrowdedBattle::kPlayerTeam || selected == kHudSelected)
                continue;
            ui->GetSelectionManager()->Select(soldier, true);
            ++selected;
        }
        qv->PauseGame(true, false);
        crowd.input.MouseMove(500, 300);
    }

    // The program's step: the renderer's frame around the game's picture (the hover, the screens, the world's
    // view, the in-game frame by the scene widget's draw, or here when the screens drew none), then 40 ms of
    // the game's timers and the world's frame.
    void Frame()
    {
        crowd.game.clock.AdvanceMs(40);
        cTRender* render = g_Engine->GetRenderer();
        const int64_t before = ui->frames;
        render->BeginFrame();
        cQVGame::GetInstance()->Render();
        render->EndFrame();
        if (ui->frames == before)
            ui->Update();
        GetTimeManager()->Update();
        if (auto* world = cQVWorld::GetCurrentQVWorld())
            world->UpdateFrame();
    }

    int32_t SlotsShown() const
    {
        int32_t shown = 0;
        cSelectionPanel* panel = ui->GetSelectionPanel();
        for (int32_t i = 0; panel != nullptr && i < cSelectionPanel::kSlotCount; ++i)
            shown += panel->GetSlot(i)->GetEntities().GetCount() > 0 ? 1 : 0;
        return shown;
    }

    tCrowdedBattle& crowd;
    bool loaded = false;
    cCountedIngameUI* ui = nullptr;
};

tHudBattle& HudBattle()
{
    static auto* battle = new tHudBattle;
    return *battle;
}

void RunHudFrames(benchmark::State& state, bool shown)
{
    tHudBattle& battle = HudBattle();
    if (!battle.loaded)
    {
        state.SkipWithError("the crowded level did not load");
        return;
    }
    battle.ui->SetInterfaceVisible(shown, true, true);
    // A few frames first: pictures load, the panel refreshes, the quick-select bar fills.
    for (int32_t i = 0; i < 30; ++i)
        battle.Frame();
    const int64_t heapBefore = GetBenchHeapObjects();
    const int64_t framesBefore = battle.ui->frames;
    const int64_t interfaceHeapBefore = battle.ui->heapObjects;
    for (auto _ : state)
        battle.Frame();
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / frames;
    state.counters["interface frames/frame"] = double(battle.ui->frames - framesBefore) / frames;
    state.counters["interface frame heap/frame"] = double(battle.ui->heapObjects - interfaceHeapBefore) / frames;
    state.counters["slots shown"] = double(battle.SlotsShown());
    ReportWork(state, "frames", double(state.iterations()));
}

void BM_HudFrameShown(benchmark::State& state) { RunHudFrames(state, true); }
BENCHMARK(BM_HudFrameShown)->Unit(benchmark::kMicrosecond);

// The baseline: the same frame with the interface hidden.
void BM_HudFrameHidden(benchmark::State& state) { RunHudFrames(state, false); }
BENCHMARK(BM_HudFrameHidden)->Unit(benchmark::kMicrosecond);
} // namespace
