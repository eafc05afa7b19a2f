// Sight ticks for 500 actors of two hostile teams on a 512 x 512 level, a tenth of them moving each tick,
// beside the plain alternative: every observer tried against every target.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/Sight.h"

namespace
{
// Compares the sight server's timer tick with a brute-force search on identical crowds.
// tBenchSight builds the world, registers its actors with the server and starts it; MoveSome then
// shifts some actors and reports them as moved. Both benchmarks call MoveSome inside the timed
// loop and start from the same seed, so they carry the same movement cost and see the same
// sequence of positions. They differ in what follows: OnTimer in one, a nested loop over targets
// and observers in the other.
constexpr int32_t kActors = 500;
constexpr float kLevel = 512.0f;

class cBenchActor : public cReferencedObject, public cSightActor
{
public:
    cReferencedObject* GetSightObject() override { return this; }
    int32_t GetTeam() override { return team; }
    bool IsInvisible() override { return false; }
    bool IsAlive() override { return true; }
    bool IsActive() override { return true; }
    tVec3 GetCurrentPosition() override { return position; }
    bool IsUnit() override { return true; }
    bool HasModel() override { return true; }
    void SetModelVisible(bool visible) override { shown = visible; }
    void SetMountedVisible(bool) override {}

    int32_t team = 1;
    tVec3 position;
    bool shown = false;
};

// Without a map table or an intersect server to hand out, the world gives the tick no terrain maps
// and no ray queries to spend time on.
class cBenchWorld : public cSightWorld
{
public:
    cTerrainMapTable* GetMapTable() override { return nullptr; }
    const cAlliance* GetAlliance() override { return &alliance; }
    int32_t GetPlayerTeam() override { return 1; }
    float GetGlobalFOWMultiplier() override { return 1.0f; }
    float GetHeightModifierLimit() override { return 10.0f; }
    bool IsEmperorMode() override { return false; }
    void GetActors(tPtrArray<cSightActor*>& out) override
    {
        for (auto& actor : actors)
            out.Add(actor.get());
    }
    void PostVisibilityChange(cSightActor&) override {}
    cIntersectServer* GetIntersectServer() override { return nullptr; }

    cAlliance alliance;
    std::vector<std::unique_ptr<cBenchActor>> actors;
};

float Next(uint32_t& state)
{
    // Dropping eight bits leaves 24, which a float holds exactly, so dividing by 2^24 gives a
    // value from 0 up to but never reaching 1. Scaled by the level size of 512, it stays below
    // 512.
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

struct tBenchSight
{
    cBenchWorld world;
    cSightServer server;
    uint32_t seed = 99u;

    tBenchSight()
    {
        for (int32_t i = 0; i < kActors; ++i)
        {
            auto actor = std::make_unique<cBenchActor>();
            // Even indices get team 1 and odd ones team 2, so the 500 actors split into 250 a
            // side.
            actor->team = 1 + (i & 1);
            actor->position = tVec3(Next(seed) * kLevel, Next(seed) * kLevel, 0.0f);
            actor->SightServer = &server;
            actor->SetSightRadius(40.0f);
            world.actors.push_back(std::move(actor));
        }
        server.SetWorld(&world);
        for (auto& actor : world.actors)
        {
            // The actors are entered in both roles, as targets to be seen and as observers, so
            // either team can spot the other.
            server.AddWatched(*actor);
            server.AddSpotter(*actor);
        }
        server.Start();
    }
    ~tBenchSight() { server.Stop(); }

    // A tenth of the actors step a little, as they would between two ticks.
    void MoveSome()
    {
        for (int32_t i = 0; i < kActors / 10; ++i)
        {
            // A draw of 0.5 picks actor 250. The remainder keeps the index valid even if the float
            // product were to round up to 500. Draws may repeat, so fewer than 50 distinct actors
            // can move in a tick.
            cBenchActor& actor = *world.actors[size_t(Next(seed) * float(kActors)) % kActors];
            actor.position = actor.position + tVec3(Next(seed) - 0.5f, Next(seed) - 0.5f, 0.0f);
            // The flag marks an actor as already handed over. One drawn twice before the flag is
            // lowered steps twice but is passed to AddMoved once.
            if (!actor.DetectionState.InvalidSightPos)
            {
                actor.DetectionState.InvalidSightPos = true;
                server.AddMoved(actor);
            }
        }
    }
};

void BM_SightTick(benchmark::State& state)
{
    tBenchSight sight;
    for (auto _ : state)
    {
        sight.MoveSome();
        sight.server.OnTimer(0.2f);
    }
    ReportWork(state, "actor ticks", double(state.iterations()) * double(sight.world.actors.size()));
}

void BM_SightAllPairs(benchmark::State& state)
{
    tBenchSight sight;
    int64_t spotted = 0;
    for (auto _ : state)
    {
        sight.MoveSome();
        int32_t seen = 0;
        for (auto& target : sight.world.actors)
        {
            for (auto& observer : sight.world.actors)
            {
                // This also skips the actor paired with itself.
                if (observer->team == target->team)
                    continue;
                const tVec3 d = observer->position - target->position;
                // Squared distances spare a square root, and height is ignored. The modifier
                // scales the squared radius, so a value of 0.25 halves the reach. The comparison
                // is strict: a target exactly at the edge is not seen.
                if (d.x * d.x + d.y * d.y <
                    target->ActDetectionModifier * observer->FOWRangeInnerRadius * observer->FOWRangeInnerRadius)
                {
                    ++seen;
                    // One observer is enough, so a target that is seen ends its search early,
                    // while an unseen one costs a walk through all 500 actors.
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(seen);
        spotted += seen;
    }
    ReportWork(state, "seen", double(spotted));
}
} // namespace

BENCHMARK(BM_SightTick);
BENCHMARK(BM_SightAllPairs);
