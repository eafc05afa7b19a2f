/*
 * Publishes the settings of the unit and soldier AI templates as named properties and keeps the
 * values derived from them in step. The frequency setters refuse values that cannot serve as a
 * rate, and the three unit-number setters rebuild the straight line that scales refreshing by unit
 * count. Joining an entity template fills the table of ring offsets and sets a group of ranges and
 * weights to fixed values. Random ring offsets are computed on request and do not read that table.
 */
#include "Source/Game/AI/UnitAIBase.h"

#include <cmath>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/LogChannel.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"

namespace
{
constexpr int32_t kGameStream = 1;
constexpr int32_t kRingCount = 7;
constexpr int32_t kRingSteps = 16;

// The frequency must be finite and above 0 because it serves as a divisor, for instance when
// morale recovers. The finite test also refuses NaN.
bool IsUsableFrequency(float value) { return std::isfinite(value) && value > 0.0f; }

void ReportRefusedFrequency(const char* name, float value)
{
    LogPrintf(ProgLogChannel, "Unit AI template: %s %g refused (a frequency must be above 0)", name, double(value));
}
} // namespace

void cUnitAIBase::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cUnitAIBase;
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRefreshFrequency, &C::SetRefreshFrequency>("RefreshFrequency"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetRefreshCloseUnitsFrequency, &C::SetRefreshCloseUnitsFrequency>(
        "RefreshCloseUnitsFrequency"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetUpdateRFFrequency, &C::SetUpdateRFFrequency>("UpdateRFFrequency"));
// One line of a settings list becomes one property: the name is joined onto Get and Set and also
// turned into the property's text. A listed setting therefore needs accessors of exactly that
// name. The default is not used here.
#define QV_UNIT_AI_DESCRIBE(Name, Default) \
    descriptor.AddProperty(cProperty::InitFloat<&C::Get##Name, &C::Set##Name>(#Name));
#define QV_UNIT_AI_DESCRIBE_INT(Name, Default) \
    descriptor.AddProperty(cProperty::InitInt<&C::Get##Name, &C::Set##Name>(#Name));
    QV_UNIT_AI_PLAIN_SETTINGS(QV_UNIT_AI_DESCRIBE)
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetRFMaxRefreshUnitNumber, &C::SetRFMaxRefreshUnitNumber>("RFMaxRefreshUnitNumber"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetRFMinRefreshUnitNumber, &C::SetRFMinRefreshUnitNumber>("RFMinRefreshUnitNumber"));
    descriptor.AddProperty(
        cProperty::InitFloat<&C::GetRFUnitNumberMinFreqMult, &C::SetRFUnitNumberMinFreqMult>("RFUnitNumberMinFreqMult"));
    QV_UNIT_AI_HINT_COUNTS(QV_UNIT_AI_DESCRIBE_INT)
    QV_UNIT_AI_TAIL_SETTINGS(QV_UNIT_AI_DESCRIBE)
#undef QV_UNIT_AI_DESCRIBE
#undef QV_UNIT_AI_DESCRIBE_INT
}

QV_DEFINE_DESCRIPTOR(cUnitAIBase, cComponentBase, Creatable, &cUnitAIBase::DescribeClass)

void cSoldierAIBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(
        cProperty::InitFloat<&cSoldierAIBase::GetMPSWWeapon, &cSoldierAIBase::SetMPSWWeapon>("MPSWWeapon"));
}

QV_DEFINE_DESCRIPTOR(cSoldierAIBase, cUnitAIBase, Creatable, &cSoldierAIBase::DescribeClass)

void cUnitAIBase::OnAddedToEntityTemplate()
{
    // BuildRingOffsets only appends, so the table has its expected layout when this runs once per
    // template. The setters after it replace any values given earlier for these settings.
    BuildRingOffsets();
    SetHoldPositionTurnRange(9999999.0f);
    SetMoveInVicinityTurnRange(9999999.0f);
    SetMoveInWideVicinityTurnRange(9999999.0f);
    SetLookAroundChanceModifier(1.0f);
    SetMoveInVicinityRange(50.0f);
    SetPSWAnchor2(3.0f);
    SetPSWDistance(2.0f);
    SetPSWNotTooClose(16.0f);
    SetPSWWeapon(6.0f);
    SetPSWSpecialTarget(12.0f);
    SetNSpecialTargetPosHints(4);
    SetNSpecialTargetDirHints(4);
}

void cUnitAIBase::SetRefreshFrequency(float value)
{
    // A refused value is logged and the previous frequency stays in force.
    if (!IsUsableFrequency(value))
        return ReportRefusedFrequency("RefreshFrequency", value);
    m_RefreshFrequency = value;
}

void cUnitAIBase::SetRefreshCloseUnitsFrequency(float value)
{
    if (!IsUsableFrequency(value))
        return ReportRefusedFrequency("RefreshCloseUnitsFrequency", value);
    m_RefreshCloseUnitsFrequency = value;
}

void cUnitAIBase::SetUpdateRFFrequency(float value)
{
    if (!IsUsableFrequency(value))
        return ReportRefusedFrequency("UpdateRFFrequency", value);
    m_UpdateRFFrequency = value;
}

void cUnitAIBase::SetRFMaxRefreshUnitNumber(float value)
{
    // The value is stored even if no curve can be made from it yet. Since each of the three
    // setters rebuilds the curve, they may be called in any order.
    m_RFMaxRefreshUnitNumber = value;
    UpdateRefreshCurve();
}

void cUnitAIBase::SetRFMinRefreshUnitNumber(float value)
{
    m_RFMinRefreshUnitNumber = value;
    UpdateRefreshCurve();
}

void cUnitAIBase::SetRFUnitNumberMinFreqMult(float value)
{
    m_RFUnitNumberMinFreqMult = value;
    UpdateRefreshCurve();
}

void cUnitAIBase::UpdateRefreshCurve()
{
    // The line passes through 1 at the first unit number and through the minimum multiplier at the
    // second. For 20, 100 and 0.2 the slope is -0.8 / 80 = -0.01 and the intercept 1.2, which
    // gives 1 at 20 units and 0.2 at 100.
    const float span = m_RFMinRefreshUnitNumber - m_RFMaxRefreshUnitNumber;
    const float slope = -(1.0f - m_RFUnitNumberMinFreqMult) / span;
    // Equal unit numbers would divide by zero. The division has already run by then, but in
    // floating point it only yields an infinity or NaN, and neither gets stored.
    if (span == 0.0f || !std::isfinite(slope)) {
        LogPrintf(ProgLogChannel, "Unit AI template: unit numbers %g and %g give no refresh curve; the curve is kept",
                  double(m_RFMaxRefreshUnitNumber), double(m_RFMinRefreshUnitNumber));
        return;
    }
    SetRefreshCurveSlope(slope);
    SetRefreshCurveIntercept(1.0f - m_RFMaxRefreshUnitNumber * slope);
}

void cUnitAIBase::BuildRingOffsets()
{
    // Seven rings with radii 1, 2, 4 and so on up to 64 hold 16 directions each, 112 entries in
    // all. Starting from an empty table, an offset sits at ring * 16 + step: ring 2, step 4 is
    // entry 36, at about (0, 4).
    for (int32_t ring = 0; ring < kRingCount; ++ring) {
        const float radius = float(1 << ring);
        for (int32_t step = 0; step < kRingSteps; ++step) {
            const float angle = float(step) * float(kPi / 8.0);
            m_RingOffsets.Add(tVec3{std::cos(angle) * radius, std::sin(angle) * radius, 0.0f});
        }
    }
}

tVec3 cUnitAIBase::GetRandomRingOffset(int32_t ring)
{
    const int32_t k = GetRandomInt(kGameStream, 0, ring);
    // The shift is bounded so that an outside ring number cannot overflow it.
    const int32_t bounded = k < 0 ? 0 : (k > 30 ? 30 : k);
    const float outer = float(1 << bounded);
    // The radius is drawn from the band between the previous ring and this one: a drawn ring of 3
    // gives 4 to 8. Ring 0 has no inner neighbour, so its band starts at the centre and ends at 1.
    const float inner = bounded == 0 ? 0.0f : float(1 << (bounded - 1));
    const float radius = GetRandomFloat(kGameStream, inner, outer);
    const float angle = GetRandomFloat(kGameStream, float(-kPi), float(kPi));
    return tVec3{std::cos(angle) * radius, std::sin(angle) * radius, 0.0f};
}
