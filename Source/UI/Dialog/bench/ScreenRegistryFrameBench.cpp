// A frame of the interface while the registry holds every screen of the game: the root of the sample's
// screens with the 47 made and bound, two of them shown (the front end's background and menu), against the
// baseline, a root that holds only those two screens. Each frame moves the hover, draws the shown screens
// (their per-frame handlers run) and lets the registry do its frame's work, as the game's message 4 does (the
// baseline's mode does the same).
// The goal: at most 1.05 of the baseline. Counters: screens held, walked and shown a frame, handlers called a
// frame (2) and heap objects a steady frame makes (0).
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "Libs/Interface/Vitrel.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/Game/GameInterface.h"
#include "Source/UI/Dialog/ScreenRegistry.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr const char* kShownScreens[] = {"MainMenuBackground", "MainMenu"};

// Counts the per-frame handler calls of the screens it is attached to.
class cFrameHandlerCount : public cReferencedObject
{
public:
    void OnFrame() { ++calls; }
    int64_t calls = 0;
};

std::string ScreenSection(const std::string& name)
{
    return "[" + name + "]\r\n{\r\n[Title]\r\n{\r\ntype = Text\r\nTwoDArea = 10, 10, 200, 20\r\n}\r\n}\r\n";
}

class cRegistryBenchSetup
{
public:
    cRegistryBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        std::string all;
        for (int32_t i = 0; i < cScreenRegistry::kScreenCount; ++i)
            if (all.find("[" + std::string(GetRegistryScreenName(i)) + "]") == std::string::npos)
                all += ScreenSection(GetRegistryScreenName(i));
        std::string two;
        for (const char* name : kShownScreens)
            two += ScreenSection(name);
        const std::string allFile = m_Folder.GetPath() + "/all.inf";
        const std::string twoFile = m_Folder.GetPath() + "/two.inf";
        std::ofstream(allFile, std::ios::binary) << all;
        std::ofstream(twoFile, std::ios::binary) << two;
        SetScreenStartsHidden(&IsRegistryScreenName);
        SetInterfaceLayoutFile(cString(allFile.c_str()));
        m_Full = GetInterfaceRoot();
        m_Registry = new cScreenRegistry();
        m_Registry->Init();
        m_Baseline = std::make_unique<cVitrel>(cString(twoFile.c_str()));
        for (cVitrel* root : {m_Full, m_Baseline.get()})
            for (const char* name : kShownScreens)
            {
                cVitrelScreen* screen = root->FindScreen(cString(name));
                screen->GetEvents().AddListener(23, -1, new cEvent::cCallBackVoid(&m_Count, cEvent::Function<&cFrameHandlerCount::OnFrame>()));
                screen->ActivateScreen();
            }
    }

    cVitrel& Root(bool full) { return full ? *m_Full : *m_Baseline; }
    cScreenRegistry& Registry() { return *m_Registry; }
    cFrameHandlerCount& Count() { return m_Count; }

private:
    Platform::TemporaryDirectory m_Folder;
    cVitrel* m_Full = nullptr;
    cScreenRegistry* m_Registry = nullptr;
    std::unique_ptr<cVitrel> m_Baseline;
    cFrameHandlerCount m_Count;
};

cRegistryBenchSetup& Setup()
{
    static cRegistryBenchSetup setup;
    return setup;
}

void RunFrames(benchmark::State& state, bool full)
{
    cRegistryBenchSetup& setup = Setup();
    cVitrel& root = setup.Root(full);
    auto frame = [&] {
        root.UpdateHover();
        root.DrawScreens();
        // The mode's frame (its pointer) is the same work beside either root.
        setup.Registry().OnGameRefresh(nullptr);
    };
    for (int32_t i = 0; i < 4; ++i)
        frame();
    const int64_t heapBefore = GetBenchHeapObjects();
    const int64_t callsBefore = setup.Count().calls;
    for (auto _ : state)
        frame();
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    int32_t shown = 0;
    for (int32_t i = 0; i < root.GetScreenCount(); ++i)
        shown += root.GetScreen(i)->IsActive() ? 1 : 0;
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / frames;
    state.counters["screens shown/frame"] = double(shown);
    // A frame walks the root's list of active screens, not every screen it holds.
    state.counters["screens held"] = double(root.GetScreenCount());
    state.counters["screens walked/frame"] = double(root.GetActiveScreens().size());
    ReportWork(state, "handlers called/frame", double(setup.Count().calls - callsBefore) / frames);
}

void BM_RegistryFrameWithEveryScreen(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_RegistryFrameWithEveryScreen)->Unit(benchmark::kMicrosecond);

// The baseline: a root of only the two screens shown.
void BM_RegistryFrameTwoScreensOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_RegistryFrameTwoScreensOnly)->Unit(benchmark::kMicrosecond);
} // namespace
