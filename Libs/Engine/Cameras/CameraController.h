// The camera controller: the camera of a level. It keeps the actual state that is shown, the target
// state that the actual state follows with damped steps, and the previous actual state. Its logic step
// (Update, 50 times per "AnimLogic" second from a timer of the game world) lets the chain of named
// modifiers edit the target and moves the actual state towards it; its render step (ApplyToCamera,
// before each drawn frame) turns the state blended between the last two steps into the transform and
// field of view of the camera node of its viewport. The world owns one controller; the controller owns
// its modifiers. While active it listens to the input dispatcher. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Cameras/CameraModifier.h"
#include "Libs/Engine/Cameras/CameraState.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/StringHashMap.h"
#include "Libs/Scene/TCamera.h"

class cTViewport;

class cCameraController : public cReferencedObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraController)

    // Logic steps per "AnimLogic" second; the render step blends with it.
    static constexpr float kStepsPerSecond = 50.0f;
    // The message number posted when the actual state arrives at the target.
    static constexpr int32_t kMessageArrived = 0;
    // Below this the render step shows the actual state as it is.
    static constexpr float kNearTolerance = 0.001f;

    cCameraController();
    cCameraController(const cCameraController&) = delete;
    cCameraController& operator=(const cCameraController&) = delete;
    // Stops listening, deletes the modifiers and lets go of the camera node.
    ~cCameraController() override;

    static cCameraController* Create() { return new cCameraController(); }

    // Reflected accessors.
    bool GetEffectVisibility() const;
    virtual void SetEffectVisibility(bool visible);
    cCameraState* GetStateActualObject() { return &m_Actual; }
    cCameraState* GetStateTargetObject() { return &m_Target; }
    cCameraStateParam* GetStateParamObject() { return &m_Param; }
    // The embedded states are filled in place: nothing replaces them.
    virtual void SetStateActualObject(cCameraState*) {}
    virtual void SetStateTargetObject(cCameraState*) {}
    virtual void SetStateParamObject(cCameraStateParam*) {}
    // A spare slot kept in the class's interface: nothing calls it.
    virtual void OnUnused(int32_t) {}
    virtual void SetLastUpdateTime(float time) { m_LastUpdateTime = time; }

    // The old viewport loses its camera; the new one (when not null) gets the controller's camera node,
    // made and registered on first need.
    void SetViewport(cTViewport* viewport);
    cTViewport* GetViewport() const { return m_Viewport; }
    const tRefPtr<cTCamera>& GetCamera() const { return m_Camera; }

    void SetActive(bool active);
    bool IsActive() const { return m_Active; }

    // The list takes ownership. A name entered twice is found as entered first.
    void AddModifier(const cString& name, cCameraModifier* modifier);
    // Null for a name that is not in the table.
    cCameraModifier* FindNamed(const cString& name) const;
    const tPtrArray<cCameraModifier*>& GetModifiers() const { return m_Modifiers; }

    // The logic step at "AnimLogic" time.
    void Update(float time);
    // A scheduler callback for the game world's "AnimLogic" timer (50 per domain second, mode 2): runs
    // Update with the domain's current time. The timer's owner removes it before the controller dies.
    void OnAnimLogicTimer(float elapsed);
    // The render step; time 0 shows the actual state exactly.
    void ApplyToCamera(float time);
    // The state the render step shows at that time.
    cCameraState GetShownState(float time) const;
    // The camera's local matrix for a state: the basis of the viewing direction, rolled about it.
    static tMatrix4 BuildCameraMatrix(const cCameraState& state);

    void OnInputEvent(cMouseEvent* event);

    cCameraState& GetActualState() { return m_Actual; }
    cCameraState& GetTargetState() { return m_Target; }
    cCameraState& GetPreviousState() { return m_Previous; }
    cCameraStateParam& GetParam() { return m_Param; }
    float GetLastUpdateTime() const { return m_LastUpdateTime; }
    float GetCursorX() const { return m_CursorX; }
    float GetCursorY() const { return m_CursorY; }
    bool IsMoving() const { return m_Moving; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    void MoveActualTowardsTarget();

    cTViewport* m_Viewport = nullptr;
    tRefPtr<cTCamera> m_Camera;
    bool m_Active = false;
    bool m_UpdatedOnce = false;
    cCameraStateParam m_Param;
    cCameraState m_Actual;
    cCameraState m_Target;
    cCameraState m_Previous;
    float m_LastUpdateTime = 0.0f;
    tPtrArray<cCameraModifier*> m_Modifiers{1};
    tStringHashMap<cCameraModifier*> m_NameTable{31};
    float m_CursorX = 0.0f;
    float m_CursorY = 0.0f;
    bool m_Moving = false;
};
