// 1000 ground units driving round courses for one "GameLogic" second at 50 frames (ten logic ticks, fifty
// pose updates): CPU time against a baseline that drives the same units round the same courses by the same
// law in flat arrays (both count the metres driven and the corners passed, which must agree), the
// allocations per tick after the first second, and a hash of the final state that two runs must share.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchSecondRuns.h"
#include "TestSupport/BenchWork.h"

#include <array>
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
// km/h per second both ways: a quick vehicle that is at speed within its warm-up second, so that the timed
// second drives and turns rather than creeps.
constexpr float kCourseAcceleration = 20.0f;

// Four corners of a square of a size of the unit's own, the first straight ahead, the last half a side
// short of the start. A corner that came back to the start would be passed, one index a tick, while the
// unit stands there: every point within the pass radius advances the index, wherever it is in the list.
std::array<tVec3, 4> CourseOf(const tVec3& p, int i)
{
    const float side = 8.0f + float(i % 7);
    return {tVec3(p.x + side, p.y, 0.0f), tVec3(p.x + side, p.y + side, 0.0f), tVec3(p.x, p.y + side, 0.0f),
            tVec3(p.x, p.y + 0.5f * side, 0.0f)};
}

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
        base.SetAcceleration(kCourseAcceleration);
        base.SetDeceleration(kCourseAcceleration);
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

    static void GiveCourse(cUnitController& unit, int i)
    {
        auto* points = new tArray<tVec3>(1);
        for (const tVec3& corner : CourseOf(unit.GetPoseInterpolator().TargetPos, i))
            points->Add(corner);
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

// One second of driving after a warm-up second: the units speed up, brake, stop to turn and pass their
// first corners.
void BM_UnitControllers1000OneGameLogicSecond(benchmark::State& state)
{
    tFleet::s_Metres = 0.0;
    tFleet::s_Corners = 0;
    TimeSecondRuns<tFleet>(state, [](tFleet& fleet) { fleet.RunSecond(); }, "allocations_per_tick", kTicksPerSecond);
    // Per timed second; each run drives a warm-up second too.
    ReportWork(state, "metres_driven", tFleet::s_Metres / double(2 * state.iterations()));
    ReportWork(state, "corners_passed", double(tFleet::s_Corners) / double(2 * state.iterations()));
}
BENCHMARK(BM_UnitControllers1000OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: the same units on the same courses, driven the plain way in flat arrays by the same law
// (speed towards the top speed with the same acceleration, stop to turn past the same angles or for a corner
// inside a turning circle, rotation speed accelerated towards the goal heading with braking, corners passed
// within the same radius, the braking distance kept), and each frame the same interpolated position and
// rotation written to a transform.
struct tPlainFleet
{
    static constexpr float kTopSpeed = 30.0f;                          // km/h, as the base above
    static constexpr float kTurnRate = 90.0f * 0.017453292f;          // rad/s
    static constexpr float kTurnAcceleration = 114.59156f * 0.017453292f;
    static constexpr float kStopToTurn = 90.0f * 0.017453292f;
    static constexpr float kGoOnTurning = 22.5f * 0.017453292f;
    static constexpr float kKmhToMetres = 0.27777779f;
    static constexpr float kHalfTurn = 3.14159265f;
    static constexpr int32_t kCorners = 4;

    struct tUnit
    {
        tVec3 at, previous, current;
        float heading = 0.0f, goal = 0.0f, speed = 0.0f, turnSpeed = 0.0f, alpha = 0.0f, previousTime = 0.0f,
              currentTime = 0.0f;
        bool turning = false, brake = false;
        int32_t next = 0;
        std::array<tVec3, kCorners> corners;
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
            unit.corners = CourseOf(unit.at, i);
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

    static float Squared(float x, float y) { return x * x + y * y; }

    float TargetSpeed(tUnit& unit, const tVec3& direction) const
    {
        if (unit.next >= kCorners)
            return 0.0f;
        float target = unit.brake ? 0.0f : kTopSpeed;
        const tVec3 corner = unit.corners[size_t(unit.next)];
        const float dx = corner.x - unit.at.x;
        const float dy = corner.y - unit.at.y;
        const float q = Squared(dx, dy);
        if (q == 0.0f)
            return target;
        const float c = (dx * direction.x + dy * direction.y) / std::sqrt(q);
        unit.alpha = c >= 1.0f ? 0.0f : (c <= -1.0f ? kHalfTurn : std::acos(c));
        const float r = unit.speed * kKmhToMetres / kTurnRate;
        const float rx = direction.y * r;
        const float ry = -direction.x * r;
        if (Squared(corner.x - unit.at.x - rx, corner.y - unit.at.y - ry) < r * r ||
            Squared(corner.x - unit.at.x + rx, corner.y - unit.at.y + ry) < r * r)
        {
            target = 0.0f;
            unit.turning = true;
        }
        if (!unit.turning)
        {
            if (unit.alpha > kStopToTurn)
            {
                target = 0.0f;
                unit.turning = true;
            }
        }
        else if (unit.alpha > kGoOnTurning)
            target = 0.0f;
        else
            unit.turning = false;
        return target;
    }

    void Turn(tUnit& unit, float elapsed) const
    {
        if (unit.next < kCorners)
        {
            const tVec3 d = unit.corners[size_t(unit.next)] - unit.at;
            if (Squared(d.x, d.y) >= 0.01f)
                unit.goal = std::atan2(d.y, d.x);
        }
        const float delta = Wrap(unit.goal - unit.heading);
        if (kTurnAcceleration * elapsed * elapsed > std::fabs(delta))
        {
            unit.turnSpeed = delta / elapsed;
            unit.heading = Wrap(unit.heading + delta);
            return;
        }
        const float w = unit.turnSpeed;
        const float braking = w * w / (2.0f * kTurnAcceleration);
        const float change = kTurnAcceleration * elapsed;
        float next = 0.0f;
        if (delta < 0.0f)
        {
            next = (std::fabs(delta) > braking || w >= 0.0f) ? w - change : w + change;
            next = std::fmax(next, delta / elapsed);
        }
        else
        {
            next = (std::fabs(delta) > braking || w <= 0.0f) ? w + change : w - change;
            next = std::fmin(next, delta / elapsed);
        }
        unit.turnSpeed = std::fmax(-kTurnRate, std::fmin(kTurnRate, next));
        unit.heading = Wrap(unit.heading + unit.turnSpeed * elapsed);
    }

    void PassCorners(tUnit& unit, float target)
    {
        if (unit.next >= kCorners)
            return;
        const float speed = std::fabs(unit.speed);
        const float turning = unit.next == kCorners - 1 ? 0.0f : speed * kKmhToMetres / kTurnRate;
        const float radius = std::fmax(std::fmax(0.2f, turning / 2.0f), speed * 0.027777778f);
        const bool facing = std::fabs(unit.alpha) < 0.01f && unit.speed == 0.0f && target == 0.0f;
        float route = 0.0f;
        tVec3 from = unit.at;
        for (int32_t c = unit.next; c < kCorners; ++c)
        {
            const tVec3 corner = unit.corners[size_t(c)];
            if (facing || Squared(corner.x - unit.at.x, corner.y - unit.at.y) < radius * radius)
            {
                ++corners;
                unit.brake = false;
                if (++unit.next >= kCorners)
                    return;
                continue;
            }
            route += std::sqrt(Squared(corner.x - from.x, corner.y - from.y));
            from = corner;
        }
        const float v = unit.speed * kKmhToMetres;
        if (v * v / (2.0f * kCourseAcceleration * kKmhToMetres) > route)
            unit.brake = true;
    }

    void Tick(tUnit& unit, float elapsed)
    {
        const tVec3 start = unit.at;
        const tVec3 direction(std::cos(unit.heading), std::sin(unit.heading), 0.0f);
        const float target = TargetSpeed(unit, direction);
        unit.speed = unit.speed < target ? std::fmin(target, unit.speed + kCourseAcceleration * elapsed)
                                         : std::fmax(target, unit.speed - kCourseAcceleration * elapsed);
        unit.at = unit.at + direction * (unit.speed * elapsed * kKmhToMetres);
        Turn(unit, elapsed);
        PassCorners(unit, target);
        const tVec3 moved = unit.at - start;
        metres += std::sqrt(Squared(moved.x, moved.y));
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
    ReportWork(state, "corners_passed", corners / double(2 * state.iterations()));
}
BENCHMARK(BM_PlainDrivingBaseline1000OneSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
} // namespace
