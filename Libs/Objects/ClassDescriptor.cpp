/*
 * Keeps what a descriptor knows of its class: the ids of its ancestors, its properties and its
 * class data. Ids and class data are copied from the base when the descriptor is attached, while
 * property lookups walk up the chain of bases at the time of the call. Properties are owned
 * outright, but class data attributes are counted and may be shared between a base and its derived
 * classes.
 */
#include "Libs/Objects/ClassDescriptor.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"

uint32_t cClassDescriptor::s_NextClassId = 0;

cClassDescriptor::cClassDescriptor() = default;

cClassDescriptor::~cClassDescriptor()
{
    // Declared properties and override copies alike belong to the descriptor.
    for (PropertyRecord& record : m_Properties)
        delete record.property;
    ReleaseClassData();
}

uint32_t cClassDescriptor::NewClassId()
{
    // Hands out the value before the increment, so the first class after a start or restart gets
    // id 0.
    return s_NextClassId++;
}

void cClassDescriptor::AttachToBase(cClassDescriptor* base)
{
    if (base != nullptr)
    {
        InheritClassData(base);
        m_AncestorIds = base->m_AncestorIds;
    }
    // The base already has its id by now, so a base's id is lower than those of its derived
    // classes. With base ids {0, 3} and new id 4, the list becomes {0, 3, 4}.
    m_ClassId = NewClassId();
    m_AncestorIds.Add(m_ClassId);
    if (base != nullptr)
        base->AddDerivedClass(this);
}

bool cClassDescriptor::IsKindOf(const cClassDescriptor* other) const
{
    if (other == nullptr)
        return false;
    // The list includes the class's own id, so a class is a kind of itself, and no walk through
    // the bases is needed.
    for (uint32_t id : m_AncestorIds)
    {
        if (id == other->m_ClassId)
            return true;
    }
    return false;
}

void cClassDescriptor::AddDerivedClass(cClassDescriptor* descriptor)
{
    m_DerivedClasses.Add(descriptor);
}

const tArray<cString>& cClassDescriptor::GetAllPropertyNames()
{
    if (!m_NamesCached)
    {
        m_AllPropertyNames.SetCount(0);
        if (cClassDescriptor* base = GetBase())
        {
            // The base fills its own cache first by the same call, which puts the root's names at
            // the front.
            for (const cString& name : base->GetAllPropertyNames())
                m_AllPropertyNames.Add(name);
        }
        for (const cString& name : m_OwnPropertyNames)
            m_AllPropertyNames.Add(name);
        m_NamesCached = true;
    }
    return m_AllPropertyNames;
}

cProperty* cClassDescriptor::FindOwnProperty(const cString& name) const
{
    const uint32_t hash = name.GetHash();
    for (const PropertyRecord& record : m_Properties)
    {
        // The hash and length weed out most records cheaply; the text comparison settles equal
        // hashes.
        if (record.hash == hash && record.name.GetLength() == name.GetLength() && record.name.Compare(name) == 0)
            return record.property;
    }
    return nullptr;
}

cProperty* cClassDescriptor::FindProperty(const cString& name) const
{
    if (cProperty* property = FindOwnProperty(name))
        return property;
    const cClassDescriptor* base = GetBase();
    return base != nullptr ? base->FindProperty(name) : nullptr;
}

cProperty* cClassDescriptor::OverrideProperty(const cString& name)
{
    const cProperty* inherited = FindProperty(name);
    if (inherited == nullptr)
        return nullptr;
    // The base keeps its own property, so attributes attached to the copy do not reach the base
    // class.
    cProperty* copy = inherited->Clone();
    // Behind any own record of the name, so it shadows the base's property only; the own names are
    // left alone, so the name keeps its base's place in GetAllPropertyNames.
    m_Properties.Add(PropertyRecord{name.GetHash(), name, copy});
    m_NamesCached = false;
    return copy;
}

cProperty* cClassDescriptor::AddProperty(cProperty* property)
{
    if (property == nullptr)
        return nullptr;
    const cString name = property->GetName();
    m_OwnPropertyNames.Add(name);
    m_Properties.Add(PropertyRecord{name.GetHash(), name, property});
    m_NamesCached = false;
    return property;
}

void cClassDescriptor::ClearProperties()
{
    // With the records gone, the destructor finds no properties to delete.
    m_Properties.SetCount(0);
    m_OwnPropertyNames.SetCount(0);
    m_NamesCached = false;
}

cString cClassDescriptor::GetPath() const
{
    // The root adds nothing, so a class directly below it gets "/" and its own name.
    return cString();
}

bool cClassDescriptor::IsCreatable() const
{
    return false;
}

cAttribute* cClassDescriptor::GetClassData(int32_t key) const
{
    for (const ClassDataRecord& record : m_ClassData)
    {
        if (record.key == key)
            return record.object;
    }
    return nullptr;
}

void cClassDescriptor::SetClassData(int32_t key, cAttribute* object)
{
    if (object == nullptr)
        return;
    // The new object gains its reference before the old one loses its own: both may be the same.
    object->AddRef();
    for (ClassDataRecord& record : m_ClassData)
    {
        if (record.key == key)
        {
            cAttribute* old = record.object;
            // Only this descriptor's record changes; a base that shared the old attribute still
            // holds it.
            record.object = object;
            old->Release();
            return;
        }
    }
    m_ClassData.Add(ClassDataRecord{key, object});
}

void cClassDescriptor::InheritClassData(const cClassDescriptor* base)
{
    // Inheriting from itself would release the very records that are to be copied.
    if (base == this)
        return;
    ReleaseClassData();
    if (base == nullptr)
        return;
    for (const ClassDataRecord& record : base->m_ClassData)
    {
        // Each descriptor holds its own reference, so base and derived class can be destroyed in
        // either order.
        record.object->AddRef();
        m_ClassData.Add(record);
    }
}

void cClassDescriptor::ReleaseClassData()
{
    for (ClassDataRecord& record : m_ClassData)
        record.object->Release();
    m_ClassData.SetCount(0);
}
