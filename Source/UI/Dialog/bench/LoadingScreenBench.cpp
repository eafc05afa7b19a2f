// The sample level loaded by its scenario behind the loading screen, as the briefing's Next loads it: the
// registry's loading screen shown over the sample's layout, hearing the load's progress and drawing the
// game's frames from inside it on no device, against the baseline, the same load with no screen shown.
// The goal: at most 1.10 of the baseline. Counters: progress messages heard and frames forced a load (the
// baseline's stay 0), levels loaded.
#include <benchmark/benchmark.h>

#include "Libs/Engine/Shell/Application.h"
#include "Libs/Interface/Vitrel.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/UI/Dialog/LoadingScreen.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "Source/UI/Dialog/UserInterface.h"
#include "Source/tests/HeadlessSampleGame.h"
#include "TestSupport/BenchWork.h"

namespace
{
// The program's application as the loading screen draws through it: the game's frame, no renderer.
class cLoadingBenchApplication : public cApplication
{
public:
    void Render() override { cQVGame::GetInstance()->Render(); }
};

// The sample's layout and the game's interface root over it, made for one benchmark's run and gone after
// it, so that the other benchmarks of the program find no root of this one's.
struct tLoadingBenchScreens
{
    tLoadingBenchScreens()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        static tHeadlessSampleGame headless(QV_BENCH_SAMPLE_DATA);
        SetScreenStartsHidden(&IsRegistryScreenName);
        SetInterfaceLayoutFile(cString("inf/vitrel/vitrel.inf"));
        GetInterfaceRoot();
        root = new cUserInterface();
        cQVGame* game = cQVGame::GetInstance();
        game->SetUserInterface(root);
        root->Init();
        // The front end's state, its menu left for the briefing that loads the level.
        game->SetGameState(0);
        cDialog::HideScreen("MainMenu");
        game->SetGameMode(new cScenario(cString("levels/Sample.level")));
        application.SetActive(true);
    }
    ~tLoadingBenchScreens()
    {
        cQVGame* game = cQVGame::GetInstance();
        game->DestroyWorld();
        game->SetGameMode(nullptr);
        game->SetUserInterface(nullptr);
        cVitrel::DestroyInstance();
        SetScreenStartsHidden(nullptr);
    }
    tLoadingBenchScreens(const tLoadingBenchScreens&) = delete;
    tLoadingBenchScreens& operator=(const tLoadingBenchScreens&) = delete;
    cGameMode* Mode() const { return GetCurrentGameMode(); }
    cLoadingScreen& Loading() const { return *root->GetScreenRegistry()->GetLoadingScreen(); }

    cUserInterface* root = nullptr;
    cLoadingBenchApplication application;
};

void LoadSample(benchmark::State& state, bool behindTheScreen)
{
    tLoadingBenchScreens setup;
    const int64_t messagesBefore = setup.Loading().GetProgressMessages();
    const int64_t framesBefore = setup.Loading().GetFramesForced();
    int64_t loaded = 0;
    for (auto _ : state)
    {
        if (behindTheScreen)
            cDialog::ShowScreen("LoadingScreen");
        const bool done = setup.Mode()->LoadLevel(setup.Mode()->GetLevelFileName(), false);
        if (behindTheScreen)
            cDialog::HideScreen("LoadingScreen");
        loaded += done ? 1 : 0;
    }
    const double loads = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["progress messages/load"] = double(setup.Loading().GetProgressMessages() - messagesBefore) / loads;
    state.counters["frames forced/load"] = double(setup.Loading().GetFramesForced() - framesBefore) / loads;
    ReportWork(state, "levels loaded", double(loaded));
}

void BM_SampleLoadBehindTheLoadingScreen(benchmark::State& state) { LoadSample(state, true); }
BENCHMARK(BM_SampleLoadBehindTheLoadingScreen)->Unit(benchmark::kMillisecond);

// The baseline: the same load with nothing shown.
void BM_SampleLoadWithoutAScreen(benchmark::State& state) { LoadSample(state, false); }
BENCHMARK(BM_SampleLoadWithoutAScreen)->Unit(benchmark::kMillisecond);
} // namespace
