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
    // The text's colour as 0x00BBGGRR; black by default.
    uint32_t textColour = 0;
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
        m_IndexBase = m_NextId;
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
        // By place in the list: ids grow without end over refills, the list does not.
        std::vector<char> gone(m_Nodes.size(), 0);
        gone[size_t(IndexOf(id))] = 1;
        // Parents come before their children in the list only until a move, so walk until nothing new goes.
        for (bool more = true; more;)
        {
            more = false;
            for (size_t i = 0; i < m_Nodes.size(); ++i)
                if (gone[i] == 0 && m_Nodes[i].parent != 0 && gone[size_t(IndexOf(m_Nodes[i].parent))] != 0)
                {
                    gone[i] = 1;
                    more = true;
                }
        }
        std::vector<Node> kept;
        kept.reserve(m_Nodes.size());
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            if (gone[i] == 0)
                kept.push_back(m_Nodes[i]);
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
    // openOnly leaves out what lies below a node that is not expanded (the rows a control shows).
    std::vector<const Node*> GetDepthFirst(TreeNodeId parent = 0, bool openOnly = false) const
    {
        // Children grouped by their parent's place in the list (the last slot: the top nodes), in list order.
        const size_t top = m_Nodes.size();
        std::vector<int32_t> parentSlot(top);
        std::vector<int32_t> first(top + 2, 0);
        for (size_t i = 0; i < top; ++i)
        {
            const int32_t at = m_Nodes[i].parent == 0 ? int32_t(top) : IndexOf(m_Nodes[i].parent);
            parentSlot[i] = at;
            if (at >= 0)
                ++first[size_t(at) + 1];
        }
        for (size_t i = 1; i < first.size(); ++i)
            first[i] += first[i - 1];
        std::vector<int32_t> fill(first.begin(), first.end() - 1);
        std::vector<const Node*> grouped(top);
        for (size_t i = 0; i < top; ++i)
            if (parentSlot[i] >= 0)
                grouped[size_t(fill[size_t(parentSlot[i])]++)] = &m_Nodes[i];
        const int32_t start = parent == 0 ? int32_t(top) : IndexOf(parent);
        std::vector<const Node*> order;
        if (start < 0)
            return order;
        order.reserve(top);
        // Each entry: the next child to visit and the end of the group.
        std::vector<std::pair<int32_t, int32_t>> stack{{first[size_t(start)], first[size_t(start) + 1]}};
        while (!stack.empty())
        {
            auto& [next, end] = stack.back();
            if (next == end)
            {
                stack.pop_back();
                continue;
            }
            const Node* child = grouped[size_t(next++)];
            order.push_back(child);
            if (!openOnly || child->expanded)
            {
                const size_t slot = size_t(child - m_Nodes.data());
                stack.emplace_back(first[slot], first[slot + 1]);
            }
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
        const size_t slot = size_t(id - m_IndexBase);
        if (m_Index.size() <= slot)
            m_Index.resize(slot + 1, -1);
        return m_Index[slot];
    }
    // Ids are dense since the last DeleteAll and never reused, so a list by id finds a node at once.
    int32_t IndexOf(TreeNodeId id) const
    {
        if (id < m_IndexBase || id <= 0 || id >= m_NextId)
            return -1;
        if (m_IndexStale)
        {
            m_Index.assign(size_t(m_NextId - m_IndexBase), -1);
            for (size_t i = 0; i < m_Nodes.size(); ++i)
                m_Index[size_t(m_Nodes[i].id - m_IndexBase)] = int32_t(i);
            m_IndexStale = false;
        }
        const size_t slot = size_t(id - m_IndexBase);
        return slot < m_Index.size() ? m_Index[slot] : -1;
    }

    std::vector<Node> m_Nodes;
    TreeNodeId m_NextId = 1;
    TreeNodeId m_IndexBase = 1;
    mutable std::vector<int32_t> m_Index;
    mutable bool m_IndexStale = false;
};
} // namespace Platform
