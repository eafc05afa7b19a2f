// Sappers among friends in a minefield for one "GameLogic" second: 50 and 200 soldiers with mine detectors
// and 500 soldiers without, 200 mines over a 200 x 200 field; each detector runs its detection tick and its
// search twice (2 a second), as the scheduler would. Measured against a baseline that only computes the
// distance of every sapper to every mine twice; reports the heap objects per tick after a warm-up second.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/BenchSecondRuns.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/ObjectManager.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MineDetector.h"
#include "Source/Game/Controllers/bench/ControllersBenchStart.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Mine.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
constexpr int32_t kFriends = 500;
constexpr int32_t kMines = 200;
constexpr float kField = 200.0f;
// Both the loop count in RunSecond and the tick count given to TimeSecondRuns. The ticks there
// take a fixed 0.5f, so a different count no longer adds up to one second unless that changes too.
constexpr int32_t kDetectorCallsPerSecond = 2;

class cBenchUnitAI : public cComponent, public cUnitAI
{
};

// The using-declaration makes SetWorld callable from the fixture, which has to attach and detach
// its own world.
class cMinefieldGame : public cGame
{
public:
    using cGame::SetWorld;
};

void StartMinefieldBench()
{
    // Every tMinefield constructor comes through here, but the engine may start only once per
    // process. The flag is set before the start call, so a nested call would return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    StartControllersBenchEngine();
}

// A spread of places that is the same in every run.
tVec3 FieldPoint(int32_t i, int32_t salt)
{
    // The arithmetic is unsigned so that overflow wraps in a defined way. For i = 0 and salt = 1,
    // h is 40503: x is 503 * 0.1 = 50.3 and y is 20 * 0.1 = 2.0. Both coordinates stay from 0 to
    // 199.9.
    const uint32_t h = uint32_t(i) * 2654435761u + uint32_t(salt) * 40503u;
    return tVec3(float(h % 2000u) * kField / 2000.0f, float((h / 2000u) % 2000u) * kField / 2000.0f, 0.0f);
}

// The sapper count is part of the type, so the fixture can be built without constructor arguments.
// The soldiers and mines are raw pointers that the destructor deletes; detectors only points into
// the soldiers.
template <int32_t kSappers>
struct tMinefield
{
    cQVWorld world;
    cMinefieldGame game;
    cGame* previous = nullptr;
    cSoldierBase sapperBase;
    cSoldierBase friendBase;
    cMineBase mineBase;
    std::vector<cSoldier*> soldiers;
    std::vector<cMine*> mines;
    std::vector<cMineDetector*> detectors;

    tMinefield()
    {
        StartMinefieldBench();
        // Read before SetInstance replaces it, so that the destructor can put the earlier game
        // back.
        previous = cGame::FindInstance();
        world.CreateContents();
        game.SetWorld(&world);
        cGame::SetInstance(&game);
        auto* executor = new cCommandExecutorBase;
        executor->SetAbleToDefuseMine(true);
        sapperBase.AddComponentBase(new cMineDetectorBase);
        sapperBase.AddComponentBase(new cHumanControllerBase);
        sapperBase.AddComponentBase(executor);
        for (int32_t i = 0; i < kMines; ++i)
        {
            auto* mine = new cMine;
            mine->SetEntityBase(&mineBase);
            // Mines are on team 2 and all soldiers on team 1, the number Hash passes to IsKnownTo.
            mine->SetTeam(2);
            mine->AssignNewId();
            mine->SetPosition(FieldPoint(i, 1));
            mine->SetActive(true);
            mines.push_back(mine);
        }
        // Sappers take the first indices and friends the rest, so the 200 sappers stand exactly
        // where the distance baseline puts its own.
        for (int32_t i = 0; i < kSappers + kFriends; ++i)
        {
            auto* soldier = new cSoldier;
            soldier->SetEntityBase(i < kSappers ? &sapperBase : &friendBase);
            soldier->SetTeam(1);
            soldier->AssignNewId();
            soldier->SetPosition(FieldPoint(i, 2));
            soldiers.push_back(soldier);
            if (i < kSappers)
            {
                soldier->InsertComponent(new cBenchUnitAI, soldier->GetComponentCount());
                // The detector comes with sapperBase, so the lookup has to follow SetEntityBase.
                // RunSecond uses the pointer without a null check.
                detectors.push_back(soldier->GetComponent<cMineDetector>());
            }
        }
    }
    ~tMinefield()
    {
        // Soldiers and mines go while the world is still attached and its contents exist; only
        // then is the game detached, the earlier instance restored and the contents destroyed.
        for (cSoldier* soldier : soldiers)
            soldier->Delete();
        for (cMine* mine : mines)
            mine->Delete();
        game.SetWorld(nullptr);
        cGame::SetInstance(previous);
        world.DestroyContents();
    }
    tMinefield(const tMinefield&) = delete;
    tMinefield& operator=(const tMinefield&) = delete;

    void RunSecond()
    {
        // All detectors finish their first call before any starts its second, and each one detects
        // before it searches.
        for (int32_t call = 0; call < kDetectorCallsPerSecond; ++call)
            for (cMineDetector* detector : detectors)
            {
                detector->DetectionTick(0.5f);
                detector->SearchTick(0.5f);
            }
    }
    uint64_t Hash() const
    {
        // Mixing depends on order, so mines and detectors must be visited in creation order for
        // two runs to agree. The status is shifted by one to leave the lowest bit to IsKnownTo: a
        // known mine with status 3 mixes in 1 ^ 6 = 7.
        uint64_t hash = 1469598103934665603ull;
        for (const cMine* mine : mines)
            hash = (hash ^ uint64_t(mine->IsKnownTo(1)) ^ (uint64_t(mine->GetStatus()) << 1)) * 1099511628211ull;
        for (cMineDetector* detector : detectors)
        {
            uint32_t bits = 0;
            const float spent = detector->GetDefuseTime();
            std::memcpy(&bits, &spent, sizeof bits);
            // Only whether a target exists is mixed in, since an address could differ between
            // runs.
            hash = (hash ^ bits ^ uint64_t(detector->GetTargetWithMoveRef().Get() != nullptr)) * 1099511628211ull;
        }
        return hash;
    }
};

void BM_Sappers50Among500FriendsAnd200MinesOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tMinefield<50>>(state, [](tMinefield<50>& field) { field.RunSecond(); }, "allocations_per_tick",
                                    kDetectorCallsPerSecond);
}
BENCHMARK(BM_Sappers50Among500FriendsAnd200MinesOneGameLogicSecond)->Unit(benchmark::kMillisecond);

void BM_Sappers200Among500FriendsAnd200MinesOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tMinefield<200>>(state, [](tMinefield<200>& field) { field.RunSecond(); }, "allocations_per_tick",
                                     kDetectorCallsPerSecond);
}
BENCHMARK(BM_Sappers200Among500FriendsAnd200MinesOneGameLogicSecond)->Unit(benchmark::kMillisecond);

// The baseline: every sapper's squared distance to every mine, twice, for 200 sappers.
void BM_MinefieldDistanceBaseline200(benchmark::State& state)
{
    std::vector<tVec3> sappers;
    std::vector<tVec3> field;
    for (int32_t i = 0; i < 200; ++i)
        sappers.push_back(FieldPoint(i, 2));
    for (int32_t i = 0; i < kMines; ++i)
        field.push_back(FieldPoint(i, 1));
    int64_t found = 0;
    for (auto _ : state)
    {
        // One iteration tests 2 * 200 * 200 = 80000 pairs against a range of 10 (100 squared).
        // DoNotOptimize keeps the compiler from dropping the loops.
        int32_t near = 0;
        for (int32_t call = 0; call < kDetectorCallsPerSecond; ++call)
            for (const tVec3& s : sappers)
                for (const tVec3& m : field)
                    near += (m - s).LengthSquared() < 100.0f ? 1 : 0;
        benchmark::DoNotOptimize(near);
        found += near;
    }
    ReportWork(state, "mines near", double(found));
}
BENCHMARK(BM_MinefieldDistanceBaseline200)->Unit(benchmark::kMillisecond);
} // namespace
