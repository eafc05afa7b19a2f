// A frame of the army screen on the sample mission with 200 pool records (copies of the sample's templates)
// and 50 army groups (trucks: a unit with seats is a group of its own): the interface draws the screen and
// its frame handler runs (the hovered slot found, its card, unchanged, not built again, the clone check, the
// points). Two scenes: the pointer over the third pool slot, and the sample's crewed truck focused by a click,
// so the clone check weighs its crew against the pool each frame. The baseline draws the same screen, its
// card shown by the same first frames, with the handler detached. The goal: at most 1.2 of the baseline.
// Counters: pool slots looked at a frame (3 however long the pool), cards built a frame (0: unchanged), heap
// objects and pooled blocks the handler makes a steady frame (0: the run fails otherwise), heap objects of
// the whole frame (the same on both sides), the focused truck's crew, frames drawn.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/CustomAllocRequests.h"
#include "Source/ClassLists.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/Unit.h"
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
constexpr int32_t kPoolRecords = 200;
constexpr int32_t kManagementFrameEvent = 23;
constexpr int32_t kSettleFrames = 4;
constexpr int64_t kPointerOverPool = 0;
constexpr int64_t kTruckFocused = 1;

// Both sides' frame handler: the army screen's frame while it runs, counting the heap objects and the pooled
// blocks (texts, arrays) it asks for; the baseline stops it once the card is shown, so both draw the same
// screen.
class cManagementFrameProbe : public cReferencedObject
{
public:
    void OnFrame()
    {
        if (!Runs || Dialog == nullptr)
            return;
        const int64_t before = GetBenchHeapObjects();
        const uint64_t blocksBefore = GetCustomAllocRequests();
        Dialog->UpdateFrame();
        HeapObjects += GetBenchHeapObjects() - before;
        PooledBlocks += int64_t(GetCustomAllocRequests() - blocksBefore);
    }

    cManagementDialog* Dialog = nullptr;
    bool Runs = true;
    int64_t HeapObjects = 0;
    int64_t PooledBlocks = 0;
};

struct tManagementBenchScreen
{
    explicit tManagementBenchScreen(int64_t scene)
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
        for (int32_t made = 0; made < 4 * kArmyGroups && dialog->GetGroupCount() < kArmyGroups && truck != nullptr;
             ++made)
            dialog->AddToArmy(dialog->CreateArmyUnit(truck, false, false));
        dialog->RefreshArmyGrid();
        // The pool grows by copies of the sample's templates, each a record of its own (records go by template).
        const int32_t sampleRecords = dialog->GetPoolCount();
        for (int32_t made = 0; sampleRecords > 0 && dialog->GetPoolCount() < kPoolRecords && made < kPoolRecords;
             ++made)
        {
            cEntityBase* original = dialog->GetPoolRecord(made % sampleRecords).Template;
            auto* copy = dynamic_cast<cEntityBase*>(original != nullptr ? original->Clone(0) : nullptr);
            if (copy == nullptr)
                break;
            copies.emplace_back(copy);
            dialog->AddToPool(copy, 0, 1 + made % 3, true);
        }
        dialog->RefreshPoolGrid();
        // The pointer over the third pool slot (its unit's card shows), or over the first army slot, the
        // sample's crewed truck, clicked.
        if (cVitrelWidget* slot = root->FindWidget(cString("Management"),
                                                   cString(scene == kTruckFocused ? "Unit_1" : "AvailableUnit_1_3")))
        {
            cVitrelInputEvent entered;
            entered.Kind = kVitrelMouseEntered;
            slot->OnMouseEvent(entered);
        }
        if (scene == kTruckFocused)
        {
            // A press needs a clock past 0 to count as one.
            GetTimeManager()->FindOrCreateDomain(cString(kAnimLogicDomain))->SetClock(1.0f, 1.0f, 1.0f);
            dialog->OnLeftPress();
            dialog->OnLeftRelease();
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
        copies.clear();
    }
    tManagementBenchScreen(const tManagementBenchScreen&) = delete;
    tManagementBenchScreen& operator=(const tManagementBenchScreen&) = delete;

    cVitrel* root = nullptr;
    cUserInterface* ui = nullptr;
    cManagementDialog* dialog = nullptr;
    cVitrelScreen* screen = nullptr;
    std::vector<std::unique_ptr<cEntityBase>> copies;
    cManagementFrameProbe probe;
};

void RunManagementFrames(benchmark::State& state, bool withHandler)
{
    const int64_t scene = state.range(0);
    tManagementBenchScreen setup(scene);
    if (setup.dialog == nullptr || setup.screen == nullptr)
    {
        state.SkipWithError("no army screen");
        return;
    }
    cMountPoint* seats = setup.dialog->GetFocusedUnit() != nullptr
                             ? FindEntityComponent<cMountPoint>(setup.dialog->GetFocusedUnit())
                             : nullptr;
    const int32_t crew = seats != nullptr ? seats->GetMountedCount() : 0;
    if (scene == kTruckFocused && crew == 0)
    {
        state.SkipWithError("the click focused no crewed truck");
        return;
    }
    setup.probe.Dialog = setup.dialog;
    setup.screen->AddEventHandler(
        kManagementFrameEvent,
        new cEvent::cCallBackVoid(&setup.probe, cEvent::Function<&cManagementFrameProbe::OnFrame>()));
    auto frame = [&] {
        setup.root->UpdateHover();
        setup.root->DrawScreens();
    };
    for (int32_t i = 0; i < kSettleFrames; ++i)
        frame();
    setup.probe.Runs = withHandler;
    const int64_t handlerHeapBefore = setup.probe.HeapObjects;
    const int64_t handlerBlocksBefore = setup.probe.PooledBlocks;
    const int64_t heapBefore = GetBenchHeapObjects();
    const int64_t scansBefore = setup.dialog->GetPoolScans();
    const int64_t cardsBefore = setup.dialog->GetCardRebuilds();
    for (auto _ : state)
        frame();
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    const int64_t handlerHeap = setup.probe.HeapObjects - handlerHeapBefore;
    const int64_t handlerBlocks = setup.probe.PooledBlocks - handlerBlocksBefore;
    state.counters["handler heap/frame"] = double(handlerHeap) / frames;
    state.counters["handler pooled blocks/frame"] = double(handlerBlocks) / frames;
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / frames;
    state.counters["cards built/frame"] = double(setup.dialog->GetCardRebuilds() - cardsBefore) / frames;
    state.counters["army groups"] = double(setup.dialog->GetGroupCount());
    state.counters["focused crew"] = double(crew);
    state.counters["pool records"] = double(setup.dialog->GetPoolCount());
    state.counters["pool slots looked at/frame"] = double(setup.dialog->GetPoolScans() - scansBefore) / frames;
    ReportWork(state, "frames drawn", frames);
    // A steady frame of the army screen makes no heap object: a run that does is no result.
    if (handlerHeap != 0 || handlerBlocks != 0)
        state.SkipWithError("the army screen's frame made heap objects");
    else if (setup.dialog->GetCardRebuilds() != cardsBefore)
        state.SkipWithError("the unchanged card was built again");
    else if (setup.dialog->GetPoolCount() < kPoolRecords || setup.dialog->GetGroupCount() < kArmyGroups)
        state.SkipWithError("the pool or the army is short of the asked size");
}

void BM_ManagementFrame(benchmark::State& state)
{
    RunManagementFrames(state, true);
}
BENCHMARK(BM_ManagementFrame)
    ->ArgName("truckFocused")
    ->Arg(kPointerOverPool)
    ->Arg(kTruckFocused)
    ->Unit(benchmark::kMicrosecond);

// The baseline: the same screen, its card shown, drawn with its frame handler detached.
void BM_ManagementDrawOnly(benchmark::State& state)
{
    RunManagementFrames(state, false);
}
BENCHMARK(BM_ManagementDrawOnly)
    ->ArgName("truckFocused")
    ->Arg(kPointerOverPool)
    ->Arg(kTruckFocused)
    ->Unit(benchmark::kMicrosecond);
} // namespace
