// The fog of war on a 513 x 513 level with 200 friendly actors of radius 25: one pass in which every actor
// moved, beside one in which all stand still (which should cost about nothing). Line-of-fire queries over
// 100-unit lines with 50 obstacle candidates near the line, beside the same lines with no candidates.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Terrain/Sight.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

namespace
{
constexpr int32_t kActors = 200;
constexpr float kLevel = 513.0f;

// One object answers for the sight actor and the fog entity alike, and GetSightActor hands back
// the same object. The current and the cached position both read the one position field, so a
// benchmark moves an actor by writing that field, with no cache to refresh.
class cBenchActor : public cReferencedObject, public cSightActor, public cFOWEntity
{
public:
    cReferencedObject* GetSightObject() override { return this; }
    int32_t GetTeam() override { return 1; }
    bool IsInvisible() override { return false; }
    bool IsAlive() override { return true; }
    bool IsActive() override { return true; }
    tVec3 GetCurrentPosition() override { return position; }
    bool IsUnit() override { return true; }
    bool HasModel() override { return true; }
    void SetModelVisible(bool) override {}
    void SetMountedVisible(bool) override {}

    cSightActor* GetSightActor() override { return this; }
    bool HasSceneNode() override { return true; }
    tVec3 GetCachedPosition() override { return position; }
    bool GetLocalBox(tVec3&, tVec3&) override { return false; }
    tVec3 LocalToWorld(const tVec3& point) override { return point + position; }
    void SetVisible(bool) override {}
    void SetColorLayer(int32_t, uint32_t) override {}

    tVec3 position;
};

class cBenchFogWorld : public cFOWWorld
{
public:
    cTerrainMap* FindMap(const cString& name) const override { return table->FindMap(name); }
    tVec2 GetWorldSize() const override { return tVec2(kLevel, kLevel); }
    float GetBorderWidth() override { return 32.0f; }
    const cAlliance* GetAlliance() override { return &alliance; }
    int32_t GetPlayerTeam() override { return 1; }
    bool IsEmperorMode() override { return false; }
    cSectorGrid* GetEntityGrid() override { return nullptr; }
    // Adds plain pointers to the list; ownership stays with the actors vector, which must not
    // change while a caller still holds them.
    void GetEntities(tPtrArray<cFOWEntity*>& out) override
    {
        for (auto& actor : actors)
            out.Add(actor.get());
    }
    cFOWOverlayTarget* GetFogOverlay() override { return nullptr; }

    std::unique_ptr<cTerrainMapTable> table;
    cAlliance alliance;
    std::vector<std::unique_ptr<cBenchActor>> actors;
};

std::unique_ptr<cTerrainMapTable> MakeMaps(const char* text)
{
    cInfFile description{cString("TerrainMaps.inf"), cString(text)};
    return std::make_unique<cTerrainMapTable>(description, kLevel, kLevel);
}

// A little generator of our own: the benchmark must not depend on the library's.
uint32_t Next(uint32_t& state)
{
    // A linear congruential step that relies on unsigned wrap-around at 32 bits. The low bits of
    // such a generator repeat after short periods, so the lowest eight are dropped before use.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

float Coordinate(uint32_t& state)
{
    // The remainder runs from 0 to 4319, giving coordinates from 40.0 to 471.9. That keeps the
    // actors inside the 32-unit border, which on a 513-unit level leaves 32 to 481.
    return 40.0f + float(Next(state) % 4320u) / 10.0f;
}

// The fog manager holds a pointer to the world, so world is declared first and destroyed last, and
// the destructor stops the manager while both are still whole.
struct tFogSetup
{
    cBenchFogWorld world;
    cFOWManager fog;

    tFogSetup()
    {
        world.table = MakeMaps("[FOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n"
                               "[StaticFOWMap]\r\n{\r\n\ttype = ByteMap\r\n\tBlockSize = 1, 1\r\n}\r\n");
        // A fixed seed gives both fog benchmarks the same starting positions, so their times can
        // be compared.
        uint32_t state = 7;
        for (int32_t i = 0; i < kActors; ++i)
        {
            world.actors.push_back(std::make_unique<cBenchActor>());
            world.actors.back()->position = tVec3(Coordinate(state), Coordinate(state), 0.0f);
        }
        fog.SetWorld(&world);
        fog.BindMaps();
        fog.Start();
    }
    ~tFogSetup() { fog.Stop(); }
};

void BM_FogPassAllActorsMoving(benchmark::State& state)
{
    tFogSetup setup;
    // The sign flips after each pass, so actors swing between their start and half a unit beside
    // it. However many iterations the library picks, they don't drift across the level and change
    // the workload.
    float step = 0.5f;
    for (auto _ : state)
    {
        for (auto& actor : setup.world.actors)
            actor->position.x += step;
        step = -step;
        setup.fog.Update(1.0f, true);
    }
    state.SetItemsProcessed(state.iterations() * kActors);
    ReportWork(state, "actor passes", double(state.iterations()) * double(setup.world.actors.size()));
}
BENCHMARK(BM_FogPassAllActorsMoving);

// Nothing is run before the timing loop, so whatever the first Update has to do for newly added
// actors is counted in the average.
void BM_FogPassAllActorsStill(benchmark::State& state)
{
    tFogSetup setup;
    for (auto _ : state)
        setup.fog.Update(1.0f, true);
    state.SetItemsProcessed(state.iterations() * kActors);
    ReportWork(state, "actor passes", double(state.iterations()) * double(setup.world.actors.size()));
}
BENCHMARK(BM_FogPassAllActorsStill);

class cBenchObstacle : public cReferencedObject, public cLOFEntity
{
public:
    cObject* GetLOFObject() override { return this; }
    bool IsLOFObstacle() override { return true; }
    const void* GetModelNode() override { return this; }
    tVec3 GetModelOrigin() override { return origin; }
    bool IntersectRayWithModel(const tVec3& from, const tVec3& direction) override
    {
        // Ray against a sphere of radius 0.5 (0.25 is its square), valid for a direction of unit
        // length. A start outside the sphere (c > 0) heading away from it (b > 0) misses;
        // otherwise the sign of b * b - c decides. From (200, 200, 10) along +x to the obstacle at
        // (202, 202, 10): m is (-2, -2, 0), b is -2, c is 7.75, and 4 - 7.75 is negative, a miss.
        const tVec3 m = from - origin;
        const float b = m.Dot(direction);
        const float c = m.LengthSquared() - 0.25f;
        return !(c > 0.0f && b > 0.0f) && b * b - c >= 0.0f;
    }
    cLOFEntity* GetLastLOFBlocker() override { return nullptr; }
    void SetLastLOFBlocker(cLOFEntity*) override {}
    tVec3 GetLOFPosition() override { return origin; }

    tVec3 origin;
    cSectorMember member{this};
};

class cBenchLOFWorld : public cLOFWorld
{
public:
    cTerrainMap* FindMap(const cString& name) const override { return table->FindMap(name); }
    cSectorGrid* GetEntityGrid() override { return &grid; }

    std::unique_ptr<cTerrainMapTable> table;
    cSectorGrid grid;
};

// Lines of 100 units along x at z = 10; with obstacles, 50 of them stand beside the lines (2 units off,
// so every one is a candidate and gets a ray test, and none blocks).
void RunLineOfFire(benchmark::State& state, bool withObstacles)
{
    // Locals are destroyed in reverse order: the manager first, then the obstacles, then the
    // world. The grid therefore outlives the members linked into it.
    cBenchLOFWorld world;
    world.table = MakeMaps("[HeightMap]\r\n{\r\n\ttype = WordMap\r\n\tBlockSize = 1, 1\r\n}\r\n");
    world.grid.Init(32, tVec3(0, 0, -100), tVec3(kLevel, kLevel, 100), 32, 1);
    std::vector<std::unique_ptr<cBenchObstacle>> obstacles;
    if (withObstacles)
        for (int32_t i = 0; i < 50; ++i)
        {
            obstacles.push_back(std::make_unique<cBenchObstacle>());
            // The x values run from 202 to 300 in steps of 2, the last level with the line's end.
            // The cell found for an origin is dereferenced unchecked on the next line, so origins
            // must stay inside the box given to Init.
            obstacles.back()->origin = tVec3(202.0f + 2.0f * float(i), 202.0f, 10.0f);
            world.grid.LinkMember(obstacles.back()->member, *world.grid.GetCellAt(obstacles.back()->origin));
        }
    cLOFManager lof;
    lof.SetWorld(&world);
    float free = 0.0f;
    int64_t answered = 0;
    for (auto _ : state)
    {
        const float line = lof.GetLineOfFireToPoint(tVec3(200.0f, 200.0f, 10.0f), nullptr, tVec3(300.0f, 200.0f, 10.0f), nullptr);
        free += line;
        // A negative result is not counted as an answer, so the reported work falls behind the
        // iteration count if queries stop giving one.
        answered += line >= 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(free);
    }
    state.SetItemsProcessed(state.iterations());
    ReportWork(state, "lines answered", double(answered));
}

void BM_LineOfFire50Candidates(benchmark::State& state)
{
    RunLineOfFire(state, true);
}
BENCHMARK(BM_LineOfFire50Candidates);

void BM_LineOfFireNoCandidates(benchmark::State& state)
{
    RunLineOfFire(state, false);
}
BENCHMARK(BM_LineOfFireNoCandidates);
} // namespace
