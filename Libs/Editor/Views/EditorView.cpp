#include "Libs/Editor/Views/EditorView.h"

#include <algorithm>
#include <numbers>

#include "Libs/Editor/Frame/EditorCtrl.h"

namespace
{
constexpr float kLeastViewRadians = float(std::numbers::pi / 180.0);
} // namespace

void cEditorLeastView::SetDistance(float distance)
{
    const tVec2 range = GetOwner().GetCameraDistanceMinMax();
    m_Distance = std::clamp(distance, range.x, range.y);
}

void cEditorLeastView::SetAngles(float rotation, float pitch)
{
    const tVec2 range = GetOwner().GetCameraPitchMinMax();
    m_Angles = tVec2(rotation * kLeastViewRadians, std::clamp(pitch, range.x, range.y) * kLeastViewRadians);
}

void cEditorLeastView::ChangeFov(float degrees)
{
    if (IsPerspective())
        m_Fov = std::clamp(m_Fov + degrees, kMinFov, kMaxFov);
}

void cEditorLeastView::Pan(const tVec2& amount)
{
    m_Target = m_Target + tVec3(amount.x, amount.y, 0.0f);
}

void cEditorLeastView::Zoom(float amount)
{
    SetDistance(m_Distance - amount);
}

void cEditorLeastView::Rotate(const tVec2& amount)
{
    const tVec2 range = GetOwner().GetCameraPitchMinMax();
    const float pitch = std::clamp(m_Angles.y / kLeastViewRadians + amount.y, range.x, range.y);
    m_Angles = tVec2(m_Angles.x + amount.x * kLeastViewRadians, pitch * kLeastViewRadians);
}

tMatrix4 cEditorLeastView::GetGridFrame() const
{
    tMatrix4 frame = tMatrix4::Identity;
    const tVec3 origin = GetOwner().GetGridPosition();
    frame[12] = origin.x;
    frame[13] = origin.y;
    frame[14] = origin.z;
    return frame;
}
