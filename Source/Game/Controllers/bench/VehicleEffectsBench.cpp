// 1000 moving vehicles with effect controllers (three dust nodes, two exhausts) and body dynamics for one
// "GameLogic" second: the effects update ten times, the bodies fifty, the vehicles speed up and slow down,
// turn, and every tenth fires each tick, pushing its body. CPU time against a baseline that steps six free
// points per vehicle, and the heap objects per tick after a warm-up second.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"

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
    tEffectFleet(const tEffectFleet&) = delete;
    tEffectFleet& operator=(const tEffectFleet&) = delete;

    void RunSecond()
    {
        for (int32_t frame = 0; frame < kEffectFrames; ++frame)
        {
            const bool logicTick = frame % (kEffectFrames / kEffectTicks) == 0;
            if (logicTick)
                ++tick;
            for (size_t i = 0; i < vehicles.size(); ++i)
            {
                tVehicle& v = vehicles[i];
                // Speeds swing between 5 and 25 km/h with a phase of each vehicle's own.
                const float speed = 15.0f + 10.0f * std::sin(float(tick) * 0.7f + float(i));
                v.heading += 0.004f;
                v.at = v.at + tVec3(std::cos(v.heading), std::sin(v.heading), 0.0f) * (speed / 3.6f / float(kEffectFrames));
                tMatrix4 matrix = tMatrix4::FromAxisAngle(0.0f, 0.0f, 1.0f, v.heading);
                matrix[12] = v.at.x;
                matrix[13] = v.at.y;
                v.entity->GetModel()->SetLocalMatrix(matrix);
                if (logicTick)
                {
                    v.unit->SetSpeed(speed);
                    v.unit->SetRotationSpeed(0.2f * std::sin(float(tick) + float(i)));
                    v.effects->Update(1.0f / float(kEffectTicks));
                    if ((int32_t(i) + tick) % 10 == 0)
                        v.dynamics->ApplyImpulse(v.at + tVec3(0.0f, 3.0f, 1.5f), 0.02f);
                }
                v.dynamics->UpdateDynamics(1.0f / float(kEffectFrames));
            }
        }
    }
};

void BM_VehicleEffectsAndDynamics1000OneGameLogicSecond(benchmark::State& state)
{
    StartEffectBench();
    int64_t allocations = 0;
    int64_t ticks = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto fleet = std::make_unique<tEffectFleet>();
        fleet->RunSecond();
        const int64_t before = GetBenchHeapObjects();
        state.ResumeTiming();
        fleet->RunSecond();
        state.PauseTiming();
        allocations += GetBenchHeapObjects() - before;
        ticks += kEffectTicks;
        fleet.reset();
        cEffectServer::GetInstance()->RemoveAllEffects();
        state.ResumeTiming();
    }
    state.counters["allocations_per_tick"] = double(allocations) / double(ticks);
}
BENCHMARK(BM_VehicleEffectsAndDynamics1000OneGameLogicSecond)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The baseline: six points per vehicle integrated fifty times with one square root per point.
void BM_FreePointsBaseline1000OneSecond(benchmark::State& state)
{
    std::vector<tVec3> positions(size_t(kEffectVehicles) * 6);
    std::vector<tVec3> velocities(positions.size(), tVec3(0.01f, 0.0f, 0.0f));
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kEffectFrames; ++frame)
            for (size_t i = 0; i < positions.size(); ++i)
            {
                const tVec3 d = positions[i] - positions[i - i % 6];
                const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 1.0f;
                velocities[i] = velocities[i] * 0.99f - d * (0.001f / length);
                positions[i] = positions[i] + velocities[i];
            }
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_FreePointsBaseline1000OneSecond)->Unit(benchmark::kMillisecond);
} // namespace
