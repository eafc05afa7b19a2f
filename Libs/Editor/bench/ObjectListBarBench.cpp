// SelectObjects of 1000 objects in an object-list bar of 10 000 items (100 folders of 100 items each, every
// tenth item's object asked for) against the plain way of doing the same: a hash set of the objects and
// one walk over the tree control selecting the items that show them. Goal: at most twice the baseline's
// time. Counters: items walked and items selected a call (1000 both ways). Sanitizer build, a shared
// machine: 7503 us against 4432 us (1.69).
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Platform/Ui/Desktop.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kBenchFolders = 100;
constexpr int32_t kBenchItemsPerFolder = 100;

struct tObjectListBench
{
    tObjectListBench()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        frame.CreateFrame("Editor", Platform::kStyleVisible, {0, 0, 1024, 768});
        frame.EnableDocking(Platform::kDockAny);
        model = new cObjectListTree;
        for (int32_t f = 0; f < kBenchFolders; ++f)
            for (int32_t i = 0; i < kBenchItemsPerFolder; ++i)
            {
                auto* object = new cOLTItem;
                objects.push_back(object);
                model->AddObject(cString(("Folder" + std::to_string(f)).c_str()), object,
                                 cString(("Item" + std::to_string(i)).c_str()));
                if (objects.size() % 10 == 0)
                    wanted.Add(object);
            }
        bar = new cObjectListBar(&frame, "Bench");
        bar->Create(&frame, kObjectListDialogId, kObjectListBarStyle, 12000);
        bar->AttachTree(model);
        bar->Show();
    }
    Platform::FrameWindow frame;
    cObjectListTree* model = nullptr;
    cObjectListBar* bar = nullptr;
    std::vector<cOLTItem*> objects;
    tPtrArray<cObject*> wanted{1};
};

tObjectListBench& Bench()
{
    static auto* bench = new tObjectListBench;
    return *bench;
}

void SelectObjectsThousandInTenThousand(benchmark::State& state)
{
    tObjectListBench& bench = Bench();
    int64_t walked = 0;
    int64_t selected = 0;
    for (auto _ : state)
    {
        bench.bar->SelectObjects(bench.wanted);
        walked += bench.bar->GetTree().GetCount();
        selected += bench.bar->GetCommandObjects().GetCount();
    }
    ReportWork(state, "items", double(walked));
    state.counters["selected_per_call"] = double(selected) / double(state.iterations());
}

void SelectObjectsHashSetWalkBaseline(benchmark::State& state)
{
    tObjectListBench& bench = Bench();
    Platform::TreeControl& tree = bench.bar->GetTree();
    int64_t walked = 0;
    int64_t selected = 0;
    for (auto _ : state)
    {
        std::unordered_set<const cObject*> set;
        for (int32_t i = 0; i < bench.wanted.GetCount(); ++i)
            set.insert(bench.wanted[i]);
        int64_t taken = 0;
        for (Platform::TreeItem item : tree.GetAllItems())
        {
            auto* node = GetObjectListItemNode(tree, item);
            auto* listItem = dynamic_cast<cOLTItem*>(node);
            const bool take = listItem != nullptr && set.count(listItem->GetObject()) != 0;
            tree.SetItemSelected(item, take);
            taken += take ? 1 : 0;
        }
        walked += tree.GetCount();
        selected += taken;
    }
    ReportWork(state, "items", double(walked));
    state.counters["selected_per_call"] = double(selected) / double(state.iterations());
}
} // namespace

BENCHMARK(SelectObjectsThousandInTenThousand)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectObjectsHashSetWalkBaseline)->Unit(benchmark::kMicrosecond);
