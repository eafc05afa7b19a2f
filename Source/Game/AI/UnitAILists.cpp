// The awareness lists (enemies, friends, mount targets), their refresh from the sector grid or a friend's
// view, and the events that push knowledge in: attacks, combat, death and a change of side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/AI/UnitAIQueries.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Terrain/Alliance.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/World/QVWorld.h"

using namespace UnitAIQueries;

namespace
{
constexpr int32_t kListsStream = 1;
constexpr float kCombatAnnouncementValue = 666.666f;
constexpr int32_t kBurning = 1;
// The float nearest 1/15: the distance term of the copy chance.
constexpr float kCopyDistanceFactor = 0.0666667f;

// An AI without a template reads the class defaults from one shared object, so callers need no
// null test: its close-units radius then starts at 50 and its unseen timeout is 5.
const cUnitAIBase& SettingsOf(const cUnitAIBase* base)
{
    static const cUnitAIBase kDefaults;
    return base != nullptr ? *base : kDefaults;
}

bool HasFlag(const cFlags& flags, int32_t bit) { return (flags.GetFlags() & bit) != 0; }

// While one AI classifies the units around it, its enemy and friend lists only grow at their ends: an index
// from each unit to its first record there answers the look-up of every candidate without a walk through
// the list. Keyed by address for look-ups only; nothing is ever walked in its order.
class cListsRecordIndex
{
public:
    // The list's address doubles as the busy mark, so a null m_List means that the index is free.
    bool IsBusy() const { return m_List != nullptr; }
    // The index of the list, or null when it indexes another, or the list has lost records meanwhile.
    bool Indexes(const void* list, int32_t count) const { return m_List == list && m_Count == count; }

    // The index is keyed by the list's address, so the list must stay where it is until Release.
    // Appending record by record brings m_Count up to the list's length, which Indexes compares
    // later.
    template <typename TList>
    void Build(const TList& list)
    {
        m_List = &list;
        m_Count = 0;
        m_Used = 0;
        Reset(Capacity(list.GetCount()));
        for (int32_t i = 0; i < list.GetCount(); ++i)
            Append(list[i].Get() != nullptr ? list[i]->GetUnit() : nullptr, i);
    }
    void Release() { m_List = nullptr; }
    // The record at the list's end, just added.
    void Append(const cEntity* unit, int32_t index)
    {
        // Counted before the null test: a record without a unit gets no slot but still lengthens
        // the list, and a count left behind would make Indexes refuse the list from then on.
        m_Count = index + 1;
        if (unit == nullptr)
            return;
        // Keeps the table at most half full. With 64 slots the 33rd unit gives 2 * 33 = 66, which
        // is above 64, and the table doubles first.
        if (2 * (m_Used + 1) > int32_t(m_Slots.size()))
            Grow();
        Place(unit, index);
    }
    // Probes slot after slot from the hashed place until it meets the unit or an empty slot. The
    // search ends because the table is never full. The unit must not be null, since null marks an
    // empty slot; FindRecordByUnit walks the list for that case.
    int32_t Find(const cEntity* unit) const
    {
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(unit) & mask;; i = (i + 1) & mask) {
            if (m_Slots[i].Unit == unit)
                return m_Slots[i].Index;
            if (m_Slots[i].Unit == nullptr)
                return -1;
        }
    }

private:
    struct tSlot
    {
        const cEntity* Unit = nullptr;
        int32_t Index = -1;
    };
    // A power of two, because the probing masks with size - 1, and large enough to start at most
    // half full: 40 records need 82 slots and get 128.
    static size_t Capacity(int32_t records)
    {
        size_t capacity = 64;
        while (capacity < 2 * size_t(records) + 2)
            capacity *= 2;
        return capacity;
    }
    // The low four bits, which tend to be equal for aligned objects, are dropped. The upper half
    // of the product is used because the mask keeps only low bits, and those of the product itself
    // mix fewer address bits.
    static size_t Hash(const cEntity* unit)
    {
        const auto bits = uint64_t(reinterpret_cast<uintptr_t>(unit));
        return size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 32);
    }
    // The table grows to the largest list met and does not shrink, so later refreshes reuse its
    // memory. The fill clears the slots of the list indexed before, which would otherwise answer
    // for this one.
    void Reset(size_t capacity)
    {
        if (m_Slots.size() < capacity)
            m_Slots.resize(capacity);
        std::fill(m_Slots.begin(), m_Slots.end(), tSlot{});
    }
    // The first record of a unit keeps its place, as the walk through the list would find it.
    void Place(const cEntity* unit, int32_t index)
    {
        const size_t mask = m_Slots.size() - 1;
        size_t i = Hash(unit) & mask;
        while (m_Slots[i].Unit != nullptr) {
            if (m_Slots[i].Unit == unit)
                return;
            i = (i + 1) & mask;
        }
        m_Slots[i] = tSlot{unit, index};
        ++m_Used;
    }
    // A slot's place depends on the table's size, so each unit has to be placed anew under the
    // larger mask. The old slots are copied aside first, into a member whose memory serves the
    // next growth too.
    void Grow()
    {
        m_Grown.assign(m_Slots.begin(), m_Slots.end());
        m_Slots.assign(m_Slots.size() * 2, tSlot{});
        m_Used = 0;
        for (const tSlot& slot : m_Grown)
            if (slot.Unit != nullptr)
                Place(slot.Unit, slot.Index);
    }

    const void* m_List = nullptr;
    // The list's length as the index last knew it. A list that was shortened, or that grew without
    // NoteAppendedRecord, no longer matches, and look-ups fall back to the walk.
    int32_t m_Count = 0;
    int32_t m_Used = 0;
    std::vector<tSlot> m_Slots;
    std::vector<tSlot> m_Grown;
};

// Both indexes are shared by all unit AIs and carry no lock, which relies on the AI running on the
// main thread only. Look-ups try both and go by the list's address, not by which index holds it.
cListsRecordIndex g_EnemyRecordIndex;
cListsRecordIndex g_FriendRecordIndex;

const cListsRecordIndex* RecordIndexOf(const void* list, int32_t count)
{
    for (const cListsRecordIndex* index : {&g_EnemyRecordIndex, &g_FriendRecordIndex})
        if (index->Indexes(list, count))
            return index;
    return nullptr;
}

// To be called right after each single append: it recognises the list by a length one above the
// indexed one. A missed call does not give wrong answers, it only sends the following look-ups
// back to walking the list.
template <typename TList>
void NoteAppendedRecord(const TList& list, const cEntity* unit)
{
    for (cListsRecordIndex* index : {&g_EnemyRecordIndex, &g_FriendRecordIndex})
        if (index->Indexes(&list, list.GetCount() - 1))
            index->Append(unit, list.GetCount() - 1);
}

// Indexes the list for the scope unless an index is already in use (a nested classification walks).
class cListsIndexScope
{
public:
    template <typename TList>
    cListsIndexScope(cListsRecordIndex& index, const TList& list) : m_Index(index.IsBusy() ? nullptr : &index)
    {
        if (m_Index != nullptr)
            m_Index->Build(list);
    }
    // Only the scope that built the index frees it. A nested scope holds null here and leaves the
    // outer scope's index in use.
    ~cListsIndexScope()
    {
        if (m_Index != nullptr)
            m_Index->Release();
    }
    // A copy would release the index while the first scope still relies on it.
    cListsIndexScope(const cListsIndexScope&) = delete;
    cListsIndexScope& operator=(const cListsIndexScope&) = delete;

private:
    cListsRecordIndex* m_Index;
};

// Gives the first record of the entity, or -1, with the same answer by index or by walk. A null
// entity takes the walk and finds the first record whose unit is gone.
template <typename TList>
int32_t FindRecordByUnit(const TList& list, const cEntity* entity)
{
    if (entity != nullptr)
        if (const cListsRecordIndex* index = RecordIndexOf(&list, list.GetCount()))
            return index->Find(entity);
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (const auto* record = list[i].Get(); record != nullptr && record->GetUnit() == entity)
            return i;
    return -1;
}

// The index of the entity's record, appended (made by the keeper) when it has none.
template <typename TRecord, typename TList>
int32_t FindOrAppendRecord(TList& list, cEntity* entity, const void* keeper)
{
    if (const int32_t index = FindRecordByUnit(list, entity); index >= 0)
        return index;
    auto* record = MakeUnitAIRecord<TRecord>();
    record->SetKeeper(keeper);
    list.Add(tObjectRef<TRecord>(record));
    record->SetUnit(entity);
    // Only after the list has grown, since the index tells its list by the new length.
    NoteAppendedRecord(list, entity);
    return list.GetCount() - 1;
}

// Drops, without a word, every record whose unit is gone or fails the test; the last record takes the place.
template <typename TList, typename TValid, typename TDrop>
void PurgeQuietly(TList& list, const TValid& valid, const TDrop& drop)
{
    // The index moves on only past a kept record. In a list A, B, C, D where B fails, D moves to
    // B's place and is tested next, so the order of the list is not kept.
    for (int32_t i = 0; i < list.GetCount();) {
        auto* record = list[i].Get();
        cEntity* unit = record != nullptr ? record->GetUnit() : nullptr;
        if (unit != nullptr && valid(*record, unit)) {
            ++i;
            continue;
        }
        // Out of the list before drop is called, so the list does not hold a record that drop may
        // delete.
        list.RemoveAtSwap(i);
        drop(record);
    }
}

} // namespace

int32_t cUnitAIComponent::FindEnemyIndex(const cEntity* entity) const { return FindRecordByUnit(m_Enemies, entity); }

// Takes the close-units radius, the unit's team, its place and the alliances for the scope; the values
// before come back after, unless the AI has gone.
class cUnitAIComponent::cCandidateRadiusScope
{
public:
    // Keeping the values before lets scopes nest: an inner one measures afresh and gives the outer
    // one its values back. The unit must not move, change sides or change weapons while a scope is
    // open, or the tests would answer from old values.
    explicit cCandidateRadiusScope(cUnitAIComponent& ai) : m_AI(&ai), m_Before(ai.m_CandidateScope)
    {
        tCandidateScope scope;
        const float radius = ai.GetCloseUnitsRadius();
        scope.RadiusSquared = radius * radius;
        scope.Team = ai.GetTeam();
        scope.Position = ai.GetUnitPosition();
        const cQVWorld* world = cQVWorld::GetCurrentQVWorld();
        // Without a world there is no table to keep, and ScopedRelation then asks Relation
        // although the scope is active.
        scope.Alliances = world != nullptr ? &world->GetAlliances() : nullptr;
        scope.Active = true;
        ai.m_CandidateScope = scope;
    }
    ~cCandidateRadiusScope()
    {
        if (cUnitAIComponent* ai = m_AI.Get())
            ai->m_CandidateScope = m_Before;
    }
    cCandidateRadiusScope(const cCandidateRadiusScope&) = delete;
    cCandidateRadiusScope& operator=(const cCandidateRadiusScope&) = delete;

private:
    tObjectRef<cUnitAIComponent> m_AI;
    tCandidateScope m_Before;
};

// The row is the judging unit's team and the column the team it takes the other for. Within a
// scope the table is read directly, sparing the search for it with each candidate.
int32_t cUnitAIComponent::ScopedRelation(int32_t row, int32_t column) const
{
    const cAlliance* alliances = m_CandidateScope.Active ? m_CandidateScope.Alliances : nullptr;
    return alliances != nullptr ? alliances->Get(row, column) : Relation(row, column);
}

// Outside a scope the radius is worked out anew on each call, with a pass over the unit's weapons,
// so loops over many candidates should open a scope first.
float cUnitAIComponent::CloseUnitsRadiusSquared()
{
    if (m_CandidateScope.Active)
        return m_CandidateScope.RadiusSquared;
    const float radius = GetCloseUnitsRadius();
    return radius * radius;
}

// The largest of the setting, the sight radius and the weapons' maximum ranges. With a setting of
// 50, a sight radius of 40 and a weapon reaching 120 the result is 120, so targets that a weapon
// can reach are not cut off.
float cUnitAIComponent::GetCloseUnitsRadius()
{
    float radius = SettingsOf(GetTemplate()).GetFindCloseUnitsRadius();
    cActorEntity* actor = GetActor();
    if (actor == nullptr)
        return radius;
    radius = std::max(radius, actor->GetSightRadius());
    if (const cWeaponManager* manager = actor->GetWeaponManager())
        for (int32_t i = 0; i < manager->GetWeaponCount(); ++i)
            if (const cWeaponBase* base = manager->GetWeaponAt(i)->GetTemplate())
                radius = std::max(radius, base->GetMaxRange());
    return radius;
}

// The conditions shared by friends, enemies and mount targets. Only an active entity with a unit
// AI of its own passes. A soldier in a vehicle is refused, while one in a building gets through
// for the enemy path to handle. A unit exactly at the radius still counts.
bool cUnitAIComponent::IsCandidateUnit(cEntity* entity, cFlags flags)
{
    if (entity == nullptr || entity == m_Unit.Get() || !entity->IsActive() || IsSoldierInVehicle(entity) ||
        Of(entity) == nullptr)
        return false;
    if (HasFlag(flags, kUAINoRadiusTest))
        return true;
    return DistanceSquaredTo(entity) <= CloseUnitsRadiusSquared();
}

bool cUnitAIComponent::IsValidEnemy(cEntity* entity, cFlags flags)
{
    return IsCandidateUnit(entity, flags) && IsValidEnemyCandidate(entity, flags, false);
}

// The two known arguments let ClassifyUnit pass on answers it already has; a false one means not
// asked yet, not that the opposite holds.
bool cUnitAIComponent::IsValidEnemyCandidate(cEntity* entity, cFlags flags, bool knownHostile, bool knownUnmounted)
{
    if (!HasFlag(flags, kUAINoSeenTest)) {
        // A soldier in a building has no record of his own: the building's stands for him.
        const int32_t index = !knownUnmounted && IsSoldierInBuilding(entity) ? -1 : FindEnemyIndex(entity);
        if (index >= 0) {
            // A known enemy may be out of sight for a while, an unknown one must be visible now.
            // With the default timeout of 5, one last seen 4 seconds ago stays valid and one last
            // seen 6 seconds ago does not.
            if (m_Enemies[index]->GetTimeSinceLastSeen() > SettingsOf(GetTemplate()).GetUnseenEnemyTimeout())
                return false;
        } else if (!CanSee(entity)) {
            return false;
        }
    }
    const bool hostileOrAsked = knownHostile || HasFlag(flags, kUAILookUpOnly) || IsHostile(entity);
    if (auto* vehicle = KindCast<cVehicle>(entity)) {
        cDRVehicle* receiver = vehicle->GetVehicleDamageReceiver();
        const cDRVehicleBase* receiverBase = vehicle->GetVehicleDamageReceiverBase();
        if (receiver == nullptr || !hostileOrAsked)
            return false;
        // A dead vehicle is still an enemy while its wreck has hit points left and its settings
        // allow wrecks to be destroyed. Without settings it is not.
        if (!receiver->IsAlive()) {
            const bool standing = receiver->GetActWreck()->GetHP() > 0.0f;
            if (!standing || receiverBase == nullptr || !receiverBase->GetWreckDestructable())
                return false;
        }
    } else {
        auto* damageable = KindCast<cDamageableEntity>(entity);
        if (damageable == nullptr || !damageable->IsAlive() || !hostileOrAsked)
            return false;
    }
    return knownUnmounted || !IsMountedSoldier(entity);
}

// Gives the index of the enemy's record, or -1. The index holds only until the list next loses a
// record, because removal moves the last record into the gap.
int32_t cUnitAIComponent::RegisterEnemy(cEntity* entity, cFlags flags)
{
    // A soldier in a building is known through the building. Taken before the validity test, which refuses
    // every mounted soldier and would leave the building unknown.
    if (IsSoldierInBuilding(entity)) {
        // The building gets the record, yet the result is -1, so a caller cannot mark the
        // building's record as if it were the soldier's.
        RegisterEnemy(MountOf(entity), flags);
        return -1;
    }
    // Only the radius and sight exceptions reach the test. A look-up thus has to pass the
    // hostility test as well, and gives -1 for a known unit that is no longer a valid enemy.
    if (!HasFlag(flags, kUAINoValidityTest) &&
        !IsValidEnemy(entity, cFlags(flags.GetFlags() & (kUAINoRadiusTest | kUAINoSeenTest))))
        return -1;
    return FindOrAddEnemy(entity, flags);
}

int32_t cUnitAIComponent::FindOrAddEnemy(cEntity* entity, cFlags flags)
{
    if (const int32_t index = FindEnemyIndex(entity); index >= 0)
        return index;
    if (HasFlag(flags, kUAILookUpOnly))
        return -1;
    auto* record = MakeUnitAIRecord<cEnemyUnit>();
    record->SetKeeper(this);
    m_Enemies.Add(tObjectRef<cEnemyUnit>(record));
    record->SetOwner(this);
    record->SetUnit(entity);
    NoteAppendedRecord(m_Enemies, entity);
    record->SetThreat(GetThreat(entity));
    // No time passes for a new record, but its visibility, bearing and power are filled in at
    // once. The call also adds the power to m_EnemyPower, a sum that UpdateEnemies starts again
    // from 0.
    UpdateEnemyRecord(record, 0.0f);
    return m_Enemies.GetCount() - 1;
}

// Brings one record up to date after dt seconds. Callers pass 0 to refresh the measured values
// without ageing the timers.
void cUnitAIComponent::UpdateEnemyRecord(cEnemyUnit* record, float dt)
{
    cEntity* enemy = record != nullptr ? record->GetUnit() : nullptr;
    if (enemy == nullptr)
        return;
    const cUnitAIBase& settings = SettingsOf(GetTemplate());
    cUnitAIComponent* enemyAI = Of(enemy);
    record->SetPower(enemyAI != nullptr ? enemyAI->GetStrength() : 0.0f);
    // The penalty falls by a fixed step with each call, whatever dt is, and stops at 0. A
    // multiplier of 0.5 and a frequency of 2 take off 0.25. The frequency's setter refuses values
    // not above 0, which keeps this division defined.
    record->SetPenalty(
        std::max(0.0f, record->GetPenalty() - m_RefreshFrequencyMultiplier / settings.GetRefreshCloseUnitsFrequency()));
    record->SetTimeSinceLastAttack(record->GetTimeSinceLastAttack() + dt);
    // With the default of 15 an enemy stops counting as an attacker once more than 15 seconds have
    // passed without a new attack. The timer then starts again from 0, also for enemies that never
    // attacked.
    if (record->GetTimeSinceLastAttack() > settings.GetAttackerTimeout()) {
        record->SetAttacker(false);
        record->SetTimeSinceLastAttack(0.0f);
    }
    // Aged before the sight test, so that a visible enemy ends at exactly 0 and not at dt.
    record->SetTimeSinceLastSeen(record->GetTimeSinceLastSeen() + dt);
    const tVec3 enemyPosition = PositionOf(enemy);
    record->SetVisible(CanSee(enemy));
    if (record->GetVisible()) {
        record->SetLastSeenPos(enemyPosition);
        record->SetTimeSinceLastSeen(0.0f);
    }
    // Kept because the saved rows leave out a direction and distance that can be worked out again
    // from this place, bit for bit. The bearing must therefore be measured from the very same
    // position.
    m_LookingPlace = GetUnitPosition();
    const tBearing bearing = BearingOf(m_LookingPlace, enemyPosition);
    const float distance = bearing.Distance;
    const cActorEntity* self = GetActor();
    const cActorEntity* other = AsActor(enemy);
    // An enemy that is not an actor has range and modifier 0. No distance is below 0, so it is
    // neither visible to this unit itself nor seen as watching it.
    const float ownRange = self != nullptr ? self->GetFOWRangeInnerRadius() : 0.0f;
    const float ownModifier = self != nullptr ? self->GetActDetectionModifier() : 0.0f;
    const float otherRange = other != nullptr ? other->GetFOWRangeInnerRadius() : 0.0f;
    const float otherModifier = other != nullptr ? other->GetActDetectionModifier() : 0.0f;
    // Each side's range is scaled by the other side's modifier: with an own range of 30 and an
    // enemy modifier of 0.5, the enemy counts only when nearer than 15. For seeing this unit the
    // enemy must also be visible.
    record->SetVisibleByMe(distance < ownRange * otherModifier);
    record->SetSeesMe(record->GetVisible() && distance < otherRange * ownModifier);
    record->SetDirection(bearing.Direction);
    record->SetDistance(distance);
    m_EnemyPower += record->GetPower();
}

void cUnitAIComponent::UpdateEnemies(float dt)
{
    tObjectRef<> self(this);
    PurgeEnemies();
    if (self.Get() == nullptr)
        return;
    m_EnemyPower = 0.0f;
    // Read after the purge, whose listeners may have changed the flags, and before the new state
    // is stored. The messages below go out only when a bit turns on, not on each refresh while an
    // enemy stays in view.
    const int32_t before = m_StateFlags.GetFlags();
    int32_t awareness = 0;
    // The last matching enemy of the list goes into the message. References are held because a
    // listener of the first message may remove the enemy meant for the second.
    tObjectRef<cEntity> visibleEnemy;
    tObjectRef<cEntity> seeingEnemy;
    for (int32_t i = 0; i < m_Enemies.GetCount(); ++i) {
        cEnemyUnit* record = m_Enemies[i].Get();
        UpdateEnemyRecord(record, dt);
        if (record == nullptr)
            continue;
        if (record->GetVisibleByMe()) {
            awareness |= kUAIStateEnemyVisible;
            visibleEnemy = record->GetUnit();
        }
        if (record->GetSeesMe()) {
            awareness |= kUAIStateSeenByEnemy;
            seeingEnemy = record->GetUnit();
        }
    }
    if ((before & kUAIStateEnemyVisible) == 0 && (awareness & kUAIStateEnemyVisible) != 0) {
        tMessageParameter<cEntity*> parameter(visibleEnemy.Get());
        // A false result means that the AI did not outlive the message, so none of its members may
        // be touched any more.
        if (!Announce(kUAIMsgEnemyVisible, &parameter))
            return;
    }
    if ((before & kUAIStateSeenByEnemy) == 0 && (awareness & kUAIStateSeenByEnemy) != 0) {
        tMessageParameter<cEntity*> parameter(seeingEnemy.Get());
        if (!Announce(kUAIMsgSeenByEnemy, &parameter))
            return;
    }
    // The combat bit is read now: a listener may have begun combat meanwhile.
    m_StateFlags.SetFlags(awareness | (m_StateFlags.GetFlags() & kUAIStateInCombat));
}

void cUnitAIComponent::PurgeEnemies()
{
    for (int32_t i = 0; i < m_Enemies.GetCount();) {
        cEnemyUnit* record = m_Enemies[i].Get();
        cEntity* unit = record != nullptr ? record->GetUnit() : nullptr;
        // An attacker keeps its record beyond the close-units radius until its attacker mark times
        // out; the other conditions still apply to it.
        const cFlags flags(record != nullptr && record->GetAttacker() ? kUAINoRadiusTest : 0);
        if (unit != nullptr && IsValidEnemy(unit, flags)) {
            ++i;
            continue;
        }
        if (record == nullptr) {
            m_Enemies.RemoveAtSwap(i);
            continue;
        }
        // Out of the list before the announcement, so that it outlives every listener of it even when one
        // of them takes this AI down; the last record takes its place and is examined next.
        m_Enemies.RemoveAtSwap(i);
        // Asked before the message, since a listener may take this AI down. The record is then
        // released even when the AI is gone, and only after that does the method leave.
        const bool own = record->GetKeeper() == this;
        tMessageParameter<cEnemyUnit*> parameter(record);
        const bool alive = Announce(kUAIMsgEnemyDropped, &parameter);
        if (own)
            ReleaseUnitAIRecord(record);
        if (!alive)
            return;
    }
}

bool cUnitAIComponent::IsLivingDamageable(cEntity* entity) const
{
    const auto* damageable = KindCast<cDamageableEntity>(entity);
    return damageable != nullptr && damageable->IsAlive();
}

bool cUnitAIComponent::IsValidFriend(cEntity* entity, cFlags flags)
{
    // The candidate test already refuses a soldier in a vehicle.
    if (!IsCandidateUnit(entity, flags) || !IsLivingDamageable(entity))
        return false;
    const int32_t team = GetTeam();
    return ScopedRelation(team, TeamSeenBy(entity, team)) == kAllied;
}

bool cUnitAIComponent::IsValidMountTarget(cEntity* entity, cFlags flags)
{
    if (!IsCandidateUnit(entity, flags))
        return false;
    cActorEntity* actor = AsActor(entity);
    if (actor == nullptr || !actor->GetAIMountTarget() || !actor->IsAlive())
        return false;
    const cMountPoint* mountPoint = actor->GetMountPoint();
    // A mount that is full is no target, so its record goes at the next purge and can come back
    // once a place is free.
    if (mountPoint == nullptr || mountPoint->CountFreePositions() < 1)
        return false;
    for (int32_t i = 0; i < m_DisabledMountTargets.GetCount(); ++i)
        if (m_DisabledMountTargets[i].Get() == entity)
            return false;
    if (const cFlammability* flammability = actor->GetFlammability(); flammability != nullptr &&
                                                                       flammability->GetState() == kBurning)
        return false;
    if (auto* vehicle = KindCast<cVehicle>(entity)) {
        const cDRVehicle* receiver = vehicle->GetVehicleDamageReceiver();
        const cDRVehicleBase* base = vehicle->GetVehicleDamageReceiverBase();
        // Among vehicles with both tracks and a turret, only those that have lost both are
        // refused. With the tracks at 0 and the turret at 10 percent the vehicle can still be
        // chosen.
        if (receiver != nullptr && base != nullptr && base->GetHasCaterpillar() && base->GetHasTurret() &&
            receiver->GetCaterpillarPercent() <= 0.0f && receiver->GetTurretPercent() <= 0.0f)
            return false;
    }
    return true;
}

// A unit already known gives its existing index, so registering twice makes no second record. -1
// means that it is not a valid friend.
int32_t cUnitAIComponent::RegisterFriend(cEntity* entity, cFlags flags)
{
    return IsValidFriend(entity, flags) ? FindOrAppendRecord<cFriendlyUnit>(m_Friendlies, entity, this) : -1;
}

int32_t cUnitAIComponent::RegisterMountTarget(cEntity* entity, cFlags flags)
{
    return IsValidMountTarget(entity, flags) ? FindOrAppendRecord<cMountTarget>(m_MountTargets, entity, this) : -1;
}

void cUnitAIComponent::UpdateFriends(float)
{
    PurgeFriends();
    m_FriendlyPower = 0.0f;
}

void cUnitAIComponent::PurgeFriends()
{
    // Dropping a friend's record sends nothing.
    // A friend the refresh under way has just found valid is so still: nothing has moved or changed since.
    const cCandidateRadiusScope measured(*this);
    // The number of the running refresh, or 0 outside one. In refresh 7 a friend stamped 7 is kept
    // without testing, one stamped 6 is tested again, and with 0 each friend is tested.
    const uint64_t validated = m_FriendsValidatedIn;
    PurgeQuietly(
        m_Friendlies,
        [this, validated](const cFriendlyUnit& record, cEntity* unit) {
            return (validated != 0 && record.GetValidatedIn() == validated) || IsValidFriend(unit, cFlags(0));
        },
        [this](cUnitAIRecord* record) { DeleteOwnRecord(record); });
}

void cUnitAIComponent::PurgeMountTargets()
{
    PurgeQuietly(m_MountTargets, [this](const cMountTarget&, cEntity* unit) { return IsValidMountTarget(unit, cFlags(0)); },
                 [this](cUnitAIRecord* record) { DeleteOwnRecord(record); });
}

// ---- The close-unit refresh

void cUnitAIComponent::ClassifyUnit(cEntity* entity, cFlags flags)
{
    // Sorts one unit into the lists, which do not exclude each other: an allied vehicle with a
    // free place can be both friend and mount target. Flags loosen the tests, as for attackers
    // reported from outside the radius.
    if (!IsCandidateUnit(entity, flags))
        return;
    const int32_t team = GetTeam();
    const int32_t relation = ScopedRelation(team, TeamSeenBy(entity, team));
    // The friend and enemy tests without the candidate test and relation already answered here.
    if (relation == kAllied && IsLivingDamageable(entity)) {
        const int32_t index = FindOrAppendRecord<cFriendlyUnit>(m_Friendlies, entity, this);
        // Found valid by the friend test's own terms only when the radius was measured.
        if (m_FriendsValidatedIn != 0 && !HasFlag(flags, kUAINoRadiusTest))
            if (cFriendlyUnit* record = m_Friendlies[index].Get())
                record->SetValidatedIn(m_FriendsValidatedIn);
    }
    // Neutral mounts are taken as well as allied ones. Registering applies the full mount test, so
    // a mount point alone is not enough.
    if (cActorEntity* actor = AsActor(entity); relation != kHostile && actor != nullptr && actor->GetMountPoint() != nullptr)
        RegisterMountTarget(entity, flags);
    if (!IsHostile(entity))
        return;
    // Asked once: nothing the tests below do seats or unseats anyone.
    const bool mounted = IsMountedSoldier(entity);
    // Handled apart because the enemy test refuses mounted soldiers; RegisterEnemy records the
    // building in the soldier's place.
    if (mounted && IsSoldierInBuilding(entity)) {
        RegisterEnemy(entity, flags);
        return;
    }
    const cFlags tested(flags.GetFlags() & (kUAINoRadiusTest | kUAINoSeenTest));
    if (HasFlag(flags, kUAINoValidityTest) || IsValidEnemyCandidate(entity, tested, true, !mounted))
        FindOrAddEnemy(entity, flags);
}

// Finds units in one of two ways: by copying what a source unit knows, or by looking around
// through the sector grid. In both cases each unit found passes ClassifyUnit, so a copied unit
// still has to satisfy this unit's own radius, sight and alliance tests.
void cUnitAIComponent::RefreshCloseUnits(float, cFlags, cEntity* source)
{
    cEntity* unit = m_Unit.Get();
    // A soldier in a vehicle takes over the vehicle's knowledge, whatever source the caller gave.
    if (IsSoldierInVehicle(unit))
        source = MountOf(unit);
    const cUnitAIBase& settings = SettingsOf(GetTemplate());
    // Classifying only appends records and sends nothing, so the lists stay indexed throughout and the
    // radius holds.
    const cCandidateRadiusScope measured(*this);
    const cListsIndexScope enemyIndex(g_EnemyRecordIndex, m_Enemies);
    const cListsIndexScope friendIndex(g_FriendRecordIndex, m_Friendlies);
    if (source == nullptr) {
        for (int32_t i = 0; i < m_Friendlies.GetCount(); ++i) {
            cFriendlyUnit* record = m_Friendlies[i].Get();
            cEntity* friendUnit = record != nullptr ? record->GetUnit() : nullptr;
            const cUnitAIComponent* friendAI = Of(friendUnit);
            if (friendUnit == nullptr || friendAI == nullptr)
                continue;
            const float distance = std::sqrt(DistanceSquaredTo(friendUnit));
            // Copying is likeliest from a near friend who looked around lately, and grows rarer
            // the longer this unit has not looked itself. With 10 seconds since its own look, 5
            // since the friend's, a distance of 15 and a modifier of 1, the chance is 1 / (3 * 1.5
            // * 2), about 0.11.
            const float chance = 1.0f / ((1.0f + 0.2f * m_TimeSinceLastLookAround) *
                                         (1.0f + 0.1f * friendAI->GetTimeSinceLastLookAround()) *
                                         (1.0f + distance * kCopyDistanceFactor) * settings.GetLookAroundChanceModifier());
            // Each friend gets a draw of its own, in list order, and the first success ends the
            // search. If all fail, the unit looks around itself.
            if (GetRandomFloat(kListsStream, 0.0f, 1.0f) < chance) {
                source = friendUnit;
                break;
            }
        }
    }
    cUnitAIWorldSeam& world = GetUnitAIWorldSeam();
    if (source != nullptr) {
        if (world.GetRefreshDisplay())
            world.ShowText(unit, ".");
        cUnitAIComponent* sourceAI = Of(source);
        // A source without an AI, or this AI as its own source, has nothing to copy. The refresh
        // then adds nothing, and no look-around replaces it.
        if (sourceAI == nullptr || sourceAI == this)
            return;
        tObjectRef<cUnitAIComponent> held(sourceAI);
        for (int32_t i = 0; held.Get() != nullptr && i < sourceAI->GetFriendlyCount(); ++i)
            if (const cFriendlyUnit* record = sourceAI->GetFriendlyAt(i))
                ClassifyUnit(record->GetUnit(), cFlags(0));
        const float sourceDistanceSquared = DistanceSquaredTo(source);
        for (int32_t i = 0; held.Get() != nullptr && i < sourceAI->GetEnemyCount(); ++i) {
            const cEnemyUnit* theirs = sourceAI->GetEnemyAt(i);
            if (theirs == nullptr)
                continue;
            // An attacker known to the source is taken over even from outside this unit's radius,
            // like one that attacked the unit itself.
            const int32_t flags = theirs->GetAttacker() ? kUAINoRadiusTest : 0;
            ClassifyUnit(theirs->GetUnit(), cFlags(flags));
            // Classifying has already added the enemy if it was valid, so this only looks up its
            // index and cannot append. A soldier in a building gives -1 and shares no attacker
            // mark.
            const int32_t own = RegisterEnemy(theirs->GetUnit(), cFlags(flags + kUAILookUpOnly));
            // The share radius itself, not its square, is compared with the squared distance.
            if (own >= 0 && sourceDistanceSquared < settings.GetShareAttackerRadius()) {
                // Mark and timer are copied together, so the shared mark runs out along with the
                // source's. A source that does not hold the enemy for an attacker clears the mark
                // here.
                m_Enemies[own]->SetAttacker(theirs->GetAttacker());
                m_Enemies[own]->SetTimeSinceLastAttack(theirs->GetTimeSinceLastAttack());
            }
        }
        // Only soldiers take mount targets over from a source.
        if (KindCast<cSoldier>(unit) != nullptr)
            for (int32_t i = 0; held.Get() != nullptr && i < sourceAI->GetMountTargetCount(); ++i)
                if (const cMountTarget* record = sourceAI->GetMountTargetAt(i))
                    ClassifyUnit(record->GetUnit(), cFlags(0));
        return;
    }
    if (world.GetRefreshDisplay())
        world.ShowText(unit, "*");
    // Reset only for a look of its own. Copying leaves the timer running, which lowers the copy
    // chance until the unit looks around itself again.
    m_TimeSinceLastLookAround = 0.0f;
    m_CloseUnitsScratch.SetCount(0);
    const cQVWorld* qvWorld = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = qvWorld != nullptr ? qvWorld->GetSectorGrid() : nullptr;
    if (grid == nullptr)
        return;
    // The cells within the radius; the candidate test then measures from each entity's own position (an
    // entity without a model has no bounding sphere of its own for the grid to measure).
    const float radius = GetCloseUnitsRadius();
    const tVec3 centre = GetUnitPosition();
    m_CellsScratch.SetCount(0);
    grid->NewQuery();
    // A box of 50 each way reaches almost 87 at its corners; the distance test in ClassifyUnit
    // drops what lies beyond the radius.
    grid->CollectInBox(centre - tVec3{radius, radius, radius}, centre + tVec3{radius, radius, radius}, m_CellsScratch);
    for (cObject* object : m_CellsScratch)
        if (auto* actor = KindCast<cActorEntity>(object))
            m_CloseUnitsScratch.Add(actor);
    // Classifying registers records and sends nothing, so no entity of the scratch list goes meanwhile.
    for (int32_t i = 0; i < m_CloseUnitsScratch.GetCount(); ++i)
        ClassifyUnit(m_CloseUnitsScratch[i], cFlags(0));
}

// The order matters: new units are registered first, then stale friends and enemies go, and the
// mount target is chosen last, from the refreshed lists.
void cUnitAIComponent::RefreshLists(float dt, int32_t flags, cEntity* source)
{
    // A soldier in a vehicle keeps his lists as they are unless bit 2 of the flags asks for the
    // refresh.
    if ((flags & 2) == 0 && IsSoldierInVehicle(m_Unit.Get()))
        return;
    tObjectRef<> self(this);
    // Neither classifying nor purging friends sends anything, so this AI outlives both.
    static uint64_t s_CloseUnitRefreshes = 0;
    // Counted up before use, so the first refresh is number 1 and 0 stays free to mean that none
    // is running.
    m_FriendsValidatedIn = ++s_CloseUnitRefreshes;
    RefreshCloseUnits(dt, cFlags(flags), source);
    UpdateFriends(dt);
    // Cleared before the enemies are updated: that sends messages whose listeners may change
    // things, after which the stamps prove nothing.
    m_FriendsValidatedIn = 0;
    UpdateEnemies(dt);
    if (self.Get() == nullptr)
        return;
    ChooseBestMountTarget(dt);
}

// ---- Events

namespace
{
// The unit AIs of the friends within the share radius, gathered before any of them is called.
void GatherSharingFriends(cUnitAIComponent& ai, float radius, tObjectRefArray<cUnitAIComponent>& out)
{
    const tVec3 own = PositionOf(ai.GetUnit());
    for (int32_t i = 0; i < ai.GetFriendlyCount(); ++i) {
        const cFriendlyUnit* record = ai.GetFriendlyAt(i);
        cEntity* unit = record != nullptr ? record->GetUnit() : nullptr;
        cUnitAIComponent* friendAI = cUnitAIComponent::Of(unit);
        // The radius is squared to match: with 20 a friend counts while the squared distance is
        // below 400, and one exactly at 20 is left out.
        if (friendAI != nullptr && DistanceSquared(PositionOf(unit), own) < radius * radius)
            out.Add(tObjectRef<cUnitAIComponent>(friendAI));
    }
}
} // namespace

// Records the attacker and, when share is set, tells the friends nearby. They are called with
// share off, so the news travels one step and does not circle between friends.
void cUnitAIComponent::OnAttackedBy(cEntity* attacker, bool share)
{
    if (!m_Running)
        return;
    // An attacker counts even when it is unseen or beyond the radius, but must still be hostile
    // and alive. For a soldier in a building the result is -1: the building becomes known but is
    // not marked as attacker.
    const int32_t index = RegisterEnemy(attacker, cFlags(kUAINoRadiusTest | kUAINoSeenTest));
    if (index != -1) {
        cEnemyUnit* record = m_Enemies[index].Get();
        record->SetAttacker(true);
        record->SetTimeSinceLastAttack(0.0f);
        UpdateEnemyRecord(record, 0.0f);
    }
    if (!share)
        return;
    tObjectRefArray<cUnitAIComponent> friends{1};
    GatherSharingFriends(*this, SettingsOf(GetTemplate()).GetShareAttackerRadius(), friends);
    // Tested one by one, since an earlier call in this loop may have taken a later friend's AI
    // down.
    for (const tObjectRef<cUnitAIComponent>& other : friends)
        if (cUnitAIComponent* ai = other.Get())
            ai->OnAttackedBy(attacker, false);
}

void cUnitAIComponent::OnCombatEvent(bool share)
{
    if (!m_Running)
        return;
    const bool wasInCombat = (m_StateFlags.GetFlags() & kUAIStateInCombat) != 0;
    if (!wasInCombat) {
        tMessageParameter<float> nothing(kCombatAnnouncementValue);
        if (!Announce(kUAIMsgCombatBegins, &nothing))
            return;
    }
    // Set after the announcement, so listeners still find the unit out of combat while they hear
    // that it begins.
    m_StateFlags.SetFlags(m_StateFlags.GetFlags() | kUAIStateInCombat);
    // Each further event restarts the time, also when the unit was already in combat.
    m_TimeSinceLastCombatEvent = 0.0f;
    tObjectRef<> self(this);
    if (!wasInCombat)
        UpdateRefreshMultiplier(0.0f);
    if (!share || self.Get() == nullptr)
        return;
    tObjectRefArray<cUnitAIComponent> friends{1};
    GatherSharingFriends(*this, SettingsOf(GetTemplate()).GetShareAttackerRadius(), friends);
    for (const tObjectRef<cUnitAIComponent>& other : friends)
        if (cUnitAIComponent* ai = other.Get())
            ai->OnCombatEvent(false);
}

void cUnitAIComponent::OnUnderFire(cRoutedMessage* message)
{
    if (!m_Running)
        return;
    // A parameter of another type leaves the attacker null. Nobody is recorded then, but the
    // combat event below still happens.
    auto* parameter = dynamic_cast<tMessageParameter<cReferencedObject*>*>(message->GetParameter());
    tObjectRef<cEntity> attacker(parameter != nullptr ? KindCast<cEntity>(parameter->GetValue()) : nullptr);
    tObjectRef<> self(this);
    // The attacker is recorded first, so whoever hears that combat begins can already find it
    // among the enemies.
    OnAttackedBy(attacker.Get(), true);
    if (self.Get() != nullptr)
        OnCombatEvent(true);
}

void cUnitAIComponent::OnUnitDeath(cRoutedMessage*)
{
    StopAI();
    // The death message is needed once only; after this the AI no longer listens for it.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cUnitAIComponent::OnUnitDeath>());
}

void cUnitAIComponent::OnTeamChanged(cRoutedMessage*)
{
    // The purges within the refresh drop friends and enemies who no longer qualify under the new
    // team. A change to team 0 leaves the lists as they are.
    if (m_Running && GetTeam() != 0)
        RefreshLists(0.0f, 0, nullptr);
}
