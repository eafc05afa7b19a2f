#include "Source/Game/Controllers/TurretController.h"

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Vector.h"

namespace
{
constexpr float kHalfPi = 1.57079632679489661923f;
} // namespace

void cTurretControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cTurretControllerBase;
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
    m_TurretAngle = kTurretAngleUnset;
    m_RestAngle = m_TurretDiff = 0.0f;
    m_InRange = false;
    m_RestoreTimer = 0.0f;
    m_TurretNode = nullptr;
    m_MuzzleNode = nullptr;
    m_AppliedAngle = -10.0f;
}

void cTurretController::OnStart()
{
    const auto* base = GetBaseAs<cTurretControllerBase>();
    m_TurretAngle = WrapAngle(kHalfPi + (base != nullptr ? base->GetDefaultAngle() : 0.0f));
}

void cTurretController::Start()
{
    cController::Start();
    BindToOwner();
}

void cTurretController::Stop()
{
    GetTimeManager()->RemoveTimers(this);
}

void cTurretController::OnEntityNotify()
{
    if (m_TurretAngle < -1000.0f)
        m_TurretAngle = m_RestAngle + kHalfPi;
}

void cTurretController::Reset()
{
    cController::Reset();
    ResetTurretState();
}

void cTurretController::BindToOwner() {}
void cTurretController::RequestShoot(cReferencedObject* /*weapon*/) {}
void cTurretController::SetTarget(const tVec3& /*point*/, bool /*inRange*/) {}
void cTurretController::ClearTarget() {}
void cTurretController::AimStep() {}

bool cTurretController::IsAimed()
{
    return m_InRange || m_TurretDiff == 0.0f;
}

int32_t cTurretController::ClearShootEvent(int32_t /*parameter*/)
{
    if (m_MuzzleNode)
        m_ShootEvent = false;
    return 0;
}

void cTurretController::PlayFireAnimation() {}

void cTurretController::GetTurretPosition(tVec3& point)
{
    point = tVec3();
}

float cTurretController::GetTurretHeading()
{
    return WrapAngle(m_TurretAngle - kHalfPi);
}

void cTurretController::Update(float /*elapsed*/) {}
