// 1000 ground units driving round courses for one "GameLogic" second at 50 frames (ten logic ticks, fifty
// pose updates): CPU time against a baseline that only integrates the same units along straight lines,
// the allocations per tick after the first second, and a hash of the final state that two runs must share.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchSecondRuns.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/QVEntity.h"

namespace
{
constexpr int kUnits = 1000;
constexpr int kTicksPerSecond = 10;
constexpr int kFramesPerSecond = 50;

class cBenchEntity : public cQVEntity
{
public:
    void SetTransform(const tVec3& position, const tQuat& rotation) override
    {
        cQVEntity::SetTransform(position, rotation);
        SetPosition(position);
    }
};

struct tFleet
{
    cUnitControllerBase base;
    std::vector<std::unique_ptr<cBenchEntity>> entities;
    std::vector<cUnitController*> units;
    float time = 0.0f;

    tFleet()
    {
        base.SetMaxSpeedRun(30.0f);
        base.SetMaxRotationSpeedRun(90.0f);
        for (int i = 0; i < kUnits; ++i)
        {
            entities.push_back(std::make_unique<cBenchEntity>());
            auto* unit = new cUnitController;
            unit->SetOwner(entities.back().get());
            unit->SetBase(&base);
            unit->BindToOwner();
            unit->SetStarted(true);
            unit->UpdateMaxSpeed();
            unit->GetPoseInterpolator().TargetPos = tVec3(float(i % 40) * 5.0f, float(i / 40) * 5.0f, 0.0f);
            units.push_back(unit);
            GiveCourse(*unit, i);
        }
    }
    ~tFleet()
    {
        for (cUnitController* unit : units)
            delete unit;
    }
    tFleet(const tFleet&) = delete;
    tFleet& operator=(const tFleet&) = delete;

    // A square of four corners around the unit's start, of a size of its own.
    static void GiveCourse(cUnitController& unit, int i)
    {
        const tVec3 p = unit.GetPoseInterpolator().TargetPos;
        const float side = 8.0f + float(i % 7);
        auto* points = new tArray<tVec3>(1);
        points->Add(tVec3(p.x + side, p.y, 0.0f));
        points->Add(tVec3(p.x + side, p.y + side, 0.0f));
        points->Add(tVec3(p.x, p.y + side, 0.0f));
        points->Add(tVec3(p.x, p.y, 0.0f));
        unit.SetPath(points, false);
    }

    void RunSecond()
    {
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
        {
            time += 1.0f / float(kFramesPerSecond);
            if (frame % (kFramesPerSecond / kTicksPerSecond) == 0)
                for (cUnitController* unit : units)
                {
                    unit->SetActTime(time);
                    unit->LogicUpdate(1.0f / float(kTicksPerSecond));
                }
            for (cUnitController* unit : units)
            {
                unit->SetTargetTime(time);
                unit->FrameUpdate(1.0f / float(kFramesPerSecond));
            }
        }
    }

    uint64_t Hash() const
    {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](float value) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        for (cUnitController* unit : units)
        {
            const cPoseInterpolator& pose = unit->GetPoseInterpolator();
            mix(pose.TargetPos.x);
            mix(pose.TargetPos.y);
            mix(pose.Heading);
            mix(pose.CurSpeed);
            mix(pose.CurRotSpeed);
            mix(float(unit->GetPathIndex()));
        }
        return hash;
    }
};

// One second of driving after a warm-up second; courses run out and the units stand, which is part of
// the mix a level has.
void BM_UnitControllers1000OneGameLogicSecond(benchmark::State& state)
{
    TimeSecondRuns<tFleet>(state, [](tFleet& fleet) { fleet.RunSecond(); }, "allocations_per_tick", kTicksPerSecond);
}
BENCHMARK(BM_UnitControllers1000OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: the same units and frames, moving straight with one sine and cosine per tick.
void BM_StraightLineBaseline1000OneSecond(benchmark::State& state)
{
    std::vector<tVec3> positions(kUnits);
    std::vector<float> headings(kUnits);
    for (int i = 0; i < kUnits; ++i)
        headings[size_t(i)] = float(i) * 0.01f;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
        {
            if (frame % (kFramesPerSecond / kTicksPerSecond) == 0)
                for (int i = 0; i < kUnits; ++i)
                {
                    headings[size_t(i)] += 0.001f;
                    positions[size_t(i)] = positions[size_t(i)] +
                        tVec3(std::cos(headings[size_t(i)]), std::sin(headings[size_t(i)]), 0.0f) * 0.8f;
                }
            for (int i = 0; i < kUnits; ++i)
                positions[size_t(i)].z = positions[size_t(i)].z * 0.5f;
        }
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_StraightLineBaseline1000OneSecond)->Unit(benchmark::kMillisecond);
} // namespace
