/*
 * Drives a decal's rotation, scale and opacity from three time envelopes. SetEntityBase copies the
 * template's values, Activate resets the clock and registers the timer, and UpdateAnimation then
 * advances the time and hands it to ApplyAnimation. The timer runs in one time domain while the
 * elapsed time is measured in another, the game logic clock. Without a loop time, passing the end
 * of the opacity or scale envelope leads to EndItself, after which the object may be gone.
 */
#include "Source/Game/Entities/AnimatedDecal.h"

#include <algorithm>
#include <cmath>

#include "Libs/Objects/Property.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Runtime/Quat.h"
#include "Source/Game/Entities/AreaWorld.h"

namespace
{
constexpr float kAnimatedDecalFrequency = 50.0f;
constexpr int32_t kEveryFrame = 0;
constexpr float kSmallestDecalScale = 0.05f;
constexpr float kDecalTwoPi = float(2.0 * kPi);
constexpr float kDecalPi = float(kPi);

// Registers one float property per entry of the value list, bound to the accessors of C, so a new
// entry reaches both classes. The template registers them as plain properties, the entity as
// transient ones.
template <typename C>
void DescribeAnimatedDecalValues(cClassDescriptor& descriptor, bool transient)
{
#define QV_ANIMATED_DECAL_PROPERTY(Name, Default)                                                                      \
    {                                                                                                                  \
        cProperty* property = descriptor.AddProperty(cProperty::InitFloat<&C::Get##Name, &C::Set##Name>(#Name));       \
        if (transient)                                                                                                 \
            property->SetAttribute(kAttributeTransient, new cAttribute);                                               \
    }
    QV_ANIMATED_DECAL_VALUES(QV_ANIMATED_DECAL_PROPERTY)
#undef QV_ANIMATED_DECAL_PROPERTY
}
} // namespace

void cAnimatedDecalBase::DescribeClass(cClassDescriptor& descriptor)
{
    DescribeAnimatedDecalValues<cAnimatedDecalBase>(descriptor, false);
}

void cAnimatedDecal::DescribeClass(cClassDescriptor& descriptor) { DescribeAnimatedDecalValues<cAnimatedDecal>(descriptor, true); }

QV_DEFINE_DESCRIPTOR(cAnimatedDecalBase, cDecalBase, Creatable, &cAnimatedDecalBase::DescribeClass)
QV_DEFINE_ENTITY_DESCRIPTOR(cAnimatedDecal, cDecal, &cAnimatedDecal::DescribeClass)

float DecalEnvelopeValue(float t, float maximum, float time1, float time2, float time3, float offValue)
{
    // With maximum 2 and times 1, 2, 3: t = 0.5 gives 1 on the rise, t = 1.5 gives 2, and t = 2.5
    // gives (3 - 2.5) * 2 / 1 = 1 on the fall. A first time of 0 skips the rise and starts at the
    // maximum if the second time is later.
    if (t < time1)
        return time1 != 0.0f ? t * maximum / time1 : 0.0f;
    if (t < time2)
        return maximum;
    if (t < time3)
    {
        const float d = time3 != time2 ? time3 - time2 : 1.0f;
        return (time3 - t) * maximum / d;
    }
    return time2 != 0.0f ? maximum : offValue;
}

// The timer holds a raw pointer to this decal and would call into a dead object.
cAnimatedDecal::~cAnimatedDecal() { GetTimeManager()->RemoveTimers(this); }

void cAnimatedDecal::SetEntityBase(cEntityBase* entityBase)
{
    cDecal::SetEntityBase(entityBase);
    // A template of another type leaves the current values in place.
    if (const auto* base = dynamic_cast<const cAnimatedDecalBase*>(entityBase))
        m_Values = base->GetValues();
}

void cAnimatedDecal::NotifyComponents()
{
    cQVEntity::SetScale(tVec3(m_Values.MaxScale, m_Values.MaxScale, m_Values.MaxScale));
    cDecal::NotifyComponents();
}

void cAnimatedDecal::Activate()
{
    cQVEntity::Activate();
    GetTimeManager()->AddTimer(kAnimLogicDomain, kAnimatedDecalFrequency, kEveryFrame, this, &cAnimatedDecal::UpdateAnimation);
    m_Time = 0.0f;
    m_LastTime = GetTimeManager()->GetTime(kGameLogicDomain);
    // Spinning continues from the heading the decal was placed with. The call below uses a zero
    // step, so it sets the first frame's scale and opacity without adding any rotation.
    m_Angle = -GetRotatedHeading(GetRot(), tVec3(1.0f, 0.0f, 0.0f));
    ApplyAnimation(0.0f, 0.0f);
}

void cAnimatedDecal::Deactivate()
{
    cQVEntity::Deactivate();
    GetTimeManager()->RemoveTimers(this);
}

void cAnimatedDecal::ApplyAnimation(float t, float dt)
{
    const tDecalAnimationValues& v = m_Values;
    const float speed = DecalEnvelopeValue(t, v.MaxRotationSpeed, v.RotationTime1, v.RotationTime2, v.RotationTime3, 0.0f);
    m_Angle += speed * dt;
    // Wraps the angle into -pi up to pi: 3.5 becomes 6.64, then 0.36, then -2.78. A non-finite
    // angle restarts at 0, because otherwise it would spoil every later sum.
    if (std::isfinite(m_Angle))
    {
        m_Angle = std::fmod(m_Angle + kDecalPi, kDecalTwoPi);
        if (m_Angle < 0.0f)
            m_Angle += kDecalTwoPi;
        m_Angle -= kDecalPi;
    }
    else
        m_Angle = 0.0f;
    tQuat q = tQuat::FromAxisAngle(0.0f, 0.0f, 1.0f, m_Angle);
    // A quaternion and its negative describe the same rotation, so the flip does not turn the
    // decal.
    if (m_Angle > 0.0f)
        q = -q;
    // Straight to the game entity: the node turns with the mesh, which is not rebuilt.
    if (!(q == GetRot()))
        cQVEntity::SetRot(q);

    // The floor keeps the scale above zero where the envelope starts at 0. With all three scale
    // times at 0 the off value of 1 applies, so the decal keeps unit size.
    const float s = std::max(DecalEnvelopeValue(t, v.MaxScale, v.ScaleTime1, v.ScaleTime2, v.ScaleTime3, 1.0f), kSmallestDecalScale);
    if (s != GetScale().x)
        cQVEntity::SetScale(tVec3(s, s, s));

    // Clamping keeps the product within one byte: 0.5 gives 127.5, cut to 127 and shifted into the
    // top byte. The lower three bytes are set to full, replacing the layer's earlier colour.
    const float a = std::clamp(DecalEnvelopeValue(t, v.MaxAlpha, v.AlphaTime1, v.AlphaTime2, v.AlphaTime3, 0.0f), 0.0f, 1.0f);
    const uint32_t alpha = GetTintColor(1) >> 24;
    if (float(alpha) != a * 255.0f)
        SetTintColor(1, (uint32_t(a * 255.0f) << 24) | 0x00FFFFFFu);
}

void cAnimatedDecal::UpdateAnimation(float)
{
    // The step comes from the clock and not from the timer's argument, so time that the game logic
    // clock does not count does not age the decal.
    const float now = GetTimeManager()->GetTime(kGameLogicDomain);
    const float dt = now - m_LastTime;
    m_LastTime = now;
    m_Time += dt;
    // A loop wraps by the remainder; a loop time below 0 (or not a number) plays once like 0.
    const bool loops = m_Values.LoopTime > 0.0f;
    if (loops && m_Time > m_Values.LoopTime)
    {
        m_Time = std::fmod(m_Time, m_Values.LoopTime);
        // With a loop time of 3, a time of 3.2 wraps to 0.2, but exactly 6 leaves 0 and is put at
        // 3, the end of the loop and not its start.
        if (m_Time == 0.0f)
            m_Time = m_Values.LoopTime;
    }
    ApplyAnimation(m_Time, dt);
    if (loops)
        return;
    // Either envelope can end the decal, and a third time of 0 takes no part; if both are 0 it
    // stays. Rotation is not considered. This must remain the last step, since the call may
    // destroy the decal.
    if ((m_Time > m_Values.AlphaTime3 && m_Values.AlphaTime3 != 0.0f) ||
        (m_Time > m_Values.ScaleTime3 && m_Values.ScaleTime3 != 0.0f))
        EndItself();
}

void cAnimatedDecal::EndItself()
{
    // The timer and the flag are dealt with first because the object may not survive
    // DestroyEntity. With no current world only the flag reports the end.
    GetTimeManager()->RemoveTimers(this);
    m_Ended = true;
    // A decal the world made goes with this call; nothing of it is touched afterwards.
    if (cAreaWorld* world = cAreaWorld::Current())
        world->DestroyEntity(this);
}
