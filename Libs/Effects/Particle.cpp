/*
 * Runs the particle part of an effect: editable templates (the cSEB classes) describe it, and the
 * live objects made from them (the cSE classes) hold its running state. A live part steps its
 * emitters and modifiers in Update, where an emitter ages, spawns and moves its particles, and
 * Render then hands them to the primitives. Live objects read their template through Base at each
 * step, so the template must outlive them. Parts share the lists of the frame's emitters and
 * global modifiers, and random stream 0, which each part borrows while it updates or renders.
 */
#include "Libs/Effects/Particle.h"

#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Libs/Objects/Random.h"
#include "Libs/Scene/TCamera.h"
#include "Platform/System/DebugOutput.h"

namespace
{
constexpr int32_t kParticleStream = 0;

// The length of one basis row, which is the scale the matrix carries along that axis.
float RowLength(const tMatrix4& m, int32_t row)
{
    return std::sqrt(m.m[row * 4] * m.m[row * 4] + m.m[row * 4 + 1] * m.m[row * 4 + 1] +
                     m.m[row * 4 + 2] * m.m[row * 4 + 2]);
}

// Matrices here keep their translation in the fourth row, elements 12 to 14.
tVec3 Translation(const tMatrix4& m) { return tVec3(m.m[12], m.m[13], m.m[14]); }

cTCamera* ServerCamera()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    return system != nullptr ? system->GetCamera().Get() : nullptr;
}

// True while the effect system is in editor mode. It decides whether an emitter fills its
// primitive in Update or in Draw, and whether the time quantum is used.
bool InPreview()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    return system != nullptr && system->GetEditorMode();
}

void ReportParticle(const cString& text)
{
    Platform::DebugOutput((text + "\n").GetText());
}

// An element of an owned list: the object when it is of class T, else reported and destroyed.
template <typename T>
T* Admit(cObject* object, const char* owner, const char* what)
{
    // Null gives null without a report, so a caller that must tell "nothing given" from "refused"
    // compares the argument as well, as SetPrimitiveBase does.
    if (object == nullptr)
        return nullptr;
    if (auto* element = dynamic_cast<T*>(object))
        return element;
    ReportParticle(cString(owner) + ": a " + object->GetDescriptor()->GetName() + " is no " + what + "; left out");
    object->Destroy();
    return nullptr;
}

// For live objects, which are plainly deleted; template objects are released through Destroy
// instead.
template <typename T>
void DeleteLive(tPtrArray<T*>& list)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        delete list[i];
    list.SetCount(0);
}

template <typename T>
void DropFromFrame(tPtrArray<T*>& frame, T* element)
{
    // Runs backwards so that a removal does not make the loop skip the element that moves into the
    // gap, and removes repeated entries too.
    for (int32_t i = frame.GetCount() - 1; i >= 0; --i)
        if (frame[i] == element)
            frame.RemoveAt(i);
}

// Stream 0 carries the part's own state while it lives: the outer state is kept and put back, the
// part's stored back into its seed.
class cOwnStream
{
public:
    // The outer state has to be read before the constructor's body overwrites the stream; the
    // member initialiser does that.
    explicit cOwnStream(uint32_t& seed) : m_Seed(seed), m_Outer(GetRandomSeed(kParticleStream))
    {
        SetRandomSeed(kParticleStream, int32_t(seed));
    }
    // The reverse order of the constructor: the part's state is saved first, since putting the
    // outer state back overwrites it.
    ~cOwnStream()
    {
        m_Seed = uint32_t(GetRandomSeed(kParticleStream));
        SetRandomSeed(kParticleStream, m_Outer);
    }
    // A copy would store the seed and put the outer state back a second time.
    cOwnStream(const cOwnStream&) = delete;
    cOwnStream& operator=(const cOwnStream&) = delete;

private:
    uint32_t& m_Seed;
    int32_t m_Outer;
};

// A non-finite or negative step steps by nothing.
float SaneStep(float step) { return std::isfinite(step) && step > 0.0f ? step : 0.0f; }

// The caller builds the four properties because each is bound to the getters of its own class;
// this only keeps their order the same for modifiers and emitters.
void AddPlacementCurves(cClassDescriptor& descriptor, auto position, auto scale, auto rotate, auto color)
{
    descriptor.AddProperty(position);
    descriptor.AddProperty(scale);
    descriptor.AddProperty(rotate);
    descriptor.AddProperty(color);
}

// The default key leaves a new part in place: no offset, scale 1, no rotation and opaque white,
// which changes nothing when multiplied with another colour.
void SetPlacementDefaults(cKeyedVec3& position, cKeyedVec3& scale, cKeyedVec3& rotate, cKeyedArgb& color)
{
    SubEffects::SetDefaultKey(position, tVec3(0.0f, 0.0f, 0.0f), -1000000.0f, 1000000.0f, 100.0f);
    position.SetMinValueRange(-100.0f);
    SubEffects::SetDefaultKey(scale, tVec3(1.0f, 1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(rotate, tVec3(0.0f, 0.0f, 0.0f), -36000.0f, 36000.0f, 360.0f);
    rotate.SetMinValueRange(0.0f);
    SubEffects::SetDefaultKey(color, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

// Placement curves at frame t: L, and the step's colour (the curve's times the given one).
tMatrix4 PlaceAt(cKeyedVec3& position, cKeyedVec3& scale, cKeyedVec3& rotate, cKeyedArgb& color, float t,
                 uint32_t tint, uint32_t& stepColor, tVec3& place)
{
    // The curves' CurrentTime is moved along with the evaluation, so this writes to the template
    // that the live objects share.
    position.CurrentTime = scale.CurrentTime = rotate.CurrentTime = color.CurrentTime = t;
    place = EvaluateVec3Curve(position.Keys, t);
    stepColor = SubEffects::ModulateColor(EvaluateColorCurve(color.Keys, t), tint);
    return Particles::LocalMatrix(place, EvaluateVec3Curve(scale.Keys, t), EvaluateVec3Curve(rotate.Keys, t));
}
} // namespace

namespace Particles
{
// Builds scale, then rotation, then translation for row vectors. Each row of the rotation is
// multiplied by its own axis' scale, so a scale of (2, 1, 1) doubles the first row alone and
// stretches along the local x axis.
tMatrix4 LocalMatrix(const tVec3& position, const tVec3& scale, const tVec3& rotateDegrees)
{
    tMatrix4 local = tMatrix4::FromEulerAngles(rotateDegrees * SubEffects::kDegreesToRadians);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
            local.m[row * 4 + column] *= s[row];
    local.m[12] = position.x;
    local.m[13] = position.y;
    local.m[14] = position.z;
    return local;
}

// Chooses what a part's placement is relative to: 0 is the given frame with its rotation, 1 keeps
// the frame's position and scale but drops its rotation, 2 is the camera's world matrix.
tMatrix4 ReferenceFrame(int32_t refCoordSys, const tMatrix4& frame)
{
    if (refCoordSys == 1)
    {
        tMatrix4 f = tMatrix4::Identity;
        f.m[0] = RowLength(frame, 0);
        f.m[5] = RowLength(frame, 1);
        f.m[10] = RowLength(frame, 2);
        f.m[12] = frame.m[12];
        f.m[13] = frame.m[13];
        f.m[14] = frame.m[14];
        return f;
    }
    // Without a camera this falls through to the given frame, so a camera-bound part is still
    // placed somewhere sensible.
    if (refCoordSys == 2)
        if (cTCamera* camera = ServerCamera())
            return camera->GetWorldMatrix();
    return frame;
}

// A zero vector stays zero instead of being divided by its length; a NaN length fails the
// comparison and gives zero as well.
tVec3 UnitOrZero(const tVec3& v)
{
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : tVec3(0.0f, 0.0f, 0.0f);
}

// Each call advances stream 0 by one number. Adding, removing or reordering calls therefore
// changes the draws that follow for the same seed.
int32_t Draw()
{
    return GetRandomInt(kParticleStream, 0, 32767);
}

// Draw 0 gives a and 32767 gives b, up to rounding. With a = 2, b = 6 and draw 16384 the result is
// just above 4. The bounds may be given in either order.
float Lerp(float a, float b, int32_t draw)
{
    return (b - a) * float(draw) * (1.0f / 32767.0f) + a;
}

cSEBPAction* AdmitAction(cObject* object, const cString& owner)
{
    return Admit<cSEBPAction>(object, owner.GetText(), "action");
}

float DustForceFactor(const tVec3& force, float dt, const tVec2& bounds)
{
    if (dt == 0.0f)
        return 0.0f;
    const tVec3 push = force * (1.0f / dt);
    const float f = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
    const float k = (f - bounds.x) / (bounds.y - bounds.x);
    // Written as a negated test so that NaN also gives 0. Equal bounds divide by zero and so act
    // as a threshold: a stronger push gives infinity and returns 1, an equal or weaker one returns
    // 0.
    if (!(k > 0.0f))
        return 0.0f;
    return k < 1.0f ? k : 1.0f;
}
} // namespace Particles

// Primitives and actions

QV_DEFINE_DESCRIPTOR(cSEBPPrimitive, cObject, NotCreatable, [](cClassDescriptor& descriptor) {
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Primitive"));
})

QV_DEFINE_DESCRIPTOR(cSEBPAction, cObject, NotCreatable, [](cClassDescriptor& descriptor) {
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Action"));
})

QV_DEFINE_DESCRIPTOR(cSEPPrimitives, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSEPAction, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSEPModifier, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cSEPEmitter, cObject, NotCreatable)

// Modifiers

void cSEBPModifier::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPModifier;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Modifier"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.SetClassData(kClassDataActiveProperty, new cNameAttribute("Active"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetRefCoordSys, &C::SetRefCoordSys>("RefCoordSys"))
        ->SetAttribute(kAttributeEnumeration, SubEffects::NewRefCoordSysEnum());
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
    AddPlacementCurves(descriptor, cProperty::InitKeyedVec3<&C::GetPosition>("Position"),
                       cProperty::InitKeyedVec3<&C::GetScale>("Scale"),
                       cProperty::InitKeyedVec3<&C::GetRotate>("Rotate"),
                       cProperty::InitKeyedArgb<&C::GetColor>("Color"));
}

QV_DEFINE_DESCRIPTOR(cSEBPModifier, cObject, NotCreatable, &cSEBPModifier::DescribeClass)

cSEBPModifier::cSEBPModifier()
{
    SetPlacementDefaults(m_Position, m_Scale, m_Rotate, m_Color);
}

void cSEPModifier::Update(float age, float dt, float u, float du, const tMatrix4& frame, uint32_t color,
                          float intensity)
{
    cSEBPModifier& base = *Base;
    uint32_t stepColor = 0;
    // Curves are keyed in percent of the effect's run, hence u * 100: u = 0.25 reads them at 25.
    // PlaceAt also stores the curve's position in the member Position.
    const tMatrix4 local = PlaceAt(base.GetPosition(), base.GetScale(), base.GetRotate(), base.GetColor(),
                                   u * 100.0f, color, stepColor, Position);
    // A value outside 0 to 2 counts as 0, without the report that an emitter makes for the same
    // case.
    const int32_t frameKind = base.GetRefCoordSys() >= 0 && base.GetRefCoordSys() <= 2 ? base.GetRefCoordSys() : 0;
    const tMatrix4 world = tMatrix4::Multiply(Particles::ReferenceFrame(frameKind, frame), local);
    Prepare(age, dt, u, du, world, stepColor, intensity);
}

// Emitters

void cSEBPEmitter::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPEmitter;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Emitter"));
    descriptor.SetClassData(kClassDataPrincipalProperty, new cNameAttribute("Name"));
    descriptor.SetClassData(kClassDataActiveProperty, new cNameAttribute("Active"));
    descriptor.AddProperty(cProperty::InitBool<&C::GetActive, &C::SetActive>("Active"))
        ->SetAttribute(kAttributeHidden, new cAttribute);
    descriptor.AddProperty(cProperty::InitInt<&C::GetRefCoordSys, &C::SetRefCoordSys>("RefCoordSys"))
        ->SetAttribute(kAttributeEnumeration, SubEffects::NewRefCoordSysEnum());
    descriptor.AddProperty(cProperty::InitBool<&C::GetOnlyLocalModifiers, &C::SetOnlyLocalModifiers>(
        "OnlyLocalModifiers"));
    descriptor.AddProperty(cProperty::InitString<&C::GetName, &C::SetName>("Name"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetLODFar, &C::SetLODFar>("LODFar"));
    // The limits given here are the ones GetUsableNum enforces when the number is used, so a
    // change belongs in the constants that both share.
    descriptor.AddProperty(cProperty::InitInt<&C::GetNum, &C::SetNum>("Num"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(float(kMinNum), float(kMaxNum)));
    descriptor.AddProperty(cProperty::InitVec2<&C::GetMass, &C::SetMass>("Mass"));
    // These limits are repeated as literals in GetUsableDuration; change both together.
    descriptor.AddProperty(cProperty::InitVec2<&C::GetDuration, &C::SetDuration>("Duration"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0001f, 1.0f));
    descriptor.AddProperty(cProperty::InitBool<&C::GetDurationInfinity, &C::SetDurationInfinity>("DurationInfinity"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDurationFactor>("DurationFactor"));
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetDensity>("Density"));
    AddPlacementCurves(descriptor, cProperty::InitKeyedVec3<&C::GetPosition>("Position"),
                       cProperty::InitKeyedVec3<&C::GetScale>("Scale"),
                       cProperty::InitKeyedVec3<&C::GetRotate>("Rotate"),
                       cProperty::InitKeyedArgb<&C::GetColor>("Color"));
    // The class named here is the one SetPrimitiveBase admits; an object of another class is
    // reported and destroyed there.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetPrimitiveBase, &C::SetPrimitiveBase>("PrimitiveBase"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPPrimitive"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetActionBaseCount, &C::GetActionBaseAt, &C::InsertActionBase,
                                                  &C::RemoveActionBaseAt, &C::SwapActionBases>("ActionBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPAction"));
}

QV_DEFINE_DESCRIPTOR(cSEBPEmitter, cObject, NotCreatable, &cSEBPEmitter::DescribeClass)

cSEBPEmitter::cSEBPEmitter()
{
    SubEffects::SetDefaultKey(m_DurationFactor, 1.0f, 0.0f, 1.0f, 1.0f);
    SubEffects::SetDefaultKey(m_Density, 100.0f, 0.0f, 100.0f, 100.0f);
    SetPlacementDefaults(m_Position, m_Scale, m_Rotate, m_Color);
}

// The emitter owns its primitive and its actions.
cSEBPEmitter::~cSEBPEmitter()
{
    if (m_PrimitiveBase != nullptr)
        m_PrimitiveBase->Destroy();
    OwnedList::DestroyAll(m_ActionBases);
}

bool cSEBPEmitter::Contains(const cObject* object) const
{
    if (object == this)
        return true;
    return m_PrimitiveBase != nullptr && m_PrimitiveBase->Contains(object);
}

// Takes ownership of primitive. Null clears the slot, while an object of the wrong class is
// destroyed and leaves the present primitive in place.
void cSEBPEmitter::SetPrimitiveBase(cObject* primitive)
{
    // Setting the same object again must stop here, or it would be destroyed below and then kept
    // as a dangling pointer.
    if (primitive == m_PrimitiveBase)
        return;
    // Checked before the old primitive is destroyed, so a refusal loses nothing.
    cSEBPPrimitive* admitted = Admit<cSEBPPrimitive>(primitive, m_Name.GetText(), "primitive");
    if (primitive != nullptr && admitted == nullptr)
        return;
    if (m_PrimitiveBase != nullptr)
        m_PrimitiveBase->Destroy();
    m_PrimitiveBase = admitted;
}

cSEBPAction* cSEBPEmitter::GetActionBaseAt(int32_t index) const
{
    return m_ActionBases.IsValidIndex(index) ? m_ActionBases[index] : nullptr;
}

// Takes ownership of action; one of the wrong class has already been reported and destroyed by
// Admit.
void cSEBPEmitter::InsertActionBase(cObject* action, int32_t index)
{
    OwnedList::Insert(m_ActionBases, Admit<cSEBPAction>(action, m_Name.GetText(), "action"), index);
}

void cSEBPEmitter::RemoveActionBaseAt(int32_t index)
{
    OwnedList::RemoveAt(m_ActionBases, index);
}

void cSEBPEmitter::SwapActionBases(int32_t first, int32_t second)
{
    OwnedList::Swap(m_ActionBases, first, second);
}

// One flag serves Num, Duration and RefCoordSys together: after the first report this template
// stays silent about the others too. That keeps a bad value from being reported at each step.
void cSEBPEmitter::ReportOnce(const char* what)
{
    if (m_Reported)
        return;
    m_Reported = true;
    ReportParticle(GetDescriptor()->GetName() + " " + m_Name + ": " + what + " outside its limits; held inside");
}

namespace
{
// 0 means that there is no cap.
int32_t g_EmitterParticleCap = 0;
} // namespace

void SetEmitterParticleCap(int32_t cap) { g_EmitterParticleCap = cap > 0 ? cap : 0; }

// With a cap of 50, 200 becomes 50 and 30 stays 30; with a cap of 0 both stay as they are.
int32_t CapEmitterParticles(int32_t num)
{
    return g_EmitterParticleCap > 0 && num > g_EmitterParticleCap ? g_EmitterParticleCap : num;
}

// The live emitter's constructor creates its primitive for this number and Spawn bounds the births
// by it, so both calls have to see the same Num and the same cap.
int32_t cSEBPEmitter::GetUsableNum()
{
    const int32_t usable = m_Num < kMinNum ? kMinNum : (m_Num > kMaxNum ? kMaxNum : m_Num);
    // Only the template's own limits are reported; being lowered by the global cap is no error of
    // the template.
    if (usable != m_Num)
        ReportOnce("Num");
    return CapEmitterParticles(usable);
}

tVec2 cSEBPEmitter::GetUsableDuration()
{
    // The first test is false for NaN, so NaN becomes 0.0001. The comparison below is false for
    // NaN as well, so that case is reported.
    const auto hold = [](float v) { return v >= 0.0001f ? (v <= 1.0f ? v : 1.0f) : 0.0001f; };
    const tVec2 usable(hold(m_Duration.x), hold(m_Duration.y));
    if (!(usable.x == m_Duration.x && usable.y == m_Duration.y))
        ReportOnce("Duration");
    return usable;
}

int32_t cSEBPEmitter::GetUsableRefCoordSys()
{
    if (m_RefCoordSys >= 0 && m_RefCoordSys <= 2)
        return m_RefCoordSys;
    ReportOnce("RefCoordSys");
    return 0;
}

// Builds the live counterparts from the template as it is now. Primitives and actions added to the
// template later do not reach this emitter, while values read through Base do.
cSEPEmitter::cSEPEmitter(cSEParticle* owner, cSEBPEmitter* base) : Owner(owner), Base(base)
{
    if (cSEBPPrimitive* primitive = base->GetPrimitiveBase())
        Primitive = primitive->CreatePrimitive(this, base->GetUsableNum());
    // A template may return no live action; such an entry is skipped, so indices in Actions need
    // not match those of the template.
    for (int32_t i = 0; i < base->GetActionBaseCount(); ++i)
        if (cSEPAction* action = base->GetActionBaseAt(i)->CreateAction())
            Actions.Add(action);
}

cSEPEmitter::~cSEPEmitter()
{
    DeleteLive(Actions);
    delete Primitive;
}

// Puts the emitter back to its state before the first step. The particle list is not touched here;
// cSEPEmitterKind::Reset empties it first.
void cSEPEmitter::Reset()
{
    FirstUpdate = true;
    Time = 0.0f;
    PrevPosition = WorldPosition = Displacement = Force = Velocity = tVec3(0.0f, 0.0f, 0.0f);
    LastAge = LastDt = LastDu = LastIntensity = 0.0f;
    if (Primitive != nullptr)
        Primitive->Reset();
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Reset();
}

void cSEPEmitter::Render()
{
    if (Primitive != nullptr)
        Primitive->Draw();
}

// One step, in an order that matters: expire old particles, fade by distance, place the emitter,
// run the actions, spawn, then move the particles. Spawning after expiry lets a new particle take
// a freed place in the same step.
void cSEPEmitter::Update(float age, float dt, float u, float du, const tMatrix4& frame, uint32_t color,
                         float intensity)
{
    cSEBPEmitter& base = *Base;
    uint32_t stepColor = 0;
    tVec3 place;
    const tMatrix4 local = PlaceAt(base.GetPosition(), base.GetScale(), base.GetRotate(), base.GetColor(),
                                   u * 100.0f, color, stepColor, place);
    // Time counts in fractions of the effect's run, like du, and so do the particles' birth and
    // life times.
    Time += du;

    // With an infinite duration particles never expire, and the living ones stay until a reset.
    if (!base.GetDurationInfinity())
    {
        int32_t kept = 0;
        for (int32_t i = 0; i < Particles.GetCount(); ++i)
        {
            const cParticle& particle = Particles[i];
            if (particle.BirthTime + particle.LifeTime < Time)
            {
                // Closes the gaps in place while keeping the order. The primitive is given kept,
                // not i, because earlier removals have already shortened its side: if A and C of
                // A, B, C, D expire, the calls are 0 and then 1.
                if (Primitive != nullptr)
                    Primitive->RemoveParticle(kept);
                continue;
            }
            if (kept != i)
                Particles[kept] = particle;
            ++kept;
        }
        Particles.SetCount(kept);
    }

    cTCamera* camera = ServerCamera();
    // Fades the intensity linearly with the camera's distance from the frame's origin: with LODFar
    // 200, a distance of 50 leaves 0.75 and anything beyond 200 leaves 0. A LODFar of 0 or less
    // turns this off. Fewer particles are then born; living ones run out their time.
    if (base.GetLODFar() > 0.0f && camera != nullptr)
    {
        const tVec3 d = Translation(camera->GetWorldMatrix()) - Translation(frame);
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        intensity = distance > base.GetLODFar() ? 0.0f : intensity * (1.0f - distance / base.GetLODFar());
    }

    const tMatrix4 world = tMatrix4::Multiply(Particles::ReferenceFrame(base.GetUsableRefCoordSys(), frame), local);
    WorldPosition = Translation(world);
    // On the first step there is no earlier position, so the current one is used. Otherwise the
    // emitter would seem to jump from the origin and spread its first births along that line.
    if (FirstUpdate)
    {
        PrevPosition = WorldPosition;
        FirstUpdate = false;
    }
    // A step of no time keeps the last displacement and velocity instead of dividing by zero.
    if (dt > 0.0f)
    {
        Displacement = WorldPosition - PrevPosition;
        Velocity = Displacement * (1.0f / dt);
    }

    // Actions run before Spawn, so new particles do not pass through Update in the step of their
    // birth; OnBirth is their first contact. They receive the caller's frame and colour, not the
    // emitter's own placement.
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Update(age, dt, u, du, frame, color, intensity);
    // Spawn still needs the old PrevPosition to spread the births along the path, and Force is
    // cleared after it so that what gathered since the last step is there to be read.
    Spawn(age, dt, u, du, world, stepColor, intensity);
    PrevPosition = WorldPosition;
    Force = tVec3(0.0f, 0.0f, 0.0f);

    for (cParticle& particle : Particles)
    {
        // The force acts as an impulse that is not multiplied by dt: a force of (0, -1, 0) on mass
        // 2 changes the velocity by -5 in y whatever the step's length. A mass of 0 marks a
        // particle that forces do not move.
        if (particle.Mass != 0.0f)
            particle.Velocity = particle.Velocity + particle.Force * (10.0f * (1.0f / particle.Mass));
        // Uses the velocity just changed. Particles born in this step move by the full dt too.
        particle.Position = particle.Position + particle.Velocity * dt;
        // Cleared after use, so forces added between two steps count exactly once.
        particle.Force = tVec3(0.0f, 0.0f, 0.0f);
    }

    // Kept for Draw, which gets no arguments but has to fill the primitive with the values of the
    // last step.
    LastAge = age;
    LastDt = dt;
    LastDu = du;
    LastIntensity = intensity;
    // In the preview the primitive is filled here and Draw only renders it. Outside the preview
    // Draw fills it, so a frame of many sub-steps needs a single fill.
    if (InPreview() && Primitive != nullptr)
        Primitive->Fill(LastAge, LastDt, Time, LastDu, LastIntensity, Particles);
}

void cSEPEmitter::Draw()
{
    if (!InPreview() && Primitive != nullptr)
        Primitive->Fill(LastAge, LastDt, Time, LastDu, LastIntensity, Particles);
    Render();
    if (cEffectSystem* system = cEffectSystem::GetSystem())
        system->AddParticles(Particles.GetCount());
}

// The common frame of the kinds

void cSEBPEmitterKind::DescribeShared(cClassDescriptor& descriptor, const char* speedName,
                                      void (*between)(cClassDescriptor&))
{
    using C = cSEBPEmitterKind;
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMinRollStart, &C::SetMinRollStart>("MinRollStart"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 360.0f));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMaxRollStart, &C::SetMaxRollStart>("MaxRollStart"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 360.0f));
    // The name comes from the kind, and between lets the kind place its own properties after the
    // speed and before SpeedFactor.
    descriptor.AddProperty(cProperty::InitVec2<&C::GetSpeed, &C::SetSpeed>(speedName));
    if (between != nullptr)
        between(descriptor);
    descriptor.AddProperty(cProperty::InitKeyedFloat<&C::GetSpeedFactor>("SpeedFactor"));
}

void cSEBPEmitterKind::HideRotate(cClassDescriptor& descriptor)
{
    if (cProperty* rotate = descriptor.OverrideProperty(cString("Rotate")))
        rotate->SetAttribute(kAttributeHidden, new cAttribute);
}

// The shared properties are each kind's own, so the circle can name its speed pair differently.
QV_DEFINE_DESCRIPTOR(cSEBPEmitterKind, cSEBPEmitter, NotCreatable)

cSEBPEmitterKind::cSEBPEmitterKind(const tVec2& speed) : m_Speed(speed)
{
    SubEffects::SetDefaultKey(m_SpeedFactor, 1.0f, 0.0f, 1.0f, 1.0f);
}

// The particles go first, so the primitive and the actions are reset with an empty list.
void cSEPEmitterKind::Reset()
{
    Particles.SetCount(0);
    cSEPEmitter::Reset();
}

// Uses two draws, life and then mass, in either branch, so the choice does not shift the numbers
// that follow. The values Spawn stored in m_BirthDuration, m_LifeFactor and m_BirthU must be set
// before this is called.
void cSEPEmitterKind::DrawLifeAndMass(cParticle& particle) const
{
    if (!CutsLives())
    {
        // Here the factor shortens the lower bound alone: durations (0.2, 0.6) with factor 0.5
        // give lives from 0.1 to 0.6.
        const float lower = m_BirthDuration.x * m_LifeFactor;
        particle.LifeTime = Particles::Lerp(lower, m_BirthDuration.y, Particles::Draw());
    }
    else
    {
        // Here the factor scales the whole life, and the life is cut at the end of the run: the
        // same durations give 0.1 to 0.3, and for a birth at u = 0.8 no more than 0.2.
        const float life = Particles::Lerp(m_BirthDuration.x, m_BirthDuration.y, Particles::Draw()) * m_LifeFactor;
        particle.LifeTime = life < 1.0f - m_BirthU ? life : 1.0f - m_BirthU;
    }
    particle.Mass = Particles::Lerp(Kind().GetMass().x, Kind().GetMass().y, Particles::Draw());
}

// One draw serves the three axes, so they vary together: from (0, 0, 0) to (360, 180, 90), a
// middle draw gives about (180, 90, 45) degrees, stored in radians.
void cSEPEmitterKind::DrawRoll(cParticle& particle) const
{
    const tVec3 minRoll = Kind().GetMinRollStart();
    const tVec3 maxRoll = Kind().GetMaxRollStart();
    const int32_t roll = Particles::Draw();
    particle.Roll = tVec3(Particles::Lerp(minRoll.x, maxRoll.x, roll), Particles::Lerp(minRoll.y, maxRoll.y, roll),
                          Particles::Lerp(minRoll.z, maxRoll.z, roll)) *
                    SubEffects::kDegreesToRadians;
}

// Fills the list up to a target count instead of following a birth rate. With Num 200, density 50,
// force factor 0.5 and intensity 1 the target is 50; if 30 are alive, 20 are born.
void cSEPEmitterKind::Spawn(float, float dt, float u, float, const tMatrix4& world, uint32_t color, float intensity)
{
    cSEBPEmitterKind& kind = Kind();
    const float t = u * 100.0f;
    const float k = ForceFactor(t, dt);
    const int32_t num = kind.GetUsableNum();
    const float density = EvaluateFloatLinear(kind.GetDensity().Keys, t);
    int32_t n = int32_t(density * float(num) * 0.01f);
    if (!(n < num))
        n = num;
    // An intensity above 1 would outgrow what the primitive was sized for.
    const float wanted = float(n) * k * intensity;
    // The bound is tested before the conversion, since converting a float too large for an integer
    // is undefined. NaN fails the first test and gives 0.
    const int32_t target = wanted > 0.0f ? (wanted < float(num) ? int32_t(wanted) : num) : 0;
    // A target that has fallen below the living count removes nothing; the surplus ends by its own
    // life time.
    if (Particles.GetCount() >= target)
        return;
    m_LifeFactor = EvaluateFloatCurve(kind.GetDurationFactor().Keys, t);
    m_BirthDuration = kind.GetUsableDuration();
    m_BirthU = u;
    const float shortest = m_BirthDuration.x < m_BirthDuration.y ? m_BirthDuration.x : m_BirthDuration.y;
    // No births when even the shortest life would outlast the run: at u = 0.95 a life of 0.1 does
    // not fit into the remaining 0.05. Leaving before BeginBirths keeps it paired with EndBirths.
    if (shortest * m_LifeFactor > 1.0f - u)
        return;
    const float speedFactor = EvaluateFloatCurve(kind.GetSpeedFactor().Keys, t);
    BeginBirths(t);

    // At least 1 because of the check above, so the division below is defined.
    const int32_t toSpawn = target - Particles.GetCount();
    tVec3 point = Translation(world);
    // Spreads the births from the present position back towards the previous one, so a fast
    // emitter leaves no clumps: after a move of 8 units, 4 births lie 0, 2, 4 and 6 units behind.
    const tVec3 step = (PrevPosition - point) * (1.0f / float(toSpawn));
    for (int32_t i = 0; i < toSpawn; ++i)
    {
        cParticle particle;
        particle.BirthTime = Time;
        particle.Color = color;
        particle.Position = point;
        PlaceBirth(particle, point, world, speedFactor);
        // Actions see the particle before it is copied into the list, so their changes have to be
        // made here to be kept.
        for (int32_t a = 0; a < Actions.GetCount() && BirthsReachActions(); ++a)
            Actions[a]->OnBirth(particle);
        Particles.Add(particle);
        point = point + step;
    }
    EndBirths();
}

// The particle sub-effect

void cSEBParticle::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBParticle;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Particle"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetTimeQuantum, &C::SetTimeQuantum>("TimeQuantum"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetEmitterBaseCount, &C::GetEmitterBaseAt, &C::InsertEmitterBase,
                                                  &C::RemoveEmitterBaseAt, &C::SwapEmitterBases>("EmitterBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPEmitter"))
        ->SetAttribute(kAttributeEditorList, new cEditorListAttribute("Emitter", "Effects", "Active"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetLocalModifierBaseCount, &C::GetLocalModifierBaseAt,
                                                  &C::InsertLocalModifierBase, &C::RemoveLocalModifierBaseAt,
                                                  &C::SwapLocalModifierBases>("LocalModifierBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPModifier"))
        ->SetAttribute(kAttributeEditorList, new cEditorListAttribute("Modifier", "Effects", "Active"));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetGlobalModifierBaseCount, &C::GetGlobalModifierBaseAt,
                                                  &C::InsertGlobalModifierBase, &C::RemoveGlobalModifierBaseAt,
                                                  &C::SwapGlobalModifierBases>("GlobalModifierBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPModifier"))
        ->SetAttribute(kAttributeEditorList, new cEditorListAttribute("Modifier", "Effects", "Active"));
}

QV_DEFINE_DESCRIPTOR(cSEBParticle, cSubEffectBase, Creatable, &cSEBParticle::DescribeClass)

cSEBParticle::~cSEBParticle()
{
    OwnedList::DestroyAll(m_Emitters);
    OwnedList::DestroyAll(m_Locals);
    OwnedList::DestroyAll(m_Globals);
}

// Emitters pass the question on to their primitive, so an object held further down is found as
// well.
bool cSEBParticle::References(const cObject* object) const
{
    if (object == this)
        return true;
    for (int32_t i = 0; i < m_Emitters.GetCount(); ++i)
        if (m_Emitters[i]->Contains(object))
            return true;
    for (int32_t i = 0; i < m_Locals.GetCount(); ++i)
        if (m_Locals[i]->Contains(object))
            return true;
    for (int32_t i = 0; i < m_Globals.GetCount(); ++i)
        if (m_Globals[i]->Contains(object))
            return true;
    return false;
}

// The live part keeps a pointer to this template and reads its emitters and modifiers through it.
cSubEffect* cSEBParticle::CreateSubEffect(cEffectSystemEffect* effect)
{
    return new cSEParticle(effect, this);
}

cSEBPEmitter* cSEBParticle::GetEmitterBaseAt(int32_t index) const
{
    return m_Emitters.IsValidIndex(index) ? m_Emitters[index] : nullptr;
}
void cSEBParticle::InsertEmitterBase(cObject* emitter, int32_t index)
{
    OwnedList::Insert(m_Emitters, Admit<cSEBPEmitter>(emitter, GetName().GetText(), "emitter"), index);
}
void cSEBParticle::RemoveEmitterBaseAt(int32_t index) { OwnedList::RemoveAt(m_Emitters, index); }
void cSEBParticle::SwapEmitterBases(int32_t first, int32_t second) { OwnedList::Swap(m_Emitters, first, second); }

cSEBPModifier* cSEBParticle::GetLocalModifierBaseAt(int32_t index) const
{
    return m_Locals.IsValidIndex(index) ? m_Locals[index] : nullptr;
}
void cSEBParticle::InsertLocalModifierBase(cObject* modifier, int32_t index)
{
    OwnedList::Insert(m_Locals, Admit<cSEBPModifier>(modifier, GetName().GetText(), "modifier"), index);
}
void cSEBParticle::RemoveLocalModifierBaseAt(int32_t index) { OwnedList::RemoveAt(m_Locals, index); }
void cSEBParticle::SwapLocalModifierBases(int32_t first, int32_t second) { OwnedList::Swap(m_Locals, first, second); }

cSEBPModifier* cSEBParticle::GetGlobalModifierBaseAt(int32_t index) const
{
    return m_Globals.IsValidIndex(index) ? m_Globals[index] : nullptr;
}
void cSEBParticle::InsertGlobalModifierBase(cObject* modifier, int32_t index)
{
    OwnedList::Insert(m_Globals, Admit<cSEBPModifier>(modifier, GetName().GetText(), "modifier"), index);
}
void cSEBParticle::RemoveGlobalModifierBaseAt(int32_t index) { OwnedList::RemoveAt(m_Globals, index); }
void cSEBParticle::SwapGlobalModifierBases(int32_t first, int32_t second) { OwnedList::Swap(m_Globals, first, second); }

// One list for the live parts of all effects, holding emitters that have been updated in the
// current frame. It does not own them; the part's destructor takes its own out.
tPtrArray<cSEPEmitter*>& cSEParticle::FrameEmitters()
{
    static tPtrArray<cSEPEmitter*> list{1};
    return list;
}

tPtrArray<cSEPModifier*>& cSEParticle::FrameGlobalModifiers()
{
    static tPtrArray<cSEPModifier*> list{1};
    return list;
}

// The update count for which the two shared lists were last emptied.
int32_t& cSEParticle::FrameMark()
{
    static int32_t mark = 0;
    return mark;
}

cSEParticle::cSEParticle(cEffectSystemEffect* effect, cSEBParticle* base) : cSubEffect(effect, base)
{
    for (int32_t i = 0; i < base->GetEmitterBaseCount(); ++i)
        if (cSEPEmitter* emitter = base->GetEmitterBaseAt(i)->CreateEmitter(this))
            Emitters.Add(emitter);
    for (int32_t i = 0; i < base->GetLocalModifierBaseCount(); ++i)
        if (cSEPModifier* modifier = base->GetLocalModifierBaseAt(i)->CreateModifier())
            LocalModifiers.Add(modifier);
    for (int32_t i = 0; i < base->GetGlobalModifierBaseCount(); ++i)
        if (cSEPModifier* modifier = base->GetGlobalModifierBaseAt(i)->CreateModifier())
            GlobalModifiers.Add(modifier);
}

// The shared lists may still hold this part's objects from the current frame. They have to be
// taken out before the deletion, or another part's Update would apply modifiers to freed emitters.
cSEParticle::~cSEParticle()
{
    for (int32_t i = 0; i < Emitters.GetCount(); ++i)
        DropFromFrame(FrameEmitters(), Emitters[i]);
    for (int32_t i = 0; i < GlobalModifiers.GetCount(); ++i)
        DropFromFrame(FrameGlobalModifiers(), GlobalModifiers[i]);
    DeleteLive(Emitters);
    DeleteLive(LocalModifiers);
    DeleteLive(GlobalModifiers);
}

void cSEParticle::Reset()
{
    for (int32_t i = 0; i < Emitters.GetCount(); ++i)
        Emitters[i]->Reset();
    for (int32_t i = 0; i < LocalModifiers.GetCount(); ++i)
        LocalModifiers[i]->Reset();
    for (int32_t i = 0; i < GlobalModifiers.GetCount(); ++i)
        GlobalModifiers[i]->Reset();
}

// The detail setting thins out the emitters alone; modifiers keep their full intensity. Parts
// switched off are not stepped at all, so an emitter's particles neither age nor move meanwhile.
void cSEParticle::Step(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                       float intensity, float detail)
{
    for (int32_t i = 0; i < Emitters.GetCount(); ++i)
        if (Emitters[i]->Base->GetActive())
            Emitters[i]->Update(age, dt, u, du, world, color, intensity * detail);
    for (int32_t i = 0; i < LocalModifiers.GetCount(); ++i)
        if (LocalModifiers[i]->Base->GetActive())
            LocalModifiers[i]->Update(age, dt, u, du, world, color, intensity);
}

// Advances the part by one frame, in sub-steps when a time quantum is set, and then lets global
// modifiers and emitters of different parts meet. The meeting scheme relies on one call for each
// part in a frame.
void cSEParticle::Update(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                         float intensity)
{
    // Has to be the first statement: draws made below come from the part's own state, and the
    // outer state returns on leaving.
    const cOwnStream own(m_WorkingSeed);

    cEffectSystem* system = cEffectSystem::GetSystem();
    const int32_t frame = system != nullptr ? system->GetUpdateCount() : 0;
    // The first part to update in a new frame empties the lists for the rest.
    if (frame != FrameMark())
    {
        FrameMark() = frame;
        FrameEmitters().SetCount(0);
        FrameGlobalModifiers().SetCount(0);
    }
    const float detail = system != nullptr ? system->GetParticleDetail() : 1.0f;
    const auto applyLocals = [this] {
        for (int32_t e = 0; e < Emitters.GetCount(); ++e)
            if (Emitters[e]->Base->GetActive())
                for (int32_t m = 0; m < LocalModifiers.GetCount(); ++m)
                    if (LocalModifiers[m]->Base->GetActive())
                        LocalModifiers[m]->Apply(Emitters[e]);
    };

    dt = SaneStep(dt);
    du = SaneStep(du);
    const float q = Template().GetTimeQuantum();
    // Splits the frame into steps of q so that the motion depends less on the frame rate. The
    // preview takes a single step.
    if (!InPreview() && q > 0.0f)
    {
        const float reference = GetEffect() != nullptr ? GetEffect()->GetDuration() : 0.0f;
        // The quantum as a fraction of the run: q = 0.1 in an effect of 10 gives 0.01.
        const float qn = reference > 0.0f ? q / reference : 0.0f;
        float n = dt / q;
        const float f = std::fmod(n, 1.0f);
        // Moves age and u back to the end of the first sub-step. With age 1.0, dt 0.25 and q 0.1,
        // n is 2.5 and age becomes 0.8; the loop steps at 0.8 and 0.9, and the final step of 0.05
        // lands on 1.0.
        age -= dt - q * f;
        u -= du - qn * f;
        // A tiny quantum against a long frame: the steps past the cap join the final one.
        for (int32_t steps = 0; n > 1.0f && steps < Particles::kMaxSubSteps; ++steps)
        {
            // The sub-steps share one world matrix, so the movement of the effect itself falls
            // into the first of them.
            Step(age, q, u, qn, world, color, intensity, detail);
            // Comes after the step because a step clears the forces at its end; what a modifier
            // adds now acts in the next sub-step.
            applyLocals();
            age += q;
            u += qn;
            n -= 1.0f;
        }
        // What is left over, including steps past the cap, is handed to the final step.
        dt = q * n;
        du = qn * n;
    }

    Step(age, dt, u, du, world, color, intensity, detail);
    tPtrArray<cSEPEmitter*>& frameEmitters = FrameEmitters();
    tPtrArray<cSEPModifier*>& frameGlobals = FrameGlobalModifiers();
    for (int32_t e = 0; e < Emitters.GetCount(); ++e)
    {
        cSEPEmitter* emitter = Emitters[e];
        if (!emitter->Base->GetActive() || emitter->Base->GetOnlyLocalModifiers())
            continue;
        // Together with the loop over this part's global modifiers below, each pair meets once in
        // a frame whatever the order of the parts: an emitter meets the modifiers listed before
        // it, and a modifier meets the emitters listed before it. Adding this part's modifiers to
        // the list before this loop would apply them twice to its own emitters.
        for (int32_t m = 0; m < frameGlobals.GetCount(); ++m)
            frameGlobals[m]->Apply(emitter);
        frameEmitters.Add(emitter);
    }
    for (int32_t m = 0; m < GlobalModifiers.GetCount(); ++m)
    {
        cSEPModifier* modifier = GlobalModifiers[m];
        if (!modifier->Base->GetActive())
            continue;
        modifier->Update(age, dt, u, du, world, color, intensity);
        for (int32_t e = 0; e < frameEmitters.GetCount(); ++e)
            modifier->Apply(frameEmitters[e]);
        frameGlobals.Add(modifier);
    }
    // The final step has not had its local modifiers yet; the loop above served only the earlier
    // ones.
    applyLocals();
}

void cSEParticle::Render()
{
    // The batches draw their particles' numbers here: on the part's own state too, so they repeat.
    const cOwnStream own(m_WorkingSeed);
    for (int32_t i = 0; i < Emitters.GetCount(); ++i)
        if (Emitters[i]->Base->GetActive())
            Emitters[i]->Draw();
}
