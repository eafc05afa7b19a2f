#include "Libs/Effects/ParticleDustEmitters.h"

#include <cmath>
#include <cstdlib>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Effects/EmitterKindSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGeometryBuffer.h"

namespace
{
using Particles::AxisRow;
using Particles::DrawFraction;
using Particles::DrawSpeed;
using Particles::NameKind;

// The model emitter's picks run on the C library's generator, 0..32767, not on the effects' stream.
int32_t PickDraw()
{
    return std::rand() & 0x7FFF;
}

// trunc(r n / 32767), at most n - 1 (r = 32767 would give n).
int32_t PickIndex(int32_t n)
{
    const int32_t j = int32_t(float(PickDraw()) * float(n) / 32767.0f);
    return j < n ? j : n - 1;
}

} // namespace

// Shared

cSEBPEDust::cSEBPEDust() : cSEBPEmitterKind(tVec2(0.0f, 0.0f))
{
    SubEffects::SetDefaultKey(m_ForceMinMax, tVec2(0.0f, 50.0f), 0.0f, 1000000.0f, 100.0f);
}

void cSEBPEDust::DescribeForce(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitKeyedVec2<&cSEBPEDust::GetForceMinMax>("ForceMinMax"));
}

float cSEPEDust::ForceFactor(float t, float dt)
{
    auto& dust = *static_cast<cSEBPEDust*>(Base);
    return Particles::DustForceFactor(Force, dt, EvaluateVec2Curve(dust.GetForceMinMax().Keys, t));
}

void cSEPEDust::BeginBirths(float t)
{
    // The push is a world vector: the emitter's turn does not carry it.
    m_Direction = Particles::UnitOrZero(Force);
    m_T = t;
}

// Circle

void cSEBPEDustCircle::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPEDustCircle;
    NameKind(descriptor, "EmitterDustCircle");
    DescribeShared(descriptor);
    DescribeForce(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMinRadius>("MinRadius"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetMaxRadius>("MaxRadius"));
}
QV_DEFINE_DESCRIPTOR(cSEBPEDustCircle, cSEBPEmitterKind, Creatable, &cSEBPEDustCircle::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPEDustCircle, cSEPEmitter, NotCreatable)

cSEBPEDustCircle::cSEBPEDustCircle()
{
    SubEffects::SetDefaultKey(m_MinRadius, 0.0f, 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_MaxRadius, 100.0f, 0.0f, 1000000.0f, 100.0f);
}

cSEPEmitter* cSEBPEDustCircle::CreateEmitter(cSEParticle* owner)
{
    return new cSEPEDustCircle(owner, this);
}

void cSEPEDustCircle::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    auto& circle = *static_cast<cSEBPEDustCircle*>(Base);
    const float outer = EvaluateFloatCurveLinear(circle.GetMaxRadius().Keys, m_T);
    const float inner = EvaluateFloatCurveLinear(circle.GetMinRadius().Keys, m_T);
    // Uniform over the radius, so the centre is denser than the rim.
    const float radius = Particles::Lerp(inner, outer, Particles::Draw());
    const float a = float(Particles::Draw()) * (2.0f / 32767.0f) * float(kPi);
    DrawLifeAndMass(particle);
    particle.Position = point + AxisRow(world, 0) * (radius * std::cos(a)) + AxisRow(world, 1) * (radius * std::sin(a));
    DrawRoll(particle);
    particle.Velocity = m_Direction * (DrawSpeed(circle.GetSpeed()) * speedFactor);
}

// Plane

void cSEBPEDustPlane::DescribeOwn(cClassDescriptor& descriptor)
{
    descriptor.AddProperty(cProperty::InitKeyedVec2<&cSEBPEDustPlane::GetSize>("Size"));
    DescribeForce(descriptor);
}

void cSEBPEDustPlane::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterDustPlane");
    DescribeShared(descriptor);
    DescribeOwn(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPEDustPlane, cSEBPEmitterKind, Creatable, &cSEBPEDustPlane::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPEDustPlane, cSEPEmitter, NotCreatable)

cSEBPEDustPlane::cSEBPEDustPlane()
{
    SubEffects::SetDefaultKey(m_Size, tVec2(50.0f, 50.0f), 0.0f, 1000000.0f, 100.0f);
}

cSEPEmitter* cSEBPEDustPlane::CreateEmitter(cSEParticle* owner)
{
    return new cSEPEDustPlane(owner, this);
}

void cSEPEDustPlane::BeginBirths(float t)
{
    cSEPEDust::BeginBirths(t);
    m_Size = EvaluateVec2Curve(static_cast<cSEBPEDustPlane*>(Base)->GetSize().Keys, t);
}

void cSEPEDustPlane::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    DrawLifeAndMass(particle);
    const float qy = DrawFraction();
    const float qx = DrawFraction();
    particle.Position = point + AxisRow(world, 0) * ((qx - 0.5f) * m_Size.x) + AxisRow(world, 1) * ((qy - 0.5f) * m_Size.y);
    DrawRoll(particle);
    particle.Velocity = m_Direction * (DrawSpeed(Kind().GetSpeed()) * speedFactor);
}

// Point

void cSEBPEDustPoint::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterDustPoint");
    HideRotate(descriptor);
    DescribeShared(descriptor);
    DescribeForce(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPEDustPoint, cSEBPEmitterKind, Creatable, &cSEBPEDustPoint::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPEDustPoint, cSEPEmitter, NotCreatable)

cSEPEmitter* cSEBPEDustPoint::CreateEmitter(cSEParticle* owner)
{
    return new cSEPEDustPoint(owner, this);
}

void cSEPEDustPoint::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4&, float speedFactor)
{
    DrawLifeAndMass(particle);
    particle.Position = point;
    DrawRoll(particle);
    particle.Velocity = m_Direction * (DrawSpeed(Kind().GetSpeed()) * speedFactor);
}

// Model

void cSEBPEModel::DescribeClass(cClassDescriptor& descriptor)
{
    NameKind(descriptor, "EmitterModel");
    HideRotate(descriptor);
    DescribeShared(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPEModel, cSEBPEmitterKind, Creatable, &cSEBPEModel::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPEModel, cSEPEmitter, NotCreatable)

cSEPEmitter* cSEBPEModel::CreateEmitter(cSEParticle* owner)
{
    return new cSEPEModel(owner, this);
}

void cSEPEModel::SampleModelSurface(cTModel* model, tVec3& point, tVec3& normal)
{
    point = tVec3(0.0f, 0.0f, 0.0f);
    normal = tVec3(0.0f, 0.0f, 1.0f);
    cTPositionBuffer* positions = model != nullptr ? model->m_Streams.GetPositions(0) : nullptr;
    cTTriBuffer* triangles = model != nullptr ? model->m_Triangles.Get() : nullptr;
    if (positions == nullptr || triangles == nullptr)
        return;
    const tTriangleIndices* indices = triangles->GetElements();
    const tVec3* vertices = positions->GetElements();
    const int32_t n = triangles->GetCount();
    if (indices == nullptr || vertices == nullptr || n <= 0)
        return;
    const tTriangleIndices& triangle = indices[PickIndex(n)];
    const int32_t vertexCount = positions->GetCount();
    for (const uint16_t index : triangle.vertex)
        if (int32_t(index) >= vertexCount)
            return;
    const tVec3& v0 = vertices[triangle.vertex[0]];
    const tVec3 e1 = vertices[triangle.vertex[1]] - v0;
    const tVec3 e2 = vertices[triangle.vertex[2]] - v0;
    const float q1 = DrawFraction();
    const float q2 = DrawFraction();
    // Over the parallelogram of the two edges, half of which is the triangle.
    point = v0 + e1 * q2 + e2 * q1;
    normal = Particles::UnitOrZero(e1.Cross(e2));
}

tRefPtr<cTModel> cSEPEModel::PickGroupModel(cTGroup* group)
{
    if (group == nullptr)
        return nullptr;
    const auto& children = group->GetGroups();
    const int32_t c = children.GetCount();
    // 0 the group itself, k its k-th child group (the last one only for r = 32767).
    const int32_t i = int32_t(float(PickDraw()) * float(c) / 32767.0f);
    cTGroup* chosen = i == 0 ? group : children[i - 1].Get();
    if (chosen == nullptr)
        return nullptr;
    const auto& models = chosen->GetModels();
    if (models.GetCount() == 0)
        return nullptr;
    return tRefPtr<cTModel>(models[PickIndex(models.GetCount())].Get());
}

tRefPtr<cTModel> cSEPEModel::ResolveModel() const
{
    cEffectSystemEffect* effect = Owner != nullptr ? Owner->GetEffect() : nullptr;
    if (effect == nullptr)
        return nullptr;
    const tRefPtr<cTObject> node = effect->GetNode();
    if (auto* model = dynamic_cast<cTModel*>(node.Get()))
        return tRefPtr<cTModel>(model);
    if (auto* group = dynamic_cast<cTGroup*>(node.Get()))
        return PickGroupModel(group);
    return nullptr;
}

void cSEPEModel::BeginBirths(float)
{
    // A chosen group without models falls back to the path, as no model at all does.
    m_Model = ResolveModel();
}

void cSEPEModel::EndBirths()
{
    m_Model = nullptr;
}

void cSEPEModel::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    const tVec3 x = AxisRow(world, 0);
    const tVec3 y = AxisRow(world, 1);
    const tVec3 z = AxisRow(world, 2);
    if (m_Model)
    {
        tVec3 m;
        tVec3 nm;
        SampleModelSurface(m_Model.Get(), m, nm);
        const float s = DrawSpeed(Kind().GetSpeed()) * speedFactor;
        DrawLifeAndMass(particle);
        // On the model as the present matrix places it, not spread along the path.
        particle.Position = x * m.x + y * m.y + z * m.z + tVec3(world.m[12], world.m[13], world.m[14]);
        DrawRoll(particle);
        particle.Velocity = (x * nm.x + y * nm.y + z * nm.z) * s;
        return;
    }
    const float q1 = DrawFraction();
    const float q2 = DrawFraction();
    const float q3 = DrawFraction();
    const tVec3 c(q2 - 0.5f, q1 - 0.5f, q3 - 0.5f);
    const float length = c.Length();
    const float s = DrawSpeed(Kind().GetSpeed()) * speedFactor;
    DrawLifeAndMass(particle);
    particle.Position = point;
    DrawRoll(particle);
    const tVec3 d = length != 0.0f ? c * (s / length) : tVec3(s, 0.0f, 0.0f);
    particle.Velocity = x * d.x + y * d.y + z * d.z;
}
