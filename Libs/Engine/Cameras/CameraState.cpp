/*
 * Computes with camera states, limits how fast a value follows its target, and lists the reflected
 * properties of the three classes. Interpolate is composed of Subtract, Scale and Add, so the
 * angle handling lives in Subtract and Add alone. Step keeps no memory between calls: the caller
 * passes in the remaining difference and applies the returned change itself.
 */
#include "Libs/Engine/Cameras/CameraState.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/Property.h"

void cCameraState::Assign(const cCameraState& other)
{
    m_cTarget = other.m_cTarget;
    m_nDistance = other.m_nDistance;
    m_nRotate = other.m_nRotate;
    m_nPitch = other.m_nPitch;
    m_nRoll = other.m_nRoll;
    m_nFov = other.m_nFov;
}

// The rotation is left unwrapped, so a large factor can carry it out of range. In Interpolate the
// scaled state is a difference, and the Add that follows wraps the sum.
cCameraState cCameraState::Scale(float factor) const
{
    cCameraState result;
    result.m_cTarget = m_cTarget * factor;
    result.m_nDistance = m_nDistance * factor;
    result.m_nRotate = m_nRotate * factor;
    result.m_nPitch = m_nPitch * factor;
    result.m_nRoll = m_nRoll * factor;
    result.m_nFov = m_nFov * factor;
    return result;
}

cCameraState cCameraState::Add(const cCameraState& a, const cCameraState& b)
{
    cCameraState result;
    result.m_cTarget = a.m_cTarget + b.m_cTarget;
    result.m_nDistance = a.m_nDistance + b.m_nDistance;
    result.m_nRotate = WrapAngle(a.m_nRotate + b.m_nRotate);
    result.m_nPitch = a.m_nPitch + b.m_nPitch;
    result.m_nRoll = a.m_nRoll + b.m_nRoll;
    result.m_nFov = a.m_nFov + b.m_nFov;
    return result;
}

cCameraState cCameraState::Subtract(const cCameraState& a, const cCameraState& b)
{
    cCameraState result;
    result.m_cTarget = a.m_cTarget - b.m_cTarget;
    result.m_nDistance = a.m_nDistance - b.m_nDistance;
    result.m_nRotate = WrapAngle(a.m_nRotate - b.m_nRotate);
    result.m_nPitch = a.m_nPitch - b.m_nPitch;
    result.m_nRoll = a.m_nRoll - b.m_nRoll;
    result.m_nFov = a.m_nFov - b.m_nFov;
    return result;
}

cCameraState cCameraState::Interpolate(const cCameraState& a, const cCameraState& b, float f)
{
    // For rotations 3.0 and -3.0 with f = 0.25, Subtract turns -6.0 into about 0.283, Scale makes
    // that 0.071 and Add gives 3.071. Without the wrap the blend would swing back through zero and
    // give 1.5.
    return Add(a, Subtract(b, a).Scale(f));
}

bool cCameraState::IsNear(const cCameraState& other, float tolerance) const
{
    // One tolerance serves both the target's length and the angles in radians. Wrapping puts
    // rotations 3.1 and -3.1 about 0.083 apart rather than 6.2. As the comparisons are strict, a
    // tolerance of 0 answers false even for identical states.
    return (m_cTarget - other.m_cTarget).Length() < tolerance &&
           std::fabs(WrapAngle(m_nRotate - other.m_nRotate)) < tolerance &&
           std::fabs(m_nPitch - other.m_nPitch) < tolerance && std::fabs(m_nRoll - other.m_nRoll) < tolerance &&
           std::fabs(m_nFov - other.m_nFov) < tolerance;
}

void cCameraState::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCameraState;
    // The setters are virtual, so a write through the member pointer reaches the override of a
    // derived state.
    descriptor.AddProperty(cProperty::InitVec3<&T::GetTarget, &T::SetTarget>("m_cTarget"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDistance, &T::SetDistance>("m_nDistance"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRotate, &T::SetRotate>("m_nRotate"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPitch, &T::SetPitch>("m_nPitch"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetRoll, &T::SetRoll>("m_nRoll"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFov, &T::SetFov>("m_nFov"));
}

QV_DEFINE_DESCRIPTOR(cCameraState, cObject, Creatable, &cCameraState::DescribeClass)

float cCameraStateValue::Step(float diff) const
{
    // The negated comparison also catches NaN, for which every ordered comparison is false, so a
    // broken difference yields no movement.
    if (!(std::fabs(diff) > 0.0f))
        return 0.0f;
    // With speed 0.5 and damp 0.25, a difference of 1 gives 0.25, while 4 gives 1.0 and is cut to
    // 0.5, and -4 gives -0.5. The bounds presume a speed of zero or more.
    const float step = diff * m_Damp;
    if (step > m_Speed)
        return m_Speed;
    if (step < -m_Speed)
        return -m_Speed;
    return step;
}

void cCameraStateValue::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCameraStateValue;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetSpeed, &T::SetSpeed>("Speed"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetDamp, &T::SetDamp>("Damp"));
}

QV_DEFINE_DESCRIPTOR(cCameraStateValue, cObject, NotCreatable, &cCameraStateValue::DescribeClass)

cProperty* FillCameraMemberInPlace(cProperty* property)
{
    // The attribute is a plain default one: its presence under this key is the mark.
    return property->SetAttribute(kAttributeFillInPlace, new cAttribute);
}

void cCameraStateParam::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCameraStateParam;
    // The mark goes on the property that AddProperty returns, hence the order. It matters because
    // the setters of these members are empty: an object built separately and handed to a setter
    // would be dropped with its values.
    auto add = [&descriptor](cProperty* property) { FillCameraMemberInPlace(descriptor.AddProperty(property)); };
    add(cProperty::InitObjectPtr<&T::GetTargetValue, &T::SetTargetValue>("Target"));
    add(cProperty::InitObjectPtr<&T::GetDistanceValue, &T::SetDistanceValue>("Distance"));
    add(cProperty::InitObjectPtr<&T::GetRotateValue, &T::SetRotateValue>("Rotate"));
    add(cProperty::InitObjectPtr<&T::GetPitchValue, &T::SetPitchValue>("Pitch"));
    add(cProperty::InitObjectPtr<&T::GetRollValue, &T::SetRollValue>("Roll"));
    add(cProperty::InitObjectPtr<&T::GetFovValue, &T::SetFovValue>("Fov"));
}

QV_DEFINE_DESCRIPTOR(cCameraStateParam, cObject, NotCreatable, &cCameraStateParam::DescribeClass)
