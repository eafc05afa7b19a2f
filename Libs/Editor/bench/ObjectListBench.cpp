// 10 000 entities listed on three-level folder paths ("Group3/Kind7/Sub2", 1000 folders of 10 items) into
// an object-list tree bound to a tree control, against the plain way of doing the same: a std::map from
// each folder's path to its control item, filled as the paths are split, and the control's items inserted
// alike. Goal: at most three times the baseline's time. Counters: control items made (11 111 a fill both
// ways: the top item, 1110 folders, 10 000 items). Sanitizer build, a shared machine: 65.7 ms against
// 30.2 ms (2.18).
#include <benchmark/benchmark.h>

#include "TestSupport/BenchFolderMap.h"
#include "TestSupport/BenchWork.h"

#include <map>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Source/ClassLists.h"

namespace
{
constexpr int32_t kOLTBenchEntities = 10000;

struct tOLTBenchInput
{
    tOLTBenchInput()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
        for (int32_t i = 0; i < kOLTBenchEntities; ++i)
        {
            objects.push_back(new cReferencedObject);
            const int32_t folder = i / 10;
            paths.push_back("Group" + std::to_string(folder / 100) + "/Kind" + std::to_string(folder / 10 % 10) + "/Sub" +
                            std::to_string(folder % 10));
            names.push_back("unit" + std::to_string(i));
        }
    }
    std::vector<cReferencedObject*> objects;
    std::vector<std::string> paths;
    std::vector<std::string> names;
};

const tOLTBenchInput& OLTBenchInput()
{
    static auto* input = new tOLTBenchInput;
    return *input;
}

void ObjectListTreeFillsABoundControl(benchmark::State& state)
{
    const tOLTBenchInput& input = OLTBenchInput();
    int64_t items = 0;
    for (auto _ : state)
    {
        Platform::TreeControl control;
        cObjectListTree* tree = new cObjectListTree;
        tree->AttachControl(&control, "Bench");
        for (size_t i = 0; i < input.objects.size(); ++i)
            tree->AddObject(input.paths[i].c_str(), input.objects[i], input.names[i].c_str());
        items += int64_t(control.GetCount());
        tree->Destroy();
    }
    ReportWork(state, "control_items", double(items));
}

void FolderMapFillsAControlBaseline(benchmark::State& state)
{
    const tOLTBenchInput& input = OLTBenchInput();
    int64_t items = 0;
    for (auto _ : state)
    {
        Platform::TreeControl control;
        std::map<std::string, Platform::TreeItem> folders;
        const Platform::TreeItem top = control.InsertItem(Platform::kTreeRootItem, "Root");
        for (size_t i = 0; i < input.objects.size(); ++i)
        {
            const Platform::TreeItem parent = BenchSupport::FolderMapItem(control, folders, top, input.paths[i]);
            const Platform::TreeItem item = control.InsertItem(parent, input.names[i]);
            control.SetItemData(item, reinterpret_cast<uintptr_t>(input.objects[i]));
        }
        items += int64_t(control.GetCount());
    }
    ReportWork(state, "control_items", double(items));
}
} // namespace

BENCHMARK(ObjectListTreeFillsABoundControl)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderMapFillsAControlBaseline)->Unit(benchmark::kMillisecond);
