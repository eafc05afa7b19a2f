// A decal that spins, grows and fades (cAnimatedDecal) and its template: three envelopes (rotation speed,
// scale, opacity) rise, hold and fall over three times each; played once it destroys itself at the end,
// with a loop time it repeats. Timed by "GameLogic", so pauses stop it. Main thread only.
#pragma once

#include "Source/Game/Entities/Decal.h"

// The thirteen values both classes carry, with their defaults.
#define QV_ANIMATED_DECAL_VALUES(X)                                                                                    \
    X(MaxRotationSpeed, 2.0f)                                                                                          \
    X(RotationTime1, 1.0f)                                                                                             \
    X(RotationTime2, 2.0f)                                                                                             \
    X(RotationTime3, 3.0f)                                                                                             \
    X(MaxScale, 1.0f)                                                                                                  \
    X(ScaleTime1, 1.0f)                                                                                                \
    X(ScaleTime2, 2.0f)                                                                                                \
    X(ScaleTime3, 3.0f)                                                                                                \
    X(MaxAlpha, 1.0f)                                                                                                  \
    X(AlphaTime1, 1.0f)                                                                                                \
    X(AlphaTime2, 2.0f)                                                                                                \
    X(AlphaTime3, 3.0f)                                                                                                \
    X(LoopTime, 0.0f)

struct tDecalAnimationValues
{
#define QV_ANIMATED_DECAL_FIELD(Name, Default) float Name = Default;
    QV_ANIMATED_DECAL_VALUES(QV_ANIMATED_DECAL_FIELD)
#undef QV_ANIMATED_DECAL_FIELD
};

#define QV_ANIMATED_DECAL_ACCESSORS(Name, Default)                                                                     \
    virtual void Set##Name(float v) { m_Values.Name = v; }                                                             \
    float Get##Name() const { return m_Values.Name; }

// One envelope: rises from 0 to its maximum until the first time, holds it until the second and falls
// until the third; then rests at the maximum when the second time is set, else at the off value.
float DecalEnvelopeValue(float t, float maximum, float time1, float time2, float time3, float offValue);

class cAnimatedDecalBase : public cDecalBase
{
public:
    QV_DECLARE_DESCRIPTOR(cAnimatedDecalBase)

    QV_ANIMATED_DECAL_VALUES(QV_ANIMATED_DECAL_ACCESSORS)
    const tDecalAnimationValues& GetValues() const { return m_Values; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    tDecalAnimationValues m_Values;
};

class cAnimatedDecal : public cDecal
{
public:
    QV_DECLARE_DESCRIPTOR(cAnimatedDecal)

    cAnimatedDecal() = default;
    // Removes its timers before the decal goes.
    ~cAnimatedDecal() override;
    cAnimatedDecal(const cAnimatedDecal&) = delete;
    cAnimatedDecal& operator=(const cAnimatedDecal&) = delete;

    // The runtime values are never stored: they come from the template.
    void SetEntityBase(cEntityBase* entityBase) override;
    // Starts at the top of the scale envelope, so the mesh is built at that size.
    void NotifyComponents() override;
    // The animation runs every frame of "AnimLogic" from here.
    void Activate() override;
    void Deactivate() override;

    QV_ANIMATED_DECAL_VALUES(QV_ANIMATED_DECAL_ACCESSORS)
    virtual void SetAnimationTime(float v) { m_Time = v; }
    virtual void SetLastTime(float v) { m_LastTime = v; }
    virtual void SetAngle(float v) { m_Angle = v; }
    virtual void UpdateAnimation(float elapsed);

    // Evaluates the envelopes at time t and applies them.
    void ApplyAnimation(float t, float dt);
    float GetAnimationTime() const { return m_Time; }
    float GetAngle() const { return m_Angle; }
    // Set once the decal ended itself; the owner of a decal not made by a world destroys it then.
    bool HasEnded() const { return m_Ended; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void EndItself();

    tDecalAnimationValues m_Values;
    float m_Time = 0.0f;
    float m_LastTime = 0.0f;
    float m_Angle = 0.0f;
    bool m_Ended = false;
};

#undef QV_ANIMATED_DECAL_ACCESSORS
