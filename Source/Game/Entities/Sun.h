// cSun: a level entity that drives the time of day. It turns about its own x axis, a full turn in
// DurationInMinutes game minutes, and ten times per real second hands the world the sun direction,
// colour and intensity, the ambient colour and intensity, the fog-of-war multiplier and whether the
// sun casts shadows, all read from curves keyed by the sun angle (0 to 180 degrees across the day).
// At night suns defer to a sun of strictly higher Priority.
//
// The sun is a game entity (its template cSunBase adds nothing): its orientation is the entity's rotation
// and its world matrix the one the game entity keeps. It calls itself through a "GameLogic" timer of the
// scheduler, ten times per real second, and keeps its own list of live suns as the "Suns" group. Main
// thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/KeyedValue.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Entities/QVEntity.h"

// A colour curve at t, each of its four components by the float curve rule; no keys give 255 in
// every component.
tColorF EvaluateColorCurve(const tArray<tKeyFrame<tColorF>>& keys, float t);
// Each component x 255, truncated toward zero and clamped to 0..255; b in the lowest byte, a highest.
uint32_t ColorToArgb(const tColorF& color);

class cSunBase : public cQVEntityBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSunBase)
};

class cSun : public cQVEntity
{
public:
    QV_DECLARE_DESCRIPTOR(cSun)

    // Ten calls per real second on the "GameLogic" clock.
    static constexpr float kTimerFrequency = 10.0f;

    cSun();
    ~cSun() override;
    cSun(const cSun&) = delete;
    cSun& operator=(const cSun&) = delete;

    virtual void SetDurationInMinutes(float value) { m_DurationInMinutes = value; }
    virtual void SetNightWarp(float value) { m_NightWarp = value; }
    virtual void SetPriority(int32_t value) { m_Priority = value; }
    virtual void SetStopInMinutes(float value) { m_StopInMinutes = value; }
    virtual void SetPassedTime(float value) { m_PassedTime = value; }

    float GetDurationInMinutes() const { return m_DurationInMinutes; }
    float GetNightWarp() const { return m_NightWarp; }
    int32_t GetPriority() const { return m_Priority; }
    float GetStopInMinutes() const { return m_StopInMinutes; }
    float GetPassedTime() const { return m_PassedTime; }
    cKeyedArgbF* GetAmbientColor() { return &m_AmbientColor; }
    cKeyedFloat* GetAmbientIntensity() { return &m_AmbientIntensity; }
    cKeyedArgbF* GetLightColor() { return &m_LightColor; }
    cKeyedFloat* GetLightIntensity() { return &m_LightIntensity; }
    cKeyedFloat* GetFOWMultiplier() { return &m_FOWMultiplier; }

    // The entity's rotation.
    void SetOrientation(const tQuat& orientation) { SetRot(orientation); }
    const tQuat& GetOrientation() const { return GetRot(); }

    void OnTimer(float elapsed);
    void Advance(float elapsed);
    void Apply();

    // The live suns in creation order (the "Suns" group).
    static const tArray<cSun*>& GetSuns();
    // The angle of the last evaluation of the curves.
    float GetLastAngle() const { return m_LastAngle; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_DurationInMinutes = 1.0f;
    float m_NightWarp = 1.0f;
    cKeyedArgbF m_AmbientColor;
    cKeyedFloat m_AmbientIntensity;
    cKeyedArgbF m_LightColor;
    cKeyedFloat m_LightIntensity;
    cKeyedFloat m_FOWMultiplier;
    int32_t m_Priority = 1;
    float m_StopInMinutes = -1.0f;
    float m_PassedTime = 0.0f;
    float m_LastAngle = 0.0f;
};
