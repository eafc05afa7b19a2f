#include "Source/Game/AI/Squad.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/AI/ListEditing.h"
#include "Source/Game/AI/UnitAI.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Weapons/DamageReceiver.h"

void cSquad::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSquad;
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetTacticalAIRef, &C::SetTacticalAI>("TacticalAI"));
    descriptor.AddProperty(cProperty::InitObjectRefList<&C::GetUnitEntryCount, &C::GetUnitRefAt, &C::InsertUnitAt,
                                                        &C::RemoveUnitAt, &C::SwapUnits>("Units"));
}

QV_DEFINE_DESCRIPTOR(cSquad, cReferencedObject, Creatable, &cSquad::DescribeClass)

cSquad::cSquad(cReferencedObject* tacticalAI) : m_TacticalAI(tacticalAI)
{
    cScheduler* scheduler = GetTimeManager();
    scheduler->AddTimer(kGameLogicDomain, kSquadUpdateFrequency, 2, this, &cSquad::OnUpdateTimer);
    scheduler->AddTimer(kGameLogicDomain, kSquadRefreshFrequency, 2, this, &cSquad::OnRefreshTimer);
    GetMessageManager()->AddListener(cMessageListener::Make<&cSquad::OnUnitDeath>(
        this, cMessageListener::kFilterType, nullptr, int32_t(cDRSimple::GetClassDescriptor()->GetClassId()),
        kDRSimpleDeath));
}

cSquad::~cSquad()
{
    while (!m_Units.IsEmpty()) {
        cEntity* unit = m_Units[0].Get();
        cUnitAIComponent* ai = cUnitAIComponent::Of(unit);
        const int32_t before = m_Units.GetCount();
        // Leaving through the unit AI takes the entry out by the virtual RemoveUnit, which at this point
        // is this class's own.
        if (ai != nullptr && ai->GetSquad() == static_cast<cAISquad*>(this))
            ai->SetSquad(nullptr);
        if (m_Units.GetCount() == before)
            RemoveEntry(0);
    }
    GetTimeManager()->RemoveTimer(this, &cSquad::OnUpdateTimer);
    GetTimeManager()->RemoveTimer(this, &cSquad::OnRefreshTimer);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSquad::OnUnitDeath>());
}

bool cSquad::IsLivingUnit(const cEntity* entity)
{
    const auto* qv = dynamic_cast<const cQVEntity*>(entity);
    return qv != nullptr && qv->Alive;
}

cEntity* cSquad::GetUnitAt(int32_t index) const
{
    return m_Units.IsValidIndex(index) ? m_Units[index].Get() : nullptr;
}

float cSquad::GetStrengthRatio() const { return m_MaxHitPoints != 0.0f ? m_HitPoints / m_MaxHitPoints : 0.0f; }

void cSquad::InsertUnitAt(cEntity* unit, int32_t index)
{
    if (unit != nullptr)
        AIListEditing::InsertRefAt(m_Units, unit, index);
}

void cSquad::RemoveUnitAt(int32_t index) { AIListEditing::RemoveRefAt(m_Units, index); }

int32_t cSquad::FindEntry(const cEntity* unit) const
{
    if (unit == nullptr)
        return -1;
    for (int32_t i = 0; i < m_Units.GetCount(); ++i)
        if (m_Units[i].Get() == unit)
            return i;
    return -1;
}

void cSquad::RemoveEntry(int32_t index)
{
    const int32_t last = m_Units.GetCount() - 1;
    if (index != last)
        m_Units[index] = m_Units[last];
    m_Units.RemoveAt(last);
}

void cSquad::MoveEntryToEnd(int32_t index)
{
    for (int32_t i = index; i + 1 < m_Units.GetCount(); ++i)
        m_Units.Swap(i, i + 1);
}

void cSquad::AddUnit(cEntity* unit)
{
    if (unit == nullptr || FindEntry(unit) >= 0)
        return;
    if (IsLivingUnit(unit))
        m_Units.Insert(tObjectRef<cEntity>(unit), 0);
    else
        m_Units.Add(tObjectRef<cEntity>(unit));
    Refresh(0.0f);
}

void cSquad::RemoveUnit(cEntity* unit)
{
    if (const int32_t index = FindEntry(unit); index >= 0)
        RemoveEntry(index);
    Refresh(0.0f);
}

void cSquad::ClearUnits() { m_Units.SetCount(0); }

int32_t cSquad::GetUnitCount(bool livingOnly) const
{
    if (!livingOnly)
        return m_Units.GetCount();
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
        Refresh(0.0f);
    }
}

// The unit AI's side of membership.
void cUnitAIComponent::SetSquad(cAISquad* squad)
{
    auto* next = dynamic_cast<cSquad*>(squad);
    cSquad* old = m_Squad.Get();
    if (next == old)
        return;
    m_Squad = next;
    cEntity* unit = m_Unit.Get();
    if (old != nullptr)
        old->RemoveUnit(unit);
    if (next != nullptr && m_Squad.Get() == next)
        next->AddUnit(unit);
}
