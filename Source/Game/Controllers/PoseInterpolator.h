// The pose smoothing record of a unit: the working pose that the unit controller's logic builds ten times
// a "GameLogic" second, and the last two samples between which the entity's transform is interpolated
// every frame. Embedded in the unit controller; it owns nothing. Main thread only.
#pragma once

#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

class cEntity;
class cUnitController;

class cPoseInterpolator
{
public:
    cPoseInterpolator() = default;
    virtual ~cPoseInterpolator() = default;
    cPoseInterpolator(const cPoseInterpolator&) = delete;
    cPoseInterpolator& operator=(const cPoseInterpolator&) = delete;

    virtual void SetEntity(cEntity* entity) { Entity = entity; }
    virtual cEntity*& GetEntity() { return Entity; }

    // Sets the entity and takes its pose as the working pose.
    void Attach(cEntity* entity);
    // The entity's position and rotation, and its unit controller's published heading and speeds.
    void CapturePose();
    // A new working position; a move of more than 0.5 from the controller's last checked position runs its
    // area check.
    void SetTargetPosition(const tVec3& position);
    // Publishes the working heading and speeds and takes the working pose as the newer sample.
    void AdvanceSample(float time);
    // Both samples become the working pose at the time (0: the controller's "GameLogic" time).
    void Reset(float time);
    // Places the entity between the samples, one interval behind (extrapolated past the newer one); does
    // nothing for an entity already at the newer sample unless forced.
    void Interpolate(float time, bool force);
    bool IsAttached() const { return Entity != nullptr; }

    cEntity* Entity = nullptr;
    // That entity's unit controller, found on first need.
    cUnitController* Controller = nullptr;
    tVec3 PrevPos;
    tVec3 CurPos;
    tQuat PrevRot;
    tQuat CurRot;
    float PrevTime = 0.0f;
    float CurTime = 0.0f;
    // The working pose.
    tVec3 TargetPos;
    float Heading = 0.0f;
    tQuat TargetRot;
    float CurSpeed = 0.0f;
    float CurRotSpeed = 0.0f;
    tVec3 Displacement;
};
