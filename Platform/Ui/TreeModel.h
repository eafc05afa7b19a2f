// What a tree control shows, without a window: nodes with a text, an image, a bold and a selected flag and
// the caller's data, in child order under their parents. The script debugger's script tree and the editors'
// object-list bars fill one each (through TreeControl); a drawn control (or a test) reads it. Ids start at 1 and are
// never reused, not even after DeleteAll; 0 is "no node" (the parent of top nodes). An id stays its node's through
// moves and sorting, so callers may keep it. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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
    bool expanded = false;
    int32_t selectedImage = 0;
};

template <typename TData>
class TreeModel
{
public:
    using Node = TreeNode<TData>;

    void DeleteAll()
    {
        m_Nodes.clear();
        m_Index.clear();
    }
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
        if (!m_IndexStale)
            IndexSlot(node.id) = int32_t(m_Nodes.size() - 1);
        return node.id;
    }
    Node* Find(TreeNodeId id)
    {
        const int32_t at = IndexOf(id);
        return at < 0 ? nullptr : &m_Nodes[size_t(at)];
    }
    const Node* Find(TreeNodeId id) const
    {
        const int32_t at = IndexOf(id);
        return at < 0 ? nullptr : &m_Nodes[size_t(at)];
    }
    // Whether ancestor is node itself or lies above it.
    bool IsWithin(TreeNodeId node, TreeNodeId ancestor) const
    {
        for (const Node* at = Find(node); at != nullptr; at = Find(at->parent))
            if (at->id == ancestor)
                return true;
        return false;
    }
    // The node becomes the new parent's last child, its subtree with it. False for an unknown node or a
    // parent inside the node's own subtree.
    bool Move(TreeNodeId id, TreeNodeId parent)
    {
        const int32_t at = IndexOf(id);
        if (at < 0 || (parent != 0 && (Find(parent) == nullptr || IsWithin(parent, id))))
            return false;
        Node moved = m_Nodes[size_t(at)];
        moved.parent = parent;
        m_Nodes.erase(m_Nodes.begin() + at);
        m_Nodes.push_back(moved);
        m_IndexStale = true;
        return true;
    }
    // The node and its subtree; false for an unknown node.
    bool Remove(TreeNodeId id)
    {
        if (Find(id) == nullptr)
            return false;
        std::vector<char> gone(size_t(m_NextId), 0);
        gone[size_t(id)] = 1;
        // Parents come before their children in the list only until a move, so walk until nothing new goes.
        for (bool more = true; more;)
        {
            more = false;
            for (const Node& node : m_Nodes)
                if (gone[size_t(node.id)] == 0 && gone[size_t(node.parent)] != 0)
                {
                    gone[size_t(node.id)] = 1;
                    more = true;
                }
        }
        std::vector<Node> kept;
        kept.reserve(m_Nodes.size());
        for (const Node& node : m_Nodes)
            if (gone[size_t(node.id)] == 0)
                kept.push_back(node);
        m_Nodes.swap(kept);
        m_IndexStale = true;
        return true;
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
        m_IndexStale = true;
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
    // Every node below parent, depth first, each before its children: one pass, whatever the tree's size.
    std::vector<const Node*> GetDepthFirst(TreeNodeId parent = 0) const
    {
        std::vector<std::vector<const Node*>> children(static_cast<size_t>(m_NextId));
        for (const Node& node : m_Nodes)
            children[size_t(node.parent)].push_back(&node);
        std::vector<const Node*> order;
        order.reserve(m_Nodes.size());
        std::vector<std::pair<TreeNodeId, size_t>> stack{{parent, 0}};
        while (!stack.empty())
        {
            auto& [at, next] = stack.back();
            const std::vector<const Node*>& list = children[size_t(at)];
            if (next == list.size())
            {
                stack.pop_back();
                continue;
            }
            const Node* child = list[next++];
            order.push_back(child);
            stack.emplace_back(child->id, 0);
        }
        return order;
    }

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

    int32_t& IndexSlot(TreeNodeId id)
    {
        if (m_Index.size() <= size_t(id))
            m_Index.resize(size_t(id) + 1, -1);
        return m_Index[size_t(id)];
    }
    // Ids are dense and never reused, so a list by id finds a node at once.
    int32_t IndexOf(TreeNodeId id) const
    {
        if (id <= 0 || id >= m_NextId)
            return -1;
        if (m_IndexStale)
        {
            m_Index.assign(size_t(m_NextId), -1);
            for (size_t i = 0; i < m_Nodes.size(); ++i)
                m_Index[size_t(m_Nodes[i].id)] = int32_t(i);
            m_IndexStale = false;
        }
        return size_t(id) < m_Index.size() ? m_Index[size_t(id)] : -1;
    }

    std::vector<Node> m_Nodes;
    TreeNodeId m_NextId = 1;
    mutable std::vector<int32_t> m_Index;
    mutable bool m_IndexStale = false;
};
} // namespace Platform
