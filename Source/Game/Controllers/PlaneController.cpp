#include "Source/Game/Controllers/PlaneController.h"

#include "Libs/Engine/EffectServer.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Controllers/ControllerAttributes.h"

void cPlaneControllerBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlaneControllerBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxHeight, &C::SetMaxHeight>("MaxHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefaultHeight, &C::SetDefaultHeight>("DefaultHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZAcceleration, &C::SetZAcceleration>("ZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAttackZAcceleration, &C::SetAttackZAcceleration>("AttackZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPitchFactor, &C::SetPitchFactor>("PitchFactor"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinFOWModifier, &C::SetMinFOWModifier>("MinFOWModifier"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxFOWModifier, &C::SetMaxFOWModifier>("MaxFOWModifier"));
    descriptor.AddProperty(cProperty::InitString<&C::GetCrashEffectName, &C::SetCrashEffectName>("CrashEffectName"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetCrashDamage, &C::SetCrashDamage>("CrashDamage"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cPointDamage"));
}

QV_DEFINE_DESCRIPTOR(cPlaneControllerBase, cUnitControllerBase, Creatable, &cPlaneControllerBase::DescribeClass)

cPlaneControllerBase::~cPlaneControllerBase()
{
    ReplaceOwned(m_CrashDamage, static_cast<cObject*>(nullptr));
}

void cPlaneControllerBase::SetCrashDamage(cObject* damage)
{
    ReplaceOwned(m_CrashDamage, damage);
}

void cPlaneController::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cPlaneController;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetNextHeight, &C::SetNextHeight>("NextHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZSpeed, &C::SetZSpeed>("ZSpeed"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetLastTargetPos, &C::SetLastTargetPos>("LastTargetPos"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetAttackMode, &C::SetAttackMode>("AttackMode"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetZBrake, &C::SetZBrake>("ZBrake"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMinHeight, &C::SetMinHeight>("MinHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMaxHeight, &C::SetMaxHeight>("MaxHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetDefaultHeight, &C::SetDefaultHeight>("DefaultHeight"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetZAcceleration, &C::SetZAcceleration>("ZAcceleration"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetAttackZAcceleration, &C::SetAttackZAcceleration>("AttackZAcceleration"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetCrashed, &C::SetCrashed>("Crashed"));
}

QV_DEFINE_DESCRIPTOR(cPlaneController, cUnitController, Creatable, &cPlaneController::DescribeClass)

cPlaneController::cPlaneController()
{
    ResetPlaneState();
}

void cPlaneController::ResetPlaneState()
{
    m_MinHeight = 5.0f;
    m_MaxHeight = 15.0f;
    m_DefaultHeight = 10.0f;
    m_ZAcceleration = 3.0f;
    m_AttackZAcceleration = 10.0f;
    m_NextHeight = m_ZSpeed = 0.0f;
    m_LastTargetPos = tVec3();
    m_AttackMode = kAttackNone;
    m_ZBrake = m_Crashed = false;
    m_BombOffset = tVec3();
}

void cPlaneController::Reset()
{
    ResetPlaneState();
}

void cPlaneController::BindToOwner()
{
    cUnitController::BindToOwner();
}

void cPlaneController::UpdateHeadingVector() {}
void cPlaneController::MoveStep(float /*elapsed*/) {}

void cPlaneController::UpdateRotation(float elapsed)
{
    cUnitController::UpdateRotation(elapsed);
}

void cPlaneController::FollowPath()
{
    if (m_AttackMode == kAttackNone)
        cUnitController::FollowPath();
}

void cPlaneController::UpdateMaxSpeed()
{
    cUnitController::UpdateMaxSpeed();
    SetSpeed(GetActMaxSpeed());
}

void cPlaneController::Accelerate(float elapsed, float target, float& speed)
{
    cUnitController::Accelerate(elapsed, 10.0f * target, speed);
}

bool cPlaneController::CheckArrived(bool silent)
{
    return cUnitController::CheckArrived(silent);
}

float cPlaneController::GetTargetHeading()
{
    return cUnitController::GetTargetHeading();
}

float cPlaneController::GetPassRadius()
{
    return cUnitController::GetPassRadius();
}

void cPlaneController::SetPath(tArray<tVec3>* points, bool flag)
{
    cUnitController::SetPath(points, flag);
    m_NextHeight = m_DefaultHeight;
}
