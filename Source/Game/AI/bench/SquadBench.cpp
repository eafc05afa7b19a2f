// Two squads of 300 soldiers each, declared by squad parameters and bound as a level binds them, run one
// "GameLogic" second: ten updates and the half-second refresh of centre and strength, and the trigger
// check with "Loss" limits on both rules; ms per second and heap objects per second. Beside it the same
// sums taken straight from a plain array of the members, the least a squad's second can cost.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <cstdint>
#include <vector>

#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Libs/Engine/EngineClassRegistration.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassRegistration.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/VirtualTimeManager.h"
#include "Libs/Runtime/Clock.h"
#include "Libs/Scene/SceneClassRegistration.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/AI/AIClassRegistration.h"
#include "Source/Game/AI/AISquad.h"
#include "Source/Game/AI/SquadParams.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIBase.h"
#include "Source/Game/Commands/CommandsClassRegistration.h"
#include "Source/Game/Controllers/ControllersClassRegistration.h"
#include "Source/Game/Entities/EntitiesClassRegistration.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameClassRegistration.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Movement/MovementClassRegistration.h"
#include "Source/Game/Terrain/TerrainClassRegistration.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponsClassRegistration.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldClassRegistration.h"

namespace
{
// The fill loop in GetSquadArmies and the indexing in PlainSumsSecond both use this size, so the
// two must keep sharing it.
constexpr int32_t kSquadMembers = 300;
// Thirty steps of 1/30 each add up to the one second that SquadSecond stands for; the step length
// is derived from this count.
constexpr int32_t kSquadSteps = 30;

// Both benchmarks run on this one set. The members lie side by side in one array: indices 0 to 299
// are "Blue", 300 to 599 "Red". PlainSumsSecond finds a side by that order alone.
struct tSquadArmies
{
    Platform::TemporaryDirectory folder;
    std::vector<cSoldier*> members;
    std::vector<cAISquadObject*> squads;
};

// Made once for the program; joins the world another benchmark of this program may have made.
tSquadArmies& GetSquadArmies()
{
    // Kept behind a pointer that is not deleted, so the folder that may be the current directory
    // and the soldiers stay in place between runs. The library may call a benchmark function
    // several times while it settles on an iteration count, and each call has to find the same
    // armies.
    static tSquadArmies* armies = nullptr;
    if (armies != nullptr)
        return *armies;
    armies = new tSquadArmies;
    if (cQVWorld::GetCurrentQVWorld() == nullptr) {
        RegisterAIBenchClasses();
        Platform::SetCurrentDirectory(armies->folder.GetPath());
        cQVGame* game = cQVGame::GetInstance();
        game->Start();
        game->NewLevel();
        cQVWorld::GetCurrentQVWorld()->BuildSectorGrids(257.0f, 257.0f);
        cQVWorld::GetCurrentQVWorld()->SetGameStarted(true);
    }
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // All 600 soldiers are created from this one base, so the hit points and both components are
    // set on it before the first CreateEntity.
    auto* soldierBase = new cSoldierBase;
    soldierBase->SetSectorMethod(kSectorByPosition);
    auto* receiver = new cDRSimpleBase;
    receiver->GetBody()->SetHP(100.0f);
    receiver->GetActBody()->SetHP(100.0f);
    soldierBase->AddComponentBase(receiver);
    soldierBase->AddComponentBase(new cUnitAIBase);
    auto* paramsBase = new cSquadParamsBase;
    paramsBase->SetSectorMethod(kSectorByPosition);
    const char* names[2] = {"Blue", "Red"};
    std::vector<cSquadParams*> params;
    for (int32_t side = 0; side < 2; ++side) {
        auto* p = dynamic_cast<cSquadParams*>(paramsBase->CreateEntity(true));
        p->SetSquadName(cString(names[side]));
        p->SetRetreatTrigger(kTriggerLoss);
        p->SetRetreatTriggerParam(0.25f);
        p->SetHelpTrigger(kTriggerLoss);
        p->SetHelpTriggerParam(0.5f);
        p->NotifyComponents();
        params.push_back(p);
        for (int32_t i = 0; i < kSquadMembers; ++i) {
            auto* unit = dynamic_cast<cSoldier*>(soldierBase->CreateEntity(true));
            // Ranks of 20, 1.5 apart, 15 ranks deep. Blue spans x from 20 to 48.5, Red from 20 +
            // 120 * 1.5 = 200 to 228.5, and both span y from 20 to 41, inside the 257 by 257
            // passed to BuildSectorGrids above.
            unit->SetPosition({20.0f + float(side * 120 + i % 20) * 1.5f, 20.0f + float(i / 20) * 1.5f, 0.0f});
            unit->SetTeam(2 + side);
            unit->SetSquadName(cString(names[side]));
            unit->NotifyComponents();
            armies->members.push_back(unit);
        }
    }
    // Sent once every soldier has its squad name and place; the squads are fetched from their
    // parameters only after it.
    GetMessageManager()->Dispatch(world, int32_t(cQVWorld::GetClassDescriptor()->GetClassId()), kQVWorldMsgLevelStarted,
                                  cString(), nullptr);
    for (cSquadParams* p : params)
        armies->squads.push_back(p->GetSquad());
    // Only the squads' timers run: the members think elsewhere.
    for (cSoldier* unit : armies->members)
        if (cUnitAIComponent* mind = cUnitAIComponent::Of(unit))
            mind->RemoveTimers();
    return *armies;
}

// Advances the whole shared time domain, so whatever other timers are left on it are timed too.
// The parameter is unused and is there to match the signature MeasureSquads takes.
void SquadSecond(tSquadArmies&)
{
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    for (int32_t i = 0; i < kSquadSteps; ++i)
        domain->Update(1.0f / float(kSquadSteps));
}

// The same sums, ten times, from a plain array: no lists, timers or triggers.
void PlainSumsSecond(tSquadArmies& armies)
{
    for (int32_t update = 0; update < 10; ++update)
        for (int32_t side = 0; side < 2; ++side) {
            tVec3 centre;
            float hp = 0.0f;
            float maxHp = 0.0f;
            for (int32_t i = 0; i < kSquadMembers; ++i) {
                // Side 1, soldier 5 is index 1 * 300 + 5 = 305.
                cSoldier* unit = armies.members[size_t(side * kSquadMembers + i)];
                // The maximum counts the fallen as well, while the centre and the current hit
                // points take only the living.
                maxHp += unit->GetMaxHitPoints();
                if (unit->Alive) {
                    centre = centre + unit->GetPosition();
                    hp += unit->GetHitPoints();
                }
            }
            // Nothing else reads the sums, so without these two calls the compiler could drop the
            // loops being timed.
            benchmark::DoNotOptimize(centre);
            benchmark::DoNotOptimize(hp + maxHp);
        }
}

void MeasureSquads(benchmark::State& state, void (*second)(tSquadArmies&))
{
    tSquadArmies& armies = GetSquadArmies();
    // One untimed second first, so that allocations made only on a first run stay out of the
    // count, which starts after it.
    second(armies);
    const int64_t before = GetBenchHeapObjects();
    int64_t seconds = 0;
    for (auto _ : state) {
        second(armies);
        ++seconds;
    }
    state.counters["allocs/second"] = double(GetBenchHeapObjects() - before) / double(seconds);
    // The count comes from the squads for the baseline too, so both benchmarks report their work
    // on the same scale.
    ReportWork(state, "members", double(armies.squads[0]->GetUnitCount(true) + armies.squads[1]->GetUnitCount(true)));
}

void BM_TwoSquadsOf300UpdateAndCheckTriggersForOneSecond(benchmark::State& state) { MeasureSquads(state, &SquadSecond); }
BENCHMARK(BM_TwoSquadsOf300UpdateAndCheckTriggersForOneSecond)->Unit(benchmark::kMillisecond);

void BM_TwoSquadsOf300PlainSumsBaseline(benchmark::State& state) { MeasureSquads(state, &PlainSumsSecond); }
BENCHMARK(BM_TwoSquadsOf300PlainSumsBaseline)->Unit(benchmark::kMillisecond);
} // namespace
