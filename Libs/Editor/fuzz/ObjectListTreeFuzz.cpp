// Object-list trees: every line of the input is one operation on a tree bound to a tree control (a
// hierarchy path as a level file gives it, a move, a rename, a removal, an object's death, a re-attach).
// After each the tree's rules are checked: sibling names unique per kind, parent links true, the
// control holding exactly the model.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Source/ClassLists.h"

namespace
{
// Size of the object pool. An 'a' line picks modulo this plus one, so the pick 4 lies past the
// pool and adds with a null object.
constexpr size_t kOLTFuzzObjects = 4;

// Walks the tree with a stack of its own, so a deeply nested path costs heap and not call depth.
// The root comes first, so the list is never empty and a modulo by its size is always defined.
// Children come out last to first: a root holding A and B gives Root, B, A.
std::vector<cOLTNode*> AllOLTFuzzNodes(const cObjectListTree& tree)
{
    std::vector<cOLTNode*> nodes;
    std::vector<cOLTNode*> stack{tree.GetRoot()};
    while (!stack.empty())
    {
        cOLTNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
    }
    return nodes;
}

bool IsOLTFuzzFolder(const cOLTNode* node)
{
    return node->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor());
}

void CheckOLTFuzzTree(const cObjectListTree& tree, const Platform::TreeControl* control)
{
    const std::vector<cOLTNode*> nodes = AllOLTFuzzNodes(tree);
    for (cOLTNode* node : nodes)
    {
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
        {
            cOLTNode* child = node->GetChild(i);
            if (child->GetParent() != node)
                std::abort();
            // Starting at i + 1 compares each pair of siblings once: three children give 0-1, 0-2
            // and 1-2.
            for (int32_t j = i + 1; j < node->GetChildCount(); ++j)
            {
                cOLTNode* other = node->GetChild(j);
                // A folder and a non-folder may share a name under one parent; two of the same
                // kind may not.
                if (IsOLTFuzzFolder(child) == IsOLTFuzzFolder(other) && child->GetName() == other->GetName())
                    std::abort();
            }
        }
        if (control == nullptr)
            continue;
        const Platform::TreeItem item = tree.FindControlItem(node);
        if (item == 0 || control->GetItemText(item) != node->GetName().GetText() ||
            control->GetChildItems(item).size() != size_t(node->GetChildCount()))
            std::abort();
        const Platform::TreeItem above = control->GetParentItem(item);
        // The root's item must hang at the control's top level, every other item under the item
        // its parent node remembers.
        if (node->GetParent() != nullptr ? above != node->GetParent()->GetTreeItem() : above != Platform::kTreeRootItem)
            std::abort();
    }
    // Operations can pick the root too, as it is node 0, so a rename, move or removal aimed at it
    // must leave it in place under its own name.
    if (tree.GetRoot()->GetParent() != nullptr || tree.GetRoot()->GetName() != cString("Root"))
        std::abort();
    // The loop above goes from model to control only; comparing totals also finds items left
    // behind that no node stands for.
    if (control != nullptr && control->GetAllItems().size() != nodes.size())
        std::abort();
}

// The number at the line's front, and the rest after one blank.
size_t TakeOLTFuzzIndex(std::string& text)
{
    size_t value = 0;
    size_t at = 0;
    // Six digits at most keep the value below 1000000. Without a digit the value is 0.
    while (at < text.size() && at < 6 && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + size_t(text[at++] - '0');
    // Drops one character after the digits, whatever it is: "12 name" gives 12 and "name", while
    // "abc" gives 0 and "bc".
    text.erase(0, at < text.size() ? at + 1 : at);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QvClassLists::RegisterThrough<QvClassLists::eCut::Engine>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    Platform::TreeControl control;
    bool bound = true;
    std::vector<cReferencedObject*> objects;
    for (size_t i = 0; i < kOLTFuzzObjects; ++i)
        objects.push_back(new cReferencedObject);
    {
        // Declared after the control and the objects, and in a block of its own, so the tree is
        // gone before either of them.
        cObjectListTree tree;
        tree.AttachControl(&control, "Fuzz");
        size_t start = 0;
        while (start < input.size())
        {
            size_t end = input.find('\n', start);
            if (end == std::string::npos)
                end = input.size();
            std::string line = input.substr(start, end - start);
            // For a last line without a newline this steps past the input's end, which ends the
            // loop.
            start = end + 1;
            if (line.empty())
                continue;
            const char op = line[0];
            line.erase(0, 1);
            // Collected anew for each line, because the operation before may have freed nodes.
            const std::vector<cOLTNode*> nodes = AllOLTFuzzNodes(tree);
            switch (op)
            {
            case 'a': // a<object> <path>|<name>
            {
                const size_t which = TakeOLTFuzzIndex(line) % (kOLTFuzzObjects + 1);
                const size_t bar = line.find('|');
                // Without a bar the position is npos, so the whole line becomes the path and the
                // name stays empty.
                const std::string path = line.substr(0, bar);
                const std::string name = bar == std::string::npos ? std::string() : line.substr(bar + 1);
                tree.AddObject(path.c_str(), which < objects.size() ? objects[which] : nullptr, name.c_str());
                break;
            }
            case 'f': // f<node> <name>
            {
                cOLTNode* parent = nodes[TakeOLTFuzzIndex(line) % nodes.size()];
                // The cast holds only for folders; any other pick is passed as a null parent.
                tree.AddFolder(IsOLTFuzzFolder(parent) ? static_cast<cOLTFolder*>(parent) : nullptr, line.c_str());
                break;
            }
            case 'm': // m<node> <target>
            {
                cOLTNode* node = nodes[TakeOLTFuzzIndex(line) % nodes.size()];
                // The first index was cut off the line above, so this reads the second: "m3 1"
                // moves node 3 to node 1. The target may be the node itself or lie below it.
                tree.MoveNode(node, nodes[TakeOLTFuzzIndex(line) % nodes.size()]);
                break;
            }
            case 'r':
            {
                cOLTNode* node = nodes[TakeOLTFuzzIndex(line) % nodes.size()];
                tree.RenameNode(node, line.c_str());
                break;
            }
            case 'x':
                tree.RemoveNode(nodes[TakeOLTFuzzIndex(line) % nodes.size()]);
                break;
            case 'o': // an object dies while listed
            {
                const size_t which = TakeOLTFuzzIndex(line) % kOLTFuzzObjects;
                if (objects[which] != nullptr)
                {
                    objects[which]->Destroy();
                    // The empty slot keeps a later 'o' and the final loop from destroying the
                    // object twice; a later 'a' on it adds with null.
                    objects[which] = nullptr;
                }
                tPtrArray<cObject*> alive;
                // Collecting right after the death shows whether the tree still hands out an entry
                // for the dead object.
                tree.CollectObjects(tree.GetRoot(), alive);
                for (int32_t k = 0; k < alive.GetCount(); ++k)
                    if (alive[k] == nullptr)
                        std::abort();
                break;
            }
            case 'c':
                tree.Clear();
                break;
            case 'd':
                tree.DetachControl();
                // From here the checks cover the model alone, until a 't' line binds the control
                // again.
                bound = false;
                break;
            case 't':
                // May also come while the control is still attached; the check below then expects
                // one item per node, not two.
                tree.AttachControl(&control, "Fuzz");
                bound = true;
                break;
            default:
                break;
            }
            CheckOLTFuzzTree(tree, bound ? &control : nullptr);
        }
    }
    for (cReferencedObject* object : objects)
        if (object != nullptr)
            object->Destroy();
    return 0;
}
