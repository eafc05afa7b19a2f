// Component look-up and class-set queries over 10,000 entities, each beside the plain alternative: a
// scan of a std::vector with dynamic_cast, which is what a component list without the class index does.
#include <benchmark/benchmark.h>

#include "TestSupport/BenchWork.h"

#include <vector>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Source/ClassLists.h"

namespace
{
// Dealt out in turn to three classes: 3334 plain units, 3333 soldiers and 3333 houses.
constexpr int32_t kEntityCount = 10000;

// Each entity class here is paired with a template class of the same name plus Base; the templates
// make the entities.
class cBenchUnit : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchUnit)
};
class cBenchUnitBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchUnitBase)
};
// Derives from the unit, so a query for units has to gather a subclass too; the house stands
// outside that branch.
class cBenchSoldier : public cBenchUnit
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchSoldier)
};
class cBenchSoldierBase : public cBenchUnitBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchSoldierBase)
};
class cBenchHouse : public cEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchHouse)
};
class cBenchHouseBase : public cEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cBenchHouseBase)
};

// Declares a component class and its template class in one go. The expansion ends with its own
// semicolon, so the uses below take none.
#define QV_BENCH_COMPONENT(Name)                                        \
    class Name : public cComponent                                     \
    {                                                                  \
    public:                                                            \
        QV_DECLARE_DESCRIPTOR(Name)                                    \
    };                                                                 \
    class Name##Base : public cComponentBase                           \
    {                                                                  \
    public:                                                            \
        QV_DECLARE_DESCRIPTOR(Name##Base)                              \
    };
QV_BENCH_COMPONENT(cBenchMotor)
QV_BENCH_COMPONENT(cBenchWeapon)
QV_BENCH_COMPONENT(cBenchTurret)
#undef QV_BENCH_COMPONENT
} // namespace

// The second argument repeats the C++ parent. The soldier's descriptor therefore hangs under the
// unit's, and a class query for units can agree with a dynamic_cast to cBenchUnit.
QV_DEFINE_ENTITY_DESCRIPTOR(cBenchUnit, cEntity)
QV_DEFINE_DESCRIPTOR(cBenchUnitBase, cEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cBenchSoldier, cBenchUnit)
QV_DEFINE_DESCRIPTOR(cBenchSoldierBase, cBenchUnitBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cBenchHouse, cEntity)
QV_DEFINE_DESCRIPTOR(cBenchHouseBase, cEntityBase, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchMotor, cComponent, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchMotorBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchWeapon, cComponent, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchWeaponBase, cComponentBase, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchTurret, cComponent, Creatable)
QV_DEFINE_DESCRIPTOR(cBenchTurretBase, cComponentBase, Creatable)

namespace
{
// The same entities held in the ways to be compared. componentLists runs parallel to entities: the
// list at index i belongs to the entity at index i.
struct BenchWorld
{
    std::vector<cEntity*> entities;
    std::vector<std::vector<cComponent*>> componentLists; // the plain alternative
    // Rooted at cEntity, the common parent of the units, soldiers and houses, so one set can take
    // them all.
    cClassObjectSet set{cEntity::GetClassDescriptor()};
};

// Entities of three classes, each with a motor, a weapon and a turret; templates without names, so no
// holder is needed. Made once, kept for the whole program.
BenchWorld& GetWorld()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the later calls get the world already made. Each benchmark fetches it
    // before its timed loop, so the building is not measured.
    static BenchWorld* world = nullptr;
    if (world != nullptr)
        return *world;
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    // Runtime classes are found by name: their descriptors must exist first.
    cBenchUnit::GetClassDescriptor();
    cBenchSoldier::GetClassDescriptor();
    cBenchHouse::GetClassDescriptor();
    cBenchMotor::GetClassDescriptor();
    cBenchWeapon::GetClassDescriptor();
    cBenchTurret::GetClassDescriptor();
    cEntityBase* templates[] = {new cBenchUnitBase, new cBenchSoldierBase, new cBenchHouseBase};
    for (cEntityBase* entityBase : templates)
    {
        // The components go into the templates before any entity is made from them. The turret,
        // which the look-ups ask for, is added last.
        entityBase->AddComponentBase(new cBenchMotorBase);
        entityBase->AddComponentBase(new cBenchWeaponBase);
        entityBase->AddComponentBase(new cBenchTurretBase);
    }
    world = new BenchWorld;
    for (int32_t i = 0; i < kEntityCount; ++i)
    {
        // Index 0 makes a unit, 1 a soldier, 2 a house, 3 a unit again, so the classes lie
        // interleaved in the plain vector rather than in runs.
        cEntity* entity = templates[i % 3]->CreateEntity(false);
        world->entities.push_back(entity);
        world->set.Add(entity);
        std::vector<cComponent*> list;
        // Copies the component pointers out, so that the plain scan walks a vector and makes no
        // calls into the entity.
        for (int32_t c = 0; c < entity->GetComponentCount(); ++c)
            list.push_back(entity->GetComponentAt(c));
        world->componentLists.push_back(list);
    }
    return *world;
}

void ComponentLookup(benchmark::State& state)
{
    BenchWorld& world = GetWorld();
    int64_t found = 0;
    for (auto _ : state)
    {
        for (cEntity* entity : world.entities)
        {
            cBenchTurret* turret = entity->GetComponent<cBenchTurret>();
            // Keeps the compiler from dropping a look-up whose result is hardly used.
            benchmark::DoNotOptimize(turret);
            found += turret != nullptr ? 1 : 0;
        }
    }
    // Counts entities, not passes: one iteration is 10,000 items here and in the dynamic_cast
    // twin, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    ReportWork(state, "found", double(found));
}
BENCHMARK(ComponentLookup);

void ComponentLookup_VectorDynamicCast(benchmark::State& state)
{
    BenchWorld& world = GetWorld();
    int64_t turrets = 0;
    for (auto _ : state)
    {
        for (const std::vector<cComponent*>& list : world.componentLists)
        {
            // Starts null for each list and takes the result of every cast, so it ends null when
            // no component is a turret; the first match ends the walk.
            cBenchTurret* found = nullptr;
            for (cComponent* component : list)
            {
                if ((found = dynamic_cast<cBenchTurret*>(component)) != nullptr)
                    break;
            }
            benchmark::DoNotOptimize(found);
            turrets += found != nullptr ? 1 : 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    // Reported under the same label as the indexed look-up, so that the found counts can be set
    // side by side.
    ReportWork(state, "found", double(turrets));
}
BENCHMARK(ComponentLookup_VectorDynamicCast);

// The unit class and its derived soldiers: two thirds of the set.
void ClassSetQuery(benchmark::State& state)
{
    BenchWorld& world = GetWorld();
    int64_t total = 0;
    for (auto _ : state)
    {
        int32_t count = 0;
        // Made anew in each iteration because the walk below uses it up: it runs until Next gives
        // null. A full pass over units and soldiers counts 3334 + 3333 = 6667.
        tClassSetIterator<cBenchUnit> it(world.set, cBenchUnit::GetClassDescriptor());
        while (it.Next() != nullptr)
            ++count;
        benchmark::DoNotOptimize(count);
        total += count;
    }
    // Based on all 10,000 entities although only the matching ones come back, so the rate can be
    // held against the scan, which looks at each of them.
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    ReportWork(state, "found", double(total));
}
BENCHMARK(ClassSetQuery);

void ClassSetQuery_VectorDynamicCast(benchmark::State& state)
{
    BenchWorld& world = GetWorld();
    int64_t total = 0;
    for (auto _ : state)
    {
        int32_t count = 0;
        for (cEntity* entity : world.entities)
        {
            // The cast accepts derived classes as well, so soldiers count as units and a pass
            // reaches the same 6667 as the set's walk.
            if (dynamic_cast<cBenchUnit*>(entity) != nullptr)
                ++count;
        }
        benchmark::DoNotOptimize(count);
        total += count;
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
    ReportWork(state, "found", double(total));
}
BENCHMARK(ClassSetQuery_VectorDynamicCast);

// A rare class: the set walks one bucket, the scan still touches every entity.
void ClassSetQueryRareClass(benchmark::State& state)
{
    BenchWorld& world = GetWorld();
    int64_t total = 0;
    for (auto _ : state)
    {
        int32_t count = 0;
        // Nothing derives from the soldier, so a pass yields the 3333 soldiers alone.
        tClassSetIterator<cBenchSoldier> it(world.set, cBenchSoldier::GetClassDescriptor());
        while (it.Next() != nullptr)
            ++count;
        benchmark::DoNotOptimize(count);
        total += count;
    }
    ReportWork(state, "found", double(total));
}
BENCHMARK(ClassSetQueryRareClass);
} // namespace
