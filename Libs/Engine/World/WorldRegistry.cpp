/*
 * Files the world's entities under several keys at once: id, lower-case text identifier, model
 * address and own address, with a further list in order of adding. Add makes the id, membership
 * and order records; the identifier and model pairs come from separate calls that should follow
 * it, because they note their key in the membership. Removal prefers these noted keys to the
 * entity's present values, which may have changed since. References to dead entities read as null,
 * so lookups pass over such pairs until PurgeDead drops them.
 */
#include "Libs/Engine/World/WorldRegistry.h"

#include <algorithm>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Scene/TObject.h"

namespace
{
// Tables get their buckets on the first insertion. Until then they are empty, which is why lookups
// and removals test IsEmpty before they index a bucket.
template <typename TBuckets>
void MakeBuckets(TBuckets& buckets)
{
    if (buckets.IsEmpty())
        buckets.SetCount(int32_t(cWorldRegistry::kBucketCount));
}

// Removes the first pair of the bucket that the predicate accepts; the last pair fills the gap.
template <typename TBucket, typename TAccept>
bool RemoveFirst(TBucket& bucket, TAccept&& accept)
{
    for (int32_t i = 0; i < bucket.GetCount(); ++i)
    {
        if (accept(bucket[i]))
        {
            bucket.RemoveAtSwap(i);
            return true;
        }
    }
    return false;
}
} // namespace

cWorldRegistry::cWorldRegistry(const cClassDescriptor* rootClass) : m_All(rootClass)
{
}

cWorldRegistry::~cWorldRegistry() = default;

cWorldRegistry::Membership* cWorldRegistry::FindMembership(const cEntity* entity)
{
    return const_cast<Membership*>(static_cast<const cWorldRegistry*>(this)->FindMembership(entity));
}

const cWorldRegistry::Membership* cWorldRegistry::FindMembership(const cEntity* entity) const
{
    if (entity == nullptr || m_Members.IsEmpty())
        return nullptr;
    const uintptr_t key = KeyOf(entity);
    for (const Membership& member : m_Members[BucketOf(key)])
    {
        // A dead entity's address may come again with a new entity: only a live pair counts.
        if (member.key == key && member.entity.Get() == entity)
            return &member;
    }
    return nullptr;
}

// Expects an entity that is not registered yet: no earlier record is looked for, and Remove takes
// out one pair per table.
void cWorldRegistry::Add(cEntity* entity)
{
    if (entity == nullptr)
        return;
    MakeBuckets(m_Ids);
    MakeBuckets(m_Members);
    // The id is copied into the membership too, so Remove finds the right bucket even if the
    // entity's id is different by then.
    const uint32_t id = entity->GetId();
    m_Ids[int32_t(id % kBucketCount)].Add(IdPair{id, tObjectRef<>(entity)});
    const uintptr_t key = KeyOf(entity);
    // Sequence numbers only grow and are appended at the end, which keeps m_Order sorted for the
    // binary search in Remove.
    const uint64_t sequence = m_NextSequence++;
    m_Members[BucketOf(key)].Add(Membership{key, id, sequence, cString(), 0, tObjectRef<>(entity)});
    m_Order.Add(OrderPair{sequence, tObjectRef<>(entity)});
    m_All.Add(entity);
}

// Closes the gaps without changing the order: A, null, C becomes A, C with a count of 2. Sequence
// numbers move along with their pairs, so the list stays sorted.
void cWorldRegistry::CompactOrder()
{
    int32_t kept = 0;
    for (int32_t i = 0; i < m_Order.GetCount(); ++i)
    {
        if (m_Order[i].entity.Get() == nullptr)
            continue;
        if (kept != i)
            m_Order[kept] = m_Order[i];
        ++kept;
    }
    m_Order.SetCount(kept);
    m_OrderHoles = 0;
}

// The membership goes last, since both index removals below look it up to learn which keys the
// entity was filed under. An entity without one is still searched for by its current id,
// identifier and model.
void cWorldRegistry::Remove(cEntity* entity)
{
    if (entity == nullptr)
        return;
    Membership* member = FindMembership(entity);
    const uint32_t id = member != nullptr ? member->id : entity->GetId();
    if (!m_Ids.IsEmpty())
        RemoveFirst(m_Ids[int32_t(id % kBucketCount)],
                    [&](const IdPair& pair) { return pair.id == id && pair.entity.Get() == entity; });
    m_All.Remove(entity);
    RemoveFromIdentifierIndex(entity);
    RemoveFromModelIndex(entity, nullptr);
    if (member != nullptr)
    {
        const uint64_t sequence = member->sequence;
        OrderPair* end = m_Order.GetData() + m_Order.GetCount();
        OrderPair* found = std::lower_bound(m_Order.GetData(), end, sequence,
                                            [](const OrderPair& pair, uint64_t s) { return pair.sequence < s; });
        if (found != end && found->sequence == sequence && found->entity.Get() != nullptr)
        {
            // Only the reference is cleared; the pair keeps its sequence, so the list remains
            // searchable and removal need not shift the tail.
            found->entity.Assign(nullptr);
            // Compaction waits until more than half the list is holes. With 4 pairs, the second
            // removal leaves 2 > 2 false, and the third gives 3 > 2 and compacts.
            if (++m_OrderHoles > m_Order.GetCount() / 2)
                CompactOrder();
        }
        const uintptr_t key = member->key;
        RemoveFirst(m_Members[BucketOf(key)],
                    [&](const Membership& pair) { return pair.key == key && pair.entity.Get() == entity; });
    }
}

bool cWorldRegistry::Contains(const cEntity* entity) const
{
    return FindMembership(entity) != nullptr;
}

// An entity with an empty identifier is not indexed. The membership remembers a single key, so an
// entity whose identifier changes has to be removed from the index before it is added again.
void cWorldRegistry::AddToIdentifierIndex(cEntity* entity)
{
    if (entity == nullptr)
        return;
    const cString key = ToLower(entity->GetStringID());
    if (key.IsEmpty())
        return;
    MakeBuckets(m_Identifiers);
    m_Identifiers[int32_t(key.GetHash() % kBucketCount)].Add(TextPair{key, tObjectRef<>(entity)});
    if (Membership* member = FindMembership(entity))
        member->stringId = key;
}

void cWorldRegistry::RemoveFromIdentifierIndex(cEntity* entity)
{
    if (entity == nullptr || m_Identifiers.IsEmpty())
        return;
    Membership* member = FindMembership(entity);
    // The noted key wins because the entity may have been renamed since; its current identifier
    // would then lead to another bucket.
    const cString key = member != nullptr && !member->stringId.IsEmpty() ? member->stringId
                                                                         : ToLower(entity->GetStringID());
    RemoveFirst(m_Identifiers[int32_t(key.GetHash() % kBucketCount)],
                [&](const TextPair& pair) { return pair.entity.Get() == entity && pair.key == key; });
    if (member != nullptr)
        member->stringId = cString();
}

void cWorldRegistry::AddToModelIndex(cEntity* entity, cTObject* model)
{
    if (entity == nullptr || model == nullptr)
        return;
    MakeBuckets(m_Models);
    const uintptr_t key = KeyOf(model);
    m_Models[BucketOf(key)].Add(PointerPair{key, tObjectRef<>(entity)});
    if (Membership* member = FindMembership(entity))
        member->model = key;
}

// A null model means the one noted in the membership, or the entity's current model if none is
// noted.
void cWorldRegistry::RemoveFromModelIndex(cEntity* entity, cTObject* model)
{
    if (entity == nullptr || m_Models.IsEmpty())
        return;
    Membership* member = FindMembership(entity);
    uintptr_t key = KeyOf(model);
    if (model == nullptr)
        key = member != nullptr && member->model != 0 ? member->model : KeyOf(entity->GetModel().Get());
    if (key == 0)
        return;
    // The model is only a key here; the pair's reference decides.
    RemoveFirst(m_Models[BucketOf(key)],
                [&](const PointerPair& pair) { return pair.key == key && pair.entity.Get() == entity; });
    // Removing some other model leaves the noted key alone, so a later call with null still finds
    // its pair.
    if (member != nullptr && member->model == key)
        member->model = 0;
}

cEntity* cWorldRegistry::FindById(uint32_t id) const
{
    if (m_Ids.IsEmpty())
        return nullptr;
    for (const IdPair& pair : m_Ids[int32_t(id % kBucketCount)])
    {
        if (pair.id == id && pair.entity.Get() != nullptr)
            return static_cast<cEntity*>(pair.entity.Get());
    }
    return nullptr;
}

// Ignores case, as both the stored and the sought key are lower-cased. If several live entities
// share an identifier, the first in the bucket is returned, which need not be the oldest because
// removals move the last pair forward.
cEntity* cWorldRegistry::FindByStringID(const cString& stringId) const
{
    if (m_Identifiers.IsEmpty())
        return nullptr;
    const cString key = ToLower(stringId);
    for (const TextPair& pair : m_Identifiers[int32_t(key.GetHash() % kBucketCount)])
    {
        if (pair.entity.Get() != nullptr && pair.key == key)
            return static_cast<cEntity*>(pair.entity.Get());
    }
    return nullptr;
}

cEntity* cWorldRegistry::FindByModel(const cTObject* model) const
{
    if (m_Models.IsEmpty() || model == nullptr)
        return nullptr;
    const uintptr_t key = KeyOf(model);
    for (const PointerPair& pair : m_Models[BucketOf(key)])
    {
        if (pair.key == key && pair.entity.Get() != nullptr)
            return static_cast<cEntity*>(pair.entity.Get());
    }
    return nullptr;
}

// Returns a separate array in order of adding, so a caller can add or remove entities while
// walking it.
tObjectRefArray<cEntity> cWorldRegistry::GetEntities() const
{
    tObjectRefArray<cEntity> entities;
    for (const OrderPair& pair : m_Order)
    {
        if (pair.entity.Get() != nullptr)
            entities.Add(tObjectRef<cEntity>(static_cast<cEntity*>(pair.entity.Get())));
    }
    return entities;
}

// Counts live references by walking the whole id table, so dead entities not yet purged are left
// out.
int32_t cWorldRegistry::GetCount() const
{
    int32_t count = 0;
    for (const tRecordArray<IdPair>& bucket : m_Ids)
        for (const IdPair& pair : bucket)
            count += pair.entity.Get() != nullptr ? 1 : 0;
    return count;
}

void cWorldRegistry::PurgeDead()
{
    auto purge = [](auto& buckets) {
        for (auto& bucket : buckets)
        {
            for (int32_t i = 0; i < bucket.GetCount();)
            {
                // The index stays put after a removal, because the last pair has moved into this
                // slot and must be tested too.
                if (bucket[i].entity.Get() == nullptr)
                    bucket.RemoveAtSwap(i);
                else
                    ++i;
            }
        }
    };
    purge(m_Ids);
    purge(m_Identifiers);
    purge(m_Models);
    purge(m_Members);
    CompactOrder();
}
