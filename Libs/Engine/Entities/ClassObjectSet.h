// cClassObjectSet: non-owning, tracked references to reflected objects, sorted into one bucket per exact
// class. Every bucket also lists the buckets of the classes derived from its class (its family), so a
// query for a class walks exactly the buckets of that class and its descendants: an entity's components,
// the world's registry and the named object groups use it. Objects that die leave by themselves: their
// references read null, count as holes and are compacted at the bucket's next insertion. Only objects of
// the set's root class or of a class derived from it are taken. Main thread only.
//
//     for (tClassSetIterator<cUnit> it(set, cUnit::GetClassDescriptor()); cUnit* unit = it.Next();)
//         ...
#pragma once

#include <cstdint>

#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"

class cClassBucket;
class cClassDescriptor;
class cClassObjectSet;

// One member of a bucket: a tracked reference that tells its bucket when its object dies.
class cBucketRef : public tObjectRef<>
{
public:
    cBucketRef() = default;
    cBucketRef(cReferencedObject* target, cClassBucket* owner) : tObjectRef<>(target), m_Owner(owner) {}
    cBucketRef(const cBucketRef& other) : tObjectRef<>(other), m_Owner(other.m_Owner) {}
    cBucketRef& operator=(const cBucketRef& other)
    {
        tObjectRef<>::operator=(other);
        m_Owner = other.m_Owner;
        return *this;
    }

    // The object died: one more hole in the owning bucket.
    void OnTargetDying() override;
    virtual void SetOwner(cClassBucket* owner) { m_Owner = owner; }
    virtual cClassBucket* GetOwner() const { return m_Owner; }

    // Lets go of the object as its death would: a hole, and the reference leaves the object's list.
    void GiveUp();

private:
    cClassBucket* m_Owner = nullptr;
};

class cClassBucket
{
public:
    cClassBucket(cClassObjectSet* set, const cClassDescriptor* descriptor);
    cClassBucket(const cClassBucket&) = delete;
    cClassBucket& operator=(const cClassBucket&) = delete;
    // The members leave their objects' lists.
    virtual ~cClassBucket();

    virtual void SetHoles(int32_t value) { m_Holes = value; }
    virtual void AddHoles(int32_t amount) { m_Holes += amount; }
    virtual int32_t* GetHoles() { return &m_Holes; }

    // This bucket first, then the bucket of every derived class in the order those buckets were made.
    const tPtrArray<cClassBucket*>& GetFamily() const { return m_Family; }
    const tRecordArray<cBucketRef>& GetMembers() const { return m_Members; }
    const cClassDescriptor* GetClass() const { return m_Class; }
    cClassObjectSet* GetSet() const { return m_Set; }
    // Members whose object is still there.
    int32_t GetLiveCount() const { return m_Members.GetCount() - m_Holes; }

    // Appends a member, then drops the holes (the last member fills each gap).
    void Append(cReferencedObject* object);
    // The last member of the object becomes a hole; false when the object is not a member. The search
    // starts at the last live member, so a world that ends its newest entities first pays one step each.
    bool RemoveObject(const cReferencedObject* object);
    bool ContainsObject(const cReferencedObject* object) const;
    // Removes the member at the index, the later ones shifting down (the bucket iterator's remove).
    void RemoveMemberAt(int32_t index);

private:
    friend class cClassObjectSet;

    void Compact();

    tPtrArray<cClassBucket*> m_Family{1};
    tRecordArray<cBucketRef> m_Members{1};
    const cClassDescriptor* m_Class;
    cClassObjectSet* m_Set;
    int32_t m_Holes = 0;
    // Every member at or after this index is a hole.
    int32_t m_LiveEnd = 0;
};

class cClassObjectSet
{
public:
    explicit cClassObjectSet(const cClassDescriptor* rootClass);
    cClassObjectSet(const cClassObjectSet&) = delete;
    cClassObjectSet& operator=(const cClassObjectSet&) = delete;
    virtual ~cClassObjectSet();

    // The bucket of the exact class, made on first use with the buckets of its ancestors up to the root.
    // Null for a class outside the root's hierarchy, which would otherwise walk past the root to no base.
    cClassBucket* GetBucket(const cClassDescriptor* descriptor);
    // The bucket of the class, or null.
    cClassBucket* FindBucket(const cClassDescriptor* descriptor) const;

    // Appends the object to the bucket of its exact class; the same object may be added twice. False,
    // and nothing changes, for null or an object outside the root's hierarchy.
    bool Add(cReferencedObject* object);
    // The object's first member in the bucket of its class becomes a hole; false when it is none.
    bool Remove(const cReferencedObject* object);
    bool Contains(const cReferencedObject* object) const;
    // Members whose object is still there, over all buckets.
    int32_t CountAll() const;
    // Every bucket goes (its members leave their objects' lists).
    void Clear();

    const cClassDescriptor* GetRootClass() const { return m_RootClass; }
    const tPtrArray<cClassBucket*>& GetBuckets() const { return m_Buckets; }

private:
    tPtrArray<cClassBucket*> m_Buckets{1}; // indexed by class id; null where no object of it came
    const cClassDescriptor* m_RootClass;
};

// Walks one bucket's members in index order, skipping the dead ones.
class cClassBucketIterator
{
public:
    explicit cClassBucketIterator(cClassBucket* bucket) : m_Bucket(bucket) {}

    // The next live member's object, or null at the end.
    cReferencedObject* Next();
    cReferencedObject* Current() const;
    // The current member goes, the later ones shift down, and the walk goes on with the next member.
    void RemoveCurrent();

private:
    cClassBucket* m_Bucket;
    int32_t m_Index = -1;
};

// Walks every live object of a class and of its derived classes: the family of the class's bucket in
// order, each bucket's members in index order. T is the class the caller knows the objects to be.
template <typename T = cReferencedObject>
class tClassSetIterator
{
public:
    tClassSetIterator(const cClassObjectSet& set, const cClassDescriptor* descriptor)
        : m_Bucket(descriptor != nullptr ? set.FindBucket(descriptor) : nullptr)
    {
    }

    // Null at the end.
    T* Next()
    {
        if (m_Bucket == nullptr)
            return nullptr;
        const tPtrArray<cClassBucket*>& family = m_Bucket->GetFamily();
        while (m_FamilyIndex < family.GetCount())
        {
            const tRecordArray<cBucketRef>& members = family[m_FamilyIndex]->GetMembers();
            while (++m_MemberIndex < members.GetCount())
            {
                if (cReferencedObject* object = members[m_MemberIndex].Get())
                    return static_cast<T*>(object);
            }
            ++m_FamilyIndex;
            m_MemberIndex = -1;
        }
        return nullptr;
    }

private:
    cClassBucket* m_Bucket;
    int32_t m_FamilyIndex = 0;
    int32_t m_MemberIndex = -1;
};
