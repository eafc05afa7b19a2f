/*
 * Moves a camera smoothly from its actual state towards a target state and places the camera node
 * for drawing. Each logic step runs Update: modifiers change the states, then the actual state
 * takes a damped step. Drawing runs ApplyToCamera, which blends the previous and actual states by
 * time, so motion stays smooth between steps. SetViewport makes the camera node and SetActive
 * hands it to the effect server, so the viewport should be set first.
 */
#include "Libs/Engine/Cameras/CameraController.h"

#include <algorithm>
#include <cmath>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Engine/EngineSettings.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/Viewport.h"

namespace
{
const tVec3 kUpAxis{0.0f, 0.0f, 1.0f};

// The value that the default message parameter carries.
constexpr float kDefaultParameterValue = 666.666f;

// Position damping and speed for the target point and distance, one degree per step for the angles.
constexpr float kDefaultPositionSpeed = 10.0f;
// The share of the remaining gap covered in one step, with the speed as upper limit. For the
// target point a gap of 100 moves 5, while a gap of 400 would move 20 and is held to 10.
constexpr float kDefaultDamp = 0.05f;

float AspectSetting(const cNumberSettingHandle& handle)
{
    const float value = handle.Get();
    // A zero or broken setting would make the cursor infinite.
    return std::isfinite(value) && value != 0.0f ? value : handle.GetDefault();
}
} // namespace

cCameraController::cCameraController()
{
    const float angleSpeed = float(kDegToRad);
    m_Param.m_Target = cCameraStateValue(kDefaultPositionSpeed, kDefaultDamp);
    m_Param.m_Distance = cCameraStateValue(kDefaultPositionSpeed, kDefaultDamp);
    m_Param.m_Rotate = cCameraStateValue(angleSpeed, kDefaultDamp);
    m_Param.m_Pitch = cCameraStateValue(angleSpeed, kDefaultDamp);
    m_Param.m_Roll = cCameraStateValue(angleSpeed, kDefaultDamp);
    m_Param.m_Fov = cCameraStateValue(angleSpeed, kDefaultDamp);
}

cCameraController::~cCameraController()
{
    InputSystem::Get()->RemoveListener(this);
    // Only an active controller has put its camera there; clearing it while inactive could take
    // away another controller's camera.
    if (m_Active)
        cEffectServer::GetInstance()->SetCamera(nullptr);
    // Out of the table first, so nothing finds a modifier while it dies.
    m_NameTable.Clear();
    // Moved to a local array, so a modifier that reaches back to the controller while it dies does
    // not disturb this loop.
    tPtrArray<cCameraModifier*> modifiers = std::move(m_Modifiers);
    for (cCameraModifier* modifier : modifiers)
        modifier->Destroy();
    // The viewport tracks the camera node and reads none once it dies.
    m_Camera = nullptr;
}

bool cCameraController::GetEffectVisibility() const
{
    return cEffectServer::GetInstance()->GetEffectVisibility();
}

void cCameraController::SetEffectVisibility(bool visible)
{
    cEffectServer::GetInstance()->SetEffectVisibility(visible);
}

void cCameraController::SetViewport(cTViewport* viewport)
{
    // The old viewport gives up the camera before the new one gets it. The node itself is made
    // once and kept for later viewports.
    if (m_Viewport != nullptr)
        m_Viewport->SetCamera(nullptr);
    m_Viewport = viewport;
    if (viewport == nullptr)
        return;
    if (!m_Camera)
    {
        m_Camera = new cTCamera();
        m_Camera->Register();
    }
    viewport->SetCamera(m_Camera);
}

void cCameraController::SetActive(bool active)
{
    if (active == m_Active)
        return;
    m_Active = active;
    if (active)
    {
        InputSystem::Get()->AddListener(this, &cCameraController::OnInputEvent);
        cEffectServer::GetInstance()->SetCamera(m_Camera);
        // Makes Update announce the arrival even if the camera already stands at its target.
        m_Moving = true;
    }
    else
    {
        InputSystem::Get()->RemoveListener(this);
        cEffectServer::GetInstance()->SetCamera(nullptr);
    }
    for (cCameraModifier* modifier : m_Modifiers)
        modifier->SetActive(active);
}

void cCameraController::AddModifier(const cString& name, cCameraModifier* modifier)
{
    if (modifier == nullptr)
        return;
    // The controller now owns the modifier and destroys it in its destructor. The order of adding
    // is the order in which modifiers are applied.
    m_Modifiers.Add(modifier);
    m_NameTable.Insert(name, modifier);
}

cCameraModifier* cCameraController::FindNamed(const cString& name) const
{
    return m_NameTable.Find(name);
}

void cCameraController::OnInputEvent(cMouseEvent* event)
{
    if (event == nullptr || event->type != kMouseMove)
        return;
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    if (mouse == nullptr)
        return;
    // The event only says that the mouse moved; the position comes from the device and is divided
    // by the aspect settings.
    m_CursorX = mouse->GetLastX() / AspectSetting(kAspectXSetting);
    m_CursorY = mouse->GetLastY() / AspectSetting(kAspectYSetting);
}

void cCameraController::MoveActualTowardsTarget()
{
    const tVec3 d = m_Target.m_cTarget - m_Actual.m_cTarget;
    const float length = d.Length();
    // The point moves as a whole along a straight line, with one limit for its length rather than
    // one for each axis. The test also keeps a zero length out of the division below.
    if (length > 0.0f)
    {
        const float step = std::min(length * m_Param.m_Target.GetDamp(), m_Param.m_Target.GetSpeed());
        m_Actual.m_cTarget += d * (step / length);
    }
    // The angles are not wrapped here: a long way round is taken as it is.
    m_Actual.m_nDistance += m_Param.m_Distance.Step(m_Target.m_nDistance - m_Actual.m_nDistance);
    m_Actual.m_nRotate += m_Param.m_Rotate.Step(m_Target.m_nRotate - m_Actual.m_nRotate);
    m_Actual.m_nPitch += m_Param.m_Pitch.Step(m_Target.m_nPitch - m_Actual.m_nPitch);
    m_Actual.m_nRoll += m_Param.m_Roll.Step(m_Target.m_nRoll - m_Actual.m_nRoll);
    m_Actual.m_nFov += m_Param.m_Fov.Step(m_Target.m_nFov - m_Actual.m_nFov);
}

void cCameraController::Update(float time)
{
    if (!m_Active)
    {
        SetLastUpdateTime(time);
        return;
    }
    // Saved before the modifiers run, since they may change the actual state as well as the
    // target.
    m_Previous.Assign(m_Actual);
    for (cCameraModifier* modifier : m_Modifiers)
    {
        // A modifier that returns false ends the chain, so those added after it are skipped for
        // this step.
        if (modifier->IsActive() && !modifier->Apply(m_Target, m_Actual))
            break;
    }
    if (m_Actual.Differs(m_Target))
        m_Moving = true;
    MoveActualTowardsTarget();
    if (m_Moving && m_Actual.IsEqual(m_Target))
    {
        // Cleared before the message goes out, so one move is announced once; a new difference
        // from the target sets it again.
        m_Moving = false;
        tMessageParameter<float> parameter(kDefaultParameterValue);
        GetMessageManager()->Dispatch(this, int32_t(GetClassDescriptor()->GetClassId()), kMessageArrived, cString(),
                                      &parameter);
    }
    // The first step has no earlier state to blend from, so both states are made equal and the
    // camera does not glide in from its defaults.
    if (!m_UpdatedOnce)
    {
        m_Previous.Assign(m_Actual);
        m_UpdatedOnce = true;
    }
    SetLastUpdateTime(time);
}

void cCameraController::OnAnimLogicTimer(float)
{
    // The step is stamped with the time of this domain, so the time given to ApplyToCamera must
    // come from the same clock for the blend to fit.
    Update(GetTimeManager()->GetTime(kAnimLogicDomain));
}

cCameraState cCameraController::GetShownState(float time) const
{
    // Time 0 asks for the actual state without blending.
    if (time == 0.0f || !m_UpdatedOnce || m_Actual.IsNear(m_Target, kNearTolerance))
        return m_Actual;
    // Between two steps only: a late frame holds the actual state instead of running ahead of it, and
    // a time before the last step does not run back past the previous one.
    const float f = std::clamp((time - m_LastUpdateTime) * kStepsPerSecond, 0.0f, 1.0f);
    // Half a step after the last update f is 0.5 and the view lies midway between the two states,
    // so the picture trails the actual state by up to one step.
    return cCameraState::Interpolate(m_Previous, m_Actual, f);
}

// Angles are in radians. With rotate and pitch 0 the camera looks along +y: for a target at the
// origin and distance 10 the eye is at (0, -10, 0), right is +x and up is +z. Pitch must stay
// short of straight up or down, where the direction is parallel to the up axis and the cross
// product gives no right vector.
tMatrix4 cCameraController::BuildCameraMatrix(const cCameraState& state)
{
    const float r = state.m_nRotate;
    const float p = state.m_nPitch;
    const tVec3 direction =
        tVec3(std::sin(r) * std::cos(p), std::cos(r) * std::cos(p), std::sin(p)).Normalized();
    const tVec3 eye = state.m_cTarget - direction * state.m_nDistance;
    const tVec3 right = direction.Cross(kUpAxis).Normalized();
    const tVec3 up = right.Cross(direction).Normalized();
    // The rows are right, up, viewing direction and eye position.
    const tMatrix4 basis(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, direction.x, direction.y,
                         direction.z, 0.0f, eye.x, eye.y, eye.z, 1.0f);
    const float c = std::cos(state.m_nRoll);
    const float s = std::sin(state.m_nRoll);
    tMatrix4 roll = tMatrix4::Identity;
    roll[0] = c;
    roll[1] = s;
    roll[4] = -s;
    roll[5] = c;
    // Roll first: the camera turns about its own viewing axis.
    return tMatrix4::Multiply(basis, roll);
}

void cCameraController::ApplyToCamera(float time)
{
    if (m_Viewport == nullptr || !m_Active || !m_Camera)
        return;
    const cCameraState shown = GetShownState(time);
    m_Camera->SetFieldOfView(shown.m_nFov);
    m_Camera->SetLocalMatrix(BuildCameraMatrix(shown));
    m_Viewport->SetCamera(m_Camera);
    // Runs after the camera is placed, so modifiers work on the final view of this frame. Here no
    // modifier can stop those after it.
    for (cCameraModifier* modifier : m_Modifiers)
    {
        if (modifier->IsActive())
            modifier->PostApply(m_Viewport);
    }
}

void cCameraController::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cCameraController;
    // This value lives in the effect server, so controllers share it; setting it through one
    // changes it for the others.
    descriptor.AddProperty(cProperty::InitBool<&T::GetEffectVisibility, &T::SetEffectVisibility>("EffectVisibility"));
    FillCameraMemberInPlace(descriptor.AddProperty(
        cProperty::InitObjectPtr<&T::GetStateActualObject, &T::SetStateActualObject>("m_cStateActual")));
    FillCameraMemberInPlace(descriptor.AddProperty(
        cProperty::InitObjectPtr<&T::GetStateTargetObject, &T::SetStateTargetObject>("m_cStateTarget")));
    FillCameraMemberInPlace(descriptor.AddProperty(
        cProperty::InitObjectPtr<&T::GetStateParamObject, &T::SetStateParamObject>("m_cStateParam")));
}

QV_DEFINE_DESCRIPTOR(cCameraController, cReferencedObject, Creatable, &cCameraController::DescribeClass)
