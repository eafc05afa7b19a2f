/*
 * Turns the template's curves and the camera's distance into an oscillating offset. Update
 * advances its own clock, evaluates the curves at the effect's progress, weakens the amplitudes
 * with distance and passes the result to the effect server. The clock belongs to the live part and
 * runs on until Reset, while the keyed values are read from the template at every use.
 */
#include "Libs/Effects/SECameraShake.h"

#include <cmath>

#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TCamera.h"

void cSEBCameraShake::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBCameraShake;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("CameraShake"));
    // A shake has no size, turn or colour of its own.
    for (const char* name : {"Scale", "Rotate", "Color"})
        if (cProperty* hidden = descriptor.OverrideProperty(cString(name)))
            hidden->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitVec3<&C::GetFrequency, &C::SetFrequency>("Frequency"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadiusInner>("RadiusInner"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadius>("Radius"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetIntensity>("Intensity"));
}

QV_DEFINE_DESCRIPTOR(cSEBCameraShake, cSubEffectBase, Creatable, &cSEBCameraShake::DescribeClass)

cSEBCameraShake::cSEBCameraShake()
{
    SubEffects::SetDefaultKey(m_RadiusInner, 0.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_Radius, 100.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_Intensity, tVec3(50.0f, 50.0f, 50.0f), 0.0f, 1000000.0f, 100.0f);
}

cSubEffect* cSEBCameraShake::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSECameraShake(effect, this);
}

cSECameraShake::cSECameraShake(cEffectSystemEffect* effect, cSEBCameraShake* shake) : cSubEffect(effect, shake) {}

void cSECameraShake::Update(float, float step, float t, float, const tMatrix4& world, uint32_t, float)
{
    cSEBCameraShake& shake = Template();
    const float p = 100.0f * t;
    // The clock runs on even without a camera or out of range, so a camera that comes near joins
    // the oscillation in mid-phase.
    m_ShakeTime += step;
    const float a = EvaluateFloatCurve(shake.GetRadiusInner().Keys, p);
    const float b = EvaluateFloatCurve(shake.GetRadius().Keys, p);
    const float inner = a < b ? a : b;
    const float outer = a < b ? b : a;
    // Cleared before the early returns, so that GetLastOffset does not show a stale shake.
    m_LastOffset = tVec3::Zero;
    cEffectServer* server = cEffectServer::GetInstance();
    if (server == nullptr || !server->GetCamera())
        return;
    const tVec3 amplitude = EvaluateVec3Curve(shake.GetIntensity().Keys, p);
    const tMatrix4& eye = server->GetCamera()->GetWorldMatrix();
    const tVec3 apart(eye.m[12] - world.m[12], eye.m[13] - world.m[13], eye.m[14] - world.m[14]);
    const float d = std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z);
    // Written as a negation so that a NaN distance leaves too. With equal radii, a distance that
    // passes is also below inner, so the division below never meets a zero divisor.
    if (!(d < outer))
        return;
    // With radii 20 and 100, a distance of 40 gives 1 - 20 / 80 = 0.75.
    const float f = d < inner ? 1.0f : 1.0f - (d - inner) / (outer - inner);
    const tVec3& frequency = shake.GetFrequency();
    // The cosine gives the full amplitude at clock zero; a frequency of 1 reaches the opposite
    // extreme at 0.5.
    m_LastOffset = tVec3(amplitude.x * f * std::cos(float(kTwoPi) * frequency.x * m_ShakeTime),
                         amplitude.y * f * std::cos(float(kTwoPi) * frequency.y * m_ShakeTime),
                         amplitude.z * f * std::cos(float(kTwoPi) * frequency.z * m_ShakeTime));
    server->OfferCameraShake(m_LastOffset);
}
