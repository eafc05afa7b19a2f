// cWorldRegistry: the index of a level's entities - by class (a class-indexed set rooted at cEntity), by
// numeric identifier, by lower-case StringID and by model node. Entities enter it themselves (cEntity::AssignId)
// and leave it when they die (cEntity::OnDestroy); every index holds tracked references, so an entity that
// dies without leaving reads null and is skipped. Walks go in the order the entities entered: an identifier
// carries its class id, so an order by identifier (or by its hash bucket) would change the game's course
// whenever a class is registered earlier or later. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/ClassObjectSet.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"

class cClassDescriptor;
class cEntity;
class cTObject;

class cWorldRegistry
{
public:
    static constexpr uint32_t kBucketCount = 1009;

    // rootClass: cEntity's descriptor in the program; tests may root it elsewhere.
    explicit cWorldRegistry(const cClassDescriptor* rootClass);
    cWorldRegistry(const cWorldRegistry&) = delete;
    cWorldRegistry& operator=(const cWorldRegistry&) = delete;
    ~cWorldRegistry();

    // Enters the entity under its numeric identifier, in the membership set and in the all-entities set.
    void Add(cEntity* entity);
    // Takes the entity out of every index.
    void Remove(cEntity* entity);
    bool Contains(const cEntity* entity) const;

    // Under the entity's current StringID (lower-cased); an empty identifier is not entered.
    void AddToIdentifierIndex(cEntity* entity);
    void RemoveFromIdentifierIndex(cEntity* entity);
    void AddToModelIndex(cEntity* entity, cTObject* model);
    // Null: the model the entity was entered under.
    void RemoveFromModelIndex(cEntity* entity, cTObject* model);

    cEntity* FindById(uint32_t id) const;
    // Ignores case.
    cEntity* FindByStringID(const cString& stringId) const;
    cEntity* FindByModel(const cTObject* model) const;

    // Every registered entity, by class.
    cClassObjectSet& GetAll() { return m_All; }
    const cClassObjectSet& GetAll() const { return m_All; }
    // Live entities in the order they entered.
    tObjectRefArray<cEntity> GetEntities() const;
    // Live entities in the index.
    int32_t GetCount() const;
    bool IsEmpty() const { return GetCount() == 0; }
    // Drops the pairs whose entity died without leaving.
    void PurgeDead();

private:
    struct IdPair
    {
        uint32_t id = 0;
        tObjectRef<> entity;
    };
    // An entry of the entering order; the sequence numbers rise along the array.
    struct OrderPair
    {
        uint64_t sequence = 0;
        tObjectRef<> entity;
    };
    struct TextPair
    {
        cString key;
        tObjectRef<> entity;
    };
    struct PointerPair
    {
        uintptr_t key = 0;
        tObjectRef<> entity;
    };
    // What the entity was entered under, so that it leaves the same keys whatever it holds now.
    struct Membership
    {
        uintptr_t key = 0;
        uint32_t id = 0;
        uint64_t sequence = 0;
        cString stringId;
        uintptr_t model = 0;
        tObjectRef<> entity;
    };

    template <typename TPair>
    using tBuckets = tArray<tRecordArray<TPair>>;

    static uintptr_t KeyOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
    static int32_t BucketOf(uintptr_t key) { return int32_t(key % kBucketCount); }
    Membership* FindMembership(const cEntity* entity);
    // Drops the order's empty entries, keeping the order.
    void CompactOrder();
    const Membership* FindMembership(const cEntity* entity) const;

    cClassObjectSet m_All;
    tBuckets<IdPair> m_Ids;
    tBuckets<TextPair> m_Identifiers;
    tBuckets<PointerPair> m_Models;
    tBuckets<Membership> m_Members;
    tRecordArray<OrderPair> m_Order{1};
    uint64_t m_NextSequence = 0;
    int32_t m_OrderHoles = 0;
};
