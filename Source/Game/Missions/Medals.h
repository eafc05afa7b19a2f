// The medals units win, one per level at most: cMedal (the level and its two pictures), cMedalSet (one
// owner's medals, the owner named by the unit's StringID) and cMedalDatabase (every set, in insertion order,
// with an owner index of 31 buckets filled on insert). The game mode holds the database as its "Medals";
// loading re-inserts the sets, which rebuilds the index. The index compares owners exactly (letter case
// matters) and the set indexed first under an owner wins. A set whose Owner changes while in a database is
// filed anew under its new owner. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Source/Game/Entities/OwnedObjectList.h"

class cMedalDatabase;

class cMedal : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMedal)

    virtual void SetLevel(cString level) { m_Level = level; }
    virtual void SetLargeImage(cString image) { m_LargeImage = image; }
    virtual void SetSmallImage(cString image) { m_SmallImage = image; }
    cString GetLevel() const { return m_Level; }
    cString GetLargeImage() const { return m_LargeImage; }
    cString GetSmallImage() const { return m_SmallImage; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Level;
    cString m_LargeImage;
    cString m_SmallImage;
};

class cMedalSet : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMedalSet)

    cMedalSet() = default;
    ~cMedalSet() override;
    cMedalSet(const cMedalSet&) = delete;
    cMedalSet& operator=(const cMedalSet&) = delete;

    virtual void SetOwner(cString owner);
    // -1 (or past the end) appends; removing deletes the medal.
    virtual void InsertMedal(cMedal* medal, int32_t index) { m_Medals.Insert(medal, index); }
    virtual void RemoveMedalAt(int32_t index) { m_Medals.RemoveAt(index); }
    cString GetOwner() const { return m_Owner; }
    int32_t GetMedalCount() const { return m_Medals.Count(); }
    cMedal* GetMedal(int32_t index) const { return m_Medals.At(index); }
    void SwapMedals(int32_t i, int32_t j) { m_Medals.Swap(i, j); }
    // The medal won in the level (compared exactly), or null.
    cMedal* FindLevel(const cString& level) const;

private:
    friend class cMedalDatabase;
    static void DescribeClass(cClassDescriptor& descriptor);
    cString m_Owner;
    tOwnedObjectList<cMedal> m_Medals;
    cMedalDatabase* m_Database = nullptr; // the database holding the set, which indexes it
};

class cMedalDatabase : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cMedalDatabase)

    cMedalDatabase() = default;
    ~cMedalDatabase() override;
    cMedalDatabase(const cMedalDatabase&) = delete;
    cMedalDatabase& operator=(const cMedalDatabase&) = delete;

    // Indexes the set under its Owner (beside any other of that owner), then puts it at the index (-1 or
    // past the end appends).
    virtual void InsertSet(cMedalSet* set, int32_t index);
    // Takes the set out of the index and deletes it; the later sets move down.
    virtual void RemoveSetAt(int32_t index);
    int32_t GetSetCount() const { return m_Sets.GetCount(); }
    cMedalSet* GetSet(int32_t index) const { return m_Sets.IsValidIndex(index) ? m_Sets[index] : nullptr; }
    void SwapSets(int32_t i, int32_t j);

    // The set indexed first under the owner, or null.
    cMedalSet* FindSet(const cString& owner) const { return m_Index.Find(owner); }
    // The owner's medal for the level: the owner's set is made when missing; a level already won gives no
    // second medal. The medal given, or null when the owner held one for the level.
    cMedal* Award(const cString& owner, const cString& level, const cString& largeImage, const cString& smallImage);

private:
    friend class cMedalSet;
    static void DescribeClass(cClassDescriptor& descriptor);
    void Reindex(cMedalSet* set, const cString& previousOwner);

    tArray<cMedalSet*> m_Sets{1};
    tStringHashMap<cMedalSet*> m_Index{31};
};
