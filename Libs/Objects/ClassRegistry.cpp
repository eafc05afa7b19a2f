#include "Libs/Objects/ClassRegistry.h"

#include "Libs/Objects/ClassDescriptor.h"

namespace
{
// Object ids keep the class id above bit 21, so real ids stay far below this; it only keeps the
// id table's size within its 32-bit count.
constexpr int32_t kMaxClassCount = 1 << 24;

cClassRegistry* g_Registry = nullptr;
} // namespace

cClassRegistry& cClassRegistry::GetInstance()
{
    if (g_Registry == nullptr)
        g_Registry = new cClassRegistry;
    return *g_Registry;
}

cClassRegistry::~cClassRegistry()
{
    cClassRegistry::NameMap::cReadIterator entries(m_Names);
    while (entries.NextEntry())
        delete *entries.EntryValue();
}

void cClassRegistry::Register(cClassDescriptor* descriptor)
{
    if (descriptor == nullptr)
        return;
    cClassRegistry& registry = GetInstance();
    const uint32_t id = descriptor->GetClassId();
    // Entering the same descriptor twice would have the registry delete it twice.
    if (id < uint32_t(registry.m_ById.GetCount()) && registry.m_ById[int32_t(id)] == descriptor)
        return;
    registry.m_Names.Insert(descriptor->GetName(), descriptor);
    if (id >= uint32_t(kMaxClassCount))
        return;
    if (id >= uint32_t(registry.m_ById.GetCount()))
        registry.m_ById.SetCount(int32_t(id + 1)); // ids never taken stay null
    registry.m_ById[int32_t(id)] = descriptor;
}

cClassDescriptor* cClassRegistry::FindClass(const cString& name)
{
    return GetInstance().m_Names.Find(name);
}

cClassDescriptor* cClassRegistry::GetClassById(uint32_t id)
{
    const tArray<cClassDescriptor*>& byId = GetInstance().m_ById;
    return id < uint32_t(byId.GetCount()) ? byId[int32_t(id)] : nullptr;
}

void cClassRegistry::Destroy()
{
    delete g_Registry;
    g_Registry = nullptr;
    // Rebuilt classes take their ids from 0 again, so cObject stays 0 and a repeated registration
    // list gives the same ids.
    cClassDescriptor::s_NextClassId = 0;
}

const cClassRegistry::NameMap& cClassRegistry::GetNameMap()
{
    return GetInstance().m_Names;
}
