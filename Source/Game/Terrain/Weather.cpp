/*
 * Hands the level's fog to the view, keeps a looping table of wind gusts and drives four weather
 * effects. The setters that shape the wind rebuild the table at once, and GetWindAt reads it by
 * time. StartEffects must have run before Update can do anything with the effects, because it
 * creates them through the world. From then on Update places the twister and aims the wind
 * modifier.
 */
#include "Source/Game/Terrain/Weather.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Source/Game/Terrain/OctaveNoise.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
// The order must follow eEffect, since StartEffects uses the enum value as the index into these
// names.
const char* const kEffectNames[cWeather::kEffectCount] = {"SandStorm", "Debris", "Twister", "WindModifier"};
const tVec3 kNoWind;
} // namespace

void cWeather::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cWeather;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFogMinRange, &T::SetFogMinRange>("FogMinRange"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFogMaxRange, &T::SetFogMaxRange>("FogMaxRange"));
    descriptor.AddProperty(cProperty::InitColor<&T::GetFogColor, &T::SetFogColor>("FogColor"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetWindTableLength, &T::SetWindTableLength>("WindTableLength"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetWindTableOctaves, &T::SetWindTableOctaves>("WindTableOctaves"));
    descriptor.AddProperty(
        cProperty::InitFloat<&T::GetWindTablePersistence, &T::SetWindTablePersistence>("WindTablePersistence"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetWindFrequency, &T::SetWindFrequency>("WindFrequency"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetWindDirection, &T::SetWindDirection>("WindDirection"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetWindStrength, &T::SetWindStrength>("WindStrength"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetActTime, &T::SetActTime>("ActTime"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

QV_DEFINE_DESCRIPTOR(cWeather, cObject, Creatable, &cWeather::DescribeClass)

cWeather::cWeather() { RebuildWindTable(); }

cWeather::~cWeather()
{
    for (int32_t i = kEffectCount - 1; i >= 0; --i)
        m_Effects[i].reset();
}

void cWeather::SetFogMinRange(float value) { m_FogMinRange = value; }
void cWeather::SetFogMaxRange(float value) { m_FogMaxRange = value; }
void cWeather::SetFogColor(uint32_t value) { m_FogColor = value; }

void cWeather::SetWindTableLength(int32_t value)
{
    m_WindTableLength = value;
    RebuildWindTable();
}

void cWeather::SetWindTableOctaves(int32_t value)
{
    m_WindTableOctaves = value;
    RebuildWindTable();
}

void cWeather::SetWindTablePersistence(float value)
{
    m_WindTablePersistence = value;
    RebuildWindTable();
}

void cWeather::SetWindFrequency(float value)
{
    m_WindFrequency = value;
    RebuildWindTable();
}

// Stores a unit vector, so (3, 4, 0) becomes (0.6, 0.8, 0). A zero vector stays zero instead of
// being divided by its length, and the whole table is then zero.
void cWeather::SetWindDirection(tVec3 value)
{
    const float length = value.Length();
    m_WindDirection = length == 0.0f ? tVec3() : tVec3(value.x / length, value.y / length, value.z / length);
    RebuildWindTable();
}

// No rebuild is needed: the table holds gusts without the strength, which Update applies when it
// aims the wind modifier.
void cWeather::SetWindStrength(float value) { m_WindStrength = value; }
void cWeather::SetActTime(float value) { m_ActTime = value; }

void cWeather::BuildWindTable(int32_t length)
{
    const int32_t n = length > 0 ? length : 0;
    m_WindTable.SetCount(n);
    const cOctaveNoise noise(m_WindTableOctaves, m_WindTablePersistence);
    // The member itself is raised to 1, so the getter reports the raised value. This also keeps
    // the blend length m below from exceeding n.
    if (m_WindFrequency < 1.0f)
        m_WindFrequency = 1.0f;
    const double frequency = double(m_WindFrequency);
    const auto sample = [&](int32_t i) {
        const float v = noise.Noise(float(double(i) / double(n) * frequency * kPi)) + 1.0f;
        return m_WindDirection * (0.5f * v);
    };
    for (int32_t i = 0; i < n; ++i)
        m_WindTable[i] = sample(i);
    // The first entries blend from the noise just past the end into their own, so the table loops
    // without a jump.
    const int32_t m = int32_t(1.0 / frequency * double(n));
    // With n = 2000 and frequency 4, m is 500: entry 0 is sample(2000), which continues from entry
    // 1999, entry 250 is an even mix, and from entry 500 on the plain samples stand. At frequency
    // 1 the blend spans the whole table.
    for (int32_t j = 0; j < m && j < n; ++j)
    {
        const tVec3 w = sample(n + j);
        const float t = float(double(j) / double(m));
        m_WindTable[j] = m_WindTable[j] * t + w * (1.0f - t);
    }
}

const tVec3& cWeather::GetWindAt(float t) const
{
    const int32_t n = m_WindTable.GetCount();
    if (n == 0)
        return kNoWind;
    // In double, so that a far time cannot overflow the integer conversion; a time that is no number
    // reads the first entry.
    if (!std::isfinite(t))
        return m_WindTable[0];
    double time = double(t);
    if (time < 0.0)
    {
        // With n = 2000, t = -3 gives k = 3 and entry 1997. For t = -2000, k is 0 and time becomes
        // n, which the fmod below wraps to entry 0.
        const double k = std::fmod(std::trunc(-time), double(n));
        time = double(n) - k;
    }
    const int32_t index = int32_t(std::fmod(std::trunc(time), double(n)));
    return m_WindTable[index >= 0 && index < n ? index : 0];
}

void cWeather::StartEffects()
{
    cEnvironmentWorld& world = GetEnvironmentWorld();
    for (int32_t i = 0; i < kEffectCount; ++i)
        if (!m_Effects[i])
            m_Effects[i].reset(world.CreateWeatherEffect(kEffectNames[i]));
    // The twister is left out because Update starts it, once it has picked a place for it.
    for (eEffect effect : {kSandStorm, kDebris, kWindModifier})
        if (m_Effects[effect])
            m_Effects[effect]->Start();
}

void cWeather::Update()
{
    cEnvironmentWorld& world = GetEnvironmentWorld();
    world.SetViewFog(m_FogMinRange, m_FogMaxRange, m_FogColor);
    m_ActTime = world.GetGameLogicTime();

    // An idle twister is put at a random spot and started, so it moves each time it ends. Without
    // a height map it stays idle and is tried again next frame.
    if (cWeatherEffect* twister = m_Effects[kTwister].get(); twister != nullptr && !twister->IsActive())
    {
        if (const cTerrainMap* heights = world.FindMap("HeightMap"))
        {
            const float extentX = float(heights->GetWidth()) * heights->GetBlockSize().x;
            const float extentY = float(heights->GetHeight()) * heights->GetBlockSize().y;
            const int32_t r1 = GetRandomInt(0, 0, 32767);
            const int32_t r2 = GetRandomInt(0, 0, 32767);
            twister->SetTransform(tQuat::Identity,
                                  tVec3(float(r1) * extentX / 32767.0f, float(r2) * extentY / 32767.0f, 0.0f));
            twister->Start();
        }
    }
    if (cWeatherEffect* wind = m_Effects[kWindModifier].get(); wind != nullptr && wind->IsActive())
        wind->AimFromTo(tVec3(), m_WindDirection * m_WindStrength);
}
