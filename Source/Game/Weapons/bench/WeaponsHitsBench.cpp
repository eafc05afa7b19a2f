// What hits and fire cost at realistic counts: a compound blast delivered among 200 damageable entities
// (beside a point hit on one, the baseline), 300 burning entities heating one another for one "GameLogic"
// second (beside the same entities cold, whose timers do not run), and the ray test of the hit manager
// against a model (beside the same entity without one).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/SceneDriverRegistration.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Source/Game/World/QVWorld.h"

void EnsureWeaponsBenchClasses();

namespace
{
constexpr float kLevelSide = 128.0f;

// A level with its sector grids, made once.
cQVWorld* EnsureLevel()
{
    static cQVWorld* world = nullptr;
    if (world != nullptr)
        return world;
    EnsureWeaponsBenchClasses();
    RegisterSceneDrivers();
    StartEngine("");
    g_Engine->GetObjectManager()->SetEngineClasses(tEngineClasses::FindRegistered());
    g_Engine->SetLoader("PCLOADER");
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    world = cQVWorld::GetCurrentQVWorld();
    world->BuildSectorGrids(kLevelSide, kLevelSide);
    return world;
}

cSoldierBase* DamageableBase(bool flammable)
{
    auto* base = new cSoldierBase;
    base->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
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
        const tVec3 position(4.0f + float(i % perRow) * spacing, 4.0f + float(i / perRow) * spacing, 0.0f);
        entity->SetPosition(position);
        entity->SetTeam(2);
        entity->NotifyComponents();
        entity->Activate();
        if (cSectorCell* cell = world->GetEntityGrid()->GetCellAt(position))
            world->GetEntityGrid()->LinkMember(entity->GetSectorRecord(), *cell);
        placed.push_back(entity);
    }
    return placed;
}

const std::vector<cSoldier*>& Crowd()
{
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
    const uint64_t before = GetBenchHeapObjects();
    for (auto _ : state)
    {
        cSoldier* target = crowd[size_t(next)];
        next = (next + 37) % int32_t(crowd.size());
        const tVec3 at = target->GetPosition();
        if (compound)
            blast.Apply(target, at.x, at.y, at.z, nullptr, nullptr, 0.0f, 60.0f, 10.0f);
        else
            point.Apply(target, at.x, at.y, at.z, nullptr, nullptr, 0.0f, 60.0f, 10.0f);
        ++hits;
    }
    state.counters["allocs/hit"] = double(GetBenchHeapObjects() - before) / double(hits);
}

void BM_BlastAmongTwoHundredEntities(benchmark::State& state) { RunBlasts(state, true); }
BENCHMARK(BM_BlastAmongTwoHundredEntities)->Unit(benchmark::kMicrosecond);

void BM_PointHitOnOneBaseline(benchmark::State& state) { RunBlasts(state, false); }
BENCHMARK(BM_PointHitOnOneBaseline)->Unit(benchmark::kMicrosecond);

const std::vector<cSoldier*>& Burning()
{
    static std::vector<cSoldier*> fires = PlaceGrid(DamageableBase(true), 300, 5.0f, 20);
    return fires;
}

void RunFires(benchmark::State& state, bool burning)
{
    const std::vector<cSoldier*>& fires = Burning();
    for (cSoldier* entity : fires)
    {
        cFlammability* fire = entity->GetComponent<cFlammability>();
        if (burning && fire->GetState() != kFlammabilityBurning)
            fire->AddHeat(60.0f, true);
        if (!burning)
        {
            fire->Stop();
            fire->SetTemperature(0.0f);
            fire->SetState(kFlammabilityNotBurning);
            fire->SetAccumulatedHeatEnergy(0.0f);
        }
    }
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    // A first second: every fire lit, every list at its size.
    for (int32_t t = 0; t < 30; ++t)
        domain->Update(1.0f / 30.0f);
    const uint64_t before = GetBenchHeapObjects();
    int64_t ticks = 0;
    for (auto _ : state)
        for (int32_t t = 0; t < 30; ++t, ++ticks)
            domain->Update(1.0f / 30.0f);
    state.counters["allocs/tick"] = double(GetBenchHeapObjects() - before) / double(ticks);
    int32_t lit = 0;
    for (cSoldier* entity : fires)
        lit += entity->GetComponent<cFlammability>()->GetState() == kFlammabilityBurning ? 1 : 0;
    state.counters["burning"] = double(lit);
}

void BM_ThreeHundredBurningEntitiesForOneSecond(benchmark::State& state) { RunFires(state, true); }
BENCHMARK(BM_ThreeHundredBurningEntitiesForOneSecond)->Unit(benchmark::kMillisecond);

void BM_ThreeHundredColdEntitiesBaseline(benchmark::State& state) { RunFires(state, false); }
BENCHMARK(BM_ThreeHundredColdEntitiesBaseline)->Unit(benchmark::kMillisecond);

void RunRayTest(benchmark::State& state, bool withModel)
{
    EnsureLevel();
    static cSoldierBase* base = DamageableBase(false);
    static cSoldier* modelled = nullptr;
    static cSoldier* bare = nullptr;
    if (modelled == nullptr)
    {
        modelled = PlaceGrid(base, 1, 1.0f, 1)[0];
        modelled->LoadModel(cString((std::string(QV_SAMPLE_DATA) + "/Models/Box.bmod").c_str()));
        bare = PlaceGrid(base, 1, 1.0f, 1)[0];
    }
    cSoldier* target = withModel ? modelled : bare;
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
    state.counters["found"] = double(found) / double(state.iterations());
}

void BM_RayTestPerHit(benchmark::State& state) { RunRayTest(state, true); }
BENCHMARK(BM_RayTestPerHit)->Unit(benchmark::kMicrosecond);

void BM_RayTestWithoutModelBaseline(benchmark::State& state) { RunRayTest(state, false); }
BENCHMARK(BM_RayTestWithoutModelBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
