/*
 * Describes the weapon kinds to the property system and works out how their shots fly. Artillery
 * and the bomb weapon let cWeapon::Shoot make a shot, tell from the grown shot count that there is
 * one, and then alter that last shot. The flamethrower follows the base shot with a timer that
 * launches more, while the machine gun and the tank gun make and launch their own shots once
 * OpenFire has let them. Messages sent on the way can end the weapon or its target, so tracked
 * references are tested again after them. Template values give the ranges and scores, and the
 * random draws for them share one stream.
 */
#include "Source/Game/Weapons/WeaponKinds.h"

#include <cmath>
#include <vector>

#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Engine/Sound/NamedSoundEffectSet.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/PlaneController.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Weapons/BallisticShot.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/DamageReceiver.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/QVWorld.h"

// The quoted names are what the properties are looked up by, apart from the names of the C++
// members, so changing a text changes the outside name of the value.
void cArtilleryBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cArtilleryBase;
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetOptimalImpactRange, &T::SetOptimalImpactRange>("OptimalImpactRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxImpactRange, &T::SetMaxImpactRange>("MaxImpactRange"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetTurretDestChanceMult, &T::SetTurretDestChanceMult>("TurretDestChanceMult"));
}

void cBombWeaponBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cBombWeaponBase;
    // cBombWeapon::Shoot reads Inaccuracy as a percentage of the bomb's speed and AccuracyRange as
    // the radius in metres within which the aim point is shifted.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetInaccuracy, &T::SetInaccuracy>("Inaccuracy"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetAccuracyRange, &T::SetAccuracyRange>("AccuracyRange"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetAmmo, &T::SetAmmo>("Ammo"));
}

void cMachineGunBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cMachineGunBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetScytheRange, &T::SetScytheRange>("ScytheRange"));
    descriptor.AddProperty(
        cProperty::InitInt<&T::GetMaxScytheEntityCount, &T::SetMaxScytheEntityCount>("MaxScytheEntityCount"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetScytheDamageMultiplier, &T::SetScytheDamageMultiplier>("ScytheDamageMultiplier"));
}

void cTankGunBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cTankGunBase;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxRangeAccuracy, &T::SetMaxRangeAccuracy>("MaxRangeAccuracy"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMinRangeAccuracy, &T::SetMinRangeAccuracy>("MinRangeAccuracy"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMaxRangeMissRange, &T::SetMaxRangeMissRange>("MaxRangeMissRange"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetMinRangeMissRange, &T::SetMinRangeMissRange>("MinRangeMissRange"));
    // This value is added to the score while the shooter moves, so the default of -50 is a
    // penalty.
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSourceMovementAccuracyModifier,
                                                &T::SetSourceMovementAccuracyModifier>("SourceMovementAccuracyModifier"));
}

void cBombWeapon::DescribeClass(cClassDescriptor& descriptor)
{
    // This is the weapon's own remaining count, separate from the template's Ammo that it starts
    // from.
    descriptor.AddProperty(cProperty::InitInt<&cBombWeapon::GetAmmo, &cBombWeapon::SetAmmo>("Ammo"));
}

void cFlamethrower::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cFlamethrower;
    descriptor.AddProperty(cProperty::InitInt<&T::GetCounter, &T::SetCounter>("Counter"));
    // Counter is kept along with this entry and StartStream does not reset it, so a resumed stream
    // runs for the rest of its time and not for a whole new one.
    descriptor.AddProperty(cProperty::InitString<&T::GetSavedStreamText, &T::SetSavedStreamText>("Stream"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

// The last argument is given just for the classes that describe properties of their own.
QV_DEFINE_DESCRIPTOR(cArtilleryBase, cWeaponBase, Creatable, &cArtilleryBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cBombWeaponBase, cWeaponBase, Creatable, &cBombWeaponBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cFlamethrowerBase, cWeaponBase, Creatable)
QV_DEFINE_DESCRIPTOR(cHandGunBase, cWeaponBase, Creatable)
QV_DEFINE_DESCRIPTOR(cMachineGunBase, cWeaponBase, Creatable, &cMachineGunBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cTankGunBase, cWeaponBase, Creatable, &cTankGunBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cArtillery, cWeapon, Creatable)
QV_DEFINE_DESCRIPTOR(cBombWeapon, cWeapon, Creatable, &cBombWeapon::DescribeClass)
QV_DEFINE_DESCRIPTOR(cFlamethrower, cWeapon, Creatable, &cFlamethrower::DescribeClass)
QV_DEFINE_DESCRIPTOR(cHandGun, cWeapon, Creatable)
QV_DEFINE_DESCRIPTOR(cMachineGun, cWeapon, Creatable)
QV_DEFINE_DESCRIPTOR(cTankGun, cWeapon, Creatable)

namespace
{
constexpr int32_t kKindStream = 1;
constexpr float kKindPi = 3.14159265f;
constexpr float kGravity = 9.81f;
// Controllers give their speed in km/h, while the fall and lead sums need m/s: 36 km/h becomes 10
// m/s.
constexpr float kKmhPerMs = 3.6f;

// The unit controller of a unit (planes included), or null.
cUnitController* UnitControllerOf(cEntity* entity) { return FindComponentKind<cUnitController>(entity); }

// A target that is a point counts as living. For an entity this asks whether the object still
// exists, not whether it has been destroyed in the game.
bool TargetLives(cWeapon& weapon)
{
    return !weapon.GetTargetIsEntity() || weapon.GetTargetEntity().Get() != nullptr;
}
} // namespace

// Announces the shot and says whether the caller may go on. After false the caller must return
// without touching the weapon, as it may no longer exist.
bool cWeapon::OpenFire(cRoutedMessage* message, bool announceTarget)
{
    if (GetMessageObject(message) != this || !TargetLives(*this))
        return false;
    cEntity* owner = GetOwnerEntity();
    tObjectRef<cWeapon> self(this);
    DispatchWeaponMessage(owner, kWeaponShoot, this);
    // self has to be tested first: TargetLives reads members of this weapon, which the message's
    // listeners may have ended.
    if (self.Get() == nullptr || !TargetLives(*this))
        return false;
    // The tank gun has its target told here. The machine gun passes false, because it tells each
    // entity in its burst itself.
    if (announceTarget && m_TargetIsEntity)
    {
        DispatchWeaponMessage(m_TargetEntity.Get(), kWeaponUnderFire, owner);
        if (self.Get() == nullptr || !TargetLives(*this))
            return false;
    }
    return true;
}

// A null entity goes through the base method alone and does not set a point here.
void cArtillery::SetTargetEntity(cEntity* entity, int32_t location)
{
    cWeapon::SetTargetEntity(entity, location);
    if (entity != nullptr)
        cWeapon::SetTargetPos(GetKeptPosition(entity));
}

// Gives the kept point and not where the entity is now, so CanFire tests the arc against the place
// the target had when it was set.
tVec3& cArtillery::GetTargetPosition(tVec3& out)
{
    out = GetTargetPos();
    return out;
}

bool cArtillery::CanFire()
{
    if (GetOwnerManager() == nullptr || !GetOwnerManager()->GetActive() || GetReloadingCounter() > 0.0f)
        return false;
    tVec3 target;
    GetTargetPosition(target);
    // The negative source and the three kCurrentAngle markers ask about the owner as it stands.
    // Flags of 0 give a turret no credit for turning, so a turret weapon must already point at the
    // target.
    return IsInFiringArc(target, 0, tVec3(-1.0f, -1.0f, -1.0f), kCurrentAngle, kCurrentAngle, kCurrentAngle);
}

void cArtillery::Shoot(cRoutedMessage* message)
{
    // Artillery needs no line of fire, so the factor is set to full before the base method fires.
    SetLineOfFire(1.0f);
    if (GetMessageObject(message) != this || !TargetLives(*this))
        return;
    tObjectRef<cWeapon> self(this);
    const int32_t before = GetShotCount();
    cWeapon::Shoot(message);
    // The base method may return without a new shot. Without this test the code below would
    // redirect an older shell that is already in the list.
    if (self.Get() == nullptr || GetShotCount() <= before)
        return;
    cShot* shot = GetShotAt(GetShotCount() - 1);
    const auto* base = dynamic_cast<const cArtilleryBase*>(GetTemplate());
    tVec3 aim;
    shot->GetTargetPos(aim);
    const float d = (aim - GetShooterPosition()).Length();
    // The spread runs from the optimal impact range at the optimal range to the maximum one at the
    // maximum range. With the defaults of 5 and 20, a target halfway between the two ranges gets
    // 12.5 m.
    float spread = base != nullptr ? std::fabs(LinearRamp(base->GetOptimalRange(), base->GetMaxRange(),
                                                          base->GetOptimalImpactRange(), base->GetMaxImpactRange(), d))
                                   : 0.0f;
    spread *= GetVehicleAccuracy();
    // The radius is drawn in hundredths of a metre: a spread of 12.5 gives a draw up to 1250.
    // Radius and angle are both drawn evenly, so impacts lie denser near the centre than at the
    // edge.
    const float r = static_cast<float>(GetRandomInt(kKindStream, 0, static_cast<int32_t>(spread * 100.0f))) * 0.01f;
    const float a = static_cast<float>(GetRandomInt(kKindStream, 0, 360)) * kKindPi / 180.0f;
    tVec3 centre = aim;
    // An entity target is centred on where it is now, although the spread was worked out from the
    // shot's own aim point.
    if (GetTargetIsEntity())
        if (cEntity* target = GetTargetEntity().Get())
            centre = GetKeptPosition(target);
    shot->SetTargetPos(centre + tVec3(r * std::sin(a), r * std::cos(a), 0.0f));
    // With the entity cleared, the shot is left with the scattered point as its target.
    shot->SetTargetEntity(nullptr);
    PlayFireSound();
}

// A count of -1 means none has been given yet. A restored count stays, even 0, so a weapon that
// was saved empty is not filled up again.
void cBombWeapon::SetBase(cWeaponBase* base)
{
    cWeapon::SetBase(base);
    if (m_Ammo == -1)
        if (auto* bombBase = dynamic_cast<cBombWeaponBase*>(base))
            m_Ammo = bombBase->GetAmmo();
}

bool cBombWeapon::CanFire()
{
    if (GetOwnerManager() == nullptr || !GetOwnerManager()->GetActive() || GetReloadingCounter() > 0.0f || m_Ammo <= 0)
        return false;
    cEntity* owner = GetOwnerEntity();
    tVec3 aim;
    GetTargetPosition(aim);
    const float range = GetTemplate() != nullptr ? GetTemplate()->GetMaxRange() : 0.0f;
    auto* plane = FindComponentKind<cPlaneController>(owner);
    if (plane == nullptr)
    {
        // Off a plane there is no release to work out, so the bomb is in reach when the ground
        // distance is within the maximum range.
        tVec3 flat = aim - GetShooterPosition();
        flat.z = 0.0f;
        return flat.Length() <= range;
    }
    const float planeZ = GetShooterPosition().z;
    if (GetTargetIsEntity())
        if (cUnitController* controller = UnitControllerOf(GetTargetEntity().Get()))
        {
            // The time to fall a height h from rest is sqrt(2gh)/g. From 100 m that is about 4.5
            // s, in which a target at 36 km/h moves about 45 m, and the aim point is led by that
            // much. A target above the plane gives a negative drop and no lead.
            const float drop = 2.0f * kGravity * (planeZ - aim.z);
            if (drop >= 0.0f)
            {
                const float t = std::sqrt(drop) / kGravity;
                const float v = controller->GetSpeed() / kKmhPerMs;
                aim.x += std::cos(controller->GetDirection()) * v * t;
                aim.y += std::sin(controller->GetDirection()) * v * t;
            }
        }
    // Gravity is passed as a negative number because z points up.
    return plane->CanReleaseBomb(aim, range, -kGravity);
}

void cBombWeapon::Shoot(cRoutedMessage* message)
{
    SetLineOfFire(1.0f);
    if (GetMessageObject(message) != this || !TargetLives(*this))
        return;
    tObjectRef<cWeapon> self(this);
    const int32_t before = GetShotCount();
    cWeapon::Shoot(message);
    cEntity* owner = GetOwnerEntity();
    if (self.Get() == nullptr || owner == nullptr || GetShotCount() <= before)
        return;
    auto* bomb = dynamic_cast<cBombShot*>(GetShotAt(GetShotCount() - 1));
    if (bomb == nullptr)
        return;
    // The count falls here, once a bomb is known to exist, so a refused shot costs nothing.
    --m_Ammo;
    const tVec3 start = GetShooterPosition();
    auto* plane = FindComponentKind<cPlaneController>(owner);
    if (plane != nullptr)
    {
        const auto* base = dynamic_cast<const cBombWeaponBase*>(GetTemplate());
        tVec3 aim;
        bomb->GetTargetPos(aim);
        // The aim point is first shifted at random within AccuracyRange, and the lead and the
        // speed are then worked out for the shifted point.
        const float a = GetRandomFloat(kKindStream, -kKindPi, kKindPi);
        const float r = GetRandomFloat(kKindStream, 0.0f, base != nullptr ? base->GetAccuracyRange() : 0.0f);
        aim += tVec3(r * std::cos(a), r * std::sin(a), 0.0f);
        const float speed = plane->GetSpeed() / kKmhPerMs;
        const float heading = plane->GetDirection();
        const tVec3 direction(std::cos(heading), std::sin(heading), 0.0f);
        tVec3 velocity = direction * speed;
        const float vz = direction.z * speed;
        const float h = start.z - aim.z;
        const float discriminant = vz * vz + 2.0f * kGravity * h;
        // direction has no z part, so vz is 0 and this is the same fall time that CanFire uses.
        // The -1 marks an aim point above the plane; then, and for equal heights where t is 0, the
        // bomb keeps the plane's own velocity.
        const float t = discriminant >= 0.0f ? (vz + std::sqrt(discriminant)) / kGravity : -1.0f;
        if (t > 0.0f)
        {
            if (GetTargetIsEntity())
                if (cUnitController* controller = UnitControllerOf(GetTargetEntity().Get()))
                {
                    const float v = controller->GetSpeed() / kKmhPerMs;
                    aim.x += std::cos(controller->GetDirection()) * v * t;
                    aim.y += std::sin(controller->GetDirection()) * v * t;
                }
            tVec3 flat = aim - start;
            flat.z = 0.0f;
            const float distance = flat.Length();
            // The ground speed is chosen so that the bomb covers the distance in exactly the time
            // it falls: 200 m in 4 s gives 50 m/s. Straight above the target the distance is 0,
            // and the zero velocity avoids dividing by it.
            velocity = distance > 0.0f ? flat * ((distance / t) / distance) : tVec3();
        }
        const float inaccuracy = base != nullptr ? base->GetInaccuracy() : 0.0f;
        // Turns the percentage into a factor round 1: an inaccuracy of 10 draws n up to 2000, so q
        // lies between 0.9 and 1.1 and the bomb falls up to a tenth short or long.
        const int32_t n = GetRandomInt(kKindStream, 0, static_cast<int32_t>(inaccuracy * 200.0f));
        const float q = (static_cast<float>(n) * 0.01f + 100.0f - inaccuracy) / 100.0f;
        velocity.x *= q;
        velocity.y *= q;
        bomb->SetStartingVelocity(velocity);
    }
    // Set for a bomb dropped without a plane too, which gets no starting velocity here.
    bomb->SetStartPos(start);
    PlayFireSound();
}

// The timer holds a pointer to this weapon, so it has to be removed before the object goes, or the
// time manager would call into freed memory.
cFlamethrower::~cFlamethrower() { StopStream(); }

// Leaves m_Counter as it is: Shoot sets it to 0 for a new stream, and a loaded one goes on from
// its saved count.
void cFlamethrower::StartStream()
{
    m_Streaming = true;
    GetTimeManager()->AddTimer(kGameLogicDomain, 20.0f, 2, this, &cFlamethrower::StreamTick);
}

// Also called when no stream runs, from Shoot and the destructor, so removing a timer that is not
// there has to be harmless.
void cFlamethrower::StopStream()
{
    m_Streaming = false;
    GetTimeManager()->RemoveTimer(this, &cFlamethrower::StreamTick);
}

void cFlamethrower::SetSavedStreamText(const cString& text)
{
    // Only a saved game's stream flows on: the level editor's text never starts one. The world's saved timer
    // calls then give it its place and last call.
    if (text == "1" && IsReadingSavedGame() && !m_Streaming)
        StartStream();
}

void cFlamethrower::Shoot(cRoutedMessage* message)
{
    if (GetMessageObject(message) != this)
        return;
    tObjectRef<cWeapon> self(this);
    cWeapon::Shoot(message);
    if (self.Get() == nullptr)
        return;
    // Stopping first means that a shot fired during a stream replaces the running timer instead of
    // adding a second one.
    StopStream();
    m_Counter = 0;
    StartStream();
}

void cFlamethrower::ClearTarget()
{
    cWeapon::ClearTarget();
    StopStream();
}

// Launches one flame for each timer call. The flames go to the stored target point, so a stream
// goes on when it has no target entity.
void cFlamethrower::StreamTick(float)
{
    // A dead target ends the stream, but the rest of this call still runs and sends a last flame.
    if (auto* target = dynamic_cast<cQVEntity*>(GetTargetEntity().Get()))
        if (cDRSimple* receiver = FindComponentKind<cDRSimple>(target); receiver != nullptr && !receiver->IsAlive())
            StopStream();
    if (cShot* shot = MakeShot())
    {
        shot->SetTargetPos(GetTargetPos());
        if (cPointDamage* damage = shot->GetDamage())
            damage->ScaleHitPoints(GetLineOfFire());
        shot->Launch();
    }
    ++m_Counter;
    const float delay = GetTemplate() != nullptr ? GetTemplate()->GetReloadingDelay() : 0.0f;
    // The timer runs 20 times a second, so a reload of 3 s ends the stream at the 60th call. The
    // count also rises when no shot could be made, which keeps the length tied to time.
    if (static_cast<float>(m_Counter) >= delay * 20.0f)
        StopStream();
}

// Collects the entities round the target point, filters them, and launches a separate shot at each
// that remains. They are taken in the order the grid gave them, not sorted by distance, and that
// order decides who gets the strongest shot.
void cMachineGun::Shoot(cRoutedMessage* message)
{
    if (!OpenFire(message, false))
        return;
    const auto* base = dynamic_cast<const cMachineGunBase*>(GetTemplate());
    cEntity* owner = GetOwnerEntity();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cSectorGrid* grid = world != nullptr ? world->GetEntityGrid() : nullptr;
    if (base != nullptr && grid != nullptr)
    {
        tVec3 q;
        GetTargetPosition(q);
        const float r = base->GetScytheRange();
        tPtrArray<cObject*> found(16);
        grid->NewQuery();
        // The box is a coarse first choice: with a range of 5 its corners lie about 8.7 m from the
        // centre. The distance test further down cuts it to a sphere.
        grid->CollectInBox(q - tVec3(r, r, r), q + tVec3(r, r, r), found);
        // Held by reference: a listener of "Under Fire" may end an entity the burst has not reached yet.
        std::vector<tObjectRef<cEntity>> entities;
        for (cObject* object : found)
            if (auto* entity = dynamic_cast<cEntity*>(object))
                entities.emplace_back(entity);
        const int32_t ownTeam = dynamic_cast<cQVEntity*>(owner) != nullptr ? static_cast<cQVEntity*>(owner)->GetTeam() : -1;
        const tVec3 shooter = GetShooterPosition();
        tObjectRef<cWeapon> self(this);
        float m = 1.0f;
        int32_t k = 0;
        for (tObjectRef<cEntity>& held : entities)
        {
            auto* entity = dynamic_cast<cQVEntity*>(held.Get());
            if (entity == nullptr || entity == owner)
                continue;
            cDRSimple* receiver = FindComponentKind<cDRSimple>(entity);
            if (receiver == nullptr || !receiver->IsAlive())
                continue;
            // The shooter's own side is spared, unless the entity is the very one the weapon was
            // told to fire at.
            if (entity->GetTeam() == ownTeam && entity != GetTargetEntity().Get())
                continue;
            if (IsMountedSoldierEntity(entity))
                continue;
            if ((entity->GetPosition() - shooter).Length() > base->GetMaxRange() ||
                (entity->GetPosition() - q).Length() >= r)
                continue;
            // This comes after the filters, so entities that were passed over use up none of the
            // count.
            if (k >= base->GetMaxScytheEntityCount())
                break;
            DispatchWeaponMessage(entity, kWeaponUnderFire, owner);
            // The weapon itself is gone, so even FinishShot may not be called.
            if (self.Get() == nullptr)
                return;
            // The listener may have ended this entity, and the plain pointer entity would then be
            // stale.
            if (held.Get() == nullptr)
                continue;
            if (cShot* shot = MakeShot())
            {
                if (cPointDamage* damage = shot->GetDamage())
                    damage->ScaleHitPoints(m * GetLineOfFire());
                shot->SetTargetEntity(entity);
                shot->Launch();
            }
            DecideShotEffect();
            // With the default of 0.7 the shots carry 1, 0.7, 0.49 and so on of the damage, each
            // also scaled by the line of fire.
            m *= base->GetScytheDamageMultiplier();
            ++k;
        }
    }
    // Reached as well when no entity was found or there is no grid, so a burst that hits nothing
    // is still finished.
    FinishShot();
}

// The score runs from MinRangeAccuracy at the optimal range to MaxRangeAccuracy at the maximum
// range: halfway, the defaults of 60 and 0 give 30. The vehicle factor is applied before the
// fraction is dropped.
int32_t cTankGun::GetDistanceAccuracy(const tVec3& point)
{
    const auto* base = dynamic_cast<const cTankGunBase*>(GetTemplate());
    if (base == nullptr)
        return 0;
    const float dist = (point - GetShooterPosition()).Length();
    const float value = LinearRamp(base->GetOptimalRange(), base->GetMaxRange(), base->GetMinRangeAccuracy(),
                                   base->GetMaxRangeAccuracy(), dist);
    return static_cast<int32_t>(value * GetVehicleAccuracy());
}

// Counts for a unit that is moving; turning on the spot costs the shooter nothing, and an owner
// that is not a unit gets 0.
int32_t cTankGun::GetSourceMovementAccuracy()
{
    const auto* base = dynamic_cast<const cTankGunBase*>(GetTemplate());
    cEntity* owner = GetOwnerEntity();
    cUnitController* controller = dynamic_cast<cUnit*>(owner) != nullptr ? UnitControllerOf(owner) : nullptr;
    if (base == nullptr || controller == nullptr || !controller->GetMoving())
        return 0;
    return static_cast<int32_t>(base->GetSourceMovementAccuracyModifier());
}

int32_t cTankGun::GetTargetMovementAccuracy(cEntity* entity)
{
    cUnitController* controller = dynamic_cast<cUnit*>(entity) != nullptr ? UnitControllerOf(entity) : nullptr;
    if (controller == nullptr || !(controller->GetMoving() || controller->GetTurning()))
        return 0;
    // The absolute value makes a negative speed count like a positive one. A target that turns on
    // the spot with speed 0 gets 0.
    return static_cast<int32_t>(kTargetMovementAccuracySetting.Get() * std::fabs(controller->GetSpeed()));
}

// Not a plain query: each call renews the lock, so asking twice for one shot would grant the bonus
// by itself. The first shot at an entity gets nothing, and the next gets the bonus if it comes
// within the decay time.
int32_t cTankGun::GetEntityLockAccuracy(cEntity* entity)
{
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    const bool locked = entity != nullptr && entity == m_LockedEntity.Get() &&
                        now - m_LockTime < kLockDecayTimeSetting.Get();
    m_LockedEntity = entity;
    m_LockTime = now;
    return locked ? static_cast<int32_t>(kLockAccuracySetting.Get()) : 0;
}

// The same rule for a point on the ground, sharing m_LockTime with the entity lock. The points
// must match exactly, so a slightly shifted target starts a new lock.
int32_t cTankGun::GetPositionLockAccuracy(const tVec3& point)
{
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    const bool locked = point == m_LockedPosition && now - m_LockTime < kLockDecayTimeSetting.Get();
    m_LockedPosition = point;
    m_LockTime = now;
    return locked ? static_cast<int32_t>(kLockAccuracySetting.Get()) : 0;
}

// Adds up the score that Shoot holds against the minimum. Through the entity lock it changes
// state, so it should be called once for each shot.
int32_t cTankGun::GetHitAccuracy(cEntity* entity)
{
    int32_t sum = GetDistanceAccuracy(GetKeptPosition(entity)) + GetSourceMovementAccuracy() +
                  GetTargetMovementAccuracy(entity) + GetEntityLockAccuracy(entity) +
                  GetRandomInt(kKindStream, 0, static_cast<int32_t>(kRandomPeakAccuracySetting.Get()));
    if (dynamic_cast<cSoldier*>(entity) != nullptr)
        sum = static_cast<int32_t>(static_cast<float>(sum) + kTankGunVsSoldierSetting.Get());
    return sum;
}

// Makes the shot, scores it, and then aims it at the target or beside it. If no shot could be
// made, the lock is still renewed and the recoil and reload still follow.
void cTankGun::Shoot(cRoutedMessage* message)
{
    if (!OpenFire(message, true))
        return;
    cShot* shot = MakeShot();
    if (shot != nullptr)
        if (cPointDamage* damage = shot->GetDamage())
            damage->ScaleHitPoints(GetLineOfFire());
    DecideShotEffect();
    cEntity* target = GetTargetIsEntity() ? GetTargetEntity().Get() : nullptr;
    const int32_t accuracy =
        target != nullptr
            ? GetHitAccuracy(target)
            : GetDistanceAccuracy(GetTargetPos()) + GetSourceMovementAccuracy() +
                  GetPositionLockAccuracy(GetTargetPos()) +
                  GetRandomInt(kKindStream, 0, static_cast<int32_t>(kRandomPeakAccuracySetting.Get()));
    tVec3 aim;
    GetTargetPosition(aim);
    if (shot != nullptr)
    {
        // A score equal to the minimum is a hit: with a minimum of 50, a score of 50 hits and 49
        // misses.
        if (!(kMinHitAccuracySetting.Get() > static_cast<float>(accuracy)))
        {
            shot->SetTargetEntity(target);
            if (target == nullptr)
                shot->SetTargetPos(aim);
        }
        else
        {
            const auto* base = dynamic_cast<const cTankGunBase*>(GetTemplate());
            const tVec3 from = GetShooterPosition();
            const float dist = (aim - from).Length();
            tVec3 ground(aim.x - from.x, aim.y - from.y, 0.0f);
            const float length = ground.Length();
            float alpha = 0.0f;
            if (length > 0.0f)
            {
                // Rounding can push the quotient just past 1, for which acos gives no number,
                // hence the clamp. acos covers 0 to pi, and the sign of y supplies the other half
                // of the circle.
                alpha = std::acos(std::fmax(-1.0f, std::fmin(1.0f, ground.x / length)));
                if (ground.y < 0.0f)
                    alpha = -alpha;
            }
            float w = alpha + kKindPi / 2.0f;
            if (w > kKindPi)
                w -= 2.0f * kKindPi;
            // The quarter turn added above is taken off again here, so apart from the wrap theta
            // is alpha plus a random 0 to 180 degrees.
            const float theta = w + static_cast<float>(GetRandomInt(kKindStream, 0, 180)) * kKindPi / 180.0f - kKindPi / 2.0f;
            // This ramp starts at the minimum range, not at the optimal range that the accuracy
            // uses.
            const float most = base != nullptr ? LinearRamp(base->GetMinRange(), base->GetMaxRange(),
                                                            base->GetMinRangeMissRange(), base->GetMaxRangeMissRange(), dist)
                                               : 0.0f;
            // The draw is in tenths of a metre, but the whole-number division drops them: a limit
            // of 7.5 draws up to 75, and 47 becomes 4 m.
            const int32_t j = GetRandomInt(kKindStream, 0, static_cast<int32_t>(most * 10.0f));
            const float distance = static_cast<float>(j / 10);
            shot->SetTargetPos(aim + tVec3(distance * std::sin(theta), distance * std::cos(theta), 0.0f));
            // Without the entity the shot keeps to the missed point.
            shot->SetTargetEntity(nullptr);
        }
        shot->Launch();
    }
    ApplyRecoil();
    StartReload();
    cEntity* owner = GetOwnerEntity();
    // A gun whose entity has named sound sets is heard through them alone.
    if (auto* named = FindEntityComponent<cCpSoundEffectSet>(owner))
        named->PlayEvent("ShootPrimary");
    else
        PlayFireSound();
}
