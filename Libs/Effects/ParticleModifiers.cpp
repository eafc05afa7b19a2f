#include "Libs/Effects/ParticleModifiers.h"

#include <cmath>
#include <initializer_list>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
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

// A force field that depends on where it acts: each particle takes it at its position, the emitter at its own.
template <typename Field>
void AddFieldForce(cSEPEmitter* emitter, const Field& field)
{
    for (cParticle& particle : emitter->Particles)
        particle.Force = particle.Force + field(particle.Position);
    emitter->Force = emitter->Force + field(emitter->WorldPosition);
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
    const tVec3 d = Turned(Particles::UnitOrZero(SampleAt(force.GetDirection(), t)), world);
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
        const float dist = d.Length();
        if (!(dist < radius && dist > 0.0f))
            return tVec3(0.0f, 0.0f, 0.0f);
        return d * ((1.0f - dist / radius) * B * Dt / dist);
    };
    AddFieldForce(emitter, pull);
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
    Vector = Particles::UnitOrZero(Turned(SampleAt(Template().GetDirection(), t), world));
    A = SampleAt(Template().GetStrong(), t);
    B = SampleAt(Template().GetRange(), t);
}

void cSEPMVentilator::Apply(cSEPEmitter* emitter)
{
    const auto push = [&](const tVec3& at) {
        const tVec3 r = at - Centre;
        const float dist = r.Length();
        const float c = dist > 0.0f ? DotOf(r * (1.0f / dist), Vector) : 0.0f;
        if (!(c > 0.0f && dist < B))
            return tVec3(0.0f, 0.0f, 0.0f);
        return Vector * (dist / B * A * Dt * c);
    };
    AddFieldForce(emitter, push);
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
    Vector = Particles::UnitOrZero(Turned(SampleAt(Template().GetAxis(), t), world));
    A = SampleAt(Template().GetRadius(), t);
    B = SampleAt(Template().GetStrong(), t);
    C = SampleAt(Template().GetVacuum(), t);
}

void cSEPMMotor::Apply(cSEPEmitter* emitter)
{
    // The swirl T' (sense of r x A) and the pull n toward the axis, with the distance from it.
    const auto frame = [&](const tVec3& at, tVec3& swirl, tVec3& pull) {
        const tVec3 r = at - Centre;
        swirl = Particles::UnitOrZero(r.Cross(Vector));
        pull = swirl.Cross(Vector);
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
        const int32_t a = cSEBPMAlphaByVelocity::Factor(emitter->Velocity.Length(), A, B, inverse);
        for (cParticle& particle : emitter->Particles)
            particle.Color = Particles::ScaleAlpha(particle.Color, a);
        return;
    }
    for (cParticle& particle : emitter->Particles)
        particle.Color = Particles::ScaleAlpha(
            particle.Color, cSEBPMAlphaByVelocity::Factor(particle.Velocity.Length(), A, B, inverse));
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

// Turbulance

void cSEBPMTurbulance::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMTurbulance;
    DescribeKindFrame(descriptor, "ModifierTurbulance", {"Color"});
    descriptor.AddProperty(cProperty::InitBool<&C::GetVelocityControl, &C::SetVelocityControl>("VelocityControl"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAxisX, &C::SetAxisX>("AxisX"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAxisY, &C::SetAxisY>("AxisY"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetAxisZ, &C::SetAxisZ>("AxisZ"));
    descriptor.AddProperty(cProperty::InitInt<&C::GetOctave, &C::SetOctave>("Octave"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, float(kMostOctaves)));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetPersistence, &C::SetPersistence>("Persistence"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1.0f));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetTimeStep>("TimeStep"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetStrong>("Strong"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMTurbulance, cSEBPModifier, Creatable, &cSEBPMTurbulance::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPMTurbulance, cSEPModifier, NotCreatable)

cSEBPMTurbulance::cSEBPMTurbulance()
{
    SubEffects::SetDefaultKey(m_TimeStep, 0.0f, -100.0f, 100.0f, 100.0f);
    ExtentOf(m_Strong, 10.0f);
}

cSEPModifier* cSEBPMTurbulance::CreateModifier()
{
    return new cSEPMTurbulance(this);
}

void cSEBPMTurbulance::ReportOnce(const char* what)
{
    if (m_Reported)
        return;
    m_Reported = true;
    Platform::DebugOutput((GetDescriptor()->GetName() + " " + GetName() + ": " + what + " outside its limits; held inside\n").GetText());
}

int32_t cSEBPMTurbulance::GetUsableOctave()
{
    const int32_t usable = m_Octave < 0 ? 0 : (m_Octave > kMostOctaves ? kMostOctaves : m_Octave);
    if (usable != m_Octave)
        ReportOnce("Octave");
    return usable;
}

float cSEBPMTurbulance::GetUsablePersistence()
{
    const float usable = m_Persistence >= 0.0f ? (m_Persistence <= 1.0f ? m_Persistence : 1.0f) : 0.0f;
    if (usable != m_Persistence)
        ReportOnce("Persistence");
    return usable;
}

cSEPMTurbulance::cSEPMTurbulance(cSEBPMTurbulance* base) : cSEPModifier(base)
{
    Noise.SetPair(4, 0.25f);
    Reset();
}

void cSEPMTurbulance::Reset()
{
    Dt = 0.0f;
    NoiseFrame = tMatrix4::Identity;
    NoiseTime = 0.0f;
    Strength = 0.0f;
    FrameSound = true;
}

void cSEPMTurbulance::Prepare(float, float dt, float u, float du, const tMatrix4& world, uint32_t, float)
{
    cSEBPMTurbulance& base = Template();
    const float t = u * 100.0f;
    Dt = dt;
    NoiseTime += SampleAt(base.GetTimeStep(), t) * du;
    Strength = SampleAt(base.GetStrong(), t);
    Noise.SetPair(uint32_t(base.GetUsableOctave()), base.GetUsablePersistence());
    // The frame's rows made unit, inverted, and each row of the inverse scaled back by its length.
    tMatrix4 frame = world;
    float lengths[3];
    FrameSound = true;
    for (int32_t row = 0; row < 3; ++row)
    {
        lengths[row] = (tVec3(frame.m[row * 4], frame.m[row * 4 + 1], frame.m[row * 4 + 2])).Length();
        if (!(lengths[row] > 0.0f) || !std::isfinite(lengths[row]))
        {
            FrameSound = false;
            return;
        }
        for (int32_t column = 0; column < 3; ++column)
            frame.m[row * 4 + column] /= lengths[row];
    }
    if (!frame.InvertAffine())
    {
        FrameSound = false;
        return;
    }
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            frame.m[row * 4 + column] *= lengths[row];
    NoiseFrame = frame;
}

tVec3 cSEPMTurbulance::Sample(const tVec3& place) const
{
    const tVec3 q = NoiseFrame.TransformPoint(place);
    const float point[4] = {q.x, q.y, q.z, NoiseTime};
    float n[3];
    Noise.Fractal4Mirrored(point, n);
    return tVec3(n[0], n[1], n[2]);
}

void cSEPMTurbulance::Apply(cSEPEmitter* emitter)
{
    if (!FrameSound)
        return;
    cSEBPMTurbulance& base = Template();
    const bool axis[3] = {base.GetAxisX(), base.GetAxisY(), base.GetAxisZ()};
    const bool velocity = base.GetVelocityControl();
    for (cParticle& particle : emitter->Particles)
    {
        const tVec3 n = Sample(particle.Position);
        const float samples[3] = {n.x, n.y, n.z};
        float* target[3];
        if (velocity)
        {
            target[0] = &particle.Velocity.x;
            target[1] = &particle.Velocity.y;
            target[2] = &particle.Velocity.z;
            const float scale = particle.Mass != 0.0f ? Strength / particle.Mass : 0.0f;
            for (int i = 0; i < 3; ++i)
                if (axis[i])
                    *target[i] = samples[i] * scale;
            continue;
        }
        target[0] = &particle.Force.x;
        target[1] = &particle.Force.y;
        target[2] = &particle.Force.z;
        for (int i = 0; i < 3; ++i)
            if (axis[i])
                *target[i] += Strength * Dt * samples[i];
    }
    if (!velocity)
        emitter->Force = emitter->Force + Sample(emitter->WorldPosition) * (Strength * Dt);
}

// Wave

void cSEBPMWave::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMWave;
    DescribeKindFrame(descriptor, "ModifierWave", {"Color"});
    descriptor.AddProperty(cProperty::InitBool<&C::GetVelocityControl, &C::SetVelocityControl>("VelocityControl"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetFrequency, &C::SetFrequency>("Frequency"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetFrequencyOffset, &C::SetFrequencyOffset>("FrequencyOffset"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetAmplitude, &C::SetAmplitude>("Amplitude"));
    descriptor.AddProperty(
        cProperty::InitVec3<&C::GetAmplitudeFrequency, &C::SetAmplitudeFrequency>("AmplitudeFrequency"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetAmplitudeFrequencyOffset, &C::SetAmplitudeFrequencyOffset>(
        "AmplitudeFrequencyOffset"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetStrong, &C::SetStrong>("Strong"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetStrongFrequency, &C::SetStrongFrequency>("StrongFrequency"));
    descriptor.AddProperty(
        cProperty::InitVec3<&C::GetStrongFrequencyOffset, &C::SetStrongFrequencyOffset>("StrongFrequencyOffset"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMWave, cSEBPModifier, Creatable, &cSEBPMWave::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPMWave, cSEPModifier, NotCreatable)

cSEPModifier* cSEBPMWave::CreateModifier()
{
    return new cSEPMWave(this);
}

// FrameCube

void cSEBPMFrameCube::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMFrameCube;
    DescribeKindFrame(descriptor, "ModifierFrameCube", {"Color"});
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetActionBaseCount, &C::GetActionBaseAt, &C::InsertActionBase,
                                                  &C::RemoveActionBaseAt, &C::SwapActionBases>("ActionBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPAction"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetRandom, &C::SetRandom>("Random"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetSize>("Size"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMFrameCube, cSEBPModifier, Creatable, &cSEBPMFrameCube::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPMFrameCube, cSEPModifier, NotCreatable)

cSEBPMFrameCube::cSEBPMFrameCube()
{
    SubEffects::SetDefaultKey(m_Size, tVec3(100.0f, 100.0f, 100.0f), 0.0f, 1000000.0f, 100.0f);
}

cSEBPMFrameCube::~cSEBPMFrameCube()
{
    OwnedList::DestroyAll(m_ActionBases);
}

bool cSEBPMFrameCube::Contains(const cObject* object) const
{
    if (object == this)
        return true;
    for (int32_t i = 0; i < m_ActionBases.GetCount(); ++i)
        if (m_ActionBases[i]->Contains(object))
            return true;
    return false;
}

cSEPModifier* cSEBPMFrameCube::CreateModifier()
{
    return new cSEPMFrameCube(this);
}

cSEBPAction* cSEBPMFrameCube::GetActionBaseAt(int32_t index) const
{
    return m_ActionBases.IsValidIndex(index) ? m_ActionBases[index] : nullptr;
}

void cSEBPMFrameCube::InsertActionBase(cObject* action, int32_t index)
{
    OwnedList::Insert(m_ActionBases, Particles::AdmitAction(action, GetName()), index);
}

void cSEBPMFrameCube::RemoveActionBaseAt(int32_t index)
{
    OwnedList::RemoveAt(m_ActionBases, index);
}

void cSEBPMFrameCube::SwapActionBases(int32_t first, int32_t second)
{
    OwnedList::Swap(m_ActionBases, first, second);
}

cSEPMFrameCube::cSEPMFrameCube(cSEBPMFrameCube* base) : cSEPModifier(base)
{
    for (int32_t i = 0; i < base->GetActionBaseCount(); ++i)
        if (cSEPAction* action = base->GetActionBaseAt(i)->CreateAction())
            Actions.Add(action);
    Reset();
}

cSEPMFrameCube::~cSEPMFrameCube()
{
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        delete Actions[i];
}

void cSEPMFrameCube::Reset()
{
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Reset();
    Frame = Inverse = tMatrix4::Identity;
    Size = tVec3(0.0f, 0.0f, 0.0f);
    FrameSound = true;
}

void cSEPMFrameCube::Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                             float intensity)
{
    Frame = Inverse = world;
    Size = SampleAt(Template().GetSize(), u * 100.0f);
    FrameSound = Inverse.InvertAffine();
    for (int32_t i = 0; i < 16 && FrameSound; ++i)
        FrameSound = std::isfinite(Inverse.m[i]);
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Update(age, dt, u, du, world, color, intensity);
}

void cSEPMFrameCube::Apply(cSEPEmitter* emitter)
{
    if (!FrameSound)
        return;
    const float size[3] = {Size.x, Size.y, Size.z};
    const bool random = Template().GetRandom();
    // An axis of no size never wraps.
    const auto below = [&](const float* q, int i) { return size[i] != 0.0f && q[i] < -size[i] * 0.5f; };
    const auto above = [&](const float* q, int i) { return size[i] != 0.0f && q[i] > size[i] * 0.5f; };
    const auto wrap = [&](float* q, int i) {
        q[i] = below(q, i) ? std::fmod(q[i], size[i]) + size[i] : std::fmod(q[i], size[i]) - size[i];
    };
    for (cParticle& particle : emitter->Particles)
    {
        if (!std::isfinite(particle.Position.x) || !std::isfinite(particle.Position.y) ||
            !std::isfinite(particle.Position.z))
            continue;
        const tVec3 boxed = Inverse.TransformPoint(particle.Position);
        float q[3] = {boxed.x, boxed.y, boxed.z};
        bool wrapped = false;
        if (random)
        {
            for (int i = 0; i < 3; ++i)
                if (below(q, i) || above(q, i))
                {
                    wrap(q, i);
                    wrapped = true;
                }
        }
        else
        {
            int crossed = -1;
            for (int i = 0; i < 3 && crossed < 0; ++i)
                if (below(q, i) || above(q, i))
                    crossed = i;
            if (crossed >= 0)
            {
                for (int i = 0; i < 3; ++i)
                    if (i == crossed)
                        wrap(q, i);
                    else
                        q[i] = (float(Particles::Draw()) / 32767.0f - 0.5f) * size[i];
                wrapped = true;
            }
        }
        particle.Position = Frame.TransformPoint(tVec3(q[0], q[1], q[2]));
        if (wrapped)
            for (int32_t i = 0; i < Actions.GetCount(); ++i)
                Actions[i]->OnBirth(particle);
    }
}
