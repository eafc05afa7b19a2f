// The unit AIs' list refresh at a realistic unit count: two armies of 100 and 300 soldiers in contact, each
// unit refreshing its enemy, friend and mount-target lists once per "GameLogic" second (the close-units
// refresh at its template's frequency and a multiplier of 1), with ms per second and allocations per
// second; beside it the brute-force scan that classifies every unit of both armies for every unit. For these
// two every unit looks around itself (no unit copies a friend's lists, a draw the scan has no part in), so
// both keep the same records and their ratio compares the same work. The same
// armies think: five think steps a second for every unit (targets, position, heading, the end of combat,
// morale) each followed by the executor's request of every action, with ms per second, the p99 step and
// allocations per step; the list refresh above is its baseline.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Runtime/CustomAllocRequests.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/AI/AIClassRegistration.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/HumanController.h"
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
constexpr int32_t kBlue = 100;
constexpr int32_t kRed = 300;
constexpr float kSpacing = 4.0f;

struct tArmies
{
    // The level goes with the armies: its world holds and destroys the units.
    ~tArmies() { cQVGame::GetInstance()->DestroyWorld(); }

    Platform::TemporaryDirectory folder;
    std::vector<cSoldier*> units;
    std::vector<cUnitAIComponent*> minds;
};

// `ownEyes`: every unit looks around itself at each refresh, never taking a friend's lists instead.
cSoldierBase* MakeTemplate(bool ownEyes)
{
    auto* base = new cSoldierBase;
    base->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(100.0f);
    receiver->GetActBody()->SetHP(100.0f);
    base->AddComponentBase(receiver);
    auto* manager = new cWeaponManagerBase;
    manager->SetActive(true);
    auto* weapon = new cWeaponBase;
    weapon->SetMaxRange(60.0f);
    auto* shot = new cDirectShotBase;
    shot->SetDamage(new cPointDamage);
    weapon->SetShotBase(shot);
    manager->AddWeaponBase(weapon, -1);
    base->AddComponentBase(manager);
    // Legs and an executor able to move, turn and attack: what a unit needs to choose targets and places.
    auto* executor = new cUnitCommandExecutorBase;
    executor->SetAbleToMove(true);
    executor->SetAbleToTurn(true);
    executor->SetAbleToAttack(true);
    base->AddComponentBase(executor);
    base->AddComponentBase(new cHumanControllerBase);
    auto* ai = new cUnitAIBase;
    base->AddComponentBase(ai);
    // The chance of taking a friend's lists is divided by the modifier: none at infinity. Set after the
    // template joins, which fixes some settings.
    if (ownEyes)
        ai->SetLookAroundChanceModifier(std::numeric_limits<float>::infinity());
    return base;
}

// A level and armies of the benchmark's own, so that no benchmark starts from the lists or pools another
// left: blue in a 10 x 10 block, red in a 20 x 15 block in front of it, the front ranks 12 units apart. A
// new level replaces the world, and the last benchmark's units with it.
std::unique_ptr<tArmies> MakeArmies(bool ownEyes)
{
    RegisterAIBenchClasses();
    auto armies = std::make_unique<tArmies>();
    Platform::SetCurrentDirectory(armies->folder.GetPath());
    cQVGame* game = cQVGame::GetInstance();
    static const bool started = [game] {
        game->Start();
        return true;
    }();
    (void)started;
    game->NewLevel();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    world->BuildSectorGrids(257.0f, 257.0f);
    world->SetGameStarted(true);
    for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
        for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
            GetDamageTable().SetValue(d, a, 1.0f);
    static cSoldierBase* const templates[2] = {MakeTemplate(false), MakeTemplate(true)};
    cSoldierBase* base = templates[ownEyes ? 1 : 0];
    cSectorGrid* grid = world->GetSectorGrid();
    for (int32_t i = 0; i < kBlue + kRed; ++i) {
        const bool blue = i < kBlue;
        const int32_t k = blue ? i : i - kBlue;
        const int32_t columns = blue ? 10 : 20;
        const float x = (blue ? 40.0f : 88.0f) + float(k / columns) * kSpacing;
        const float y = 40.0f + float(k % columns) * kSpacing;
        auto* unit = dynamic_cast<cSoldier*>(base->CreateEntity(true));
        unit->SetPosition({x, y, 0.0f});
        unit->SetTeam(blue ? 2 : 3);
        unit->GetDetectionState()->SetVisible(1);
        unit->SetFOWRangeInnerRadius(40.0f);
        unit->NotifyComponents();
        unit->Activate();
        if (cSectorCell* cell = grid->GetCellAt(unit->GetPosition()))
            grid->LinkMember(unit->GetSectorRecord(), *cell);
        armies->units.push_back(unit);
        armies->minds.push_back(cUnitAIComponent::Of(unit));
    }
    // The timers stay out of the measurement: each list refresh is called once per second below.
    for (cUnitAIComponent* mind : armies->minds)
        mind->RemoveTimers();
    return armies;
}

void Measure(benchmark::State& state, void (*second)(tArmies&))
{
    const std::unique_ptr<tArmies> owned = MakeArmies(true);
    tArmies& armies = *owned;
    SeedRandom(1, 42);
    // A first second so that every list has its records and every scratch list its size.
    second(armies);
    const int64_t before = GetBenchHeapObjects();
    int64_t seconds = 0;
    for (auto _ : state) {
        second(armies);
        ++seconds;
    }
    state.counters["allocs/second"] = double(GetBenchHeapObjects() - before) / double(seconds);
    int64_t enemies = 0;
    for (cUnitAIComponent* mind : armies.minds)
        enemies += mind->GetEnemyCount();
    ReportWork(state, "enemy records", double(enemies));
}

void RefreshSecond(tArmies& armies)
{
    for (cUnitAIComponent* mind : armies.minds)
        mind->RefreshLists(1.0f, 0, nullptr);
}

void BruteForceSecond(tArmies& armies)
{
    for (cUnitAIComponent* mind : armies.minds) {
        for (cSoldier* unit : armies.units)
            mind->ClassifyUnit(unit, cFlags(0));
        mind->UpdateFriends(1.0f);
        mind->UpdateEnemies(1.0f);
    }
}

// The main refresh runs 5 times a "GameLogic" second at a multiplier of 1.
constexpr int32_t kThinkSteps = 5;

void ThinkStep(tArmies& armies)
{
    for (cUnitAIComponent* mind : armies.minds)
        mind->Refresh(1.0f / float(kThinkSteps), 0);
    for (cUnitAIComponent* mind : armies.minds)
        mind->ExecuteActions(cFlags(0xFFFF), cFlags(0));
}

void BM_TwoArmiesInContactThinkForOneSecond(benchmark::State& state)
{
    const std::unique_ptr<tArmies> owned = MakeArmies(false);
    tArmies& armies = *owned;
    SeedRandom(1, 42);
    // The lists filled and a first second thought, so that every list and scratch list has its size.
    RefreshSecond(armies);
    for (int32_t t = 0; t < kThinkSteps; ++t)
        ThinkStep(armies);
    std::vector<double> steps;
    steps.reserve(size_t(kThinkSteps) * 256);
    const int64_t before = GetBenchHeapObjects();
    const uint64_t poolBefore = GetCustomAllocRequests();
    int64_t seconds = 0;
    for (auto _ : state) {
        for (int32_t t = 0; t < kThinkSteps; ++t) {
            const auto start = std::chrono::steady_clock::now();
            ThinkStep(armies);
            steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        ++seconds;
    }
    const int64_t made = GetBenchHeapObjects() - before;
    const uint64_t pooled = GetCustomAllocRequests() - poolBefore;
    std::sort(steps.begin(), steps.end());
    state.counters["p99 step ms"] = steps.empty() ? 0.0 : steps[size_t(double(steps.size() - 1) * 0.99)];
    state.counters["allocs/step"] = double(made) / double(seconds * kThinkSteps);
    state.counters["pool blocks/step"] = double(pooled) / double(seconds * kThinkSteps);
    int64_t aiming = 0;
    for (cUnitAIComponent* mind : armies.minds)
        aiming += mind->GetWeaponAICount() > 0 && mind->GetWeaponAI(0)->GetBestTarget().Target.GetType() != 0 ? 1 : 0;
    ReportWork(state, "units with a target", double(aiming));
}
BENCHMARK(BM_TwoArmiesInContactThinkForOneSecond)->Unit(benchmark::kMillisecond);

void BM_TwoArmiesInContactRefreshTheirListsForOneSecond(benchmark::State& state) { Measure(state, &RefreshSecond); }
BENCHMARK(BM_TwoArmiesInContactRefreshTheirListsForOneSecond)->Unit(benchmark::kMillisecond);

void BM_TwoArmiesInContactBruteForceScanBaseline(benchmark::State& state) { Measure(state, &BruteForceSecond); }
BENCHMARK(BM_TwoArmiesInContactBruteForceScanBaseline)->Unit(benchmark::kMillisecond);
} // namespace
