/*
 * Turns an entity's turret node towards a target and sends the fire message once a requested shot
 * has waited out its delay. Start finds the nodes in the owner's model and puts Update on a timer;
 * each Update aims, draws the angle on the node and then advances the shot. SetTarget aims and
 * draws at once, and RequestShoot tries the shot in the same call. The turret angle is measured
 * from the parent node's x axis, so pi/2 is straight ahead (yaw 0). Speed, limits and delays come
 * from the cTurretControllerBase, with fallback values where there is none.
 */
#include "Source/Game/Controllers/TurretController.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Engine/World/WorldResume.h"
#include "Source/Game/Controllers/EntityAnimator.h"
#include "Source/Game/Controllers/MountPoint.h"
#include "Source/Game/Controllers/UnitController.h"
#include "Source/Game/Entities/QVEntity.h"
#include "Source/Game/Entities/Unit.h"

namespace
{
constexpr float kTurretPi = float(kPi);
constexpr float kTurretTwoPi = float(kTwoPi);
constexpr float kHalfPi = 1.57079632679489661923f;

// The ground-plane part of v, of length 1 (zero when it has none).
tVec3 GroundDirection(const tVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? tVec3(v.x / length, v.y / length, 0.0f) : tVec3();
}

// One turn at most, into [-pi, pi].
float WrapOnce(float a)
{
    // One turn is enough for the difference of two angles within [-pi, pi]: 3.0 - (-3.0) = 6.0
    // becomes about -0.283, the short way round.
    if (a < -kTurretPi)
        a += kTurretTwoPi;
    if (a > kTurretPi)
        a -= kTurretTwoPi;
    return a;
}
} // namespace

void cTurretControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTurretControllerBase;
    // Each setting is reached by its string through the getter and setter, so changing a string
    // cuts off data that uses the old one.
    descriptor.AddProperty(cProperty::InitString<&C::GetTurretName, &C::SetTurretName>("TurretName"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurretSpeed, &C::SetTurretSpeed>("TurretSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetShootAngle, &C::SetShootAngle>("ShootAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinTurretAngle, &C::SetMinTurretAngle>("MinTurretAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxTurretAngle, &C::SetMaxTurretAngle>("MaxTurretAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRecoilForce, &C::SetRecoilForce>("RecoilForce"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSecondaryRecoilForce, &C::SetSecondaryRecoilForce>("SecondaryRecoilForce"));
    descriptor.AddProperty(
        cProperty::InitString<&C::GetMuzzleFireObjectName, &C::SetMuzzleFireObjectName>("MuzzleFireObjectName"));
    descriptor.AddProperty(cProperty::InitString<&C::GetIdleAnim, &C::SetIdleAnim>("IdleAnim"));
    descriptor.AddProperty(cProperty::InitString<&C::GetFireAnim, &C::SetFireAnim>("FireAnim"));
    descriptor.AddProperty(cProperty::InitString<&C::GetPrepareAnim, &C::SetPrepareAnim>("PrepareAnim"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAnimSpeed, &C::SetAnimSpeed>("AnimSpeed"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetShootDelay, &C::SetShootDelay>("ShootDelay"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefaultAngle, &C::SetDefaultAngle>("DefaultAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRestoreTime, &C::SetRestoreTime>("RestoreTime"));
}

QV_DEFINE_DESCRIPTOR(cTurretControllerBase, cControllerBase, Creatable, &cTurretControllerBase::DescribeClass)

void cTurretController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTurretController;
    // The target, aim and shot state are properties; the model, the nodes, the rest angle and the
    // last drawn angle are not. BindToOwner finds the nodes again, and the drawn angle is renewed
    // when the node is turned.
    descriptor.AddProperty(cProperty::InitVec3<&C::GetTargetPos, &C::SetTargetPos>("TargetPos"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetFollow, &C::SetFollow>("Follow"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetShootEvent, &C::SetShootEvent>("ShootEvent"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetEmptyTarget, &C::SetEmptyTarget>("EmptyTarget"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetShootRequest, &C::SetShootRequest>("ShootRequest"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTargetDirection, &C::SetTargetDirection>("TargetDirection"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAnimFrame, &C::SetAnimFrame>("AnimFrame"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAnimLength, &C::SetAnimLength>("AnimLength"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDelayCounter, &C::SetDelayCounter>("DelayCounter"));
    descriptor.AddProperty(cProperty::InitObjectRef<&C::GetWeaponRef, &C::SetWeapon>("Weapon"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurretAngle, &C::SetTurretAngle>("TurretAngle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTurretDiff, &C::SetTurretDiff>("TurretDiff"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetInRange, &C::SetInRange>("InRange"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRestoreTimer, &C::SetRestoreTimer>("RestoreTimer"));
}

QV_DEFINE_DESCRIPTOR(cTurretController, cController, Creatable, &cTurretController::DescribeClass)

cTurretController::cTurretController()
{
    ResetTurretState();
}

void cTurretController::ResetTurretState()
{
    m_TargetPos = tVec3();
    m_Follow = m_ShootEvent = false;
    m_EmptyTarget = true;
    m_ShootRequest = false;
    m_TargetDirection = m_AnimFrame = m_AnimLength = m_DelayCounter = 0.0f;
    m_Weapon = nullptr;
    m_Model = nullptr;
    // Marks the angle as not chosen yet, until OnStart or OnEntityNotify supplies one.
    m_TurretAngle = kTurretAngleUnset;
    m_RestAngle = m_TurretDiff = 0.0f;
    m_InRange = false;
    m_RestoreTimer = 0.0f;
    m_TurretNode = nullptr;
    m_MuzzleNode = nullptr;
    // Lies outside [-pi, pi], so it equals no real turret angle and the first DrawAngle is sure to
    // turn the node.
    m_AppliedAngle = -10.0f;
}

void cTurretController::OnStart()
{
    // A loaded battle's turret stays where it was saved pointing.
    if (IsResumingSavedGame())
        return;
    const auto* base = GetBaseAs<cTurretControllerBase>();
    // The default angle is a yaw, hence the added quarter turn: a default of 0 gives pi/2,
    // straight ahead.
    m_TurretAngle = WrapAngle(kHalfPi + (base != nullptr ? base->GetDefaultAngle() : 0.0f));
}

void cTurretController::Start()
{
    cController::Start();
    // Must come before the timer and TurnTurretNode, which both work on the nodes found here.
    BindToOwner();
    GetTimeManager()->AddTimer(kGameLogicDomain, 50.0f, 2, this, &cTurretController::Update);
    // The model comes back at rest, but the saved turret stood at its angle: aiming and the weapon AIs' lines
    // of fire go from its muzzle before the next step draws it (a loaded tank once judged its lines of fire
    // from a turret turned back to rest). The seated soldiers were read where the turret had put them.
    if (IsResumingSavedGame())
        TurnTurretNode();
}

void cTurretController::Stop()
{
    // The timer was registered with this object's address, so it has to go before the controller
    // does.
    GetTimeManager()->RemoveTimers(this);
}

// Gives a turret whose angle is still unset its rest angle; one that already has an angle keeps
// it.
void cTurretController::OnEntityNotify()
{
    if (m_TurretAngle < -1000.0f)
        m_TurretAngle = m_RestAngle + kHalfPi;
}

// This drops the model and both nodes too, so BindToOwner has to run again before the turret can
// turn.
void cTurretController::Reset()
{
    cController::Reset();
    ResetTurretState();
}

void cTurretController::BindToOwner()
{
    const auto* base = GetBaseAs<cTurretControllerBase>();
    cString turretName = base != nullptr ? base->GetTurretName() : cString();
    cString muzzleName = base != nullptr ? base->GetMuzzleFireObjectName() : cString();
    // The search gets both names in upper case, whatever case the settings use.
    turretName.MakeUpper();
    muzzleName.MakeUpper();
    cEntity* owner = GetOwner();
    SetModel(owner != nullptr && owner->GetModel() ? static_cast<cTNode*>(owner->GetModel().Get()) : nullptr);
    // Cleared first, so a model without these names does not leave the controller holding nodes of
    // an earlier one.
    m_TurretNode = nullptr;
    m_MuzzleNode = nullptr;
    tArray<tNodeRef<cTNode>> found;
    if (!turretName.IsEmpty() && m_Model)
    {
        CollectNamedNodes(turretName, m_Model, found, false);
        // When several nodes carry the name, the first one found is the turret.
        if (found.GetCount() > 0)
            m_TurretNode = tRefPtr<cTNode>(found[0].Get());
    }
    if (!muzzleName.IsEmpty() && m_Model)
    {
        // The array is reused and emptied first, or found[0] could still be the turret node.
        found.SetCount(0);
        CollectNamedNodes(muzzleName, m_Model, found, false);
        if (found.GetCount() > 0)
            m_MuzzleNode = tRefPtr<cTNode>(found[0].Get());
    }
}

cMountPoint* cTurretController::FindMountPoint() const
{
    cEntity* owner = GetOwner();
    return owner != nullptr ? owner->GetComponent<cMountPoint>() : nullptr;
}

void cTurretController::PlayOnOwner(const cString& animation)
{
    cEntity* owner = GetOwner();
    if (animation.IsEmpty() || owner == nullptr)
        return;
    if (auto* animator = owner->GetComponent<cEntityAnimator>())
        animator->PlayAnimation(animation, 1.0f, 0, false);
}

// Ignored while a shot is pending, while the delay counter is not zero, or without a target.
void cTurretController::RequestShoot(cReferencedObject* weapon)
{
    if (m_ShootRequest || m_DelayCounter != 0.0f || m_EmptyTarget)
        return;
    // Set before FireStep, which sends this weapon with the fire message.
    SetWeapon(weapon);
    m_ShootRequest = true;
    m_DelayCounter = 0.0f;
    // Adds no time, but a shot delay of 0 is already met, so such a turret fires within this call.
    // With a longer delay the request waits for Update.
    FireStep(0.0f);
    if (cMountPoint* mountPoint = FindMountPoint())
        mountPoint->CrewShoot();
    if (const auto* base = GetBaseAs<cTurretControllerBase>())
        PlayOnOwner(base->GetPrepareAnim());
}

void cTurretController::SetTarget(const tVec3& point, bool inRange)
{
    // The weapon's answer is fresh at every call: a target that stands still while the hull turns away
    // leaves the firing arc, and the turret must then say it is not aimed.
    m_InRange = inRange;
    // ClearTarget keeps the old point, so the point alone is not enough: the same point given
    // again after a clear must count as a new target.
    if (point == m_TargetPos && !m_EmptyTarget)
        return;
    m_TargetPos = point;
    m_Follow = true;
    m_EmptyTarget = false;
    AimStep();
    // Drawn at once: the gun's arc reads the angle, and the muzzle the shot leaves from hangs on the node.
    DrawAngle();
}

// Drops the target, the weapon and any pending shot, and starts the wait after which the turret
// turns back to rest.
void cTurretController::ClearTarget()
{
    // The weapons of the owner do not yet tell which turret they fire through, so no weapon holds the
    // target here: the turret always lets go.
    if (!m_EmptyTarget)
    {
        // Only the first clear starts the wait; repeated calls would otherwise put off the return
        // to rest again and again.
        const auto* base = GetBaseAs<cTurretControllerBase>();
        m_RestoreTimer = base != nullptr ? base->GetRestoreTime() : 5.0f;
    }
    m_EmptyTarget = true;
    // Following stays on although there is no target, because Update must keep calling AimStep to
    // bring the turret back to rest.
    m_Follow = true;
    SetWeapon(nullptr);
    m_ShootRequest = false;
    m_DelayCounter = 0.0f;
    if (cMountPoint* mountPoint = FindMountPoint())
        mountPoint->CrewStop();
}

// Takes one step of the turret angle towards the target, or towards rest once the restore time is
// over, and keeps it within the limits. It only computes; DrawAngle puts the result on the node.
void cTurretController::AimStep()
{
    auto* entity = dynamic_cast<cQVEntity*>(GetOwner());
    // The turret is held for team 0, without a turret node, and after a clear until the restore
    // timer falls below zero. A difference of 0 then records that it did not turn.
    if ((entity != nullptr && entity->GetTeam() == 0) || !m_TurretNode || (m_EmptyTarget && m_RestoreTimer >= 0.0f))
    {
        m_TurretDiff = 0.0f;
        return;
    }
    const tMatrix4& parent = m_TurretNode->GetParent() != nullptr ? m_TurretNode->GetParent()->GetWorldMatrix()
                                                                  : tMatrix4::Identity;
    // The parent's x axis laid on the ground is the zero direction of the turret angle, so the
    // angle turns along with the hull.
    const tVec3 axis = GroundDirection(tVec3(parent[0], parent[1], parent[2]));
    const tMatrix4& world = m_TurretNode->GetWorldMatrix();
    tVec3 toTarget = m_TargetPos - tVec3(world[12], world[13], world[14]);
    // A target exactly at the turret has no direction, so x is used. One straight above or below
    // still has no ground direction: both arc cosines then get 0 and give pi/2, which is straight
    // ahead.
    if (toTarget.Length() == 0.0f)
        toTarget = tVec3(1.0f, 0.0f, 0.0f);
    const tVec3 target = GroundDirection(toTarget);
    // This is the direction in the world, independent of the hull. The arc cosine gives only 0 to
    // pi, so the sign comes from y: a target towards (0, -1) gives -pi/2.
    m_TargetDirection = std::acos(std::clamp(target.x, -1.0f, 1.0f));
    if (target.y < 0.0f)
        m_TargetDirection = -m_TargetDirection;
    // The factor keeps rounding from pushing the argument above 1, where the arc cosine is not a
    // number. The cost is that a target exactly on the axis gives about 0.0045 instead of 0.
    float desired = std::acos(0.99999f * target.Dot(axis));
    // The sign of the cross product tells the side: with the axis (1, 0) a target towards (0, 1)
    // stays at +pi/2 and one towards (0, -1) becomes -pi/2.
    if (target.y * axis.x - target.x * axis.y < 0.0f)
        desired = -desired;
    // Without a target the angle worked out from the old point is replaced by the rest angle.
    if (m_EmptyTarget)
        desired = WrapAngle(m_RestAngle + kHalfPi);
    const float speed = GetBaseAs<cTurretControllerBase>() != nullptr ? GetBaseAs<cTurretControllerBase>()->GetTurretSpeed()
                                                                       : 0.05f;
    // The wrap picks the shorter way: from 3.0 to -3.0 the error is about +0.283 across pi, not
    // -6.0.
    const float error = WrapOnce(desired - m_TurretAngle);
    // The speed is the largest turn per call and is not scaled by elapsed time. At 0.05 an error
    // of 0.2 turns by 0.05, and one of 0.03 by 0.03, so the turret does not overshoot.
    const float step = std::fabs(error) <= speed ? error : std::copysign(speed, error);
    float next = m_TurretAngle + step;
    while (next > kTurretPi)
        next -= kTurretTwoPi;
    while (next <= -kTurretPi)
        next += kTurretTwoPi;
    // The limits are yaws, so the quarter turn is taken off before clamping and added back after.
    // With limits of -0.5 and 0.5, an angle of 2.2 is a yaw of about 0.629, becomes 0.5 and ends
    // as 2.071.
    float yaw = WrapAngle(next - kHalfPi);
    if (const auto* base = GetBaseAs<cTurretControllerBase>())
        yaw = std::min(std::max(yaw, base->GetMinTurretAngle()), base->GetMaxTurretAngle());
    const float limited = WrapAngle(yaw + kHalfPi);
    // This is the turn really made in this step after the limits, not the distance left to the
    // target.
    m_TurretDiff = WrapOnce(WrapAngle(limited - m_TurretAngle));
    // Rounding left over from the wraps is flattened to 0, since IsAimed compares with exactly 0.
    if (std::fabs(m_TurretDiff) < 0.0001f)
        m_TurretDiff = 0.0f;
    m_TurretAngle = limited;
}

// Counts as aimed when the last SetTarget said in range or the last step did not turn the turret.
// Otherwise only a unit whose hull is itself rotating passes.
bool cTurretController::IsAimed()
{
    if (m_InRange || m_TurretDiff == 0.0f)
        return true;
    cEntity* owner = GetOwner();
    auto* unit = owner != nullptr ? owner->GetComponent<cUnitController>() : nullptr;
    return unit != nullptr && unit->GetRotationSpeed() != 0.0f;
}

int32_t cTurretController::ClearShootEvent(int32_t /*parameter*/)
{
    if (m_MuzzleNode)
        m_ShootEvent = false;
    return 0;
}

void cTurretController::PlayFireAnimation()
{
    if (const auto* base = GetBaseAs<cTurretControllerBase>())
        PlayOnOwner(base->GetFireAnim());
}

// Elements 12 to 14 of the world matrix are its translation. Without a turret node the owner's
// position serves, and without an owner the origin.
void cTurretController::GetTurretPosition(tVec3& point)
{
    if (m_TurretNode)
    {
        const tMatrix4& world = m_TurretNode->GetWorldMatrix();
        point = tVec3(world[12], world[13], world[14]);
        return;
    }
    cEntity* owner = GetOwner();
    point = owner != nullptr ? owner->GetPosition() : tVec3();
}

// Takes off the quarter turn and adds the owner's facing, giving a world heading: an angle of pi/2
// on an entity facing along y (pi/2) gives pi/2. If the owner is not a cQVEntity, the turret's yaw
// alone is returned.
float cTurretController::GetTurretHeading()
{
    float heading = 0.0f;
    if (auto* entity = dynamic_cast<cQVEntity*>(GetOwner()))
    {
        const tVec3 facing = entity->GetDirection();
        heading = std::atan2(facing.y, facing.x);
    }
    return WrapAngle(m_TurretAngle - kHalfPi + heading);
}

void cTurretController::Update(float elapsed)
{
    // Runs down whether or not there is a target; ClearTarget sets it afresh when a target is
    // dropped.
    m_RestoreTimer -= elapsed;
    cEntity* owner = GetOwner();
    if (m_Follow && owner != nullptr && owner->IsActive())
    {
        AimStep();
        DrawAngle();
    }
    else
    {
        m_TurretDiff = 0.0f;
    }
    // Comes after aiming and drawing, so a shot that falls due leaves from the muzzle's new place.
    FireStep(elapsed);
}

void cTurretController::DrawAngle()
{
    // A held turret does not turn, so an angle not drawn yet is one a step just before the hold gave.
    if (!m_TurretNode || m_TurretAngle == m_AppliedAngle)
        return;
    TurnTurretNode();
    // The seated soldiers are placed again only after the node has turned, since their seats may
    // have moved with it.
    if (cMountPoint* mountPoint = FindMountPoint())
        mountPoint->SnapSeatedSoldiers(nullptr);
}

void cTurretController::TurnTurretNode()
{
    if (!m_TurretNode)
        return;
    m_AppliedAngle = m_TurretAngle;
    // The rotation is the yaw with its sign turned: pi/2 gives no rotation, and pi gives a quarter
    // turn the negative way about z.
    const tMatrix4 turned = tMatrix4::FromQuat(tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, kHalfPi - m_TurretAngle));
    tMatrix4& local = m_TurretNode->GetLocalMatrixForWriting();
    // Only the first 12 elements are replaced; the translation from 12 on stays, so the turret
    // keeps its place on the hull.
    for (int32_t k = 0; k < 12; ++k)
        local[k] = turned[k];
    // World matrices worked out from the old rotation are stale, and the next aim or shot reads
    // them.
    m_TurretNode->InvalidateTransforms();
}

// Adds up the time since the request and fires once the delay is reached: with a delay of 2 and
// steps of 0.5, on the fourth step. Clearing the target in the meantime cancels the shot.
void cTurretController::FireStep(float elapsed)
{
    if (m_EmptyTarget || !m_ShootRequest)
        return;
    m_DelayCounter += elapsed;
    const auto* base = GetBaseAs<cTurretControllerBase>();
    if (m_DelayCounter < (base != nullptr ? base->GetShootDelay() : 0.0f))
        return;
    // The parameter lives on the stack, so its address is good only during the dispatch.
    tMessageParameter<cReferencedObject*> weapon(m_Weapon.Get());
    GetMessageManager()->Dispatch(GetOwner(), int32_t(cUnit::GetClassDescriptor()->GetClassId()), kUnitMsgFire,
                                  cString(), &weapon);
    // Reset only after the dispatch, so a RequestShoot made by a receiver of the message is still
    // ignored.
    m_ShootRequest = false;
    m_DelayCounter = 0.0f;
    PlayFireAnimation();
}
