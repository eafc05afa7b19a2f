/*
 * Turns a target into fired shots. A target is set as an entity or a point, CanFire measures the
 * line of fire and checks reload, turret and arc, and RequestFire passes the wish to the turret,
 * the unit or straight to the fire message. That message arrives in Shoot, which makes a shot from
 * the template, aims and launches it and starts the reload, while a 10 Hz Update counts the reload
 * down and keeps the turret on the target. The weapon needs a manager with an owner before Start,
 * since its listeners filter on that owner. Shots in flight stay in its list until they end.
 */
#include "Source/Game/Weapons/Weapon.h"

#include <bit>
#include <string>
#include <string_view>
#include <vector>

#include "Libs/Engine/Effects/EffectController.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Controllers/EntityDynamics.h"
#include "Source/Game/Controllers/TurretController.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Entities/Soldier.h"
#include "Source/Game/Entities/Unit.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Terrain/LineOfFire.h"
#include "Source/Game/Weapons/Damage.h"
#include "Source/Game/Weapons/Shot.h"
#include "Source/Game/Weapons/WeaponManager.h"
#include "Source/Game/Weapons/WeaponSettings.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
class cWeaponTypeEnum final : public cEnumAttribute
{
public:
    cString GetEnumText(cObject*) override
    {
        cString text;
        AppendEnumItem(text, kWeaponPrimary, "Primary");
        AppendEnumItem(text, kWeaponSecondary, "Secondary");
        AppendEnumItem(text, kWeaponOther, "Other");
        return text;
    }
};
} // namespace

void cWeaponBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeaponBase;
    descriptor.AddProperty(cProperty::InitString<&T::GetName, &T::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotBase, &T::SetShotBase>("ShotBase"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetOnTurret, &T::SetOnTurret>("OnTurret"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetTurretID, &T::SetTurretID>("TurretID"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetReloadingDelay, &T::SetReloadingDelay>("ReloadingDelay"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetReloadingDelayRandom, &T::SetReloadingDelayRandom>("ReloadingDelayRandom"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSightingModifier, &T::SetSightingModifier>("SightingModifier"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetPermeabilityModifier, &T::SetPermeabilityModifier>("PermeabilityModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMinRange, &T::SetMinRange>("MinRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetMaxRange, &T::SetMaxRange>("MaxRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetOptimalRange, &T::SetOptimalRange>("OptimalRange"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetEffectType, &T::SetEffectType>("EffectType"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetShootAngle, &T::SetShootAngle>("ShootAngle"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetRotateMuzzleEffect, &T::SetRotateMuzzleEffect>("RotateMuzzleEffect"));
    descriptor.AddProperty(
        cProperty::InitBool<&T::GetForcePrimaryMuzzleEffect, &T::SetForcePrimaryMuzzleEffect>("ForcePrimaryMuzzleEffect"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotEffectBase, &T::SetShotEffectBase>("ShotEffectBase"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetShotEffectProbability, &T::SetShotEffectProbability>("ShotEffectProbability"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetShotEffectDefaultLength, &T::SetShotEffectDefaultLength>("ShotEffectDefaultLength"));
    descriptor.AddProperty(
        cProperty::InitVec2<&T::GetShotEffectBeginRange, &T::SetShotEffectBeginRange>("ShotEffectBeginRange"));
    descriptor.AddProperty(
        cProperty::InitVec2<&T::GetShotEffectEndRange, &T::SetShotEffectEndRange>("ShotEffectEndRange"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetShotEffectLine, &T::SetShotEffectLine>("ShotEffectLine"));
    descriptor.AddProperty(cProperty::InitString<&T::GetMuzzleDummy, &T::SetMuzzleDummy>("MuzzleDummy"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAttackGround, &T::SetAttackGround>("AttackGround"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetAttackPlanes, &T::SetAttackPlanes>("AttackPlanes"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetType, &T::SetType>("Type"))
        ->SetAttribute(kAttributeEnumeration, new cWeaponTypeEnum);
    descriptor.AddProperty(cProperty::InitInt<&T::GetSynchronizeTo, &T::SetSynchronizeTo>("SynchronizeTo"));
}

QV_DEFINE_DESCRIPTOR(cWeaponBase, cObject, Creatable, &cWeaponBase::DescribeClass)

cWeaponBase::cWeaponBase() : m_ShotEffectBase(new cECSimpleBase) {}

cWeaponBase::~cWeaponBase()
{
    delete m_ShotBase;
    delete m_ShotEffectBase;
}

// The template owns what it is given. The early return keeps the object alive when the same
// pointer is set again.
void cWeaponBase::SetShotBase(cShotBase* shotBase)
{
    if (shotBase == m_ShotBase)
        return;
    delete m_ShotBase;
    m_ShotBase = shotBase;
}

void cWeaponBase::SetShotEffectBase(cEffectCtrlBase* base)
{
    if (base == m_ShotEffectBase)
        return;
    delete m_ShotEffectBase;
    m_ShotEffectBase = base;
}

// Fills in a type only where none was set, so an explicit one wins. Index 0 becomes primary, 1
// secondary and any other index other.
void cWeaponBase::SetDefaultType(int32_t index)
{
    if (m_Type != kWeaponTypeUnset)
        return;
    m_Type = index == 0 ? kWeaponPrimary : index == 1 ? kWeaponSecondary : kWeaponOther;
}

void cWeapon::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeapon;
    descriptor.AddProperty(cProperty::InitObjectRef<&T::GetTargetEntity, &T::SetTargetEntityRef>("TargetEntity"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTargetPos, &T::SetTargetPos>("TargetPos"));
    // Entries read from a saved game come in through InsertShot, which also sets them flying
    // again.
    descriptor.AddProperty(
        cProperty::InitObjectPtrList<&T::GetShotCount, &T::GetShotAt, &T::InsertShot, &T::RemoveShot, &T::SwapShots>(
            "Shots"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetReloadingCounter, &T::SetReloadingCounter>("ReloadingCounter"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&T::GetShotEffect, &T::SetShotEffect>("ShotEffect"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetShotEffectEnabled, &T::SetShotEffectEnabled>("ShotEffectEnabled"));
    descriptor.AddProperty(cProperty::InitBool<&T::GetEnabled, &T::SetEnabled>("Enabled"));
    // Whether the target is the entity (a gone one reads as no target), the part aimed at and the line of
    // fire a requested shot's damage is scaled by; empty unless the weapon runs, and a level without it aims
    // as a new game does.
    descriptor.AddProperty(cProperty::InitString<&T::GetSavedTargetText, &T::SetSavedTargetText>("TargetState"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cWeapon, cReferencedObject, Creatable, &cWeapon::DescribeClass)

cWeapon::~cWeapon()
{
    GetTimeManager()->RemoveTimers(this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cWeapon::Shoot>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cWeapon::OnSynchronizedShot>());
    // Each shot forgets its weapon first so that it does not take itself out of the list being walked; a
    // shot inside its hit deletes itself once the hit returns.
    std::vector<cShot*> shots(m_Shots.begin(), m_Shots.end());
    m_Shots.SetCount(0);
    for (cShot* shot : shots)
    {
        *shot->GetWeapon() = nullptr;
        if (!shot->IsHitting())
            delete shot;
    }
    delete m_ShotEffect;
}

void cWeapon::InsertShot(cShot* shot, int32_t index)
{
    if (shot == nullptr)
        return;
    // An index outside the list appends: with two shots, 0 to 2 are valid places and 5 becomes 2.
    if (index < 0 || index > m_Shots.GetCount())
        index = m_Shots.GetCount();
    m_Shots.Insert(shot, index);
    // Outside loading, the shot gets neither a weapon nor a launch here; MakeShot adds to the list
    // itself and then calls SetWeapon.
    if (IsReadingSavedGame())
        shot->ResumeFlight(this);
}

// Clearing the shot's weapon before the delete keeps its destructor from calling ForgetShot. A
// shot in the middle of its hit is only detached, because it deletes itself at the end.
void cWeapon::RemoveShot(int32_t index)
{
    if (!m_Shots.IsValidIndex(index))
        return;
    cShot* shot = m_Shots[index];
    m_Shots.RemoveAt(index);
    *shot->GetWeapon() = nullptr;
    if (!shot->IsHitting())
        delete shot;
}

// Only drops the pointer, since the caller is the shot's own destructor. A shot not in the list is
// ignored.
void cWeapon::ForgetShot(cShot* shot)
{
    for (int32_t i = 0; i < m_Shots.GetCount(); ++i)
        if (m_Shots[i] == shot)
        {
            m_Shots.RemoveAtSwap(i);
            return;
        }
}

void cWeapon::SetShotEffect(cEffectCtrl* effect)
{
    if (effect == m_ShotEffect)
        return;
    delete m_ShotEffect;
    m_ShotEffect = effect;
}

namespace
{
constexpr float kWeaponUpdateFrequency = 10.0f;
constexpr int32_t kPerDomainSecond = 2;
constexpr int32_t kDecisionStream = 1;
constexpr float kTargetLimit = 1000.0f;

int32_t ClassIdOf(const cClassDescriptor* descriptor) { return static_cast<int32_t>(descriptor->GetClassId()); }

} // namespace

// Messages go out under cWeapon's class id with the number telling the events apart. The value
// travels as a cReferencedObject*, the first type GetMessageObject tries.
void DispatchWeaponMessage(cReferencedObject* sender, int32_t number, cReferencedObject* value)
{
    tMessageParameter<cReferencedObject*> parameter(value);
    GetMessageManager()->Dispatch(sender, ClassIdOf(cWeapon::GetClassDescriptor()), number, cString(), &parameter);
}

// A parameter holding a cWeapon* is a different type from one holding a cReferencedObject*, so
// each needs its own cast. Both occur: DispatchWeaponMessage sends the second kind, RequestFire
// the first. Any other parameter gives null.
cReferencedObject* GetMessageObject(cRoutedMessage* message)
{
    if (message == nullptr)
        return nullptr;
    if (auto* held = dynamic_cast<tMessageParameter<cReferencedObject*>*>(message->GetParameter()))
        return held->GetValue();
    if (auto* weapon = dynamic_cast<tMessageParameter<cWeapon*>*>(message->GetParameter()))
        return weapon->GetValue();
    return nullptr;
}

// Follows the naming rule of cShotBase::CreateShot: cWeaponBase less its last four characters
// names cWeapon. An instance that turns out to be no weapon is deleted and null is returned.
cWeapon* CreateWeapon(cWeaponBase* base)
{
    if (base == nullptr)
        return nullptr;
    const cString name = base->GetDescriptor()->GetName();
    if (name.GetLength() <= 4)
        return nullptr;
    const cClassDescriptor* descriptor = cClassRegistry::FindClass(name.Left(name.GetLength() - 4));
    cObject* object = descriptor != nullptr ? descriptor->CreateInstance() : nullptr;
    auto* weapon = dynamic_cast<cWeapon*>(object);
    if (weapon == nullptr)
    {
        delete object;
        return nullptr;
    }
    weapon->SetBase(base);
    return weapon;
}

cEntity* cWeapon::GetOwnerEntity() const { return m_OwnerManager != nullptr ? m_OwnerManager->GetOwner() : nullptr; }

// A weapon the manager does not list yet gets the current count as its index, the place it takes
// if appended: with two weapons listed, a new one becomes 2. The index later picks recoil, sound
// and synchronization, so it must not stay negative.
void cWeapon::SetManager(cWeaponManager* manager)
{
    m_OwnerManager = manager;
    m_WeaponIndex = manager != nullptr ? manager->IndexOf(this) : 0;
    if (manager != nullptr && m_WeaponIndex < 0)
        m_WeaponIndex = manager->GetWeaponCount();
}

// An entity target, location 3 and a full line of fire give "1 3 " followed by the bits of 1.0f in
// hex. The bits bring the float back without decimal rounding.
cString cWeapon::GetSavedTargetText() const
{
    if (!m_Started)
        return cString();
    std::string text = m_TargetIsEntity ? "1" : "0";
    text += ' ';
    text += std::to_string(m_TargetLocation);
    AppendHexWord(text, std::bit_cast<uint32_t>(m_LineOfFire));
    return cString(text.c_str());
}

void cWeapon::SetSavedTargetText(const cString& text)
{
    // "0" or "1", a part from none to the whole and a line of fire of no more than a few whole ones;
    // anything else keeps what the weapon had.
    const std::string_view line(text.GetText(), size_t(text.GetLength()));
    float lineOfFire = 0.0f;
    // The fixed positions rely on the location being a single digit. Nothing is assigned until the
    // whole text has passed.
    if (line.size() < 5 || (line[0] != '0' && line[0] != '1') || line[1] != ' ' || line[2] < '0' || line[2] > '3' ||
        line[3] != ' ' || !ParseHexFloat(line.substr(4), 16.0f, lineOfFire) || lineOfFire < 0.0f)
        return;
    m_TargetIsEntity = line[0] == '1';
    m_TargetLocation = line[2] - '0';
    m_LineOfFire = lineOfFire;
}

// The limits are exclusive and cover x and y only: an x of 999 is kept, while 1000 turns the whole
// point into the default vector.
void cWeapon::SetTargetPos(tVec3 position)
{
    const bool inside = position.x > -kTargetLimit && position.x < kTargetLimit && position.y > -kTargetLimit &&
                        position.y < kTargetLimit;
    m_TargetPos = inside ? position : tVec3();
}

void cWeapon::SetEnabled(bool value)
{
    m_Enabled = value;
    // Update returns early while the weapon is disabled, so the reload count stands still as well.
    if (!value && m_Template != nullptr)
        ClearTarget();
}

// Reading the target also refreshes m_TargetPos from a living entity. Once that entity is dead or
// gone, the last position read stays and is returned.
tVec3& cWeapon::GetTargetPosition(tVec3& out)
{
    if (m_TargetIsEntity)
        if (auto* entity = dynamic_cast<cQVEntity*>(m_TargetEntity.Get()); entity != nullptr && entity->Alive)
            m_TargetPos = entity->GetPosition();
    out = m_TargetPos;
    return out;
}

// TurretID counts turret controllers, not components. With the components dynamics, turret A,
// sound and turret B, an ID of 1 finds turret B, because only turrets advance the counter. An ID
// beyond the last turret gives null.
cTurretController* cWeapon::FindTurret() const
{
    cEntity* owner = GetOwnerEntity();
    if (owner == nullptr || m_Template == nullptr)
        return nullptr;
    int32_t seen = 0;
    for (int32_t i = 0; i < owner->GetComponentCount(); ++i)
        if (auto* turret = dynamic_cast<cTurretController*>(owner->GetComponentAt(i)))
            if (seen++ == m_Template->GetTurretID())
                return turret;
    return nullptr;
}

// The position is not fetched here, because GetTargetPosition reads it from the entity on each
// use. Listeners hear of the change before the turret is aimed.
void cWeapon::SetTargetEntity(cEntity* entity, int32_t location)
{
    m_TargetEntity = entity;
    m_TargetIsEntity = true;
    m_TargetLocation = location;
    DispatchWeaponMessage(GetOwnerEntity(), kWeaponTargetChanged, this);
    AimTurret();
}

void cWeapon::SetTargetPosition(tVec3 point)
{
    // Compared before the overwrite. The message goes out either way, but the turret is re-aimed
    // only for a new point.
    const bool changed = !(point == m_TargetPos);
    m_TargetPos = point;
    m_TargetIsEntity = false;
    m_TargetEntity = nullptr;
    DispatchWeaponMessage(GetOwnerEntity(), kWeaponTargetChanged, this);
    if (changed)
        AimTurret();
}

// The cleared state is entity mode with an empty reference, which the first test recognises, so
// clearing twice sends one message. The turret is released after the listeners have been told.
void cWeapon::ClearTarget()
{
    if (m_TargetIsEntity && m_TargetEntity.Get() == nullptr)
        return;
    m_TargetIsEntity = true;
    m_TargetEntity = nullptr;
    m_TargetPos = tVec3(-1.0f, -1.0f, -1.0f);
    DispatchWeaponMessage(GetOwnerEntity(), kWeaponTargetChanged, this);
    if (m_Template != nullptr && m_Template->GetOnTurret())
        if (cTurretController* turret = FindTurret())
            turret->ClearTarget();
}

// Update calls this ten times a second, so the turret follows a moving entity. Besides the point,
// the turret is told whether it lies in the firing arc at the current angles.
void cWeapon::AimTurret()
{
    if (m_Template == nullptr || !m_Template->GetOnTurret() || !HasValidTarget())
        return;
    cTurretController* turret = FindTurret();
    if (turret == nullptr)
        return;
    tVec3 target;
    GetTargetPosition(target);
    turret->SetTarget(target, IsInFiringArc(target, 0, tVec3(-1.0f, -1.0f, -1.0f), kCurrentAngle, kCurrentAngle,
                                            kCurrentAngle));
}

// Runs the reload test first, then the line of fire, the turret and the firing arc. It also
// changes state: m_LineOfFire is kept and later scales the damage in Shoot, so a shot uses the
// value of the last check that got that far. An entity target that is gone or is no cLOFEntity
// counts as fully blocked.
bool cWeapon::CanFire()
{
    if (m_OwnerManager == nullptr || !m_OwnerManager->GetActive())
        return false;
    if (m_ReloadingCounter > 0.0f)
        return false;
    cEntity* owner = GetOwnerEntity();
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    cLOFManager* lof = world != nullptr ? world->GetLOFManager() : nullptr;
    auto* shooter = dynamic_cast<cLOFEntity*>(owner);
    if (lof != nullptr && shooter != nullptr)
    {
        tPtrArray<cObject*> ignore(1);
        tVec3 from;
        GetFirePosition(from);
        if (m_TargetIsEntity)
        {
            auto* target = dynamic_cast<cLOFEntity*>(m_TargetEntity.Get());
            m_LineOfFire = target != nullptr ? lof->GetLineOfFireToEntity(from, shooter, target, &ignore, false) : 0.0f;
        }
        else
        {
            // A point target is checked one unit above its own height.
            const tVec3 to = m_TargetPos + tVec3(0.0f, 0.0f, 1.0f);
            m_LineOfFire = lof->GetLineOfFireToPoint(from, shooter, to, &ignore);
        }
    }
    else
    {
        // A level without the line-of-fire service blocks nothing.
        m_LineOfFire = 1.0f;
    }
    if (m_LineOfFire == 0.0f)
        return false;
    if (m_Template != nullptr && m_Template->GetOnTurret())
    {
        cTurretController* turret = FindTurret();
        // Ready: aimed and through its delay.
        if (turret == nullptr || !turret->IsAimed() || !turret->IsDelayIdle())
            return false;
    }
    tVec3 target;
    GetTargetPosition(target);
    return IsInFiringArc(target, 0, tVec3(-1.0f, -1.0f, -1.0f), kCurrentAngle, kCurrentAngle, kCurrentAngle);
}

// Does not ask CanFire itself. A turret weapon hands the request to its turret and a unit's weapon
// to the unit; for any other owner the fire message is sent at once, and Shoot answers it through
// the listener added in Start.
void cWeapon::RequestFire()
{
    if (m_OwnerManager == nullptr || !m_OwnerManager->GetActive() || !HasValidTarget())
        return;
    m_OwnerManager->SetLastFireRequestTime(GetTimeManager()->GetTime(kGameLogicDomain));
    if (m_Template != nullptr && m_Template->GetOnTurret())
    {
        // The turret is looked up once and kept by reference; an empty reference leads to a new
        // search.
        if (m_TurretRef.Get() == nullptr)
            m_TurretRef = FindTurret();
        if (auto* turret = dynamic_cast<cTurretController*>(m_TurretRef.Get()))
            turret->RequestShoot(this);
        return;
    }
    // A unit decides when its weapon fires: a soldier first takes aim and faces the target.
    if (auto* unit = dynamic_cast<cUnit*>(GetOwnerEntity())) {
        unit->RequestShot(tObjectRef<>(this));
        return;
    }
    tMessageParameter<cWeapon*> parameter(this);
    GetMessageManager()->Dispatch(GetOwnerEntity(), ClassIdOf(cUnit::GetClassDescriptor()), kUnitMsgFire, cString(),
                                  &parameter);
}

// The random part is drawn in hundredths, so a ReloadingDelayRandom of 1.5 gives a range of 0 to
// 150. With a delay of 4, a draw of 50, location 3 and a firing rate of 1.5, the counter is (4 +
// 0.5) / 1.5 = 3. The rate is applied last and so shortens the random part and the targeting
// surcharge too.
void cWeapon::StartReload()
{
    if (m_Template == nullptr)
        return;
    const int32_t most = static_cast<int32_t>(m_Template->GetReloadingDelayRandom() * 100.0f);
    const int32_t n = most > 0 ? GetRandomInt(kDecisionStream, 0, most) : 0;
    float counter = m_Template->GetReloadingDelay() + static_cast<float>(n) * 0.01f;
    if (m_TargetLocation != 3)
        counter += kReloadingAdderIfTargetedSetting.Get();
    if (auto* vehicle = dynamic_cast<cVehicle*>(GetOwnerEntity()))
    {
        const cMountModifier& rates = vehicle->GetCombinedModifier();
        const float rate = m_Template->GetType() == kWeaponPrimary     ? rates.GetFiringRate1()
                           : m_Template->GetType() == kWeaponSecondary ? rates.GetFiringRate2()
                                                                       : 1.0f;
        // A rate of 0 would make the reload endless; it leaves the reload as it is.
        if (rate > 0.0f)
            counter /= rate;
    }
    m_ReloadingCounter = counter;
}

// SetWeapon comes before the caller sets a target, because a flame projects its target from the
// weapon's owner and range. Returns null when the template has no shot to make.
cShot* cWeapon::MakeShot()
{
    cShotBase* shotBase = m_Template != nullptr ? m_Template->GetShotBase() : nullptr;
    cShot* shot = shotBase != nullptr ? shotBase->CreateShot() : nullptr;
    if (shot == nullptr)
        return nullptr;
    m_Shots.Add(shot);
    shot->SetWeapon(this);
    return shot;
}

// The impulse is given the target position and the turret template's force. The first weapon, or
// one with ForcePrimaryMuzzleEffect, uses the main force and the others the secondary one. Nothing
// happens without a turret or dynamics.
void cWeapon::ApplyRecoil()
{
    cEntity* owner = GetOwnerEntity();
    cTurretController* turret = m_Template != nullptr && m_Template->GetOnTurret() ? FindTurret() : nullptr;
    if (owner == nullptr || turret == nullptr)
        return;
    auto* dynamics = owner->GetComponent<cEntityDynamics>();
    const auto* turretBase = dynamic_cast<const cTurretControllerBase*>(turret->GetBase());
    if (dynamics == nullptr || turretBase == nullptr)
        return;
    const bool primary = m_WeaponIndex == 0 || m_Template->GetForcePrimaryMuzzleEffect();
    tVec3 target;
    dynamics->ApplyImpulse(GetTargetPosition(target),
                           primary ? turretBase->GetRecoilForce() : turretBase->GetSecondaryRecoilForce());
}

void cWeapon::PlayFireSound()
{
    if (cEntity* owner = GetOwnerEntity())
        if (cSoundComponent* sound = FindSoundComponent(*owner, kSoundEffectSet))
            sound->PlayEvent(m_WeaponIndex == 0 ? 4 : 5, 0, 1.0f);
}

void cWeapon::FinishShot()
{
    ApplyRecoil();
    StartReload();
    PlayFireSound();
}

// Every weapon of the owner hears the same fire message, so each first checks that it is the one
// named. An entity target that is gone ends the call without a shot or a reload, while a template
// that yields no shot still leads to recoil, reload and sound.
void cWeapon::Shoot(cRoutedMessage* message)
{
    if (GetMessageObject(message) != this)
        return;
    cEntity* owner = GetOwnerEntity();
    // Handlers of the two messages below may delete this weapon, so the reference is tested after
    // each dispatch before a member is touched.
    tObjectRef<cWeapon> self(this);
    DispatchWeaponMessage(owner, kWeaponShoot, this);
    if (self.Get() == nullptr)
        return;
    if (m_TargetIsEntity)
    {
        if (m_TargetEntity.Get() == nullptr)
            return;
        DispatchWeaponMessage(m_TargetEntity.Get(), kWeaponUnderFire, owner);
        if (self.Get() == nullptr)
            return;
    }
    if (cShot* shot = MakeShot())
    {
        if (m_TargetIsEntity)
            shot->SetTargetEntity(m_TargetEntity.Get());
        else
            shot->SetTargetPos(m_TargetPos);
        // Scales the shot's own copy of the damage: a line of fire of 0.5 passes 0.5 and leaves
        // the template as it was.
        if (cPointDamage* damage = shot->GetDamage())
            damage->ScaleHitPoints(m_LineOfFire);
        shot->Launch();
    }
    DecideShotEffect();
    FinishShot();
}

// Restarts this weapon's reload when the weapon at index SynchronizeTo announces its shot. Shoot
// sends that announcement before it makes the shot.
void cWeapon::OnSynchronizedShot(cRoutedMessage* message)
{
    auto* other = dynamic_cast<cWeapon*>(GetMessageObject(message));
    if (other != nullptr && m_Template != nullptr && other->GetWeaponIndex() == m_Template->GetSynchronizeTo())
        StartReload();
}

// The counter stops at exactly 0, the value CanFire accepts: with 0.05 left, a step of 0.1 ends at
// 0 and not at -0.05.
void cWeapon::Update(float elapsed)
{
    if (!m_Enabled)
        return;
    if (m_ReloadingCounter > 0.0f)
    {
        m_ReloadingCounter -= elapsed;
        if (m_ReloadingCounter < 0.0f)
            m_ReloadingCounter = 0.0f;
    }
    AimTurret();
}

// Does nothing without an owner, so a call made too early can be repeated later. Once it has run,
// m_Started keeps a second fire listener from being added, which would make one request shoot
// twice. The flag also decides whether the target state is saved.
void cWeapon::Start()
{
    cEntity* owner = GetOwnerEntity();
    if (m_Started || owner == nullptr)
        return;
    m_Started = true;
    GetMessageManager()->AddListener(cMessageListener::Make<&cWeapon::Shoot>(
        this, cMessageListener::kFilterSenderAndType, owner, ClassIdOf(cUnit::GetClassDescriptor()), kUnitMsgFire));
    if (m_Template != nullptr && !m_Template->GetMuzzleDummy().IsEmpty())
        m_MuzzleNode = tRefPtr<cTNode>(FindModelNodeNamed(owner, m_Template->GetMuzzleDummy()));
}

// The flag keeps a second call from adding another timer, which would count the reload down twice
// as fast. The synchronization listener is added only for a SynchronizeTo of 0 or more and with an
// owner to filter on.
void cWeapon::Activate()
{
    if (m_Active)
        return;
    m_Active = true;
    GetTimeManager()->AddTimer(kGameLogicDomain, kWeaponUpdateFrequency, kPerDomainSecond, this, &cWeapon::Update);
    cEntity* owner = GetOwnerEntity();
    if (m_Template != nullptr && m_Template->GetSynchronizeTo() >= 0 && owner != nullptr)
        GetMessageManager()->AddListener(cMessageListener::Make<&cWeapon::OnSynchronizedShot>(
            this, cMessageListener::kFilterSenderAndType, owner, ClassIdOf(cWeapon::GetClassDescriptor()),
            kWeaponShoot));
}

// Undoes Activate and drops the shot effect. The fire listener from Start stays until the
// destructor, and shots in flight go on, because their timers are their own.
void cWeapon::Deactivate()
{
    m_Active = false;
    GetTimeManager()->RemoveTimers(this);
    SetShotEffect(nullptr);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cWeapon::OnSynchronizedShot>());
}
