// 1000 moving vehicles with effect controllers (three dust nodes, two exhausts) and body dynamics for one
// "GameLogic" second: the effects update ten times, the bodies fifty, the vehicles speed up and slow down,
// turn, and every tenth fires each tick, pushing its body. CPU time against a baseline that steps six free
// points per vehicle, and the heap objects per tick after a warm-up second.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchSecondRuns.h"
#include "TestSupport/BenchWork.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/EntityEffectController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/bench/ControllersBenchStart.h"

namespace
{
constexpr int32_t kEffectVehicles = 1000;
constexpr int32_t kEffectFrames = 50;
constexpr int32_t kEffectTicks = 10;

void PlaceAt(cTNode& node, const tVec3& at)
{
    tMatrix4& matrix = node.GetLocalMatrixForWriting();
    matrix[12] = at.x;
    matrix[13] = at.y;
    matrix[14] = at.z;
    node.InvalidateTransforms();
}

tRefPtr<cTNode> AddNamed(cTNode& parent, cTNode* node, const char* name, const tVec3& at)
{
    node->Register();
    node->SetName(name);
    PlaceAt(*node, at);
    parent.AddChild(tRefPtr<cTNode>(node));
    return tRefPtr<cTNode>(node);
}

// "EFFECTTANK.VFXBENCH": chassis, body and hull, three dust nodes and two exhausts.
class cEffectTankLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cEffectTankLoader)
    bool CanLoad(const cString& extension) override { return extension == "VFXBENCH"; }
    tRefPtr<cTObject> Load(const cString&, uint32_t) override
    {
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->SetName("EFFECTTANK");
        tRefPtr<cTNode> chassis = AddNamed(*group, new cTNode(), "CHASSIS_MAIN", tVec3(0, 0, 0.5f));
        tRefPtr<cTNode> body = AddNamed(*chassis, new cTNode(), "BODY_MAIN", tVec3(0, 0, 1));
        AddNamed(*body, new cTModel(), "HULL", tVec3());
        for (const char* name : {"DUST_FL", "DUST_FR", "DUST_B"})
            AddNamed(*group, new cTNode(), name, tVec3(0, 1, 0));
        for (const char* name : {"LEFT_EXHAUST", "RIGHT_EXHAUST"})
            AddNamed(*body, new cTNode(), name, tVec3(0, -2, 1));
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cEffectTankLoader, cTLoader, Creatable)

// Known before any benchmark starts the engine, whichever runs first.
[[maybe_unused]] const cClassDescriptor* const g_EffectTankLoaderClass = cEffectTankLoader::GetClassDescriptor();

void StartEffectBench()
{
    // The effect templates go in once, whichever benchmark started the engine.
    static bool done = false;
    if (done)
        return;
    done = true;
    StartControllersBenchEngine();
    cEffectServer* server = cEffectServer::GetInstance();
    auto* dust = new cEffectBase("BenchDust");
    dust->SetLoop(tVec2(1.0f, 0.0f));
    server->AddEffectBase(dust);
    server->AddEffectBase(new cEffectBase("BenchExhaust"));
}

// The frames of one "GameLogic" second, each over every vehicle: visit(vehicle, whether a logic tick
// falls on the frame); tick counts the logic ticks.
template <typename TVisit>
void RunFrames(size_t vehicles, int32_t& tick, TVisit visit)
{
    for (int32_t frame = 0; frame < kEffectFrames; ++frame)
    {
        const bool logicTick = frame % (kEffectFrames / kEffectTicks) == 0;
        if (logicTick)
            ++tick;
        for (size_t i = 0; i < vehicles; ++i)
            visit(i, logicTick);
    }
}

// Speeds swing between 5 and 25 km/h with a phase of each vehicle's own.
float SpeedOf(int32_t tick, size_t vehicle) { return 15.0f + 10.0f * std::sin(float(tick) * 0.7f + float(vehicle)); }

// One frame of a vehicle's drive, turning a little: its new place and heading, and the matrix of them.
tMatrix4 DriveOneFrame(tVec3& at, float& heading, float speed)
{
    heading += 0.004f;
    at = at + tVec3(std::cos(heading), std::sin(heading), 0.0f) * (speed / 3.6f / float(kEffectFrames));
    tMatrix4 matrix = tMatrix4::FromAxisAngle(0.0f, 0.0f, 1.0f, heading);
    matrix[12] = at.x;
    matrix[13] = at.y;
    return matrix;
}

cECSimpleBase* NamedEffect(const char* name)
{
    auto* base = new cECSimpleBase;
    base->SetName(name);
    return base;
}

struct tEffectFleet
{
    struct tVehicle
    {
        cEntity* entity;
        cUnitController* unit;
        cEffectController* effects;
        cEntityDynamics* dynamics;
        tVec3 at;
        float heading;
    };
    std::vector<cEntityBase*> bases;
    std::vector<tVehicle> vehicles;
    int32_t tick = 0;

    tEffectFleet()
    {
        for (int32_t i = 0; i < kEffectVehicles; ++i)
        {
            auto* base = new cEntityBase;
            base->SetModelName("effecttank.vfxbench");
            auto* effectsBase = new cEffectControllerBase;
            effectsBase->SetDustEffectBase(NamedEffect("BenchDust"));
            effectsBase->SetExhaustEffectBase(NamedEffect("BenchExhaust"));
            base->AddComponentBase(effectsBase);
            base->AddComponentBase(new cEntityDynamicsBase);
            base->AddComponentBase(new cUnitControllerBase);
            bases.push_back(base);
            auto* entity = new cEntity;
            entity->SetEntityBase(base);
            entity->LoadModel("effecttank.vfxbench");
            tVehicle vehicle{entity, entity->GetComponent<cUnitController>(), entity->GetComponent<cEffectController>(),
                             entity->GetComponent<cEntityDynamics>(), tVec3(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0.0f),
                             float(i) * 0.1f};
            vehicle.unit->SetActMaxSpeed(30.0f);
            vehicle.unit->SetMovementStyle(kMovementRun);
            PlaceAt(*entity->GetModel(), vehicle.at);
            vehicle.effects->Start();
            vehicle.dynamics->BindToOwner();
            vehicles.push_back(vehicle);
        }
    }
    ~tEffectFleet()
    {
        for (tVehicle& vehicle : vehicles)
            vehicle.entity->Delete();
        for (cEntityBase* base : bases)
            base->Delete();
    }
    // The body steps every vehicle's dynamics took so far.
    int64_t CountSteps() const
    {
        int64_t steps = 0;
        for (const tVehicle& vehicle : vehicles)
            steps += vehicle.dynamics->GetStepsTaken();
        return steps;
    }
    tEffectFleet(const tEffectFleet&) = delete;
    tEffectFleet& operator=(const tEffectFleet&) = delete;

    void RunSecond()
    {
        RunFrames(vehicles.size(), tick, [this](size_t i, bool logicTick) {
            tVehicle& v = vehicles[i];
            const float speed = SpeedOf(tick, i);
            v.entity->GetModel()->SetLocalMatrix(DriveOneFrame(v.at, v.heading, speed));
            if (logicTick)
            {
                v.unit->SetSpeed(speed);
                v.unit->SetRotationSpeed(0.2f * std::sin(float(tick) + float(i)));
                v.effects->Update(1.0f / float(kEffectTicks));
                if ((int32_t(i) + tick) % 10 == 0)
                    v.dynamics->ApplyImpulse(v.at + tVec3(0.0f, 3.0f, 1.5f), 0.02f);
            }
            v.dynamics->UpdateDynamics(1.0f / float(kEffectFrames));
        });
    }
};

void BM_VehicleEffectsAndDynamics1000OneGameLogicSecond(benchmark::State& state)
{
    StartEffectBench();
    int64_t allocations = 0;
    int64_t ticks = 0;
    int64_t steps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto fleet = std::make_unique<tEffectFleet>();
        fleet->RunSecond();
        const int64_t before = GetBenchHeapObjects();
        const int64_t stepsBefore = fleet->CountSteps();
        state.ResumeTiming();
        fleet->RunSecond();
        state.PauseTiming();
        allocations += GetBenchHeapObjects() - before;
        steps += fleet->CountSteps() - stepsBefore;
        ticks += kEffectTicks;
        fleet.reset();
        cEffectServer::GetInstance()->RemoveAllEffects();
        state.ResumeTiming();
    }
    state.counters["allocations_per_tick"] = double(allocations) / double(ticks);
    ReportWork(state, "body_steps", double(steps) / double(state.iterations()));
}
BENCHMARK(BM_VehicleEffectsAndDynamics1000OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: the same vehicles, moves and pushes done the plain way in flat arrays: the same frame
// matrix per vehicle, and per 0.02 s step the five anchors carried by it and a body point hung from them
// by five damped springs, as the dynamics do; per tick the dust level of the same speeds and turns. A
// body that moves is placed once a frame as the dynamics place the body node: its turn towards the
// anchor with the vehicle's heading, and that matrix seen from the chassis (the frame matrix times the
// chassis's own, inverted).
struct tPlainVehicles
{
    struct tVehicle
    {
        tVec3 at;
        float heading = 0.0f;
        tVec3 points[6];
        tVec3 velocities[6];
        float rest[5] = {};
        float accumulator = 0.0f;
        float dust[3] = {};
        float lastSpeed = 0.0f;
        tMatrix4 body;
    };
    static constexpr float kStep = 0.02f;
    static constexpr float kStiffness = 0.05f;
    static constexpr float kDamping = 0.1f;
    static constexpr float kVelocityFactor = 0.95f;
    std::vector<tVehicle> vehicles;
    int32_t tick = 0;
    int64_t steps = 0;
    int64_t placements = 0;
    // The chassis node's own matrix, as the model has it.
    tMatrix4 chassis = tMatrix4::Identity;

    tPlainVehicles() : vehicles(size_t(kEffectVehicles))
    {
        const tVec3 anchors[5] = {tVec3(-1, 0, 0.5f), tVec3(0, -1, 0.5f), tVec3(1, 0, 0.5f), tVec3(0, 1, 0.5f), tVec3(0, 0, 0.5f)};
        chassis[14] = 0.5f;
        for (int32_t i = 0; i < kEffectVehicles; ++i)
        {
            tVehicle& v = vehicles[size_t(i)];
            v.at = tVec3(float(i % 40) * 12.0f, float(i / 40) * 12.0f, 0.0f);
            v.heading = float(i) * 0.1f;
            for (int32_t k = 0; k < 5; ++k)
                v.points[k] = v.at + anchors[k];
            v.points[5] = v.at + tVec3(0, 0, 1.5f);
            for (int32_t k = 0; k < 5; ++k)
            {
                const tVec3 d = v.points[5] - v.points[k];
                v.rest[k] = d.x * d.x + d.y * d.y + d.z * d.z;
            }
        }
    }

    void PlaceBody(tVehicle& v, const tMatrix4& m)
    {
        const tVec3 anchor = v.points[4];
        const tVec3 dir = anchor - v.points[5];
        const float heading = WrapAngle(GetSignedAngle2D(tVec3(-m[0], -m[1], -m[2]), tVec3(1.0f, 0.0f, 0.0f)));
        const tQuat turn = dir.x * dir.x + dir.y * dir.y + dir.z * dir.z > 0.0f
                               ? RotationBetweenDirections(dir, heading, tVec3(0.0f, 0.0f, 1.0f), true)
                               : tQuat::Identity;
        tMatrix4 parent = tMatrix4::Multiply(m, chassis);
        if (!parent.InvertAffine())
            parent = tMatrix4::Identity;
        v.body = tMatrix4::Multiply(parent, tMatrix4::FromTranslationRotationScale(anchor - dir, turn, tVec3(1.0f, 1.0f, 1.0f)));
        ++placements;
    }

    void Step(tVehicle& v, const tMatrix4& m)
    {
        const tVec3 anchors[5] = {tVec3(-1, 0, 0.5f), tVec3(0, -1, 0.5f), tVec3(1, 0, 0.5f), tVec3(0, 1, 0.5f), tVec3(0, 0, 0.5f)};
        for (int32_t k = 0; k < 5; ++k)
        {
            const tVec3 anchor = m.TransformPoint(anchors[k]);
            v.velocities[k] = anchor - v.points[k];
            v.points[k] = anchor;
        }
        tVec3 force;
        for (int32_t k = 0; k < 5; ++k)
        {
            const tVec3 d = v.points[5] - v.points[k];
            const float q = d.x * d.x + d.y * d.y + d.z * d.z;
            if (q == 0.0f)
                continue;
            const float length = std::sqrt(q);
            const tVec3 w = v.velocities[5] - v.velocities[k];
            const float along = (w.x * d.x + w.y * d.y + w.z * d.z) / length;
            force = force + d * (-kStiffness * (q - v.rest[k]) / q) - d * (kDamping * along / length);
        }
        v.velocities[5] = (v.velocities[5] + force) * kVelocityFactor;
        v.points[5] = v.points[5] + v.velocities[5];
        ++steps;
    }

    void RunSecond()
    {
        RunFrames(vehicles.size(), tick, [this](size_t i, bool logicTick) {
            tVehicle& v = vehicles[i];
            const float speed = SpeedOf(tick, i);
            const tMatrix4 matrix = DriveOneFrame(v.at, v.heading, speed);
            if (logicTick)
            {
                const float turn = std::fabs(0.2f * std::sin(float(tick) + float(i)));
                if (speed != v.lastSpeed)
                    for (float& dust : v.dust)
                        dust = std::fmax(speed / 30.0f, turn / 2.0f * 0.33333334f);
                v.lastSpeed = speed;
                if ((int32_t(i) + tick) % 10 == 0)
                {
                    const tVec3 d = v.points[5] - (v.at + tVec3(0.0f, 3.0f, 1.5f));
                    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                    if (length > 0.0f)
                    {
                        v.points[5] = v.points[5] + d * (0.08f / length);
                        v.velocities[5] = v.velocities[5] + d * (0.02f / length);
                    }
                }
            }
            v.accumulator += 1.0f / float(kEffectFrames);
            bool placed = false;
            while (v.accumulator >= kStep)
            {
                const tVec3& w = v.velocities[5];
                if (!placed && w.x * w.x + w.y * w.y + w.z * w.z > 1e-6f)
                {
                    PlaceBody(v, matrix);
                    placed = true;
                }
                Step(v, matrix);
                v.accumulator -= kStep;
            }
        });
    }
};

void BM_PlainVehiclesBaseline1000OneSecond(benchmark::State& state)
{
    double placements = 0.0;
    const double steps = TimeWarmSeconds<tPlainVehicles>(state, [&](const tPlainVehicles& fleet) {
        placements += double(fleet.placements);
        return double(fleet.steps);
    });
    // Per timed second: both seconds step alike.
    ReportWork(state, "body_steps", steps / double(2 * state.iterations()));
    ReportWork(state, "body_places", placements / double(2 * state.iterations()));
}
BENCHMARK(BM_PlainVehiclesBaseline1000OneSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);
} // namespace
