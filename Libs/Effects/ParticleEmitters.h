// The emitter kinds that shoot particles from a shape: a spray cone and a sphere about the emitter, the
// inside of a cylinder, a ball and a box, a rectangle, an axis and a ring. Each kind is a template (read
// from the effect file) and a live emitter made by it; both share the common frame of cSEBPEmitterKind /
// cSEPEmitterKind and add only their curves and the place and velocity of a birth, drawn in the kind's
// own order from stream 0. X, Y, Z are the rows of the emitter's world matrix as they stand (scale
// included); only the sphere and the space sphere place their offsets in world axes.
#pragma once

#include "Libs/Effects/Particle.h"

// Declares a template's descriptor and CreateEmitter and the live kind with its birth.
#define QV_PARTICLE_EMITTER_KIND(Kind)                                                                  \
    class cSEPE##Kind;                                                                                  \
    class cSEBPE##Kind;                                                                                 \
    class cSEPE##Kind : public cSEPEmitterKind                                                          \
    {                                                                                                   \
    public:                                                                                             \
        QV_DECLARE_DESCRIPTOR(cSEPE##Kind)                                                              \
        cSEPE##Kind(cSEParticle* owner, cSEBPE##Kind* base);                                            \
                                                                                                        \
    protected:                                                                                          \
        void BeginBirths(float t) override;                                                             \
        void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) \
            override;                                                                                   \
        cSEBPE##Kind& Template() const;                                                                 \
        float m_T = 0.0f;                                                                               \
        tVec3 m_Shape{0.0f, 0.0f, 0.0f};                                                                \
        tVec2 m_Spread{0.0f, 0.0f};                                                                     \
    };

QV_PARTICLE_EMITTER_KIND(Spray)
QV_PARTICLE_EMITTER_KIND(Sphere)
QV_PARTICLE_EMITTER_KIND(SpaceCylinder)
QV_PARTICLE_EMITTER_KIND(SpaceSphere)
QV_PARTICLE_EMITTER_KIND(SpaceCube)
QV_PARTICLE_EMITTER_KIND(Plane)
QV_PARTICLE_EMITTER_KIND(Cylinder)
QV_PARTICLE_EMITTER_KIND(Circle)
#undef QV_PARTICLE_EMITTER_KIND

// Spray: from the emitter's position into a cone of full opening Angle (degrees) about local Z.
class cSEBPESpray : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPESpray)
    cSEBPESpray();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPESpray(owner, this); }
    cKeyedFloat& GetAngle() { return m_Angle; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Angle;
};

// Sphere: on a sphere of Radius about the path point, straight outward; the emitter's turn and scale play
// no part.
class cSEBPESphere : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPESphere)
    cSEBPESphere();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPESphere(owner, this); }
    cKeyedFloat& GetRadius() { return m_Radius; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Radius;
};

// Space cylinder: inside an upright cylinder (local Z) of Radius and "Heigth", scattered in every direction.
class cSEBPESpaceCylinder : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPESpaceCylinder)
    cSEBPESpaceCylinder();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPESpaceCylinder(owner, this); }
    cKeyedFloat& GetRadius() { return m_Radius; }
    cKeyedFloat& GetHeigth() { return m_Heigth; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Radius;
    cKeyedFloat m_Heigth;
};

// Space sphere: inside a ball of Radius in world units, scattered along the emitter's axes.
class cSEBPESpaceSphere : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPESpaceSphere)
    cSEBPESpaceSphere();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPESpaceSphere(owner, this); }
    cKeyedFloat& GetRadius() { return m_Radius; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Radius;
};

// Space cube: inside a box of Size about the path point, scattered in every direction.
class cSEBPESpaceCube : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPESpaceCube)
    cSEBPESpaceCube();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPESpaceCube(owner, this); }
    cKeyedVec3& GetSize() { return m_Size; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec3 m_Size;
};

// Plane: over a rectangle of Size in the local X/Y plane, along local Z with a sideways Variation.
class cSEBPEPlane : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEPlane)
    cSEBPEPlane();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPEPlane(owner, this); }
    cKeyedVec2& GetSize() { return m_Size; }
    cKeyedVec2& GetVariation() { return m_Variation; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec2 m_Size;
    cKeyedVec2 m_Variation;
};

// Cylinder: on the local Z axis over "Heigth", outward in the X/Y plane with an axial Variation.
class cSEBPECylinder : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPECylinder)
    cSEBPECylinder();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPECylinder(owner, this); }
    cKeyedFloat& GetHeigth() { return m_Heigth; }
    cKeyedFloat& GetVariation() { return m_Variation; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Heigth;
    cKeyedFloat m_Variation;
};

// Circle: on a ring between MinRadius and MaxRadius in the local X/Y plane; its speed pair is named
// SpeedAxial, and SpeedRadial sends particles outward.
class cSEBPECircle : public cSEBPEmitterKind
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPECircle)
    cSEBPECircle();
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override { return new cSEPECircle(owner, this); }
    const tVec2& GetSpeedRadial() const { return m_SpeedRadial; }
    virtual void SetSpeedRadial(const tVec2& speed) { m_SpeedRadial = speed; }
    cKeyedFloat& GetMinRadius() { return m_MinRadius; }
    cKeyedFloat& GetMaxRadius() { return m_MaxRadius; }
    cKeyedVec2& GetVariation() { return m_Variation; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tVec2 m_SpeedRadial{0.0f, 0.0f};
    cKeyedFloat m_MinRadius;
    cKeyedFloat m_MaxRadius;
    cKeyedVec2 m_Variation;
};
