#include "Libs/Scene/TCamera.h"

#include <cmath>

QV_DEFINE_DESCRIPTOR(cTCamera, cTNode, Creatable)

namespace
{
// A field of view of 0 would make the cotangent infinite and every projection built from it NaN; the
// half angle is kept at least this far from 0, with its sign.
constexpr float kMinHalfAngle = 1.0e-4f;

float CotangentOfHalf(float angle)
{
    float half = angle * 0.5f;
    if (std::fabs(half) < kMinHalfAngle)
        half = half < 0.0f ? -kMinHalfAngle : kMinHalfAngle;
    return std::cos(half) / std::sin(half);
}
} // namespace

cTCamera::cTCamera() : m_CotHalfFov(CotangentOfHalf(kDefaultFieldOfView)) {}

tRefPtr<cTObject> cTCamera::Clone()
{
    if (GetState() == kRequestFromFile)
        return nullptr;
    tRefPtr<cTCamera> clone = new cTCamera();
    InitNodeClone(*clone);
    clone->SetFieldOfView(m_FieldOfView);
    clone->SetPlanes(m_NearPlane, m_FarPlane);
    return clone;
}

float cTCamera::SetFieldOfView(float angle)
{
    if (angle == m_FieldOfView)
        return m_FieldOfView;
    m_FieldOfView = angle;
    ++m_ChangeCount;
    m_CotHalfFov = CotangentOfHalf(angle);
    return m_FieldOfView;
}

tClipPlanes cTCamera::SetPlanes(float nearPlane, float farPlane)
{
    if (nearPlane != m_NearPlane || farPlane != m_FarPlane)
    {
        ++m_ChangeCount;
        m_NearPlane = nearPlane;
        m_FarPlane = farPlane;
    }
    return {m_NearPlane, m_FarPlane};
}
