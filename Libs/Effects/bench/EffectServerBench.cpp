// The effect server's frame for 500 and 2000 live effects of one kind (a sprite, a plane, a fast emitter of
// 100 particles, a line with a light, or an emitter whose cloud turns every frame: a cylinder twisting fast
// enough over the long run) beside as many calls of an empty virtual update (the least a frame can cost per
// effect); the goal is 2000 effects in 4 ms without a heap object per frame. The emitter's bucket sort of 1000 keys
// stands beside std::sort of (key, index) pairs with the same tie rule.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/SEFastEmitter.h"
#include "Libs/Effects/SELight.h"
#include "Libs/Effects/SELine.h"
#include "Libs/Effects/SEPlane.h"
#include "Libs/Objects/Random.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
void Install()
{
    static bool done = false;
    if (done)
        return;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    InstallEffectSystem();
    done = true;
}

enum eKind
{
    kSprite,
    kPlane,
    kEmitter,
    kLineAndLight,
    kTwistingEmitter,
};

cSubEffectBase* MakePart(int kind)
{
    switch (kind)
    {
    case kSprite: return new cSEBSprite();
    case kPlane: return new cSEBPlane();
    case kLineAndLight: return new cSEBLine();
    case kTwistingEmitter:
    {
        auto* cylinder = new cSEBFastEmitterCylinder();
        cylinder->GetMinTwist().Keys[0].Value = 1.0e8f;
        cylinder->GetMaxTwist().Keys[0].Value = 2.0e8f;
        return cylinder;
    }
    default: return new cSEBFastEmitterSphere();
    }
}

void ServerFrame(benchmark::State& state)
{
    Install();
    cEffectSystem* system = cEffectSystem::GetSystem();
    system->ClearEffectBases();
    auto* base = new cEffectSystemBase();
    base->SetDuration({1000000.0f, 1000000.0f});
    base->AddSubEffectBase(MakePart(int(state.range(1))), -1);
    if (state.range(1) == kLineAndLight)
        base->AddSubEffectBase(new cSEBLight(), -1);
    system->AddEffectBase(base);
    std::vector<cEffect*> effects;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        cEffect* effect = base->CreateEffect();
        system->AddEffect(effect);
        effect->Reset();
        effect->Start(0.0f);
        effects.push_back(effect);
    }
    float t = 0.0f;
    system->Update(t);
    const int64_t heapBefore = GetBenchHeapObjects();
    system->SetParticleCount(0);
    for (auto _ : state)
    {
        t += 0.016f;
        system->Update(t);
        system->Render();
    }
    state.counters["heap_objects_per_frame"] =
        double(GetBenchHeapObjects() - heapBefore) / double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["particles_per_frame"] =
        double(system->GetParticleCount()) / double(state.iterations() > 0 ? state.iterations() : 1);
    ReportWork(state, "effects", double(system->GetLiveEffects().GetCount()));
    if (state.range(1) == kEmitter || state.range(1) == kTwistingEmitter)
    {
        // Whether the clouds move from frame to frame (a still one may leave its records untouched).
        const auto& cloud =
            *static_cast<cSEFastEmitter*>(static_cast<cEffectSystemEffect*>(effects[0])->GetSubEffectAt(0));
        const tVec3 before = cloud.GetParticle(0).Position;
        system->Update(t + 0.016f);
        state.counters["cloud_moves"] = cloud.GetParticle(0).Position == before ? 0.0 : 1.0;
    }
    system->RemoveAllEffects();
    for (cEffect* effect : effects)
        effect->Destroy();
    system->ClearEffectBases();
}

// Two kinds, as the server's list holds effects of several: with one, the compiler calls it directly.
class cNoOp
{
public:
    virtual ~cNoOp() = default;
    virtual bool Update(float time, uint32_t color, float intensity);
};
bool cNoOp::Update(float time, uint32_t, float) { return time >= 0.0f; }

class cOtherNoOp : public cNoOp
{
public:
    bool Update(float time, uint32_t color, float intensity) override;
};
bool cOtherNoOp::Update(float time, uint32_t color, float) { return time >= 0.0f && color != 0u; }

void NoOpCalls(benchmark::State& state)
{
    std::vector<cNoOp*> calls;
    for (int64_t i = 0; i < state.range(0); ++i)
        calls.push_back(i % 2 == 0 ? new cNoOp() : new cOtherNoOp());
    float t = 0.0f;
    int64_t updated = 0;
    for (auto _ : state)
    {
        t += 0.016f;
        int32_t running = 0;
        for (cNoOp* call : calls)
        {
            // The pointer comes from memory the compiler cannot see through, as the server's list does.
            benchmark::DoNotOptimize(call);
            running += call->Update(t, 0xFFFFFFFFu, 1.0f) ? 1 : 0;
        }
        updated += running;
    }
    ReportWork(state, "calls", double(updated));
    for (cNoOp* call : calls)
        delete call;
}

// A live emitter of 1000 particles whose keys the benchmark sets before every sort.
void BucketSort(benchmark::State& state)
{
    Install();
    cEffectSystem* system = cEffectSystem::GetSystem();
    auto* base = new cEffectSystemBase();
    auto* sphere = new cSEBFastEmitterSphere();
    sphere->SetNum(1000);
    base->AddSubEffectBase(sphere, -1);
    system->AddEffectBase(base);
    cEffect* effect = base->CreateEffect();
    auto* emitter = static_cast<cSEFastEmitter*>(static_cast<cEffectSystemEffect*>(effect)->GetSubEffectAt(0));
    SeedRandom(0, 5);
    std::vector<float> keys(1000);
    for (float& key : keys)
        key = float(GetRandomInt(0, 0, 500)); // ties included
    const int64_t heapBefore = GetBenchHeapObjects();
    int64_t checksum = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 1000; ++i)
            const_cast<cSEFastEmitter::tParticle&>(emitter->GetParticle(i)).Key = keys[size_t(i)];
        emitter->SortByKeys();
        emitter->VisitInDrawOrder([&](int32_t i) { checksum += i; });
    }
    benchmark::DoNotOptimize(checksum);
    ReportWork(state, "index sum", double(checksum));
    state.counters["heap_objects_per_sort"] =
        double(GetBenchHeapObjects() - heapBefore) / double(state.iterations() > 0 ? state.iterations() : 1);
    effect->Destroy();
    system->ClearEffectBases();
}

void StdSortPairs(benchmark::State& state)
{
    SeedRandom(0, 5);
    std::vector<float> keys(1000);
    for (float& key : keys)
        key = float(GetRandomInt(0, 0, 500));
    std::vector<std::pair<float, int32_t>> pairs(1000);
    int64_t checksum = 0;
    for (auto _ : state)
    {
        for (int32_t i = 0; i < 1000; ++i)
            pairs[size_t(i)] = {keys[size_t(i)], i};
        // The largest key first; the later particle first among equals.
        std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second > b.second;
        });
        for (const auto& pair : pairs)
            checksum += pair.second;
    }
    benchmark::DoNotOptimize(checksum);
    ReportWork(state, "index sum", double(checksum));
}
} // namespace

BENCHMARK(ServerFrame)
    ->ArgsProduct({{500, 2000}, {kSprite, kPlane, kEmitter, kLineAndLight, kTwistingEmitter}})
    ->ArgNames({"effects", "kind"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(NoOpCalls)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BucketSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdSortPairs)->Unit(benchmark::kMicrosecond);
