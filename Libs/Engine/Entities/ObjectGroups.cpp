#include "Libs/Engine/Entities/ObjectGroups.h"

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/ExitList.h"

namespace
{
cObjectGroups* g_ObjectGroups = nullptr;

void DestroyObjectGroups()
{
    delete g_ObjectGroups;
    g_ObjectGroups = nullptr;
}
} // namespace

cSelectorItem::cSelectorItem(const cString& name)
    : m_Name(name), m_Members(cReferencedObject::GetClassDescriptor())
{
}

void cSelectorItem::Add(cReferencedObject* object)
{
    m_Members.Add(object);
}

void cSelectorItem::Remove(cReferencedObject* object)
{
    m_Members.Remove(object);
}

void cSelectorItem::Clear()
{
    m_Members.Clear();
}

cObjectGroups::cObjectGroups() = default;

cObjectGroups::~cObjectGroups()
{
    for (cSelectorItem* group : m_Groups.TakeValues())
        delete group;
}

cObjectGroups* cObjectGroups::GetInstance()
{
    if (g_ObjectGroups == nullptr)
    {
        g_ObjectGroups = new cObjectGroups();
        RegisterAtExit(&DestroyObjectGroups);
    }
    return g_ObjectGroups;
}

cSelectorItem* cObjectGroups::GetGroup(const cString& name)
{
    if (cSelectorItem* group = FindGroup(name))
        return group;
    auto* group = new cSelectorItem(name);
    m_Groups.Insert(name, group);
    return group;
}

cSelectorItem* cObjectGroups::FindGroup(const cString& name) const
{
    return m_Groups.Find(name);
}

void cObjectGroups::Add(const cString& name, cReferencedObject* object)
{
    GetGroup(name)->Add(object);
}

void cObjectGroups::Remove(const cString& name, cReferencedObject* object)
{
    if (cSelectorItem* group = FindGroup(name))
        group->Remove(object);
}

int32_t cObjectGroups::GetCount(const cString& name)
{
    return GetGroup(name)->GetCount();
}

void cObjectGroups::Clear(const cString& name)
{
    if (cSelectorItem* group = FindGroup(name))
        group->Clear();
}
