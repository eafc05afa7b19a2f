// Two computer armies in contact, 100 and 300 a side (ArmiesInContact.h): soldiers with a gun, legs, orders
// and a unit AI, facing the enemy in locked squads of ten whose move tasks send them at each other with the
// combat reaction, each team run by its computer player. One iteration is one "GameLogic" second in thirty
// ticks, everything on its own timers (tactical AI, squads, unit AIs, weapons, orders, movement); counters:
// the p99 tick in ms and allocations per tick. The baseline is the same battle with the computer players
// stopped, so the ratio shows what the squad AI adds.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Source/Game/AI/bench/ArmiesInContact.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/AI/AIClassRegistration.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/AI/TacticalAI.h"
#include "Source/Game/AI/Tasks.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldClassRegistration.h"

namespace
{
constexpr int32_t kTicksPerSecond = 30;

struct tBattle
{
    Platform::TemporaryDirectory folder;
    int32_t perSide = 0;
    cSoldierBase* base = nullptr;
};

void RegisterBattleClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterAIBenchClasses();
    InstallComputerPlayers();
}

// One world per army size: two blocks 30 units apart, each in squads of ten marching at the other.
tBattle& GetBattle(int32_t perSide)
{
    static std::unique_ptr<tBattle> battle;
    if (battle != nullptr && battle->perSide == perSide)
        return *battle;
    RegisterBattleClasses();
    if (battle == nullptr)
        battle = std::make_unique<tBattle>();
    battle->perSide = perSide;
    Platform::SetCurrentDirectory(battle->folder.GetPath());
    cQVGame* game = cQVGame::GetInstance();
    game->Start();
    game->NewLevel();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    world->BuildSectorGrids(257.0f, 257.0f);
    world->SetPlayerTeam(1);
    world->CreateAIPlayers();
    world->SetGameStarted(true);
    for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
        for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
            GetDamageTable().SetValue(d, a, 1.0f);
    if (battle->base == nullptr)
        battle->base = ArmiesInContact::MakeSoldierBase(100.0f);
    ArmiesInContact::Deploy(*world, *battle->base, perSide, 110.0f, 40.0f);
    return *battle;
}

void RunBattle(benchmark::State& state, bool squadAI)
{
    const int32_t perSide = int32_t(state.range(0));
    GetBattle(perSide);
    SeedRandom(1, 42);
    for (int32_t team = 2; team <= 3; ++team) {
        cAI* ai = GetComputerPlayer(team);
        if (squadAI)
            ai->Start();
        else
            ai->Stop();
    }
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    // A first second so that lists, records and queues have their sizes.
    for (int32_t i = 0; i < kTicksPerSecond; ++i)
        domain->Update(1.0f / float(kTicksPerSecond));
    std::vector<double> ticks;
    const int64_t before = GetBenchHeapObjects();
    for (auto _ : state) {
        for (int32_t i = 0; i < kTicksPerSecond; ++i) {
            const auto start = std::chrono::steady_clock::now();
            domain->Update(1.0f / float(kTicksPerSecond));
            ticks.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    const int64_t allocations = GetBenchHeapObjects() - before;
    std::sort(ticks.begin(), ticks.end());
    state.counters["p99 tick ms"] = ticks.empty() ? 0.0 : ticks[size_t(double(ticks.size() - 1) * 0.99)];
    state.counters["allocs/tick"] = ticks.empty() ? 0.0 : double(allocations) / double(ticks.size());
}

void BM_TwoArmiesInContactWithTheirComputerPlayersForOneSecond(benchmark::State& state) { RunBattle(state, true); }
BENCHMARK(BM_TwoArmiesInContactWithTheirComputerPlayersForOneSecond)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_TwoArmiesInContactWithoutSquadAIBaseline(benchmark::State& state) { RunBattle(state, false); }
BENCHMARK(BM_TwoArmiesInContactWithoutSquadAIBaseline)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
} // namespace
