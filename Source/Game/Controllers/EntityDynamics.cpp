#include "Source/Game/Controllers/EntityDynamics.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"

void cEntityDynamicsBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cEntityDynamicsBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionMass, &C::SetSuspensionMass>("SuspensionMass"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionPosX, &C::SetSuspensionPosX>("SuspensionPosX"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionPosY, &C::SetSuspensionPosY>("SuspensionPosY"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionHardnessX, &C::SetSuspensionHardnessX>("SuspensionHardnessX"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionHardnessY, &C::SetSuspensionHardnessY>("SuspensionHardnessY"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetSuspensionDamping, &C::SetSuspensionDamping>("SuspensionDamping"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetSuspensionHeightMultiplier, &C::SetSuspensionHeightMultiplier>("SuspensionHeightMultiplier"));
}

QV_DEFINE_DESCRIPTOR(cEntityDynamicsBase, cControllerBase, Creatable, &cEntityDynamicsBase::DescribeClass)

// The system's records are not reflected: they answer the descriptor of cObject.
cMassPoint::cMassPoint(const tVec3& position, uint32_t userWord, float mass)
    : m_Position(position), m_UserWord(userWord), m_Mass(mass), m_InverseMass(mass != 0.0f ? 1.0f / mass : 0.0f)
{
}

cClassDescriptor* cMassPoint::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

cMassSpring::cMassSpring(int32_t first, int32_t second, float stiffness, float damping)
    : First(first), Second(second), Stiffness(stiffness), Damping(damping)
{
}

cClassDescriptor* cMassSpring::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

cClassDescriptor* cMassSpringSystem::GetDescriptor() const
{
    return cObject::GetClassDescriptor();
}

void cMassSpringSystem::AddPoint(const cMassPoint& point)
{
    m_Points.Add(point);
}

void cMassSpringSystem::AddSpring(const cMassSpring& spring)
{
    cMassSpring added = spring;
    if (m_Points.IsValidIndex(spring.First) && m_Points.IsValidIndex(spring.Second))
    {
        const tVec3 d = m_Points[spring.Second].GetPosition() - m_Points[spring.First].GetPosition();
        added.RestLengthSquared = d.x * d.x + d.y * d.y + d.z * d.z;
        added.RestLength = std::sqrt(added.RestLengthSquared);
    }
    m_Springs.Add(added);
}

void cEntityDynamics::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitBool<&cEntityDynamics::GetShowGizmo, &cEntityDynamics::SetShowGizmo>("ShowGizmo"));
}

QV_DEFINE_DESCRIPTOR(cEntityDynamics, cController, Creatable, &cEntityDynamics::DescribeClass)

cEntityDynamics::~cEntityDynamics()
{
    ReleaseSystem();
}

void cEntityDynamics::Start()
{
    cController::Start();
    BindToOwner();
}

void cEntityDynamics::Stop()
{
    cController::Stop();
    GetTimeManager()->RemoveTimers(this);
}

void cEntityDynamics::Reset()
{
    cController::Reset();
    SetShowGizmo(false);
    // The system is the controller's: a reset frees it rather than losing it.
    ReleaseSystem();
    SetSystem(nullptr);
    for (tVec3& anchor : m_Anchors)
        anchor = tVec3();
    m_PreviousRootPosition = tVec3();
    m_Accumulator = 0.0f;
}

void cEntityDynamics::ApplyImpulse(const tVec3& /*from*/, float /*strength*/) {}

void cEntityDynamics::ReleaseSystem()
{
    if (m_System != nullptr)
        m_System->Delete();
    m_System = nullptr;
    m_BodyNode = nullptr;
}

void cEntityDynamics::UpdateDynamics(float /*elapsed*/) {}
