// Medics and aircraft for one "GameLogic" second: 50 and 200 medics among 500 friendly soldiers, a fifth of
// them wounded, each medic's unit AI knowing all 500 (ten heal steps and two searches a second), against a
// baseline that only measures the same squared distances; and 100 aircraft flying long courses at 50 frames
// (ten logic ticks, fifty pose updates), against a baseline of 100 plain ground units. Reports ms per
// second, heap objects per tick after a warm-up second and a hash two runs must share.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"
#include "TestSupport/BenchSecondRuns.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Controllers/HealRepairControllers.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/bench/ControllersBenchStart.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/DamageReceiver.h"

namespace
{
constexpr int32_t kFriends = 500;
constexpr int32_t kPlanes = 100;
constexpr int32_t kCareTicksPerSecond = 10;
constexpr int32_t kFlightTicksPerSecond = 10;
// Must be a multiple of kFlightTicksPerSecond, because RunSecond divides the two as integers. With
// 15 ticks, 50 / 15 gives 3 and the logic would run 17 times instead of 15.
constexpr int32_t kFlightFramesPerSecond = 50;

// Hashes the exact bit pattern of the float, so even a difference in the last bit shows. Each
// result is fed into the next call, which makes the order of calls matter.
uint64_t MixBits(uint64_t hash, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (hash ^ bits) * 1099511628211ull;
}

// The unit AI of a medic: active, knowing the friends it is given.
class cBenchFriendsAI : public cComponent, public cUnitAI
{
public:
    explicit cBenchFriendsAI(const std::vector<cEntity*>& friends) : m_Friends(friends) {}
    int32_t GetFriendlyUnitCount() const override { return int32_t(m_Friends.size()); }
    // The index is not checked; callers must stay below GetFriendlyUnitCount.
    cEntity* GetFriendlyUnitAt(int32_t index) const override { return m_Friends[size_t(index)]; }

private:
    // A reference, not a copy: all medics share the ward's one list, which must outlive them.
    const std::vector<cEntity*>& m_Friends;
};

// Holds wounded and healthy friends plus the medics who treat them. The entities list owns every
// soldier, while friends and medics only point to some of them or their controllers, so deletion
// goes through entities alone. Medics are not in friends and therefore never appear in each
// other's lists.
struct tWard
{
    std::vector<cEntityBase*> bases;
    std::vector<cEntity*> entities;
    std::vector<cEntity*> friends;
    std::vector<cHealController*> medics;

    explicit tWard(int32_t medicCount)
    {
        RegisterControllersBenchClasses();
        for (int32_t i = 0; i < kFriends; ++i)
        {
            cSoldier* soldier = Make(false);
            // 25 columns by 20 rows, 4 apart: x runs from 0 to 96 and y from 0 to 76.
            soldier->SetPosition(tVec3(float(i % 25) * 4.0f, float(i / 25) * 4.0f, 0.0f));
            // Has to follow Make, which restores the body. 100 soldiers are wounded, with 20 to 80
            // points of the 100 in their base; soldier 10 gets 20 + 3 * 10 = 50.
            if (i % 5 == 0)
                soldier->GetDamageReceiver()->GetBody()->SetHP(20.0f + float(i % 7) * 10.0f);
            friends.push_back(soldier);
        }
        for (int32_t i = 0; i < medicCount; ++i)
        {
            cSoldier* medic = Make(true);
            // Ten medics to a row. The offset of 1 makes every x odd while the friends stand at
            // multiples of 4, so no medic shares a place with a friend and no distance is zero.
            medic->SetPosition(tVec3(float(i % 10) * 10.0f + 1.0f, float(i / 10) * 4.0f + 1.0f, 0.0f));
            medic->InsertComponent(new cBenchFriendsAI(friends), -1);
            medics.push_back(medic->GetHealController());
        }
    }
    ~tWard()
    {
        // Soldiers are deleted before the bases they were given by pointer.
        for (cEntity* entity : entities)
            entity->Delete();
        for (cEntityBase* base : bases)
            base->Delete();
    }
    tWard(const tWard&) = delete;
    tWard& operator=(const tWard&) = delete;

    // Gives each soldier a base of its own and records both for the destructor. Only a medic's
    // base carries the heal controller.
    cSoldier* Make(bool medic)
    {
        auto* base = new cSoldierBase;
        auto* body = new cDRSimpleBase;
        body->GetBody()->SetHP(100.0f);
        base->AddComponentBase(body);
        if (medic)
            base->AddComponentBase(new cHealControllerBase);
        bases.push_back(base);
        auto* soldier = new cSoldier;
        soldier->SetEntityBase(base);
        soldier->SetTeam(1);
        // The damage receiver is described in the base, so this can only come after SetEntityBase.
        soldier->GetDamageReceiver()->RestoreBody();
        entities.push_back(soldier);
        return soldier;
    }

    // Ten heal steps and, at the fifth and tenth, a search, as the two timers of mode 2 call them.
    void RunSecond()
    {
        for (int32_t tick = 0; tick < kCareTicksPerSecond; ++tick)
            for (cHealController* medic : medics)
            {
                medic->HealStep(0.1f);
                // True at ticks 4 and 9. HealStep runs first, so a target picked at tick 4 meets
                // its first heal step at tick 5.
                if (tick % 5 == 4)
                    medic->Search(0.5f);
            }
    }

    uint64_t Hash() const
    {
        uint64_t hash = 1469598103934665603ull;
        // The downcast holds because friends is filled only with soldiers from Make.
        for (cEntity* entity : friends)
            hash = MixBits(hash, static_cast<cSoldier*>(entity)->GetHitPoints());
        // A medic without a target contributes -1. A target is represented by its hit points
        // rather than its address, which could change from run to run.
        for (cHealController* medic : medics)
            hash = MixBits(hash, medic->GetTarget() != nullptr ? static_cast<cSoldier*>(medic->GetTarget())->GetHitPoints() : -1.0f);
        return hash;
    }
};

// The floor of any search: the same medics measuring the same squared distances twice a second.
void BM_SquaredDistancesBaselineOneSecond(benchmark::State& state)
{
    const auto medics = int32_t(state.range(0));
    std::vector<tVec3> friends(kFriends);
    // These two layouts repeat the formulas in tWard's constructor and must change together with
    // them, or the baseline measures other distances.
    for (int32_t i = 0; i < kFriends; ++i)
        friends[size_t(i)] = tVec3(float(i % 25) * 4.0f, float(i / 25) * 4.0f, 0.0f);
    std::vector<tVec3> at(static_cast<size_t>(medics));
    for (int32_t i = 0; i < medics; ++i)
        at[size_t(i)] = tVec3(float(i % 10) * 10.0f + 1.0f, float(i / 10) * 4.0f + 1.0f, 0.0f);
    float best = 0.0f;
    int64_t measured = 0;
    for (auto _ : state)
        for (int32_t search = 0; search < 2; ++search)
            for (const tVec3& medic : at)
            {
                for (const tVec3& soldier : friends)
                {
                    const tVec3 d = soldier - medic;
                    // Adding 1 keeps the divisor at 1 or more, so coinciding points cannot divide
                    // by zero. The medic at (1, 1) and the friend at (0, 0) give 1 / 3.
                    best = std::fmax(best, 1.0f / (d.x * d.x + d.y * d.y + d.z * d.z + 1.0f));
                    benchmark::DoNotOptimize(best);
                }
                // Each iteration adds 2 * 50 * 500 = 50000 distances for 50 medics and 200000 for
                // 200.
                measured += int64_t(friends.size());
            }
    ReportWork(state, "distances", double(measured));
}

// Turns the constructor argument into a type, so that the ward can be built by default.
template <int32_t Medics>
struct tWardOf : tWard
{
    tWardOf() : tWard(Medics) {}
};

void BM_Medics50Among500FriendsOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tWardOf<50>>(
        state, [](tWard& ward) { ward.RunSecond(); }, "allocations_per_tick", kCareTicksPerSecond);
}
void BM_Medics200Among500FriendsOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tWardOf<200>>(
        state, [](tWard& ward) { ward.RunSecond(); }, "allocations_per_tick", kCareTicksPerSecond);
}
BENCHMARK(BM_Medics50Among500FriendsOneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Medics200Among500FriendsOneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_SquaredDistancesBaselineOneSecond)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// ---- aircraft

class cBenchAircraft : public cActorEntity
{
public:
    // Passes each pose on to SetPosition as well, so the entity's position follows the transform.
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

// Flies or drives the same courses with either controller, so the two benchmarks differ only in
// the controller and its base type. The units point to base and to their owners, and so must be
// deleted before both.
template <typename TController>
struct tSquadron
{
    typename std::conditional<std::is_same_v<TController, cPlaneController>, cPlaneControllerBase,
                              cUnitControllerBase>::type base;
    std::vector<std::unique_ptr<cBenchAircraft>> owners;
    std::vector<TController*> units;
    // Runs on across calls of RunSecond, so the second after the warm-up continues the same clock.
    float time = 0.0f;

    tSquadron()
    {
        RegisterControllersBenchClasses();
        // Reseeding for every squadron gives each the same random numbers, which the matching hash
        // relies on.
        SeedRandom(1, 2024);
        base.SetMaxSpeedRun(200.0f);
        base.SetAcceleration(50.0f);
        base.SetMaxRotationSpeedRun(30.0f);
        for (int32_t i = 0; i < kPlanes; ++i)
        {
            owners.push_back(std::make_unique<cBenchAircraft>());
            auto* unit = new TController;
            unit->SetOwner(owners.back().get());
            unit->SetBase(&base);
            // Takes no arguments, so the owner has to be set beforehand.
            unit->BindToOwner();
            unit->SetStarted(true);
            unit->UpdateMaxSpeed();
            const tVec3 centre(float(i % 10) * 300.0f, float(i / 10) * 300.0f, 0.0f);
            // Starts the unit at the centre of its circle; the first waypoint lies one radius
            // away.
            unit->GetPoseInterpolator().TargetPos = centre;
            // A long course round a circle of its own: points are passed, none is ever added.
            auto* points = new tArray<tVec3>(1);
            const float radius = 80.0f + float(i % 5) * 20.0f;
            for (int32_t k = 1; k <= 400; ++k)
            {
                // Steps of 0.3 radians put points about 24 apart on the smallest circle (radius
                // 80) and 48 on the largest (160). All 400 make roughly 19 rounds.
                const float a = float(k) * 0.3f;
                points->Add(tVec3(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.0f));
            }
            unit->SetPath(points, false);
            units.push_back(unit);
        }
    }
    ~tSquadron()
    {
        // The destructor body runs before members are destroyed, so owners and base still exist
        // here.
        for (TController* unit : units)
            delete unit;
    }
    tSquadron(const tSquadron&) = delete;
    tSquadron& operator=(const tSquadron&) = delete;

    void RunSecond()
    {
        for (int32_t frame = 0; frame < kFlightFramesPerSecond; ++frame)
        {
            // Time moves first, so the logic tick and the pose update of one frame see the same
            // moment.
            time += 1.0f / float(kFlightFramesPerSecond);
            // Every fifth frame, 0 to 45, which makes ten ticks of 0.1 s. All units tick before
            // any pose is updated.
            if (frame % (kFlightFramesPerSecond / kFlightTicksPerSecond) == 0)
                for (TController* unit : units)
                {
                    unit->SetActTime(time);
                    unit->LogicUpdate(1.0f / float(kFlightTicksPerSecond));
                }
            for (TController* unit : units)
            {
                unit->SetTargetTime(time);
                unit->FrameUpdate(1.0f / float(kFlightFramesPerSecond));
            }
        }
    }

    uint64_t Hash() const
    {
        uint64_t hash = 1469598103934665603ull;
        for (TController* unit : units)
        {
            const cPoseInterpolator& pose = unit->GetPoseInterpolator();
            hash = MixBits(hash, pose.TargetPos.x);
            hash = MixBits(hash, pose.TargetPos.y);
            hash = MixBits(hash, pose.TargetPos.z);
            hash = MixBits(hash, pose.Heading);
            // A path index of at most a few hundred converts to float exactly.
            hash = MixBits(hash, float(unit->GetPathIndex()));
        }
        return hash;
    }
};

void BM_Aircraft100OneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tSquadron<cPlaneController>>(
        state, [](tSquadron<cPlaneController>& squadron) { squadron.RunSecond(); }, "allocations_per_tick",
        kFlightTicksPerSecond);
}
BENCHMARK(BM_Aircraft100OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: as many plain ground units on the same courses.
void BM_GroundUnits100BaselineOneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tSquadron<cUnitController>>(
        state, [](tSquadron<cUnitController>& squadron) { squadron.RunSecond(); }, "allocations_per_tick",
        kFlightTicksPerSecond);
}
BENCHMARK(BM_GroundUnits100BaselineOneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
} // namespace
