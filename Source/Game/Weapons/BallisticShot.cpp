/*
 * Flies shells and bombs in fixed time steps and strikes once the flight's time is used up. Launch
 * registers Advance as a timer; Advance turns elapsed time into Update calls, which record points
 * through SetPosition, and UpdateVisual derives the drawn place from the last two points.
 * cBombShot replaces Update and HasArrived but shares the loop and the clock. The first Update
 * fixes the path or the fall time, so the target must be set before it. GetFlightText and
 * SetFlightText carry a flight through a save, and ResumeFlight restarts the timer.
 */
#include "Source/Game/Weapons/BallisticShot.h"

#include <bit>
#include <cmath>
#include <string>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/HexWords.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Weapons/Weapon.h"
#include "Source/Game/World/QVWorld.h"

void cBallisticShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cBallisticShotBase;
    descriptor.AddProperty(cProperty::InitString<&T::GetModelName, &T::SetModelName>("ModelName"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
}

void cBombShotBase::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitFloat<&cBombShotBase::GetGravity, &cBombShotBase::SetGravity>("Gravity"));
}

void cBallisticShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cBallisticShot;
    descriptor.AddProperty(cProperty::InitFloat<&T::GetTimeFrame, &T::SetTimeFrame>("TimeFrame"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetPosition, &T::SetPosition>("Position"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetVelocity, &T::SetVelocity>("Velocity"));
    descriptor.AddProperty(cProperty::InitString<&T::GetFlightText, &T::SetFlightText>("Flight"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
}

void cBombShot::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cBombShot;
    descriptor.AddProperty(cProperty::InitVec3<&T::GetStartPos, &T::SetStartPos>("StartPos"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetStartingVelocity, &T::SetStartingVelocity>("StartingVelocity"));
    descriptor.AddProperty(cProperty::InitFloat<&T::GetFlyTime, &T::SetFlyTime>("FlyTime"));
}

QV_DEFINE_DESCRIPTOR(cBallisticShotBase, cShotBase, Creatable, &cBallisticShotBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cBombShotBase, cBallisticShotBase, Creatable, &cBombShotBase::DescribeClass)
QV_DEFINE_DESCRIPTOR(cBallisticShot, cShot, Creatable, &cBallisticShot::DescribeClass)
QV_DEFINE_DESCRIPTOR(cBombShot, cBallisticShot, Creatable, &cBombShot::DescribeClass)

namespace
{
// Called every frame with the domain time that passed.
constexpr int32_t kEveryFrameMode = 0;
constexpr float kFlightFactor = 3.0f;
} // namespace

// The timer calls Advance on this object, so it must not outlive the shot.
cBallisticShot::~cBallisticShot() { GetTimeManager()->RemoveTimers(this); }

void cBallisticShot::SetBase(cShotBase* base)
{
    cShot::SetBase(base);
    // The flight model arrives with the shots' scene; the flight itself needs none.
}

void cBallisticShot::SetPosition(tVec3 position)
{
    m_Position = position;
    // The newest point becomes the older one, and the new point is stamped with the step clock.
    // Two calls within one step leave both stamps equal, a case UpdateVisual handles.
    m_PreviousTime = m_CurrentTime;
    m_Previous = m_Current;
    m_CurrentTime = m_StepClock;
    m_Current = position;
}

void cBallisticShot::GetTargetPos(tVec3& out) { out = GetTargetPosValue(); }

void cBallisticShot::SetWeapon(cWeapon* weapon)
{
    cShot::SetWeapon(weapon);
    if (weapon == nullptr)
        return;
    tVec3 from;
    weapon->GetFirePosition(from);
    SetPosition(from);
    UpdateVisual(m_Accumulated);
}

void cBallisticShot::GetDirection(tVec3& out)
{
    const tVec3 way = m_HasPath ? m_Path.End - m_Path.Start : tVec3();
    const float length = way.Length();
    out = length > 0.0f ? way * (1.0f / length) : tVec3();
}

void cBallisticShot::Update(float elapsed)
{
    if (!m_HasPath)
    {
        const auto* base = dynamic_cast<const cBallisticShotBase*>(GetBase());
        // A negative own velocity, the default, means the base's is used; zero counts as a set
        // value.
        const float speed = m_Velocity >= 0.0f ? m_Velocity : base != nullptr ? base->GetVelocity() : 0.0f;
        tVec3 from;
        if (cWeapon* weapon = *GetWeapon())
            weapon->GetFirePosition(from);
        else
            from = m_Current;
        m_Path.Start = from;
        GetTargetPos(m_Path.End);
        m_Path.Speed = speed;
        const float length = (m_Path.End - m_Path.Start).Length();
        // A shell without speed would never arrive: it lands at the end of its path at once.
        m_Path.Duration = speed > 0.0f && std::isfinite(length / speed) ? length / speed : 0.0f;
        m_HasPath = true;
        m_TimeFrame = 0.0f;
    }
    // The point is taken before the time moves on, so the first step records the start. A path of
    // 6 units at speed 2 has Duration 3 and advances 0.2 units a step.
    SetPosition(m_Path.At(m_TimeFrame));
    m_TimeFrame += elapsed * kFlightFactor;
    // The self-comparison catches NaN, which the first test would let through. Assigning Duration
    // itself is what lets the exact comparison in HasArrived succeed.
    if (m_TimeFrame > m_Path.Duration || !(m_TimeFrame == m_TimeFrame))
    {
        m_TimeFrame = m_Path.Duration;
        SetPosition(m_Path.End);
    }
}

bool cBallisticShot::HasArrived() { return m_HasPath && m_TimeFrame == m_Path.Duration; }

void cBallisticShot::Launch()
{
    GetTimeManager()->AddTimer(kGameLogicDomain, 30.0f, kEveryFrameMode, this, &cBallisticShot::Advance);
}

namespace
{
// The path (start, end, speed, duration), the accumulated time and step clock, the last two steps' times and
// points, the time along the path (exact, unlike its stored property), then whether the path is made and the
// steps run.
constexpr size_t kFlightFloats = 19;
// Beyond this a value is no place or time of a shell's flight.
constexpr float kMaxFlightValue = 1.0e7f;
constexpr uint32_t kMaxFlightSteps = 1u << 24;
} // namespace

cString cBallisticShot::GetFlightText() const
{
    cWeapon* weapon = const_cast<cBallisticShot*>(this)->GetWeapon()[0];
    const cEntity* owner = weapon != nullptr ? weapon->GetOwnerEntity() : nullptr;
    if (owner == nullptr || !owner->IsGameStarted() || IsHitting())
        return cString();
    std::string text;
    // The order must match the indices in SetFlightText, from v[0] for Start.x to v[18] for
    // m_TimeFrame. Raw bits are written, so nothing is rounded.
    for (const float value : {m_Path.Start.x, m_Path.Start.y, m_Path.Start.z, m_Path.End.x, m_Path.End.y, m_Path.End.z,
                              m_Path.Speed, m_Path.Duration, m_Accumulated, m_StepClock, m_PreviousTime, m_CurrentTime,
                              m_Previous.x, m_Previous.y, m_Previous.z, m_Current.x, m_Current.y, m_Current.z, m_TimeFrame})
        AppendHexWord(text, std::bit_cast<uint32_t>(value));
    AppendHexWord(text, m_HasPath ? 1u : 0u);
    AppendHexWord(text, uint32_t(m_StepsRun));
    return cString(text.c_str());
}

void cBallisticShot::SetFlightText(const cString& text)
{
    // Whole or not at all: the shot then stays where it is, as one of a save without the entry.
    m_FlightRead = false;
    const std::vector<std::string_view> words = SplitSavedWords(std::string_view(text.GetText(), size_t(text.GetLength())));
    if (words.size() != kFlightFloats + 2)
        return;
    float v[kFlightFloats];
    for (size_t i = 0; i < kFlightFloats; ++i)
        if (!ParseHexFloat(words[i], kMaxFlightValue, v[i]))
            return;
    uint32_t hasPath = 0;
    uint32_t steps = 0;
    // v[7], v[8] and v[9] are the duration, the accumulated time and the step clock, none of which
    // may be negative.
    if (!ParseHexWord(words[kFlightFloats], hasPath) || hasPath > 1 || !ParseHexWord(words[kFlightFloats + 1], steps) ||
        steps > kMaxFlightSteps || v[7] < 0.0f || v[8] < 0.0f || v[9] < 0.0f)
        return;
    m_Path.Start = tVec3(v[0], v[1], v[2]);
    m_Path.End = tVec3(v[3], v[4], v[5]);
    m_Path.Speed = v[6];
    m_Path.Duration = v[7];
    m_Accumulated = v[8];
    m_StepClock = v[9];
    m_PreviousTime = v[10];
    m_CurrentTime = v[11];
    // The points and their stamps are written directly, since SetPosition would shift them as a
    // new step.
    m_Previous = tVec3(v[12], v[13], v[14]);
    m_Current = tVec3(v[15], v[16], v[17]);
    m_TimeFrame = v[18];
    m_HasPath = hasPath != 0;
    m_StepsRun = int32_t(steps);
    m_Drawn = GetPosition();
    m_FlightRead = true;
}

void cBallisticShot::ResumeFlight(cWeapon* weapon)
{
    if (!m_FlightRead || IsHitting())
        return;
    m_FlightRead = false;
    // The weapon only: its fire position is no step of this flight.
    cShot::SetWeapon(weapon);
    Launch();
}

void cBallisticShot::Advance(float elapsed)
{
    if (IsHitting())
        return;
    m_Accumulated += elapsed;
    // With both clocks at 0, a frame of 0.05 s runs two steps, stamped 0 and 0.033, and leaves the
    // step clock at 0.067. Later frames run no step until the accumulated time passes that.
    while (m_Accumulated > m_StepClock)
    {
        // Arrival is tested before Update, so the hit comes one step after the end point was
        // recorded.
        const bool arrived = HasArrived();
        ++m_StepsRun;
        if (arrived)
        {
            // The hit deletes the shot.
            Hit(m_Current, true);
            return;
        }
        Update(kStep);
        m_StepClock += kStep;
    }
    UpdateVisual(m_Accumulated);
}

void cBallisticShot::UpdateVisual(float time)
{
    // Equal stamps would make the ratio divide by zero. The ratio is not clamped: with stamps 0
    // and 1/30 and a time of 0.05 it is 1.5, which carries the drawn place half a step past the
    // newest point.
    if (m_CurrentTime == m_PreviousTime)
        m_Drawn = m_Current;
    else
        m_Drawn = m_Previous + (m_Current - m_Previous) * ((time - m_PreviousTime) / (m_CurrentTime - m_PreviousTime));
    // Written directly because SetPosition would record a step. The Position property thus reads
    // the drawn place, while m_Current stays the point used for the hit.
    m_Position = m_Drawn;
    m_DrawnAlpha = 255;
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        if (cTerrainMap* fog = world->FindMap("FOWMap"))
        {
            const float seen = fog->SampleNearest(m_Drawn.x, m_Drawn.y) * 255.0f / 255.0f;
            // Clamped before the cast, as converting a float outside the range of uint8_t is
            // undefined.
            m_DrawnAlpha = static_cast<uint8_t>(seen <= 0.0f ? 0.0f : seen >= 255.0f ? 255.0f : seen);
        }
}

tVec3 cBombShot::PositionAt(float t) const
{
    const auto* base = dynamic_cast<const cBombShotBase*>(GetBase());
    const float g = base != nullptr ? base->GetGravity() : 0.0f;
    return tVec3(m_StartPos.x + t * m_StartingVelocity.x, m_StartPos.y + t * m_StartingVelocity.y,
                 (0.5f * g * t + m_StartingVelocity.z) * t + m_StartPos.z);
}

void cBombShot::Update(float elapsed)
{
    // A negative fly time means not yet computed. The initial value also differs from the starting
    // time of 0, so HasArrived is false before the first step.
    if (m_FlyTime < 0.0f)
    {
        const auto* base = dynamic_cast<const cBombShotBase*>(GetBase());
        const float g = base != nullptr ? base->GetGravity() : 0.0f;
        const float vz = m_StartingVelocity.z;
        tVec3 target;
        GetTargetPos(target);
        const float dz = target.z - m_StartPos.z;
        const float d = vz * vz + 2.0f * dz * g;
        // Solves 0.5*g*t*t + vz*t = dz, taking the later root when gravity is negative. With vz 0,
        // dz -100 and g -9.81, d is 1962 and t about 4.5 s. A negative d means the bomb never
        // reaches the target's height.
        const float t = d >= 0.0f ? (-vz - std::sqrt(d)) / g : kUnreachable;
        // No gravity (or a fall that never ends) would fly for ever: such a bomb hits on its next step.
        m_FlyTime = std::isfinite(t) && t >= 0.0f ? t : kUnreachable;
        // The target moves to where the fall ends: at 10 units a second along x, 4.5 s puts it 45
        // units from the start.
        SetTargetPos(tVec3(m_StartPos.x + m_FlyTime * m_StartingVelocity.x,
                           m_StartPos.y + m_FlyTime * m_StartingVelocity.y, target.z));
    }
    SetPosition(PositionAt(GetTimeFrame()));
    SetTimeFrame(GetTimeFrame() + elapsed);
    // The time is set to exactly m_FlyTime because HasArrived compares for equality.
    if (GetTimeFrame() >= m_FlyTime)
    {
        SetTimeFrame(m_FlyTime);
        SetPosition(PositionAt(m_FlyTime));
    }
}

bool cBombShot::HasArrived() { return GetTimeFrame() == m_FlyTime; }
