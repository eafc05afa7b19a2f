// Camera states: the value record that describes a camera (the point looked at, the eye's distance from
// it and four angles in radians), with the component-wise arithmetic that the camera controller and the
// key framer interpolate with; the rotation is wrapped into -pi up to pi wherever two states are added
// or subtracted, so that blends take the short way round. cCameraStateValue and cCameraStateParam hold
// the speed and damping with which the controller's actual state follows its target. All three are
// reflected so that they are stored with the level and shown in the editor. Main thread only.
#pragma once

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Vector.h"

class cProperty;

// Marks an object-pointer property whose object is embedded in its owner: reading and copying fill it.
cProperty* FillCameraMemberInPlace(cProperty* property);

class cCameraState : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraState)

    // The tolerance of IsEqual.
    static constexpr float kEqualTolerance = 0.1f;

    cCameraState() = default;
    cCameraState(const cCameraState&) = default;
    cCameraState& operator=(const cCameraState&) = default;

    const tVec3& GetTarget() const { return m_cTarget; }
    float GetDistance() const { return m_nDistance; }
    float GetRotate() const { return m_nRotate; }
    float GetPitch() const { return m_nPitch; }
    float GetRoll() const { return m_nRoll; }
    float GetFov() const { return m_nFov; }
    virtual void SetTarget(tVec3 target) { m_cTarget = target; }
    virtual void SetDistance(float distance) { m_nDistance = distance; }
    virtual void SetRotate(float rotate) { m_nRotate = rotate; }
    virtual void SetPitch(float pitch) { m_nPitch = pitch; }
    virtual void SetRoll(float roll) { m_nRoll = roll; }
    virtual void SetFov(float fov) { m_nFov = fov; }

    // Copies the eight values; the object stays what it is.
    void Assign(const cCameraState& other);
    // Each of the eight values times factor.
    cCameraState Scale(float factor) const;
    // Component-wise; the rotation of the result is wrapped.
    static cCameraState Add(const cCameraState& a, const cCameraState& b);
    static cCameraState Subtract(const cCameraState& a, const cCameraState& b);
    // a + (b - a) * f: the rotation takes the short way round. f is used as given.
    static cCameraState Interpolate(const cCameraState& a, const cCameraState& b, float f);

    // True when the target points, the wrapped rotations, the pitches, rolls and fields of view each lie
    // strictly closer than tolerance. The distances are not compared.
    bool IsNear(const cCameraState& other, float tolerance) const;
    bool IsEqual(const cCameraState& other) const { return IsNear(other, kEqualTolerance); }
    bool Differs(const cCameraState& other) const { return !IsEqual(other); }

    // Public: the controller, the key framer, scripts and the editor read and write them in place.
    tVec3 m_cTarget;
    float m_nDistance = 1.0f;
    float m_nRotate = 0.0f;
    float m_nPitch = float(-kPi / 4.0);
    float m_nRoll = 0.0f;
    float m_nFov = float(kPi / 2.0);

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};

// How one value of the actual state follows the target: at most speed per logic step, damp the
// fraction of the remaining difference covered per step.
class cCameraStateValue : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraStateValue)

    cCameraStateValue(float speed, float damp) : m_Speed(speed), m_Damp(damp) {}
    cCameraStateValue(const cCameraStateValue&) = default;
    cCameraStateValue& operator=(const cCameraStateValue&) = default;

    float GetSpeed() const { return m_Speed; }
    float GetDamp() const { return m_Damp; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }
    virtual void SetDamp(float damp) { m_Damp = damp; }

    // The change of actual towards target in one step: diff * damp, clamped to -speed .. +speed.
    float Step(float diff) const;

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_Speed;
    float m_Damp;
};

// The six values' parameters in the order target, distance, rotate, pitch, roll, fov. Loading fills the
// embedded members in place.
class cCameraStateParam : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cCameraStateParam)

    cCameraStateParam() = default;
    cCameraStateParam(const cCameraStateParam&) = default;
    cCameraStateParam& operator=(const cCameraStateParam&) = default;

    cCameraStateValue* GetTargetValue() { return &m_Target; }
    cCameraStateValue* GetDistanceValue() { return &m_Distance; }
    cCameraStateValue* GetRotateValue() { return &m_Rotate; }
    cCameraStateValue* GetPitchValue() { return &m_Pitch; }
    cCameraStateValue* GetRollValue() { return &m_Roll; }
    cCameraStateValue* GetFovValue() { return &m_Fov; }
    // The members are embedded: nothing replaces them.
    virtual void SetTargetValue(cCameraStateValue*) {}
    virtual void SetDistanceValue(cCameraStateValue*) {}
    virtual void SetRotateValue(cCameraStateValue*) {}
    virtual void SetPitchValue(cCameraStateValue*) {}
    virtual void SetRollValue(cCameraStateValue*) {}
    virtual void SetFovValue(cCameraStateValue*) {}

    cCameraStateValue m_Target{0.0f, 0.0f};
    cCameraStateValue m_Distance{0.0f, 0.0f};
    cCameraStateValue m_Rotate{0.0f, 0.0f};
    cCameraStateValue m_Pitch{0.0f, 0.0f};
    cCameraStateValue m_Roll{0.0f, 0.0f};
    cCameraStateValue m_Fov{0.0f, 0.0f};

private:
    static void DescribeClass(cClassDescriptor& descriptor);
};
