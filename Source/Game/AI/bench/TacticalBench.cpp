// Two computer armies that fight while they march through each other, 300 and 1000 a side
// (ArmiesInContact.h): soldiers with a gun, legs, orders and a unit AI in locked squads of ten, the front
// ranks 30 units apart (within reach and sight of 40, so the fight starts at once and lasts the run), whose
// move tasks send them through each other, each team run by its computer player, in a world with the
// program's movement service, unit orders and movement grids. Everything runs on its own timers (tactical
// AI, squads, unit AIs, weapons, orders, path searches, walking); one iteration is one "GameLogic" second
// of thirty ticks, the time of the ticks alone. Ticks from the first shot on are the fight's, those before
// the march's; both are counted, and the p99 is taken of all ticks and of the fight's alone, on the wall
// clock and in the thread's processor time (what a loaded machine still measures fairly). Work: shots
// fired, the fallen, metres walked and paths found. Also allocations per tick (of all ticks, of the ticks
// after the first, and of the last quarter, past the first seconds' filling of the pools) and what the
// path searches did: searches started and abandoned, found paths dropped because the way ahead was taken,
// and searches still open at the end (at 1000 a side the searches' shared budget of steps a tick is what
// keeps squads waiting for their paths). The baseline is the same armies with the computer players stopped
// (nobody is sent anywhere, though the front ranks still shoot), so the ratio shows what the march adds.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/Game/AI/bench/AIBenchClasses.h"
#include "Source/Game/AI/bench/ArmiesInContact.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/ThreadCpuTime.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/Game/AI/ComputerPlayer.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Game/GameTables.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Weapons/Damage.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kTicksPerSecond = 30;
// The fight lasts the run; at test size its first seconds, in which the first shots fall and the first
// paths are found and walked.
constexpr int64_t kSeconds = 20;
constexpr int64_t kTestSizeSeconds = 6;
const int64_t kRunSeconds = BenchIterations(kSeconds) == 1 ? kTestSizeSeconds : kSeconds;

// A level of the benchmark's own, gone with it, so that no benchmark sees another's soldiers.
struct tBattle
{
    ~tBattle()
    {
        // The squads made here (a task's own go with it); left, they would go on ticking in the next world.
        for (tObjectRef<cAISquadObject>& squad : squads)
            if (squad.Get() != nullptr && squad->GetSquadParams() == nullptr)
                delete squad.Get();
        soldiers.clear();
        cQVGame::GetInstance()->DestroyWorld();
        if (base != nullptr)
            base->Delete();
        // The timers left go now, not at the next battle's start, so that their blocks are given back with
        // the rest: the next benchmark starts as cold as one run alone.
        GetTimeManager()->ResetDomain(kGameLogicDomain);
        ReleaseRecycledBlocks();
    }

    Platform::TemporaryDirectory folder;
    cSoldierBase* base = nullptr;
    std::vector<tObjectRef<cSoldier>> soldiers;
    std::vector<tObjectRef<cAISquadObject>> squads;
};

void RegisterBattleClasses()
{
    static const bool registered = [] {
        RegisterAIBenchClasses();
        ArmiesInContact::InstallBattleServices();
        cQVGame::GetInstance()->Start();
        return true;
    }();
    (void)registered;
}

// Two blocks in ranks of 40, 30 apart across a level of 385, each squad of ten sent 120 at the other side.
std::unique_ptr<tBattle> MakeBattle(int32_t perSide)
{
    RegisterBattleClasses();
    // The game's clock and its timer groups as a program of its own has them: a clock already far on
    // rounds the timers' times otherwise, and the fight takes another course.
    GetTimeManager()->ResetDomain(kGameLogicDomain);
    auto battle = std::make_unique<tBattle>();
    Platform::SetCurrentDirectory(battle->folder.GetPath());
    cQVGame* game = cQVGame::GetInstance();
    game->NewLevel();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    // The size makes the map layers, the movement grids with them, and the entity grids.
    world->SetSize(tVec2(385.0f, 385.0f));
    world->SetPlayerTeam(1);
    world->CreateAIPlayers();
    world->SetGameStarted(true);
    for (int32_t d = 0; d < cDamageTable::kLevels; ++d)
        for (int32_t a = 0; a < cDamageTable::kLevels; ++a)
            GetDamageTable().SetValue(d, a, 1.0f);
    // Ten hit points: five to ten hits fell a soldier, so the fight has its losses within the run.
    battle->base = ArmiesInContact::MakeSoldierBase(10.0f);
    ArmiesInContact::tLayout layout;
    layout.RankLength = 40;
    layout.Gap = 30.0f;
    layout.March = 120.0f;
    battle->soldiers = ArmiesInContact::Deploy(*world, *battle->base, perSide, 160.0f, 130.0f, &battle->squads, layout);
    return battle;
}

void RunBattle(benchmark::State& state, bool squadAI)
{
    const int32_t perSide = int32_t(state.range(0));
    const std::unique_ptr<tBattle> battle = MakeBattle(perSide);
    cQVWorld& world = *cQVWorld::GetCurrentQVWorld();
    SeedRandom(1, 42);
    for (int32_t team = 2; team <= 3; ++team) {
        cAI* ai = GetComputerPlayer(team);
        if (squadAI)
            ai->Start();
        else
            ai->Stop();
    }
    cVirtualTimeManager* domain = GetTimeManager()->FindOrCreateDomain(kGameLogicDomain);
    ArmiesInContact::cTally tally(battle->soldiers);
    std::vector<double> ticks;
    std::vector<double> cpuTicks;
    std::vector<double> fightTicks;
    std::vector<double> fightCpuTicks;
    int64_t marchTicks = 0;
    ticks.reserve(size_t(kRunSeconds * kTicksPerSecond));
    cpuTicks.reserve(ticks.capacity());
    fightTicks.reserve(ticks.capacity());
    fightCpuTicks.reserve(ticks.capacity());
    const int64_t before = GetBenchHeapObjects();
    int64_t afterFirstTick = before;
    int64_t lastQuarterStart = before;
    const size_t lastQuarterTick = size_t(kRunSeconds * kTicksPerSecond * 3 / 4);
    const cMovementManager::tSearchCounts searchesBefore = ArmiesInContact::SearchCounts(world);
    for (auto _ : state) {
        double second = 0.0;
        for (int32_t i = 0; i < kTicksPerSecond; ++i) {
            tally.BeforeTick();
            const auto start = std::chrono::steady_clock::now();
            const int64_t cpuStart = Platform::ReadThreadCpuNanoseconds();
            domain->Update(1.0f / float(kTicksPerSecond));
            cpuTicks.push_back(double(Platform::ReadThreadCpuNanoseconds() - cpuStart) / 1.0e6);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            tally.AfterTick();
            ticks.push_back(ms);
            if (tally.Shots > 0) {
                fightTicks.push_back(ms);
                fightCpuTicks.push_back(cpuTicks.back());
            } else {
                ++marchTicks;
            }
            if (ticks.size() == 1)
                afterFirstTick = GetBenchHeapObjects();
            if (ticks.size() == lastQuarterTick)
                lastQuarterStart = GetBenchHeapObjects();
            second += ms;
        }
        state.SetIterationTime(second / 1000.0);
    }
    const int64_t allocations = GetBenchHeapObjects() - before;
    const auto p99 = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[size_t(double(values.size() - 1) * 0.99)];
    };
    state.counters["p99 tick ms"] = p99(ticks);
    state.counters["p99 tick CPU ms"] = p99(cpuTicks);
    state.counters["fight ticks"] = double(fightTicks.size());
    state.counters["march ticks"] = double(marchTicks);
    state.counters["p99 fight tick ms"] = p99(fightTicks);
    state.counters["p99 fight tick CPU ms"] = p99(fightCpuTicks);
    state.counters["allocs/tick"] = ticks.empty() ? 0.0 : double(allocations) / double(ticks.size());
    state.counters["allocs/tick after the first"] =
        ticks.size() < 2 ? 0.0 : double(GetBenchHeapObjects() - afterFirstTick) / double(ticks.size() - 1);
    state.counters["allocs/tick last quarter"] =
        ticks.size() <= lastQuarterTick ? 0.0
                                        : double(GetBenchHeapObjects() - lastQuarterStart) / double(ticks.size() - lastQuarterTick);
    ReportWork(state, "shots", double(tally.Shots));
    ReportWork(state, "fallen", double(tally.CountFallen()));
    if (squadAI) {
        const cMovementManager::tSearchCounts searches = ArmiesInContact::SearchCounts(world);
        ReportWork(state, "metres walked", tally.Metres);
        ReportWork(state, "paths found", double(searches.Found - searchesBefore.Found));
        state.counters["searches started"] = double(searches.Started - searchesBefore.Started);
        state.counters["searches abandoned"] = double(searches.Abandoned - searchesBefore.Abandoned);
        state.counters["paths dropped"] = double(searches.PathsDropped - searchesBefore.PathsDropped);
        state.counters["searches open"] = double(searches.Started - searches.Finished - searches.Abandoned);
    } else {
        state.counters["metres walked"] = tally.Metres;
        ReportWork(state, "soldier ticks", double(ticks.size()) * double(2 * perSide - tally.CountFallen()));
    }
}

void BM_TwoArmiesMarchIntoContactAndFight(benchmark::State& state) { RunBattle(state, true); }
BENCHMARK(BM_TwoArmiesMarchIntoContactAndFight)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kRunSeconds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TwoArmiesStandWithTheirComputerPlayersStoppedBaseline(benchmark::State& state) { RunBattle(state, false); }
BENCHMARK(BM_TwoArmiesStandWithTheirComputerPlayersStoppedBaseline)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kRunSeconds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
