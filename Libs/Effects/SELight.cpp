/*
 * Drives one light node from keyed curves. The template publishes the curves as properties and
 * creates the live part, which makes its node once in the constructor and then overwrites the
 * node's values on each update. Rendering only passes that node on, so what is drawn is the state
 * left by the last Update. No value is accumulated between updates: intensity, ranges, colour and
 * place follow from t, the matrix and the keys alone.
 */
#include "Libs/Effects/SELight.h"

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
constexpr int32_t kPointLight = 0;
constexpr int32_t kEffectLightMode = 2;
} // namespace

void cSEBLight::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBLight;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Light"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetGroupID, &C::SetGroupID>("GroupID"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetIntensity>("Intensity"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetLightPosition>("Position"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetRanges>("Ranges"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetLightColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cSEBLight, cSubEffectBase, Creatable, &cSEBLight::DescribeClass)

cSEBLight::cSEBLight()
{
    SubEffects::SetDefaultKey(m_Intensity, 1.0f, 0.0f, 1.0f, 1.0f);
    SubEffects::SetDefaultKey(m_LightPosition, tVec3(0.0f, 0.0f, 0.0f), -1000000.0f, 1000000.0f, 100.0f);
    m_LightPosition.SetMinValueRange(-100.0f);
    SubEffects::SetDefaultKey(m_Ranges, tVec2(0.0f, 0.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_LightColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

cSubEffect* cSEBLight::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSELight(effect, this);
}

cSELight::cSELight(cEffectSystemEffect* effect, cSEBLight* light) : cSubEffect(effect, light)
{
    m_Light = new cTLight();
    m_Light->Register();
    m_Light->m_LightType = kPointLight;
    m_Light->m_LightMode = kEffectLightMode;
    m_Light->m_GroupID = light->GetGroupID();
}

void cSELight::Update(float, float, float t, float, const tMatrix4& world, uint32_t, float)
{
    cSEBLight& light = Template();
    // Curve keys are looked up on a 0 to 100 scale, so t = 0.25 reads them at 25.
    const float p = 100.0f * t;
    const float intensity = EvaluateFloatCurve(light.GetIntensity().Keys, p);
    // The node gets an intensity within 0..1 whatever the keys yield: -0.2 becomes 0 and 1.3
    // becomes 1.
    m_Light->m_Intensity = intensity < 0.0f ? 0.0f : intensity > 1.0f ? 1.0f : intensity;
    const tVec2 ranges = EvaluateVec2Curve(light.GetRanges().Keys, p);
    m_Light->m_RangeInner = ranges.x;
    m_Light->m_RangeOuter = ranges.y;
    m_Light->m_Color = EvaluateColorCurve(light.GetLightColor().Keys, p);
    // The light's place is its own position carried through the part's matrix as a point.
    const tVec3 v = EvaluateVec3Curve(light.GetLightPosition().Keys, p);
    // Copying the whole matrix keeps the part's rotation and scale; the next three lines replace
    // only the translation in elements 12 to 14. For an unrotated, unscaled part at (10, 0, 0), v
    // = (1, 2, 3) puts the light at (11, 2, 3).
    tMatrix4 place = world;
    place.m[12] = v.x * world.m[0] + v.y * world.m[4] + v.z * world.m[8] + world.m[12];
    place.m[13] = v.x * world.m[1] + v.y * world.m[5] + v.z * world.m[9] + world.m[13];
    place.m[14] = v.x * world.m[2] + v.y * world.m[6] + v.z * world.m[10] + world.m[14];
    m_Light->SetLocalMatrix(place);
    m_Light->InvalidateTransforms();
}

void cSELight::Render()
{
    m_Light->Render(0);
}
