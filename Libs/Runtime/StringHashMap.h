// The string-keyed hash map: cString keys to values (numbers or object pointers; the default value
// type is pointer-sized). The bucket count is fixed at construction and never changes (no rehashing);
// a key goes to bucket cString::GetHash modulo the bucket count, and a bucket keeps its entries in
// insertion order. Insertion never looks for an existing key, so equal keys may be stored more than once
// and a lookup returns the first. The map never deletes what its values point to.
// Iterators refer to the map without owning it; changing the map other than through the iterator's own
// removals while it walks leaves its position meaningless. One thread at a time; no locks.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

template <typename TValue>
struct tStringHashEntry
{
    cString key;
    TValue value{};
};

template <typename TValue = uintptr_t>
class tStringHashMap
{
public:
    using Entry = tStringHashEntry<TValue>;
    using Bucket = tArray<Entry>;
    class cReadIterator;
    class cIterator;

    static constexpr int32_t kBucketGrowMode = 2;

    // Every map of the program has a positive bucket count (31, 251 and 5701 are common).
    // Constant-initialised like tArray, for maps that static initialisers fill.
    constexpr explicit tStringHashMap(uint32_t bucketCount) noexcept : m_BucketCount(bucketCount)
    {
        assert(bucketCount > 0 && bucketCount <= uint32_t(std::numeric_limits<int32_t>::max()));
    }
    tStringHashMap(const tStringHashMap&) = delete;
    tStringHashMap& operator=(const tStringHashMap&) = delete;
    virtual ~tStringHashMap() { Clear(); }

    // Releases every key and destroys the buckets; the next insertion makes them again.
    virtual void Clear()
    {
        for (Bucket& bucket : m_Buckets)
            bucket.SetCount(0);
        m_Buckets.SetCount(0);
        m_EntryCount = 0;
    }
    // Empties the map and hands its values over in bucket and insertion order, so that their owner can
    // destroy them while no entry of the map points at them any more.
    tArray<TValue> TakeValues()
    {
        tArray<TValue> values;
        values.Reserve(m_EntryCount);
        for (const Bucket& bucket : m_Buckets)
            for (int32_t i = 0; i < bucket.GetCount(); ++i)
                values.Add(bucket[i].value);
        Clear();
        return values;
    }
    virtual std::unique_ptr<cIterator> CreateIterator() { return std::make_unique<cIterator>(*this); }
    virtual std::unique_ptr<cReadIterator> CreateReadIterator() const { return std::make_unique<cReadIterator>(*this); }
    virtual int32_t GetCount() const { return m_EntryCount; }
    virtual bool IsEmpty() const { return m_EntryCount == 0; }

    // Adds an entry even when the key is already present; returns the address of the stored value.
    TValue* Insert(const cString& key, const TValue& value)
    {
        InitBuckets();
        ++m_EntryCount;
        Bucket& bucket = m_Buckets[GetBucketIndex(key)];
        bucket.SetGrowMode(kBucketGrowMode);
        return &bucket.Add(Entry{key, value})->value;
    }

    // The value of the first entry with the key, or a zero value: a stored zero looks like an absent key.
    TValue Find(const cString& key) const
    {
        int32_t bucket;
        const int32_t index = FindInBucket(key, bucket);
        return index < 0 ? TValue{} : m_Buckets[bucket][index].value;
    }

    // Stores the key's bucket in bucketOut; returns the index of the first entry with the key there, or -1.
    int32_t FindInBucket(const cString& key, int32_t& bucketOut) const
    {
        bucketOut = GetBucketIndex(key);
        if (m_Buckets.IsEmpty())
            return -1;
        const Bucket& bucket = m_Buckets[bucketOut];
        for (int32_t i = 0; i < bucket.GetCount(); ++i)
        {
            if (KeysMatch(bucket[i].key, key))
                return i;
        }
        return -1;
    }

    // Index of an entry of the bucket whose key and value both match, or -1. Searches from the newest
    // entry backwards when the search order is set so.
    int32_t FindPairInBucket(const cString& key, const TValue& value, int32_t bucketIndex) const
    {
        if (bucketIndex < 0 || bucketIndex >= m_Buckets.GetCount())
            return -1;
        const Bucket& bucket = m_Buckets[bucketIndex];
        const int32_t count = bucket.GetCount();
        for (int32_t n = 0; n < count; ++n)
        {
            const int32_t i = m_SearchNewestFirst ? count - 1 - n : n;
            if (bucket[i].value == value && KeysMatch(bucket[i].key, key))
                return i;
        }
        return -1;
    }

    // Removes one entry with the key and the value, moving its bucket's last entry into its place.
    void Remove(const cString& key, const TValue& value)
    {
        const int32_t bucket = GetBucketIndex(key);
        const int32_t index = FindPairInBucket(key, value, bucket);
        if (index >= 0)
            RemoveAt(bucket, index);
    }

    // Removes the entry at an index found by FindInBucket or FindPairInBucket (last entry moves in).
    void RemoveAt(int32_t bucket, int32_t index)
    {
        m_Buckets[bucket].RemoveAtSwap(index);
        --m_EntryCount;
    }

    Entry& GetEntry(int32_t bucket, int32_t index) { return m_Buckets[bucket][index]; }
    const Entry& GetEntry(int32_t bucket, int32_t index) const { return m_Buckets[bucket][index]; }

    // Makes the buckets unless they exist; Insert does this on first use.
    void InitBuckets()
    {
        if (m_Buckets.IsEmpty())
        {
            m_Buckets.SetCount(int32_t(m_BucketCount));
            for (Bucket& bucket : m_Buckets)
                bucket.SetGrowMode(kBucketGrowMode);
        }
    }
    // Only while no buckets exist (before the first insertion or after Clear): the keys already placed
    // would otherwise lie in the wrong buckets.
    void SetBucketCount(uint32_t bucketCount)
    {
        assert(m_Buckets.IsEmpty());
        assert(bucketCount > 0 && bucketCount <= uint32_t(std::numeric_limits<int32_t>::max()));
        if (m_Buckets.IsEmpty())
            m_BucketCount = bucketCount;
    }

    int32_t GetBucketIndex(const cString& key) const { return int32_t(key.GetHash() % m_BucketCount); }
    uint32_t GetBucketCount() const { return m_BucketCount; }
    // Entries of each bucket in insertion order; empty until the first insertion.
    const tArray<Bucket>& GetBuckets() const { return m_Buckets; }

    void SetSearchNewestFirst(bool newestFirst) { m_SearchNewestFirst = newestFirst; }
    bool GetSearchNewestFirst() const { return m_SearchNewestFirst; }

    // Walks the buckets in index order and each bucket's entries in insertion order.
    class cReadIterator
    {
    public:
        explicit cReadIterator(const tStringHashMap& map) : m_Map(&map) {}
        virtual ~cReadIterator() = default;

        // Moves to the next entry; false at the end, and on every call after it.
        bool NextEntry()
        {
            const tArray<Bucket>& buckets = m_Map->m_Buckets;
            while (m_Bucket >= 0)
            {
                if (m_Bucket >= buckets.GetCount())
                {
                    m_Bucket = -1;
                    m_Entry = -1;
                    return false;
                }
                if (++m_Entry < buckets[m_Bucket].GetCount())
                    return true;
                ++m_Bucket;
                m_Entry = -1;
            }
            return false;
        }
        const TValue* EntryValue() const { return &Current().value; }
        const cString& EntryKey() const { return Current().key; }

    protected:
        bool HasEntry() const
        {
            return m_Bucket >= 0 && m_Bucket < m_Map->m_Buckets.GetCount() && m_Entry >= 0 &&
                   m_Entry < m_Map->m_Buckets[m_Bucket].GetCount();
        }
        const Entry& Current() const
        {
            assert(HasEntry());
            return m_Map->m_Buckets[m_Bucket][m_Entry];
        }
        void Restart()
        {
            m_Bucket = m_RestartBucket;
            m_Entry = m_RestartEntry;
        }

        int32_t m_Bucket = 0;
        int32_t m_RestartBucket = 0;
        int32_t m_Entry = -1;
        int32_t m_RestartEntry = -1;
        const tStringHashMap* m_Map;
    };

    // A walk that may also remove the current entry; a removal restarts the walk from the first entry.
    class cIterator : public cReadIterator
    {
    public:
        explicit cIterator(tStringHashMap& map) : cReadIterator(map), m_WritableMap(&map) {}

        TValue* EntryValue() { return const_cast<TValue*>(cReadIterator::EntryValue()); }

        // The bucket's last entry takes the current one's place.
        void RemoveEntrySwap()
        {
            if (this->HasEntry())
            {
                m_WritableMap->m_Buckets[this->m_Bucket].RemoveAtSwap(this->m_Entry);
                AfterRemoval();
            }
        }
        // The later entries of the bucket move one place down, keeping their order.
        void RemoveEntryShift()
        {
            if (this->HasEntry())
            {
                m_WritableMap->m_Buckets[this->m_Bucket].RemoveAt(this->m_Entry);
                AfterRemoval();
            }
        }

    private:
        void AfterRemoval()
        {
            --m_WritableMap->m_EntryCount;
            this->Restart();
        }

        tStringHashMap* m_WritableMap;
    };

private:
    // Lengths first, so most non-matching entries cost one integer comparison. The whole length is
    // compared, so keys that differ only after an embedded zero stay distinct.
    static bool KeysMatch(const cString& stored, const cString& key)
    {
        const int32_t length = key.GetLength();
        return stored.GetLength() == length &&
               (stored.GetText() == key.GetText() || std::memcmp(stored.GetText(), key.GetText(), size_t(length)) == 0);
    }

    bool m_SearchNewestFirst = false;
    tArray<Bucket> m_Buckets;
    int32_t m_EntryCount = 0;
    uint32_t m_BucketCount;
};
