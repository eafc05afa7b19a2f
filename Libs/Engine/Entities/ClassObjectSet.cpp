/*
 * Keeps a bucket's live count equal to its members minus its holes while objects come, go and die.
 * A death or RemoveObject blanks one reference and counts a hole without moving a member; the next
 * Append closes the gaps. The set grows its array by class id and enters a new bucket in its
 * ancestors' families. Add may make buckets, while Remove and Contains just look them up.
 */
#include "Libs/Engine/Entities/ClassObjectSet.h"

#include "Libs/Objects/ClassDescriptor.h"

#include <algorithm>

void cBucketRef::OnTargetDying()
{
    if (m_Owner != nullptr)
        m_Owner->AddHoles(1);
}

void cBucketRef::GiveUp()
{
    // Without this test, giving up the same member twice would count two holes for it and make
    // GetLiveCount too low.
    if (Get() == nullptr)
        return;
    OnTargetDying();
    Assign(nullptr);
}

cClassBucket::cClassBucket(cClassObjectSet* set, const cClassDescriptor* descriptor) : m_Class(descriptor), m_Set(set)
{
}

cClassBucket::~cClassBucket() = default;

void cClassBucket::Append(cReferencedObject* object)
{
    m_Members.Add(cBucketRef(object, this));
    // The new member is already in the array, so it may fill a gap itself: adding B to [A, hole]
    // gives [A, hole, B], then [A, B].
    if (m_Holes > 0)
        Compact();
    m_LiveEnd = m_Members.GetCount();
}

void cClassBucket::Compact()
{
    for (int32_t i = 0; i < m_Members.GetCount();)
    {
        // The index stays put after a swap, because the member moved in may be a hole too. In [A,
        // hole, B, hole] index 1 takes the last hole, then B, and only then passes.
        if (m_Members[i].Get() == nullptr)
            m_Members.RemoveAtSwap(i); // the copy into the gap re-enters the moved member's object list
        else
            ++i;
    }
    m_Holes = 0;
    m_LiveEnd = m_Members.GetCount();
}

bool cClassBucket::RemoveObject(const cReferencedObject* object)
{
    m_LiveEnd = std::min(m_LiveEnd, m_Members.GetCount());
    for (int32_t i = m_LiveEnd - 1; i >= 0; --i)
    {
        if (m_Members[i].Get() != object)
            continue;
        m_Members[i].GiveUp();
        // Trailing holes are trimmed so that the next search starts at a live member: removing B
        // from [A, hole, B] drops the end from 3 to 1.
        while (m_LiveEnd > 0 && m_Members[m_LiveEnd - 1].Get() == nullptr)
            --m_LiveEnd;
        return true;
    }
    return false;
}

bool cClassBucket::ContainsObject(const cReferencedObject* object) const
{
    for (const cBucketRef& member : m_Members)
    {
        if (member.Get() == object)
            return true;
    }
    return false;
}

void cClassBucket::RemoveMemberAt(int32_t index)
{
    if (!m_Members.IsValidIndex(index))
        return;
    // The live count is members minus holes, so dropping a hole must lower both, and dropping a
    // live member lowers the member count alone.
    if (m_Members[index].Get() == nullptr && m_Holes > 0)
        --m_Holes; // the hole itself goes
    m_Members.RemoveAt(index);
    m_LiveEnd = m_Members.GetCount();
}

cClassObjectSet::cClassObjectSet(const cClassDescriptor* rootClass) : m_RootClass(rootClass) {}

cClassObjectSet::~cClassObjectSet()
{
    Clear();
}

void cClassObjectSet::Clear()
{
    for (int32_t i = 0; i < m_Buckets.GetCount(); ++i)
    {
        cClassBucket* bucket = m_Buckets[i];
        // Emptied before the delete, so a lookup made meanwhile finds null and not a
        // half-destroyed bucket.
        m_Buckets[i] = nullptr;
        delete bucket;
    }
    m_Buckets.Reserve(0);
}

cClassBucket* cClassObjectSet::FindBucket(const cClassDescriptor* descriptor) const
{
    if (descriptor == nullptr)
        return nullptr;
    const uint32_t index = descriptor->GetClassId();
    return index < uint32_t(m_Buckets.GetCount()) ? m_Buckets[int32_t(index)] : nullptr;
}

cClassBucket* cClassObjectSet::GetBucket(const cClassDescriptor* descriptor)
{
    if (descriptor == nullptr || m_RootClass == nullptr || !descriptor->IsKindOf(m_RootClass))
        return nullptr;
    const int32_t index = int32_t(descriptor->GetClassId());
    if (m_Buckets.GetCount() < index + 1)
    {
        const int32_t oldCount = m_Buckets.GetCount();
        m_Buckets.SetCount(index + 1);
        for (int32_t i = oldCount; i <= index; ++i)
            m_Buckets[i] = nullptr;
    }
    if (m_Buckets[index] != nullptr)
        return m_Buckets[index];

    auto* bucket = new cClassBucket(this, descriptor);
    m_Buckets[index] = bucket;
    bucket->m_Family.Add(bucket);
    // The kind-of test above guarantees the walk meets the root before it runs out of bases.
    if (descriptor != m_RootClass)
    {
        for (const cClassDescriptor* ancestor = descriptor->GetBase(); ancestor != nullptr; ancestor = ancestor->GetBase())
        {
            // GetBucket makes a missing ancestor, which first enters itself further up. For root
            // A, B from A and C from B, asking for C on an empty set gives A the family [A, B, C]
            // and B the family [B, C].
            GetBucket(ancestor)->m_Family.Add(bucket);
            if (ancestor == m_RootClass)
                break;
        }
    }
    return bucket;
}

bool cClassObjectSet::Add(cReferencedObject* object)
{
    if (object == nullptr)
        return false;
    cClassBucket* bucket = GetBucket(object->GetDescriptor());
    if (bucket == nullptr)
        return false;
    bucket->Append(object);
    return true;
}

bool cClassObjectSet::Remove(const cReferencedObject* object)
{
    if (object == nullptr)
        return false;
    cClassBucket* bucket = FindBucket(object->GetDescriptor());
    return bucket != nullptr && bucket->RemoveObject(object);
}

bool cClassObjectSet::Contains(const cReferencedObject* object) const
{
    if (object == nullptr)
        return false;
    const cClassBucket* bucket = FindBucket(object->GetDescriptor());
    return bucket != nullptr && bucket->ContainsObject(object);
}

int32_t cClassObjectSet::CountAll() const
{
    int32_t count = 0;
    for (const cClassBucket* bucket : m_Buckets)
    {
        if (bucket != nullptr)
            count += bucket->GetLiveCount();
    }
    return count;
}

cReferencedObject* cClassBucketIterator::Next()
{
    if (m_Bucket == nullptr)
        return nullptr;
    const tRecordArray<cBucketRef>& members = m_Bucket->GetMembers();
    while (++m_Index < members.GetCount())
    {
        if (cReferencedObject* object = members[m_Index].Get())
            return object;
    }
    m_Index = members.GetCount();
    return nullptr;
}

cReferencedObject* cClassBucketIterator::Current() const
{
    if (m_Bucket == nullptr || !m_Bucket->GetMembers().IsValidIndex(m_Index))
        return nullptr;
    return m_Bucket->GetMembers()[m_Index].Get();
}

void cClassBucketIterator::RemoveCurrent()
{
    if (m_Bucket == nullptr || !m_Bucket->GetMembers().IsValidIndex(m_Index))
        return;
    m_Bucket->RemoveMemberAt(m_Index);
    // Next increments first, so stepping back makes it test the member that shifted in: after
    // removing index 2 it tests 2 again.
    --m_Index;
}
