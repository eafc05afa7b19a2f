/*
 * Runs an infantry unit's seat, shots and death on top of what cUnit does. A shot is a handshake
 * over several calls: RequestShot counts requests and stops the soldier, UpdateShotRequest moves
 * the request on to aiming, and OnAnimationEvent fires once the aim pose is reached. The request
 * state, the counter and the weapon carry the shot between those calls; a new path, a new facing
 * or a cancel clears the state but not the counter. Mount messages take the movement actor out of
 * the movement manager and put it back, while team, visibility and icon follow the mount.
 */
#include "Source/Game/Entities/Soldier.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"

#include <numbers>

#include "Libs/Engine/Entities/ObjectGroups.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Scene/TGroup.h"
#include "Platform/System/DebugOutput.h"
#include "Source/Game/Commands/CommandExecutor.h"
#include "Source/Game/Commands/States.h"
#include "Source/Game/Controllers/HumanController.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/TowingControllers.h"
#include "Source/Game/Entities/Building.h"
#include "Source/Game/Entities/Vehicle.h"
#include "Source/Game/Movement/MovementManager.h"
#include "Source/Game/Weapons/Weapon.h"

void cSoldierBase::DescribeClass(cClassDescriptor& descriptor)
{
    using B = cSoldierBase;
    descriptor.AddProperty(cProperty::InitString<&B::GetTextureName, &B::SetTextureName>("TextureName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    // SetMeleeDamage ignores what it is given, so the object made by the constructor is filled in
    // where it stands and its pointer stays the same.
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetMeleeDamage, &B::SetMeleeDamage>("MeleeDamage"))
        ->SetAttribute(kAttributeFillInPlace, new cAttribute);
    // Unlike the melee damage this object can be swapped: the setter takes ownership of the new
    // one and deletes the old.
    descriptor.AddProperty(cProperty::InitObjectPtr<&B::GetMountModifier, &B::SetMountModifier>("MountModifier"));
    descriptor.AddProperty(cProperty::InitBool<&B::GetHeroWoundWarning, &B::SetHeroWoundWarning>("HeroWoundWarning"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHeroMiniMapIcon, &B::SetHeroMiniMapIcon>("HeroMiniMapIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("TGA Files (*.tga)|*.tga||"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHero3DIcon, &B::SetHero3DIcon>("Hero3DIcon"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("BMOD Files (*.bmod)|*.bmod||"));
    descriptor.AddProperty(cProperty::InitString<&B::GetHeroEffect, &B::SetHeroEffect>("HeroEffect"));
    descriptor.AddProperty(cProperty::InitFloat<&B::GetHero3DIconSpeed, &B::SetHero3DIconSpeed>("Hero3DIconSpeed"));
}

QV_DEFINE_DESCRIPTOR(cSoldierBase, cUnitBase, Creatable, &cSoldierBase::DescribeClass)

cSoldierBase::cSoldierBase() : m_MountModifier(new cMountModifier)
{
    SetCanAttackWhileTurning(false);
    // The damage value is found and filled by name, so this code needs no header of its class. If
    // the class is not registered yet, the pointer stays null, and users of GetMeleeDamage must
    // allow for that.
    if (const cClassDescriptor* damage = cClassRegistry::FindClass(cString("cDamageValue"))) {
        m_MeleeDamage = damage->CreateInstance();
        if (m_MeleeDamage != nullptr) {
            if (const cProperty* hp = damage->FindProperty(cString("HP")))
                hp->SetFloat(m_MeleeDamage, 10.0f);
            if (const cProperty* level = damage->FindProperty(cString("Level")))
                level->SetInt(m_MeleeDamage, 1);
        }
    }
}

cSoldierBase::~cSoldierBase()
{
    // The template owns both objects. Either may be null here, which delete accepts.
    delete m_MeleeDamage;
    delete m_MountModifier;
}

void cSoldierBase::SetMountModifier(cMountModifier* modifier)
{
    // Setting the modifier already held must do nothing; otherwise the delete below would free the
    // object that is then kept.
    if (modifier == m_MountModifier)
        return;
    delete m_MountModifier;
    m_MountModifier = modifier;
}

void cSoldier::DescribeClass(cClassDescriptor& descriptor)
{
    using S = cSoldier;
    // The object properties use the private setters that take a plain pointer, since the virtual
    // SetMount and SetWeapon take a tObjectRef. An override of those two is therefore not run when
    // the property is set.
    descriptor.AddProperty(cProperty::InitObjectRef<&S::GetMount, &S::SetMountValue>("Mount"));
    descriptor.AddProperty(cProperty::InitQuat<&S::GetMountRot, &S::SetMountRot>("MountRot"));
    descriptor.OverrideProperty("MessageType");
    descriptor.AddProperty(cProperty::InitObjectRef<&S::GetWeapon, &S::SetWeaponValue>("Weapon"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountPosIndex, &S::SetMountPosIndex>("MountPosIndex"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetShootRequestState, &S::SetShootRequestState>("ShootRequestState"));
    // The values are not contiguous: 3 has no entry. 0 matters to GetEffectiveMountBehavior, which
    // reads it as "not set here" in the sources it asks before this one.
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountBehavior, &S::SetMountBehavior>("MountBehavior"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Undefined"},
                                                                       {1, "Never"},
                                                                       {2, "When Enemy Seen"},
                                                                       {4, "When Outnumbered"},
                                                                       {5, "When Injured"},
                                                                       {6, "At Will"}}));
    descriptor.AddProperty(cProperty::InitInt<&S::GetMountTargetPreference, &S::SetMountTargetPreference>("MountTargetPreference"))
        ->SetAttribute(kAttributeEnumeration, new cValueEnumAttribute({{0, "Undefined"}, {1, "Attack"}, {2, "Defend"}}));
    descriptor.AddProperty(cProperty::InitInt<&S::GetSavedFiringBehavior, &S::SetSavedFiringBehavior>("SavedFiringBehavior"));
    descriptor.AddProperty(cProperty::InitInt<&S::GetSavedMovementBehavior, &S::SetSavedMovementBehavior>("SavedMovementBehavior"));
    descriptor.AddProperty(cProperty::InitBool<&S::GetMountedStateWritten, &S::SetMountedStateWritten>("MountedStateWritten"))
        ->SetAttribute(kAttributeHidden, new cAttribute)
        ->SetAttribute(kAttributeTransient, new cAttribute);
    descriptor.AddProperty(cProperty::InitString<&S::GetTextureName, &S::SetTextureName>("TextureName"));
    // Kept so that a loaded soldier who had counted a request stops to aim at his next one as the saving
    // run's did.
    descriptor.AddProperty(cProperty::InitInt<&S::GetShotRequestCounter, &S::SetReadShotRequestCounter>("ShotRequestCounter"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

void cSoldier::SetReadShotRequestCounter(int32_t count)
{
    // RequestShot stops the soldier once the count is above 0, so a negative count would delay his
    // aim. From -3, four requests would merely bring it to 1 and the fifth would stop him; from 0
    // the second does.
    if (count < 0)
    {
        Platform::DebugOutput("cSoldier: a negative shot request count is not read; it counts from 0\n");
        count = 0;
    }
    SetShotRequestCounter(count);
}

QV_DEFINE_ENTITY_DESCRIPTOR(cSoldier, cUnit, &cSoldier::DescribeClass)



namespace
{
constexpr float kSoldierPi = std::numbers::pi_v<float>;
// Height added to the soldier's position for target point 0, so that it lies a little above the
// position itself.
constexpr float kTargetPointLift = 0.2f;
constexpr uint32_t kOpaqueAlpha = 255u;

int32_t SoldierClassId(const cClassDescriptor* descriptor) { return int32_t(descriptor->GetClassId()); }

cString HeroGroupName() { return cString("Hero"); }
} // namespace

cSoldier::~cSoldier()
{
    // The group and the listeners below refer to this object by pointer, so they must let go of it
    // before it is gone.
    if (m_InHeroGroup)
        cObjectGroups::GetInstance()->Remove(HeroGroupName(), this);
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnMounted>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnUnmounted>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnWeaponStopped>());
    m_SeatNode = nullptr;
    m_Healer = nullptr;
    m_TextureName = cString();
    m_Weapon = nullptr;
    m_Mount = nullptr;
}

bool cSoldier::IsHero() const
{
    // The category belongs to the template, so a soldier whose template is missing or of another
    // kind counts as no hero.
    const auto* base = dynamic_cast<const cQVEntityBase*>(GetEntityBase());
    return base != nullptr && base->GetCategory() == kCategoryHero;
}

bool cSoldier::IsMounted()
{
    // The controller decides, not m_Mount: a soldier can hold a mount reference while this is
    // still false.
    cUnitController* controller = GetUnitController();
    return controller != nullptr && controller->GetMounted();
}

bool cSoldier::IsMountedInVehicle() { return IsMounted() && dynamic_cast<cVehicle*>(m_Mount.Get()) != nullptr; }

cMountPoint* cSoldier::GetMountPointOfMount() const
{
    return FindEntityComponent<cMountPoint>(dynamic_cast<cEntity*>(m_Mount.Get()));
}

int32_t cSoldier::GetEffectiveMountBehavior()
{
    // The order is the priority, and 0 passes the question on. With 0 from the state, 0 from the
    // squad's parameters and 6 from its settings, the result is 6 and the soldier's own value is
    // not looked at. His own value is returned even when it is 0.
    if (auto* executor = GetCommandExecutor(); executor != nullptr && executor->GetState() != nullptr)
        if (const int32_t behavior = executor->GetState()->GetMountBehaviorOverride(); behavior != 0)
            return behavior;
    if (cUnitAI* ai = GetUnitAI())
        if (const cAISquad* squad = ai->GetSquad()) {
            if (const int32_t behavior = squad->GetParamsMountBehavior(); behavior != 0)
                return behavior;
            if (const int32_t behavior = squad->GetSettingsMountBehavior(); behavior != 0)
                return behavior;
        }
    return m_MountBehavior;
}

namespace
{
// Seat counts are read from the mount's template, not from its live mount point. A null mount, or
// one without such a component, gives null, and both seat tests then answer false.
const cMountPointBase* MountPointBaseOf(cReferencedObject* mount)
{
    auto* entity = dynamic_cast<cEntity*>(mount);
    const cEntityBase* base = entity != nullptr ? entity->GetEntityBase() : nullptr;
    return base != nullptr ? dynamic_cast<const cMountPointBase*>(base->FindComponentBase(cMountPointBase::GetClassDescriptor())) : nullptr;
}
} // namespace

bool cSoldier::IsDriver()
{
    const cMountPointBase* seats = MountPointBaseOf(m_Mount.Get());
    // Seats are numbered drivers first, then crew. With 1 driver and 2 crew members, index 0 is
    // the driver, 1 and 2 are crew, and 3 is neither. The lower bound keeps out -1, the index of a
    // soldier without a seat.
    return seats != nullptr && m_MountPosIndex >= 0 && m_MountPosIndex < seats->GetNDrivers();
}

bool cSoldier::IsCrewMember()
{
    const cMountPointBase* seats = MountPointBaseOf(m_Mount.Get());
    return seats != nullptr && m_MountPosIndex >= seats->GetNDrivers() &&
           m_MountPosIndex < seats->GetNDrivers() + seats->GetNCrewMembers();
}

void cSoldier::SetSeatNode(cTNode* node) { m_SeatNode = node; }

void cSoldier::LeaveMovementManager()
{
    // Takes the actor out without deleting it, so OnUnmounted can add the same actor again. A
    // soldier without an actor, or a world without a manager, is left as is.
    if (cActor* actor = GetMovementActor())
        if (cMovementManager* manager = GetWorldMovementManager())
            manager->RemoveActor(actor);
}

void cSoldier::NotifyComponents()
{
    cUnit::NotifyComponents();
    // The flag keeps a second call from adding the hero twice, and tells the destructor whether
    // there is an entry to remove.
    if (IsHero() && !m_InHeroGroup) {
        cObjectGroups::GetInstance()->Add(HeroGroupName(), this);
        m_InHeroGroup = true;
    }
    const int32_t mountPoint = SoldierClassId(cMountPoint::GetClassDescriptor());
    // Old listeners go first, so a repeated call does not leave two of each and run the handlers
    // twice for one message.
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnMounted>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnUnmounted>());
    GetMessageManager()->RemoveListeners(this, MessageCallback<&cSoldier::OnWeaponStopped>());
    // The mount messages are filtered by this soldier as sender and the mount point's class as
    // type, so the seating of other soldiers does not reach these handlers.
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoldier::OnMounted>(
        this, cMessageListener::kFilterSenderAndType, this, mountPoint, kMountMsgMount));
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoldier::OnUnmounted>(
        this, cMessageListener::kFilterSenderAndType, this, mountPoint, kMountMsgUnmount));
    GetMessageManager()->AddListener(cMessageListener::Make<&cSoldier::OnWeaponStopped>(
        this, cMessageListener::kFilterSenderAndType, this, SoldierClassId(cWeapon::GetClassDescriptor()), kWeaponTargetChanged));
    UpdateHeroIcon(true);
}

void cSoldier::OnMounted(cRoutedMessage*) { LeaveMovementManager(); }

void cSoldier::OnUnmounted(cRoutedMessage*)
{
    cActor* actor = GetMovementActor();
    cMovementManager* manager = GetWorldMovementManager();
    // A dead soldier has no actor any more, as OnDeath deletes it, so leaving a seat does not
    // bring him back into movement.
    if (actor == nullptr || manager == nullptr)
        return;
    const tVec3& at = GetCachedPosition();
    // The actor did not follow the soldier while he was seated. Its position is set before it is
    // added, so the manager does not take it in at the place where he mounted.
    actor->SetPosition(at.x, at.y);
    manager->AddActor(actor);
}

void cSoldier::OnWeaponStopped(cRoutedMessage* message)
{
    cWeapon* const* weapon = GetParameterValue<cWeapon*>(message->GetParameter());
    // The message tells of a changed target, so the weapon is asked whether it has one left. A
    // switch from one target to another keeps the pending shot; losing the target drops it.
    if (m_ShootRequestState != kShootNone && weapon != nullptr && *weapon != nullptr &&
        (*weapon)->GetTargetEntity().Get() == nullptr)
        m_ShootRequestState = kShootNone;
}

void cSoldier::Activate()
{
    cUnit::Activate();
    // Checked after the unit's own activation: a seated or dead soldier must not stay among the
    // moving actors, whatever was set up before.
    if (GetMovementActor() != nullptr && (IsMounted() || !IsAlive()))
        LeaveMovementManager();
    UpdateHeroIcon(true);
}

void cSoldier::UpdateHeroIcon(bool toMount)
{
    const auto* base = dynamic_cast<const cSoldierBase*>(GetEntityBase());
    if (base == nullptr || !IsHero())
        return;
    auto* mount = dynamic_cast<cQVEntity*>(m_Mount.Get());
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    // The controller must say mounted and the mount must exist; with one of the two missing, the
    // icon stays with the soldier.
    const bool seated = human != nullptr && human->GetMounted() && mount != nullptr;
    cQVEntity* holder = this;
    // The icon is hidden on one side before it is shown on the other, so soldier and mount do not
    // both carry it. With toMount the mount shows it; without, the soldier does.
    if (seated) {
        holder = toMount ? mount : static_cast<cQVEntity*>(this);
        cQVEntity* other = toMount ? static_cast<cQVEntity*>(this) : mount;
        other->HideThreeDIcon(base->GetHero3DIcon());
    }
    holder->ShowThreeDIcon(base->GetHero3DIcon(), base->GetHero3DIconSpeed(), base->GetHeroEffect(), false);
}

void cSoldier::FollowSeatNode()
{
    if (m_SeatNode.Get() == nullptr || GetModel().Get() == nullptr)
        return;
    const tMatrix4& node = m_SeatNode->GetWorldMatrix();
    tMatrix4 seat = tMatrix4::Identity;
    // Copies the rotation part alone, rows 0 to 2 and columns 0 to 2: row 1, column 2 is element
    // 6. The node's translation, elements 12 to 14, is left out here and becomes the position
    // below.
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            seat.m[i * 4 + j] = node.m[i * 4 + j];
    // The seat's rotation is combined with the soldier's own MountRot, whose default is the
    // identity and so leaves him turned as the node is.
    const tQuat rotation = tQuat::FromMatrix(seat) * m_MountRot;
    SetRot(rotation);
    SetPosition(tVec3{node.m[12], node.m[13], node.m[14]});
    if (cUnitController* controller = GetUnitController()) {
        // Comes after the rotation and position are set, so the interpolator is attached to a
        // soldier already in his seat.
        controller->GetPoseInterpolator().Attach(this);
        controller->GetPoseInterpolator().Reset(0.0f);
    }
}

void cSoldier::SetTeam(int32_t team)
{
    cUnit::SetTeam(team);
    // Goes by the mount reference and does not ask IsMounted.
    if (auto* mount = dynamic_cast<cQVEntity*>(m_Mount.Get()))
        mount->SetTeam(team);
}

void cSoldier::SetVisible(bool visible)
{
    if (visible == IsVisible())
        return;
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    if (human == nullptr || !human->GetMounted()) {
        cUnit::SetVisible(visible);
        return;
    }
    // A seat that hides its soldier wins over whatever the mount shows.
    if (human->GetHidden()) {
        cUnit::SetVisible(false);
        return;
    }
    auto* mount = dynamic_cast<cQVEntity*>(m_Mount.Get());
    if (mount == nullptr)
        return;
    // The tests run from the strongest reason to hide down to the mount's own visibility, and the
    // first that holds decides. A hauled mount, a masqueraded building and a see-through mount
    // each hide the soldier.
    bool shown = visible;
    cHauledController* hauled = FindEntityComponent<cHauledController>(mount);
    auto* building = dynamic_cast<cBuilding*>(mount);
    if (hauled != nullptr && hauled->GetHaulerUnit() != nullptr)
        shown = false;
    else if (building != nullptr && building->GetMasquaraded())
        shown = false;
    else if ((mount->GetTintColor(0) >> 24) < kOpaqueAlpha)
        shown = false;
    else if (dynamic_cast<cUnit*>(mount) != nullptr)
        shown = mount->IsVisible();
    else if (!mount->IsVisible())
        shown = false;
    cUnit::SetVisible(shown);
}

void cSoldier::UpdateHeading()
{
    cUnit::UpdateHeading();
    const float heading = GetHeadingValue();
    // The sign picks the direction of the half turn, which keeps a heading between -pi and pi
    // inside that range: 1.0 becomes about -2.14, and -1.0 becomes about 2.14.
    SetHeadingValue(heading > 0.0f ? heading - kSoldierPi : heading + kSoldierPi);
}

// Undoes the half turn of UpdateHeading before the unit turns: a soldier's heading of 2.14 is
// passed on as about -1.0. The result is not wrapped, so -2.14 becomes about -5.28, the same
// direction as 1.0.
void cSoldier::TurnToDirection(float angle) { cUnit::TurnToDirection(angle - kSoldierPi); }

void cSoldier::OnDeath(cMessageParameter* parameter)
{
    cUnit::OnDeath(parameter);
    // Taken by reference, so that clearing it clears the unit's own pointer. The actor leaves the
    // manager before it is deleted; otherwise the manager would keep a dangling pointer.
    if (cActor*& actor = GetMovementActorRef(); actor != nullptr) {
        LeaveMovementManager();
        delete actor;
        actor = nullptr;
    }
    SetTransparentForPointer(true);
}

tVec3 cSoldier::GetTargetPoint(int32_t index)
{
    tVec3 p = GetPosition();
    if (index == 0) {
        p.z += kTargetPointLift;
    } else if (index == 1) {
        // Point 1 keeps the soldier's x and y and takes just the height of the muzzle, so an
        // outstretched weapon does not move the point sideways. An index other than 0 and 1 gives
        // the bare position.
        tVec3 fire;
        GetFirePoint(fire);
        p.z = fire.z;
    }
    return p;
}

bool cSoldier::CanMove()
{
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    return human != nullptr && !human->GetMounted();
}

bool cSoldier::CanAttack()
{
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    // A seat in a vehicle forbids attacking, while one in a building does not. CanMove refuses in
    // both. Without a human controller both answer false.
    return human != nullptr && !(human->GetMounted() && dynamic_cast<cVehicle*>(m_Mount.Get()) != nullptr);
}

void cSoldier::OnWeaponFired(cRoutedMessage& message)
{
    cUnit::OnWeaponFired(message);
    m_ShootRequestState = kShootNone;
    auto* mount = dynamic_cast<cActorEntity*>(m_Mount.Get());
    // A shot gives a masqueraded building away if its detection state counts it as visible. This
    // is done before the weapon is checked, so it also happens for a message without one.
    if (auto* building = dynamic_cast<cBuilding*>(mount); building != nullptr && building->GetDetectionState()->GetVisible() > 0) {
        building->SetMasquaraded(false);
        building->SetMasquaradingTimer(false);
    }
    cWeapon* const* weapon = GetParameterValue<cWeapon*>(message.GetParameter());
    // The controller's own reaction to a shot arrives with the human controller's firing.
    if (weapon == nullptr || *weapon == nullptr)
        return;
    // The mount reacts to the shot as if it had fired itself, but not when the soldier merely
    // refers to it without being seated.
    if (mount != nullptr && IsMounted())
        mount->OnWeaponFired(message);
}

void cSoldier::OnPathReady()
{
    // The counter is left alone here, so if it is above 0 the next request stops the soldier at
    // once instead of being counted first.
    m_ShootRequestState = kShootNone;
    cUnit::OnPathReady();
}

void cSoldier::OnFaceTowards()
{
    m_ShootRequestState = kShootNone;
    cUnit::OnFaceTowards();
}

void cSoldier::CancelShot(int32_t)
{
    m_ShootRequestState = kShootNone;
    // The human controller's cancel of an aim arrives with its animations.
}

void cSoldier::RequestShot(const tObjectRef<>& weapon)
{
    // Stored before the checks because the shot may be fired much later, from OnAnimationEvent,
    // and FireWeapon takes the weapon from this member.
    m_Weapon = weapon.Get();
    auto* typed = dynamic_cast<cWeapon*>(m_Weapon.Get());
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    if (typed == nullptr)
        return;
    // Without a human controller, or without an aim among his movements, there is no pose to take: he
    // fires as any unit does.
    if (human == nullptr || (human->GetAimNode() < 0 && human->GetCrawlAimNode() < 0)) {
        cUnit::RequestShot(weapon);
        return;
    }
    const bool facing = human->IsInShootAngle(typed->GetTargetPos(), typed);
    // The firing pose: standing or lying in aim with nothing more queued.
    const bool ready = human->IsRestingAiming();
    // Already in the pose and on target: the shot goes off within this call, and the handshake
    // starts afresh.
    if (ready && facing) {
        FireWeapon();
        m_ShootRequestState = kShootNone;
        m_ShotRequestCounter = 0;
        return;
    }
    // He was told to aim but is not in the pose, so the attempt is given up. The block below then
    // counts this request as the first of a new attempt, bringing the counter to 1.
    if (!ready && m_ShootRequestState == kShootAiming) {
        m_ShootRequestState = kShootNone;
        m_ShotRequestCounter = 0;
    } else if (ready && !facing) {
        human->TurnTo(human->GetPoseInterpolator().Heading, true);
    }
    // With no shot pending, the first request is merely counted and the soldier keeps moving; the
    // second finds the count at 1, marks the shot as requested and stops him. A request that
    // arrives while one is pending sets the count back to 0.
    if (m_ShootRequestState == kShootNone) {
        if (m_ShotRequestCounter > 0) {
            m_ShootRequestState = kShootRequested;
            human->StopMovement();
        }
        ++m_ShotRequestCounter;
    } else {
        m_ShotRequestCounter = 0;
    }
}

void cSoldier::UpdateShotRequest()
{
    // One step for each call: the first passes from requested to ready, and the second gives the
    // aim command. This leaves an update between StopMovement and AimAt.
    if (m_ShootRequestState == kShootRequested) {
        m_ShootRequestState = kShootReadyToAim;
    } else if (m_ShootRequestState == kShootReadyToAim) {
        if (auto* human = dynamic_cast<cHumanController*>(GetUnitController()))
            if (auto* weapon = dynamic_cast<cWeapon*>(m_Weapon.Get()))
                human->AimAt(weapon->GetTargetPos());
        // Set even when the controller or the weapon is gone; a later RequestShot out of the pose
        // then clears the state again.
        m_ShootRequestState = kShootAiming;
    }
}

void cSoldier::OnAnimationEvent(int32_t current, int32_t next)
{
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    // Differing nodes mean the animator is still on its way, and a negative one means no node. As
    // current is at least 0 from here on, an aim node the soldier lacks, which is negative, cannot
    // match.
    if (human == nullptr || current != next || current < 0)
        return;
    // The animator has reached a node: the two aims (standing, lying) release a pending shot.
    const bool aimed = current == human->GetAimNode() || current == human->GetCrawlAimNode();
    // Being at the aim node is not enough: IsRestingAiming must agree, and a shot must be pending,
    // so a soldier who just stands in aim does not fire.
    if (aimed && human->IsRestingAiming() && m_ShootRequestState != kShootNone) {
        FireWeapon();
        m_ShootRequestState = kShootNone;
    } else if (current == human->GetDeadNode()) {
        tMessageParameter<cSoldier*> parameter(this);
        GetMessageManager()->Dispatch(this, SoldierClassId(cSoldier::GetClassDescriptor()), kSoldierMsgDeadNode, cString(),
                                      &parameter);
    }
}

void cSoldier::FireWeapon()
{
    // The parameter lives on the stack and is passed by address, so a listener must not keep it
    // after the dispatch. Its weapon is null if the stored object is gone or is no cWeapon.
    tMessageParameter<cWeapon*> parameter(dynamic_cast<cWeapon*>(m_Weapon.Get()));
    GetMessageManager()->Dispatch(this, SoldierClassId(cUnit::GetClassDescriptor()), kUnitMsgFire, cString(), &parameter);
}

void cSoldier::StopAnimation()
{
    if (auto* human = dynamic_cast<cHumanController*>(GetUnitController()))
        human->PlayCommand(cString("STOP"));
}

void cSoldier::GetFirePoint(tVec3& out)
{
    auto* human = dynamic_cast<cHumanController*>(GetUnitController());
    cTGroup* model = GetModel().Get();
    if (human == nullptr || model == nullptr) {
        cUnit::GetFirePoint(out);
        return;
    }
    tVec3 offset;
    // The offset is in the model's own space, and the model's world matrix carries it to the
    // world. The point therefore follows the soldier's pose and place, and needs both controller
    // and model.
    human->GetMuzzleOffset(offset);
    out = model->GetWorldMatrix().TransformPoint(offset);
}
