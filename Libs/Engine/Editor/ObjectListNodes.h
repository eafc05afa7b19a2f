// The nodes of the editor's object lists: folders (cOLTFolder) and items (cOLTItem, each showing one object)
// below a root folder. The editor's tree model (Libs/Editor/ObjectLists/ObjectListTree.h) owns and links
// them; they stay here because the class lists make them by name. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Platform/Ui/TreeControl.h"

class cClassDescriptor;
class cObjectListTree;

class cOLTFolder;

class cOLTNode : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTNode)

    cOLTNode() = default;
    cOLTNode(const cOLTNode&) = delete;
    cOLTNode& operator=(const cOLTNode&) = delete;

    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    virtual void SetParent(cOLTFolder* parent) { m_Parent = parent; }
    virtual cOLTFolder* GetParent() const { return m_Parent; }
    virtual void SetTreeItem(Platform::TreeItem item) { m_TreeItem = item; }
    virtual Platform::TreeItem GetTreeItem() const { return m_TreeItem; }
    // What the node stands for: the listed object for an item, the node itself otherwise.
    virtual cObject* GetObject() { return this; }

    // Subfolders first, then items; none below anything but a folder.
    int32_t GetChildCount() const;
    cOLTNode* GetChild(int32_t index) const;
    // The names below the root, outermost first, joined by "/"; empty for the root.
    cString GetPath() const;

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cString m_Name;
    cOLTFolder* m_Parent = nullptr;
    Platform::TreeItem m_TreeItem = 0;
};

class cOLTFolder : public cOLTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTFolder)

    cOLTFolder() = default;
    // Destroys what the model left in it, without recursion.
    ~cOLTFolder() override;

    // A folder goes to the subfolders, anything else to the items; the node's parent becomes this.
    void AddChild(cOLTNode* node);
    // Takes out the first node of the node's kind with the node's name; the rest keep their order.
    void RemoveChild(cOLTNode* node);
    cOLTFolder* FindSubfolder(const cString& name) const;
    cOLTNode* FindItem(const cString& name) const;
    // The node is an item or subfolder of this folder or of any folder below it.
    bool Contains(const cOLTNode* node) const;

    const tPtrArray<cOLTFolder*>& GetSubfolders() const { return m_Subfolders; }
    const tPtrArray<cOLTNode*>& GetItems() const { return m_Items; }

private:
    friend class cObjectListTree;

    tPtrArray<cOLTFolder*> m_Subfolders{1};
    tPtrArray<cOLTNode*> m_Items{1};
};

class cOLTItem : public cOLTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cOLTItem)

    // A referenced object is held by tracked reference: once it dies the item answers null.
    cObject* GetObject() override;
    virtual void SetObject(cObject* object);
    cObject* GetObjectField() { return GetObject(); }

private:
    cObject* m_Plain = nullptr;
    tObjectRef<> m_Referenced;
};

// The node as a folder or an item, null when it is none (or null).
cOLTFolder* AsOLTFolder(cOLTNode* node);
const cOLTFolder* AsOLTFolder(const cOLTNode* node);
cOLTItem* AsOLTItem(cOLTNode* node);
// Names compare byte for byte, embedded zeros too.
bool SameOLTName(const cString& a, const cString& b);

// Every node at or below start, each before its subtree, subfolders before items, until visit answers
// false: an explicit stack, since a level's path may nest folders deeper than the call stack goes.
template <typename Visit>
void WalkOLTNodes(cOLTNode* start, Visit visit)
{
    std::vector<cOLTNode*> stack{start};
    while (!stack.empty())
    {
        cOLTNode* node = stack.back();
        stack.pop_back();
        if (!visit(node))
            return;
        if (const cOLTFolder* folder = AsOLTFolder(node))
        {
            for (int32_t i = folder->GetItems().GetCount() - 1; i >= 0; --i)
                stack.push_back(folder->GetItems()[i]);
            for (int32_t i = folder->GetSubfolders().GetCount() - 1; i >= 0; --i)
                stack.push_back(folder->GetSubfolders()[i]);
        }
    }
}

// The items at or below start in collection order: a folder's subfolders (whole) before its own items.
template <typename Visit>
void WalkOLTItems(cOLTNode* start, Visit visit)
{
    struct Frame
    {
        cOLTNode* node;
        bool itemsDue;
    };
    std::vector<Frame> stack{{start, false}};
    while (!stack.empty())
    {
        Frame frame = stack.back();
        stack.pop_back();
        const cOLTFolder* folder = AsOLTFolder(frame.node);
        if (folder == nullptr)
        {
            if (cOLTItem* item = AsOLTItem(frame.node); item != nullptr && !visit(item))
                return;
            continue;
        }
        if (frame.itemsDue)
        {
            for (int32_t i = 0; i < folder->GetItems().GetCount(); ++i)
                if (cOLTItem* item = AsOLTItem(folder->GetItems()[i]); item != nullptr && !visit(item))
                    return;
            continue;
        }
        stack.push_back({frame.node, true});
        for (int32_t i = folder->GetSubfolders().GetCount() - 1; i >= 0; --i)
            stack.push_back({folder->GetSubfolders()[i], false});
    }
}
