// A frame of the bars over 2000 units: the gadget manager writes only the positions of bars that did not
// change, beside the baseline that writes every bar's colours and texture coordinates too, every frame. Both
// move every bar a little each frame and draw through a renderer that counts the models it is given. The goal:
// the positions-only frame at most 0.6 of the baseline's. Counters: draws a frame (1), bars rewritten a frame
// and heap objects a steady frame makes (0).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TRender.h"
#include "Source/ClassLists.h"
#include "Source/UI/BarGadget.h"
#include "Source/UI/GadgetManager.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kBars = 2000;

class cCountingRender : public cTRender
{
public:
    static constexpr const char* kName = "COUNTINGRENDER";
    cString GetTypeName() override { return kName; }
    int32_t Init() override { return 1; }
    void SubmitModel(const tRefPtr<cTModel>&) override { ++Submitted; }
    int64_t Submitted = 0;
};

class cGadgetBenchSetup
{
public:
    cGadgetBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
        RegisterSceneDrivers();
        StartEngine("");
        g_Engine->SetRenderer(cCountingRender::kName);
        m_Manager = new cGadgetManager;
        cGadgetManager::SetLevelManager(m_Manager);
        for (int32_t i = 0; i < kBars; ++i)
        {
            m_Bars.push_back(std::make_unique<cBarGadget>(1.0f, 0.1f, 0xFF20C020u, 0x80808080u, 100.0f, float(i % 100 + 1)));
            m_Bars.back()->SetPosition(tVec3{float(i % 50), float(i / 50), 30.0f});
        }
    }

    cCountingRender& Render() { return m_Render; }
    cGadgetManager& Manager() { return *m_Manager; }
    // Every bar moved a little, as units walk.
    void Move(int64_t frame)
    {
        const float step = float(frame % 8) * 0.01f;
        for (int32_t i = 0; i < kBars; ++i)
            m_Bars[size_t(i)]->SetPosition(tVec3{float(i % 50) + step, float(i / 50), 30.0f});
    }
    void MarkAllChanged()
    {
        for (const std::unique_ptr<cBarGadget>& bar : m_Bars)
            bar->SetUpToDate(false);
    }

private:
    cCountingRender m_Render;
    cGadgetManager* m_Manager = nullptr;
    std::vector<std::unique_ptr<cBarGadget>> m_Bars;
};

cGadgetBenchSetup& Setup()
{
    static cGadgetBenchSetup setup;
    return setup;
}

void RunFrames(benchmark::State& state, bool rewriteLooks)
{
    cGadgetBenchSetup& setup = Setup();
    tMatrix4 camera = tMatrix4::Identity;
    int64_t frame = 0;
    auto step = [&] {
        setup.Move(frame++);
        if (rewriteLooks)
            setup.MarkAllChanged();
        setup.Manager().Update(camera);
    };
    for (int32_t i = 0; i < 4; ++i)
        step();
    const int64_t heapBefore = GetBenchHeapObjects();
    const int64_t drawsBefore = setup.Render().Submitted;
    int64_t rewritten = 0;
    for (auto _ : state)
    {
        step();
        rewritten += setup.Manager().GetGadgetsRewritten();
    }
    const double frames = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["heap/frame"] = double(GetBenchHeapObjects() - heapBefore) / frames;
    state.counters["draws/frame"] = double(setup.Render().Submitted - drawsBefore) / frames;
    state.counters["bars rewritten/frame"] = double(rewritten) / frames;
    ReportWork(state, "bars/frame", double(setup.Manager().GetGadgetCount()));
}

void BM_GadgetFramePositionsOnly(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_GadgetFramePositionsOnly)->Unit(benchmark::kMicrosecond);

// The baseline: every bar's colours and texture coordinates written again each frame as well.
void BM_GadgetFrameEverythingRewritten(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_GadgetFrameEverythingRewritten)->Unit(benchmark::kMicrosecond);
} // namespace
