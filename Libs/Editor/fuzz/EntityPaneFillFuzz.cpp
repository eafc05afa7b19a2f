// The entities pane filled from a level file: the input is a level (outside input: any StringIDs and
// "EditorHierarchyPath"s), then after a NUL byte the operations a person might do on the tree, two bytes
// each (rename a folder, move a folder or an item, save and restore the open folders). After the fill
// and after every operation each entity with a name is listed exactly once, and the control shows the
// model.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/EntityPane.h"
#include "Libs/Editor/ObjectLists/ObjectListBar.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/World/World.h"
#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Engine/fuzz/EngineFuzzSupport.h"
#include "Platform/Ui/Desktop.h"
#include "TestSupport/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvFuzz::RegisterEngineLists();
    return 0;
}

namespace
{
void CollectPaneNodes(cOLTNode* node, std::vector<cOLTNode*>& folders, std::vector<cOLTNode*>& items)
{
    std::vector<cOLTNode*> stack{node};
    while (!stack.empty())
    {
        cOLTNode* next = stack.back();
        stack.pop_back();
        (dynamic_cast<cOLTFolder*>(next) != nullptr ? folders : items).push_back(next);
        for (int32_t i = 0; i < next->GetChildCount(); ++i)
            stack.push_back(next->GetChild(i));
    }
}

void CheckPaneListsEveryEntityOnce(cEntityTree& tree)
{
    cWorld* world = cWorld::GetCurrent();
    if (world == nullptr || world->GetRegistry() == nullptr)
        return;
    std::vector<cOLTNode*> folders;
    std::vector<cOLTNode*> items;
    CollectPaneNodes(tree.GetRoot(), folders, items);
    for (const tObjectRef<cEntity>& reference : world->GetRegistry()->GetEntities())
    {
        cEntity* entity = reference.Get();
        if (entity == nullptr || entity->GetStringID().IsEmpty())
            continue;
        int listed = 0;
        for (cOLTNode* item : items)
            listed += item->GetObject() == entity ? 1 : 0;
        if (listed != 1)
            std::abort();
    }
    // One control item a node, the root's included.
    if (tree.GetControl() != nullptr &&
        tree.GetControl()->GetCount() != int32_t(folders.size() + items.size()))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 17)
        return 0;
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const std::string path = QvFuzz::WriteInput("Pane.lvl", data, split);
    if (path.empty())
        return 0;
    QvFuzz::cEngineSession session(QV_FUZZ_DATA_DIR "/../../../Engine/tests/data/EntityBases/");
    QvFuzz::ReadTolerating([&] { session.Game().LoadLevel(cString(path.c_str()), false); });
    Platform::GetDesktop().Reset();
    {
        cEntityEditor pane(nullptr);
        pane.Refill();
        cEntityTree& tree = pane.GetTree();
        CheckPaneListsEveryEntityOnce(tree);
        for (size_t at = split + 1; at + 1 < size; at += 2)
        {
            std::vector<cOLTNode*> folders;
            std::vector<cOLTNode*> items;
            CollectPaneNodes(tree.GetRoot(), folders, items);
            cOLTNode* folder = folders[data[at + 1] % folders.size()];
            switch (data[at] % 5)
            {
            case 0:
                tree.RenameNode(folder, cString(std::string(1, char('a' + data[at + 1] % 3)).c_str()));
                break;
            case 1:
                tree.MoveNode(folders[data[at] / 5 % folders.size()], folder);
                break;
            case 2:
                if (!items.empty())
                    tree.MoveNode(items[data[at] / 5 % items.size()], folder);
                break;
            case 3:
                pane.GetBar()->SaveExpandState();
                break;
            default:
                pane.GetBar()->RestoreExpandState();
                break;
            }
            CheckPaneListsEveryEntityOnce(tree);
        }
    }
    Platform::GetDesktop().Reset();
    return 0;
}
