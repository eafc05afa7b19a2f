// The modifier kinds: uniform forces (gravity, wind, friction), point forces (vacuum, ventilator, motor),
// colour and alpha (set channels, fade by camera distance or speed), and the roll and follow kinds. Each is
// a template read from the effect file and a live modifier it makes; Prepare caches what depends on the
// step (curves at T = 100 u, the frame), Apply works on an emitter's particles and its own Force. Base
// properties a kind does not use are hidden from the editor but still stored. Main thread only.
#pragma once

#include "Libs/Effects/Particle.h"
#include "Libs/Runtime/ValueNoise.h"

// Declares a live kind: its descriptor and the three operations over its cached state.
#define QV_PARTICLE_MODIFIER_KIND(Kind)                                                                  \
    class cSEBPM##Kind;                                                                                  \
    class cSEPM##Kind : public cSEPModifier                                                              \
    {                                                                                                    \
    public:                                                                                              \
        QV_DECLARE_DESCRIPTOR(cSEPM##Kind)                                                               \
        explicit cSEPM##Kind(cSEBPM##Kind* base);                                                        \
        void Reset() override;                                                                           \
        void Apply(cSEPEmitter* emitter) override;                                                       \
        void Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,      \
                     float intensity) override;                                                          \
        cSEBPM##Kind& Template() const;                                                                  \
        float Dt = 0.0f;                                                                                 \
        tVec3 Centre{0.0f, 0.0f, 0.0f};                                                                  \
        tVec3 Vector{0.0f, 0.0f, 0.0f};                                                                  \
        float A = 0.0f, B = 0.0f, C = 0.0f;                                                              \
        uint32_t Color = 0xFFFFFFFFu;                                                                    \
    };

QV_PARTICLE_MODIFIER_KIND(Gravity)
QV_PARTICLE_MODIFIER_KIND(Wind)
QV_PARTICLE_MODIFIER_KIND(Friction)
QV_PARTICLE_MODIFIER_KIND(Vacuum)
QV_PARTICLE_MODIFIER_KIND(Ventilator)
QV_PARTICLE_MODIFIER_KIND(Motor)
QV_PARTICLE_MODIFIER_KIND(ColorSet)
QV_PARTICLE_MODIFIER_KIND(AlphaByDistance)
QV_PARTICLE_MODIFIER_KIND(AlphaByVelocity)
QV_PARTICLE_MODIFIER_KIND(RollByVelocity)
QV_PARTICLE_MODIFIER_KIND(MoveWithEmitter)
#undef QV_PARTICLE_MODIFIER_KIND

// Gravity (impulse x Mass) and Wind (impulse alone): Strong along Direction, normalised, then turned and
// scaled by the frame.
class cSEBPMUniformForce : public cSEBPModifier
{
public:
    cKeyedVec3& GetDirection() { return m_Direction; }
    cKeyedFloat& GetStrong() { return m_Strong; }
    static void DescribeForce(cClassDescriptor& descriptor, const char* tag);

protected:
    cSEBPMUniformForce();

private:
    cKeyedVec3 m_Direction;
    cKeyedFloat m_Strong;
};

class cSEBPMGravity : public cSEBPMUniformForce
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMGravity)
    cSEPModifier* CreateModifier() override { return new cSEPMGravity(this); }
};

class cSEBPMWind : public cSEBPMUniformForce
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMWind)
    cSEPModifier* CreateModifier() override { return new cSEPMWind(this); }
};

// Friction: Damp percent of the velocity survives a second, divided further by Multiply.
class cSEBPMFriction : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMFriction)
    cSEBPMFriction();
    cSEPModifier* CreateModifier() override { return new cSEPMFriction(this); }
    float GetMultiply() const { return m_Multiply; }
    virtual void SetMultiply(float multiply) { m_Multiply = multiply; }
    // A file may hold a Multiply below 1 (0 would divide by zero): used as 1, reported once.
    float GetUsableMultiply();
    cKeyedFloat& GetDamp() { return m_Damp; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    float m_Multiply = 1.0f;
    cKeyedFloat m_Damp;
    bool m_Reported = false;
};

// Vacuum: pulls toward the modifier's place within Radius, falling off to nothing at it.
class cSEBPMVacuum : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMVacuum)
    cSEBPMVacuum();
    cSEPModifier* CreateModifier() override { return new cSEPMVacuum(this); }
    cKeyedFloat& GetRadius() { return m_Radius; }
    cKeyedFloat& GetStrong() { return m_Strong; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedFloat m_Radius;
    cKeyedFloat m_Strong;
};

// Ventilator: blows along Direction in front of the modifier's place, harder further out, up to Range.
class cSEBPMVentilator : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMVentilator)
    cSEBPMVentilator();
    cSEPModifier* CreateModifier() override { return new cSEPMVentilator(this); }
    cKeyedVec3& GetDirection() { return m_Direction; }
    cKeyedFloat& GetStrong() { return m_Strong; }
    cKeyedFloat& GetRange() { return m_Range; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec3 m_Direction;
    cKeyedFloat m_Strong;
    cKeyedFloat m_Range;
};

// Motor: swirls about Axis through the modifier's place and pulls toward it (Vacuum), within Radius.
class cSEBPMMotor : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMMotor)
    cSEBPMMotor();
    cSEPModifier* CreateModifier() override { return new cSEPMMotor(this); }
    cKeyedVec3& GetAxis() { return m_Axis; }
    cKeyedFloat& GetRadius() { return m_Radius; }
    cKeyedFloat& GetStrong() { return m_Strong; }
    cKeyedFloat& GetVacuum() { return m_Vacuum; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    cKeyedVec3 m_Axis;
    cKeyedFloat m_Radius;
    cKeyedFloat m_Strong;
    cKeyedFloat m_Vacuum;
};

// ColorSet: the enabled channels of every particle take the modifier's colour.
class cSEBPMColorSet : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMColorSet)
    cSEPModifier* CreateModifier() override { return new cSEPMColorSet(this); }
    bool GetEnableAlpha() const { return m_Alpha; }
    virtual void SetEnableAlpha(bool on) { m_Alpha = on; }
    bool GetEnableRed() const { return m_Red; }
    virtual void SetEnableRed(bool on) { m_Red = on; }
    bool GetEnableGreen() const { return m_Green; }
    virtual void SetEnableGreen(bool on) { m_Green = on; }
    bool GetEnableBlue() const { return m_Blue; }
    virtual void SetEnableBlue(bool on) { m_Blue = on; }
    // The bytes of the enabled channels.
    uint32_t GetMask() const;
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_Alpha = true;
    bool m_Red = true;
    bool m_Green = true;
    bool m_Blue = true;
};

// AlphaByDistance: fades particles (or the whole emitter) with their distance from the camera.
class cSEBPMAlphaByDistance : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMAlphaByDistance)
    cSEBPMAlphaByDistance();
    cSEPModifier* CreateModifier() override { return new cSEPMAlphaByDistance(this); }
    bool GetDistanceToEmitter() const { return m_DistanceToEmitter; }
    virtual void SetDistanceToEmitter(bool on) { m_DistanceToEmitter = on; }
    cKeyedFloat& GetDistance() { return m_Distance; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_DistanceToEmitter = false;
    cKeyedFloat m_Distance;
};

// AlphaByVelocity: opacity from the speed between the two bounds (slow ones clear; Inverse the other way).
class cSEBPMAlphaByVelocity : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMAlphaByVelocity)
    cSEBPMAlphaByVelocity();
    cSEPModifier* CreateModifier() override { return new cSEPMAlphaByVelocity(this); }
    bool GetInverse() const { return m_Inverse; }
    virtual void SetInverse(bool on) { m_Inverse = on; }
    bool GetVelocityFromEmitter() const { return m_VelocityFromEmitter; }
    virtual void SetVelocityFromEmitter(bool on) { m_VelocityFromEmitter = on; }
    cKeyedVec2& GetVelocityMinMax() { return m_VelocityMinMax; }
    // The alpha factor 0..255 of a speed between smin and smax.
    static int32_t Factor(float speed, float smin, float smax, bool inverse);
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_Inverse = false;
    bool m_VelocityFromEmitter = false;
    cKeyedVec2 m_VelocityMinMax;
};

// RollByVelocity: each roll angle turns by RollSpeed degrees a step in proportion to the velocity up to
// MaxVelocity, with its sign.
class cSEBPMRollByVelocity : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMRollByVelocity)
    cSEPModifier* CreateModifier() override { return new cSEPMRollByVelocity(this); }
    const tVec3& GetMaxVelocity() const { return m_MaxVelocity; }
    virtual void SetMaxVelocity(const tVec3& speed) { m_MaxVelocity = speed; }
    const tVec3& GetRollSpeed() const { return m_RollSpeed; }
    virtual void SetRollSpeed(const tVec3& speed) { m_RollSpeed = speed; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    tVec3 m_MaxVelocity{100.0f, 100.0f, 100.0f};
    tVec3 m_RollSpeed{100.0f, 100.0f, 100.0f};
};

// MoveWithEmitter: particles move with their emitter's displacement of the step.
class cSEBPMMoveWithEmitter : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMMoveWithEmitter)
    cSEPModifier* CreateModifier() override { return new cSEPMMoveWithEmitter(this); }
};

// Turbulance (so named): the four-dimensional value noise at the particle's place in the noise frame and
// the noise time, as a force or (VelocityControl) a velocity.
class cSEPMTurbulance;
class cSEBPMTurbulance : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMTurbulance)
    static constexpr int32_t kMostOctaves = 256;
    cSEBPMTurbulance();
    cSEPModifier* CreateModifier() override;
    bool GetVelocityControl() const { return m_VelocityControl; }
    virtual void SetVelocityControl(bool on) { m_VelocityControl = on; }
    bool GetAxisX() const { return m_Axis[0]; }
    virtual void SetAxisX(bool on) { m_Axis[0] = on; }
    bool GetAxisY() const { return m_Axis[1]; }
    virtual void SetAxisY(bool on) { m_Axis[1] = on; }
    bool GetAxisZ() const { return m_Axis[2]; }
    virtual void SetAxisZ(bool on) { m_Axis[2] = on; }
    int32_t GetOctave() const { return m_Octave; }
    virtual void SetOctave(int32_t octave) { m_Octave = octave; }
    float GetPersistence() const { return m_Persistence; }
    virtual void SetPersistence(float persistence) { m_Persistence = persistence; }
    cKeyedFloat& GetTimeStep() { return m_TimeStep; }
    cKeyedFloat& GetStrong() { return m_Strong; }
    // A file may hold an Octave above 256 (each one costs a whole noise pass) or a Persistence outside 0..1:
    // used held to 0..256 and 0..1, reported once.
    int32_t GetUsableOctave();
    float GetUsablePersistence();
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    void ReportOnce(const char* what);
    bool m_VelocityControl = false;
    bool m_Axis[3] = {true, true, true};
    int32_t m_Octave = 1;
    float m_Persistence = 1.0f;
    cKeyedFloat m_TimeStep;
    cKeyedFloat m_Strong;
    bool m_Reported = false;
};

class cSEPMTurbulance : public cSEPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPMTurbulance)
    explicit cSEPMTurbulance(cSEBPMTurbulance* base);
    void Reset() override;
    void Apply(cSEPEmitter* emitter) override;
    void Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                 float intensity) override;
    // The three samples at (x, y, z), (-x, y, z), (-x, -y, z) of the place in world space.
    tVec3 Sample(const tVec3& place) const;

    cNoiseParams Noise;
    float Dt = 0.0f;
    tMatrix4 NoiseFrame = tMatrix4::Identity;
    float NoiseTime = 0.0f;
    float Strength = 0.0f;
    // False for a step whose frame has no inverse (a scale of 0): that step pushes nothing.
    bool FrameSound = true;

private:
    cSEBPMTurbulance& Template() const { return *static_cast<cSEBPMTurbulance*>(Base); }
};

// Wave: its settings are stored and edited; it changes nothing.
class cSEPMWave;
class cSEBPMWave : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMWave)
    cSEPModifier* CreateModifier() override;
    bool GetVelocityControl() const { return m_VelocityControl; }
    virtual void SetVelocityControl(bool on) { m_VelocityControl = on; }
#define QV_WAVE_VECTOR(Name, Index)                                   \
    const tVec3& Get##Name() const { return m_Vectors[Index]; }       \
    virtual void Set##Name(const tVec3& value) { m_Vectors[Index] = value; }
    QV_WAVE_VECTOR(Frequency, 0)
    QV_WAVE_VECTOR(FrequencyOffset, 1)
    QV_WAVE_VECTOR(Amplitude, 2)
    QV_WAVE_VECTOR(AmplitudeFrequency, 3)
    QV_WAVE_VECTOR(AmplitudeFrequencyOffset, 4)
    QV_WAVE_VECTOR(Strong, 5)
    QV_WAVE_VECTOR(StrongFrequency, 6)
    QV_WAVE_VECTOR(StrongFrequencyOffset, 7)
#undef QV_WAVE_VECTOR
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_VelocityControl = false;
    tVec3 m_Vectors[8] = {};
};

class cSEPMWave : public cSEPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPMWave)
    using cSEPModifier::cSEPModifier;
    void Reset() override {}
    void Apply(cSEPEmitter*) override {}
    void Prepare(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
};

// FrameCube: particles leaving the box of Size (the modifier's frame) come back through the opposite face,
// and each wrap fires the actions on the particle.
class cSEBPMFrameCube : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMFrameCube)
    cSEBPMFrameCube();
    ~cSEBPMFrameCube() override;
    bool Contains(const cObject* object) const override;
    cSEPModifier* CreateModifier() override;
    bool GetRandom() const { return m_Random; }
    virtual void SetRandom(bool on) { m_Random = on; }
    int32_t GetActionBaseCount() const { return m_ActionBases.GetCount(); }
    cSEBPAction* GetActionBaseAt(int32_t index) const;
    // Index -1 (or outside) appends; an object that is no action template is reported and destroyed.
    virtual void InsertActionBase(cObject* action, int32_t index);
    virtual void RemoveActionBaseAt(int32_t index);
    void SwapActionBases(int32_t first, int32_t second);
    cKeyedVec3& GetSize() { return m_Size; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_Random = false;
    tPtrArray<cSEBPAction*> m_ActionBases{1};
    cKeyedVec3 m_Size;
};

class cSEPMFrameCube : public cSEPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPMFrameCube)
    explicit cSEPMFrameCube(cSEBPMFrameCube* base);
    ~cSEPMFrameCube() override;
    void Reset() override;
    void Apply(cSEPEmitter* emitter) override;
    void Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                 float intensity) override;

    tPtrArray<cSEPAction*> Actions{1};
    tMatrix4 Frame = tMatrix4::Identity;
    tMatrix4 Inverse = tMatrix4::Identity;
    tVec3 Size{0.0f, 0.0f, 0.0f};
    // False for a step whose frame has no inverse: nothing wraps.
    bool FrameSound = true;

private:
    cSEBPMFrameCube& Template() const { return *static_cast<cSEBPMFrameCube*>(Base); }
};

namespace Particles
{
// alpha = (a x alpha) >> 8 on the top byte.
uint32_t ScaleAlpha(uint32_t color, int32_t factor);
} // namespace Particles
