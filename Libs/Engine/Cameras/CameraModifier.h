// Camera modifiers: the pluggable behaviours of the camera controller (CameraController.h). Once per
// logic step each active modifier edits the target state in the controller's list order (false from
// Apply ends the chain for that step); once per drawn frame each active modifier may work on the finished
// camera node (PostApply). The controller owns its modifiers and deletes them. Here: the base, mouse
// turning and tilting (cRollCamera), zoom by wheel or drag (cZoomCamera), scrolling at the screen edges
// (cScrollCamera) and the shake that effects ask for (cShakeCamera). The key framer is in
// CameraKeyframer.h. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/InputSystem.h"

class cTViewport;

class cCameraModifier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraModifier)

    cCameraModifier() = default;
    cCameraModifier(const cCameraModifier&) = delete;
    cCameraModifier& operator=(const cCameraModifier&) = delete;

    virtual void SetActive(bool active) { m_Active = active; }
    // Edits target; false stops the controller's chain for this step.
    virtual bool Apply(cCameraState& target, const cCameraState& actual) = 0;
    virtual void PostApply(cTViewport* viewport);

    bool IsActive() const { return m_Active; }

private:
    bool m_Active = false;
};

// Turns (x) and tilts (y) the target with the mouse while its middle button is held.
class cRollCamera : public cCameraModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cRollCamera)

    cRollCamera();
    ~cRollCamera() override;

    // Switching on listens to the input and forgets movement gathered before.
    void SetActive(bool active) override;
    bool Apply(cCameraState& target, const cCameraState& actual) override;
    virtual void SetInvert(bool invert) { m_Invert = invert; }
    virtual bool GetInvert() const { return m_Invert; }

    void OnInputEvent(cMouseEvent* event);

    float m_Sensitivity;
    float m_MinPitch;
    float m_MaxPitch;
    float m_AccumulatedX = 0.0f;
    float m_AccumulatedY = 0.0f;

private:
    bool m_Invert = false;
};

// The target distance by the wheel, or by dragging with the left button while the Ctrl key is held.
class cZoomCamera : public cCameraModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cZoomCamera)

    // One step brings the camera this much closer; a step back is its reciprocal as a float.
    static constexpr float kStepIn = 0.995f;
    static constexpr float kStepOut = 1.0050251f;

    cZoomCamera() = default;
    ~cZoomCamera() override;

    void SetActive(bool active) override;
    bool Apply(cCameraState& target, const cCameraState& actual) override;

    void OnInputEvent(cMouseEvent* event);

    float m_Speed = 1.0f;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 1000000.0f;
    int32_t m_PendingSteps = 0;
};

// Moves the target over the ground while the cursor rests at a screen edge (the mouse device's edge
// flags), by an amount that grows with the actual distance.
class cScrollCamera : public cCameraModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cScrollCamera)

    bool Apply(cCameraState& target, const cCameraState& actual) override;

    float m_Speed = 1.0f;
};

// Turns the drawn camera about its own axes by the shake that effects accumulated since the last frame.
class cShakeCamera : public cCameraModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cShakeCamera)

    bool Apply(cCameraState& target, const cCameraState& actual) override;
    void PostApply(cTViewport* viewport) override;
};
