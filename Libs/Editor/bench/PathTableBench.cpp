// "[Name].ComponentArray[#,$]" over 10 000 entities of two components each, evaluated by the property
// path query, against a hand loop building the same rows of the same cells (each Name cell a tracked
// reference to its entity, the index and class name as texts). Goal: the query at most three times the
// baseline. Counter: cells made per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Libs/Editor/Windows/PropertyPathQuery.h"
#include "Libs/Engine/Entities/Component.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
// Both benchmarks work on one static set of named entities, built by the first PathBenchEntities
// call ahead of the timed loop. One hands the set's references to the path query as its roots; the
// other walks the same references and builds the table by hand. CountPathCells sums either table,
// so the reported counts show whether both did equal work: at three cells a row, two components on
// each of 10 000 entities make 60 000 cells.
constexpr int32_t kPathBenchEntities = 10000;
constexpr int32_t kPathBenchComponents = 2;

struct tPathBenchEntities
{
    tPathBenchEntities()
    {
        // The static's initializer runs once however often the struct is built, and ahead of the
        // first new cEntity.
        static const bool registered = [] {
            QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
            return true;
        }();
        (void)registered;
        for (int32_t i = 0; i < kPathBenchEntities; ++i)
        {
            auto* entity = new cEntity();
            char name[24];
            std::snprintf(name, sizeof name, "tank%d", int(i));
            entity->SetName(name);
            for (int32_t c = 0; c < kPathBenchComponents; ++c)
                entity->InsertComponent(new cComponent(), -1);
            entities.push_back(entity);
            objects.emplace_back(entity);
        }
    }
    // The body runs before the members are destroyed, so the references in objects still exist
    // while their entities are deleted.
    ~tPathBenchEntities()
    {
        for (cEntity* entity : entities)
            entity->Delete();
    }
    std::vector<cEntity*> entities;
    std::vector<tObjectRef<>> objects;
};

tPathBenchEntities& PathBenchEntities()
{
    // Built on the first call and shared by both benchmarks, so neither may change the entities or
    // their order.
    static tPathBenchEntities entities;
    return entities;
}

size_t CountPathCells(const tPathTable& table)
{
    size_t cells = 0;
    for (const tPathRow& row : table)
        cells += row.size();
    return cells;
}

void BM_PathTableQuery(benchmark::State& state)
{
    tPathBenchEntities& bench = PathBenchEntities();
    size_t cells = 0;
    for (auto _ : state)
    {
        cString error;
        // A new query gets the path as text in each iteration, so whatever Execute does with that
        // text is part of the measured time.
        std::unique_ptr<tPathTable> table =
            cPropertyPathQuery().Execute("[Name].ComponentArray[#,$]", bench.objects, error);
        // Assigned, not added: the counter is one run's cells, however many iterations there were.
        // A null table counts as 0.
        cells = table != nullptr ? CountPathCells(*table) : 0;
        benchmark::DoNotOptimize(table.get());
    }
    ReportWork(state, "cells", double(cells));
}
BENCHMARK(BM_PathTableQuery)->Unit(benchmark::kMillisecond);

void BM_PathTableHandLoop(benchmark::State& state)
{
    tPathBenchEntities& bench = PathBenchEntities();
    size_t cells = 0;
    for (auto _ : state)
    {
        auto table = std::make_unique<tPathTable>();
        for (const tObjectRef<>& reference : bench.objects)
        {
            // The downcast holds because objects is filled from cEntity pointers alone.
            auto* entity = static_cast<cEntity*>(reference.Get());
            if (entity == nullptr)
                continue;
            // The descriptor and both properties are looked up once an entity, outside the
            // component loop.
            const cClassDescriptor* descriptor = entity->GetDescriptor();
            const cProperty* name = descriptor->FindProperty("Name");
            const cProperty* components = descriptor->FindProperty("ComponentArray");
            const int32_t count = components->GetCount(entity);
            for (int32_t i = 0; i < count; ++i)
            {
                cObject* component = components->GetAt(entity, i);
                tPathRow row(3);
                // The Name cell carries a reference, class and property but no text; the other two
                // cells carry text only.
                row[0].root.AssignFrom(reference);
                row[0].objectClass = descriptor;
                row[0].property = name;
                row[0].header = "Name";
                char index[16];
                std::snprintf(index, sizeof index, "%d", int(i));
                row[1].header = "#";
                row[1].text = index;
                row[2].header = "<object>";
                row[2].text = component->GetDescriptor()->GetName();
                table->push_back(std::move(row));
            }
        }
        cells = CountPathCells(*table);
        benchmark::DoNotOptimize(table.get());
    }
    ReportWork(state, "cells", double(cells));
}
BENCHMARK(BM_PathTableHandLoop)->Unit(benchmark::kMillisecond);
} // namespace
