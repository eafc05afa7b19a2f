// Timer groups: the timers of one time domain that share frequency and mode, fired together. A crowded
// group divides its entries into slices and calls one slice per firing, firing more often instead, so
// that its work is spread over the frames. The domain (cVirtualTimeManager) decides when a group is due,
// sets its own clock to the group's time, fires it and keeps or deletes it afterwards.
// A group owns its entries. Registering during a firing only appends to the new entries, removing only
// marks an entry, so a firing never sees its arrays change under it except through its own deletions.
// Main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/RecycledBlocks.h"
#include "Libs/Runtime/String.h"

class cTimerGroup;
class cVirtualTimeManager;

// A hash map from an integer key to a value with a fixed bucket count: a key goes to bucket
// (key as unsigned) modulo the count, buckets are made at the first insertion and keep their entries in
// insertion order, also across removals, so that walks do not depend on which keys happen to share a
// bucket. Lookups of the scheduler and its dumps; the map never deletes what its values point to.
template <typename TKey, typename TValue>
class tIntHashMap
{
public:
    static_assert(std::is_integral_v<TKey>, "the keys are integers");

    struct Entry
    {
        TKey key;
        TValue value;
    };
    using Bucket = tArray<Entry>;

    explicit tIntHashMap(uint32_t bucketCount) : m_BucketCount(bucketCount > 0 ? bucketCount : 1) {}
    tIntHashMap(const tIntHashMap&) = delete;
    tIntHashMap& operator=(const tIntHashMap&) = delete;

    void Insert(TKey key, const TValue& value)
    {
        if (m_Buckets.IsEmpty())
            m_Buckets.SetCount(int32_t(m_BucketCount));
        m_Buckets[GetBucketIndex(key)].Add(Entry{key, value});
        ++m_Count;
    }

    // The value of the first entry with the key that the predicate accepts, or a zero value.
    template <typename TPredicate>
    TValue FindIf(TKey key, TPredicate&& accept) const
    {
        if (const Bucket* bucket = FindBucket(key))
        {
            for (const Entry& entry : *bucket)
            {
                if (entry.key == key && accept(entry.value))
                    return entry.value;
            }
        }
        return TValue{};
    }
    TValue Find(TKey key) const
    {
        return FindIf(key, [](const TValue&) { return true; });
    }

    // Removes the first entry with the key and the value; false when there is none.
    bool Remove(TKey key, const TValue& value)
    {
        Bucket* bucket = FindBucket(key);
        for (int32_t i = 0; bucket != nullptr && i < bucket->GetCount(); ++i)
        {
            if ((*bucket)[i].key == key && (*bucket)[i].value == value)
            {
                RemoveAt(*bucket, i);
                return true;
            }
        }
        return false;
    }
    // The later entries of the bucket move one place down.
    void RemoveAt(Bucket& bucket, int32_t index)
    {
        bucket.RemoveAt(index);
        --m_Count;
    }

    // The key's bucket, or null while no bucket exists.
    Bucket* FindBucket(TKey key) { return m_Buckets.IsEmpty() ? nullptr : &m_Buckets[GetBucketIndex(key)]; }
    const Bucket* FindBucket(TKey key) const
    {
        return m_Buckets.IsEmpty() ? nullptr : &m_Buckets[GetBucketIndex(key)];
    }

    void Clear()
    {
        m_Buckets.SetCount(0);
        m_Count = 0;
    }
    int32_t GetCount() const { return m_Count; }
    int32_t GetBucketIndex(TKey key) const
    {
        return int32_t(static_cast<std::make_unsigned_t<TKey>>(key) % m_BucketCount);
    }

private:
    tArray<Bucket> m_Buckets{1};
    int32_t m_Count = 0;
    uint32_t m_BucketCount;
};

// The key of a group: frequency in hundredths, rounded to nearest, plus mode × 100000. Frequencies
// are thus told apart to the hundredth. The key is wide and the hundredths are clamped to be
// non-negative, so no frequency overflows it; together with the mode it names one group even where
// a frequency of 1000 or more reaches into the next mode's range.
int64_t GetTimerGroupKey(float frequency, int32_t mode);

// A timer owner is a cObject; its callback is a member function of the owner's class or of a base.
template <typename TObject, typename TClass>
concept TimerOwner = std::is_base_of_v<cObject, TObject> && std::is_base_of_v<TClass, TObject>;

// One registered timer: an object, a member callback, the domain time of its previous call.
class cTimerEntry
{
public:
    // A unit AI's refresh-rate change makes its timers anew, many a tick in a large battle.
    QV_RECYCLED_BLOCKS

    cTimerEntry(const cTimerEntry&) = delete;
    cTimerEntry& operator=(const cTimerEntry&) = delete;

    // A removed entry is never called again; its group deletes it when a firing reaches it.
    virtual void SetRemoved(bool removed);
    virtual bool IsRemoved() const;
    virtual ~cTimerEntry();
    // Calls the member with the domain seconds elapsed since the previous call.
    virtual void Call(float elapsed) = 0;

    cTimerGroup* GetGroup() const { return m_Group; }
    cObject* GetObject() const { return m_Object; }
    float GetLastCall() const { return m_LastCall; }
    // The object's class name at registration.
    const cString& GetClassName() const { return m_ClassName; }

protected:
    explicit cTimerEntry(cObject* object) : m_Object(object) {}

private:
    friend class cTimerGroup;

    cTimerGroup* m_Group = nullptr;
    cObject* m_Object;
    float m_LastCall = 0.0f;
    bool m_Removed = false;
    // One of the removed entries that hold buried entries' places: never deleted.
    bool m_Shared = false;
    cString m_ClassName;
};

// The entry of a callback declared in TClass. The member pointer keeps its own type, so the call
// needs no cast; entries are told apart by that type and the member pointer.
template <typename TClass>
class tTimerEntry final : public cTimerEntry
{
public:
    using Callback = void (TClass::*)(float);

    tTimerEntry(cObject* object, TClass* target, Callback callback)
        : cTimerEntry(object), m_Target(target), m_Callback(callback)
    {
    }

    void Call(float elapsed) override { (m_Target->*m_Callback)(elapsed); }
    Callback GetCallback() const { return m_Callback; }

private:
    TClass* m_Target;
    Callback m_Callback;
};

// A new unowned entry for the object and callback; null when either is null.
template <typename TObject, typename TClass>
    requires TimerOwner<TObject, TClass>
cTimerEntry* MakeTimerEntry(TObject* object, void (TClass::*callback)(float))
{
    if (object == nullptr || callback == nullptr)
        return nullptr;
    return new tTimerEntry<TClass>(object, object, callback);
}

// True when the entry calls that member function of a TClass.
template <typename TClass>
bool HasTimerCallback(const cTimerEntry& entry, void (TClass::*callback)(float))
{
    const auto* typed = dynamic_cast<const tTimerEntry<TClass>*>(&entry);
    return typed != nullptr && typed->GetCallback() == callback;
}

class cTimerGroup
{
public:
    // A group ends when its last entry goes and is made again for the next timer of its interval: unit
    // AIs that change their refresh rates make and end them every tick in a large battle.
    QV_RECYCLED_BLOCKS

    // Next firing time = the domain's now; no entries, no slice plan.
    cTimerGroup(cVirtualTimeManager* domain, int32_t mode, float frequency);
    cTimerGroup(const cTimerGroup&) = delete;
    cTimerGroup& operator=(const cTimerGroup&) = delete;

    virtual void SetNextTime(float time);
    virtual float GetNextTime() const;
    // Deletes every entry of both arrays.
    virtual ~cTimerGroup();

    // The new entry waits among the new entries until the group's next firing and counts its first
    // elapsed time from the domain's now.
    template <typename TObject, typename TClass>
        requires TimerOwner<TObject, TClass>
    cTimerEntry* AddTimer(TObject* object, void (TClass::*callback)(float))
    {
        return AdoptEntry(MakeTimerEntry(object, callback));
    }
    // Takes an entry made by MakeTimerEntry; null is ignored.
    cTimerEntry* AdoptEntry(cTimerEntry* entry);

    // One firing: the group's next firing time moves on, then one slice of the active entries is called.
    void Fire();

    // Moves the next firing time and every entry's previous call by the offset (a clock set anew).
    void ShiftTimes(float offset);

    // The slice plan of a saved game's group: a plan that does not hold (done beyond the count) is made anew at
    // the next firing.
    void SetSlicePlan(int32_t sliceStart, int32_t slicesDone, int32_t sliceCount);

    // A saved game's entries put back as they stood: `saved` gives an entry's place in the saved group and
    // its previous call, or false for one the save did not hold. Every entry becomes active, those saved
    // in their saved order with their previous call, the others after them in the order they had. Entries
    // removed meanwhile (timers of what the load made and dropped again) are deleted: the saved group held
    // none of them, and they would count in its next slice plan. The saved group's own removed entries, not
    // yet deleted by its firings, come back as removed ones at `removedPlaces` (ascending): they count in its
    // slices as they did. Not while the group fires.
    template <typename TSaved>
    void RestoreEntries(TSaved&& saved, const tArray<int32_t>& removedPlaces);

    // Puts a shared removed entry in the removed entry's place, so that the slices count it as
    // before until a firing reaches that place, and deletes the entry now: its block serves the next timer
    // at once instead of waiting for the firing (a unit AI that changes its refresh rate removes and makes
    // its timers anew). An entry of no group is only deleted.
    static void Bury(cTimerEntry* entry);

    // Drops every entry and the slice plan and sets the next firing time to 0. With deferDeletion the
    // entries are only marked removed, for a group that may be firing now; the firings delete them.
    void Reset(bool deferDeletion);

    int32_t GetMode() const { return m_Mode; }
    float GetFrequency() const { return m_Frequency; }
    int64_t GetKey() const { return GetTimerGroupKey(m_Frequency, m_Mode); }
    cVirtualTimeManager* GetDomain() const { return m_Domain; }
    const tArray<cTimerEntry*>& GetActiveEntries() const { return m_ActiveEntries; }
    const tArray<cTimerEntry*>& GetNewEntries() const { return m_NewEntries; }
    bool IsEmpty() const { return m_ActiveEntries.IsEmpty() && m_NewEntries.IsEmpty(); }
    int32_t GetSliceStart() const { return m_SliceStart; }
    int32_t GetSlicesDone() const { return m_SlicesDone; }
    int32_t GetSliceCount() const { return m_SliceCount; }

    // The neighbours in the domain's time-ordered list.
    cTimerGroup* GetNext() const { return m_Next; }
    cTimerGroup* GetPrevious() const { return m_Previous; }

private:
    friend class cVirtualTimeManager; // keeps the list links

    void PlanCycle(int32_t count, float rateScale);
    // The live entries keep their order.
    void DeleteRemovedEntries();
    // A removed entry of no object, holding a saved group's place until a firing deletes it.
    cTimerEntry* MakeRemovedEntry();
    // The removed entry that holds the place of a buried entry of that class in every group (the scheduler's
    // dump counts it under the class, as the entry it stands for).
    static cTimerEntry* SharedRemovedEntry(const cString& className);
    static void DeleteEntry(cTimerEntry* entry)
    {
        if (!entry->m_Shared)
            delete entry;
    }
    // The next firing time one interval of rate x (firings per domain second) later.
    float Advance(float x) const;

    int32_t m_Mode;
    float m_Frequency;
    float m_NextTime;
    cVirtualTimeManager* m_Domain;
    tArray<cTimerEntry*> m_ActiveEntries{1};
    tArray<cTimerEntry*> m_NewEntries{1};
    int32_t m_SliceStart = 0;
    int32_t m_SlicesDone = 0;
    int32_t m_SliceCount = 0;
    cTimerGroup* m_Previous = nullptr;
    cTimerGroup* m_Next = nullptr;
};

template <typename TSaved>
void cTimerGroup::RestoreEntries(TSaved&& saved, const tArray<int32_t>& removedPlaces)
{
    for (cTimerEntry* entry : m_NewEntries)
        m_ActiveEntries.Add(entry);
    m_NewEntries.SetCount(0);
    tArray<cTimerEntry*> ordered{1};
    tArray<int32_t> places{1};
    tArray<cTimerEntry*> others{1};
    for (cTimerEntry* entry : m_ActiveEntries)
    {
        int32_t place = 0;
        float lastCall = 0.0f;
        if (entry->m_Removed)
        {
            DeleteEntry(entry);
            continue;
        }
        if (!saved(*entry, place, lastCall))
        {
            others.Add(entry);
            continue;
        }
        entry->m_LastCall = lastCall;
        // Insertion keeps equal places in the order they came; groups are small enough.
        int32_t at = ordered.GetCount();
        while (at > 0 && places[at - 1] > place)
            --at;
        ordered.Insert(entry, at);
        places.Insert(place, at);
    }
    for (const int32_t place : removedPlaces)
    {
        int32_t at = ordered.GetCount();
        while (at > 0 && places[at - 1] > place)
            --at;
        ordered.Insert(MakeRemovedEntry(), at);
        places.Insert(place, at);
    }
    m_ActiveEntries.SetCount(0);
    for (cTimerEntry* entry : ordered)
        m_ActiveEntries.Add(entry);
    for (cTimerEntry* entry : others)
        m_ActiveEntries.Add(entry);
}
