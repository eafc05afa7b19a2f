// Vehicles and melees at realistic counts for one "GameLogic" second: 200 driving vehicles with four
// wheels and a turret that follows a moving target (50 steps), and 50 carriers whose two defenders fight
// two attackers (one exchange a second). Reports ms per second and heap objects per step.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <cstdlib>
#include <new>
#include <vector>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/ObjectManager.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/RunoverControllers.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Controllers/WheelController.h"
#include "Source/Game/Controllers/bench/ControllersBenchStart.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"

namespace
{
constexpr int32_t kVehicles = 200;
constexpr int32_t kMelees = 50;
// Fifty of these make the one second that an iteration stands for.
constexpr float kStep = 0.02f;

// Writes only the translation of the local matrix. The invalidation has to follow the write, so
// that world positions read later, as the wheel controller reads them, reflect the move.
void Place(cTNode& node, const tVec3& at)
{
    tMatrix4& matrix = node.GetLocalMatrixForWriting();
    matrix[12] = at.x;
    matrix[13] = at.y;
    matrix[14] = at.z;
    node.InvalidateTransforms();
}

// Takes a newly made node. From AddChild on the parent shares it through the reference count, so
// the returned reference may be dropped, as the loader does.
tRefPtr<cTNode> Add(cTNode& parent, cTNode* node, const char* name, const tVec3& at)
{
    node->Register();
    node->SetName(name);
    Place(*node, at);
    parent.AddChild(tRefPtr<cTNode>(node));
    return tRefPtr<cTNode>(node);
}

// "BENCHCAR.BENCH": a hull, a turret and four wheels of height 1.
class cBenchModelLoader : public cTLoader
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchModelLoader)
    bool CanLoad(const cString& extension) override { return extension == "BENCH"; }
    // The path is ignored, so each call builds a new, equal vehicle. The node names matter: with
    // the default texts of the wheel controller the two WHEEL_FRONT nodes steer and roll and the
    // two WHEEL_REAR nodes only roll, and TURRET_1 contains the turret name that the vehicle
    // benchmark sets.
    tRefPtr<cTObject> Load(const cString&, uint32_t) override
    {
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->SetName("BENCHCAR");
        Add(*group, new cTModel(), "HULL", tVec3());
        Add(*group, new cTModel(), "TURRET_1", tVec3(0, 0, 1));
        const char* names[] = {"WHEEL_FRONT_L", "WHEEL_FRONT_R", "WHEEL_REAR_L", "WHEEL_REAR_R"};
        const tVec3 places[] = {{-1, 2, 0}, {1, 2, 0}, {-1, -2, 0}, {1, -2, 0}};
        for (int i = 0; i < 4; ++i)
        {
            auto* wheel = new cTModel();
            // A position buffer that is given nothing but bounds is enough for the wheel's box.
            // Its z runs from -0.5 to 0.5, so WheelHeight returns 1 and the circumference becomes
            // pi.
            tRefPtr<cTPositionBuffer> positions = new cTPositionBuffer();
            tBoundingBox box;
            box.AddPoint(tVec3(-0.2f, -0.5f, -0.5f));
            box.AddPoint(tVec3(0.2f, 0.5f, 0.5f));
            positions->SetBounds(&box);
            wheel->m_BoxSource = tRefPtr<cTObject>(positions.Get());
            Add(*group, wheel, names[i], places[i]);
        }
        Add(*group, new cTNode(), "POS_CAR_DRIVER", tVec3(0, 1, 1));
        Add(*group, new cTNode(), "POS_CAR_PASSENGER", tVec3(0, -1, 1));
        return tRefPtr<cTObject>(group.Get());
    }
};
QV_DEFINE_DESCRIPTOR(cBenchModelLoader, cTLoader, Creatable)

void StartOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The loader has to be registered before the engine start below, which takes in the loaders
    // known at that time, so these two calls must keep their order.
    cBenchModelLoader::GetClassDescriptor();
    StartControllersBenchEngine();
}

// Keeps what a benchmark makes and deletes it when the benchmark ends. The entities go before the
// bases, because each was given its base in Make.
struct tBenchWorld
{
    std::vector<cEntityBase*> bases;
    std::vector<cEntity*> entities;
    ~tBenchWorld()
    {
        for (cEntity* entity : entities)
            entity->Delete();
        for (cEntityBase* base : bases)
            base->Delete();
    }
    // The component bases are added before the entity is given its base, and the model is loaded
    // last, so that a caller can ask the returned entity for its components at once. The world
    // keeps both objects, and the caller must not delete them.
    template <typename TEntity, typename TBase>
    TEntity* Make(const char* model, std::initializer_list<cComponentBase*> components)
    {
        auto* base = new TBase;
        base->SetModelName(model);
        for (cComponentBase* component : components)
            base->AddComponentBase(component);
        bases.push_back(base);
        auto* entity = new TEntity;
        entity->SetEntityBase(base);
        entity->LoadModel(cString(model));
        entities.push_back(entity);
        return entity;
    }
};

void BM_VehiclesWithWheelsAndTurretsForOneGameLogicSecond(benchmark::State& state)
{
    StartOnce();
    tBenchWorld world;
    struct tVehicle
    {
        cEntity* entity;
        cWheelController* wheels;
        cTurretController* turret;
        tVec3 at;
    };
    std::vector<tVehicle> vehicles;
    for (int32_t i = 0; i < kVehicles; ++i)
    {
        auto* turretBase = new cTurretControllerBase;
        turretBase->SetTurretName("TURRET");
        cEntity* entity = world.Make<cEntity, cEntityBase>(
            "benchcar.bench", {new cUnitControllerBase, new cWheelControllerBase, turretBase});
        auto* unit = entity->GetComponent<cUnitController>();
        // At speed 36 and a turn rate of 0.5 the wheel controller aims at a steer angle of about
        // 0.056 radians. That is within the 0.06 allowed in one step, so the steering is settled
        // after the first step and then only the roll changes.
        unit->SetSpeed(36.0f);
        unit->SetRotationSpeed(0.5f);
        auto* wheels = entity->GetComponent<cWheelController>();
        auto* turret = entity->GetComponent<cTurretController>();
        // Bound directly and not through Start, so this adds no wheel timer and the loop below
        // makes the steps by hand.
        wheels->BindToOwner();
        turret->OnStart();
        turret->BindToOwner();
        vehicles.push_back({entity, wheels, turret, tVec3(float(i) * 10.0f, 0.0f, 0.0f)});
    }
    uint64_t steps = 0;
    uint64_t news = 0;
    float clock = 0.0f;
    for (auto _ : state)
    {
        const uint64_t before = GetBenchHeapObjects();
        for (int32_t step = 0; step < 50; ++step)
        {
            // The clock and the vehicles' places run on through the iterations. The target circles
            // each vehicle at a radius of 50 and advances 0.02 radians, about 1 unit, a step.
            clock += kStep;
            for (tVehicle& vehicle : vehicles)
            {
                // Moving 0.2 in 0.02 seconds is 10 units a second, which agrees with the speed set
                // above. The move must come before the wheels' update, which skips a wheel that
                // has not moved.
                vehicle.at.y += 0.2f;
                Place(*vehicle.entity->GetModel(), vehicle.at);
                vehicle.wheels->Update(kStep);
                vehicle.turret->SetTarget(vehicle.at + tVec3(std::cos(clock) * 50.0f, std::sin(clock) * 50.0f, 0.0f),
                                          false);
                vehicle.turret->Update(kStep);
            }
        }
        news += GetBenchHeapObjects() - before;
        steps += 50;
    }
    // This counts a step of all the vehicles together, not of one vehicle.
    state.counters["heap objects per step"] = double(news) / double(steps);
    ReportWork(state, "vehicle steps", double(steps) * double(vehicles.size()));
}
BENCHMARK(BM_VehiclesWithWheelsAndTurretsForOneGameLogicSecond)->Unit(benchmark::kMillisecond);

// Trees run over and falling for one "GameLogic" second (50 steps each; a fall takes 13), against as
// many trees standing, whose steps find nothing to do. Counts the heap objects of a step.
void BM_TreesFallingForOneGameLogicSecond(benchmark::State& state)
{
    StartOnce();
    const auto trees = int32_t(state.range(0));
    const bool standing = state.range(1) != 0;
    tBenchWorld world;
    std::vector<cRunoverTreeController*> controllers;
    for (int32_t i = 0; i < trees; ++i)
    {
        cEntity* entity = world.Make<cEntity, cEntityBase>("benchcar.bench", {new cRunoverTreeControllerBase});
        auto* tree = entity->GetComponent<cRunoverTreeController>();
        tree->BindToOwner();
        controllers.push_back(tree);
    }
    uint64_t steps = 0;
    uint64_t news = 0;
    for (auto _ : state)
    {
        // Each iteration needs upright trees again, so they are reset outside the timing; the heap
        // count below starts after the reset too.
        state.PauseTiming();
        for (int32_t i = 0; i < trees; ++i)
        {
            cRunoverTreeController* tree = controllers[size_t(i)];
            tree->GetOwner()->GetModel()->SetLocalMatrix(tMatrix4::Identity);
            tree->SetAlreadyDestroyed(false);
            // Seven directions repeat over the trees: x runs from -3 for tree 0 to 3 for tree 6,
            // and tree 7 has -3 again.
            const tVec3 from{float(i % 7) - 3.0f, -5.0f, 0.0f};
            if (!standing)
                tree->ReactToRunOver(&from, 1.0f, true);
            // The steps are made by hand below, so a timer left from the run-over must not add its
            // own.
            tree->StopRunOverTimer();
        }
        state.ResumeTiming();
        const uint64_t before = GetBenchHeapObjects();
        for (int32_t step = 0; step < 50; ++step)
            for (cRunoverTreeController* tree : controllers)
                tree->TickRunOver(kStep);
        news += GetBenchHeapObjects() - before;
        steps += 50;
    }
    state.counters["heap objects per step"] = double(news) / double(steps);
    ReportWork(state, "tree steps", double(steps) * double(controllers.size()));
}
// The first number is the count of trees; the second is 1 for the standing trees, whose times are
// the floor to compare the falls with.
BENCHMARK(BM_TreesFallingForOneGameLogicSecond)
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_MeleesForOneGameLogicSecond(benchmark::State& state)
{
    StartOnce();
    ReadMeleeSettings();
    tBenchWorld world;
    std::vector<cMountPoint*> carriers;
    for (int32_t i = 0; i < kMelees; ++i)
    {
        auto* base = new cMountPointBase;
        base->SetRoom(2);
        cEntity* carrier = world.Make<cVehicle, cVehicleBase>("benchcar.bench", {base});
        static_cast<cQVEntity*>(carrier)->SetTeam(1);
        auto* mountPoint = carrier->GetComponent<cMountPoint>();
        mountPoint->OnEntityNotify();
        for (int32_t k = 0; k < 2; ++k)
        {
            cSoldier* defender = world.Make<cSoldier, cSoldierBase>("", {});
            defender->SetTeam(1);
            mountPoint->MountUnit(defender, -1, true);
            cSoldier* attacker = world.Make<cSoldier, cSoldierBase>("", {});
            attacker->SetTeam(2);
            mountPoint->AddAttacker(attacker);
        }
        carriers.push_back(mountPoint);
    }
    // The first exchange begins the melees.
    for (cMountPoint* mountPoint : carriers)
        mountPoint->MeleeTick(1.0f);
    // Nothing is set up again between iterations, so each one is a single tick that carries on
    // from the state the last one left.
    uint64_t ticks = 0;
    uint64_t news = 0;
    for (auto _ : state)
    {
        const uint64_t before = GetBenchHeapObjects();
        for (cMountPoint* mountPoint : carriers)
            mountPoint->MeleeTick(1.0f);
        news += GetBenchHeapObjects() - before;
        ++ticks;
    }
    // Divided by the number of carriers too, so unlike the counters above this one is for a single
    // carrier's tick.
    state.counters["heap objects per melee tick"] = double(news) / double(ticks) / double(kMelees);
    ReportWork(state, "melee ticks", double(ticks) * double(carriers.size()));
}
BENCHMARK(BM_MeleesForOneGameLogicSecond)->Unit(benchmark::kMillisecond);
} // namespace
