/*
 * Checks the tree model and the property window model directly, with no desktop or window behind
 * them. The tree tests build a small tree through Insert, where parent 0 makes a top-level node,
 * and then read it back by id, by child list and as indented lines. Texts turns a child list into
 * plain strings so that an order can be compared in one step. The property window test follows the
 * caption as objects are set and taken away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Ui/PropertyWindowModel.h"
#include "Platform/Ui/TreeModel.h"

namespace
{
using Tree = Platform::TreeModel<const char*>;

std::vector<std::string> Texts(const Tree& tree, Platform::TreeNodeId parent)
{
    std::vector<std::string> texts;
    for (const Tree::Node* node : tree.GetChildren(parent))
        texts.push_back(node->text);
    return texts;
}

TEST(TreeModel, SortingOrdersChildrenByTextAndTheirOwnChildrenStayUnderThem)
{
    Tree tree;
    const Platform::TreeNodeId root = tree.Insert(0, "Scripts", 20, "root");
    const Platform::TreeNodeId zulu = tree.Insert(root, "zulu", 28, "z");
    tree.Insert(root, "alpha", 28, "a");
    const Platform::TreeNodeId mike = tree.Insert(root, "mike", 28, "m");
    tree.Insert(zulu, "zulu.p", 22, "zp");
    tree.Insert(mike, "mike.p", 22, "mp");
    // The same text as an earlier child but other data, so the sort has a tie: "a" was inserted
    // first and must stay ahead of "a2".
    tree.Insert(root, "alpha", 13, "a2");
    EXPECT_EQ(tree.GetRoot(), root);

    tree.SortChildren(root);
    EXPECT_EQ(Texts(tree, root), (std::vector<std::string>{"alpha", "alpha", "mike", "zulu"}));
    // Equal texts keep their order; a node keeps its id, data and children wherever it moves.
    EXPECT_EQ(std::string(tree.GetChildren(root)[1]->data), "a2");
    EXPECT_EQ(std::string(tree.Find(zulu)->data), "z");
    EXPECT_EQ(Texts(tree, zulu), std::vector<std::string>{"zulu.p"});
    EXPECT_EQ(tree.GetIndentedLines(),
              (std::vector<std::string>{"Scripts", "  alpha", "  alpha", "  mike", "    mike.p", "  zulu", "    zulu.p"}));
    // Given a node, the lines start at its children with no indent, so the first is "alpha" and
    // not "  alpha".
    EXPECT_EQ(tree.GetIndentedLines(root).front(), "alpha");
}

TEST(TreeModel, OneNodeAtMostIsSelectedAndNoneIsFoundForNoNode)
{
    Tree tree;
    const Platform::TreeNodeId a = tree.Insert(0, "a", 0, nullptr);
    const Platform::TreeNodeId b = tree.Insert(0, "b", 0, nullptr);
    struct Case
    {
        Platform::TreeNodeId select;
        Platform::TreeNodeId selected;
    };
    // The cases run in order on one tree: b takes the selection over from a, 0 clears it, and the
    // unknown id 99 leaves nothing selected.
    const Case kCases[] = {{a, a}, {b, b}, {0, 0}, {99, 0}};
    for (const Case& c : kCases)
    {
        tree.Select(c.select);
        EXPECT_EQ(tree.GetSelected(), c.selected) << c.select;
    }
    EXPECT_EQ(tree.Find(0), nullptr);
    EXPECT_EQ(tree.Find(99), nullptr);
    tree.DeleteAll();
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.GetRoot(), 0);
    // Ids are not reused: a node made after DeleteAll is not mistaken for an old one.
    EXPECT_GT(tree.Insert(0, "c", 0, nullptr), b);
}

TEST(PropertyWindowModel, AnEmptyObjectKeepsTheCaption)
{
    int object = 0;
    Platform::PropertyWindowModel<int*> window(2021);
    window.SetCaption("level script");
    window.SetObject(&object, "cZmScriptDebuggerItem level");
    EXPECT_EQ(window.GetCaption(), "cZmScriptDebuggerItem level");
    // With a null object the text passed along is dropped and the caption of the last object
    // stays.
    window.SetObject(nullptr, "ignored");
    EXPECT_EQ(window.GetObject(), nullptr);
    EXPECT_EQ(window.GetCaption(), "cZmScriptDebuggerItem level");
    EXPECT_TRUE(window.GetGridOption());
    EXPECT_FALSE(window.IsShown());
    EXPECT_EQ(window.GetDialogId(), 2021);
}
} // namespace
