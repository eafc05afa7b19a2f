// The resource table's rebuild, which its window runs at every repaint, over the sample level and over the
// sample with 300 and 3000 more entities of its own templates. The baseline does the same work the plain
// way: the same walk and the same size estimates with one set of counted objects, entries in a
// std::unordered_map by template name, then std::sort by the same order. Goal: at most 1.3 times the
// baseline's time at each size. Counters: entities walked, objects sized, heap objects made a rebuild.
// Sanitizer build, a shared machine: 6.9 / 21.8 / 120 ms against 7.5 / 21.2 / 146 ms (0.93, 1.03, 0.82),
// 106 to 108 heap objects a rebuild against 107 to 111.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Source/Editor/Tables/ResourceTableModel.h"
#include "Source/Editor/bench/EditorBenchSample.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
// The sample's entities, and as many more as asked made of its templates in turn; the extra ones go
// again when the benchmark ends.
class cResourceBenchLevel
{
public:
    explicit cResourceBenchLevel(int32_t extra)
    {
        EditorBenchSampleGame();
        std::vector<cEntityBase*> bases;
        for (const tObjectRef<cEntity>& reference : cWorld::GetCurrent()->GetRegistry()->GetEntities())
            if (cEntity* entity = reference.Get(); entity != nullptr && entity->GetEntityBase() != nullptr)
                bases.push_back(entity->GetEntityBase());
        for (int32_t i = 0; i < extra && !bases.empty(); ++i)
            if (cEntity* made = bases[size_t(i) % bases.size()]->CreateEntity(true))
            {
                made->SetStringID(cWorld::MakeUniqueStringID(made));
                made->SetPos(tVec3(float(i % 120) + 4.0f, float(i / 120 % 120) + 4.0f, 0.0f));
                m_Made.emplace_back(made);
            }
    }
    ~cResourceBenchLevel()
    {
        for (tObjectRef<cEntity>& made : m_Made)
            if (cEntity* entity = made.Get())
                entity->Release();
    }

private:
    std::vector<tObjectRef<cEntity>> m_Made;
};

struct tPlainResourceRow
{
    std::string Class;
    int32_t Count = 0;
    uint32_t TemplateMemory = 0;
    uint64_t EntityMemory = 0;
};

// The plain way: a hash map by name, then a sort.
int32_t PlainResourceRebuild(std::vector<std::pair<std::string, tPlainResourceRow>>& rows)
{
    cObjectSet sized;
    std::unordered_map<std::string, tPlainResourceRow> byName;
    cBaseHolder* holder = cBaseHolder::GetCurrent();
    for (const tObjectRef<cEntity>& reference : cWorld::GetCurrent()->GetRegistry()->GetEntities())
    {
        cEntity* entity = reference.Get();
        if (entity == nullptr)
            continue;
        auto [found, added] = byName.try_emplace(entity->GetEntityBaseName().GetText());
        tPlainResourceRow& row = found->second;
        ++row.Count;
        row.EntityMemory += entity->GetTotalSize(sized);
        if (added)
            if (cEntityBase* base = holder != nullptr ? holder->FindBase(entity->GetEntityBaseName()) : nullptr)
            {
                row.Class = base->GetDescriptor()->GetName().GetText();
                row.TemplateMemory = base->GetTotalSize(sized);
            }
    }
    rows.assign(byName.begin(), byName.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.second.Class != b.second.Class)
            return a.second.Class < b.second.Class;
        if (a.second.Count != b.second.Count)
            return a.second.Count < b.second.Count;
        return a.second.TemplateMemory > b.second.TemplateMemory;
    });
    return sized.GetCount();
}

int64_t ResourceBenchEntities()
{
    return cWorld::GetCurrent()->GetRegistry()->GetEntities().GetCount();
}

void BM_ResourceTableRebuild(benchmark::State& state)
{
    const cResourceBenchLevel level(int32_t(state.range(0)));
    cResourceTableModel table;
    int64_t rebuilds = 0;
    int64_t sized = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(table.GetRowCount());
        sized += table.GetObjectsSized();
        ++rebuilds;
    }
    const double per = rebuilds > 0 ? double(rebuilds) : 1.0;
    state.counters["objects sized"] = double(sized) / per;
    state.counters["heap objects/rebuild"] = double(GetBenchHeapObjects() - heapBefore) / per;
    ReportWork(state, "entities", double(ResourceBenchEntities()));
}
BENCHMARK(BM_ResourceTableRebuild)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_ResourceTablePlainBaseline(benchmark::State& state)
{
    const cResourceBenchLevel level(int32_t(state.range(0)));
    std::vector<std::pair<std::string, tPlainResourceRow>> rows;
    int64_t rebuilds = 0;
    int64_t sized = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        sized += PlainResourceRebuild(rows);
        benchmark::DoNotOptimize(rows.data());
        ++rebuilds;
    }
    const double per = rebuilds > 0 ? double(rebuilds) : 1.0;
    state.counters["objects sized"] = double(sized) / per;
    state.counters["heap objects/rebuild"] = double(GetBenchHeapObjects() - heapBefore) / per;
    ReportWork(state, "entities", double(ResourceBenchEntities()));
}
BENCHMARK(BM_ResourceTablePlainBaseline)->Arg(0)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
} // namespace
