/*
 * Turns heat poured into an entity into temperature, and temperature into fire, damage and heat
 * for others. AddHeat only gathers energy and starts a timer; Tick converts what was gathered,
 * changes and announces the state, and then lets HeatSurroundings and FireDamage act. A burning
 * entity calls AddHeat on its neighbours and crew, which is how fire spreads from one component to
 * the next. The hit points live in the entity's cDRSimple, which takes the fire's damage and whose
 * remaining hit points decide whether the timer may start. m_TimerRegistered mirrors the
 * registration with the time manager, so the two have to change together.
 */
#include "Source/Game/Weapons/Flammability.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/PlainMessage.h"
#include "Source/Game/World/QVWorld.h"

void cFlammabilityBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlammabilityBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingMult, &T::SetHeatingMult>("HeatingMult"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetCoolingPower, &T::SetCoolingPower>("CoolingPower"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetCoolingPowerIfBurning, &T::SetCoolingPowerIfBurning>("CoolingPowerIfBurning"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFlamingTempLimit, &T::SetFlamingTempLimit>("FlamingTempLimit"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDamageTempLimit, &T::SetDamageTempLimit>("DamageTempLimit"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFireDamageMult, &T::SetFireDamageMult>("FireDamageMult"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetFireDamageLevel, &T::SetFireDamageLevel>("FireDamageLevel"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatEnergyTransferToCrew, &T::SetHeatEnergyTransferToCrew>(
        "HeatEnergyTransferToCrew"));
    // The setter ignores its pointer because the template holds this object itself, hence the
    // attribute that marks it to be filled in place.
    descriptor
        .AddProperty(cProperty::InitObjectPtr<&T::GetDamageTransferToCrew, &T::SetDamageTransferToCrew>(
            "DamageTransferToCrew"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingRangeMin, &T::SetHeatingRangeMin>("HeatingRangeMin"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetHeatingRangeMax, &T::SetHeatingRangeMax>("HeatingRangeMax"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetHeatingPowerAtRangeMin, &T::SetHeatingPowerAtRangeMin>("HeatingPowerAtRangeMin"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetHeatingPowerAtRangeMax, &T::SetHeatingPowerAtRangeMax>("HeatingPowerAtRangeMax"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxInputHeat, &T::SetMaxInputHeat>("MaxInputHeat"));
}

QV_DEFINE_DESCRIPTOR(cFlammabilityBase, cComponentBase, Creatable, &cFlammabilityBase::DescribeClass)

void cFlammability::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlammability;
    // State and heat are properties but the timer flag is not: Start works it out again from the
    // heat. The setters neither announce nor touch the timer.
    descriptor.AddProperty(cProperty::InitInt<&T::GetState, &T::SetState>("State"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTemperature, &T::SetTemperature>("Temperature"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetAccumulatedHeatEnergy, &T::SetAccumulatedHeatEnergy>("AccumulatedHeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cFlammability, cComponent, Creatable, &cFlammability::DescribeClass)

void cFlammability::AddHeat(float energy, bool force)
{
    // Negative energy is dropped here as well, so this call cannot cool an entity.
    if (energy < 0.0001f)
        return;
    auto* base = dynamic_cast<cFlammabilityBase*>(GetBase());
    const float mult = base != nullptr ? base->GetHeatingMult() : 1.0f;
    m_AccumulatedHeatEnergy += mult * energy;
    // The cap bounds the sum gathered since the last tick, not the single call. With the default
    // MaxInputHeat of 200 it is 10: 8 gathered plus 5 new gives 13, cut to 10. A later unforced
    // call also cuts down what a forced one left above the cap. Without a template the limit
    // equals the sum, so nothing is cut.
    const float limit = base != nullptr ? base->GetMaxInputHeat() * 0.05f : m_AccumulatedHeatEnergy;
    if (!force && m_AccumulatedHeatEnergy > limit)
        m_AccumulatedHeatEnergy = limit;
    UpdateTimer();
}

namespace
{
constexpr float kFlammabilityFrequency = 20.0f;
// A fire goes out well below the point where it starts, so it does not flicker around the limit:
// lit at 50, it goes out below 35.
constexpr float kGoOutShare = 0.7f;


cFlammability* FlammabilityOf(cEntity* entity) { return entity != nullptr ? entity->GetComponent<cFlammability>() : nullptr; }
} // namespace

// The time manager holds a pointer to this object, so its timers must go before the object does.
cFlammability::~cFlammability() { GetTimeManager()->RemoveTimers(this); }

cFlammabilityBase* cFlammability::GetFlammabilityBase() const { return dynamic_cast<cFlammabilityBase*>(GetBase()); }

void cFlammability::Start()
{
    // The timer is considered only after the base start, and picks up heat the component already
    // had.
    cComponent::Start();
    UpdateTimer();
}

void cFlammability::Stop()
{
    // Cleared along with the timer; a flag left true would keep UpdateTimer from registering again
    // after a restart.
    m_TimerRegistered = false;
    GetTimeManager()->RemoveTimer(this, &cFlammability::Tick);
}

void cFlammability::UpdateTimer()
{
    // Without hit points the timer is neither started nor removed here; Tick removes it itself
    // once the entity has burnt.
    cDRSimple* receiver = FindComponentKind<cDRSimple>(GetOwner());
    if (receiver == nullptr || !receiver->HasPositiveHealthValue())
        return;
    // Temperature alone keeps the timer running, since a warm entity has to go on cooling after
    // the heat has stopped coming.
    const bool warm = m_AccumulatedHeatEnergy > 0.0f || m_Temperature > 0.0f;
    if (warm && !m_TimerRegistered)
    {
        GetTimeManager()->AddTimer(kGameLogicDomain, kFlammabilityFrequency, 2, this, &cFlammability::Tick);
        m_TimerRegistered = true;
    }
    else if (!warm && m_TimerRegistered)
    {
        GetTimeManager()->RemoveTimer(this, &cFlammability::Tick);
        m_TimerRegistered = false;
    }
}

void cFlammability::Announce(int32_t value)
{
    DispatchPlainMessage(GetOwner(), cFlammability::GetClassDescriptor()->GetClassId(), value);
}

void cFlammability::Tick(float elapsed)
{
    // Receiver and template are looked up anew each tick, and without either of them nothing
    // changes, the gathered heat included.
    cDRSimple* receiver = FindComponentKind<cDRSimple>(GetOwner());
    cFlammabilityBase* base = GetFlammabilityBase();
    if (receiver == nullptr || base == nullptr)
        return;
    if (!receiver->HasPositiveHealthValue() && m_State == kFlammabilityBurnt)
        return;
    // Held by reference: a listener or the fire's own damage may end the entity and this component.
    tObjectRef<cFlammability> self(this);
    // The cooling while burning may be negative, as its default is: the fire then feeds itself and
    // grows hotter without outside heat.
    const float cooling = m_State == kFlammabilityBurning ? base->GetCoolingPowerIfBurning() : base->GetCoolingPower();
    m_AccumulatedHeatEnergy -= cooling * elapsed;
    const float old = m_Temperature;
    // The whole gathered energy becomes degrees at once; only the cooling is scaled by time. With
    // default cooling, 2 gathered and an elapsed of 0.05, 2 - 0.0025 = 1.9975 is added, so 49
    // becomes 50.9975 and passes a limit of 50.
    m_Temperature += m_AccumulatedHeatEnergy;
    m_Temperature = m_Temperature < 0.0f ? 0.0f : m_Temperature > 100.0f ? 100.0f : m_Temperature;
    const float limit = base->GetFlamingTempLimit();
    if (m_Temperature < limit * kGoOutShare && m_State == kFlammabilityBurning)
    {
        m_State = kFlammabilityNotBurning;
        Announce(0);
        Announce(1);
    }
    // Ignition needs the temperature to rise through the limit within this tick, so it is
    // announced once per crossing.
    if (m_Temperature >= limit && old < limit && m_State != kFlammabilityBurning)
    {
        m_State = kFlammabilityBurning;
        Announce(0);
        Announce(2);
    }
    if (self.Get() == nullptr)
        return;
    // Between the going-out point and the limit the entity still burns but no longer heats others.
    if (m_State == kFlammabilityBurning && m_Temperature >= limit)
        HeatSurroundings(elapsed);
    if (self.Get() == nullptr)
        return;
    // Temperature alone decides here, not the state: with a damage limit below the flaming limit,
    // an entity is hurt before it burns.
    if (m_Temperature > base->GetDamageTempLimit())
        FireDamage(elapsed);
    if (self.Get() == nullptr)
        return;
    // Looked up again because listeners and damage have run since the first lookup.
    receiver = FindComponentKind<cDRSimple>(GetOwner());
    if (receiver != nullptr && !receiver->HasPositiveHealthValue() && m_State != kFlammabilityBurnt)
    {
        m_State = kFlammabilityBurnt;
        Announce(0);
        Announce(3);
        if (self.Get() == nullptr)
            return;
    }
    // Heat counts for one tick only. What a listener adds during this tick is cleared too.
    m_AccumulatedHeatEnergy = 0.0f;
    if (receiver != nullptr && !receiver->HasPositiveHealthValue())
    {
        // A burnt entity (a vehicle once its wreck is destroyed) stops updating.
        GetTimeManager()->RemoveTimer(this, &cFlammability::Tick);
        m_TimerRegistered = false;
        return;
    }
    UpdateTimer();
}

void cFlammability::FireDamage(float elapsed)
{
    cFlammabilityBase* base = GetFlammabilityBase();
    cDRSimple* receiver = FindComponentKind<cDRSimple>(GetOwner());
    if (base == nullptr || receiver == nullptr)
        return;
    // The damage grows with the excess over the limit: at 80 degrees with the defaults and an
    // elapsed of 0.05 it is 30 * 1 * 0.05 = 1.5 hit points. Tick calls this only above the limit,
    // which keeps the amount from being negative through the excess.
    cDamageValue value((m_Temperature - base->GetDamageTempLimit()) * base->GetFireDamageMult() * elapsed,
                       base->GetFireDamageLevel());
    receiver->ReceiveDamage(value, true, GetOwner(), nullptr, GetKeptPosition(GetOwner()), false);
}

void cFlammability::HeatSurroundings(float elapsed)
{
    cEntity* own = GetOwner();
    cFlammabilityBase* base = GetFlammabilityBase();
    // A mounted soldier passes no heat on; the entity that carries him warms him through the crew
    // part below.
    if (own == nullptr || base == nullptr || IsMountedSoldierEntity(own))
        return;
    const tVec3 centre = GetKeptPosition(own);
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    if (cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr)
    {
        const float range = base->GetHeatingRangeMax();
        tPtrArray<cObject*> found(8);
        grid->NewQuery();
        grid->CollectInBox(centre - tVec3(range, range, range), centre + tVec3(range, range, range), found);
        // The box also catches entities in its corners, so the true distance is tested before one
        // is kept.
        m_Neighbours.SetCount(0);
        for (cObject* object : found)
            if (auto* damageable = dynamic_cast<cDamageableEntity*>(object))
                if ((GetKeptPosition(damageable) - centre).Length() <= range)
                    m_Neighbours.Add(damageable);
        for (cEntity* neighbour : m_Neighbours)
        {
            // Mounted soldiers are left out so that they are not heated both as neighbours and as
            // crew.
            if (neighbour == own || IsMountedSoldierEntity(neighbour))
                continue;
            cFlammability* other = FlammabilityOf(neighbour);
            if (other == nullptr)
                continue;
            const float distance = (GetKeptPosition(neighbour) - centre).Length();
            const float heat = LinearRamp(base->GetHeatingRangeMin(), base->GetHeatingRangeMax(),
                                          base->GetHeatingPowerAtRangeMin(), base->GetHeatingPowerAtRangeMax(), distance) *
                               elapsed;
            // The neighbour applies its own HeatingMult and cap. AddHeat announces nothing and
            // deals no damage, so the plain pointers in the list can be walked here.
            other->AddHeat(heat, false);
        }
        m_Neighbours.SetCount(0);
    }
    cMountPoint* mount = own->GetComponent<cMountPoint>();
    if (mount == nullptr)
        return;
    // The crew as it sits now: the damage may end a member and change the lists.
    std::vector<tObjectRef<cEntity>> crew;
    for (int32_t i = 0; i < mount->GetMountedCount(); ++i)
        crew.emplace_back(dynamic_cast<cEntity*>(mount->GetMountedRecord(i)->GetSoldierRef().Get()));
    for (int32_t i = 0; i < mount->GetMountedAttackerCount(); ++i)
        crew.emplace_back(dynamic_cast<cEntity*>(mount->GetMountedAttacker(i)->GetSoldierRef().Get()));
    tObjectRef<cEntity> heldOwn(own);
    for (tObjectRef<cEntity>& held : crew)
    {
        cEntity* member = held.Get();
        if (member == nullptr || heldOwn.Get() == nullptr)
            continue;
        // Unlike the neighbours' heat, this is not scaled by elapsed: it is an amount per tick, so
        // the default 0.5 at 20 Hz comes to 10 a second before the member's own multiplier and
        // cap.
        if (cFlammability* other = FlammabilityOf(member))
            other->AddHeat(base->GetHeatEnergyTransferToCrew(), false);
        const tVec3 at = GetKeptPosition(member);
        base->GetDamageTransferToCrew()->Apply(member, at.x, at.y, at.z, nullptr, own, 0.0f, 1.0f, 0.0f);
    }
}
