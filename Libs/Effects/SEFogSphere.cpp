/*
 * Samples the keyed radii, distance and colour at the run's time and turns the camera's position
 * into a weighted fog request. The template holds the curves and makes the live part, which reads
 * them again on every update. Without a system, a camera or an invertible world matrix, the update
 * ends before any request.
 */
#include "Libs/Effects/SEFogSphere.h"

#include <cmath>
#include <utility>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TCamera.h"

void cSEBFogSphere::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBFogSphere;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("FogSphere"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadiusInner>("RadiusInner"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadiusOuter>("RadiusOuter"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDistance>("Distance"));
}

QV_DEFINE_DESCRIPTOR(cSEBFogSphere, cSubEffectBase, Creatable, &cSEBFogSphere::DescribeClass)

cSEBFogSphere::cSEBFogSphere()
{
    SubEffects::SetDefaultKey(m_RadiusInner, 0.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_RadiusOuter, 100.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_Distance, 1000.0f, 0.0f, 1000000.0f, 100.0f);
}

cSubEffect* cSEBFogSphere::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEFogSphere(effect, this);
}

void cSEFogSphere::Update(float, float, float t, float, const tMatrix4& world, uint32_t, float)
{
    cSEBFogSphere& fog = Template();
    const float p = 100.0f * t;
    float inner = std::fmax(EvaluateFloatCurve(fog.GetRadiusInner().Keys, p), 0.0f);
    float outer = std::fmax(EvaluateFloatCurve(fog.GetRadiusOuter().Keys, p), 0.0f);
    if (inner > outer)
        std::swap(inner, outer);
    // Cleared ahead of the early returns, so an update that makes no request does not leave the
    // previous weight standing.
    m_LastWeight = -1.0f;
    cEffectSystem* system = cEffectSystem::GetSystem();
    if (system == nullptr || !system->GetCamera())
        return;
    const float distance = std::fmax(EvaluateFloatCurve(fog.GetDistance().Keys, p), 0.0f);
    const uint32_t colour = EvaluateColorCurve(fog.GetColor().Keys, p);
    tMatrix4 toLocal = world;
    if (!toLocal.InvertAffine())
        return; // a part scaled to nothing has no inside
    const tMatrix4& eye = system->GetCamera()->GetWorldMatrix();
    // The camera's translation is taken into the part's space, so the distance and radii share
    // local units.
    const tVec3 at = toLocal.TransformPoint(tVec3(eye.m[12], eye.m[13], eye.m[14]));
    const float d = std::sqrt(at.x * at.x + at.y * at.y + at.z * at.z);
    // Linear falloff: radii 0 and 100 with d = 25 give 0.75. Testing inner first keeps equal radii
    // away from the division, and beyond outer a request of weight 0 is still made.
    const float w = d <= inner ? 1.0f : d >= outer ? 0.0f : 1.0f - (d - inner) / (outer - inner);
    m_LastWeight = w;
    system->AddFogRequest(distance, colour, w);
}
