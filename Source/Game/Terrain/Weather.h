// cWeather: the weather of one level. Every frame it hands the fog distances and fog colour to the
// current view; it keeps a looping table of wind gusts along the wind direction that plant benders
// sample; and it runs four weather effects (sand storm, debris, twister, wind modifier). The live
// effect controllers come from the world (cEnvironmentWorld::CreateWeatherEffect): the effect
// templates and their controllers belong to the effect library above this one. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"

class cWeather : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWeather)

    enum eEffect : int32_t
    {
        kSandStorm,
        kDebris,
        kTwister,
        kWindModifier,
        kEffectCount
    };

    cWeather();
    ~cWeather() override;

    virtual void SetFogMinRange(float value);
    virtual void SetFogMaxRange(float value);
    virtual void SetFogColor(uint32_t value);
    virtual void SetWindTableLength(int32_t value);
    virtual void SetWindTableOctaves(int32_t value);
    virtual void SetWindTablePersistence(float value);
    virtual void SetWindFrequency(float value);
    virtual void SetWindDirection(tVec3 value);
    virtual void SetWindStrength(float value);
    virtual void SetActTime(float value);

    float GetFogMinRange() const { return m_FogMinRange; }
    float GetFogMaxRange() const { return m_FogMaxRange; }
    uint32_t GetFogColor() const { return m_FogColor; }
    int32_t GetWindTableLength() const { return m_WindTableLength; }
    int32_t GetWindTableOctaves() const { return m_WindTableOctaves; }
    float GetWindTablePersistence() const { return m_WindTablePersistence; }
    float GetWindFrequency() const { return m_WindFrequency; }
    tVec3 GetWindDirection() const { return m_WindDirection; }
    float GetWindStrength() const { return m_WindStrength; }
    float GetActTime() const { return m_ActTime; }

    // Rebuilds the table with length entries (none for a length of 0 or less).
    void BuildWindTable(int32_t length);
    // The entry for time t; a negative t counts back from the end. A table without entries answers a
    // zero vector, so readers always get something to read.
    const tVec3& GetWindAt(float t) const;
    int32_t GetWindEntryCount() const { return m_WindTable.GetCount(); }

    void StartEffects();
    void Update();
    cWeatherEffect* GetEffect(eEffect effect) const { return m_Effects[effect].get(); }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void RebuildWindTable() { BuildWindTable(m_WindTableLength); }

    float m_FogMinRange = -1.0f;
    float m_FogMaxRange = -1.0f;
    uint32_t m_FogColor = 0xFF804040u;
    int32_t m_WindTableLength = 2000;
    int32_t m_WindTableOctaves = 8;
    float m_WindTablePersistence = 0.7f;
    float m_WindFrequency = 1.0f;
    tVec3 m_WindDirection{0.7f, 0.5f, 0.0f};
    float m_WindStrength = 1.0f;
    float m_ActTime = 0.0f;
    tArray<tVec3> m_WindTable;
    std::unique_ptr<cWeatherEffect> m_Effects[kEffectCount];
};
