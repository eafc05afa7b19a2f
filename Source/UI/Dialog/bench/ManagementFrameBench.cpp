// A frame of the army screen on the sample mission with 50 army groups (trucks: a unit with seats is a group of its own) and the
// sample's pool, the pointer over a pool slot: the interface draws the screen and its frame handler runs (the
// hovered slot found, its card, unchanged, not built again, the clone check, the points). The baseline draws the same screen with the handler detached. The goal: at most 1.2 of the
// baseline. Counters: pool slots looked at a frame (3, the third hovered), cards built a frame (0:
// unchanged), heap objects a steady frame makes (0), frames drawn.
#include <benchmark/benchmark.h>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/Event.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/ManagementDialog/ManagementDialog.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/tests/HeadlessSampleGame.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kArmyGroups = 50;
constexpr int32_t kManagementFrameEvent = 23;

// The handler the baseline's screen runs instead of the army screen's frame.
class cIdleFrame : public cReferencedObject
{
public:
    void OnFrame() {}
};

struct tManagementBenchScreen
{
    tManagementBenchScreen()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        static tHeadlessSampleGame headless(QV_BENCH_SAMPLE_DATA);
        SetScreenStartsHidden(&IsRegistryScreenName);
        SetInterfaceLayoutFile(cString("inf/vitrel/vitrel.inf"));
        root = GetInterfaceRoot();
        ui = new cUserInterface();
        cQVGame* game = cQVGame::GetInstance();
        game->SetUserInterface(ui);
        ui->Init();
        game->SetGameState(0);
        cDialog::HideScreen("MainMenu");
        auto* mode = new cScenario(cString("levels/Sample.level"));
        game->SetGameMode(mode);
        mode->LoadLevel(mode->GetLevelFileName(), false);
        dialog = dynamic_cast<cManagementDialog*>(ui->GetScreenRegistry()->GetReference("Management"));
        cDialog::ShowScreen("Management");
        cEntityBase* truck = cBaseHolder::GetCurrent()->GetBase(cString("Truck"));
        for (int32_t made = 0; made < 4 * kArmyGroups && dialog->GetGroupCount() < kArmyGroups && truck != nullptr; ++made)
            dialog->AddToArmy(dialog->CreateArmyUnit(truck, false, false));
        dialog->RefreshArmyGrid();
        // The pointer over the third pool slot: its unit's card shows.
        if (cVitrelWidget* slot = root->FindWidget(cString("Management"), cString("AvailableUnit_1_3")))
        {
            cVitrelInputEvent entered;
            entered.Kind = kVitrelMouseEntered;
            slot->OnMouseEvent(entered);
        }
        screen = root->FindScreen(cString("Management"));
    }
    ~tManagementBenchScreen()
    {
        cQVGame* game = cQVGame::GetInstance();
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        cVitrel::DestroyInstance();
        SetScreenStartsHidden(nullptr);
    }
    tManagementBenchScreen(const tManagementBenchScreen&) = delete;
    tManagementBenchScreen& operator=(const tManagementBenchScreen&) = delete;

    cVitrel* root = nullptr;
    cUserInterface* ui = nullptr;
    cManagementDialog* dialog = nullptr;
    cVitrelScreen* screen = nullptr;
    cIdleFrame idle;
};

void RunManagementFrames(benchmark::State& state, bool withHandler)
{
    tManagementBenchScreen setup;
    if (setup.dialog == nullptr || setup.screen == nullptr)
    {
        state.SkipWithError("no army screen");
        return;
    }
    if (withHandler)
        setup.screen->AddEventHandler(kManagementFrameEvent, new cEvent::cCallBackVoid(
                                                                 setup.dialog, cEvent::Function<&cManagementDialog::UpdateFrame>()));
    else
        setup.screen->AddEventHandler(kManagementFrameEvent,
                                      new cEvent::cCallBackVoid(&setup.idle, cEvent::Function<&cIdleFrame::OnFrame>()));
    auto frame = [&] {
        setup.root->UpdateHover();
        setup.root->DrawScreens();
    };
    for (int32_t i = 0; i < 4; ++i)
        frame();
    const int64_t heapBefore = GetBenchHeapObjects();
    const int64_t scansBefore = setup.dialog->GetPoolScans();
    const int64_t cardsBefore = setup.dialog->GetCardRebuilds();
    for (auto _ : state)
        frame();
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / frames;
    state.counters["cards built/frame"] = double(setup.dialog->GetCardRebuilds() - cardsBefore) / frames;
    state.counters["army groups"] = double(setup.dialog->GetGroupCount());
    state.counters["pool records"] = double(setup.dialog->GetPoolCount());
    state.counters["pool slots looked at/frame"] = double(setup.dialog->GetPoolScans() - scansBefore) / frames;
    ReportWork(state, "frames drawn", frames);
}

void BM_ManagementFrame(benchmark::State& state) { RunManagementFrames(state, true); }
BENCHMARK(BM_ManagementFrame)->Unit(benchmark::kMicrosecond);

// The baseline: the same screen drawn with its frame handler detached.
void BM_ManagementDrawOnly(benchmark::State& state) { RunManagementFrames(state, false); }
BENCHMARK(BM_ManagementDrawOnly)->Unit(benchmark::kMicrosecond);
} // namespace
