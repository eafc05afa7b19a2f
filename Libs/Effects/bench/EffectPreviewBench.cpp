// The effect preview's jump: the sample's "TankExplosion" moved 60 seconds along the editor's clock in steps of
// its TimeQuantum 0.1 (600 updates of the effect, replayed from 0 as the step mode asks) beside the same jump
// with the quantum off (one update at 60 s), the least a jump can cost. The goal is 20 ms for the stepped jump.
#include <benchmark/benchmark.h>

#include <string>

#include "Libs/Effects/EffectPreview.h"
#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr float kJumpSeconds = 60.0f;

cEffectPreview* ShowTankExplosion()
{
    static bool installed = false;
    if (!installed)
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
        InstallEffectSystem();
        installed = true;
    }
    cEffectSystem* system = cEffectSystem::GetSystem();
    system->SetEditorMode(true);
    system->LoadEffectFile(cString((std::string(QV_SAMPLE_DATA) + "/gfx/Effects/QV_effects.fx").c_str()));
    cEffectPreview* preview = system->GetEffectPreview();
    preview->SetName(cString("TankExplosion"));
    return preview->GetEffect() != nullptr ? preview : nullptr;
}

void PreviewJump(benchmark::State& state)
{
    const bool stepped = state.range(0) != 0;
    cEffectPreview* preview = ShowTankExplosion();
    if (preview == nullptr)
    {
        state.SkipWithError("the sample has no TankExplosion");
        return;
    }
    preview->SetEnableTimeQuantum(stepped);
    preview->SetTimeQuantum(0.1f);
    cEffectSystem* system = cEffectSystem::GetSystem();
    double steps = 0.0;
    for (auto _ : state)
    {
        preview->Rewind();
        system->Update(kJumpSeconds);
        steps += preview->GetClock() == kJumpSeconds ? (stepped ? kJumpSeconds / 0.1f : 1.0f) : 0.0f;
    }
    ReportWork(state, "effect updates", steps);
}
BENCHMARK(PreviewJump)->Arg(1)->Arg(0)->ArgName("stepped")->Unit(benchmark::kMillisecond);
} // namespace
