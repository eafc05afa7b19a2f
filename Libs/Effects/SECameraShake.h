// The camera shake part: while the camera is near, each update offers the server a three-axis shake from
// keyed amplitudes, per-axis frequencies and the camera's distance, falling off between the two radii.
// It draws nothing; the camera takes the frame's shake once per frame.
#pragma once

#include "Libs/Effects/SubEffect.h"

class cSEBCameraShake : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBCameraShake)

    cSEBCameraShake();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // Oscillations per second of shake time along x, y and z.
    const tVec3& GetFrequency() const { return m_Frequency; }
    virtual void SetFrequency(const tVec3& frequency) { m_Frequency = frequency; }
    // The two radii of the fall-off, used in ascending order.
    cKeyedFloat& GetRadiusInner() { return m_RadiusInner; }
    cKeyedFloat& GetRadius() { return m_Radius; }
    cKeyedVec3& GetIntensity() { return m_Intensity; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tVec3 m_Frequency{1.0f, 3.0f, 5.0f};
    cKeyedFloat m_RadiusInner;
    cKeyedFloat m_Radius;
    cKeyedVec3 m_Intensity;
};

class cSECameraShake : public cSubEffect
{
public:
    cSECameraShake(cEffectSystemEffect* effect, cSEBCameraShake* shake);

    void Reset() override { m_ShakeTime = 0.0f; }
    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;

    float GetShakeTime() const { return m_ShakeTime; }
    // The offset of the last update that reached the server (zero when none did).
    const tVec3& GetLastOffset() const { return m_LastOffset; }

private:
    cSEBCameraShake& Template() const { return *static_cast<cSEBCameraShake*>(GetBase()); }

    float m_ShakeTime = 0.0f;
    tVec3 m_LastOffset;
};
