#include "Source/Game/Weapons/BallisticShot.h"

#include <cmath>

#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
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

cBallisticShot::~cBallisticShot() { GetTimeManager()->RemoveTimers(this); }

void cBallisticShot::SetBase(cShotBase* base)
{
    cShot::SetBase(base);
    // The flight model arrives with the shots' scene; the flight itself needs none.
}

void cBallisticShot::SetPosition(tVec3 position)
{
    m_Position = position;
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
    SetPosition(m_Path.At(m_TimeFrame));
    m_TimeFrame += elapsed * kFlightFactor;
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

void cBallisticShot::Advance(float elapsed)
{
    if (IsHitting())
        return;
    m_Accumulated += elapsed;
    while (m_Accumulated > m_StepClock)
    {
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
    if (m_CurrentTime == m_PreviousTime)
        m_Drawn = m_Current;
    else
        m_Drawn = m_Previous + (m_Current - m_Previous) * ((time - m_PreviousTime) / (m_CurrentTime - m_PreviousTime));
    m_Position = m_Drawn;
    m_DrawnAlpha = 255;
    if (cQVWorld* world = cQVWorld::GetCurrentQVWorld())
        if (cTerrainMap* fog = world->FindMap("FOWMap"))
        {
            const float seen = fog->SampleNearest(m_Drawn.x, m_Drawn.y) * 255.0f / 255.0f;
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
    if (m_FlyTime < 0.0f)
    {
        const auto* base = dynamic_cast<const cBombShotBase*>(GetBase());
        const float g = base != nullptr ? base->GetGravity() : 0.0f;
        const float vz = m_StartingVelocity.z;
        tVec3 target;
        GetTargetPos(target);
        const float dz = target.z - m_StartPos.z;
        const float d = vz * vz + 2.0f * dz * g;
        const float t = d >= 0.0f ? (-vz - std::sqrt(d)) / g : kUnreachable;
        // No gravity (or a fall that never ends) would fly for ever: such a bomb hits on its next step.
        m_FlyTime = std::isfinite(t) && t >= 0.0f ? t : kUnreachable;
        SetTargetPos(tVec3(m_StartPos.x + m_FlyTime * m_StartingVelocity.x,
                           m_StartPos.y + m_FlyTime * m_StartingVelocity.y, target.z));
    }
    SetPosition(PositionAt(GetTimeFrame()));
    SetTimeFrame(GetTimeFrame() + elapsed);
    if (GetTimeFrame() >= m_FlyTime)
    {
        SetTimeFrame(m_FlyTime);
        SetPosition(PositionAt(m_FlyTime));
    }
}

bool cBombShot::HasArrived() { return GetTimeFrame() == m_FlyTime; }
