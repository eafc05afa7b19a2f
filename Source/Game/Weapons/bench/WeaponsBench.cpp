// Weapons at a realistic unit count: 500 soldiers each firing its weapon at a soldier of the other side
// for one "GameLogic" second (30 ticks: the request when it can fire, the 10 Hz reloads, the shots'
// 30 Hz flight and their hits), with ms per second, the slowest tick (p99 of 30) and allocations per
// tick; beside it the same units only asking whether they can fire, the cost of the reload countdown.
#include <benchmark/benchmark.h>

#include "Source/ClassLists.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"

namespace
{
constexpr int32_t kUnits = 500;
constexpr int32_t kTicks = 30;

struct tBattle
{
    std::vector<cEntity*> shooters;
    std::vector<cEntity*> targets;
    std::vector<cWeapon*> weapons;
};

cSoldierBase* MakeTemplate(bool armed)
{
    auto* base = new cSoldierBase;
    auto* receiver = new cDRSimpleBase;
    // Enough hit points to last every run of the benchmark.
    receiver->GetBody()->SetHP(1.0e9f);
    receiver->GetActBody()->SetHP(1.0e9f);
    base->AddComponentBase(receiver);
    if (armed)
    {
        auto* manager = new cWeaponManagerBase;
        manager->SetActive(true);
        auto* weapon = new cWeaponBase;
        weapon->SetReloadingDelay(0.3f);
        weapon->SetReloadingDelayRandom(0.2f);
        auto* shot = new cDirectShotBase;
        shot->SetVelocity(4.0f);
        shot->SetDamage(new cPointDamage);
        weapon->SetShotBase(shot);
        manager->AddWeaponBase(weapon, -1);
        base->AddComponentBase(manager);
    }
    return base;
}

} // namespace

// The classes, the table and the fixed rate, once for every benchmark of the program.
void EnsureWeaponsBenchClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    TimeSystem::Get()->Init();
    QvClassLists::RegisterThrough<QvClassLists::eCut::Weapons>();
    for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
        for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
            GetDamageTable().SetValue(d, a, 1.0f);
    GetTimeManager()->SetFixedRate(30.0f);
}

namespace
{
// Made once and kept for the whole program.
tBattle& GetBattle()
{
    static tBattle* battle = nullptr;
    if (battle != nullptr)
        return *battle;
    EnsureWeaponsBenchClasses();
    cSoldierBase* armed = MakeTemplate(true);
    cSoldierBase* target = MakeTemplate(false);
    battle = new tBattle;
    for (int32_t i = 0; i < kUnits; ++i)
    {
        auto* shooter = dynamic_cast<cSoldier*>(armed->CreateEntity(false));
        auto* victim = dynamic_cast<cSoldier*>(target->CreateEntity(false));
        const float x = float(i % 25) * 4.0f;
        const float y = float(i / 25) * 4.0f;
        shooter->SetPosition({x, y, 0.0f});
        victim->SetPosition({x + 20.0f, y, 0.0f});
        shooter->SetTeam(1);
        victim->SetTeam(2);
        // Facing the target along +x: its second axis, whose direction is its heading, turned onto the x axis.
        shooter->SetRot(RotationBetweenDirections(tVec3(0.0f, 1.0f, 0.0f), 0.0f, tVec3(1.0f, 0.0f, 0.0f), true));
        shooter->NotifyComponents();
        victim->NotifyComponents();
        shooter->Activate();
        victim->Activate();
        cWeapon* weapon = shooter->GetComponent<cWeaponManager>()->GetWeaponAt(0);
        weapon->SetTargetEntity(victim, 3);
        battle->shooters.push_back(shooter);
        battle->targets.push_back(victim);
        battle->weapons.push_back(weapon);
    }
    return *battle;
}

void RunSecond(benchmark::State& state, bool fire)
{
    tBattle& battle = GetBattle();
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    int64_t requests = 0;
    int64_t asked = 0;
    const auto tick = [&] {
        for (cWeapon* weapon : battle.weapons)
        {
            ++asked;
            if (weapon->CanFire() && fire)
            {
                weapon->RequestFire();
                ++requests;
            }
        }
        domain->Update(1.0f / float(kTicks));
    };
    // A first second so that every pool, list and group has its size.
    for (int32_t t = 0; t < kTicks; ++t)
        tick();
    std::vector<double> ticks;
    ticks.reserve(size_t(kTicks) * 64);
    const uint64_t before = GetBenchHeapObjects();
    requests = 0;
    int64_t seconds = 0;
    for (auto _ : state)
    {
        for (int32_t t = 0; t < kTicks; ++t)
        {
            const auto start = std::chrono::steady_clock::now();
            tick();
            ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        ++seconds;
    }
    std::sort(ticks.begin(), ticks.end());
    state.counters["p99 tick ms"] = ticks.empty() ? 0.0 : ticks[size_t(double(ticks.size() - 1) * 0.99)];
    state.counters["allocs/tick"] = double(GetBenchHeapObjects() - before) / double(seconds * kTicks);
    if (fire)
        ReportWork(state, "shots/tick", double(requests) / double(seconds * kTicks));
    else
        ReportWork(state, "weapons asked", double(asked));
    // The battle's units stop after its baseline, so that later benchmarks time only their own.
    if (!fire)
        for (cEntity* shooter : battle.shooters)
            shooter->Deactivate();
}

void BM_FiveHundredUnitsFireForOneSecond(benchmark::State& state) { RunSecond(state, true); }
BENCHMARK(BM_FiveHundredUnitsFireForOneSecond)->Unit(benchmark::kMillisecond);

void BM_FiveHundredUnitsOnlyAskBaseline(benchmark::State& state) { RunSecond(state, false); }
BENCHMARK(BM_FiveHundredUnitsOnlyAskBaseline)->Unit(benchmark::kMillisecond);
} // namespace
