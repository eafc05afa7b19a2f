#include "Libs/Effects/ParticleEmitters.h"

#include <cmath>

#include "Libs/Effects/EmitterKindSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"

namespace
{
using Particles::AxisRow;
using Particles::DrawFraction;
using Particles::DrawSpeed;
using Particles::NameKind;


// An angle about local Z from one draw: r (2 / 32767) pi.
float DrawTurn()
{
    return float(Particles::Draw()) * (2.0f / 32767.0f) * float(kPi);
}

// Components drawn in the order Z, Y, X, each (q - 0.5) s along the emitter's axes.
tVec3 ScatterSpeed(const tMatrix4& world, float s)
{
    const float qz = DrawFraction();
    const float qy = DrawFraction();
    const float qx = DrawFraction();
    return AxisRow(world, 0) * ((qx - 0.5f) * s) + AxisRow(world, 1) * ((qy - 0.5f) * s) + AxisRow(world, 2) * ((qz - 0.5f) * s);
}

// A curve of the size kinds: one key at 0, values 0..1e6, a view up to viewMax.
template <typename K>
void ExtentDefault(K& keyed, const typename K::ValueType& value, float viewMax)
{
    SubEffects::SetDefaultKey(keyed, value, 0.0f, 1000000.0f, viewMax);
}

// The sideways spread: values -1e6..1e6 seen from -100 to 100.
void SpreadDefault(cKeyedVec2& keyed)
{
    SubEffects::SetDefaultKey(keyed, tVec2(1.0f, 1.0f), -1000000.0f, 1000000.0f, 100.0f);
    keyed.SetMinValueRange(-100.0f);
}
} // namespace

#define QV_PARTICLE_EMITTER_LIVE(Kind)                                                                    \
    QV_DEFINE_DESCRIPTOR(cSEPE##Kind, cSEPEmitter, NotCreatable)                                          \
    cSEPE##Kind::cSEPE##Kind(cSEParticle* owner, cSEBPE##Kind* base) : cSEPEmitterKind(owner, base) {}    \
    cSEBPE##Kind& cSEPE##Kind::Template() const { return *static_cast<cSEBPE##Kind*>(Base); }

QV_PARTICLE_EMITTER_LIVE(Spray)
QV_PARTICLE_EMITTER_LIVE(Sphere)
QV_PARTICLE_EMITTER_LIVE(SpaceCylinder)
QV_PARTICLE_EMITTER_LIVE(SpaceSphere)
QV_PARTICLE_EMITTER_LIVE(SpaceCube)
QV_PARTICLE_EMITTER_LIVE(Plane)
QV_PARTICLE_EMITTER_LIVE(Cylinder)
QV_PARTICLE_EMITTER_LIVE(Circle)
#undef QV_PARTICLE_EMITTER_LIVE

// Spray

void cSEBPESpray::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterSpray");
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&cSEBPESpray::GetAngle>("Angle"));
}
QV_DEFINE_DESCRIPTOR(cSEBPESpray, cSEBPEmitterKind, Creatable, &cSEBPESpray::DescribeClass)

cSEBPESpray::cSEBPESpray()
{
    SubEffects::SetDefaultKey(m_Angle, 45.0f, 0.0f, 360.0f, 360.0f);
}

void cSEPESpray::BeginBirths(float t)
{
    m_Shape.x = EvaluateFloatCurve(Template().GetAngle().Keys, t);
}

void cSEPESpray::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    // Uniform in angle up to half the opening, so denser toward the axis.
    const float theta = float(Particles::Draw()) * m_Shape.x / 65534.0f * float(kPi) / 180.0f;
    const float phi = DrawTurn();
    const tVec3 d(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta));
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    DrawLifeAndMass(particle);
    particle.Position = point;
    DrawRoll(particle);
    particle.Velocity = (AxisRow(world, 0) * d.x + AxisRow(world, 1) * d.y + AxisRow(world, 2) * d.z) * s;
}

// Sphere

void cSEBPESphere::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterSphere");
    HideRotate(descriptor);
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&cSEBPESphere::GetRadius>("Radius"));
}
QV_DEFINE_DESCRIPTOR(cSEBPESphere, cSEBPEmitterKind, Creatable, &cSEBPESphere::DescribeClass)

cSEBPESphere::cSEBPESphere()
{
    ExtentDefault(m_Radius, 0.0f, 100.0f);
}

void cSEPESphere::BeginBirths(float t)
{
    m_Shape.x = EvaluateFloatCurve(Template().GetRadius().Keys, t);
}

void cSEPESphere::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4&, float speedFactor)
{
    const float q1 = DrawFraction();
    const float q2 = DrawFraction();
    const float q3 = DrawFraction();
    const tVec3 v(q2 - 0.5f, q1 - 0.5f, q3 - 0.5f);
    // Never of no length: q - 0.5 is not 0 for a whole-number draw.
    const tVec3 n = v * (1.0f / std::sqrt(v.x * v.x + v.z * v.z + v.y * v.y));
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    DrawLifeAndMass(particle);
    particle.Position = point + n * m_Shape.x;
    DrawRoll(particle);
    particle.Velocity = n * s;
}

// Space cylinder

void cSEBPESpaceCylinder::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPESpaceCylinder;
    NameKind(descriptor, "EmitterSpaceCylinder");
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetRadius>("Radius"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetHeigth>("Heigth"));
}
QV_DEFINE_DESCRIPTOR(cSEBPESpaceCylinder, cSEBPEmitterKind, Creatable, &cSEBPESpaceCylinder::DescribeClass)

cSEBPESpaceCylinder::cSEBPESpaceCylinder()
{
    ExtentDefault(m_Radius, 50.0f, 200.0f);
    ExtentDefault(m_Heigth, 100.0f, 200.0f);
}

void cSEPESpaceCylinder::BeginBirths(float t)
{
    m_Shape.x = EvaluateFloatCurve(Template().GetRadius().Keys, t);
    m_Shape.y = EvaluateFloatCurve(Template().GetHeigth().Keys, t);
}

void cSEPESpaceCylinder::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world,
                                    float speedFactor)
{
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    // Uniform over the radius, so the particles crowd toward the axis.
    const float rho = DrawFraction() * m_Shape.x;
    const float a = DrawTurn();
    DrawLifeAndMass(particle);
    const float h = (DrawFraction() - 0.5f) * m_Shape.y;
    particle.Position = point + AxisRow(world, 0) * (rho * std::cos(a)) + AxisRow(world, 1) * (rho * std::sin(a)) +
                        AxisRow(world, 2) * h;
    DrawRoll(particle);
    particle.Velocity = ScatterSpeed(world, s);
}

// Space sphere

void cSEBPESpaceSphere::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterSpaceSphere");
    HideRotate(descriptor);
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&cSEBPESpaceSphere::GetRadius>("Radius"));
}
QV_DEFINE_DESCRIPTOR(cSEBPESpaceSphere, cSEBPEmitterKind, Creatable, &cSEBPESpaceSphere::DescribeClass)

cSEBPESpaceSphere::cSEBPESpaceSphere()
{
    ExtentDefault(m_Radius, 50.0f, 200.0f);
}

void cSEPESpaceSphere::BeginBirths(float t)
{
    m_Shape.x = EvaluateFloatCurve(Template().GetRadius().Keys, t);
}

void cSEPESpaceSphere::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    const float q1 = DrawFraction();
    const float q2 = DrawFraction();
    const float q3 = DrawFraction();
    const tVec3 c(q2 - 0.5f, q1 - 0.5f, q3 - 0.5f);
    const float length = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    const float rho = DrawFraction() * m_Shape.x;
    DrawLifeAndMass(particle);
    // In world axes: the ball keeps its place and size whatever the emitter's turn and scale.
    particle.Position = length != 0.0f ? point + c * (rho / length) : point + tVec3(rho, 0.0f, 0.0f);
    DrawRoll(particle);
    particle.Velocity = ScatterSpeed(world, s);
}

// Space cube

void cSEBPESpaceCube::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterSpaceCube");
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec3<&cSEBPESpaceCube::GetSize>("Size"));
}
QV_DEFINE_DESCRIPTOR(cSEBPESpaceCube, cSEBPEmitterKind, Creatable, &cSEBPESpaceCube::DescribeClass)

cSEBPESpaceCube::cSEBPESpaceCube()
{
    ExtentDefault(m_Size, tVec3(50.0f, 50.0f, 50.0f), 200.0f);
}

void cSEPESpaceCube::BeginBirths(float t)
{
    m_Shape = EvaluateVec3Curve(Template().GetSize().Keys, t);
}

void cSEPESpaceCube::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    DrawLifeAndMass(particle);
    const float qz = DrawFraction();
    const float qy = DrawFraction();
    const float qx = DrawFraction();
    particle.Position = point + AxisRow(world, 0) * ((qx - 0.5f) * m_Shape.x) + AxisRow(world, 1) * ((qy - 0.5f) * m_Shape.y) +
                        AxisRow(world, 2) * ((qz - 0.5f) * m_Shape.z);
    DrawRoll(particle);
    particle.Velocity = ScatterSpeed(world, s);
}

// Plane

void cSEBPEPlane::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPEPlane;
    NameKind(descriptor, "EmitterPlane");
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetSize>("Size"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetVariation>("Variation"));
}
QV_DEFINE_DESCRIPTOR(cSEBPEPlane, cSEBPEmitterKind, Creatable, &cSEBPEPlane::DescribeClass)

cSEBPEPlane::cSEBPEPlane()
{
    ExtentDefault(m_Size, tVec2(10.0f, 10.0f), 100.0f);
    SpreadDefault(m_Variation);
}

void cSEPEPlane::BeginBirths(float t)
{
    const tVec2 size = EvaluateVec2Curve(Template().GetSize().Keys, t);
    const tVec2 variation = EvaluateVec2Curve(Template().GetVariation().Keys, t);
    m_Shape = tVec3(size.x, size.y, 0.0f);
    m_T = t;
    m_Spread = variation;
}

void cSEPEPlane::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    DrawLifeAndMass(particle);
    const float qy = DrawFraction();
    const float qx = DrawFraction();
    particle.Position = point + AxisRow(world, 0) * ((qx - 0.5f) * m_Shape.x) + AxisRow(world, 1) * ((qy - 0.5f) * m_Shape.y);
    DrawRoll(particle);
    const float vy = DrawFraction();
    const float vx = DrawFraction();
    particle.Velocity = AxisRow(world, 0) * ((vx - 0.5f) * m_Spread.x * speedFactor) +
                        AxisRow(world, 1) * ((vy - 0.5f) * m_Spread.y * speedFactor) + AxisRow(world, 2) * s;
}

// Cylinder

void cSEBPECylinder::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPECylinder;
    NameKind(descriptor, "EmitterCylinder");
    DescribeShared(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetHeigth>("Heigth"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetVariation>("Variation"));
}
QV_DEFINE_DESCRIPTOR(cSEBPECylinder, cSEBPEmitterKind, Creatable, &cSEBPECylinder::DescribeClass)

cSEBPECylinder::cSEBPECylinder()
{
    ExtentDefault(m_Heigth, 100.0f, 200.0f);
    SubEffects::SetDefaultKey(m_Variation, 0.0f, 0.0f, 100.0f, 100.0f);
}

void cSEPECylinder::BeginBirths(float t)
{
    m_Shape.x = EvaluateFloatCurve(Template().GetHeigth().Keys, t);
    m_Shape.y = EvaluateFloatCurve(Template().GetVariation().Keys, t);
}

void cSEPECylinder::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    const float s = DrawSpeed(Template().GetSpeed()) * speedFactor;
    const float a = DrawTurn();
    const float c = std::cos(a);
    const float n = std::sin(a);
    DrawLifeAndMass(particle);
    particle.Position = point + AxisRow(world, 2) * ((DrawFraction() - 0.5f) * m_Shape.x);
    DrawRoll(particle);
    const float axial = (DrawFraction() - 0.5f) * m_Shape.y * speedFactor;
    particle.Velocity = AxisRow(world, 0) * (s * c) + AxisRow(world, 1) * (s * n) + AxisRow(world, 2) * axial;
}

// Circle

void cSEBPECircle::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPECircle;
    NameKind(descriptor, "EmitterCircle");
    DescribeShared(descriptor, "SpeedAxial", [](cClassDescriptor& d) {
        d.AddProperty(cProperty::InitVec2<&C::GetSpeedRadial, &C::SetSpeedRadial>("SpeedRadial"));
    });
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMinRadius>("MinRadius"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMaxRadius>("MaxRadius"));
    descriptor.AddProperty(cProperty::InitKeyedVec2<&C::GetVariation>("Variation"));
}
QV_DEFINE_DESCRIPTOR(cSEBPECircle, cSEBPEmitterKind, Creatable, &cSEBPECircle::DescribeClass)

cSEBPECircle::cSEBPECircle()
{
    ExtentDefault(m_MinRadius, 0.0f, 100.0f);
    ExtentDefault(m_MaxRadius, 100.0f, 100.0f);
    SpreadDefault(m_Variation);
}

void cSEPECircle::BeginBirths(float t)
{
    const tVec2 variation = EvaluateVec2Curve(Template().GetVariation().Keys, t);
    m_Shape = tVec3(variation.x, variation.y, 0.0f);
    m_T = t;
}

void cSEPECircle::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    cSEBPECircle& circle = Template();
    const float axial = DrawSpeed(circle.GetSpeed()) * speedFactor;
    const float radial = DrawSpeed(circle.GetSpeedRadial()) * speedFactor;
    // The radii anew for every particle, linearly; uniform between them, so denser inside.
    const float outer = EvaluateFloatCurveLinear(circle.GetMaxRadius().Keys, m_T);
    const float inner = EvaluateFloatCurveLinear(circle.GetMinRadius().Keys, m_T);
    const float radius = Particles::Lerp(inner, outer, Particles::Draw());
    const float a = DrawTurn();
    DrawLifeAndMass(particle);
    const tVec3 x = AxisRow(world, 0);
    const tVec3 y = AxisRow(world, 1);
    particle.Position = point + x * (radius * std::cos(a)) + y * (radius * std::sin(a));
    DrawRoll(particle);
    const float qy = DrawFraction();
    const float qx = DrawFraction();
    particle.Velocity = x * (radial * std::cos(a)) + y * (radial * std::sin(a)) +
                        x * ((qx - 0.5f) * m_Shape.x * speedFactor) + y * ((qy - 0.5f) * m_Shape.y * speedFactor) +
                        AxisRow(world, 2) * axial;
}
