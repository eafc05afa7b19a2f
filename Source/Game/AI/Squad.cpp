/*
 * Keeps a list of units with the centre and hit point sums derived from it, and moves units
 * between squads. cUnitAIComponent::SetSquad changes the unit's own reference first, then calls
 * RemoveUnit on the old squad and AddUnit on the new one. A change ends in RefreshAfterChange,
 * which recomputes at once or, while holds are open, notes that one refresh is due. During a hold
 * a map from entity to place spares FindEntry the walk over the list, so edits that shift entries
 * rebuild it through PlaceHeldMembers. Two timers also recompute the sums, and a member's death
 * message takes it off the list.
 */
#include "Source/Game/AI/Squad.h"

#include <utility>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/KindCast.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Weapons/DamageReceiver.h"

void cSquad::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSquad;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTacticalAIRef, &C::SetTacticalAI>("TacticalAI"));
    // These list edits change m_Units without a refresh, so the centre and the sums stay as they
    // were until the next Update.
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetUnitEntryCount, &C::GetUnitRefAt, &C::InsertUnitAt,
                                                        &C::RemoveUnitAt, &C::SwapUnits>("Units"));
}

QV_DEFINE_DESCRIPTOR(cSquad, cReferencedObject, Creatable, &cSquad::DescribeClass)

cSquad::cSquad(cReferencedObject* tacticalAI) : m_TacticalAI(tacticalAI)
{
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer(kGameLogicDomain, kSquadUpdateFrequency, 2, this, &cSquad::OnUpdateTimer);
    scheduler->AddTimer(kGameLogicDomain, kSquadRefreshFrequency, 2, this, &cSquad::OnRefreshTimer);
    // The filter names no sender because any unit may be a member; OnUnitDeath looks the sender up
    // and ignores strangers.
    GetMessageManager()->AddListener(cMessageListener::Make<&cSquad::OnUnitDeath>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
        kDRSimpleDeath));
}

cSquad::~cSquad()
{
    // Takes the first entry each time, since every pass shrinks the list. The size check catches
    // entries that did not leave by themselves, such as a destroyed unit or one whose AI names
    // another squad; without it the loop would not end.
    while (!m_Units.empty()) {
        cEntity* unit = m_Units[0].Get();
        cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
        const size_t before = m_Units.size();
        // Leaving through the unit AI takes the entry out by the virtual RemoveUnit, which at this point
        // is this class's own.
        if (ai != nullptr && ai->GetSquad() == static_cast<cAISquad*>(this))
            ai->SetSquad(nullptr);
        if (m_Units.size() == before)
            RemoveEntry(0);
    }
    GetTimeManager()->RemoveTimer(this, &cSquad::OnUpdateTimer);
    GetTimeManager()->RemoveTimer(this, &cSquad::OnRefreshTimer);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSquad::OnUnitDeath>());
}

bool cSquad::IsLivingUnit(const cEntity* entity)
{
    const auto* qv = KindCast<const cQVEntity>(entity);
    return qv != nullptr && qv->Alive;
}

cEntity* cSquad::GetUnitAt(int32_t index) const
{
    return index >= 0 && index < GetUnitEntryCount() ? m_Units[size_t(index)].Get() : nullptr;
}

// Listed dead members still count in the maximum: with two units of 100, one dead and one at 50,
// the sums are 50 and 200 and the ratio is 0.25.
float cSquad::GetStrengthRatio() const { return m_MaxHitPoints != 0.0f ? m_HitPoints / m_MaxHitPoints : 0.0f; }

void cSquad::InsertUnitAt(cEntity* unit, int32_t index)
{
    if (unit == nullptr)
        return;
    if (index < 0 || index >= GetUnitEntryCount())
        m_Units.emplace_back(unit);
    else
        m_Units.insert(m_Units.begin() + index, tObjectRef<cEntity>(unit));
    PlaceHeldMembers();
}

void cSquad::RemoveUnitAt(int32_t index)
{
    if (index < 0 || index >= GetUnitEntryCount())
        return;
    m_Units.erase(m_Units.begin() + index);
    PlaceHeldMembers();
}

void cSquad::SwapUnits(int32_t i, int32_t j)
{
    if (i != j)
        std::swap(m_Units[size_t(i)], m_Units[size_t(j)]);
    PlaceHeldMembers();
}

void cSquad::PlaceHeldMembers()
{
    if (m_RefreshHolds == 0)
        return;
    // Entry i gets place i with the front at 0, which drops the offset that earlier front
    // insertions built up.
    m_HeldPlaces.clear();
    m_FrontPlace = 0;
    // From the back, so that an entity listed twice (by reflection) is found at its first entry.
    for (size_t i = m_Units.size(); i-- > 0;)
        if (const cEntity* entity = m_Units[i].Get())
            m_HeldPlaces[entity] = int64_t(i);
}

int32_t cSquad::FindEntry(const cEntity* unit) const
{
    if (unit == nullptr)
        return -1;
    if (m_RefreshHolds > 0) {
        const auto found = m_HeldPlaces.find(unit);
        if (found == m_HeldPlaces.end())
            return -1;
        // A place minus the front gives the index. If A has place 0 and living B is added, the
        // front and B's place become -1, so B is at -1 - (-1) = 0 and A at 0 - (-1) = 1. The entry
        // is compared before the index is used; a mismatch falls through to the full walk.
        const int64_t index = found->second - m_FrontPlace;
        if (index >= 0 && index < int64_t(m_Units.size()) && m_Units[size_t(index)].Get() == unit)
            return int32_t(index);
    }
    for (size_t i = 0; i < m_Units.size(); ++i)
        if (m_Units[i].Get() == unit)
            return int32_t(i);
    return -1;
}

void cSquad::RemoveEntry(int32_t index)
{
    const size_t last = m_Units.size() - 1;
    const bool held = m_RefreshHolds > 0;
    // Erased before the slot is overwritten, while it still gives the key.
    if (held)
        m_HeldPlaces.erase(m_Units[size_t(index)].Get());
    // Only the last entry moves, so only its place needs correcting: removing index 1 from A, B,
    // C, D leaves A, D, C.
    if (size_t(index) != last) {
        m_Units[size_t(index)] = m_Units[last];
        if (const cEntity* moved = m_Units[size_t(index)].Get(); held && moved != nullptr)
            m_HeldPlaces[moved] = m_FrontPlace + index;
    }
    m_Units.pop_back();
}

void cSquad::MoveEntryToEnd(int32_t index)
{
    // Neighbour swaps keep the order of the rest: moving index 0 of A, B, C gives B, A, C and then
    // B, C, A.
    for (size_t i = size_t(index); i + 1 < m_Units.size(); ++i)
        std::swap(m_Units[i], m_Units[i + 1]);
    PlaceHeldMembers();
}

void cSquad::HoldRefreshes()
{
    if (m_RefreshHolds++ == 0)
        PlaceHeldMembers();
}

void cSquad::ReleaseRefreshes()
{
    // Holds nest, so only the release that brings the count to zero goes on; a release without a
    // hold does nothing.
    if (m_RefreshHolds == 0 || --m_RefreshHolds > 0)
        return;
    m_HeldPlaces.clear();
    if (m_RefreshPending) {
        m_RefreshPending = false;
        Refresh(0.0f);
    }
}

void cSquad::RefreshAfterChange()
{
    if (m_RefreshHolds > 0)
        m_RefreshPending = true;
    else
        Refresh(0.0f);
}

void cSquad::AddUnit(cEntity* unit)
{
    if (unit == nullptr || FindEntry(unit) >= 0)
        return;
    if (IsLivingUnit(unit)) {
        m_Units.emplace_front(unit);
        if (m_RefreshHolds > 0)
            m_HeldPlaces[unit] = --m_FrontPlace;
    } else {
        // Worked out before the append, while the size is still the new entry's index.
        if (m_RefreshHolds > 0)
            m_HeldPlaces[unit] = m_FrontPlace + int64_t(m_Units.size());
        m_Units.emplace_back(unit);
    }
    RefreshAfterChange();
}

void cSquad::RemoveUnit(cEntity* unit)
{
    if (const int32_t index = FindEntry(unit); index >= 0)
        RemoveEntry(index);
    RefreshAfterChange();
}

void cSquad::RestoreEntries(const std::vector<cEntity*>& order, const tVec3& centre, float hitPoints, float maxHitPoints)
{
    // Each entity's first entry, looked up only: a squad's restore costs its size.
    std::unordered_map<const cEntity*, size_t> places;
    for (size_t i = m_Units.size(); i-- > 0;)
        if (const cEntity* entity = m_Units[i].Get())
            places[entity] = i;
    std::deque<tObjectRef<cEntity>> entries;
    std::vector<bool> taken(m_Units.size(), false);
    // With entries A, B, C, D and the order C, X, A, C, this takes C and A, passes over the
    // unlisted X and the second C, and the loop below adds B and D: C, A, B, D.
    for (const cEntity* unit : order)
        if (const auto found = places.find(unit); unit != nullptr && found != places.end() && !taken[found->second]) {
            taken[found->second] = true;
            entries.push_back(m_Units[found->second]);
        }
    for (size_t i = 0; i < m_Units.size(); ++i)
        if (!taken[i])
            entries.push_back(m_Units[i]);
    m_Units = std::move(entries);
    PlaceHeldMembers();
    // Set directly and not by a refresh, so the saved values stand until the next Update.
    m_Centre = centre;
    m_HitPoints = hitPoints;
    m_MaxHitPoints = maxHitPoints;
}

void cSquad::ClearUnits()
{
    m_Units.clear();
    m_HeldPlaces.clear();
}

int32_t cSquad::GetUnitCount(bool livingOnly) const
{
    if (!livingOnly)
        return GetUnitEntryCount();
    int32_t living = 0;
    for (const tObjectRef<cEntity>& unit : m_Units)
        if (IsLivingUnit(unit.Get()))
            ++living;
    return living;
}

bool cSquad::HasUnit(cEntity* unit) const { return FindEntry(unit) >= 0; }

void cSquad::Update(float)
{
    tVec3 centre;
    float hitPoints = 0.0f;
    float maxHitPoints = 0.0f;
    int32_t living = 0;
    for (const tObjectRef<cEntity>& entry : m_Units) {
        auto* unit = dynamic_cast<cDamageableEntity*>(entry.Get());
        if (unit == nullptr)
            continue;
        maxHitPoints += unit->GetMaxHitPoints();
        if (!unit->Alive)
            continue;
        centre = centre + unit->GetPosition();
        hitPoints += unit->GetHitPoints();
        ++living;
    }
    // A squad without a living member keeps its last centre: there is nobody to take the mean of.
    if (living > 0)
        m_Centre = centre * (1.0f / float(living));
    m_HitPoints = hitPoints;
    m_MaxHitPoints = maxHitPoints;
}

void cSquad::OnUnitDeath(cRoutedMessage* message)
{
    auto* actor = dynamic_cast<cActorEntity*>(message->GetSender());
    if (actor == nullptr)
        return;
    if (const int32_t index = FindEntry(actor); index >= 0) {
        RemoveEntry(index);
        RefreshAfterChange();
    }
}

// The unit AI's side of membership.
void cUnitAIComponent::SetSquad(cAISquad* squad)
{
    // A squad that is not a cSquad becomes null here, so the unit just leaves its old one.
    auto* next = dynamic_cast<cSquad*>(squad);
    cSquad* old = m_Squad.Get();
    if (next == old)
        return;
    // Stored before the old squad is told, so code run by the removal already sees the new
    // membership.
    m_Squad = next;
    cEntity* unit = m_Unit.Get();
    if (old != nullptr)
        old->RemoveUnit(unit);
    // RemoveUnit is virtual and may run other code. If that moved the unit elsewhere or destroyed
    // the new squad, the tracked reference no longer equals next and the join is dropped.
    if (next != nullptr && m_Squad.Get() == next)
        next->AddUnit(unit);
}
