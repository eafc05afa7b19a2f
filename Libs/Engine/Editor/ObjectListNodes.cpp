/*
 * Implements the tree of folders and items behind the editor's object lists: child access, paths,
 * lookup by name and teardown. The class descriptor decides whether a node is a folder, and that
 * choice selects the child list in AddChild and RemoveChild and drives the combined child index.
 * AddChild links both ways, while RemoveChild only takes the node out of the list and leaves its
 * parent pointer and its lifetime to the caller.
 */
#include "Libs/Engine/Editor/ObjectListNodes.h"

#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

// Nodes

void cOLTNode::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cOLTNode;
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
}

QV_DEFINE_DESCRIPTOR(cOLTNode, cObject, NotCreatable, &cOLTNode::DescribeClass)
QV_DEFINE_DESCRIPTOR(cOLTFolder, cOLTNode, Creatable)
QV_DEFINE_DESCRIPTOR(cOLTItem, cOLTNode, Creatable)

cOLTFolder* AsOLTFolder(cOLTNode* node)
{
    // The kind test comes before the static_cast and accepts derived classes too.
    if (node == nullptr || !node->GetDescriptor()->IsKindOf(cOLTFolder::GetClassDescriptor()))
        return nullptr;
    return static_cast<cOLTFolder*>(node);
}

const cOLTFolder* AsOLTFolder(const cOLTNode* node)
{
    // The const_cast only reuses the other overload; nothing is written, and the result is const
    // again.
    return AsOLTFolder(const_cast<cOLTNode*>(node));
}

cOLTItem* AsOLTItem(cOLTNode* node)
{
    if (node == nullptr || !node->GetDescriptor()->IsKindOf(cOLTItem::GetClassDescriptor()))
        return nullptr;
    return static_cast<cOLTItem*>(node);
}

bool SameOLTName(const cString& a, const cString& b)
{
    return a.GetLength() == b.GetLength() && a == b;
}

int32_t cOLTNode::GetChildCount() const
{
    const cOLTFolder* folder = AsOLTFolder(this);
    return folder != nullptr ? folder->GetSubfolders().GetCount() + folder->GetItems().GetCount() : 0;
}

cOLTNode* cOLTNode::GetChild(int32_t index) const
{
    const cOLTFolder* folder = AsOLTFolder(this);
    if (folder == nullptr || index < 0)
        return nullptr;
    const int32_t folders = folder->GetSubfolders().GetCount();
    // With 2 subfolders and 3 items, index 1 is the second subfolder, index 4 becomes item 2, and
    // index 5 fails the check on the item list and gives null.
    if (index < folders)
        return folder->GetSubfolders()[index];
    return folder->GetItems().IsValidIndex(index - folders) ? folder->GetItems()[index - folders] : nullptr;
}

cString cOLTNode::GetPath() const
{
    std::vector<const cOLTNode*> chain;
    // The climb stops at the node without a parent, which keeps the root's name out. For "b" in
    // "a" below the root the chain is b, a, and reading it in reverse gives "a/b".
    for (const cOLTNode* node = this; node != nullptr && node->GetParent() != nullptr; node = node->GetParent())
        chain.push_back(node);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (!path.empty())
            path += '/';
        path += (*it)->GetName().GetText();
    }
    return cString(path.c_str());
}

cOLTFolder::~cOLTFolder()
{
    // The model empties what it deletes; this is for a folder dropped outside a model.
    std::vector<cOLTNode*> pending;
    for (int32_t i = 0; i < m_Subfolders.GetCount(); ++i)
        pending.push_back(m_Subfolders[i]);
    for (int32_t i = 0; i < m_Items.GetCount(); ++i)
        pending.push_back(m_Items[i]);
    // The children now live in pending alone, which takes over their destruction.
    m_Subfolders.SetCount(0);
    m_Items.SetCount(0);
    while (!pending.empty())
    {
        cOLTNode* node = pending.back();
        pending.pop_back();
        if (cOLTFolder* folder = AsOLTFolder(node))
        {
            for (int32_t i = 0; i < folder->m_Subfolders.GetCount(); ++i)
                pending.push_back(folder->m_Subfolders[i]);
            for (int32_t i = 0; i < folder->m_Items.GetCount(); ++i)
                pending.push_back(folder->m_Items[i]);
            // Emptied before the folder is destroyed: its own destructor would otherwise find
            // these children, destroy them although they are still in pending, and recurse once
            // per level.
            folder->m_Subfolders.SetCount(0);
            folder->m_Items.SetCount(0);
        }
        node->Destroy();
    }
}

void cOLTFolder::AddChild(cOLTNode* node)
{
    if (cOLTFolder* folder = AsOLTFolder(node))
        m_Subfolders.Add(folder);
    else
        m_Items.Add(node);
    // Only the parent pointer changes here, so a node that sits in another folder has to be taken
    // out there first.
    node->SetParent(this);
}

void cOLTFolder::RemoveChild(cOLTNode* node)
{
    if (AsOLTFolder(node) != nullptr)
    {
        // The match is by name, not by pointer, so a rename between adding and removing would miss
        // the entry. Returning right after RemoveAt keeps the loop off the shifted indices.
        for (int32_t i = 0; i < m_Subfolders.GetCount(); ++i)
            if (SameOLTName(m_Subfolders[i]->GetName(), node->GetName()))
                return m_Subfolders.RemoveAt(i);
        return;
    }
    for (int32_t i = 0; i < m_Items.GetCount(); ++i)
        if (SameOLTName(m_Items[i]->GetName(), node->GetName()))
            return m_Items.RemoveAt(i);
}

cOLTFolder* cOLTFolder::FindSubfolder(const cString& name) const
{
    for (int32_t i = 0; i < m_Subfolders.GetCount(); ++i)
        if (SameOLTName(m_Subfolders[i]->GetName(), name))
            return m_Subfolders[i];
    return nullptr;
}

cOLTNode* cOLTFolder::FindItem(const cString& name) const
{
    for (int32_t i = 0; i < m_Items.GetCount(); ++i)
        if (SameOLTName(m_Items[i]->GetName(), name))
            return m_Items[i];
    return nullptr;
}

bool cOLTFolder::Contains(const cOLTNode* node) const
{
    if (node == nullptr)
        return false;
    // Climbing from the node costs its depth rather than a search of the whole subtree. It starts
    // at the parent, so a folder does not contain itself.
    for (const cOLTNode* above = node->GetParent(); above != nullptr; above = above->GetParent())
        if (above == this)
            return true;
    return false;
}

cObject* cOLTItem::GetObject()
{
    // SetObject fills at most one of the two fields, so when a tracked object has died the
    // fallback m_Plain is null as well.
    return m_Referenced.Get() != nullptr ? m_Referenced.Get() : m_Plain;
}

void cOLTItem::SetObject(cObject* object)
{
    // Only objects of the referenced kind can be tracked. Any other object is held by plain
    // pointer, so it must outlive its use through this item or be replaced by another SetObject
    // first.
    auto* referenced = object != nullptr && object->GetDescriptor()->IsKindOf(cReferencedObject::GetClassDescriptor())
                           ? static_cast<cReferencedObject*>(object)
                           : nullptr;
    m_Referenced = referenced;
    m_Plain = referenced != nullptr ? nullptr : object;
}
