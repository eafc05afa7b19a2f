// The selection panel's order and grouping of a box of 200 units of seven kinds: each entity inserted in
// its place as the selection is walked, then the runs packed into the slots' groups, beside the baseline
// that takes the same keys, sorts them with std::stable_sort into the same order and packs the same way.
// The goal: the panel's rebuild at most twice the baseline's. Counters: comparisons and heap objects a
// rebuild makes.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

#include "Source/ClassLists.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/UI/SelectionPanel.h"
#include "TestSupport/BenchHeapCount.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kSelected = 200;

class cPanelBenchSetup
{
public:
    cPanelBenchSetup()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::UI>();
        const struct
        {
            const char* name;
            int32_t category;
            bool vehicle;
        } kinds[] = {{"Rifleman", 40, false}, {"Sniper", 30, false}, {"Sergeant", 90, false}, {"Flamer", 40, false},
                     {"Tank", 70, true},      {"Truck", 50, true},   {"Gun", 20, true}};
        for (const auto& kind : kinds)
        {
            cQVEntityBase* base = kind.vehicle ? static_cast<cQVEntityBase*>(new cVehicleBase)
                                               : static_cast<cQVEntityBase*>(new cSoldierBase);
            base->SetName(cString(kind.name));
            base->SetCategory(kind.category);
            m_Bases.emplace_back(base);
        }
        // Mostly riflemen, as a box over a company takes them, in the order the units were made.
        for (int32_t i = 0; i < kSelected; ++i)
        {
            const size_t kind = i % 3 == 0 ? size_t(i / 3 % 7) : 0;
            cQVEntity* entity =
                kind >= 4 ? static_cast<cQVEntity*>(new cVehicle) : static_cast<cQVEntity*>(new cSoldier);
            entity->SetEntityBase(m_Bases[kind].get());
            m_Entities.emplace_back(entity);
        }
    }
    ~cPanelBenchSetup()
    {
        m_Entities.clear();
        m_Bases.clear();
    }
    std::vector<cQVEntity*> Selected() const
    {
        std::vector<cQVEntity*> all;
        for (const auto& entity : m_Entities)
            all.push_back(entity.get());
        return all;
    }

private:
    std::vector<std::unique_ptr<cQVEntityBase>> m_Bases;
    std::vector<std::unique_ptr<cQVEntity>> m_Entities;
};

cPanelBenchSetup& Setup()
{
    static cPanelBenchSetup setup;
    return setup;
}

void Report(benchmark::State& state, int64_t comparisons, int64_t heapBefore, cSelectionPanel& panel)
{
    const double rebuilds = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["comparisons/rebuild"] = double(comparisons) / rebuilds;
    state.counters["heap/rebuild"] = double(GetBenchHeapObjects() - heapBefore) / rebuilds;
    state.counters["groups"] = double(panel.GetGroups().size());
    state.counters["listed"] = double(panel.GetList().size());
    ReportWork(state, "entities ordered/rebuild", double(kSelected));
}

// The panel's own road: each entity inserted in its place, then packed (or, with merge 0, the order alone).
void PanelRebuild(benchmark::State& state, bool merge)
{
    const std::vector<cQVEntity*> selected = Setup().Selected();
    cSelectionPanel panel;
    int64_t comparisons = 0;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        panel.ClearList();
        for (cQVEntity* entity : selected)
            panel.InsertSorted(entity, false);
        if (merge)
            panel.GroupList();
        else
            benchmark::DoNotOptimize(panel.GetList().data());
        comparisons += panel.GetComparisons();
        benchmark::DoNotOptimize(panel.GetGroups().data());
    }
    Report(state, comparisons, heapBefore, panel);
}

// The baseline: the same keys sorted at once by std::stable_sort into the same order, then packed alike.
void BaselineRebuild(benchmark::State& state, bool merge)
{
    const std::vector<cQVEntity*> selected = Setup().Selected();
    cSelectionPanel panel;
    int64_t comparisons = 0;
    std::vector<std::pair<cSelectionPanel::sSortKey, cQVEntity*>> keyed;
    const int64_t heapBefore = GetBenchHeapObjects();
    for (auto _ : state)
    {
        keyed.clear();
        for (cQVEntity* entity : selected)
            keyed.emplace_back(cSelectionPanel::KeyOf(entity), entity);
        std::stable_sort(keyed.begin(), keyed.end(), [&comparisons](const auto& a, const auto& b) {
            ++comparisons;
            if (a.first.Category != b.first.Category)
                return a.first.Category > b.first.Category;
            return std::strcmp(a.first.Name, b.first.Name) < 0;
        });
        std::vector<cQVEntity*> list;
        std::vector<cSelectionPanel::sSortKey> keys;
        list.reserve(keyed.size());
        keys.reserve(keyed.size());
        for (const auto& [key, entity] : keyed)
        {
            keys.push_back(key);
            list.push_back(entity);
        }
        panel.AdoptList(std::move(list), std::move(keys));
        if (merge)
            panel.GroupList();
        benchmark::DoNotOptimize(panel.GetGroups().data());
    }
    Report(state, comparisons, heapBefore, panel);
}

void BM_PanelInsertSortedAndMerge(benchmark::State& state)
{
    PanelRebuild(state, true);
}
BENCHMARK(BM_PanelInsertSortedAndMerge)->Unit(benchmark::kMicrosecond);
void BM_StableSortAndMerge(benchmark::State& state)
{
    BaselineRebuild(state, true);
}
BENCHMARK(BM_StableSortAndMerge)->Unit(benchmark::kMicrosecond);
// The order alone, without the packing both share.
void BM_PanelInsertSorted(benchmark::State& state)
{
    PanelRebuild(state, false);
}
BENCHMARK(BM_PanelInsertSorted)->Unit(benchmark::kMicrosecond);
void BM_StableSort(benchmark::State& state)
{
    BaselineRebuild(state, false);
}
BENCHMARK(BM_StableSort)->Unit(benchmark::kMicrosecond);
} // namespace
