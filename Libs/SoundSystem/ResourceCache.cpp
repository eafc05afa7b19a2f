/*
 * Keeps loaded resources within the byte budget of their pool and finds them again by key. Load
 * makes room by unloading idle resources from the front of the pool's list, then appends its own,
 * so the list runs from the oldest load to the newest. The key table holds one counted reference
 * per entry. Eviction leaves the table alone; Find drops an entry when it meets one that is no
 * longer loaded.
 */
#include "Libs/SoundSystem/ResourceCache.h"

#include <string>

#include "Libs/Runtime/ExitList.h"
#include "Platform/System/DebugOutput.h"

namespace
{
cResourceCache* g_ResourceCache = nullptr;

void DestroyResourceCache()
{
    delete g_ResourceCache;
    g_ResourceCache = nullptr;
}
} // namespace

// cCachedResource

cCachedResource::cCachedResource(const cString& poolName)
    : m_Pool(cResourceCache::GetInstance()->FindPool(poolName))
{
}

cCachedResource::~cCachedResource()
{
    if (m_Loaded)
        Unload();
    if (m_Pool != nullptr && m_Listed)
        m_Pool->Unlink(this);
    // DoUnload is no longer the derived class's here: the buffer is the base's own.
    delete[] m_Data;
    m_Data = nullptr;
}

void cCachedResource::DoLoad()
{
    delete[] m_Data;
    // At least one byte, so a size of 0 still gets a buffer of its own.
    m_Data = new uint8_t[m_Size > 0 ? m_Size : 1];
}

void cCachedResource::DoUnload()
{
    delete[] m_Data;
    m_Data = nullptr;
}

bool cCachedResource::Load(uint32_t size)
{
    if (m_Loaded)
        Unload();
    // Set only after Unload, which gives the old m_Size back to the pool; earlier, the pool would
    // be credited with the wrong amount.
    m_Size = size;
    if (m_Pool != nullptr)
    {
        // No eviction could make this fit, so it is refused before others are unloaded. The
        // resource's own former data is already gone.
        if (size > m_Pool->m_Budget)
        {
            Platform::DebugOutput(("cResourceCache: " + std::to_string(size) + " bytes are more than the pool holds\n").c_str());
            return false;
        }
        cCachedResource* walk = m_Pool->m_First;
        // With a budget of 100, A at 40 and B at 50, loading 30 finds 10 free: A goes, 50 are
        // free, and B stays.
        while (m_Pool->m_FreeBytes < int64_t(size) && walk != nullptr)
        {
            // Read first, because Unload unlinks the resource and clears its m_Next.
            cCachedResource* next = walk->m_Next;
            if (walk->m_UseCount <= 0)
                walk->Unload();
            walk = next;
        }
        if (m_Pool->m_FreeBytes < int64_t(size) && !m_Pool->m_ReportedOverBudget)
        {
            m_Pool->m_ReportedOverBudget = true;
            Platform::DebugOutput("cResourceCache: every sample is in use; the pool goes over its budget\n");
        }
        // May go below zero when everything left is in use: 10 free less 30 gives -20, which later
        // unloads make good.
        m_Pool->m_FreeBytes -= int64_t(size);
    }
    DoLoad();
    m_Loaded = true;
    if (m_Pool != nullptr)
        m_Pool->Append(this);
    return true;
}

void cCachedResource::Unload()
{
    // Keeps a second call from crediting the pool twice.
    if (!m_Loaded)
        return;
    if (m_Pool != nullptr)
    {
        m_Pool->Unlink(this);
        m_Pool->m_FreeBytes += int64_t(m_Size);
    }
    m_Loaded = false;
    DoUnload();
}

// cResourcePool

cResourcePool::cResourcePool(const cString& name, uint32_t budget) : m_Name(name), m_Budget(budget), m_FreeBytes(budget)
{
}

cResourcePool::~cResourcePool()
{
    // Resources are only unlinked; the pool does not own them.
    while (m_First != nullptr)
        Unlink(m_First);
}

void cResourcePool::Append(cCachedResource* resource)
{
    resource->m_Previous = m_Last;
    resource->m_Next = nullptr;
    if (m_Last != nullptr)
        m_Last->m_Next = resource;
    else
        m_First = resource;
    m_Last = resource;
    resource->m_Listed = true;
}

void cResourcePool::Unlink(cCachedResource* resource)
{
    // An unlisted resource has null neighbours and would pass for both first and last, emptying
    // the whole list below.
    if (!resource->m_Listed)
        return;
    (resource->m_Previous != nullptr ? resource->m_Previous->m_Next : m_First) = resource->m_Next;
    (resource->m_Next != nullptr ? resource->m_Next->m_Previous : m_Last) = resource->m_Previous;
    resource->m_Previous = resource->m_Next = nullptr;
    resource->m_Listed = false;
}

// cResourceCache

cResourceCache* cResourceCache::GetInstance()
{
    if (g_ResourceCache == nullptr)
    {
        g_ResourceCache = new cResourceCache();
        RegisterAtExit(&DestroyResourceCache);
    }
    return g_ResourceCache;
}

cResourceCache* cResourceCache::GetIfMade()
{
    // Unlike GetInstance, makes nothing: null before the first use and after destruction.
    return g_ResourceCache;
}

cResourceCache::cResourceCache()
{
    m_Pools.Add(new cResourcePool(cString(), kDefaultPoolBudget));
}

cResourceCache::~cResourceCache()
{
    tArray<cCachedResource*> held = m_Table.TakeValues();
    // Unloaded while the pools still exist, since Unload returns bytes to them.
    for (cCachedResource* resource : held)
        resource->Unload();
    // Resources outliving the cache (a voice still holds one) count against no pool any more.
    for (cCachedResource* resource : held)
    {
        if (resource->m_Pool != nullptr)
            resource->m_Pool->Unlink(resource);
        resource->m_Pool = nullptr;
    }
    for (cResourcePool* pool : m_Pools)
        delete pool;
    m_Pools.SetCount(0);
    if (g_ResourceCache == this)
        g_ResourceCache = nullptr;
    // Released last: this may run destructors, which must find m_Pool null rather than a deleted
    // pool.
    for (cCachedResource* resource : held)
        resource->Release();
}

cResourcePool* cResourceCache::FindPool(const cString& name) const
{
    for (cResourcePool* pool : m_Pools)
        if (pool->GetName().GetLength() == name.GetLength() && pool->GetName() == name)
            return pool;
    // An unknown name gives null, not the default pool; such a resource loads without a budget.
    return nullptr;
}

cCachedResource* cResourceCache::Find(const cString& key)
{
    int32_t bucket = 0;
    const int32_t index = m_Table.FindInBucket(key, bucket);
    if (index < 0)
        return nullptr;
    cCachedResource* resource = m_Table.GetEntry(bucket, index).value;
    if (resource->IsLoaded())
        return resource;
    m_Table.RemoveAt(bucket, index);
    // Drops the table's reference, which may delete the resource, so the entry is removed first.
    resource->Release();
    return nullptr;
}

void cResourceCache::Insert(const cString& key, cCachedResource* resource)
{
    if (resource == nullptr)
        return;
    // Taken before the old reference is dropped: inserting the same resource again under its key
    // goes from 1 to 2 and back, never to 0.
    resource->AddRef();
    int32_t bucket = 0;
    const int32_t index = m_Table.FindInBucket(key, bucket);
    if (index >= 0)
    {
        cCachedResource*& slot = m_Table.GetEntry(bucket, index).value;
        cCachedResource* old = slot;
        // Replaced before the release, so the table no longer points at the old resource if that
        // deletes it.
        slot = resource;
        old->Release();
        return;
    }
    m_Table.Insert(key, resource);
}
