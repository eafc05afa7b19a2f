// The unit-AI component templates: cUnitAIBase (cSoldierAIBase for soldiers) holds the tuning that the
// editor changes and the ".base" file stores, shared by every unit made from the entity template. When the
// template joins an entity template it builds its ring offsets and takes the fixed values of twelve
// settings, whatever the file held. Frequencies are calls per "GameLogic" second; a frequency that is not
// above 0 is refused with a report, so no timer or rate derived from it divides by zero. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Engine/Entities/Component.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

// The plain float settings between UpdateRFFrequency and RFMaxRefreshUnitNumber, in descriptor order.
#define QV_UNIT_AI_PLAIN_SETTINGS(X)                                                                            \
    X(BestWeaponWeight, 1.0f)                                                                                   \
    X(TargetAttackerWeaponWeight, 0.5f)                                                                         \
    X(FreelanceWeaponWeight, 0.25f)                                                                             \
    X(PosDeviation, 5.0f)                                                                                       \
    X(MTSWDistance, 2.0f)                                                                                       \
    X(MTSWCrew, 1.0f)                                                                                           \
    X(MTSWRandom, 1.0f)                                                                                         \
    X(AutoMountDamageLimit, 0.5f)                                                                               \
    X(FindCloseUnitsRadius, 50.0f)                                                                              \
    X(LookAroundChanceModifier, 1.0f)                                                                           \
    X(HoldPositionRange, 1.0f)                                                                                  \
    X(MoveInVicinityRange, 50.0f)                                                                               \
    X(MoveInWideVicinityRange, 500.0f)                                                                          \
    X(MoveFreelyRange, 9999999.0f)                                                                              \
    X(PSWAnchor1, 256.0f)                                                                                       \
    X(PSWAnchor2, 3.0f)                                                                                         \
    X(PSWDistance, 2.0f)                                                                                        \
    X(PSWNotTooClose, 16.0f)                                                                                    \
    X(PSWWeapon, 6.0f)                                                                                          \
    X(PSWSpecialTarget, 12.0f)                                                                                  \
    X(PSWSafety, 4.0f)                                                                                          \
    X(HoldPositionTurnRange, 9999999.0f)                                                                        \
    X(MoveInVicinityTurnRange, 9999999.0f)                                                                      \
    X(MoveInWideVicinityTurnRange, 9999999.0f)                                                                  \
    X(MoveFreelyTurnRange, 9999999.0f)                                                                          \
    X(DSWAnchor, 4.0f)                                                                                          \
    X(DSWWeapon, 8.0f)                                                                                          \
    X(DSWDistance, 1.0f)                                                                                        \
    X(DSWNotTooClose, 16.0f)                                                                                    \
    X(DSWSpecialTarget, 12.0f)                                                                                  \
    X(ScareMultiplier, 1.0f)                                                                                    \
    X(MoralIncreasePerSec, 0.2f)                                                                                \
    X(CrawlMoral, 0.4f)                                                                                         \
    X(StandUpMoral, 0.6f)                                                                                       \
    X(FlameThrowerThreat, 0.3f)

// The float settings after the four hint counts.
#define QV_UNIT_AI_TAIL_SETTINGS(X)                                                                             \
    X(ShareAttackerRadius, 20.0f)                                                                               \
    X(ShareCombatEventRadius, 20.0f)                                                                            \
    X(AttackerTimeout, 15.0f)                                                                                   \
    X(UnseenEnemyTimeout, 5.0f)

#define QV_UNIT_AI_HINT_COUNTS(X)                                                                               \
    X(NSpecialTargetPosHints, 5)                                                                                \
    X(NAnchorPosHints, 5)                                                                                       \
    X(NSpecialTargetDirHints, 2)                                                                                \
    X(NAnchorDirHints, 4)

#define QV_UNIT_AI_ACCESSORS(Name, Default)                                                                     \
    float Get##Name() const { return m_##Name; }                                                                \
    virtual void Set##Name(float value) { m_##Name = value; }
#define QV_UNIT_AI_INT_ACCESSORS(Name, Default)                                                                 \
    int32_t Get##Name() const { return m_##Name; }                                                              \
    virtual void Set##Name(int32_t value) { m_##Name = value; }
#define QV_UNIT_AI_FIELD(Name, Default) float m_##Name = Default;
#define QV_UNIT_AI_INT_FIELD(Name, Default) int32_t m_##Name = Default;

class cUnitAIBase : public cComponentBase
{
public:
    QV_DECLARE_DESCRIPTOR(cUnitAIBase)

    cUnitAIBase() = default;

    // The entity template has just appended this template to its component list.
    void OnAttached() override { OnAddedToEntityTemplate(); }
    virtual void OnAddedToEntityTemplate();

    float GetRefreshFrequency() const { return m_RefreshFrequency; }
    float GetRefreshCloseUnitsFrequency() const { return m_RefreshCloseUnitsFrequency; }
    float GetUpdateRFFrequency() const { return m_UpdateRFFrequency; }
    // Refused (kept, with a report) unless above 0.
    virtual void SetRefreshFrequency(float value);
    virtual void SetRefreshCloseUnitsFrequency(float value);
    virtual void SetUpdateRFFrequency(float value);

    QV_UNIT_AI_PLAIN_SETTINGS(QV_UNIT_AI_ACCESSORS)

    float GetRFMaxRefreshUnitNumber() const { return m_RFMaxRefreshUnitNumber; }
    float GetRFMinRefreshUnitNumber() const { return m_RFMinRefreshUnitNumber; }
    float GetRFUnitNumberMinFreqMult() const { return m_RFUnitNumberMinFreqMult; }
    // Each stores and then recomputes the curve.
    virtual void SetRFMaxRefreshUnitNumber(float value);
    virtual void SetRFMinRefreshUnitNumber(float value);
    virtual void SetRFUnitNumberMinFreqMult(float value);

    float GetRefreshCurveSlope() const { return m_RefreshCurveSlope; }
    float GetRefreshCurveIntercept() const { return m_RefreshCurveIntercept; }
    virtual void SetRefreshCurveSlope(float value) { m_RefreshCurveSlope = value; }
    virtual void SetRefreshCurveIntercept(float value) { m_RefreshCurveIntercept = value; }

    QV_UNIT_AI_HINT_COUNTS(QV_UNIT_AI_INT_ACCESSORS)
    QV_UNIT_AI_TAIL_SETTINGS(QV_UNIT_AI_ACCESSORS)

    // A random offset of ring 0 .. ring (radius up to 2^ring), drawn on stream 1: the ring, the radius, the angle.
    virtual tVec3 GetRandomRingOffset(int32_t ring);
    virtual int32_t GetRingOffsetCount() const { return m_RingOffsets.GetCount(); }
    const tVec3& GetRingOffset(int32_t index) const { return m_RingOffsets[index]; }
    // Appends the 112 offsets: 7 rings of radius 1, 2, 4 .. 64, 16 steps of pi / 8 each.
    virtual void BuildRingOffsets();
    // The line through (RFMaxRefreshUnitNumber, 1) and (RFMinRefreshUnitNumber, RFUnitNumberMinFreqMult). Two
    // equal unit numbers give no line: the curve is kept, with a report (the rate factor at that number is 1
    // whatever the slope).
    virtual void UpdateRefreshCurve();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_RefreshFrequency = 5.0f;
    float m_RefreshCloseUnitsFrequency = 1.0f;
    float m_UpdateRFFrequency = 10.0f;
    QV_UNIT_AI_PLAIN_SETTINGS(QV_UNIT_AI_FIELD)
    float m_RFMaxRefreshUnitNumber = 5.0f;
    float m_RFMinRefreshUnitNumber = 50.0f;
    float m_RFUnitNumberMinFreqMult = 0.2f;
    QV_UNIT_AI_HINT_COUNTS(QV_UNIT_AI_INT_FIELD)
    QV_UNIT_AI_TAIL_SETTINGS(QV_UNIT_AI_FIELD)
    // The defaults' curve.
    float m_RefreshCurveSlope = -0.017777778f;
    float m_RefreshCurveIntercept = 1.0888889f;
    tArray<tVec3> m_RingOffsets{1};
};

class cSoldierAIBase : public cUnitAIBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSoldierAIBase)

    float GetMPSWWeapon() const { return m_MPSWWeapon; }
    virtual void SetMPSWWeapon(float value) { m_MPSWWeapon = value; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    float m_MPSWWeapon = 1.0f;
};
