/*
 * Builds shots from their templates and flies them until they hit. CreateShot makes the run-time
 * object with its own copy of the damage; the weapon is then set before the target, because the
 * moving kinds take their start and lifetime from it. Launch registers a timer for Fly, which
 * moves the shot, asks HasArrived and ends in Hit, where the damage, the message and the scare
 * follow in that order before the shot deletes itself. Shot and weapon point at each other, so
 * whichever goes first must detach from the other.
 */
#include "Source/Game/Weapons/Shot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Scene/TGroup.h"
#include "Source/Game/Entities/DamageableEntity.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/Flammability.h"
#include "Source/Game/Weapons/HitManager.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/Weapons/Weapon.h"

void cShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cShotBase;
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetDamage, &T::SetDamage>("Damage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetScareRange, &T::SetScareRange>("ScareRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetScareValue, &T::SetScareValue>("ScareValue"));
    descriptor.AddProperty(cProperty::InitString<&T::GetHitDecal, &T::SetHitDecal>("HitDecal"));
}

QV_DEFINE_DESCRIPTOR(cShotBase, cObject, Creatable, &cShotBase::DescribeClass)

cShotBase::~cShotBase() { delete m_Damage; }

// Takes ownership of the new damage. Without the early return, setting the pointer already held
// would delete the object and keep a dangling pointer to it.
void cShotBase::SetDamage(cPointDamage* damage)
{
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cDirectShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDirectShotBase;
    descriptor.AddProperty(cProperty::InitString<&T::GetModelName, &T::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
}

QV_DEFINE_DESCRIPTOR(cDirectShotBase, cShotBase, Creatable, &cDirectShotBase::DescribeClass)

void cFlameBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlameBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStartRadius, &T::SetStartRadius>("StartRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetEndRadius, &T::SetEndRadius>("EndRadius"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStartHeatEnergy, &T::SetStartHeatEnergy>("StartHeatEnergy"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetEndHeatEnergy, &T::SetEndHeatEnergy>("EndHeatEnergy"));
}

QV_DEFINE_DESCRIPTOR(cFlameBase, cShotBase, Creatable, &cFlameBase::DescribeClass)

void cShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cShot;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTargetPosValue, &T::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetDamage, &T::SetDamage>("Damage"));
    // Goes through SetTargetEntityRef, which only stores the reference; SetTargetEntity would also
    // work out the aim point again.
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTargetEntityRef, &T::SetTargetEntityRef>("TargetEntity"));
    // A negative count means no limit, since Fly counts down only above zero.
    descriptor.AddProperty(cProperty::InitInt<&T::GetStepsLeft, &T::SetSavedStepsLeft>("StepsLeft"));
}

QV_DEFINE_DESCRIPTOR(cShot, cObject, Creatable, &cShot::DescribeClass)

cShotBase* cShot::GetBase() const
{
    // The shot's own template wins and the weapon's is a fallback. The result can be null, so
    // callers test it before reading a velocity.
    if (m_Base != nullptr || m_Weapon == nullptr || m_Weapon->GetTemplate() == nullptr)
        return m_Base;
    return m_Weapon->GetTemplate()->GetShotBase();
}

void cShot::ResumeFlight(cWeapon* weapon)
{
    // Stored directly instead of through SetWeapon, whose overrides would move the shot back to
    // its start and refill its step count.
    m_Weapon = weapon;
    if (!m_Hitting)
        Launch();
}

// Joins the firer's id in hex and the shot's class: for entity 31 a weapon's first flame is
// "E1f.cFlame" and its third, at place 2, "E1f.cFlame.2". Without an owner it is the class name
// alone.
cString cShot::GetTimerOwnerName() const
{
    const cEntity* owner = m_Weapon != nullptr ? m_Weapon->GetOwnerEntity() : nullptr;
    cString name = GetDescriptor()->GetName();
    if (owner == nullptr)
        return name;
    name.Format("E%x.%s", unsigned(owner->GetId()), GetDescriptor()->GetName().GetText());
    // A weapon's shots in flight are its list, which a save keeps in order: each after the first is named
    // by its place, so a load gives every flame its own timers' turns and previous calls back (they once
    // came back to one another by their order of making).
    for (int32_t i = 1; i < m_Weapon->GetShotCount(); ++i)
        if (m_Weapon->GetShotAt(i) == this)
        {
            cString placed;
            placed.Format("%s.%d", name.GetText(), int(i));
            return placed;
        }
    return name;
}

// The timers go first so that no callback reaches a dead shot. A weapon that is itself dropping
// the shot clears m_Weapon beforehand, so its list is not changed from here.
cShot::~cShot()
{
    GetTimeManager()->RemoveTimers(this);
    if (m_Weapon != nullptr)
        m_Weapon->ForgetShot(this);
    delete m_Damage;
}

void cShot::SetDamage(cPointDamage* damage)
{
    if (damage == m_Damage)
        return;
    delete m_Damage;
    m_Damage = damage;
}

void cDirectShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cDirectShot;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetInitPosition, &T::SetInitPosition>("InitPosition"));
}

QV_DEFINE_DESCRIPTOR(cDirectShot, cShot, Creatable, &cDirectShot::DescribeClass)

void cFlame::DescribeClass(cClassDescriptor& descriptor)
{
    // Where the flame is and where it began (its scorch radius and heat grow with the way between): a loaded
    // flame goes on from there.
    descriptor.AddProperty(cProperty::InitString<&cFlame::GetSavedPathText, &cFlame::SetSavedPathText>("FlamePath"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cFlame, cShot, Creatable, &cFlame::DescribeClass)

namespace
{
// Template velocities are lengths per step, not per second: a Velocity of 2 covers 60 units in a
// second at this rate.
constexpr float kShotStepFrequency = 30.0f;
constexpr int32_t kShotTimerMode = 2;

} // namespace

// Cuts the last four characters off the template's class name, so cFlameBase makes a cFlame. A
// template class without a registered counterpart named this way yields no shot.
cShot* cShotBase::CreateShot()
{
    const cString name = GetDescriptor()->GetName();
    if (name.GetLength() <= 4)
        return nullptr;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(name.Left(name.GetLength() - 4));
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    auto* shot = dynamic_cast<cShot*>(object);
    if (shot == nullptr)
    {
        delete object;
        return nullptr;
    }
    shot->SetBase(this);
    return shot;
}

// The damage is made through the template damage's own descriptor, so a derived kind keeps its
// class. Because it is a copy, the weapon can scale the hit points for this shot alone. A template
// without damage leaves the shot with none, and Hit then applies nothing.
void cShot::SetBase(cShotBase* base)
{
    m_Base = base;
    cPointDamage* copy = nullptr;
    if (base != nullptr && base->GetDamage() != nullptr)
    {
        cObject* made = base->GetDamage()->GetDescriptor()->CreateInstance();
        copy = dynamic_cast<cPointDamage*>(made);
        if (copy != nullptr)
            base->GetDamage()->CopyPropertiesTo(0, copy);
        else
            delete made;
    }
    SetDamage(copy);
}

// SetTargetPos is virtual and may project the point; the height is set after it so that z ends at
// the model's middle. A null entity clears the reference and leaves the last point.
void cShot::SetTargetEntity(cEntity* entity)
{
    m_TargetEntity = entity;
    if (entity != nullptr)
        SetTargetPos(GetKeptPosition(entity));
    AdjustAimHeight(entity);
}

void cShot::AdjustAimHeight(cEntity* entity)
{
    if (entity == nullptr)
        return;
    const cTGroup* model = entity->GetModel().Get();
    const tBoundingBox* box = model != nullptr ? model->GetLocalBoundingBox() : nullptr;
    if (box == nullptr)
        return;
    const tVec3 scale = entity->GetScale();
    // The largest of the three axes scales the whole box. With a box from z 0 to 2, a scale of 1.5
    // and an entity at z 10, the aim height is 10 + 0.5 * (0 + 3) = 11.5.
    const float s = std::max(scale.x, std::max(scale.y, scale.z));
    m_TargetPos.z = GetKeptPosition(entity).z + 0.5f * (s * box->min.z + s * box->max.z);
}

void cShot::GetTargetPos(tVec3& out)
{
    if (cEntity* entity = m_TargetEntity.Get())
    {
        // This overwrites the whole point, z included, so the aim height has to be worked out
        // again straight after.
        m_TargetPos = GetKeptPosition(entity);
        AdjustAimHeight(entity);
    }
    out = m_TargetPos;
}

void cShot::GetDirection(tVec3& out)
{
    tVec3 from;
    if (m_Weapon != nullptr)
        m_Weapon->GetFirePosition(from);
    tVec3 to;
    GetTargetPos(to);
    const tVec3 d = to - from;
    const float length = d.Length();
    out = length > 0.0f ? d * (1.0f / length) : tVec3();
}

tVec3 cShot::GetHitPoint()
{
    tVec3 point;
    GetTargetPos(point);
    return point;
}

// For a plain cShot, Update does nothing and HasArrived is true, so the first Fly call already
// hits.
void cShot::Launch()
{
    GetTimeManager()->AddTimer(kGameLogicDomain, kShotStepFrequency, kShotTimerMode, this, &cShot::Fly);
}

// The flight ends either by arrival, as a hit into the target, or by running out of steps. With
// three steps left and no arrival, the third call lands the shot.
void cShot::Fly(float elapsed)
{
    if (m_Hitting)
        return;
    Update(elapsed);
    if (HasArrived())
    {
        // Hit deletes this shot, so nothing may touch a member after it returns.
        Hit(GetHitPoint(), true);
        return;
    }
    // A shot chasing a faster target would fly for ever: at the end of its time it lands where it is.
    if (m_StepsLeft > 0 && --m_StepsLeft == 0)
        Hit(GetHitPoint(), false);
}

void cShot::Hit(const tVec3& point, bool intoTarget)
{
    // Set before the delivery: cWeapon's destructor and RemoveShot read it and leave the deletion
    // to the end of this function.
    m_Hitting = true;
    GetTimeManager()->RemoveTimers(this);
    cEntity* owner = m_Weapon != nullptr ? m_Weapon->GetOwnerEntity() : nullptr;
    // A "Death" handler of the delivery may end the firer and its weapon.
    tObjectRef<cEntity> heldOwner(owner);
    tVec3 aim;
    GetTargetPos(aim);
    // Measured from the firer to the aim point, not to the point of impact, even when the shot ran
    // out of time on the way.
    const float d = (aim - GetKeptPosition(owner)).Length();
    cWeaponBase* weaponBase = m_Weapon != nullptr ? m_Weapon->GetTemplate() : nullptr;
    // A shot that ran out of time has no target here, so the damage gets only the point.
    cEntity* target = intoTarget ? m_TargetEntity.Get() : nullptr;
    // Shells and bombs hit their target by the weapon's whole range, and take no level's factor.
    const bool fixedFlight = IsFixedFlight();
    // With minimum, optimal and maximum ranges of 10, 40 and 100, a fixed-flight shot that reaches
    // its target passes 10 and 100 to the damage; any other shot passes 40 and 100.
    const float nearRange = weaponBase == nullptr              ? 0.0f
                            : fixedFlight && target != nullptr ? weaponBase->GetMinRange()
                                                               : weaponBase->GetOptimalRange();
    const float farRange = weaponBase != nullptr ? weaponBase->GetMaxRange() : 0.0f;
    if (m_Damage != nullptr)
    {
        if (!fixedFlight)
        {
            float scale = 1.0f;
            if (auto* vehicle = dynamic_cast<cVehicle*>(owner))
                if (const cLevelModifier* level = vehicle->GetLevelModifier())
                    scale = level->GetPointDamageHP();
            m_Damage->SetDamageScale(scale);
        }
        const int32_t location = m_Weapon != nullptr ? m_Weapon->GetTargetLocation() : 3;
        if (target != nullptr)
        {
            if (cDRSimple* receiver = target->GetComponent<cDRSimple>())
                receiver->SetTargetLocation(location);
            if (auto* compound = dynamic_cast<cCompoundDamage*>(m_Damage))
                compound->SetTargetLocation(location);
        }
        m_Damage->Apply(target, point.x, point.y, point.z, m_Weapon, owner, nearRange, farRange, d);
    }
    // The shot in the parameter is deleted at the end of this function, so a listener must not
    // keep the pointer.
    tMessageParameter<cShot*> parameter(this);
    GetMessageManager()->Dispatch(heldOwner.Get(), static_cast<int32_t>(cShot::GetClassDescriptor()->GetClassId()), 0, cString(),
                                  &parameter);
    Scare();
    delete this;
}

// The grid is asked for a cube around the aim point, which the distance test narrows to a sphere:
// with a range of 10, a soldier offset by (9, 9, 0) is about 12.7 away and is left out.
void cShot::Scare()
{
    const float range = m_Base != nullptr ? m_Base->GetScareRange() : 0.0f;
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    if (!(range > 0.0f) || grid == nullptr)
        return;
    tVec3 point;
    GetTargetPos(point);
    tPtrArray<cObject*> found(8);
    grid->NewQuery();
    grid->CollectInBox(point - tVec3(range, range, range), point + tVec3(range, range, range), found);
    m_Scared.SetCount(0);
    for (cObject* object : found)
        if (auto* soldier = dynamic_cast<cSoldier*>(object))
            if ((soldier->GetPosition() - point).Length() <= range)
                m_Scared.Add(soldier);
    // Held by reference: a fright may end a soldier the walk has not reached yet.
    std::vector<tObjectRef<cEntity>> scared(m_Scared.begin(), m_Scared.end());
    m_Scared.SetCount(0);
    for (tObjectRef<cEntity>& held : scared)
        if (cEntity* soldier = held.Get())
            GetShotScareSeam()->ReactToShot(soldier, this);
}

namespace
{
// Twice the range in steps, rounded up: range 45 and velocity 4 give ceil(22.5) = 23 steps, under
// a second at 30 Hz. Without a range or a velocity the result is -1, which Fly takes as no limit.
int32_t StepsToLive(float range, float velocity)
{
    return velocity > 0.0f && range > 0.0f ? static_cast<int32_t>(std::ceil(2.0f * range / velocity)) : -1;
}

// One step of at most the length towards the target, or onto it.
tVec3 StepTowards(const tVec3& from, const tVec3& target, float length)
{
    const tVec3 way = target - from;
    const float d = way.Length();
    return d < length ? target : from + way * (length / d);
}
} // namespace

void cDirectShot::SetWeapon(cWeapon* weapon)
{
    // Comes first because GetBase may need m_Weapon to find the template and its velocity.
    cShot::SetWeapon(weapon);
    if (weapon == nullptr)
        return;
    tVec3 from;
    weapon->GetFirePosition(from);
    SetPosition(from);
    SetInitPosition(from);
    auto* base = dynamic_cast<cDirectShotBase*>(GetBase());
    const float velocity = base != nullptr ? base->GetVelocity() : 0.0f;
    const float range = weapon->GetTemplate() != nullptr ? weapon->GetTemplate()->GetMaxRange() : 0.0f;
    SetStepsLeft(StepsToLive(range, velocity));
}

// The elapsed time is ignored: each call is one fixed step, which is what the step count set in
// SetWeapon assumes.
void cDirectShot::Update(float)
{
    auto* base = dynamic_cast<cDirectShotBase*>(GetBase());
    const float velocity = base != nullptr ? base->GetVelocity() : 0.0f;
    tVec3 target;
    GetTargetPos(target);
    SetPosition(StepTowards(m_Position, target, velocity));
    if (cWeapon* weapon = *GetWeapon())
        weapon->UpdateShotEffect(m_Position);
}

bool cDirectShot::HasArrived()
{
    auto* base = dynamic_cast<cDirectShotBase*>(GetBase());
    const float velocity = base != nullptr ? base->GetVelocity() : 0.0f;
    tVec3 target;
    GetTargetPos(target);
    // One percent of a step, 0.02 for a velocity of 2. StepTowards puts the shot exactly on a
    // target closer than one step, so it need not be wider.
    return (target - m_Position).Length() < velocity * 0.01f;
}

float cFlame::GetStepLength() const
{
    auto* base = dynamic_cast<cFlameBase*>(GetBase());
    return base != nullptr ? base->GetVelocity() : 0.0f;
}

// With the owner at the origin, a MaxRange of 50 and a position of (3, 4, 0), the way is 5 long
// and is scaled by 10 to (30, 40, 0). Without an owner or a template the position is kept as
// given.
void cFlame::SetTargetPos(tVec3 position)
{
    cWeapon* weapon = *GetWeapon();
    cEntity* owner = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr;
    if (owner == nullptr || weapon->GetTemplate() == nullptr)
    {
        cShot::SetTargetPos(position);
        return;
    }
    const tVec3 from = GetKeptPosition(owner);
    const tVec3 way = position - from;
    const float length = way.Length();
    cShot::SetTargetPos(length > 0.0f ? from + way * (weapon->GetTemplate()->GetMaxRange() / length) : from);
}

void cFlame::SetWeapon(cWeapon* weapon)
{
    cShot::SetWeapon(weapon);
    cEntity* owner = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr;
    if (owner == nullptr)
        return;
    m_Position = GetKeptPosition(owner);
    m_StartPosition = m_Position;
    const float range = weapon->GetTemplate() != nullptr ? weapon->GetTemplate()->GetMaxRange() : 0.0f;
    SetStepsLeft(StepsToLive(range, GetStepLength()));
}

namespace
{
// Beyond this a place is off any map.
constexpr float kMaxSavedFlamePlace = 1.0e7f;
} // namespace

cString cFlame::GetSavedPathText() const
{
    std::string text;
    for (const tVec3* place : {&m_Position, &m_StartPosition})
        for (const float value : {place->x, place->y, place->z})
            AppendHexWord(text, std::bit_cast<uint32_t>(value));
    return cString(text.c_str());
}

void cFlame::SetSavedPathText(const cString& text)
{
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    // Parsed into a buffer first, so a bad word halfway leaves both positions untouched.
    float values[6] = {};
    bool whole = words.size() == 6;
    for (size_t i = 0; whole && i < 6; ++i)
        whole = ParseHexFloat(words[i], kMaxSavedFlamePlace, values[i]);
    // Whole or not at all.
    if (!whole)
        return;
    m_Position = tVec3(values[0], values[1], values[2]);
    m_StartPosition = tVec3(values[3], values[4], values[5]);
    // Tells ResumeFlight to keep these positions, so the path has to be read before that call.
    m_PathRead = true;
}

void cFlame::ResumeFlight(cWeapon* weapon)
{
    cEntity* owner = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr;
    if (!m_PathRead && owner != nullptr)
    {
        // Stands in for the start that SetWeapon gives a fresh flame; the step count stays as it
        // was read.
        m_Position = GetKeptPosition(owner);
        m_StartPosition = m_Position;
    }
    cShot::ResumeFlight(weapon);
}

void cFlame::Update(float)
{
    tVec3 target;
    GetTargetPos(target);
    m_Position = StepTowards(m_Position, target, GetStepLength());
}

bool cFlame::HasArrived()
{
    tVec3 target;
    GetTargetPos(target);
    return (target - m_Position).Length() < GetStepLength() * 0.01f;
}

// Both timers belong to this shot, so the one RemoveTimers call in Hit stops the flight and the
// scorching together.
void cFlame::Launch()
{
    cShot::Launch();
    GetTimeManager()->AddTimer(kGameLogicDomain, 5.0f, kShotTimerMode, this, &cFlame::Scorch);
}

// Derives radius and heat from the way travelled since the start, gathers damageable entities from
// the grid and heats those that pass the distance, mount and team tests. The heat is multiplied by
// the elapsed time, so a longer interval adds proportionally more.
void cFlame::Scorch(float elapsed)
{
    cWeapon* weapon = *GetWeapon();
    auto* base = dynamic_cast<cFlameBase*>(GetBase());
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    if (weapon == nullptr || weapon->GetTemplate() == nullptr || base == nullptr || grid == nullptr)
        return;
    const cWeaponBase* weaponBase = weapon->GetTemplate();
    const float travelled = (m_StartPosition - m_Position).Length();
    // Both ramps run between the weapon's MinRange and MaxRange. With the template defaults the
    // radius goes from 1 to 2 and the heat from 140 to 60, before its division by 3.
    const float radius = LinearRamp(weaponBase->GetMinRange(), weaponBase->GetMaxRange(), base->GetStartRadius(),
                                    base->GetEndRadius(), travelled);
    const float heat = LinearRamp(weaponBase->GetMinRange(), weaponBase->GetMaxRange(), base->GetStartHeatEnergy(),
                                  base->GetEndHeatEnergy(), travelled) /
                       3.0f;
    auto* owner = dynamic_cast<cQVEntity*>(weapon->GetOwnerEntity());
    // The cells around, then the kept positions: an entity's bounding sphere needs its model.
    tPtrArray<cObject*> found(8);
    const tVec3 reach{radius, radius, radius};
    grid->NewQuery();
    grid->CollectInBox(m_Position - reach, m_Position + reach, found);
    m_InReach.SetCount(0);
    for (cObject* object : found)
        if (auto* damageable = dynamic_cast<cDamageableEntity*>(object))
            m_InReach.Add(damageable);
    for (cEntity* entity : m_InReach)
    {
        auto* qv = dynamic_cast<cQVEntity*>(entity);
        if (qv == nullptr || (qv->GetPosition() - m_Position).Length() >= radius || qv->IsMountedSoldier)
            continue;
        // A firer that is no cQVEntity has no team to compare, so this test then spares nobody.
        if (owner != nullptr && qv->GetTeam() == owner->GetTeam())
            continue;
        if (auto* flammability = entity->GetComponent<cFlammability>())
            flammability->AddHeat(heat * elapsed, false);
    }
    m_InReach.SetCount(0);
}
