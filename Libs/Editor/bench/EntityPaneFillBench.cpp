// The entities pane filled from a running world of 10 000 entities filed in 200 folders ("Side7/Kind3",
// 20 sides of 10 kinds, 50 entities each): the pane's Fill into its bound tree control (the model, its
// folders by name rule, the items' colours), against the plain way of doing the same from the same world:
// a std::map from each folder's path to its control item, filled as the paths are split, every entity's
// item inserted and coloured. Goal: at most three times the baseline's time. Counters: control items made
// (10 221 a fill both ways: the top item, 220 folders, 10 000 items). Release build (clang -O3), a shared
// machine, medians of three: 17.9 ms against 7.22 ms (2.48); in the sanitizer build 113 ms against 39.7 ms
// (2.85). Of the pane's time a fifth is the last fill's nodes letting go of their entities and a quarter
// the name rule's walk along a folder's 50 items.
// The pane builds its control once a refill, from the whole model (building it along the fill and then
// again made 3.7).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "Libs/Editor/ObjectLists/EntityListTree.h"
#include "Libs/Editor/ObjectLists/EntityPane.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Engine/Shell/Game.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Scene/Engine.h"
#include "Platform/Ui/TreeControl.h"
#include "Source/ClassLists.h"
#include "TestSupport/BenchFolderMap.h"
#include "TestSupport/BenchWork.h"

namespace
{
constexpr int32_t kPaneBenchEntities = 10000;

struct tPaneBenchWorld
{
    tPaneBenchWorld()
    {
        QvClassLists::RegisterThrough<QvClassLists::eCut::Everything>();
        StartEngine("");
        cGame* game = cGame::GetInstance();
        game->NewLevel();
        cEntityBase* base = game->GetBaseHolder()->CreateBase("rock", "cEntityBase");
        for (int32_t i = 0; i < kPaneBenchEntities; ++i)
        {
            cEntity* entity = base->CreateEntity(true);
            const int32_t folder = i % 200;
            entity->SetStringID(("rock" + std::to_string(i)).c_str());
            entity->SetEditorHierarchyPath(
                ("Side" + std::to_string(folder / 10) + "/Kind" + std::to_string(folder % 10)).c_str());
        }
    }
};

void MakePaneBenchWorld()
{
    static auto* world = new tPaneBenchWorld;
    (void)world;
}

void EntitiesPaneFillsItsBoundControl(benchmark::State& state)
{
    MakePaneBenchWorld();
    int64_t items = 0;
    cEntityEditor pane(nullptr);
    for (auto _ : state)
    {
        pane.Refill();
        items += int64_t(pane.GetBar()->GetTree().GetCount());
    }
    ReportWork(state, "control_items", double(items));
}

void FolderMapFillsTheSameControlBaseline(benchmark::State& state)
{
    MakePaneBenchWorld();
    int64_t items = 0;
    Platform::TreeControl control;
    for (auto _ : state)
    {
        control.DeleteAllItems();
        std::map<std::string, Platform::TreeItem> folders;
        const Platform::TreeItem top = control.InsertItem(Platform::kTreeRootItem, "Root");
        const tObjectRefArray<cEntity> entities = cWorld::GetCurrent()->GetRegistry()->GetEntities();
        for (int32_t i = 0; i < entities.GetCount(); ++i)
        {
            cEntity* entity = entities[i].Get();
            if (entity == nullptr)
                continue;
            const Platform::TreeItem parent =
                BenchSupport::FolderMapItem(control, folders, top, entity->GetEditorHierarchyPath().GetText());
            const Platform::TreeItem item = control.InsertItem(parent, entity->GetStringID().GetText());
            control.SetItemData(item, reinterpret_cast<uintptr_t>(entity));
            control.SetItemColor(item, GetEntityItemColour(*entity));
        }
        items += int64_t(control.GetCount());
    }
    ReportWork(state, "control_items", double(items));
}
} // namespace

BENCHMARK(EntitiesPaneFillsItsBoundControl)->Unit(benchmark::kMillisecond);
BENCHMARK(FolderMapFillsTheSameControlBaseline)->Unit(benchmark::kMillisecond);
