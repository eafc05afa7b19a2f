#include "Libs/Effects/ParticleModifiers.h"

#include <cmath>
#include <initializer_list>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TCamera.h"
#include "Platform/System/DebugOutput.h"

namespace
{
tVec3 Turned(const tVec3& d, const tMatrix4& m)
{
    return tVec3(d.x * m.m[0] + d.y * m.m[4] + d.z * m.m[8], d.x * m.m[1] + d.y * m.m[5] + d.z * m.m[9],
                 d.x * m.m[2] + d.y * m.m[6] + d.z * m.m[10]);
}

tVec3 TranslationOf(const tMatrix4& m)
{
    return tVec3(m.m[12], m.m[13], m.m[14]);
}

float LengthOfVec(const tVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

tVec3 UnitOrZero(const tVec3& v)
{
    const float length = LengthOfVec(v);
    return length != 0.0f ? v * (1.0f / length) : tVec3(0.0f, 0.0f, 0.0f);
}

tVec3 CrossOfVec(const tVec3& a, const tVec3& b)
{
    return tVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float DotOf(const tVec3& a, const tVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The editor category and the base properties the kind does not use (hidden, still stored).
void DescribeKindFrame(cClassDescriptor& descriptor, const char* tag, std::initializer_list<const char*> hidden)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(tag));
    for (const char* name : hidden)
        if (cProperty* property = descriptor.OverrideProperty(cString(name)))
            property->SetAttribute(kAttributeHidden, new cAttribute);
}

// A force's strength: 10, limits +-1e6, seen from -100 to 100.
void StrongDefault(cKeyedFloat& keyed)
{
    SubEffects::SetDefaultKey(keyed, 10.0f, -1000000.0f, 1000000.0f, 100.0f);
    keyed.SetMinValueRange(-100.0f);
}

// A direction: (0, 0, 1), components -1..1.
void DirectionDefault(cKeyedVec3& keyed)
{
    SubEffects::SetDefaultKey(keyed, tVec3(0.0f, 0.0f, 1.0f), -1.0f, 1.0f, 1.0f);
}

// A length: value at 0, 0..1e6, seen up to 100.
void ExtentOf(cKeyedFloat& keyed, float value)
{
    SubEffects::SetDefaultKey(keyed, value, 0.0f, 1000000.0f, 100.0f);
}

float SampleAt(cKeyedFloat& keyed, float t)
{
    keyed.CurrentTime = t;
    return EvaluateFloatCurve(keyed.Keys, t);
}

tVec3 SampleAt(cKeyedVec3& keyed, float t)
{
    keyed.CurrentTime = t;
    return EvaluateVec3Curve(keyed.Keys, t);
}

tVec2 SampleAt(cKeyedVec2& keyed, float t)
{
    keyed.CurrentTime = t;
    return EvaluateVec2Curve(keyed.Keys, t);
}
} // namespace

namespace Particles
{
uint32_t ScaleAlpha(uint32_t color, int32_t factor)
{
    const uint32_t alpha = ((color >> 24) * uint32_t(factor)) >> 8;
    return (color & 0x00FFFFFFu) | (alpha << 24);
}
} // namespace Particles

#define QV_PARTICLE_MODIFIER_LIVE(Kind)                                                                 \
    QV_DEFINE_DESCRIPTOR(cSEPM##Kind, cSEPModifier, NotCreatable)                                       \
    cSEPM##Kind::cSEPM##Kind(cSEBPM##Kind* base) : cSEPModifier(base) { Reset(); }                      \
    cSEBPM##Kind& cSEPM##Kind::Template() const { return *static_cast<cSEBPM##Kind*>(Base); }

QV_PARTICLE_MODIFIER_LIVE(Gravity)
QV_PARTICLE_MODIFIER_LIVE(Wind)
QV_PARTICLE_MODIFIER_LIVE(Friction)
QV_PARTICLE_MODIFIER_LIVE(Vacuum)
QV_PARTICLE_MODIFIER_LIVE(Ventilator)
QV_PARTICLE_MODIFIER_LIVE(Motor)
QV_PARTICLE_MODIFIER_LIVE(ColorSet)
QV_PARTICLE_MODIFIER_LIVE(AlphaByDistance)
QV_PARTICLE_MODIFIER_LIVE(AlphaByVelocity)
QV_PARTICLE_MODIFIER_LIVE(RollByVelocity)
QV_PARTICLE_MODIFIER_LIVE(MoveWithEmitter)
#undef QV_PARTICLE_MODIFIER_LIVE

// Gravity and wind

cSEBPMUniformForce::cSEBPMUniformForce()
{
    DirectionDefault(m_Direction);
    StrongDefault(m_Strong);
}

void cSEBPMUniformForce::DescribeForce(cClassDescriptor& descriptor, const char* tag)
{
    using C = cSEBPMUniformForce;
    DescribeKindFrame(descriptor, tag, {"Position", "Color"});
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetDirection>("Direction"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetStrong>("Strong"));
}

QV_DEFINE_DESCRIPTOR(cSEBPMGravity, cSEBPModifier, Creatable,
                     [](cClassDescriptor& d) { cSEBPMGravity::DescribeForce(d, "ModifierGravity"); })
QV_DEFINE_DESCRIPTOR(cSEBPMWind, cSEBPModifier, Creatable,
                     [](cClassDescriptor& d) { cSEBPMWind::DescribeForce(d, "ModifierWind"); })

namespace
{
// G = Strong x (unit Direction turned and scaled by the frame).
tVec3 UniformForce(cSEBPMUniformForce& force, float u, const tMatrix4& world)
{
    const float t = u * 100.0f;
    const tVec3 d = Turned(UnitOrZero(SampleAt(force.GetDirection(), t)), world);
    return d * SampleAt(force.GetStrong(), t);
}
} // namespace

void cSEPMGravity::Reset()
{
    Dt = 0.0f;
    Vector = tVec3(0.0f, 0.0f, 1.0f);
}

void cSEPMGravity::Prepare(float, float dt, float u, float, const tMatrix4& world, uint32_t, float)
{
    Dt = dt;
    Vector = UniformForce(Template(), u, world);
}

void cSEPMGravity::Apply(cSEPEmitter* emitter)
{
    const tVec3 impulse = Vector * Dt;
    for (cParticle& particle : emitter->Particles)
        particle.Force = particle.Force + impulse * particle.Mass;
    emitter->Force = emitter->Force + impulse;
}

void cSEPMWind::Reset()
{
    Dt = 0.0f;
    Vector = tVec3(0.0f, 0.0f, 1.0f);
}

void cSEPMWind::Prepare(float, float dt, float u, float, const tMatrix4& world, uint32_t, float)
{
    Dt = dt;
    Vector = UniformForce(Template(), u, world);
}

void cSEPMWind::Apply(cSEPEmitter* emitter)
{
    const tVec3 impulse = Vector * Dt;
    for (cParticle& particle : emitter->Particles)
        particle.Force = particle.Force + impulse;
    emitter->Force = emitter->Force + impulse;
}

// Friction

void cSEBPMFriction::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMFriction;
    DescribeKindFrame(descriptor, "ModifierFriction", {"Position", "Scale", "Rotate", "Color"});
    descriptor.AddProperty(cProperty::InitFloat<&C::GetMultiply, &C::SetMultiply>("Multiply"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 1000000.0f));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDamp>("Damp"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMFriction, cSEBPModifier, Creatable, &cSEBPMFriction::DescribeClass)

cSEBPMFriction::cSEBPMFriction()
{
    SubEffects::SetDefaultKey(m_Damp, 90.0f, 0.0f, 100.0f, 100.0f);
}

float cSEBPMFriction::GetUsableMultiply()
{
    if (m_Multiply >= 1.0f)
        return m_Multiply;
    if (!m_Reported)
    {
        m_Reported = true;
        Platform::DebugOutput((GetDescriptor()->GetName() + " " + GetName() + ": Multiply below 1; used as 1\n").GetText());
    }
    return 1.0f;
}

void cSEPMFriction::Reset()
{
    Dt = 0.0f;
    A = 0.0f;
}

void cSEPMFriction::Prepare(float, float dt, float u, float, const tMatrix4&, uint32_t, float)
{
    Dt = dt;
    const float damp = SampleAt(Template().GetDamp(), u * 100.0f);
    A = damp > 0.0f ? (damp < 100.0f ? damp : 100.0f) : 0.0f;
}

void cSEPMFriction::Apply(cSEPEmitter* emitter)
{
    const float q = A / (Template().GetUsableMultiply() * 100.0f);
    const float f = q == 0.0f ? 0.0f : std::pow(q, Dt);
    for (cParticle& particle : emitter->Particles)
        particle.Velocity = particle.Velocity * f;
    emitter->Force = emitter->Force * std::pow(q, Dt);
}

// Vacuum

void cSEBPMVacuum::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMVacuum;
    DescribeKindFrame(descriptor, "ModifierVacuum", {"Color"});
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadius>("Radius"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetStrong>("Strong"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMVacuum, cSEBPModifier, Creatable, &cSEBPMVacuum::DescribeClass)

cSEBPMVacuum::cSEBPMVacuum()
{
    ExtentOf(m_Radius, 100.0f);
    StrongDefault(m_Strong);
}

void cSEPMVacuum::Reset()
{
    Dt = A = B = 0.0f;
    Centre = tVec3(0.0f, 0.0f, 0.0f);
}

void cSEPMVacuum::Prepare(float, float dt, float u, float, const tMatrix4& world, uint32_t, float)
{
    Dt = dt;
    Centre = TranslationOf(world);
    A = SampleAt(Template().GetRadius(), u * 100.0f);
    B = SampleAt(Template().GetStrong(), u * 100.0f);
}

void cSEPMVacuum::Apply(cSEPEmitter* emitter)
{
    const float radius = A;
    if (!(radius > 0.0f))
        return;
    const auto pull = [&](const tVec3& at) {
        const tVec3 d = Centre - at;
        const float dist = LengthOfVec(d);
        if (!(dist < radius && dist > 0.0f))
            return tVec3(0.0f, 0.0f, 0.0f);
        return d * ((1.0f - dist / radius) * B * Dt / dist);
    };
    for (cParticle& particle : emitter->Particles)
        particle.Force = particle.Force + pull(particle.Position);
    emitter->Force = emitter->Force + pull(emitter->WorldPosition);
}

// Ventilator

void cSEBPMVentilator::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMVentilator;
    DescribeKindFrame(descriptor, "ModifierVentilator", {"Color"});
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetDirection>("Direction"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetStrong>("Strong"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRange>("Range"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMVentilator, cSEBPModifier, Creatable, &cSEBPMVentilator::DescribeClass)

cSEBPMVentilator::cSEBPMVentilator()
{
    DirectionDefault(m_Direction);
    StrongDefault(m_Strong);
    ExtentOf(m_Range, 100.0f);
}

void cSEPMVentilator::Reset()
{
    Dt = A = B = 0.0f;
    Centre = tVec3(0.0f, 0.0f, 0.0f);
    Vector = tVec3(0.0f, 0.0f, 1.0f);
}

void cSEPMVentilator::Prepare(float, float dt, float u, float, const tMatrix4& world, uint32_t, float)
{
    const float t = u * 100.0f;
    Dt = dt;
    Centre = TranslationOf(world);
    // Turned first, then made unit: the frame's scale does not change the strength.
    Vector = UnitOrZero(Turned(SampleAt(Template().GetDirection(), t), world));
    A = SampleAt(Template().GetStrong(), t);
    B = SampleAt(Template().GetRange(), t);
}

void cSEPMVentilator::Apply(cSEPEmitter* emitter)
{
    const auto push = [&](const tVec3& at) {
        const tVec3 r = at - Centre;
        const float dist = LengthOfVec(r);
        const float c = dist > 0.0f ? DotOf(r * (1.0f / dist), Vector) : 0.0f;
        if (!(c > 0.0f && dist < B))
            return tVec3(0.0f, 0.0f, 0.0f);
        return Vector * (dist / B * A * Dt * c);
    };
    for (cParticle& particle : emitter->Particles)
        particle.Force = particle.Force + push(particle.Position);
    emitter->Force = emitter->Force + push(emitter->WorldPosition);
}

// Motor

void cSEBPMMotor::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMMotor;
    DescribeKindFrame(descriptor, "ModifierMotor", {"Color"});
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetAxis>("Axis"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadius>("Radius"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetStrong>("Strong"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetVacuum>("Vacuum"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMMotor, cSEBPModifier, Creatable, &cSEBPMMotor::DescribeClass)

cSEBPMMotor::cSEBPMMotor()
{
    DirectionDefault(m_Axis);
    ExtentOf(m_Radius, 100.0f);
    StrongDefault(m_Strong);
    SubEffects::SetDefaultKey(m_Vacuum, 0.0f, -1000000.0f, 1000000.0f, 100.0f);
    m_Vacuum.SetMinValueRange(-100.0f);
}

void cSEPMMotor::Reset()
{
    Dt = A = B = C = 0.0f;
    Centre = tVec3(0.0f, 0.0f, 0.0f);
    Vector = tVec3(0.0f, 0.0f, 1.0f);
}

void cSEPMMotor::Prepare(float, float dt, float u, float, const tMatrix4& world, uint32_t, float)
{
    const float t = u * 100.0f;
    Dt = dt;
    Centre = TranslationOf(world);
    Vector = UnitOrZero(Turned(SampleAt(Template().GetAxis(), t), world));
    A = SampleAt(Template().GetRadius(), t);
    B = SampleAt(Template().GetStrong(), t);
    C = SampleAt(Template().GetVacuum(), t);
}

void cSEPMMotor::Apply(cSEPEmitter* emitter)
{
    // The swirl T' (sense of r x A) and the pull n toward the axis, with the distance from it.
    const auto frame = [&](const tVec3& at, tVec3& swirl, tVec3& pull) {
        const tVec3 r = at - Centre;
        swirl = UnitOrZero(CrossOfVec(r, Vector));
        pull = CrossOfVec(swirl, Vector);
        return -DotOf(r, pull);
    };
    tVec3 swirl, pull;
    for (cParticle& particle : emitter->Particles)
    {
        const float d = frame(particle.Position, swirl, pull);
        if (d < A)
            particle.Force = particle.Force + (swirl * B + pull * C) * ((1.0f - d / A) * Dt);
    }
    frame(emitter->WorldPosition, swirl, pull);
    emitter->Force = emitter->Force + (swirl * B + pull * C) * Dt;
}

// ColorSet

void cSEBPMColorSet::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMColorSet;
    DescribeKindFrame(descriptor, "ModifierColorSet", {"Position", "Scale", "Rotate"});
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableAlpha, &C::SetEnableAlpha>("EnableAlpha"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableRed, &C::SetEnableRed>("EnableRed"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableGreen, &C::SetEnableGreen>("EnableGreen"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetEnableBlue, &C::SetEnableBlue>("EnableBlue"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMColorSet, cSEBPModifier, Creatable, &cSEBPMColorSet::DescribeClass)

uint32_t cSEBPMColorSet::GetMask() const
{
    return (m_Alpha ? 0xFF000000u : 0u) | (m_Red ? 0x00FF0000u : 0u) | (m_Green ? 0x0000FF00u : 0u) |
           (m_Blue ? 0x000000FFu : 0u);
}

void cSEPMColorSet::Reset()
{
    Color = 0xFFFFFFFFu;
}

void cSEPMColorSet::Prepare(float, float, float, float, const tMatrix4&, uint32_t color, float)
{
    Color = color;
}

void cSEPMColorSet::Apply(cSEPEmitter* emitter)
{
    const uint32_t mask = Template().GetMask();
    Color &= mask;
    for (cParticle& particle : emitter->Particles)
        particle.Color = (particle.Color & ~mask) | Color;
}

// AlphaByDistance

void cSEBPMAlphaByDistance::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMAlphaByDistance;
    DescribeKindFrame(descriptor, "ModifierAlphaByDistance", {"Position", "Scale", "Rotate"});
    descriptor.AddProperty(cProperty::InitBool<&C::GetDistanceToEmitter, &C::SetDistanceToEmitter>("DistanceToEmitter"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDistance>("Distance"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMAlphaByDistance, cSEBPModifier, Creatable, &cSEBPMAlphaByDistance::DescribeClass)

cSEBPMAlphaByDistance::cSEBPMAlphaByDistance()
{
    ExtentOf(m_Distance, 100.0f);
}

void cSEPMAlphaByDistance::Reset()
{
    A = 0.0f;
}

void cSEPMAlphaByDistance::Prepare(float, float, float u, float, const tMatrix4&, uint32_t, float)
{
    A = SampleAt(Template().GetDistance(), u * 100.0f);
}

void cSEPMAlphaByDistance::Apply(cSEPEmitter* emitter)
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    const tRefPtr<cTCamera> camera = system != nullptr ? system->GetCamera() : tRefPtr<cTCamera>();
    if (!camera)
        return;
    const tVec3 eye = TranslationOf(camera->GetWorldMatrix());
    const float distance = A;
    const auto factor = [&](const tVec3& at) {
        const tVec3 d = at - eye;
        const float q = DotOf(d, d);
        return distance * distance > q ? int32_t((1.0f - std::sqrt(q) / distance) * 255.0f) : 0;
    };
    if (Template().GetDistanceToEmitter())
    {
        const int32_t a = factor(emitter->WorldPosition);
        for (cParticle& particle : emitter->Particles)
            particle.Color = Particles::ScaleAlpha(particle.Color, a);
        return;
    }
    for (cParticle& particle : emitter->Particles)
        particle.Color = Particles::ScaleAlpha(particle.Color, factor(particle.Position));
}

// AlphaByVelocity

void cSEBPMAlphaByVelocity::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMAlphaByVelocity;
    DescribeKindFrame(descriptor, "ModifierAlphaByVelocity", {"Position", "Scale", "Rotate"});
    descriptor.AddProperty(cProperty::InitBool<&C::GetInverse, &C::SetInverse>("Inverse"));
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetVelocityFromEmitter, &C::SetVelocityFromEmitter>("VelocityFromEmitter"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetVelocityMinMax>("VelocityMinMax"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMAlphaByVelocity, cSEBPModifier, Creatable, &cSEBPMAlphaByVelocity::DescribeClass)

cSEBPMAlphaByVelocity::cSEBPMAlphaByVelocity()
{
    SubEffects::SetDefaultKey(m_VelocityMinMax, tVec2(0.0f, 100.0f), 0.0f, 1000000.0f, 100.0f);
}

int32_t cSEBPMAlphaByVelocity::Factor(float speed, float smin, float smax, bool inverse)
{
    float f = (speed - smin) / (smax - smin);
    if (!(f > 0.0f))
        f = 0.0f;
    else if (!(f < 1.0f))
        f = 1.0f;
    const int32_t a = int32_t(f * 255.0f);
    return inverse ? 255 - a : a;
}

void cSEPMAlphaByVelocity::Reset()
{
    A = B = 0.0f;
}

void cSEPMAlphaByVelocity::Prepare(float, float, float u, float, const tMatrix4&, uint32_t, float)
{
    const tVec2 range = SampleAt(Template().GetVelocityMinMax(), u * 100.0f);
    A = range.x;
    B = range.y;
}

void cSEPMAlphaByVelocity::Apply(cSEPEmitter* emitter)
{
    cSEBPMAlphaByVelocity& base = Template();
    const bool inverse = base.GetInverse();
    if (base.GetVelocityFromEmitter())
    {
        const int32_t a = cSEBPMAlphaByVelocity::Factor(LengthOfVec(emitter->Velocity), A, B, inverse);
        for (cParticle& particle : emitter->Particles)
            particle.Color = Particles::ScaleAlpha(particle.Color, a);
        return;
    }
    for (cParticle& particle : emitter->Particles)
        particle.Color = Particles::ScaleAlpha(
            particle.Color, cSEBPMAlphaByVelocity::Factor(LengthOfVec(particle.Velocity), A, B, inverse));
}

// RollByVelocity

void cSEBPMRollByVelocity::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMRollByVelocity;
    DescribeKindFrame(descriptor, "ModifierRollByVelocity", {"Position", "Scale", "Rotate", "Color"});
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMaxVelocity, &C::SetMaxVelocity>("MaxVelocity"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetRollSpeed, &C::SetRollSpeed>("RollSpeed"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMRollByVelocity, cSEBPModifier, Creatable, &cSEBPMRollByVelocity::DescribeClass)

void cSEPMRollByVelocity::Reset() {}

void cSEPMRollByVelocity::Prepare(float, float, float, float, const tMatrix4&, uint32_t, float) {}

void cSEPMRollByVelocity::Apply(cSEPEmitter* emitter)
{
    const tVec3& speed = Template().GetRollSpeed();
    const tVec3& most = Template().GetMaxVelocity();
    const float k[3] = {float(speed.x * kPi / 180.0), float(speed.y * kPi / 180.0), float(speed.z * kPi / 180.0)};
    const float m[3] = {most.x, most.y, most.z};
    for (cParticle& particle : emitter->Particles)
    {
        float* roll[3] = {&particle.Roll.x, &particle.Roll.y, &particle.Roll.z};
        const float v[3] = {particle.Velocity.x, particle.Velocity.y, particle.Velocity.z};
        for (int i = 0; i < 3; ++i)
        {
            if (v[i] < -m[i])
                *roll[i] -= k[i];
            else if (v[i] > m[i])
                *roll[i] += k[i];
            else if (m[i] != 0.0f)
                *roll[i] += k[i] * v[i] / m[i];
        }
    }
}

// MoveWithEmitter

QV_DEFINE_DESCRIPTOR(cSEBPMMoveWithEmitter, cSEBPModifier, Creatable, [](cClassDescriptor& descriptor) {
    DescribeKindFrame(descriptor, "ModifierMoveWithEmitter", {"Position", "Scale", "Rotate", "Color"});
})

void cSEPMMoveWithEmitter::Reset() {}

void cSEPMMoveWithEmitter::Prepare(float, float, float, float, const tMatrix4&, uint32_t, float) {}

void cSEPMMoveWithEmitter::Apply(cSEPEmitter* emitter)
{
    for (cParticle& particle : emitter->Particles)
        particle.Position = particle.Position + emitter->Displacement;
}
