// What hits and fire cost at realistic counts: a compound blast delivered among 200 damageable entities
// (beside a point hit on one, the baseline), 300 burning entities heating one another for one "GameLogic"
// second (beside the same fires kept in plain arrays, each heating its neighbours found by distance over
// all), and the ray test of the hit manager against a model (beside a slab test against the model's box).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/QVWorld.h"

// Defined in WeaponsBench.cpp and declared by hand here. It has to stay outside the unnamed
// namespace in both places, or the two would not link.
void EnsureWeaponsBenchClasses();

namespace
{
// Must cover the grids placed below: the widest, 300 entities in rows of 20 at spacing 5, reaches
// x = 4 + 19 * 5 = 99 and y = 4 + 14 * 5 = 74.
constexpr float kLevelSide = 128.0f;

// A level with its sector grids, made once.
cQVWorld* EnsureLevel()
{
    static cQVWorld* world = nullptr;
    if (world != nullptr)
        return world;
    // The classes and the fixed rate come before the engine and the game are started.
    EnsureWeaponsBenchClasses();
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    // Read only after NewLevel, since the world belongs to the current level.
    world = cQVWorld::GetCurrentQVWorld();
    world->BuildSectorGrids(kLevelSide, kLevelSide);
    return world;
}

cSoldierBase* DamageableBase(bool flammable)
{
    auto* base = new cSoldierBase;
    base->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
    // The entities are kept between runs, so they need hit points enough to outlast them; a death
    // would change the work being timed.
    receiver->GetBody()->SetHP(1.0e9f);
    receiver->GetActBody()->SetHP(1.0e9f);
    base->AddComponentBase(receiver);
    if (flammable)
    {
        auto* fire = new cFlammabilityBase;
        // Burning for ever: no damage, and the fire feeds itself.
        fire->SetDamageTempLimit(1000.0f);
        base->AddComponentBase(fire);
    }
    return base;
}

// Entities on a grid of the spacing, filed in the sector grid by their positions.
std::vector<cSoldier*> PlaceGrid(cSoldierBase* base, int32_t count, float spacing, int32_t perRow)
{
    cQVWorld* world = EnsureLevel();
    std::vector<cSoldier*> placed;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* entity = dynamic_cast<cSoldier*>(base->CreateEntity(true));
        // With spacing 3 and 20 per row, entity 0 stands at (4, 4) and entity 21, second in the
        // second row, at (7, 7).
        const tVec3 position(4.0f + float(i % perRow) * spacing, 4.0f + float(i / perRow) * spacing, 0.0f);
        entity->SetPosition(position);
        entity->SetTeam(2);
        entity->NotifyComponents();
        entity->Activate();
        // A position outside the grid has no cell; such an entity is placed but not linked.
        if (cSectorCell* cell = world->GetEntityGrid()->GetCellAt(position))
            world->GetEntityGrid()->LinkMember(entity->GetSectorRecord(), *cell);
        placed.push_back(entity);
    }
    return placed;
}

const std::vector<cSoldier*>& Crowd()
{
    // Built on the first call only, so every blast and point hit run shares the same 200 entities.
    static std::vector<cSoldier*> crowd = PlaceGrid(DamageableBase(false), 200, 3.0f, 20);
    return crowd;
}

void RunBlasts(benchmark::State& state, bool compound)
{
    const std::vector<cSoldier*>& crowd = Crowd();
    cCompoundDamage blast;
    blast.GetBlast()->SetHP(5.0f);
    cPointDamage point;
    int32_t next = 0;
    int64_t hits = 0;
    // Taken after the crowd and the damage objects exist, so that their allocations are not
    // charged to the hits.
    const uint64_t before = GetBenchHeapObjects();
    for (auto _ : state)
    {
        cSoldier* target = crowd[size_t(next)];
        // 37 and 200 share no factor, so all 200 entities are hit once before one repeats: 0, 37,
        // 74, 111, 148, 185, 22 and so on.
        next = (next + 37) % int32_t(crowd.size());
        const tVec3 at = target->GetPosition();
        // Both kinds get the same arguments, so the times differ by the damage class alone.
        if (compound)
            blast.Apply(target, at.x, at.y, at.z, nullptr, nullptr, 0.0f, 60.0f, 10.0f);
        else
            point.Apply(target, at.x, at.y, at.z, nullptr, nullptr, 0.0f, 60.0f, 10.0f);
        ++hits;
    }
    state.counters["allocs/hit"] = double(GetBenchHeapObjects() - before) / double(hits);
    ReportWork(state, "hits", double(hits));
}

void BM_BlastAmongTwoHundredEntities(benchmark::State& state) { RunBlasts(state, true); }
BENCHMARK(BM_BlastAmongTwoHundredEntities)->Unit(benchmark::kMicrosecond);

void BM_PointHitOnOneBaseline(benchmark::State& state) { RunBlasts(state, false); }
BENCHMARK(BM_PointHitOnOneBaseline)->Unit(benchmark::kMicrosecond);

// An entity with the box model, made once.
cSoldier* BoxTarget()
{
    static cSoldier* modelled = nullptr;
    if (modelled == nullptr)
    {
        modelled = PlaceGrid(DamageableBase(false), 1, 1.0f, 1)[0];
        modelled->LoadModel(cString((std::string(QV_SAMPLE_DATA) + "/Models/Box.bmod").c_str()));
    }
    return modelled;
}

const std::vector<cSoldier*>& Burning()
{
    static std::vector<cSoldier*> fires = PlaceGrid(DamageableBase(true), 300, 5.0f, 20);
    return fires;
}

// Every fire lit and a first second run: every list at its size.
void LightAll(const std::vector<cSoldier*>& fires)
{
    for (cSoldier* entity : fires)
    {
        cFlammability* fire = entity->GetComponent<cFlammability>();
        // Both fire benchmarks call this on the same entities; those already burning get no extra
        // heat.
        if (fire->GetState() != kFlammabilityBurning)
            fire->AddHeat(60.0f, true);
    }
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    for (int32_t t = 0; t < 30; ++t)
        domain->Update(1.0f / 30.0f);
}

void BM_ThreeHundredBurningEntitiesForOneSecond(benchmark::State& state)
{
    const std::vector<cSoldier*>& fires = Burning();
    // Outside the timed loop, so lighting and first growth of the lists are not measured.
    LightAll(fires);
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    const uint64_t before = GetBenchHeapObjects();
    int64_t ticks = 0;
    // One iteration is 30 updates of 1/30 s, one second of game time.
    for (auto _ : state)
        for (int32_t t = 0; t < 30; ++t, ++ticks)
            domain->Update(1.0f / 30.0f);
    state.counters["allocs/tick"] = double(GetBenchHeapObjects() - before) / double(ticks);
    // Counted after the run as a check on the load: fewer than 300 means that some fires went out
    // and less work was timed.
    int32_t lit = 0;
    for (cSoldier* entity : fires)
        lit += entity->GetComponent<cFlammability>()->GetState() == kFlammabilityBurning ? 1 : 0;
    ReportWork(state, "burning", double(lit));
}
BENCHMARK(BM_ThreeHundredBurningEntitiesForOneSecond)->Unit(benchmark::kMillisecond);

// The same fires' rule over plain arrays at the fires' 20 Hz, from the fires' state after their first
// second: cooling, temperature, lighting and going out, and heat to every neighbour within range, found by
// distance over all 300.
void BM_ThreeHundredFiresInPlainArraysBaseline(benchmark::State& state)
{
    const std::vector<cSoldier*>& entities = Burning();
    LightAll(entities);
    // All the fires come from one template, so the first one's values hold for the whole set.
    const auto& base = *dynamic_cast<const cFlammabilityBase*>(entities[0]->GetComponent<cFlammability>()->GetBase());
    const size_t count = entities.size();
    std::vector<float> x(count);
    std::vector<float> y(count);
    std::vector<float> temperature(count, 0.0f);
    std::vector<float> heat(count, 0.0f);
    std::vector<uint8_t> burning(count, 0);
    for (size_t i = 0; i < count; ++i)
    {
        const cFlammability& fire = *entities[i]->GetComponent<cFlammability>();
        x[i] = entities[i]->GetPosition().x;
        y[i] = entities[i]->GetPosition().y;
        temperature[i] = fire.GetTemperature();
        heat[i] = fire.GetAccumulatedHeatEnergy();
        burning[i] = fire.GetState() == kFlammabilityBurning ? 1 : 0;
    }
    const float elapsed = 1.0f / 20.0f;
    const float limit = base.GetFlamingTempLimit();
    const float range = base.GetHeatingRangeMax();
    // 0.05 is the length of a 20 Hz step, which turns the limit into an amount per step.
    const float inputLimit = base.GetMaxInputHeat() * 0.05f;
    int64_t transfers = 0;
    const auto step = [&]
    {
        // Fires are updated in place: heat given to a higher index is used in this same step, heat
        // given to a lower one waits for the next.
        for (size_t i = 0; i < count; ++i)
        {
            // Cooling may push the heat below zero, and that is what lowers the temperature.
            heat[i] -= (burning[i] != 0 ? base.GetCoolingPowerIfBurning() : base.GetCoolingPower()) * elapsed;
            const float old = temperature[i];
            temperature[i] = std::clamp(temperature[i] + heat[i], 0.0f, 100.0f);
            // Going out and lighting have separate thresholds. With a limit of 50, a fire goes out
            // below 35 and lights on rising to 50; in between it keeps its state.
            if (temperature[i] < limit * 0.7f)
                burning[i] = 0;
            if (temperature[i] >= limit && old < limit)
                burning[i] = 1;
            // A fire that has cooled below the limit but still burns heats no neighbour.
            if (burning[i] != 0 && temperature[i] >= limit)
                for (size_t j = 0; j < count; ++j)
                {
                    // No grid helps here: with all 300 burning, one step looks at 300 * 300 =
                    // 90000 pairs.
                    const float dx = x[j] - x[i];
                    const float dy = y[j] - y[i];
                    const float distance = std::sqrt(dx * dx + dy * dy);
                    if (j == i || distance > range)
                        continue;
                    // The power runs linearly from its value at the minimum range to that at the
                    // maximum; times the step length it is the heat of one step.
                    const float given = LinearRamp(base.GetHeatingRangeMin(), range, base.GetHeatingPowerAtRangeMin(),
                                                   base.GetHeatingPowerAtRangeMax(), distance) *
                                        elapsed;
                    if (given >= 0.0001f)
                        heat[j] = std::min(heat[j] + base.GetHeatingMult() * given, inputLimit);
                    // Counts every neighbour in range, even when the heat was too small to be
                    // added.
                    ++transfers;
                }
            // This step's heat is spent; whatever arrives from later fires starts the next sum.
            heat[i] = 0.0f;
        }
    };
    for (auto _ : state)
    {
        // 20 steps of 1/20 s are one second, the same span as the 30 ticks of the real fires.
        for (int32_t t = 0; t < 20; ++t)
            step();
        // Keeps the compiler from dropping the array work as unused.
        benchmark::DoNotOptimize(heat.data());
    }
    int32_t lit = 0;
    for (uint8_t fire : burning)
        lit += fire;
    ReportWork(state, "burning", double(lit));
    ReportWork(state, "heat transfers", double(transfers));
}
BENCHMARK(BM_ThreeHundredFiresInPlainArraysBaseline)->Unit(benchmark::kMillisecond);

void BM_RayTestPerHit(benchmark::State& state)
{
    EnsureLevel();
    cSoldier* target = BoxTarget();
    // The ray passes half a unit above the entity's position, along +x.
    const tVec3 aim = target->GetPosition() + tVec3(0.0f, 0.0f, 0.5f);
    const tVec3 direction(1.0f, 0.0f, 0.0f);
    int64_t found = 0;
    for (auto _ : state)
    {
        tVec3 impact;
        tVec3 normal;
        found += cHitManager::FindImpactPoint(target, aim, direction, impact, normal) ? 1 : 0;
        benchmark::DoNotOptimize(impact);
    }
    ReportWork(state, "found", double(found));
}
BENCHMARK(BM_RayTestPerHit)->Unit(benchmark::kMicrosecond);

// The same ray from the same start against the model's box at the entity's place: the slab test.
void BM_RayTestAgainstTheBoxBaseline(benchmark::State& state)
{
    cSoldier* target = BoxTarget();
    const tBoundingBox& local = *target->GetModel()->GetLocalBoundingBox();
    const tVec3 place = target->GetPosition();
    // Shifting the local box is enough because PlaceGrid sets a position and no rotation.
    const tVec3 low = place + local.min;
    const tVec3 high = place + local.max;
    // Half the box's diagonal. For a box of side 1 that is about 0.866, so backing off this far
    // from its centre starts the ray outside.
    const float radius = (local.max - local.min).Length() * 0.5f;
    tVec3 aim = place + tVec3(0.0f, 0.0f, 0.5f);
    tVec3 direction(1.0f, 0.0f, 0.0f);
    int64_t found = 0;
    for (auto _ : state)
    {
        // Opaque each time, as the hit manager's are: the test may not leave the loop.
        benchmark::DoNotOptimize(aim);
        benchmark::DoNotOptimize(direction);
        const tVec3 start = aim - direction * radius;
        float enter = 0.0f;
        float leave = 1.0e30f;
        int32_t axis = -1;
        bool hit = true;
        for (int32_t a = 0; a < 3 && hit; ++a)
        {
            // Reads the vector as an array, which relies on x, y and z lying next to each other in
            // that order.
            const float from = (&start.x)[a];
            const float d = (&direction.x)[a];
            const float lo = (&low.x)[a];
            const float hi = (&high.x)[a];
            // The ray runs parallel to these two faces, so dividing is out; it can hit only if it
            // starts between them. With direction +x this is the case for y and z.
            if (d == 0.0f)
            {
                hit = from >= lo && from <= hi;
                continue;
            }
            // For faces at -0.5 and 0.5, a start at -0.866 and d = 1, the distances are 0.366 and
            // 1.366. The ray enters at 0.366, which puts the impact at x = -0.5.
            const float t0 = (lo - from) / d;
            const float t1 = (hi - from) / d;
            const float nearT = std::fmin(t0, t1);
            // Since enter begins at 0, a ray starting inside the box never sets the axis and gets
            // no normal.
            if (nearT > enter)
            {
                enter = nearT;
                axis = a;
            }
            leave = std::fmin(leave, std::fmax(t0, t1));
            // Entering one pair of faces after leaving another is a miss, which also ends the
            // loop.
            hit = enter <= leave;
        }
        tVec3 impact = start + direction * enter;
        tVec3 normal;
        // The normal faces against the ray: moving along +x, it meets the low x face, whose normal
        // is -1.
        if (hit && axis >= 0)
            (&normal.x)[axis] = (&direction.x)[axis] > 0.0f ? -1.0f : 1.0f;
        benchmark::DoNotOptimize(impact);
        benchmark::DoNotOptimize(normal);
        found += hit ? 1 : 0;
    }
    ReportWork(state, "found", double(found));
}
BENCHMARK(BM_RayTestAgainstTheBoxBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
