/*
 * Describes the three record kinds to the property system and recycles them through one pool per
 * kind. MakeUnitAIRecord takes a record from its pool's free list, which grows by a block when
 * empty; ReleaseUnitAIRecord picks the pool by the record's descriptor, and the pool rebuilds the
 * record in place before listing it again. Enemy records keep their target-state boxes through
 * that rebuild, so SetOwner must run on a reused one to fit the boxes to the new owner's weapons.
 * Reserving fills the pools ahead of need, and trimming empties a pool once all its records are
 * back.
 */
#include "Source/Game/AI/UnitAIRecords.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/AI/ListEditing.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Weapons/WeaponManager.h"

void cEnemyUnit::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEnemyUnit;
    // SetOwner puts every target state back to 0, so calling it after the states have been filled
    // in loses them.
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetOwnerRef, &C::SetOwner>("Owner"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnitRef, &C::SetUnit>("Unit"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPenalty, &C::SetPenalty>("Penalty"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetThreat, &C::SetThreat>("Threat"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPower, &C::SetPower>("Power"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAttacker, &C::SetAttacker>("Attacker"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeSinceLastAttack, &C::SetTimeSinceLastAttack>("TimeSinceLastAttack"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetVisible, &C::SetVisible>("Visible"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetVisibleByMe, &C::SetVisibleByMe>("VisibleByMe"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetSeesMe, &C::SetSeesMe>("SeesMe"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDirection, &C::SetDirection>("Direction"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDistance, &C::SetDistance>("Distance"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeSinceLastSeen, &C::SetTimeSinceLastSeen>("TimeSinceLastSeen"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastSeenPos, &C::SetLastSeenPos>("LastSeenPos"));
    descriptor.AddProperty(cProperty::InitObjectPtrList<&C::GetTargetStateCount, &C::GetTargetStateAt,
                                                        &C::InsertTargetState, &C::RemoveTargetState,
                                                        &C::SwapTargetStates>("TargetStates"));
}

QV_DEFINE_DESCRIPTOR(cEnemyUnit, cObject, Creatable, &cEnemyUnit::DescribeClass)

cUnitAIComponent* cEnemyUnit::GetOwner() const { return KindCast<cUnitAIComponent>(m_Owner.Get()); }

void cEnemyUnit::ClearTargetStates()
{
    // Runs from the end so that a removal does not shift the places still to be visited.
    for (int32_t i = m_TargetStates.Elements.GetCount() - 1; i >= 0; --i)
        RemoveTargetState(i);
}

void cEnemyUnit::SetOwner(cReferencedObject* owner)
{
    // Stored first because GetOwner reads m_Owner. If the owner is no unit AI, or its unit has no
    // weapon manager, the weapon count is 0 and the list ends empty. With 3 boxes held and 2
    // weapons, the last box goes and two are zeroed; with 1 held and 3 weapons, two are added.
    m_Owner = owner;
    const cUnitAIComponent* ai = GetOwner();
    auto* unit = ai != nullptr ? KindCast<cActorEntity>(ai->GetUnit()) : nullptr;
    const cWeaponManager* manager = unit != nullptr ? unit->GetWeaponManager() : nullptr;
    const int32_t n = manager != nullptr ? manager->GetWeaponCount() : 0;
    // The boxes held already are kept, each back at 0 (a record made anew by its free list keeps them).
    tArray<cInt*>& states = m_TargetStates.Elements;
    // The reset below dereferences each box, so a single null place empties the whole list and it
    // is filled afresh.
    bool whole = true;
    for (cInt* state : states)
        whole = whole && state != nullptr;
    if (!whole)
        ClearTargetStates();
    while (states.GetCount() > n)
        RemoveTargetState(states.GetCount() - 1);
    for (cInt* state : states)
        state->SetValue(0);
    while (states.GetCount() < n)
        InsertTargetState(new cInt(0), -1);
}

void cEnemyUnit::RenewKeepingTargetStates()
{
    // The list owns its boxes, so they are moved out before the destructor runs and put back after
    // construction. The address stays the same, but the constructor makes exactly a cEnemyUnit, so
    // this must not be called on a derived object; GiveBackAs compares descriptors before a record
    // gets this far.
    tArray<cInt*> states = std::move(m_TargetStates.Elements);
    this->~cEnemyUnit();
    ::new (static_cast<void*>(this)) cEnemyUnit;
    m_TargetStates.Elements = std::move(states);
}

void cEnemyUnit::InsertTargetState(cInt* state, int32_t index)
{
    // A saved record may name no object in a place ("[: NULL]"): the place holds a state of 0, so the weapon
    // choice reading it finds one.
    AIListEditing::InsertOwnedAt(m_TargetStates.Elements, state != nullptr ? state : new cInt(0), index);
}

void cEnemyUnit::RemoveTargetState(int32_t index) { AIListEditing::RemoveOwnedAt(m_TargetStates.Elements, index); }

void cFriendlyUnit::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cFriendlyUnit;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnitRef, &C::SetUnit>("Unit"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPower, &C::SetPower>("Power"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetHealScore, &C::SetHealScore>("HealScore"));
}

QV_DEFINE_DESCRIPTOR(cFriendlyUnit, cObject, Creatable, &cFriendlyUnit::DescribeClass)

void cMountTarget::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cMountTarget;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetUnitRef, &C::SetUnit>("Unit"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetScore, &C::SetScore>("Score"));
}

QV_DEFINE_DESCRIPTOR(cMountTarget, cObject, Creatable, &cMountTarget::DescribeClass)

namespace
{
// Records are made in blocks, whose places go back to the free list and never to the heap while any record
// of the pool is out: a battle whose lists keep growing makes one heap object for many records.
template <typename TRecord>
class tUnitAIRecordPool
{
public:
    TRecord* Take()
    {
        // The first block holds 64 records, and later ones half of what has been made so far but
        // at least 64: the total runs 64, 128, 192, 288.
        if (m_Free.empty())
            MakeBlock(std::max(kSmallestBlock, m_Made / 2));
        // The free list works as a stack, so the record given back last is the next one taken.
        TRecord* record = m_Free.back();
        m_Free.pop_back();
        return record;
    }
    // Ends the caller's use of the record. It must be given back only once, since a second entry
    // in the free list would hand the same record to two takers and upset the count that Trim
    // relies on.
    void Give(TRecord* record)
    {
        // A record made elsewhere (a loaded list's, adopted by its unit AI) goes back to the heap.
        if (!IsOwn(record)) {
            delete record;
            return;
        }
        if constexpr (std::is_same_v<TRecord, cEnemyUnit>) {
            record->RenewKeepingTargetStates();
        } else {
            record->~TRecord();
            ::new (static_cast<void*>(record)) TRecord;
        }
        m_Free.push_back(record);
    }
    void Reserve(size_t count)
    {
        // Counts records made, whether free or taken, so this does not promise that many free
        // ones. With 100 made, a request for 120 adds 50, the larger of 20 and 50; on an empty
        // pool a request for 10 makes just 10, as the smallest block size applies only in Take.
        if (m_Made < count)
            MakeBlock(std::max(count - m_Made, m_Made / 2));
    }
    // With every record back, the pool lets its blocks go, so that a new battle's lists grow from nothing
    // as they would in a program of their own.
    void Trim()
    {
        // Equal numbers mean no record is out. Records made elsewhere enter neither number, so
        // they cannot disturb the test.
        if (m_Free.size() != m_Made)
            return;
        // The blocks are raw bytes to their owner, so freeing them runs no record destructor; it
        // has to happen here, before m_Blocks is cleared.
        for (TRecord* record : m_Free)
            record->~TRecord();
        m_Free.clear();
        m_Free.shrink_to_fit();
        m_Blocks.clear();
        m_Made = 0;
    }

private:
    static constexpr size_t kSmallestBlock = 64;
    struct tPlace
    {
        // Raw storage with the record's size and alignment lets each record be destroyed and
        // rebuilt without touching its neighbours.
        alignas(TRecord) unsigned char bytes[sizeof(TRecord)];
    };

    // Entered last to first, so that the block's first place is taken first.
    void MakeBlock(size_t count)
    {
        // The places live in their own heap array, so growth of m_Blocks moves only the pointer to
        // them and records already handed out keep their addresses.
        m_Blocks.push_back(tBlock{std::make_unique<tPlace[]>(count), count});
        tPlace* places = m_Blocks.back().Places.get();
        m_Free.reserve(m_Free.size() + count);
        // The index is unsigned, so it is tested before being lowered: a count of 3 visits 2, 1, 0
        // and stops.
        for (size_t i = count; i-- > 0;) {
            auto* record = ::new (static_cast<void*>(places[i].bytes)) TRecord;
            // With one box in place, SetOwner for a unit with a single weapon only has to zero it.
            if constexpr (std::is_same_v<TRecord, cEnemyUnit>)
                record->InsertTargetState(new cInt(0), -1);
            m_Free.push_back(record);
        }
        m_Made += count;
    }

    bool IsOwn(const TRecord* record) const
    {
        // Only the address is compared, against each block's range with its end excluded.
        // std::less is used because it orders pointers into unrelated arrays, which the built-in
        // operator does not guarantee.
        const auto* place = reinterpret_cast<const tPlace*>(record);
        for (const tBlock& block : m_Blocks)
            if (!std::less<const tPlace*>()(place, block.Places.get()) &&
                std::less<const tPlace*>()(place, block.Places.get() + block.Count))
                return true;
        return false;
    }

    struct tBlock
    {
        std::unique_ptr<tPlace[]> Places;
        size_t Count = 0;
    };
    std::vector<tBlock> m_Blocks;
    std::vector<TRecord*> m_Free;
    // Places in all blocks, free or taken; it sets the growth step and tells Trim whether
    // everything is back.
    size_t m_Made = 0;
};

// Never destroyed: a unit AI may let its records go at the program's exit, after the statics are gone.
template <typename TRecord>
tUnitAIRecordPool<TRecord>& RecordPool()
{
    static auto* pool = new tUnitAIRecordPool<TRecord>;
    return *pool;
}

template <typename TRecord>
bool GiveBackAs(cUnitAIRecord* record)
{
    // The descriptor must match exactly, as the pool rebuilds the object as a TRecord; a derived
    // kind is refused here. The match also makes the static_cast below valid.
    if (record->GetDescriptor() != TRecord::GetClassDescriptor())
        return false;
    RecordPool<TRecord>().Give(static_cast<TRecord*>(record));
    return true;
}
} // namespace

template <typename TRecord>
TRecord* MakeUnitAIRecord()
{
    return RecordPool<TRecord>().Take();
}

// The template's body is visible only here, so other sources link against these three instances. A
// new record kind needs its own line, and its place in the release and trim functions below.
template cEnemyUnit* MakeUnitAIRecord<cEnemyUnit>();
template cFriendlyUnit* MakeUnitAIRecord<cFriendlyUnit>();
template cMountTarget* MakeUnitAIRecord<cMountTarget>();

void ReserveUnitAIRecords(int32_t enemies, int32_t friends)
{
    // Negative counts are raised to 0 before the cast, since -1 as a size_t would ask for an
    // enormous block. Mount targets are not reserved and come from blocks made on demand.
    RecordPool<cEnemyUnit>().Reserve(size_t(std::max(enemies, 0)));
    RecordPool<cFriendlyUnit>().Reserve(size_t(std::max(friends, 0)));
}

void TrimUnitAIRecords()
{
    // Each pool decides for itself, so one with records still out stays whole while the others are
    // emptied.
    RecordPool<cEnemyUnit>().Trim();
    RecordPool<cFriendlyUnit>().Trim();
    RecordPool<cMountTarget>().Trim();
}

void ReleaseUnitAIRecord(cUnitAIRecord* record)
{
    if (record == nullptr)
        return;
    // The first pool whose kind matches takes the record and ends the chain; a record of no pooled
    // kind is deleted.
    if (!GiveBackAs<cEnemyUnit>(record) && !GiveBackAs<cFriendlyUnit>(record) && !GiveBackAs<cMountTarget>(record))
        delete record;
}
