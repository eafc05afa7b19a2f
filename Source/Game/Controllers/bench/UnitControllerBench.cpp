// 1000 ground units driving round courses for one "GameLogic" second at 50 frames (ten logic ticks, fifty
// pose updates): CPU time against a baseline that only integrates the same units along straight lines,
// the allocations per tick after the first second, and a hash of the final state that two runs must share.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchSecondRuns.h"
#include "TestSupport/BenchWork.h"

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

    // What every fleet drove, the proof of the benchmark's work: ground metres and corners passed.
    static inline double s_Metres = 0.0;
    static inline int64_t s_Corners = 0;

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
                    const tVec3 from = unit->GetPoseInterpolator().TargetPos;
                    const int32_t corner = unit->GetPathIndex();
                    unit->SetActTime(time);
                    unit->LogicUpdate(1.0f / float(kTicksPerSecond));
                    const tVec3 moved = unit->GetPoseInterpolator().TargetPos - from;
                    s_Metres += std::sqrt(moved.x * moved.x + moved.y * moved.y);
                    s_Corners += unit->GetPathIndex() - corner;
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
    tFleet::s_Metres = 0.0;
    tFleet::s_Corners = 0;
    TimeSecondRuns<tFleet>(state, [](tFleet& fleet) { fleet.RunSecond(); }, "allocations_per_tick", kTicksPerSecond);
    // Per timed second; each run drives a warm-up second too.
    ReportWork(state, "metres_driven", tFleet::s_Metres / double(2 * state.iterations()));
    state.counters["corners_passed"] = double(tFleet::s_Corners) / double(2 * state.iterations());
}
BENCHMARK(BM_UnitControllers1000OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: the same units on the same courses, driven the plain way in flat arrays by the same law
// (speed towards the top speed with the same acceleration, stop to turn past the same angles, rotation
// speed accelerated towards the goal heading with braking, corners passed within the same radius, the
// braking distance kept), and each frame the same interpolated position and rotation written to a
// transform.
struct tPlainFleet
{
    static constexpr float kTopSpeed = 30.0f;                          // km/h, as the base above
    static constexpr float kTurnRate = 90.0f * 0.017453292f;          // rad/s
    static constexpr float kAcceleration = 5.0f;                       // km/h per second, the base's default
    static constexpr float kTurnAcceleration = 114.59156f * 0.017453292f;
    static constexpr float kStopToTurn = 90.0f * 0.017453292f;
    static constexpr float kGoOnTurning = 22.5f * 0.017453292f;
    static constexpr float kKmhToMetres = 0.27777779f;
    static constexpr float kHalfTurn = 3.14159265f;

    struct tUnit
    {
        tVec3 at, previous, current;
        float heading = 0.0f, speed = 0.0f, turnSpeed = 0.0f, alpha = 0.0f, previousTime = 0.0f, currentTime = 0.0f;
        bool turning = false, brake = false;
        int32_t next = 0;
        tVec3 corners[4];
    };
    std::vector<tUnit> units;
    std::vector<tMatrix4> transforms;
    float time = 0.0f;
    double metres = 0.0;
    int64_t corners = 0;

    tPlainFleet() : units(kUnits), transforms(kUnits)
    {
        for (int i = 0; i < kUnits; ++i)
        {
            tUnit& unit = units[size_t(i)];
            unit.at = unit.previous = unit.current = tVec3(float(i % 40) * 5.0f, float(i / 40) * 5.0f, 0.0f);
            const float side = 8.0f + float(i % 7);
            const tVec3 p = unit.at;
            unit.corners[0] = tVec3(p.x + side, p.y, 0.0f);
            unit.corners[1] = tVec3(p.x + side, p.y + side, 0.0f);
            unit.corners[2] = tVec3(p.x, p.y + side, 0.0f);
            unit.corners[3] = p;
        }
    }

    static float Wrap(float angle)
    {
        while (angle > kHalfTurn)
            angle -= 2.0f * kHalfTurn;
        while (angle <= -kHalfTurn)
            angle += 2.0f * kHalfTurn;
        return angle;
    }

    void Tick(tUnit& unit, float elapsed)
    {
        const tVec3 start = unit.at;
        const tVec3 direction(std::cos(unit.heading), std::sin(unit.heading), 0.0f);
        float target = 0.0f;
        if (unit.next < 4)
        {
            const tVec3 d = unit.corners[unit.next] - unit.at;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length > 0.0f)
                unit.alpha = std::acos(std::fmax(-1.0f, std::fmin(1.0f, (d.x * direction.x + d.y * direction.y) / length)));
            target = unit.brake ? 0.0f : kTopSpeed;
            unit.turning = unit.turning ? unit.alpha > kGoOnTurning : unit.alpha > kStopToTurn;
            if (unit.turning)
                target = 0.0f;
        }
        unit.speed = unit.speed < target ? std::fmin(target, unit.speed + kAcceleration * elapsed)
                                         : std::fmax(target, unit.speed - kAcceleration * elapsed);
        unit.at = unit.at + direction * (unit.speed * elapsed * kKmhToMetres);
        if (unit.next < 4)
        {
            const tVec3 d = unit.corners[unit.next] - unit.at;
            const float goal = d.x * d.x + d.y * d.y > 0.0f ? std::atan2(d.y, d.x) : unit.heading;
            const float delta = Wrap(goal - unit.heading);
            const float braking = unit.turnSpeed * unit.turnSpeed / (2.0f * kTurnAcceleration);
            const float change = kTurnAcceleration * elapsed;
            float w = std::fabs(delta) > braking ? unit.turnSpeed + (delta < 0.0f ? -change : change)
                                                 : unit.turnSpeed + (delta < 0.0f ? change : -change);
            if (std::fabs(w * elapsed) > std::fabs(delta))
                w = delta / elapsed;
            unit.turnSpeed = std::fmax(-kTurnRate, std::fmin(kTurnRate, w));
            unit.heading = Wrap(unit.heading + unit.turnSpeed * elapsed);
            const float radius = std::fmax(0.2f, unit.speed * kKmhToMetres / kTurnRate / 2.0f);
            float route = 0.0f;
            tVec3 from = unit.at;
            for (int32_t c = unit.next; c < 4; ++c)
            {
                const tVec3 e = unit.corners[c] - from;
                if (c == unit.next && e.x * e.x + e.y * e.y < radius * radius)
                {
                    ++unit.next;
                    ++corners;
                    unit.brake = false;
                    continue;
                }
                route += std::sqrt(e.x * e.x + e.y * e.y);
                from = unit.corners[c];
            }
            const float v = unit.speed * kKmhToMetres;
            const float a = kAcceleration * kKmhToMetres;
            if (v * v / (2.0f * a) > route)
                unit.brake = true;
        }
        const tVec3 moved = unit.at - start;
        metres += std::sqrt(moved.x * moved.x + moved.y * moved.y);
        unit.previous = unit.current;
        unit.current = unit.at;
        unit.previousTime = unit.currentTime;
        unit.currentTime = time;
    }

    void Frame(size_t i)
    {
        const tUnit& unit = units[i];
        const float interval = unit.currentTime - unit.previousTime;
        const float u = interval != 0.0f ? (time - unit.previousTime) / interval - 1.0f : 0.0f;
        const tVec3 at = unit.previous + (unit.current - unit.previous) * u;
        tMatrix4 matrix = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, unit.heading));
        matrix[12] = at.x;
        matrix[13] = at.y;
        matrix[14] = at.z;
        transforms[i] = matrix;
    }

    void RunSecond()
    {
        for (int frame = 0; frame < kFramesPerSecond; ++frame)
        {
            time += 1.0f / float(kFramesPerSecond);
            if (frame % (kFramesPerSecond / kTicksPerSecond) == 0)
                for (tUnit& unit : units)
                    Tick(unit, 1.0f / float(kTicksPerSecond));
            for (size_t i = 0; i < units.size(); ++i)
                Frame(i);
        }
    }
};

void BM_PlainDrivingBaseline1000OneSecond(benchmark::State& state)
{
    double corners = 0.0;
    const double metres = TimeWarmSeconds<tPlainFleet>(state, [&corners](const tPlainFleet& fleet) {
        corners += double(fleet.corners);
        return fleet.metres;
    });
    // Per second, as the controllers' figure counts them.
    ReportWork(state, "metres_driven", metres / double(2 * state.iterations()));
    state.counters["corners_passed"] = corners / double(2 * state.iterations());
}
BENCHMARK(BM_PlainDrivingBaseline1000OneSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
} // namespace
