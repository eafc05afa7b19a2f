/*
 * Turns mouse input into edits of the camera's target state. The turning and zooming modifiers
 * listen to the dispatcher while active: their handlers only add to accumulators, which Apply
 * consumes and clears, so several events between two steps count together and just once. Edge
 * scrolling keeps no such store and polls the mouse in its step, while the shake leaves the states
 * alone and rotates the finished camera node in PostApply.
 */
#include "Libs/Engine/Cameras/CameraModifier.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"

namespace
{
// A wheel or drag far beyond any real one must not overflow the step count.
constexpr int32_t kMaxPendingSteps = 10000;
constexpr float kScrollPerDistance = 0.02f;
constexpr float kWheelStepFactor = 0.5f;

int32_t ToPendingSteps(float steps)
{
    // Only NaN differs from itself; std::clamp would pass it through to the integer cast, which is
    // undefined for it.
    if (!(steps == steps))
        return 0;
    return int32_t(std::clamp(steps, float(-kMaxPendingSteps), float(kMaxPendingSteps)));
}

// Listens while on, stops listening when switched off; false when the flag did not change.
template <typename TModifier>
bool SwitchListening(TModifier* modifier, bool wasActive, bool active)
{
    // Acting only on a change keeps a repeated SetActive(true) from adding the listener twice.
    // Callers must therefore store the new flag after this call.
    if (wasActive == active)
        return false;
    if (active)
        InputSystem::Get()->AddListener(modifier, &TModifier::OnInputEvent);
    else
        InputSystem::Get()->RemoveListener(modifier);
    return true;
}
} // namespace

void cCameraModifier::PostApply(cTViewport*) {}

QV_DEFINE_DESCRIPTOR(cCameraModifier, cObject, NotCreatable)

cRollCamera::cRollCamera()
    : m_Sensitivity(float(kDegToRad)), m_MinPitch(float(-89.0 * kDegToRad)),
      m_MaxPitch(float(kPi / 2.0 - kDegToRad))
{
}

cRollCamera::~cRollCamera()
{
    // A modifier deleted while active must not stay registered with the dispatcher.
    InputSystem::Get()->RemoveListener(this);
}

void cRollCamera::SetActive(bool active)
{
    if (SwitchListening(this, IsActive(), active) && active)
    {
        m_AccumulatedX = 0.0f;
        m_AccumulatedY = 0.0f;
    }
    cCameraModifier::SetActive(active);
}

void cRollCamera::OnInputEvent(cMouseEvent*)
{
    cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    if (!IsActive() || mouse == nullptr || !mouse->MiddleButton())
        return;
    m_AccumulatedX += mouse->GetDeltaX();
    m_AccumulatedY += mouse->GetDeltaY();
}

bool cRollCamera::Apply(cCameraState& target, const cCameraState&)
{
    // With the default sensitivity one unit of movement is one degree: 10 units of y take a pitch
    // of 30 degrees to 20.
    const float dx = m_Sensitivity * m_AccumulatedX;
    float dy = m_Sensitivity * m_AccumulatedY;
    if (m_Invert)
        dy = -dy;
    m_AccumulatedX = 0.0f;
    m_AccumulatedY = 0.0f;
    target.m_nRotate += dx;
    // std::clamp needs ordered bounds; if the maximum is set below the minimum, the minimum wins.
    target.m_nPitch = std::clamp(target.m_nPitch - dy, m_MinPitch, std::max(m_MinPitch, m_MaxPitch));
    return true;
}

QV_DEFINE_DESCRIPTOR(cRollCamera, cCameraModifier, Creatable)

cZoomCamera::~cZoomCamera()
{
    InputSystem::Get()->RemoveListener(this);
}

void cZoomCamera::SetActive(bool active)
{
    SwitchListening(this, IsActive(), active);
    cCameraModifier::SetActive(active);
}

void cZoomCamera::OnInputEvent(cMouseEvent* event)
{
    InputSystem* input = InputSystem::Get();
    cMouseDevice* mouse = input->GetMouse();
    cKeyboardDevice* keyboard = input->GetKeyboard();
    if (mouse != nullptr && keyboard != nullptr && keyboard->IsKeyDown(kKeyCtrl) && mouse->LeftButton())
    {
        // Moving by a positive y lowers the count, which lengthens the distance. The cast drops
        // fractions, so from 0 a movement worth 0.6 steps adds nothing.
        m_PendingSteps = ToPendingSteps(float(m_PendingSteps) - m_Speed * mouse->GetDeltaY());
        return;
    }
    // At speed 1 a wheelDelta of 120 adds 60 steps, and 0.995 to the 60th shrinks the distance to
    // about 74 percent.
    if (event != nullptr && event->type == kMouseWheel)
        m_PendingSteps = ToPendingSteps(m_Speed * float(event->wheelDelta) * kWheelStepFactor + float(m_PendingSteps));
}

bool cZoomCamera::Apply(cCameraState& target, const cCameraState&)
{
    float distance = target.m_nDistance;
    for (; m_PendingSteps > 0; --m_PendingSteps)
        distance *= kStepIn;
    for (; m_PendingSteps < 0; ++m_PendingSteps)
        distance *= kStepOut;
    target.m_nDistance = std::clamp(distance, m_MinDistance, std::max(m_MinDistance, m_MaxDistance));
    return true;
}

QV_DEFINE_DESCRIPTOR(cZoomCamera, cCameraModifier, Creatable)

bool cScrollCamera::Apply(cCameraState& target, const cCameraState& actual)
{
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    if (mouse == nullptr)
        return true;
    const float s = std::sin(target.m_nRotate) * m_Speed;
    const float c = std::cos(target.m_nRotate) * m_Speed;
    // At an actual distance of 100 and speed 1 the target moves 2 units per step along each
    // touched edge's axis.
    const float k = actual.m_nDistance * kScrollPerDistance;
    tVec3& point = target.m_cTarget;
    // x moves across the viewing direction, y along it (the top edge forwards).
    if (mouse->GetEdgeX() < 0)
    {
        point.x -= c * k;
        point.y += s * k;
    }
    else if (mouse->GetEdgeX() > 0)
    {
        point.x += c * k;
        point.y -= s * k;
    }
    if (mouse->GetEdgeY() < 0)
    {
        point.x += s * k;
        point.y += c * k;
    }
    else if (mouse->GetEdgeY() > 0)
    {
        point.x -= s * k;
        point.y -= c * k;
    }
    return true;
}

QV_DEFINE_DESCRIPTOR(cScrollCamera, cCameraModifier, Creatable)

bool cShakeCamera::Apply(cCameraState&, const cCameraState&)
{
    return true;
}

void cShakeCamera::PostApply(cTViewport* viewport)
{
    if (viewport == nullptr)
        return;
    const tRefPtr<cTCamera> camera = viewport->GetCamera();
    if (!camera)
        return;
    // Slowed game time weakens the shake and stopped time cancels it, but faster time doesn't
    // strengthen it: at speed 0.5 a shake of 4 degrees turns the camera by 2.
    const float k = std::min(GetTimeManager()->GetSpeed(kGameLogicDomain), 1.0f);
    const tVec3 shake = cEffectServer::GetInstance()->TakeCameraShake();
    const tMatrix4 rotation = tMatrix4::FromEulerAngles(shake * (k * float(kDegToRad)));
    // The rotation goes first, so the shake turns the camera about its own axes.
    camera->SetLocalMatrix(tMatrix4::Multiply(camera->GetLocalMatrix(), rotation));
}

QV_DEFINE_DESCRIPTOR(cShakeCamera, cCameraModifier, Creatable)
