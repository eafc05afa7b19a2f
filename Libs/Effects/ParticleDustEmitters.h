// The emitter kinds that raise dust where global modifiers push on the emitter (a ring, a rectangle, the
// path itself), and the model emitter that starts particles on the surface of the model its effect carries.
// The dust kinds make particles in proportion to the push (ForceMinMax) and send them along it, in world
// axes; the model emitter falls back to births along its path in random directions when its effect carries
// no model.
#pragma once

#include "Libs/Effects/Particle.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

// What the dust kinds share: the speed pair starts at (0, 0) and ForceMinMax maps the push to the count.
class cSEBPEDust : public cSEBPEmitterKind
{
public:
    cKeyedVec2& GetForceMinMax() { return m_ForceMinMax; }

protected:
    cSEBPEDust();
    static void DescribeForce(cClassDescriptor& descriptor);

private:
    cKeyedVec2 m_ForceMinMax;
};

class cSEPEDust : public cSEPEmitterKind
{
public:
    cSEPEDust(cSEParticle* owner, cSEBPEDust* base) : cSEPEmitterKind(owner, base) {}

protected:
    float ForceFactor(float t, float dt) override;
    // The push direction of the call (world axes) and the curve time.
    void BeginBirths(float t) override;
    tVec3 m_Direction{0.0f, 0.0f, 0.0f};
    float m_T = 0.0f;
    tVec2 m_Size{0.0f, 0.0f};
};

// On a ring of radii between MinRadius and MaxRadius (linear, per particle) in the local X/Y plane.
class cSEBPEDustCircle : public cSEBPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEDustCircle)
    cSEBPEDustCircle();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override;
    cKeyedFloat& GetMinRadius() { return m_MinRadius; }
    cKeyedFloat& GetMaxRadius() { return m_MaxRadius; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_MinRadius;
    cKeyedFloat m_MaxRadius;
};

class cSEPEDustCircle : public cSEPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEDustCircle)
    cSEPEDustCircle(cSEParticle* owner, cSEBPEDustCircle* base) : cSEPEDust(owner, base) {}

protected:
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) override;
};

// Over a rectangle of Size in the local X/Y plane (the Y offset drawn before the X offset).
class cSEBPEDustPlane : public cSEBPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEDustPlane)
    cSEBPEDustPlane();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override;
    cKeyedVec2& GetSize() { return m_Size; }
    static void DescribeClass(cClassDescriptor& descriptor);
    // The properties after the shared ones (Size, ForceMinMax), for kinds of the same shape.
    static void DescribeOwn(cClassDescriptor& descriptor);

private:
    cKeyedVec2 m_Size;
};

class cSEPEDustPlane : public cSEPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEDustPlane)
    cSEPEDustPlane(cSEParticle* owner, cSEBPEDustPlane* base) : cSEPEDust(owner, base) {}

protected:
    void BeginBirths(float t) override;
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) override;
};

// On the path point itself; Rotate is hidden (still stored).
class cSEBPEDustPoint : public cSEBPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEDustPoint)
    cSEBPEDustPoint() = default;
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override;
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cSEPEDustPoint : public cSEPEDust
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEDustPoint)
    cSEPEDustPoint(cSEParticle* owner, cSEBPEDustPoint* base) : cSEPEDust(owner, base) {}

protected:
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) override;
};

// On the surface of the effect's model node (a model, or one model of a group picked per call), along
// the face normal; Rotate is hidden (still stored).
class cSEBPEModel : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEModel)
    cSEBPEModel() = default;
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override;
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cSEPEModel : public cSEPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEModel)
    cSEPEModel(cSEParticle* owner, cSEBPEModel* base) : cSEPEmitterKind(owner, base) {}

    // A point of the model's surface (one rand pick, two stream-0 draws) and the unit face normal (zero for
    // a degenerate face), in model coordinates; without positions or triangles, or with a triangle that
    // names a vertex past the positions, the origin and (0, 0, 1) without drawing.
    static void SampleModelSurface(cTModel* model, tVec3& point, tVec3& normal);
    // A model of the group or of one of its direct child groups (rand picks), or null when the chosen
    // group holds none.
    static tRefPtr<cTModel> PickGroupModel(cTGroup* group);
    // The model the effect carries now, or null.
    tRefPtr<cTModel> ResolveModel() const;

protected:
    void BeginBirths(float t) override;
    void EndBirths() override;
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) override;

private:
    tRefPtr<cTModel> m_Model; // held only during a Spawn
};
