/*
 * Checks a tree model of folders and items, and the tree control that mirrors it, through adding
 * by path, renaming, moving, removing, finding objects and filling from settings. The dump helpers
 * turn model and control into indented lines, so an expected tree can be written as a list of
 * strings, while ControlMatchesModel compares the two node by node without regard to order.
 * HookLog notes the change hooks, which shows that an accepted change is told and a refused one is
 * not. Some tests attach the control first to watch changes arrive, others afterwards to test the
 * fill.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Libs/Editor/ObjectLists/ObjectListTree.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Setting.h"
#include "Libs/Objects/Settings.h"

namespace
{
using Lines = std::vector<std::string>;

// Every node below the root, two blanks a level, in the model's own order.
void DumpOLTNodes(const cOLTNode* node, int depth, Lines& out)
{
    // Goes one call deeper for each level, which suits the small trees here; the test with the
    // very deep path does not use it.
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const cOLTNode* child = node->GetChild(i);
        out.push_back(std::string(size_t(depth) * 2, ' ') + child->GetName().GetText());
        DumpOLTNodes(child, depth + 1, out);
    }
}

// The root itself is left out, so an empty tree gives an empty list.
Lines DumpModel(const cObjectListTree& tree)
{
    Lines out;
    DumpOLTNodes(tree.GetRoot(), 0, out);
    return out;
}

// The control's items under the top item, with the checks that each is bound to its node.
Lines DumpControl(const Platform::TreeControl& control, Platform::TreeItem item, int depth)
{
    Lines out;
    for (Platform::TreeItem child : control.GetChildItems(item))
    {
        auto* node = GetObjectListItemNode(control, child);
        int32_t image = -1, selected = -1;
        control.GetItemImage(child, image, selected);
        // The kind of node decides the expected picture: 0 for a folder, 2 for an item, the same
        // whether selected or not.
        const bool folder = node != nullptr && node->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor());
        std::string line = std::string(size_t(depth) * 2, ' ') + control.GetItemText(child);
        // The null test comes first because the others read the node. Any mismatch adds a mark to
        // the line, so a plain comparison with the expected lines fails and shows where.
        if (node == nullptr || node->GetTreeItem() != child || image != (folder ? 0 : 2) || selected != image ||
            line.substr(size_t(depth) * 2) != node->GetName().GetText())
            line += " (unbound)";
        out.push_back(line);
        for (const std::string& below : DumpControl(control, child, depth + 1))
            out.push_back(below);
    }
    return out;
}

// Every node has its own item under its parent's item, bound to it, and the control holds nothing else.
bool ControlMatchesModel(const cObjectListTree& tree, const Platform::TreeControl& control)
{
    size_t nodes = 0;
    // A stack of its own in place of recursion. The order of the visits does not matter, since
    // each node is checked by itself.
    std::vector<const cOLTNode*> stack{tree.GetRoot()};
    while (!stack.empty())
    {
        const cOLTNode* node = stack.back();
        stack.pop_back();
        ++nodes;
        // Item 0 means that the control has none for this node.
        const Platform::TreeItem item = tree.FindControlItem(node);
        if (item == 0 || control.GetItemText(item) != node->GetName().GetText())
            return false;
        const Platform::TreeItem above = control.GetParentItem(item);
        // The root has no parent node, so its item must hang directly under the control's own
        // root.
        if (node->GetParent() != nullptr ? above != node->GetParent()->GetTreeItem() : above != Platform::kTreeRootItem)
            return false;
        if (control.GetChildItems(item).size() != size_t(node->GetChildCount()))
            return false;
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
            stack.push_back(node->GetChild(i));
    }
    // The walk proves that each node has an item; equal totals prove that there are no further
    // items.
    return control.GetAllItems().size() == nodes;
}

// The overrides only take notes and call no base version. The control still follows the model in
// the tests that use this class, so mirroring does not depend on the hooks.
struct HookLog : cObjectListTree
{
    std::vector<std::string> calls;
    void OnNodeAdded(cOLTNode* node, cOLTFolder* parent) override
    {
        calls.push_back(std::string("added ") + node->GetName().GetText() + " to " + parent->GetName().GetText());
    }
    void OnNodeMoved(cOLTNode* node, cOLTFolder* parent) override
    {
        calls.push_back(std::string("moved ") + node->GetName().GetText() + " to " + parent->GetName().GetText());
    }
    void OnNodeRemoved(cOLTNode* node) override
    {
        // The subtree is still whole here.
        calls.push_back(std::string("removed ") + node->GetName().GetText() + " with " +
                        std::to_string(node->GetChildCount()));
    }
    void OnNodeRenamed(cOLTNode* node, cString name) override
    {
        calls.push_back(std::string("renamed ") + node->GetName().GetText() + " as " + name.GetText());
    }
};

// Follows a path with forward slashes from the root, one part at a time: "A/B/x" looks for A, then
// B below it, then x. An empty path gives the root, a missing part null. Where a folder and an
// item share a name the folder is found, because it comes first among the children.
cOLTNode* NodeAt(const cObjectListTree& tree, const std::string& path)
{
    cOLTNode* node = tree.GetRoot();
    size_t start = 0;
    while (node != nullptr && start < path.size())
    {
        const size_t cut = path.find('/', start);
        const std::string part = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        cOLTNode* found = nullptr;
        for (int32_t i = 0; i < node->GetChildCount() && found == nullptr; ++i)
            if (node->GetChild(i)->GetName() == cString(part.c_str()))
                found = node->GetChild(i);
        node = found;
        start = cut == std::string::npos ? path.size() : cut + 1;
    }
    return node;
}
} // namespace

TEST(ObjectListTree, PathsSplitAtBothSeparatorsAndDropEmptyParts)
{
    struct Case
    {
        const char* path;
        const char* name;
        bool added;
        Lines model;
    };
    // One model through all rows: each row adds to what the rows before made.
    const Case cases[] = {
        {"", "Top", true, {"Top"}},
        {"\\X//Y/", "A", true, {"X", "  Y", "    A", "Top"}},
        {"X/Y/Z", "B", true, {"X", "  Y", "    Z", "      B", "    A", "Top"}},
        {"/", "C", true, {"X", "  Y", "    Z", "      B", "    A", "Top", "C"}},
        // A clash refuses the item but keeps the folders it made on the way.
        {"X\\Y", "A", false, {"X", "  Y", "    Z", "      B", "    A", "Top", "C"}},
        {"X/New", "A", true, {"X", "  Y", "    Z", "      B", "    A", "  New", "    A", "Top", "C"}},
        {"Q/R", "Top", true, {"X", "  Y", "    Z", "      B", "    A", "  New", "    A", "Q", "  R", "    Top", "Top", "C"}},
        // An item and a folder of one name live side by side.
        {"", "Q", true, {"X", "  Y", "    Z", "      B", "    A", "  New", "    A", "Q", "  R", "    Top", "Top", "C", "Q"}},
    };
    Platform::TreeControl control;
    cObjectListTree tree;
    tree.AttachControl(&control, "Key");
    for (const Case& c : cases)
    {
        // The items need no object behind them for this, so null is passed throughout.
        EXPECT_EQ(tree.AddObject(c.path, nullptr, c.name), c.added) << c.path;
        EXPECT_EQ(DumpModel(tree), c.model) << c.path;
        // The tree's root is the one item at the top of the control; all others lie below it.
        ASSERT_EQ(control.GetChildItems(Platform::kTreeRootItem).size(), 1u);
        const Platform::TreeItem top = control.GetRootItem();
        EXPECT_EQ(control.GetItemText(top), "Root");
        // Mirrored as it goes: each new item is its parent's last.
        EXPECT_TRUE(ControlMatchesModel(tree, control)) << c.path;
    }
    // A fresh fill puts subfolders first, as the model has them.
    tree.AttachControl(&control, "Key");
    // Only now can the control be compared line by line. While it was being mirrored, folder X,
    // made after item Top, stood below it in the control but above it in the model.
    EXPECT_EQ(DumpControl(control, control.GetRootItem(), 0), cases[std::size(cases) - 1].model);
    EXPECT_EQ(NodeAt(tree, "X/Y/Z/B")->GetPath(), "X/Y/Z/B");
    EXPECT_EQ(tree.GetRoot()->GetPath(), "");
}

TEST(ObjectListTree, TheNameRuleCountsTheNodeItselfAndRefusalsCallNoHook)
{
    HookLog tree;
    ASSERT_TRUE(tree.AddObject("F", nullptr, "A"));
    ASSERT_TRUE(tree.AddObject("F", nullptr, "B"));
    ASSERT_TRUE(tree.AddObject("F/Sub", nullptr, "X"));
    cOLTNode* a = NodeAt(tree, "F/A");
    struct Case
    {
        const char* name;
        bool renamed;
    };
    // One node goes through all rows, so each starts from the name the last one left: A is refused
    // as its own name, B as another item's, Sub is allowed beside the folder Sub, then refused as
    // now its own, and "a" is free.
    const Case cases[] = {{"A", false}, {"B", false}, {"Sub", true}, {"Sub", false}, {"a", true}};
    for (const Case& c : cases)
    {
        const cString before = a->GetName();
        tree.calls.clear();
        tree.RenameNode(a, c.name);
        // A refused rename to the name the node already has still leaves the two equal, so the
        // earlier name has to count too.
        EXPECT_EQ(a->GetName() == cString(c.name), c.renamed || before == cString(c.name)) << c.name;
        EXPECT_EQ(tree.calls.size(), c.renamed ? 1u : 0u) << c.name;
    }
    tree.calls.clear();
    // The root keeps its name, and the log compared at the end shows that no hook was called for
    // the attempt.
    tree.RenameNode(tree.GetRoot(), "Other");
    EXPECT_EQ(tree.GetRoot()->GetName(), "Root");
    // Folder and item rules are separate; a node of neither kind is not ruled.
    EXPECT_FALSE(tree.AddFolder(static_cast<cOLTFolder*>(NodeAt(tree, "F")), "Sub"));
    // An item B is there already, but only another folder B would stand in the way. The next line
    // tries an item B and is refused.
    EXPECT_TRUE(tree.AddFolder(static_cast<cOLTFolder*>(NodeAt(tree, "F")), "B"));
    EXPECT_FALSE(tree.AddItem(static_cast<cOLTFolder*>(NodeAt(tree, "F")), nullptr, "B"));
    EXPECT_FALSE(tree.AddItem(nullptr, nullptr, "Z"));
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"added B to F"}));
}

TEST(ObjectListTree, MovesKeepFoldersOutOfTheirOwnSubtreeAndKeepControlHandles)
{
    struct Case
    {
        const char* node;
        const char* target;
        bool moved;
    };
    const Case cases[] = {
        {"A", "A/B", false},        // into its own subfolder
        {"A", "A/B/C", false},      // deeper still
        {"A", "A", false},          // into itself
        {"A/B", "A", false},        // its present parent
        {"A/B/x", "D", false},      // D holds an item x already
        {"A/B/x", "A/B/C/x", false}, // an item is no target
        {"A/B/y", "D", true},
        {"A/B", "D", true},
        {"A/B/C", "", true}, // up to the root
    };
    // Each case builds its own tree, since a move that succeeds would change the ground for the
    // next one.
    for (const Case& c : cases)
    {
        Platform::TreeControl control;
        HookLog tree;
        tree.AddObject("A/B/C", nullptr, "x");
        tree.AddObject("A/B", nullptr, "x");
        tree.AddObject("A/B", nullptr, "y");
        tree.AddObject("D", nullptr, "x");
        tree.AttachControl(&control, "Key");
        cOLTNode* node = NodeAt(tree, c.node);
        // The empty target path gives the root, which is how the last case moves a folder to the
        // top.
        cOLTNode* target = NodeAt(tree, c.target);
        ASSERT_NE(node, nullptr);
        // Taken before the move, to show afterwards that the node's item was moved and not made
        // anew: a handle held elsewhere stays good.
        const Platform::TreeItem handle = node->GetTreeItem();
        cOLTNode* oldParent = node->GetParent();
        const Lines before = DumpModel(tree);
        EXPECT_EQ(tree.CanMoveNode(node, target), c.moved) << c.node << " to " << c.target;
        tree.MoveNode(node, target);
        EXPECT_EQ(node->GetParent(), c.moved ? target : oldParent) << c.node << " to " << c.target;
        // The log was not cleared after the setup, and needs no clearing: AddObject leaves no
        // entry in it, unlike AddFolder.
        EXPECT_EQ(tree.calls.size(), c.moved ? 1u : 0u);
        if (!c.moved)
        {
            EXPECT_EQ(DumpModel(tree), before);
        }
        EXPECT_EQ(node->GetTreeItem(), handle);
        // After a refusal the item must still hang under the old parent, which the node itself
        // still names.
        EXPECT_EQ(control.GetParentItem(handle), target != nullptr && c.moved ? target->GetTreeItem()
                                                                               : node->GetParent()->GetTreeItem());
        EXPECT_TRUE(ControlMatchesModel(tree, control)) << c.node << " to " << c.target;
    }
}

TEST(ObjectListTree, RemovingAFolderTellsOnceAndTakesItsSubtreeFromTheControl)
{
    Platform::TreeControl control;
    HookLog tree;
    tree.AttachControl(&control, "Key");
    tree.AddObject("A/B", nullptr, "x");
    tree.AddObject("A", nullptr, "y");
    tree.AddObject("", nullptr, "z");
    // Neither the root nor null can be removed; both calls are ignored without a hook.
    tree.RemoveNode(tree.GetRoot());
    tree.RemoveNode(nullptr);
    EXPECT_TRUE(tree.calls.empty());
    tree.RemoveNode(NodeAt(tree, "A"));
    // The 2 counts the direct children, folder B and item y. The x inside B is neither counted nor
    // told of separately.
    EXPECT_EQ(tree.calls, (std::vector<std::string>{"removed A with 2"}));
    EXPECT_EQ(DumpModel(tree), (Lines{"z"}));
    EXPECT_EQ(DumpControl(control, control.GetRootItem(), 0), (Lines{"z"}));
    // What remains is the root's item and z.
    EXPECT_EQ(control.GetAllItems().size(), 2u);
    tree.Clear();
    EXPECT_EQ(DumpModel(tree), Lines{});
    // Clearing empties the tree down to the root, whose item stays in the control, and calls no
    // hook: the log still has its single entry.
    EXPECT_EQ(control.GetAllItems().size(), 1u);
    EXPECT_EQ(tree.calls.size(), 1u);
}

TEST(ObjectListTree, ARenameShowsAtOnceAndDetachingLeavesTheControlAlone)
{
    Platform::TreeControl control;
    cObjectListTree tree;
    // Added before a control is attached, so the first dump also shows that attaching fills in
    // what is there.
    tree.AddObject("F", nullptr, "a");
    tree.AttachControl(&control, "Key");
    EXPECT_EQ(tree.GetTitle(), "Key");
    tree.RenameNode(NodeAt(tree, "F/a"), "b");
    EXPECT_EQ(DumpControl(control, control.GetRootItem(), 0), (Lines{"F", "  b"}));
    tree.DetachControl();
    tree.AddObject("G", nullptr, "c");
    // The detached control keeps its old items but no longer hears of additions; G exists only in
    // the model.
    EXPECT_EQ(DumpControl(control, control.GetRootItem(), 0), (Lines{"F", "  b"}));
    tree.AttachControl(&control, "Key");
    // Attaching again replaces the old items, or F would appear twice.
    EXPECT_EQ(DumpControl(control, control.GetRootItem(), 0), (Lines{"F", "  b", "G", "  c"}));
}

TEST(ObjectListTree, ItemsOfDeadObjectsAnswerNullAndCollectionsGoSubfoldersFirst)
{
    cObjectListTree tree;
    // Two items will share this object. Such objects are ended with Destroy and not by delete.
    auto* twice = new cReferencedObject;
    auto* dying = new cReferencedObject;
    cObject plain;
    tree.AddObject("Outer", twice, "t");
    tree.AddObject("Outer/Inner", twice, "t");
    tree.AddObject("Outer", dying, "d");
    tree.AddObject("", &plain, "p");
    // The more deeply nested of the two is met first.
    EXPECT_EQ(tree.FindItemByObject(twice), NodeAt(tree, "Outer/Inner/t"));
    EXPECT_EQ(tree.FindItemByObject(&plain), NodeAt(tree, "p"));
    dying->Destroy();
    // The item stays in the tree after its object is gone and simply answers null.
    EXPECT_EQ(static_cast<cOLTItem*>(NodeAt(tree, "Outer/d"))->GetObject(), nullptr);
    // Item d now answers null as well, yet a search for null must not find it.
    EXPECT_EQ(tree.FindItemByObject(nullptr), nullptr);
    tPtrArray<cObject*> objects;
    tree.CollectObjects(tree.GetRoot(), objects);
    // The dead object is left out, while the shared one is listed once for each of its items.
    ASSERT_EQ(objects.GetCount(), 3);
    EXPECT_EQ(objects[0], twice);
    EXPECT_EQ(objects[1], twice);
    EXPECT_EQ(objects[2], &plain);
    tPtrArray<cOLTItem*> items;
    tree.CollectItems(NodeAt(tree, "Outer"), items);
    // Items are counted whether or not their object lives: the t in Inner, the t in Outer, and d.
    EXPECT_EQ(items.GetCount(), 3);
    // A folder stands for itself.
    EXPECT_EQ(NodeAt(tree, "Outer")->GetObject(), NodeAt(tree, "Outer"));
    // The items go while their objects still exist. The local object plain is declared after the
    // tree and so ends before it, and the shared one is destroyed on the next line.
    tree.Clear();
    twice->Destroy();
}

TEST(ObjectListTree, AHundredThousandPartPathNeitherOverflowsNorLeaks)
{
    // Gives 100000 folders, each inside the one before. At this depth a walk with one call a level
    // could exhaust the stack, whether in adding, collecting, filling or destroying.
    std::string path;
    for (int i = 0; i < 100000; ++i)
        path += "p/";
    Platform::TreeControl control;
    {
        cObjectListTree tree;
        tree.AttachControl(&control, "Key");
        ASSERT_TRUE(tree.AddObject(path.c_str(), nullptr, "deep"));
        tPtrArray<cOLTItem*> items;
        tree.CollectItems(tree.GetRoot(), items);
        EXPECT_EQ(items.GetCount(), 1);
        // Each folder adds two characters, "p/", and the item's name four: 200004 in all.
        EXPECT_EQ(items[0]->GetPath().GetLength(), 100000 * 2 + 4);
        tree.DetachControl();
        // Detaching and attaching again forces a complete fill at this depth, where the first
        // attachment only followed the additions.
        tree.AttachControl(&control, "Key");
        // The folders, the one item and the root: 100000 + 1 + 1.
        EXPECT_EQ(control.GetAllItems().size(), 100002u);
    }
    // The tree has ended before the control here, and has taken its items with it, the root's
    // included.
    EXPECT_TRUE(control.GetAllItems().empty());
}

TEST(ObjectListTree, TheSettingsTreeShowsVisibleSettingsUnderTheirPaths)
{
    {
        cSettings empty;
        cObjectListTree tree;
        tree.AddVisibleSettings(empty);
        EXPECT_EQ(DumpModel(tree), Lines{});
    }
    // Settings file themselves in the one store.
    cSettings& store = *GetSettings();
    struct Case
    {
        const char* section;
        const char* key;
        int32_t view;
    };
    // The two ways of writing the section, with a backslash and with a slash, must end in the same
    // folder.
    const Case cases[] = {{"OltShown\\Video", "Hidden", kSettingNotVisible},
                          {"OltShown\\Video", "Width", 1},
                          {"OltShown/Video", "Height", 2},
                          {"OltShown", "Loose", 2}};
    for (const Case& c : cases)
        store.AddNumberSetting(c.section, c.key, 1.0f, c.view, 0);
    cObjectListTree tree;
    tree.AddVisibleSettings();
    // Names come back from the store in lower case, so the paths and lines below are written that
    // way.
    cOLTNode* shown = NodeAt(tree, "oltshown");
    ASSERT_NE(shown, nullptr);
    Lines lines;
    DumpOLTNodes(shown, 0, lines);
    // The folder video, its two visible settings and loose. A fifth line would mean that the
    // hidden setting had been shown.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "video");
    // Within the folder the store's own order rules; only membership is pinned.
    std::vector<std::string> inVideo{lines[1], lines[2]};
    std::sort(inVideo.begin(), inVideo.end());
    EXPECT_EQ(inVideo, (std::vector<std::string>{"  height", "  width"}));
    EXPECT_EQ(lines[3], "loose");
    EXPECT_EQ(static_cast<cOLTItem*>(NodeAt(tree, "oltshown/loose"))->GetObject(), store.FindSetting("OltShown", "Loose"));
    // The tree lets go of the settings before their sections are deleted from the shared store,
    // which outlives this test.
    tree.Clear();
    store.DeleteSection("OltShown\\Video");
    store.DeleteSection("OltShown");
}
