// The level editor's frame over the sample level against the game's frame of the same world: both with the
// logic standing still (the editor pauses it), one frame of 40 ms each, the scheduler's timers and the
// mode's drawing on no device. The editor's frame adds its timers ("Editor", "EditorSaveWarning"), the
// status line and the control's passes. The goal: at most 1.15 of the baseline. Counters: the seconds the
// save timer counted and the texts a frame (the baseline's stay 0), heap objects made a frame. On no device
// the control's passes draw nothing while the game's frame still builds its interface's drawing, so this
// measures the editor's own work per frame (timers, texts, the control's setup), not the level's drawing.
#include <benchmark/benchmark.h>

#include "Libs/Engine/Shell/MainFrame.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/Ui/Desktop.h"
#include "Source/Editor/Frame/LevelEditorFrame.h"
#include "Source/Editor/bench/EditorBenchSample.h"
#include "Source/Game/Game/QVGame.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
void EditorBenchFrames(benchmark::State& state, bool inTheEditor)
{
    tHeadlessSampleGame& headless = EditorBenchSampleGame();
    Platform::GetDesktop().ActivateApplication();
    auto* main = new cMainFrame(nullptr, "Qv", 0, 0, 800, 600); // goes with its window
    Platform::Profile profile;
    cEditorFrame::SetHostForTests(main, &profile);
    cQVGame* game = cQVGame::GetInstance();
    cScheduler* scheduler = GetTimeManager();
    cLevelEditorFrame frame;
    frame.SetMenuResource(128);
    if (inTheEditor)
    {
        frame.Start();
        frame.Enter(cString());
    }
    else
        scheduler->Pause(kEditorPauseReason);
    const float savedBefore = frame.GetTimeSinceSave();
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t frames = 0;
    int64_t texts = 0;
    for (auto _ : state)
    {
        headless.clock.AdvanceMs(40);
        scheduler->Update();
        if (inTheEditor)
        {
            frame.Render();
            texts += frame.GetSaveStatusText().empty() ? 0 : 1;
        }
        else
            game->Render();
        ++frames;
    }
    const double perFrame = frames > 0 ? double(frames) : 1.0;
    state.counters["save timer seconds/frame"] = double(frame.GetTimeSinceSave() - savedBefore) / perFrame;
    state.counters["texts/frame"] = double(texts) / perFrame;
    state.counters["allocations/frame"] = double(GetBenchHeapObjects() - heapBefore) / perFrame;
    ReportWork(state, "frames", double(frames));
    if (inTheEditor)
    {
        frame.Leave();
        frame.Stop();
        main->SetMainFrameMenu(nullptr);
    }
    else
        scheduler->Resume(kEditorPauseReason);
    cEditorFrame::SetHostForTests(nullptr, nullptr);
    main->DestroyWindow();
}

void BM_EditorFrameOfTheSample(benchmark::State& state) { EditorBenchFrames(state, true); }
BENCHMARK(BM_EditorFrameOfTheSample)->Unit(benchmark::kMicrosecond);

// The baseline: the game's frame of the same world, its logic paused as the editor pauses it.
void BM_GameFrameOfTheSample(benchmark::State& state) { EditorBenchFrames(state, false); }
BENCHMARK(BM_GameFrameOfTheSample)->Unit(benchmark::kMicrosecond);
} // namespace
