/*
 * Connects an extension to the scene above it and searches a node tree by name. The owner queries
 * rely on m_Owner, which may be null, and compare class descriptors before casting. The name
 * search is separate: it gathers matches recursively, then optionally sorts the list.
 */
#include "Libs/Scene/TExtension.h"

#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cTExtension, cTObject, NotCreatable)

tRefPtr<cTObject> cTExtension::Clone()
{
    return NewClone<cTExtension>();
}

bool cTExtension::OwnerIsKindOf(const cClassDescriptor* descriptor) const
{
    return m_Owner != nullptr && m_Owner->GetDescriptor()->IsKindOf(descriptor);
}

cTGroup* cTExtension::FindGroupAbove() const
{
    // The walk starts at the owner itself, so an extension attached to a group finds that group.
    for (cTNode* node = m_Owner; node != nullptr; node = node->GetParent())
    {
        if (node->GetDescriptor()->IsKindOf(cTGroup::GetClassDescriptor()))
            return static_cast<cTGroup*>(node);
    }
    return nullptr;
}

namespace
{
void CollectInto(const cString& tag, cTNode& node, tArray<tNodeRef<cTNode>>& out)
{
    if (node.GetName().Find(tag.GetText(), 0) >= 0)
        out.Add(tNodeRef<cTNode>(&node));
    const tRefPtrArray<cTNode>& children = node.GetChildren();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        if (children[i] != nullptr)
            CollectInto(tag, *children[i], out);
    }
}

const cString& NameOf(const tNodeRef<cTNode>& ref)
{
    // Static, because the function returns a reference that must outlive the call when the entry
    // refers to no node.
    static const cString empty;
    return ref ? ref->GetName() : empty;
}
} // namespace

void CollectNamedNodes(const cString& tag, const tRefPtr<cTNode>& node, tArray<tNodeRef<cTNode>>& out, bool sort)
{
    if (!node)
        return;
    CollectInto(tag, *node, out);
    if (!sort)
        return;
    // The sort covers the whole array, including entries the caller had in it before.
    const int32_t count = out.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < count; ++j)
        {
            if (NameOf(out[j]).Compare(NameOf(out[smallest])) < 0)
                smallest = j;
        }
        if (smallest != i)
        {
            cTNode* a = out[i].Get();
            out[i] = out[smallest].Get();
            out[smallest] = a;
        }
    }
}
