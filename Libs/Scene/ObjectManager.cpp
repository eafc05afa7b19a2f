/*
 * Files every registered object in a hash table over addresses, and textures and groups in a name
 * map besides. The current name is the key both at insertion and at removal, so a rename has to
 * run RemoveFromNameIndex under the old name and AddToNameIndex under the new one. The renderer is
 * reached through g_Render, and the capabilities it answers at registration decide whether it
 * hears of the departure.
 */
#include "Libs/Scene/ObjectManager.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/File.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/TTexture.h"

namespace
{
// Groups that the program makes for itself carry these marks and stay out of the index when named.
bool HasHiddenGroupMark(const cString& name)
{
    // The name "!!!tmp" carries a mark, "!!a" does not, since all three leading characters must
    // fit.
    return name.GetLength() >= 3 && (name.Left(3) == "!!!" || name.Left(3) == "---");
}
} // namespace

tEngineClasses tEngineClasses::FindRegistered()
{
    tEngineClasses classes;
    classes.texture = cTTexture::GetClassDescriptor();
    classes.group = cTGroup::GetClassDescriptor();
    classes.node = cTNode::GetClassDescriptor();
    return classes;
}

cTObjectManager::cTObjectManager(const tEngineClasses& classes) : m_Classes(classes) {}

cTObjectManager::~cTObjectManager()
{
    for (tPtrArray<cTObject*>& bucket : m_ObjectIndex)
    {
        // Registration puts an object in a bucket whatever its class, so this walk also reaches
        // those that no name map holds.
        for (cTObject* object : bucket)
            object->m_Manager = nullptr;
    }
}

bool cTObjectManager::IsTexture(const cTObject* object) const
{
    // A class derived from the texture class does not match and is handled as an ordinary object.
    return m_Classes.texture != nullptr && object->GetDescriptor() == m_Classes.texture;
}

bool cTObjectManager::IsGroup(const cTObject* object) const
{
    return m_Classes.group != nullptr && object->GetDescriptor() == m_Classes.group;
}

int32_t cTObjectManager::ObjectBucketOf(const cTObject* object) const
{
    // The remainder lies in 0 .. 5700; address 57020, for example, goes to bucket 10.
    return int32_t(reinterpret_cast<uintptr_t>(object) % kObjectIndexBuckets);
}

void cTObjectManager::AddToObjectIndex(cTObject* object)
{
    if (m_ObjectIndex.IsEmpty())
    {
        m_ObjectIndex.SetCount(int32_t(kObjectIndexBuckets));
        for (tPtrArray<cTObject*>& bucket : m_ObjectIndex)
            bucket.SetGrowMode(2);
    }
    m_ObjectIndex[ObjectBucketOf(object)].Add(object);
    ++m_ObjectCount;
}

void cTObjectManager::RemoveFromObjectIndex(cTObject* object)
{
    if (m_ObjectIndex.IsEmpty())
        return;
    tPtrArray<cTObject*>& bucket = m_ObjectIndex[ObjectBucketOf(object)];
    for (int32_t i = 0; i < bucket.GetCount(); ++i)
    {
        // One entry goes per call, and the count falls only when one was found.
        if (bucket[i] == object)
        {
            bucket.RemoveAtSwap(i);
            --m_ObjectCount;
            return;
        }
    }
}

void cTObjectManager::RemoveTexture(cTObject* object)
{
    // The object is given along with the name, since several textures may share one normalised
    // name.
    m_TextureIndex.Remove(NormalizePath(object->GetName()), object);
}

void cTObjectManager::Register(cTObject* object)
{
    if (object == nullptr)
        return;
    if (IsTexture(object))
        m_TextureIndex.Insert(NormalizePath(object->GetName()), object);
    else if (IsGroup(object))
        m_GroupIndex.Insert(object->GetName(), object);
    AddToObjectIndex(object);
    // Without a renderer the capabilities are 0, and a renderer installed later is then not told
    // when this object leaves.
    object->m_Capabilities = g_Render != nullptr ? g_Render->OnObjectRegistered(object) : 0;
}

void cTObjectManager::Unregister(cTObject* object)
{
    if (object == nullptr)
        return;
    if (object->m_Capabilities != 0 && g_Render != nullptr)
        g_Render->OnObjectUnregistered(object);
    if (IsTexture(object))
        RemoveTexture(object);
    else if (IsGroup(object))
        m_GroupIndex.Remove(object->GetName(), object);
    RemoveFromObjectIndex(object);
}

void cTObjectManager::AddToNameIndex(cTObject* object)
{
    if (object == nullptr)
        return;
    // For a group only the name map changes; its entry in the object index stays where it is.
    if (IsGroup(object))
    {
        if (!HasHiddenGroupMark(object->GetName()))
            m_GroupIndex.Insert(object->GetName(), object);
    }
    else if (IsTexture(object))
    {
        m_TextureIndex.Insert(NormalizePath(object->GetName()), object);
        AddToObjectIndex(object);
    }
}

void cTObjectManager::RemoveFromNameIndex(cTObject* object)
{
    if (object == nullptr)
        return;
    if (IsGroup(object))
    {
        m_GroupIndex.Remove(object->GetName(), object);
    }
    else if (IsTexture(object))
    {
        RemoveTexture(object);
        RemoveFromObjectIndex(object);
    }
}

tRefPtr<cTObject> cTObjectManager::Find(const cClassDescriptor* descriptor, const cString& name) const
{
    // A null descriptor searches the textures, even if the manager's own group class is null.
    if (descriptor != nullptr && descriptor == m_Classes.group)
        return m_GroupIndex.Find(name);
    return m_TextureIndex.Find(NormalizePath(name));
}
