// cTCamera: the scene node that carries a view's projection parameters; its node transform is the
// eye. The viewport builds the projection from it (with the aspect of its own rectangle) and rebuilds
// it only when ChangeCount has moved, so the parameters change only through the setters. A negative
// field of view asks for an orthographic projection whose view height is its magnitude.
#pragma once

#include <cstdint>

#include "Libs/Scene/TNode.h"

struct tClipPlanes
{
    float nearPlane;
    float farPlane;
};

class cTCamera : public cTNode
{
public:
    QV_DECLARE_DESCRIPTOR(cTCamera)

    static constexpr float kDefaultFieldOfView = 1.2566371f; // 72 degrees
    static constexpr float kDefaultNearPlane = 1.0f;
    static constexpr float kDefaultFarPlane = 1000000.0f;

    cTCamera();

    // A registered camera with the node data and this camera's parameters, set through the setters,
    // so that the copy's ChangeCount counts its own changes.
    tRefPtr<cTObject> Clone() override;

    // Equal to the current value: nothing changes. Otherwise ChangeCount moves on by one.
    float SetFieldOfView(float angle);
    // Both equal to the current values: nothing changes; otherwise one ChangeCount for the pair.
    tClipPlanes SetPlanes(float nearPlane, float farPlane);

    float GetFieldOfView() const { return m_FieldOfView; }
    // The cotangent of half the field of view, never infinite (see the .cpp).
    float GetCotHalfFov() const { return m_CotHalfFov; }
    float GetNearPlane() const { return m_NearPlane; }
    float GetFarPlane() const { return m_FarPlane; }
    uint32_t GetChangeCount() const { return m_ChangeCount; }
    bool IsOrthographic() const { return m_FieldOfView < 0.0f; }

private:
    float m_FieldOfView = kDefaultFieldOfView;
    float m_CotHalfFov;
    float m_NearPlane = kDefaultNearPlane;
    float m_FarPlane = kDefaultFarPlane;
    uint32_t m_ChangeCount = 0;
};
