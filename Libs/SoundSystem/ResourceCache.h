// The resource cache: data loaded from files (the sound system's samples) under a text key, so that a second
// request finds it in memory, and a byte budget per pool kept by unloading, oldest first, what nobody uses.
// One cache per process, made on first use and destroyed by the exit list. Samples live under "Sample|" and
// the file name in the default pool (empty name, 32 MiB). Used with the sound lock held (or on the main
// thread before sound runs).
#pragma once

#include <cstdint>

#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/SoundSystem/RefCounted.h"

class cResourcePool;

class cCachedResource : public cRefCounted
{
public:
    // Counts against the pool of that name (none when the cache has no such pool).
    explicit cCachedResource(const cString& poolName);
    // Unloads first when still loaded.
    ~cCachedResource() override;

    // Makes room in the pool (unloading unused resources, oldest first) and loads size bytes. False when
    // the size is larger than the pool's whole budget: such a resource is never held. When everything
    // else is in use the load goes over budget (reported once per pool).
    bool Load(uint32_t size);
    void Unload();

    bool* GetLoadedFlag() { return &m_Loaded; }
    bool IsLoaded() const { return m_Loaded; }
    uint32_t GetSize() const { return m_Size; }
    uint8_t* GetData() const { return m_Data; }
    int32_t GetUseCount() const { return m_UseCount; }
    void AddCacheUse() { ++m_UseCount; }
    void ReleaseCacheUse()
    {
        if (m_UseCount > 0)
            --m_UseCount;
    }
    cResourcePool* GetPool() const { return m_Pool; }

protected:
    virtual void DoLoad();
    virtual void DoUnload();

private:
    friend class cResourcePool;
    friend class cResourceCache;
    cCachedResource* m_Previous = nullptr;
    cCachedResource* m_Next = nullptr;
    bool m_Listed = false;
    uint32_t m_Size = 0;
    bool m_Loaded = false;
    cResourcePool* m_Pool = nullptr;
    int32_t m_UseCount = 0;
    uint8_t* m_Data = nullptr;
};

class cResourcePool
{
public:
    cResourcePool(const cString& name, uint32_t budget);
    ~cResourcePool();
    cResourcePool(const cResourcePool&) = delete;
    cResourcePool& operator=(const cResourcePool&) = delete;

    const cString& GetName() const { return m_Name; }
    uint32_t GetBudget() const { return m_Budget; }
    // Negative only while a load had to go over budget.
    int64_t GetFreeBytes() const { return m_FreeBytes; }
    // Loaded resources, oldest first.
    cCachedResource* GetFirst() const { return m_First; }

private:
    friend class cCachedResource;
    friend class cResourceCache;
    void Append(cCachedResource* resource);
    void Unlink(cCachedResource* resource);

    cString m_Name;
    uint32_t m_Budget;
    int64_t m_FreeBytes;
    cCachedResource* m_First = nullptr;
    cCachedResource* m_Last = nullptr;
    bool m_ReportedOverBudget = false;
};

class cResourceCache
{
public:
    static constexpr uint32_t kDefaultPoolBudget = 33554432;
    static constexpr uint32_t kKeyBuckets = 31;

    static cResourceCache* GetInstance();
    // The instance when it was made; never makes it.
    static cResourceCache* GetIfMade();

    cResourceCache();
    cResourceCache(const cResourceCache&) = delete;
    cResourceCache& operator=(const cResourceCache&) = delete;
    // Unloads every resource, destroys the pools, then drops the table's references.
    ~cResourceCache();

    cResourcePool* FindPool(const cString& name) const;
    // The loaded resource under the key (the caller takes its own reference). A resource that was unloaded
    // leaves the table here and answers null.
    cCachedResource* Find(const cString& key);
    // Replaces the resource under the key, or adds an entry; the table holds one reference per entry.
    void Insert(const cString& key, cCachedResource* resource);
    int32_t GetCount() const { return m_Table.GetCount(); }

private:
    tArray<cResourcePool*> m_Pools{1};
    tStringHashMap<cCachedResource*> m_Table{kKeyBuckets};
};
