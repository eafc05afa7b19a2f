// Particle sub-effects. A particle template (cSEBParticle) holds emitter templates and local and global
// modifier templates; each live effect gets one live cSEParticle that owns one live emitter and modifier
// per template and runs them once a frame, in fixed sub-steps when the template asks, on its own state of
// random stream 0 so that its particles repeat after a restart. Emitters own the particles (plain
// records), age, move and kill them and hand them to their primitive at draw time; modifiers act on the
// particles of emitters; actions act on single particles at their birth. The kinds derive from the bases
// here. Main thread only; the frame lists are program-wide and unguarded.
#pragma once

#include <cmath>
#include <cstdint>

#include "Libs/Effects/SubEffect.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Runtime/Array.h"

class cSEParticle;
class cSEPEmitter;
class cSEPModifier;
class cSEPAction;
class cSEBPAction;
class cSEPPrimitives;

// One particle, 19 32-bit fields; times are in the sub-effect's normalised window time.
struct cParticle
{
    float BirthTime = 0.0f;
    float LifeTime = 0.0f;
    float Mass = 0.0f;
    tVec3 Position{0.0f, 0.0f, 0.0f};
    tVec3 Scale{1.0f, 1.0f, 1.0f};
    tVec3 Roll{0.0f, 0.0f, 0.0f}; // radians
    uint32_t Color = 0xFFFFFFFFu;
    tVec3 Velocity{0.0f, 0.0f, 0.0f};
    tVec3 Force{0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(cParticle) == 19 * 4, "a particle is 19 32-bit fields");

// What the editor's object trees show of a list: element name, folder and the on/off property.
class cEditorListAttribute : public cAttribute
{
public:
    cEditorListAttribute(const char* element, const char* folder, const char* active)
        : ElementName(element), Folder(folder), ActiveProperty(active)
    {
    }
    cString ElementName;
    cString Folder;
    cString ActiveProperty;
};
constexpr int32_t kAttributeEditorList = kAttributeEditorInfo;

namespace Particles
{
// Age in percent of the particle's life at the emitter's time; 0 for a life of 0 or a value that is no
// number (what the curve search gives then anyway).
inline float AgePercent(const cParticle& particle, float emitterTime)
{
    const float age = (emitterTime - particle.BirthTime) * 100.0f / particle.LifeTime;
    return std::isfinite(age) ? age : 0.0f;
}
// L = scale x rotation (degrees) with the position as translation.
tMatrix4 LocalMatrix(const tVec3& position, const tVec3& scale, const tVec3& rotateDegrees);
// The reference frame F: 0 the frame M, 1 M's row lengths and translation, 2 the camera's world matrix (M
// without one); anything else is held as 0.
tMatrix4 ReferenceFrame(int32_t refCoordSys, const tMatrix4& frame);
// lerp(a, b, r / 32767) as (b - a) r (1 / 32767) + a, r a draw of stream 0.
float Lerp(float a, float b, int32_t draw);
int32_t Draw();
// An element for an owned list of actions: the object when it is an action template, else reported (for
// owner) and destroyed.
cSEBPAction* AdmitAction(cObject* object, const cString& owner);
// The dust kinds' force factor k from the emitter's push and dt against the bounds (fmin, fmax).
float DustForceFactor(const tVec3& force, float dt, const tVec2& bounds);
// The vector made unit length, or zero for a vector of no length.
tVec3 UnitOrZero(const tVec3& v);
// The axis the primitives orient particles by.
inline const tVec3 UpAxis{0.0f, 0.0f, 1.0f};
constexpr int32_t kMaxSubSteps = 64;
} // namespace Particles

// Primitives

class cSEBPPrimitive : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPPrimitive)
    virtual bool Contains(const cObject* object) const { return object == this; }
    // num is the emitter's Num, for sizing.
    virtual cSEPPrimitives* CreatePrimitive(cSEPEmitter* emitter, int32_t num) = 0;
};

// The live bases are reflected (so tools can name them) but made only by their templates.
class cSEPPrimitives : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPPrimitives)
    cSEPPrimitives(cSEPEmitter* emitter, cSEBPPrimitive* base) : Emitter(emitter), Base(base) {}
    cSEPPrimitives(const cSEPPrimitives&) = delete;
    cSEPPrimitives& operator=(const cSEPPrimitives&) = delete;
    // The particle at index of the compacted list died.
    virtual void RemoveParticle(int32_t index) = 0;
    virtual void Reset() = 0;
    virtual void Fill(float age, float dt, float emitterTime, float du, float intensity,
                      tArray<cParticle>& particles) = 0;
    virtual void Draw() = 0;

    cSEPEmitter* Emitter;
    cSEBPPrimitive* Base;
};

// Actions

class cSEBPAction : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPAction)
    virtual bool Contains(const cObject* object) const { return object == this; }
    virtual cSEPAction* CreateAction() = 0;
};

class cSEPAction : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPAction)
    explicit cSEPAction(cSEBPAction* base) : Base(base) {}
    cSEPAction(const cSEPAction&) = delete;
    cSEPAction& operator=(const cSEPAction&) = delete;
    virtual void Reset() = 0;
    virtual void Update(float age, float dt, float u, float du, const tMatrix4& frame, uint32_t color,
                        float intensity) = 0;
    // The particle before it is stored (or as a frame cube wraps it, or it touches the ground).
    virtual void OnBirth(cParticle& particle) = 0;

    cSEBPAction* Base;
};

// Modifiers

class cSEBPModifier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPModifier)
    cSEBPModifier();

    virtual bool Contains(const cObject* object) const { return object == this; }
    virtual cSEPModifier* CreateModifier() = 0;

    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool active) { m_Active = active; }
    int32_t GetRefCoordSys() const { return m_RefCoordSys; }
    virtual void SetRefCoordSys(int32_t value) { m_RefCoordSys = value; }
    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    cKeyedVec3& GetPosition() { return m_Position; }
    cKeyedVec3& GetScale() { return m_Scale; }
    cKeyedVec3& GetRotate() { return m_Rotate; }
    cKeyedArgb& GetColor() { return m_Color; }

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_Active = true;
    int32_t m_RefCoordSys = 0;
    cString m_Name{"Unnamed"};
    cKeyedVec3 m_Position;
    cKeyedVec3 m_Scale;
    cKeyedVec3 m_Rotate;
    cKeyedArgb m_Color;
};

class cSEPModifier : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPModifier)
    explicit cSEPModifier(cSEBPModifier* base) : Base(base) {}
    cSEPModifier(const cSEPModifier&) = delete;
    cSEPModifier& operator=(const cSEPModifier&) = delete;
    virtual void Reset() = 0;
    virtual void Apply(cSEPEmitter* emitter) = 0;
    // The step's world matrix of the modifier (L x F) and colour.
    virtual void Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                         float intensity) = 0;
    // The placement curves at 100 u, then Prepare.
    void Update(float age, float dt, float u, float du, const tMatrix4& frame, uint32_t color, float intensity);

    cSEBPModifier* Base;
    tVec3 Position{0.0f, 0.0f, 0.0f};
};

// Emitters

// A cap on the particles one emitter, fast emitter or impact makes, below their own limits (0: none).
// Only runs that must stay quick set it (the fuzz targets); the game never does.
void SetEmitterParticleCap(int32_t cap);
// The number within the cap.
int32_t CapEmitterParticles(int32_t num);

class cSEBPEmitter : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEmitter)
    static constexpr int32_t kMinNum = 1;
    static constexpr int32_t kMaxNum = 10000;

    cSEBPEmitter();
    ~cSEBPEmitter() override;

    // The template, or what its primitive holds.
    virtual bool Contains(const cObject* object) const;
    virtual cSEPEmitter* CreateEmitter(cSEParticle* owner) = 0;

    bool GetActive() const { return m_Active; }
    virtual void SetActive(bool active) { m_Active = active; }
    int32_t GetRefCoordSys() const { return m_RefCoordSys; }
    virtual void SetRefCoordSys(int32_t value) { m_RefCoordSys = value; }
    bool GetOnlyLocalModifiers() const { return m_OnlyLocalModifiers; }
    virtual void SetOnlyLocalModifiers(bool only) { m_OnlyLocalModifiers = only; }
    const cString& GetName() const { return m_Name; }
    virtual void SetName(const cString& name) { m_Name = name; }
    float GetLODFar() const { return m_LODFar; }
    virtual void SetLODFar(float distance) { m_LODFar = distance; }
    int32_t GetNum() const { return m_Num; }
    virtual void SetNum(int32_t num) { m_Num = num; }
    const tVec2& GetMass() const { return m_Mass; }
    virtual void SetMass(const tVec2& range) { m_Mass = range; }
    const tVec2& GetDuration() const { return m_Duration; }
    virtual void SetDuration(const tVec2& range) { m_Duration = range; }
    bool GetDurationInfinity() const { return m_DurationInfinity; }
    virtual void SetDurationInfinity(bool infinite) { m_DurationInfinity = infinite; }
    cSEBPPrimitive* GetPrimitiveBase() const { return m_PrimitiveBase; }
    // The template owns it; a replaced one and an object that is no primitive template are destroyed.
    virtual void SetPrimitiveBase(cObject* primitive);
    int32_t GetActionBaseCount() const { return m_ActionBases.GetCount(); }
    cSEBPAction* GetActionBaseAt(int32_t index) const;
    // Index -1 (or outside) appends; an object that is no action template is reported and destroyed.
    virtual void InsertActionBase(cObject* action, int32_t index);
    virtual void RemoveActionBaseAt(int32_t index);
    void SwapActionBases(int32_t first, int32_t second);

    cKeyedFloat& GetDurationFactor() { return m_DurationFactor; }
    cKeyedFloat& GetDensity() { return m_Density; }
    cKeyedVec3& GetPosition() { return m_Position; }
    cKeyedVec3& GetScale() { return m_Scale; }
    cKeyedVec3& GetRotate() { return m_Rotate; }
    cKeyedArgb& GetColor() { return m_Color; }

    // A file may hold values the editor never allows: the ones used are held inside the limits (an
    // unknown frame as Local) and reported once per template.
    int32_t GetUsableNum();
    tVec2 GetUsableDuration();
    int32_t GetUsableRefCoordSys();

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    void ReportOnce(const char* what);

    bool m_Active = true;
    int32_t m_RefCoordSys = 0;
    bool m_OnlyLocalModifiers = true;
    cString m_Name{"Unnamed"};
    float m_LODFar = 0.0f;
    int32_t m_Num = 10;
    tVec2 m_Mass{1.0f, 2.0f};
    tVec2 m_Duration{0.5f, 0.5f};
    bool m_DurationInfinity = false;
    cKeyedFloat m_DurationFactor;
    cKeyedFloat m_Density;
    cKeyedVec3 m_Position;
    cKeyedVec3 m_Scale;
    cKeyedVec3 m_Rotate;
    cKeyedArgb m_Color;
    cSEBPPrimitive* m_PrimitiveBase = nullptr;
    tPtrArray<cSEBPAction*> m_ActionBases{1};
    bool m_Reported = false;
};

class cSEPEmitter : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEmitter)
    cSEPEmitter(cSEParticle* owner, cSEBPEmitter* base);
    cSEPEmitter(const cSEPEmitter&) = delete;
    cSEPEmitter& operator=(const cSEPEmitter&) = delete;
    ~cSEPEmitter() override;

    // Kinds empty Particles, then call this.
    virtual void Reset();
    virtual void Spawn(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                       float intensity) = 0;
    virtual void Render();

    // One step: placement, death, fade, frame, actions, Spawn, integration.
    void Update(float age, float dt, float u, float du, const tMatrix4& frame, uint32_t color, float intensity);
    void Draw();

    cSEParticle* Owner;
    cSEBPEmitter* Base;
    cSEPPrimitives* Primitive = nullptr;
    tPtrArray<cSEPAction*> Actions{1};
    tArray<cParticle> Particles{1};
    tVec3 Force{0.0f, 0.0f, 0.0f};
    tVec3 Velocity{0.0f, 0.0f, 0.0f};
    float Time = 0.0f;
    bool FirstUpdate = true;
    tVec3 PrevPosition{0.0f, 0.0f, 0.0f};
    tVec3 WorldPosition{0.0f, 0.0f, 0.0f};
    tVec3 Displacement{0.0f, 0.0f, 0.0f};
    float LastAge = 0.0f;
    float LastDt = 0.0f;
    float LastDu = 0.0f;
    float LastIntensity = 0.0f;
};

// The frame every emitter kind shares: roll, speed and speed factor, and the emission along the path.
class cSEBPEmitterKind : public cSEBPEmitter
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEmitterKind)
    explicit cSEBPEmitterKind(const tVec2& speed = tVec2(0.0f, 100.0f));

    const tVec3& GetMinRollStart() const { return m_MinRollStart; }
    virtual void SetMinRollStart(const tVec3& roll) { m_MinRollStart = roll; }
    const tVec3& GetMaxRollStart() const { return m_MaxRollStart; }
    virtual void SetMaxRollStart(const tVec3& roll) { m_MaxRollStart = roll; }
    const tVec2& GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(const tVec2& speed) { m_Speed = speed; }
    cKeyedFloat& GetSpeedFactor() { return m_SpeedFactor; }

    // The four shared properties, each kind first: MinRollStart, MaxRollStart, the speed pair under
    // speedName, what between adds (the circle's second pair), SpeedFactor.
    static void DescribeShared(cClassDescriptor& descriptor, const char* speedName = "Speed",
                               void (*between)(cClassDescriptor&) = nullptr);
    // A kind that does not turn by its Rotate curve's editor view: Rotate hidden from the grid, still stored.
    static void HideRotate(cClassDescriptor& descriptor);

private:
    tVec3 m_MinRollStart{0.0f, 0.0f, 0.0f};
    tVec3 m_MaxRollStart{360.0f, 360.0f, 360.0f};
    tVec2 m_Speed;
    cKeyedFloat m_SpeedFactor;
};

class cSEPEmitterKind : public cSEPEmitter
{
public:
    cSEPEmitterKind(cSEParticle* owner, cSEBPEmitterKind* base) : cSEPEmitter(owner, base) {}

    void Reset() override;
    // The emission frame: count, life test, the path from the present position back to the previous one,
    // the record field by field through the kind's PlaceBirth, actions' OnBirth.
    void Spawn(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
               float intensity) override;

protected:
    // The dust kinds' factor k; 1 for the others.
    virtual float ForceFactor(float, float) { return 1.0f; }
    // Once a call, after the speed factor: the kind evaluates its own curves at t.
    virtual void BeginBirths(float) {}
    // After the call's births.
    virtual void EndBirths() {}
    // One particle: the kind makes its draws in its own order, calling DrawLifeAndMass and DrawRoll where
    // they fall, and sets Position (already the path point) and Velocity; S is the speed factor.
    virtual void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) = 0;
    // LifeTime (at most 1 - u) and Mass, one draw each; a kind whose lives are not cut draws
    // D0 L + (D1 - D0 L) q, the window's end left to the death test.
    void DrawLifeAndMass(cParticle& particle) const;
    virtual bool CutsLives() const { return true; }
    // A kind that puts its births on the ground itself hands them to no action.
    virtual bool BirthsReachActions() const { return true; }
    // One draw for the three start angles, in radians.
    void DrawRoll(cParticle& particle) const;
    cSEBPEmitterKind& Kind() const { return *static_cast<cSEBPEmitterKind*>(Base); }

private:
    float m_BirthU = 0.0f;
    float m_LifeFactor = 1.0f;
    tVec2 m_BirthDuration{0.5f, 0.5f};
};

// The particle sub-effect

class cSEBParticle : public cSubEffectBase
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBParticle)
    cSEBParticle() = default;
    ~cSEBParticle() override;

    bool References(const cObject* object) const override;
    cSubEffect* CreateSubEffect(cEffectSystemEffect* effect) override;

    float GetTimeQuantum() const { return m_TimeQuantum; }
    virtual void SetTimeQuantum(float quantum) { m_TimeQuantum = quantum; }

    int32_t GetEmitterBaseCount() const { return m_Emitters.GetCount(); }
    cSEBPEmitter* GetEmitterBaseAt(int32_t index) const;
    virtual void InsertEmitterBase(cObject* emitter, int32_t index);
    virtual void RemoveEmitterBaseAt(int32_t index);
    void SwapEmitterBases(int32_t first, int32_t second);
    int32_t GetLocalModifierBaseCount() const { return m_Locals.GetCount(); }
    cSEBPModifier* GetLocalModifierBaseAt(int32_t index) const;
    virtual void InsertLocalModifierBase(cObject* modifier, int32_t index);
    virtual void RemoveLocalModifierBaseAt(int32_t index);
    void SwapLocalModifierBases(int32_t first, int32_t second);
    int32_t GetGlobalModifierBaseCount() const { return m_Globals.GetCount(); }
    cSEBPModifier* GetGlobalModifierBaseAt(int32_t index) const;
    virtual void InsertGlobalModifierBase(cObject* modifier, int32_t index);
    virtual void RemoveGlobalModifierBaseAt(int32_t index);
    void SwapGlobalModifierBases(int32_t first, int32_t second);

    static void DescribeClass(cClassDescriptor& descriptor);

private:
    float m_TimeQuantum = -1.0f;
    tPtrArray<cSEBPEmitter*> m_Emitters{1};
    tPtrArray<cSEBPModifier*> m_Locals{1};
    tPtrArray<cSEBPModifier*> m_Globals{1};
};

class cSEParticle : public cSubEffect
{
public:
    cSEParticle(cEffectSystemEffect* effect, cSEBParticle* base);
    // Also takes its emitters and global modifiers out of the frame lists.
    ~cSEParticle() override;

    void Reset() override;
    void Update(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                float intensity) override;
    void Render() override;

    tPtrArray<cSEPEmitter*> Emitters{1};
    tPtrArray<cSEPModifier*> LocalModifiers{1};
    tPtrArray<cSEPModifier*> GlobalModifiers{1};

    // The program-wide frame lists: emitters reached by global modifiers this frame, global modifiers
    // updated this frame, and the server frame they belong to.
    static tPtrArray<cSEPEmitter*>& FrameEmitters();
    static tPtrArray<cSEPModifier*>& FrameGlobalModifiers();
    static int32_t& FrameMark();

private:
    cSEBParticle& Template() const { return *static_cast<cSEBParticle*>(GetBase()); }
    void Step(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color, float intensity,
              float detail);
};
