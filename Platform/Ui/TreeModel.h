// What a tree control shows, without a window: nodes with a text, an image, a bold and a selected flag and
// the caller's data, in child order under their parents. The script debugger's script tree and the editors'
// object-list bars fill one each; a drawn control (or a test) reads it. Ids start at 1 and are never reused, not
// even after DeleteAll; 0 is "no node" (the parent of top nodes). Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
using TreeNodeId = int32_t;

template <typename TData>
struct TreeNode
{
    TreeNodeId id = 0;
    TreeNodeId parent = 0;
    std::string text;
    int32_t image = 0;
    TData data{};
    bool bold = false;
    bool selected = false;
};

template <typename TData>
class TreeModel
{
public:
    using Node = TreeNode<TData>;

    void DeleteAll() { m_Nodes.clear(); }
    // The new node is its parent's last child (0: a top node).
    TreeNodeId Insert(TreeNodeId parent, const std::string& text, int32_t image, TData data)
    {
        Node node;
        node.id = m_NextId++;
        node.parent = parent;
        node.text = text;
        node.image = image;
        node.data = data;
        m_Nodes.push_back(node);
        return node.id;
    }
    Node* Find(TreeNodeId id)
    {
        for (Node& node : m_Nodes)
            if (node.id == id && id != 0)
                return &node;
        return nullptr;
    }
    TreeNodeId GetRoot() const { return m_Nodes.empty() ? 0 : m_Nodes.front().id; }
    std::vector<const Node*> GetChildren(TreeNodeId parent) const
    {
        std::vector<const Node*> children;
        for (const Node& node : m_Nodes)
            if (node.parent == parent)
                children.push_back(&node);
        return children;
    }
    // Orders the children by text (equal texts keep their order); their own children stay under them.
    void SortChildren(TreeNodeId parent)
    {
        std::vector<Node*> children;
        for (Node& node : m_Nodes)
            if (node.parent == parent)
                children.push_back(&node);
        std::vector<Node> sorted;
        for (const Node* child : children)
            sorted.push_back(*child);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Node& a, const Node& b) { return a.text < b.text; });
        for (size_t i = 0; i < children.size(); ++i)
            *children[i] = sorted[i];
    }
    TreeNodeId GetSelected() const
    {
        for (const Node& node : m_Nodes)
            if (node.selected)
                return node.id;
        return 0;
    }
    // Selects that node alone; 0 or an unknown id selects none.
    void Select(TreeNodeId id)
    {
        for (Node& node : m_Nodes)
            node.selected = node.id == id;
    }
    int32_t GetCount() const { return int32_t(m_Nodes.size()); }

    // One line per node below parent, depth first, indented by two blanks a level below the first.
    std::vector<std::string> GetIndentedLines(TreeNodeId parent = 0) const
    {
        std::vector<std::string> lines;
        AppendLines(parent, 0, lines);
        return lines;
    }

private:
    void AppendLines(TreeNodeId parent, size_t depth, std::vector<std::string>& lines) const
    {
        for (const Node* child : GetChildren(parent))
        {
            lines.push_back(std::string(depth * 2, ' ') + child->text);
            AppendLines(child->id, depth + 1, lines);
        }
    }

    std::vector<Node> m_Nodes;
    TreeNodeId m_NextId = 1;
};
} // namespace Platform
