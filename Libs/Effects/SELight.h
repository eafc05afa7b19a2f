// The light part: one point light node per live part whose intensity, ranges, colour and position follow
// keyed curves over the part's window, placed with the part's world matrix and handed to the renderer
// while the part is drawn. The effect's colour and intensity do not dim it.
#pragma once

#include "Libs/Effects/SubEffect.h"
#include "Libs/Scene/TLight.h"

class cSEBLight : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBLight)

    cSEBLight();

    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    // Read by a live light once, when it is made.
    int32_t GetGroupID() const { return m_GroupID; }
    virtual void SetGroupID(int32_t group) { m_GroupID = group; }
    cKeyedFloat& GetIntensity() { return m_Intensity; }
    // The light's own Position and Color: found by name before the part's inherited ones.
    cKeyedVec3& GetLightPosition() { return m_LightPosition; }
    cKeyedVec2& GetRanges() { return m_Ranges; }
    cKeyedArgb& GetLightColor() { return m_LightColor; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    int32_t m_GroupID = 1;
    cKeyedFloat m_Intensity;
    cKeyedVec3 m_LightPosition;
    cKeyedVec2 m_Ranges;
    cKeyedArgb m_LightColor;
};

class cSELight : public cSubEffect
{
public:
    cSELight(cEffectSystemEffect* effect, cSEBLight* light);

    void Update(float elapsed, float step, float t, float dt, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    const tRefPtr<cTLight>& GetLight() const { return m_Light; }

private:
    cSEBLight& Template() const { return *static_cast<cSEBLight*>(GetBase()); }

    tRefPtr<cTLight> m_Light;
};
