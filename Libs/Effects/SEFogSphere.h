// The fog sphere part: while the camera is inside a sphere around the part (measured in the part's own
// space, so Scale scales it) it asks the server for fog of a keyed distance and the part's colour,
// weighted by how deep the camera is. It draws nothing; every update asks afresh.
#pragma once

#include "Libs/Effects/SubEffect.h"

class cSEBFogSphere : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBFogSphere)

    cSEBFogSphere();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // Negative values count as 0; the radii are used in ascending order.
    cKeyedFloat& GetRadiusInner() { return m_RadiusInner; }
    cKeyedFloat& GetRadiusOuter() { return m_RadiusOuter; }
    cKeyedFloat& GetDistance() { return m_Distance; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_RadiusInner;
    cKeyedFloat m_RadiusOuter;
    cKeyedFloat m_Distance;
};

class cSEFogSphere : public cSubEffect
{
public:
    cSEFogSphere(cEffectSystemEffect* effect, cSEBFogSphere* fog) : cSubEffect(effect, fog) {}

    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;

    // The weight of the last request (-1 when the last update made none).
    float GetLastWeight() const { return m_LastWeight; }

private:
    cSEBFogSphere& Template() const { return *static_cast<cSEBFogSphere*>(GetBase()); }

    float m_LastWeight = -1.0f;
};
