// The ground modifier's step over 10000 particles of a live emitter on a level of 256 by 256 cells: all
// above the ground (one height sample each, the budget's cheap case) and all below it (three samples and
// the bounce), against a plain loop that takes the same samples from the height map and does the same
// arithmetic on an array of positions and velocities. Counters: particles stepped and height samples per
// step.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include "Libs/Effects/EffectsClassRegistration.h"
#include "Libs/Engine/Shell/Game.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/ClassLists.h"
#include "Source/Game/ParticlePlugins/ParticlePlugins.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/QVWorld.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kParticles = 10000;

class cBenchGame : public cGame
{
public:
    using cGame::SetWorld;
};

// A rolling level entered as the game's world, in a folder of the run's own.
struct tLevel
{
    tLevel()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::ParticlePlugins>();
        InstallEffectSystem();
        Platform::SetCurrentDirectory(folder.GetPath());
        Platform::CreateDirectory(folder.GetPath() + "/inf");
        std::ofstream(folder.GetPath() + "/inf/TerrainMaps.inf")
            << "[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n\tScale = 0.01\r\n\tTranslation = 0\r\n}\r\n"
               "[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n\tTransfer = 0\r\n}\r\n"
               "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n";
        world->SetSize(tVec2(256.0f, 256.0f));
        heights = world->GetTerrainMaps()->FindMap("HeightMap");
        for (int32_t y = 0; y < heights->GetHeight(); ++y)
            for (int32_t x = 0; x < heights->GetWidth(); ++x)
                heights->SetValueScaled(x, y, float((x * 7 + y * 3) % 50));
        cGame::SetInstance(&game);
        game.SetWorld(world);
    }
    Platform::TemporaryDirectory folder;
    // The game deletes its world when it ends.
    cQVWorld* world = new cQVWorld();
    cBenchGame game;
    cTerrainMap* heights = nullptr;
};

tLevel& Level()
{
    static tLevel level;
    return level;
}

// 10000 particles spread over the level, 100 units up (above) or 100 below the ground, falling.
void Scatter(tArray<cParticle>& particles, bool below)
{
    particles.SetCount(0);
    for (int32_t i = 0; i < kParticles; ++i)
    {
        cParticle p;
        p.Position = tVec3(float(i % 250) + 0.5f, float(i / 40 % 250) + 0.25f, below ? -100.0f : 100.0f);
        p.Velocity = tVec3(1.0f, 2.0f, -10.0f);
        particles.Add(p);
    }
}

void BM_GroundModifier(benchmark::State& state)
{
    tLevel& level = Level();
    const bool below = state.range(0) == 3;
    std::unique_ptr<cSEBPMGround, void (*)(cSEBPMGround*)> base(new cSEBPMGround(),
                                                                 [](cSEBPMGround* b) { b->Destroy(); });
    std::unique_ptr<cSEPModifier> live(base->CreateModifier());
    std::unique_ptr<cSEBPEDustPoint, void (*)(cSEBPEDustPoint*)> holder(new cSEBPEDustPoint(),
                                                                         [](cSEBPEDustPoint* b) { b->Destroy(); });
    std::unique_ptr<cSEPEmitter> emitter(holder->CreateEmitter(nullptr));
    int64_t stepped = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Scatter(emitter->Particles, below);
        state.ResumeTiming();
        live->Apply(emitter.get());
        benchmark::DoNotOptimize(emitter->Particles[0].Position.z);
        stepped += kParticles;
    }
    (void)level;
    ReportWork(state, "particles", double(stepped) / double(state.iterations()));
    state.counters["samples"] = double(kParticles * state.range(0));
}
BENCHMARK(BM_GroundModifier)->Arg(1)->Arg(3);

// The same samples and arithmetic straight from the map over plain arrays.
void BM_GroundBaseline(benchmark::State& state)
{
    tLevel& level = Level();
    const bool below = state.range(0) == 3;
    tArray<cParticle> particles{1};
    int64_t stepped = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Scatter(particles, below);
        state.ResumeTiming();
        for (cParticle& p : particles)
        {
            const float g = level.heights->SampleBilinear(p.Position.x, p.Position.y);
            if (p.Position.z > g)
                continue;
            const float hx = level.heights->SampleBilinear(p.Position.x + 1.0f, p.Position.y);
            const float hy = level.heights->SampleBilinear(p.Position.x, p.Position.y + 1.0f);
            const tVec3 n = Particles::UnitOrZero(tVec3(g - hx, g - hy, 1.0f));
            p.Position.z = g;
            const float vn = n.Dot(p.Velocity);
            if (vn < 0.0f)
                p.Velocity = (p.Velocity - n * vn) * 0.5f - n * (0.5f * vn);
        }
        benchmark::DoNotOptimize(particles[0].Position.z);
        stepped += kParticles;
    }
    ReportWork(state, "particles", double(stepped) / double(state.iterations()));
    state.counters["samples"] = double(kParticles * state.range(0));
}
BENCHMARK(BM_GroundBaseline)->Arg(1)->Arg(3);
} // namespace
