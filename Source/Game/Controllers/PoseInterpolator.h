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

    // Takes the entity's pose as both samples and as the working pose.
    void Attach(cEntity* entity);
    void SetTargetPosition(const tVec3& position) { TargetPos = position; }
    void AdvanceSample(float time);
    void Reset();
    void Interpolate(float time);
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
