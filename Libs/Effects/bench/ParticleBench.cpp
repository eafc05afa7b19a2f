// Particle sub-effects in the server's frame, and the batches' fill.
// - SubEffectFrame: 1000 live effects whose particle sub-effect has empty lists, beside 1000 whose part is
//   the framework's no-op sub-effect (the same server work with nothing of the particle frame), and 100
//   effects each with a point emitter holding 1000 particles, beside the same integration of 100000
//   particle records in one plain loop. Counters: sub-effect updates and particle steps per frame, heap
//   objects per frame.
// - BatchFill: one batch of 100, 1000 or 10000 particles (sprite, plane, line) filled and drawn per frame,
//   beside a plain loop writing the same sprite vertex streams without curves. Counters: particles
//   written and draws per frame (one per emitter), heap objects per frame. The goal is 20000 sprites
//   filled in 1 ms on one core: Release, one core of a loaded machine, CPU time, medians of three, 0.79 ms
//   (39 ns a particle; 1.54 ms when every curve was searched per particle and the colour sampler called).
// - ModifierStep: one step (Prepare, Apply) of a modifier over 100, 1000 or 10000 particles: gravity, vacuum,
//   turbulence of 1 to 4 octaves, and wind + friction + one-octave turbulence together (the goal: 20000
//   particles with three modifiers in 2 ms on one core); beside the same gravity impulse over arrays of
//   components, and the turbulence's three noise samples a particle taken straight from the noise, as
//   three single samples and as the three together. Release, one core of a loaded machine, CPU time,
//   medians of three: the three modifiers over 20000 particles 1.61 ms (3.88 ms when the turbulence took
//   three single samples); one octave's three samples 76 ns a particle together against 159 ns single.
// - SpawningRemoval: one death pass killing every other particle of 1000 or 10000 that carry nested
//   emitters, beside the same compaction of the records in one plain loop. Counter: records removed.
//   Release, one core of a loaded machine, CPU time, medians of three: 6.1 us for 1000 and 48 us for 10000
//   against 0.7 and 8.9 us plain (linear). Shifting every later record at each death took, in the
//   sanitizer build, 11 ms and 1.1 s against 19 and 275 us plain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Effects/ParticleBatches.h"
#include "Libs/Effects/ParticleEmitters.h"
#include "Libs/Effects/ParticleModifiers.h"
#include "Libs/Effects/ParticleSpawning.h"
#include "Libs/Runtime/ValueNoise.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TRender.h"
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

double PerFrame(int64_t total, benchmark::State& state)
{
    return double(total) / double(state.iterations() > 0 ? state.iterations() : 1);
}

// Born at the path point, at rest: the frame's cost without a shape's.
class cPointEmitter : public cSEPEmitterKind
{
public:
    using cSEPEmitterKind::cSEPEmitterKind;

protected:
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4&, float) override
    {
        DrawLifeAndMass(particle);
        DrawRoll(particle);
        particle.Position = point;
        particle.Velocity = tVec3(1.0f, 0.0f, 0.5f);
    }
};

class cPointEmitterBase : public cSEBPEmitterKind
{
public:
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cPointEmitter(owner, this); }
};

enum eFrameKind
{
    kNoOpPart,
    kEmptyParticlePart,
    kThousandParticles,
};

void SubEffectFrame(benchmark::State& state)
{
    Install();
    const int kind = int(state.range(0));
    const int64_t effectCount = state.range(1);
    cEffectSystem* system = cEffectSystem::GetSystem();
    system->ClearEffectBases();
    auto* base = new cEffectSystemBase();
    base->SetDuration({1000000.0f, 1000000.0f});
    if (kind == kNoOpPart)
        base->AddSubEffectBase(new cSubEffectBase(), -1);
    else
    {
        auto* part = new cSEBParticle();
        if (kind == kThousandParticles)
        {
            auto* emitter = new cPointEmitterBase();
            emitter->SetNum(1000);
            emitter->SetDurationInfinity(true);
            part->InsertEmitterBase(emitter, -1);
        }
        base->AddSubEffectBase(part, -1);
    }
    system->AddEffectBase(base);
    std::vector<cEffect*> effects;
    for (int64_t i = 0; i < effectCount; ++i)
    {
        cEffect* effect = base->CreateEffect();
        system->AddEffect(effect);
        effect->Reset();
        effect->Start(0.0f);
        effects.push_back(effect);
    }
    float t = 0.0f;
    system->Update(t);
    system->Render();
    const int64_t heapBefore = GetBenchHeapObjects();
    system->SetParticleCount(0);
    int64_t steps = 0;
    for (auto _ : state)
    {
        t += 0.016f;
        system->Update(t);
        system->Render();
    }
    for (cEffect* effect : effects)
    {
        auto* live = dynamic_cast<cSEParticle*>(static_cast<cEffectSystemEffect*>(effect)->GetSubEffectAt(0));
        if (live != nullptr && live->Emitters.GetCount() > 0)
            steps += live->Emitters[0]->Particles.GetCount();
    }
    state.counters["heap_objects_per_frame"] = PerFrame(GetBenchHeapObjects() - heapBefore, state);
    ReportWork(state, "subeffect_updates_per_frame", double(system->GetLiveEffects().GetCount()));
    state.counters["particle_steps_per_frame"] = double(steps);
    state.counters["ns_per_particle_step"] = benchmark::Counter(
        double(state.iterations()) * double(steps > 0 ? steps : 1),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    system->RemoveAllEffects();
    for (cEffect* effect : effects)
        effect->Destroy();
    system->ClearEffectBases();
}

// The emitter step's integration of the same records in one loop.
void PlainIntegration(benchmark::State& state)
{
    std::vector<cParticle> particles(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < particles.size(); ++i)
    {
        particles[i].Mass = 1.0f + float(i % 7);
        particles[i].Velocity = tVec3(1.0f, 0.0f, 0.5f);
        particles[i].BirthTime = 0.0f;
        particles[i].LifeTime = 1.0f;
    }
    float time = 0.0f;
    for (auto _ : state)
    {
        time += 0.016f;
        int32_t kept = 0;
        for (size_t i = 0; i < particles.size(); ++i)
        {
            cParticle& p = particles[i];
            kept += p.BirthTime + p.LifeTime < time - 1e9f ? 0 : 1;
            if (p.Mass != 0.0f)
                p.Velocity = p.Velocity + p.Force * (10.0f * (1.0f / p.Mass));
            p.Position = p.Position + p.Velocity * 0.016f;
            p.Force = tVec3(0.0f, 0.0f, 0.0f);
        }
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(particles.data());
    }
    ReportWork(state, "particle_steps_per_frame", double(particles.size()));
    state.counters["ns_per_particle_step"] = benchmark::Counter(
        double(state.iterations()) * double(particles.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Counts the models handed to it.
class cCountingRender : public cTRender
{
public:
    cString GetTypeName() override { return cString("COUNTING"); }
    void SubmitModel(const tRefPtr<cTModel>&) override { ++Submitted; }
    int64_t Submitted = 0;
};

enum eBatchKind
{
    kSprites,
    kPlanes,
    kLines,
};

std::vector<cParticle> MovingParticles(int64_t count)
{
    SeedRandom(0, 3);
    std::vector<cParticle> particles(static_cast<size_t>(count));
    for (cParticle& p : particles)
    {
        p.LifeTime = 1.0f;
        p.BirthTime = float(GetRandomInt(0, 0, 1000)) * 0.001f;
        p.Position = tVec3(float(GetRandomInt(0, 0, 100)), float(GetRandomInt(0, 0, 100)), 1.0f);
        p.Velocity = tVec3(1.0f, float(GetRandomInt(0, 0, 10)), 2.0f);
    }
    return particles;
}

void BatchFill(benchmark::State& state)
{
    Install();
    const int kind = int(state.range(0));
    const int64_t count = state.range(1);
    cSEBPPBatch* base = kind == kSprites  ? static_cast<cSEBPPBatch*>(new cSEBPPSprite())
                        : kind == kPlanes ? static_cast<cSEBPPBatch*>(new cSEBPPPlane())
                                          : static_cast<cSEBPPBatch*>(new cSEBPPLine());
    // Colours and sizes over the life, as the sample's smoke has them.
    base->GetMinColor().Keys.Add(tKeyFrame<uint32_t>{100.0f, 0x00FFFFFFu});
    base->GetMaxColor().Keys.Add(tKeyFrame<uint32_t>{100.0f, 0x00FFFFFFu});
    std::unique_ptr<cSEPPBatch> batch(static_cast<cSEPPBatch*>(base->CreatePrimitive(nullptr, int32_t(count))));
    const std::vector<cParticle> born = MovingParticles(count);
    tArray<cParticle> particles{1};
    for (const cParticle& p : born)
        particles.Add(p);
    cCountingRender render;
    cTRender* previous = g_Render;
    g_Render = &render;
    batch->Fill(0.0f, 0.016f, 0.5f, 0.0f, 1.0f, particles);
    const int64_t heapBefore = GetBenchHeapObjects();
    render.Submitted = 0;
    int64_t written = 0;
    for (auto _ : state)
    {
        batch->Fill(0.0f, 0.016f, 0.5f, 0.0f, 1.0f, particles);
        batch->Draw();
        written += batch->GetVisibleCount();
    }
    g_Render = previous;
    ReportWork(state, "particles_written_per_frame", PerFrame(written, state));
    state.counters["draws_per_emitter"] = PerFrame(render.Submitted, state);
    state.counters["heap_objects_per_frame"] = PerFrame(GetBenchHeapObjects() - heapBefore, state);
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    batch.reset();
    base->Destroy();
}

// The sprite streams written the plain way: fixed sizes and colours, no curves, no atlas.
void PlainSpriteWrite(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const std::vector<cParticle> particles = MovingParticles(count);
    std::vector<tVec3> positions(static_cast<size_t>(count));
    std::vector<tVec3> normals(static_cast<size_t>(count));
    std::vector<uint32_t> colours(static_cast<size_t>(count));
    std::vector<tVec2> corners(static_cast<size_t>(count));
    std::vector<tVec2> extents(static_cast<size_t>(count));
    std::vector<float> choice(static_cast<size_t>(count), 0.5f);
    for (auto _ : state)
    {
        for (size_t i = 0; i < size_t(count); ++i)
        {
            const cParticle& p = particles[i];
            const float age = (0.5f - p.BirthTime) * 100.0f / p.LifeTime;
            const float w = 1.0f + 9.0f * choice[i];
            positions[i] = p.Position;
            normals[i] = tVec3(w, w, p.Roll.x + p.Roll.y + p.Roll.z + age * 0.0f);
            colours[i] = 0xFFFFFFFFu;
            corners[i] = tVec2(0.0f, 0.0f);
            extents[i] = tVec2(1.0f, 1.0f);
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(colours.data());
    }
    ReportWork(state, "particles_written_per_frame", double(count));
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
enum eModifierKind
{
    kGravity,
    kVacuum,
    kTurbulence1,
    kTurbulence2,
    kTurbulence3,
    kTurbulence4,
    kThreeTogether,
};

struct cOwnedModifier
{
    cSEBPModifier* Base;
    std::unique_ptr<cSEPModifier> Live;
};

cOwnedModifier Turbulence(int32_t octaves)
{
    auto* turbulence = new cSEBPMTurbulance();
    turbulence->SetOctave(octaves);
    turbulence->SetPersistence(0.5f);
    return {turbulence, std::unique_ptr<cSEPModifier>(turbulence->CreateModifier())};
}

void ModifierStep(benchmark::State& state)
{
    Install();
    const int kind = int(state.range(0));
    const int64_t count = state.range(1);
    std::vector<cOwnedModifier> modifiers;
    if (kind == kGravity)
    {
        auto* gravity = new cSEBPMGravity();
        modifiers.push_back({gravity, std::unique_ptr<cSEPModifier>(gravity->CreateModifier())});
    }
    else if (kind == kVacuum)
    {
        auto* vacuum = new cSEBPMVacuum();
        modifiers.push_back({vacuum, std::unique_ptr<cSEPModifier>(vacuum->CreateModifier())});
    }
    else if (kind == kThreeTogether)
    {
        auto* wind = new cSEBPMWind();
        auto* friction = new cSEBPMFriction();
        modifiers.push_back({wind, std::unique_ptr<cSEPModifier>(wind->CreateModifier())});
        modifiers.push_back({friction, std::unique_ptr<cSEPModifier>(friction->CreateModifier())});
        modifiers.push_back(Turbulence(1));
    }
    else
        modifiers.push_back(Turbulence(kind - kTurbulence1 + 1));
    auto* spray = new cSEBPESpray();
    std::unique_ptr<cSEPEmitter> emitter(spray->CreateEmitter(nullptr));
    for (const cParticle& p : MovingParticles(count))
        emitter->Particles.Add(p);
    const int64_t heapBefore = GetBenchHeapObjects();
    float u = 0.0f;
    for (auto _ : state)
    {
        u = u < 1.0f ? u + 0.001f : 0.0f;
        for (cOwnedModifier& modifier : modifiers)
        {
            modifier.Live->Update(0.0f, 0.016f, u, 0.001f, tMatrix4::Identity, 0xFFFFFFFFu, 1.0f);
            modifier.Live->Apply(emitter.get());
        }
    }
    benchmark::DoNotOptimize(emitter->Particles[0].Force);
    state.counters["heap_objects_per_step"] = PerFrame(GetBenchHeapObjects() - heapBefore, state);
    ReportWork(state, "particle_steps", double(count) * double(modifiers.size()));
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    emitter.reset();
    spray->Destroy();
    for (cOwnedModifier& modifier : modifiers)
    {
        modifier.Live.reset();
        modifier.Base->Destroy();
    }
}

// The gravity impulse over arrays of components: the least the step can cost.
void ArrayGravity(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<float> fx(count), fy(count), fz(count), mass(count, 1.5f);
    const float gx = 0.0f, gy = 0.0f, gz = 10.0f, dt = 0.016f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; ++i)
        {
            fx[i] += dt * gx * mass[i];
            fy[i] += dt * gy * mass[i];
            fz[i] += dt * gz * mass[i];
        }
        benchmark::DoNotOptimize(fz.data());
    }
    ReportWork(state, "particle_steps", double(count));
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The turbulence's three noise samples a particle straight from the noise, as many octaves: three single
// samples (mirrored 0), or the three together as the turbulence takes them (mirrored 1).
void NoiseSamples(benchmark::State& state)
{
    const int64_t count = state.range(1);
    const bool mirrored = state.range(2) != 0;
    cNoiseParams noise;
    noise.SetPair(uint32_t(state.range(0)), 0.5f);
    const std::vector<cParticle> particles = MovingParticles(count);
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (const cParticle& p : particles)
        {
            float point[4] = {p.Position.x, p.Position.y, p.Position.z, 0.5f};
            if (mirrored)
            {
                float n[3];
                noise.Fractal4Mirrored(point, n);
                sum += n[0] + n[1] + n[2];
                continue;
            }
            sum += noise.Fractal4(point);
            point[0] = -point[0];
            sum += noise.Fractal4(point);
            point[1] = -point[1];
            sum += noise.Fractal4(point);
        }
    }
    benchmark::DoNotOptimize(sum);
    ReportWork(state, "particle_steps", double(count));
    state.counters["ns_per_particle"] = benchmark::Counter(double(state.iterations()) * double(count),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The death pass as the emitter gives it: compacted, rising indices.
void SpawningRemoval(benchmark::State& state)
{
    Install();
    const int32_t count = int32_t(state.range(0));
    auto* carrierBase = new cPointEmitterBase();
    std::unique_ptr<cSEPEmitter> carrier(carrierBase->CreateEmitter(nullptr));
    auto* base = new cSEBPPEmitter();
    auto* nested = new cPointEmitterBase();
    nested->SetNum(1);
    base->SetEmitter(nested);
    std::unique_ptr<cSEPPSpawning> live(static_cast<cSEPPSpawning*>(base->CreatePrimitive(carrier.get(), count)));
    tArray<cParticle> particles{1};
    cParticle particle;
    particle.LifeTime = 1.0f;
    for (int32_t i = 0; i < count; ++i)
        particles.Add(particle);
    int64_t removed = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        live->Fill(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, particles);
        state.ResumeTiming();
        for (int32_t kept = 0; kept < count / 2; ++kept)
            live->RemoveParticle(kept);
        benchmark::DoNotOptimize(live->GetAttachment(0));
        removed += count / 2;
    }
    live.reset();
    carrier.reset();
    base->Destroy();
    carrierBase->Destroy();
    ReportWork(state, "records_removed_per_pass", double(removed) / double(state.iterations()));
}

void PlainRecordCompaction(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    std::vector<cParticleAttachment> records(static_cast<size_t>(count));
    std::vector<cObject*> dead;
    dead.reserve(size_t(count));
    int64_t removed = 0;
    for (auto _ : state)
    {
        int32_t kept = 0;
        dead.clear();
        for (int32_t i = 0; i < count; ++i)
        {
            if (i % 2 == 0)
            {
                dead.push_back(records[size_t(i)].Instance);
                continue;
            }
            records[size_t(kept++)] = records[size_t(i)];
        }
        for (size_t d = 0; d < dead.size(); ++d)
            records[size_t(kept) + d].Instance = dead[dead.size() - 1 - d];
        benchmark::DoNotOptimize(records.data());
        removed += count - kept;
    }
    ReportWork(state, "records_removed_per_pass", double(removed) / double(state.iterations()));
}
} // namespace

BENCHMARK(SubEffectFrame)
    ->Args({kNoOpPart, 1000})
    ->Args({kEmptyParticlePart, 1000})
    ->Args({kThousandParticles, 100})
    ->ArgNames({"kind", "effects"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainIntegration)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BatchFill)
    ->ArgsProduct({{kSprites, kPlanes, kLines}, {100, 1000, 10000}})
    ->Args({kSprites, 20000})
    ->ArgNames({"kind", "particles"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSpriteWrite)->Arg(100)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ModifierStep)
    ->ArgsProduct({{kGravity, kVacuum, kTurbulence1, kTurbulence2, kTurbulence3, kTurbulence4}, {100, 1000, 10000}})
    ->Args({kThreeTogether, 20000})
    ->ArgNames({"kind", "particles"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ArrayGravity)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(NoiseSamples)
    ->ArgsProduct({{1, 2, 3, 4}, {1000}, {0, 1}})
    ->ArgNames({"octaves", "particles", "mirrored"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SpawningRemoval)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainRecordCompaction)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
