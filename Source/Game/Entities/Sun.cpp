/*
 * Turns the entity a little on each timer call and writes the light its new pose gives into the
 * environment world, which all suns share. OnTimer counts the seconds, lets Advance rotate the sun
 * unless its stop time has passed, and then has Apply read the world matrix back, so the turn must
 * come before the evaluation. Apply reduces the matrix to one angle and looks up the curves with
 * it. Construction enters the sun in a shared list and starts its timer; destruction undoes both.
 */
#include "Source/Game/Entities/Sun.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"

namespace
{
tArray<cSun*>& Suns()
{
    static tArray<cSun*> suns;
    return suns;
}

// Frames are sun angles in degrees, hence 0 to 180 for every curve. Only the top value differs: 4
// for the light intensity, 1 for the rest.
void SetLimits(cKeyedValue& curve, float maxValue)
{
    curve.SetMinFrameLimit(0.0f);
    curve.SetMaxFrameLimit(180.0f);
    curve.SetMinValueLimit(0.0f);
    curve.SetMaxValueLimit(maxValue);
    curve.SetMinFrameRange(0.0f);
    curve.SetMaxFrameRange(180.0f);
    curve.SetMinValueRange(0.0f);
    curve.SetMaxValueRange(maxValue);
}

void InitFloatCurve(cKeyedFloat& curve, float value, float maxValue)
{
    SetLimits(curve, maxValue);
    curve.Keys.Add(tKeyFrame<float>{0.0f, value});
}

void InitColorCurve(cKeyedArgbF& curve, float grey)
{
    SetLimits(curve, 1.0f);
    curve.Keys.Add(tKeyFrame<tColorF>{0.0f, tColorF{grey, grey, grey, 1.0f}});
}

// Clamps before the cast, because converting an out-of-range float to an integer type is
// undefined. 0.3 gives 76.5 and so 76; 2.0 gives 510 and so 255.
uint8_t ColorByte(float component)
{
    const float scaled = std::trunc(component * 255.0f);
    return uint8_t(scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled));
}
} // namespace

tColorF EvaluateColorCurve(const tArray<tKeyFrame<tColorF>>& keys, float t)
{
    // ColorToArgb clamps these, so a curve without keys ends as 0xFFFFFFFF.
    if (keys.IsEmpty())
        return tColorF{255.0f, 255.0f, 255.0f, 255.0f};
    tArray<tKeyFrame<float>> channel;
    channel.SetCount(keys.GetCount());
    float result[4];
    for (int32_t c = 0; c < 4; ++c)
    {
        for (int32_t i = 0; i < keys.GetCount(); ++i)
        {
            const tColorF& v = keys[i].Value;
            // This order has to match the braces of the returned colour, which are filled by
            // position.
            const float values[4] = {v.b, v.g, v.r, v.a};
            channel[i] = tKeyFrame<float>{keys[i].Frame, values[c]};
        }
        result[c] = EvaluateFloatCurve(channel, t);
    }
    return tColorF{result[0], result[1], result[2], result[3]};
}

uint32_t ColorToArgb(const tColorF& color)
{
    return uint32_t(ColorByte(color.b)) | uint32_t(ColorByte(color.g)) << 8 | uint32_t(ColorByte(color.r)) << 16 |
           uint32_t(ColorByte(color.a)) << 24;
}

void cSun::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cSun;
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetDurationInMinutes, &T::SetDurationInMinutes>("DurationInMinutes"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetNightWarp, &T::SetNightWarp>("NightWarp"));
    descriptor.AddProperty(cProperty::InitKeyedArgbF<&T::GetAmbientColor>("AmbientColor"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&T::GetAmbientIntensity>("AmbientIntensity"));
    descriptor.AddProperty(cProperty::InitKeyedArgbF<&T::GetLightColor>("LightColor"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&T::GetLightIntensity>("LightIntensity"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&T::GetFOWMultiplier>("FOWMultiplier"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetPriority, &T::SetPriority>("Priority"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetStopInMinutes, &T::SetStopInMinutes>("StopInMinutes"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetPassedTime, &T::SetPassedTime>("PassedTime"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cSunBase, cQVEntityBase, Creatable)
QV_DEFINE_ENTITY_DESCRIPTOR(cSun, cQVEntity, &cSun::DescribeClass)

cSun::cSun()
{
    InitColorCurve(m_AmbientColor, 0.3f);
    InitFloatCurve(m_AmbientIntensity, 1.0f, 1.0f);
    InitColorCurve(m_LightColor, 1.0f);
    InitFloatCurve(m_LightIntensity, 1.0f, 4.0f);
    InitFloatCurve(m_FOWMultiplier, 1.0f, 1.0f);
    Suns().Add(this);
    GetTimeManager()->AddTimer(kGameLogicDomain, kTimerFrequency, 1, this, &cSun::OnTimer);
}

cSun::~cSun()
{
    GetTimeManager()->RemoveTimers(this);
    tArray<cSun*>& suns = Suns();
    for (int32_t i = 0; i < suns.GetCount(); ++i)
        if (suns[i] == this)
        {
            suns.RemoveAt(i);
            break;
        }
}

const tArray<cSun*>& cSun::GetSuns() { return Suns(); }

void cSun::OnTimer(float elapsed)
{
    m_PassedTime += elapsed;
    // A negative stop time means no stop. With 2 the turning ends once 120 seconds have passed,
    // but Apply still runs and keeps renewing the light.
    if (!(m_StopInMinutes >= 0.0f && m_PassedTime / 60.0f >= m_StopInMinutes))
        Advance(elapsed);
    Apply();
}

void cSun::Advance(float elapsed)
{
    // A day of no length has no rate to turn at: the sun holds its time of day.
    if (m_DurationInMinutes == 0.0f)
        return;
    const tMatrix4 m = GetWorldMatrix();
    float rate = elapsed;
    // Night is measured at the end of half the y axis, with the sun's own height counted in. At
    // height 0 this is the same test as in Apply.
    if (-GetPosition().z >= 0.5f * m[6])
        rate = elapsed * m_NightWarp;
    const tVec3 axis = tVec3(m[0], m[1], m[2]).Normalized();
    // With a duration of 1 minute and 0.1 seconds elapsed this is -2 pi x 0.1 / 60, about -0.0105
    // radians or 0.6 degrees.
    const float angle = float(-kTwoPi * double(rate) / (60.0 * double(m_DurationInMinutes)));
    SetOrientation(GetOrientation() * tQuat::FromAxisAngle(axis.x, axis.y, axis.z, angle));
}

void cSun::Apply()
{
    cEnvironmentWorld& world = GetEnvironmentWorld();
    const tMatrix4 m = GetWorldMatrix();
    const tVec3 v = tVec3(m[4], m[5], m[6]) * 0.5f;
    float angle = 0.0f;
    if (v.z > 0.0f)
    {
        const float y = v.Normalized().y;
        // Rounding can push the component just past 1, where acos gives NaN. A y axis pointing
        // straight up gives 90, one close to +y nearly 0.
        angle = float(std::acos(double(y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y))) * 180.0 / kPi);
        world.SetSunColor(ColorToArgb(EvaluateColorCurve(m_LightColor.Keys, angle)));
        world.SetSunIntensity(EvaluateFloatCurve(m_LightIntensity.Keys, angle));
        world.SetSunDirection(tVec3(-v.x, -v.y, -v.z));
        world.EnableSunShadows(true);
    }
    else
    {
        // Returns before anything is written, so m_LastAngle keeps its old value too. By day the
        // priority is not looked at.
        for (const cSun* other : Suns())
            if (other != this && other->m_Priority > m_Priority)
                return;
        world.SetSunIntensity(0.0f);
        world.EnableSunShadows(false);
    }
    world.SetAmbientColor(ColorToArgb(EvaluateColorCurve(m_AmbientColor.Keys, angle)));
    world.SetAmbientIntensity(EvaluateFloatCurve(m_AmbientIntensity.Keys, angle));
    const float f = EvaluateFloatCurve(m_FOWMultiplier.Keys, angle);
    // Compared with the world's value and not with this sun's previous one, so small steps add up
    // until they reach 0.05.
    if (std::fabs(f - world.GetFOWMultiplier()) >= 0.05f)
        world.SetFOWMultiplier(f);
    m_LastAngle = angle;
}
