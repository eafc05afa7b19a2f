/*
 * Builds one object per particle slot up front, keeps each object paired with its particle through
 * births and deaths, and drives it every frame. CreatePrimitive on a template makes the live
 * primitive, whose constructor fills the slots; building one object can build further primitives,
 * so depth and load are kept in two file-wide variables. RemoveParticle only notes a gap, Fill
 * closes it, sets up the newborn and passes each particle's matrix and colour to HandOff, and Draw
 * shows the result. Slots below m_Count are living, those above hold parked objects. Whatever
 * reads the records must call Settle first.
 */
#include "Libs/Effects/ParticleSpawning.h"

#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Effects/SEModel.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// Maps a draw of 0 to 0 and one of 32767 to exactly 1, so both ends of a min/max range can be
// reached.
float Fraction(int32_t draw)
{
    return float(draw) / 32767.0f;
}

tVec3 LerpVec(const tVec3& a, const tVec3& b, float f)
{
    return a + (b - a) * f;
}

// What the chain of spawning primitives being built holds: its depth and the objects one slot of the
// outermost primitive multiplies into.
int32_t g_NestingDepth = 0;
// The product of the slot counts of the primitives under construction: 50 slots inside an object
// carried by 100 slots make 5000. A double, so that deep chains cannot overflow it before the
// budget is checked.
double g_NestingLoad = 1.0;

// Replaces the held owned template by object as a T; an object of another class is reported (for
// owner) and destroyed, the held one kept.
template <typename T>
void ReplaceOwned(T*& held, cObject* object, const char* owner)
{
    // Setting the held object again must not reach the Destroy below, which would leave held
    // pointing at a dead object.
    if (object == held)
        return;
    // A null object passes the class check as well: the held one is destroyed and held becomes
    // null, which is how the template destructors release what they own.
    auto* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr)
    {
        OwnedList::Report(cString(owner) + ": a " + object->GetDescriptor()->GetName() + " does not fit; left out");
        object->Destroy();
        return;
    }
    if (held != nullptr)
        held->Destroy();
    held = typed;
}

// The particles the emitters of a part may hold (particle parts only).
double PartParticles(cSubEffectBase* part)
{
    // A null part, or one that is no particle part, counts 0, so only the object budget and the
    // depth can then refuse it.
    auto* particle = dynamic_cast<cSEBParticle*>(part);
    double total = 0.0;
    for (int32_t i = 0; particle != nullptr && i < particle->GetEmitterBaseCount(); ++i)
        total += double(particle->GetEmitterBaseAt(i)->GetUsableNum());
    return total;
}

double EffectParticles(cEffectBase* effect)
{
    auto* system = dynamic_cast<cEffectSystemBase*>(effect);
    double total = 0.0;
    for (int32_t i = 0; system != nullptr && i < system->GetSubEffectBaseCount(); ++i)
        total += PartParticles(system->GetSubEffectBaseAt(i));
    return total;
}

// The step in the carrying particle's lives; a life of 0 steps nothing.
float LifeStep(float du, float life)
{
    // A life of 0 divides to infinity, or to NaN when du is 0 too; both would spread through the
    // carried object's clock, so they become 0. A du of 0.1 in a life of 0.5 gives 0.2.
    const float step = du / life;
    return std::isfinite(step) ? step : 0.0f;
}
} // namespace

// The shared frame

cSEBPPSpawning::cSEBPPSpawning()
{
    // Each min and max pair starts equal, so the choice drawn at birth has no effect until one of
    // the two curves is edited.
    SubEffects::SetDefaultKey(m_MinScale, tVec3(1.0f, 1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_MaxScale, tVec3(1.0f, 1.0f, 1.0f), 0.0f, 1000000.0f, 100.0f);
    SubEffects::SetDefaultKey(m_MinColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
    SubEffects::SetDefaultKey(m_MaxColor, 0xFFFFFFFFu, 0.0f, 255.0f, 255.0f);
}

void cSEBPPSpawning::DescribeShared(cClassDescriptor& descriptor)
{
    using C = cSEBPPSpawning;
    descriptor.AddProperty(
        cProperty::InitBool<&C::GetDirectionByVelocity, &C::SetDirectionByVelocity>("DirectionByVelocity"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMinRotateSpeed, &C::SetMinRotateSpeed>("MinRotateSpeed"));
    descriptor.AddProperty(cProperty::InitVec3<&C::GetMaxRotateSpeed, &C::SetMaxRotateSpeed>("MaxRotateSpeed"));
    // The curves are registered with a getter alone: it returns a mutable reference, and the keys
    // are edited in place.
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetMinScale>("MinScale"));
    descriptor.AddProperty(cProperty::InitKeyedVec3<&C::GetMaxScale>("MaxScale"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMinColor>("MinColor"));
    descriptor.AddProperty(cProperty::InitKeyedArgb<&C::GetMaxColor>("MaxColor"));
}

void cSEBPPSpawning::ReportLeftOut(const char* why)
{
    // The flag sits on the template and is not cleared here, so later primitives of the same
    // template stay silent, even when they are refused for the other reason.
    if (m_Reported)
        return;
    m_Reported = true;
    OwnedList::Report(cString(GetDescriptor()->GetName()) + ": " + why + "; its particles carry nothing");
}

// Saves the outer load in m_Load before raising it. With an outer load of 100 and num 200 the load
// is 20000, within the object budget; at 15 particles per object that is 300000, past the particle
// budget, so it is refused. A negative num counts as 0.
cSEPPSpawning::cNesting::cNesting(cSEBPPSpawning& base, int32_t num, double inner) : m_Load(g_NestingLoad)
{
    const double load = g_NestingLoad * double(num > 0 ? num : 0);
    m_Allowed = g_NestingDepth < cSEBPPSpawning::kMaxNesting && load <= cSEBPPSpawning::kMaxChainObjects &&
                load * inner <= cSEBPPSpawning::kMaxChainParticles;
    // A refusal returns before the globals are touched, so the destructor has nothing to undo.
    // Depths 0 to 3 pass, which allows four primitives inside one another and refuses the fifth.
    if (!m_Allowed)
    {
        base.ReportLeftOut(g_NestingDepth >= cSEBPPSpawning::kMaxNesting
                               ? "the objects its particles carry nest too deep (a template that leads back to itself?)"
                               : "the objects its particles carry would multiply past the budget");
        return;
    }
    ++g_NestingDepth;
    g_NestingLoad = load;
}

cSEPPSpawning::cNesting::~cNesting()
{
    if (!m_Allowed)
        return;
    // The saved load is put back rather than divided out, which also holds when num was 0 and the
    // product became 0.
    --g_NestingDepth;
    g_NestingLoad = m_Load;
}

cSEPPSpawning::cSEPPSpawning(cSEPEmitter* emitter, cSEBPPSpawning* base) : cSEPPrimitives(emitter, base) {}

void cSEPPSpawning::MakeRecords(int32_t num)
{
    // Without slots m_Attachments stays null, the state that RemoveParticle, Fill and Draw test
    // for before they do anything.
    if (num <= 0)
        return;
    m_Capacity = num;
    m_Attachments = std::make_unique<cParticleAttachment[]>(size_t(num));
    m_Matrices.assign(size_t(num), tMatrix4::Identity);
    m_Colors.assign(size_t(num), 0xFFFFFFFFu);
    // At most num objects can die before a Settle, so the pushes in RemoveParticle never
    // reallocate.
    m_Dead.reserve(size_t(num));
}

void cSEPPSpawning::DeleteInstances()
{
    // While a gap is open, a moved object's pointer can stand in two slots and a dead one's only
    // in m_Dead; deleting then could free one twice and miss another. The loop runs to the
    // capacity because parked objects are owned too.
    Settle();
    for (int32_t i = 0; i < m_Capacity; ++i)
        delete m_Attachments[size_t(i)].Instance;
}

// A death pass reports its removals with compacted, rising indices; shifting every later record at each one
// would cost n squared when many die at once. Each record moves once, when the gap is closed, and the dead
// objects end up behind the living in reverse order of death, as shifting them one by one would leave them.
void cSEPPSpawning::RemoveParticle(int32_t index)
{
    // Example with records A B C D E where B and D die: the calls come as 1, then 2, since D has
    // moved down by one. The first leaves m_Write 1 and m_Read 2; the second moves C to slot 1,
    // notes D from slot 3 and leaves 2 and 4. Settle then moves E to slot 2 and parks D and B,
    // giving A C E D B.
    if (m_Attachments == nullptr || m_Count <= 0)
        return;
    // One past the count is the last record: its slot is the one the count gives up.
    const int32_t at = index < 0 ? 0 : (index >= m_Count ? m_Count - 1 : index);
    // An index below m_Write lies among records already put in place, as when a new death pass
    // starts; the pending gap is closed first and counting begins again from 0.
    if (at < m_Write)
        Settle();
    const bool move = MovesInstances();
    for (int32_t i = m_Write; i < at; ++i)
        MoveRecord(m_Read + (i - m_Write), i, move);
    // Turns the compacted index into the slot where the record still stands, m_Read - m_Write
    // further up.
    const int32_t dying = m_Read + (at - m_Write);
    if (move)
        m_Dead.push_back(m_Attachments[size_t(dying)].Instance);
    m_Read = dying + 1;
    m_Write = at;
    --m_Count;
}

void cSEPPSpawning::MoveRecord(int32_t from, int32_t to, bool withInstance) const
{
    // Callers go upward with from never below to, so a source is read before anything overwrites
    // it. Without withInstance the object stays in its slot and only the drawn values move.
    cParticleAttachment& source = m_Attachments[size_t(from)];
    cParticleAttachment& target = m_Attachments[size_t(to)];
    target.RotateRate = source.RotateRate;
    target.ScaleChoice = source.ScaleChoice;
    target.ColorChoice = source.ColorChoice;
    if (withInstance)
        target.Instance = source.Instance;
}

void cSEPPSpawning::Settle() const
{
    // Each removal widens the distance between the two by one, so equal values mean that no death
    // is pending and the call costs nothing.
    if (m_Read == m_Write)
        return;
    const bool move = MovesInstances();
    for (int32_t i = m_Write; i < m_Count; ++i)
        MoveRecord(m_Read + (i - m_Write), i, move);
    // The dead fill exactly the slots freed behind the living, the latest death first. Without
    // this their pointers would be lost, and the next births would share objects with living
    // particles.
    for (size_t d = 0; d < m_Dead.size(); ++d)
        m_Attachments[size_t(m_Count) + d].Instance = m_Dead[m_Dead.size() - 1 - d];
    m_Dead.clear();
    m_Write = m_Read = 0;
}

void cSEPPSpawning::Reset()
{
    // Has to come before the count is cleared: Settle uses m_Count both as the end of the living
    // and as the place to park the dead. The objects are kept, and the next Fill takes every
    // particle as a birth and restarts them.
    Settle();
    m_Count = 0;
}

tMatrix4 cSEPPSpawning::VelocityRotation(const tVec3& velocity)
{
    const float speed = velocity.Length();
    // Written as a negated test so that a NaN speed also gives the identity instead of reaching
    // the division.
    if (!(speed > 0.0f))
        return tMatrix4::Identity;
    const tVec3 d = velocity * (1.0f / speed);
    const tVec3 s = Particles::UnitOrZero(d.Cross(Particles::UpAxis));
    const tVec3 x = d.Cross(s);
    tMatrix4 r = tMatrix4::Identity;
    // The rows are the images of the object's own axes, so its z axis points along the velocity
    // and its y axis along the side s.
    const tVec3 rows[3] = {x, s, d};
    for (int32_t row = 0; row < 3; ++row)
    {
        r.m[row * 4] = rows[row].x;
        r.m[row * 4 + 1] = rows[row].y;
        r.m[row * 4 + 2] = rows[row].z;
    }
    return r;
}

tMatrix4 cSEPPSpawning::ParticleMatrix(const tVec3& scale, const tMatrix4& rotation, const tVec3& position)
{
    tMatrix4 m = rotation;
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int32_t row = 0; row < 3; ++row)
    {
        // Scaling rows, not columns, stretches the object along its own axes before it is turned:
        // a scale of (2, 1, 1) doubles its length along its local x whatever the rotation.
        for (int32_t column = 0; column < 3; ++column)
            m.m[row * 4 + column] *= s[row];
        m.m[row * 4 + 3] = 0.0f;
    }
    m.m[12] = position.x;
    m.m[13] = position.y;
    m.m[14] = position.z;
    m.m[15] = 1.0f;
    return m;
}

void cSEPPSpawning::Fill(float age, float dt, float emitterTime, float du, float intensity,
                         tArray<cParticle>& particles)
{
    if (m_Attachments == nullptr)
        return;
    // Deaths since the last frame must be closed up first, or particle i would be matched with
    // another particle's record.
    Settle();
    cSEBPPSpawning& base = Spawning();
    // The emitter never holds more than Num while its intensity is at most 1; beyond, slots run out.
    const int32_t n = particles.GetCount() < m_Capacity ? particles.GetCount() : m_Capacity;
    const tVec3 minRate = base.GetMinRotateSpeed();
    const tVec3 maxRate = base.GetMaxRotateSpeed();
    // Particles from m_Count up are taken as newborn, so the emitter has to append births at the
    // end and report each death through RemoveParticle. The object in such a slot may have served
    // an earlier particle, hence the Restart.
    for (int32_t i = m_Count; i < n; ++i)
    {
        cParticleAttachment& record = m_Attachments[size_t(i)];
        // One draw serves all three axes: between -10 and 10 a draw of 0.75 gives 5 degrees on
        // each, stored as about 0.087 radians. The order of the three draws fixes which random
        // number each value receives.
        const float q1 = Fraction(Particles::Draw());
        record.RotateRate = LerpVec(minRate, maxRate, q1) * SubEffects::kDegreesToRadians;
        record.ScaleChoice = Fraction(Particles::Draw());
        record.ColorChoice = Fraction(Particles::Draw());
        Restart(record);
    }
    m_Count = n;

    const bool byVelocity = base.GetDirectionByVelocity();
    cKeyedVec3& minScale = base.GetMinScale();
    cKeyedVec3& maxScale = base.GetMaxScale();
    cKeyedArgb& minColor = base.GetMinColor();
    cKeyedArgb& maxColor = base.GetMaxColor();
    for (int32_t i = 0; i < n; ++i)
    {
        cParticle& particle = particles[i];
        cParticleAttachment& record = m_Attachments[size_t(i)];
        const float t = Particles::AgePercent(particle, emitterTime);
        // These curves belong to the template, so every primitive made from it writes the same
        // CurrentTime. The evaluations below take t as an argument and do not rely on it.
        minScale.CurrentTime = maxScale.CurrentTime = minColor.CurrentTime = maxColor.CurrentTime = t;
        // The choice is fixed at birth, so a particle keeps its place between the two curves for
        // life: with min 1, max 3 and a choice of 0.25 it is 1.5.
        const tVec3 scale =
            LerpVec(EvaluateVec3Curve(minScale.Keys, t), EvaluateVec3Curve(maxScale.Keys, t), record.ScaleChoice);
        const uint32_t color = SubEffects::ModulateColor(
            SubEffects::LerpColor(EvaluateColorCurve(minColor.Keys, t), EvaluateColorCurve(maxColor.Keys, t),
                                  record.ColorChoice),
            particle.Color);
        tMatrix4 rotation;
        if (byVelocity)
            rotation = VelocityRotation(particle.Velocity);
        else
        {
            // The rate is the turn per 100 units of dt: 5 degrees with a dt of 2 adds 0.1 degrees.
            // The angle builds up in the particle itself and stands still while the direction
            // follows the velocity.
            particle.Roll = particle.Roll + record.RotateRate * (dt * 0.01f);
            rotation = tMatrix4::FromEulerAngles(particle.Roll);
        }
        const tMatrix4 matrix = ParticleMatrix(scale, rotation, particle.Position);
        m_Matrices[size_t(i)] = matrix;
        m_Colors[size_t(i)] = color;
        // The curves run in percent but the carried objects in fractions of a life, so a t of 25
        // is passed as 0.25; du is likewise divided by the particle's own life.
        HandOff(record, i, age, dt, t * 0.01f, LifeStep(du, particle.LifeTime), matrix, color, intensity);
    }
}

void cSEPPSpawning::Draw()
{
    if (m_Attachments == nullptr)
        return;
    // Deaths may have been reported since the last Fill; only the living are drawn, never the
    // parked objects.
    Settle();
    for (int32_t i = 0; i < m_Count; ++i)
        DrawInstance(m_Attachments[size_t(i)], i);
}

// Sub-effect kind

void cSEBPPSubEffect::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPSubEffect;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveSubEffect"));
    // The setter takes any cObject and does its own class check, so m_SubEffect does not depend on
    // this attribute.
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetSubEffect, &C::SetSubEffect>("SubEffect"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSubEffectBase"));
    DescribeShared(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPPSubEffect, cSEBPPrimitive, Creatable, &cSEBPPSubEffect::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPSubEffects, cSEPPrimitives, NotCreatable)

cSEBPPSubEffect::~cSEBPPSubEffect()
{
    ReplaceOwned<cSubEffectBase>(m_SubEffect, nullptr, "");
}

bool cSEBPPSubEffect::Contains(const cObject* object) const
{
    // Looks through the owned template as well, so an object held deeper inside it is also found.
    return object == this || (m_SubEffect != nullptr && m_SubEffect->References(object));
}

void cSEBPPSubEffect::SetSubEffect(cObject* subEffect)
{
    ReplaceOwned(m_SubEffect, subEffect, "PrimitiveSubEffect");
}

cSEPPrimitives* cSEBPPSubEffect::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPSubEffects(emitter, this, num);
}

cSEPPSubEffects::cSEPPSubEffects(cSEPEmitter* emitter, cSEBPPSubEffect* base, int32_t num)
    : cSEPPSpawning(emitter, base)
{
    // Without a template no records are made and the primitive carries nothing. The nesting stays
    // raised while the objects are created, so spawning primitives inside them are counted against
    // the same chain.
    if (cSubEffectBase* subEffect = base->GetSubEffect())
        Populate(*base, num, PartParticles(subEffect), [subEffect] { return subEffect->CreateSubEffect(nullptr); });
}

cSEPPSubEffects::~cSEPPSubEffects()
{
    // Has to be done by each kind that owns its objects this way, since the shared frame frees
    // only the records, not what they point to.
    DeleteInstances();
}

void cSEPPSubEffects::Restart(cParticleAttachment& record)
{
    // The static cast holds because the constructor puts nothing but results of CreateSubEffect
    // into these records.
    if (auto* part = static_cast<cSubEffect*>(record.Instance))
        part->DoReset();
}

void cSEPPSubEffects::HandOff(cParticleAttachment& record, int32_t, float age, float dt, float u, float du,
                              const tMatrix4& matrix, uint32_t color, float intensity)
{
    if (auto* part = static_cast<cSubEffect*>(record.Instance))
        part->DoUpdate(age, dt, u, du, matrix, color, intensity);
}

void cSEPPSubEffects::DrawInstance(cParticleAttachment& record, int32_t)
{
    if (auto* part = static_cast<cSubEffect*>(record.Instance))
        part->DoRender();
}

// Emitter kind

void cSEBPPEmitter::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPEmitter;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveEmitter"));
    descriptor.AddProperty(cProperty::InitObjectPtr<&C::GetEmitter, &C::SetEmitter>("Emitter"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPEmitter"));
    DescribeShared(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPPEmitter, cSEBPPrimitive, Creatable, &cSEBPPEmitter::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPEmitters, cSEPPrimitives, NotCreatable)

cSEBPPEmitter::~cSEBPPEmitter()
{
    ReplaceOwned<cSEBPEmitter>(m_Emitter, nullptr, "");
}

bool cSEBPPEmitter::Contains(const cObject* object) const
{
    return object == this || (m_Emitter != nullptr && m_Emitter->Contains(object));
}

void cSEBPPEmitter::SetEmitter(cObject* emitter)
{
    ReplaceOwned(m_Emitter, emitter, "PrimitiveEmitter");
}

cSEPPrimitives* cSEBPPEmitter::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPEmitters(emitter, this, num);
}

cSEPPEmitters::cSEPPEmitters(cSEPEmitter* emitter, cSEBPPEmitter* base, int32_t num) : cSEPPSpawning(emitter, base)
{
    // The nested emitters get the carrying emitter's owner, which ties them to the same particle
    // part; without an emitter the owner is null.
    cSEParticle* owner = emitter != nullptr ? emitter->Owner : nullptr;
    if (cSEBPEmitter* nested = base->GetEmitter())
        Populate(*base, num, double(nested->GetUsableNum()), [nested, owner] { return nested->CreateEmitter(owner); });
}

cSEPPEmitters::~cSEPPEmitters()
{
    DeleteInstances();
}

void cSEPPEmitters::Restart(cParticleAttachment& record)
{
    if (auto* nested = static_cast<cSEPEmitter*>(record.Instance))
        nested->Reset();
}

void cSEPPEmitters::HandOff(cParticleAttachment& record, int32_t, float age, float dt, float u, float du,
                            const tMatrix4& matrix, uint32_t color, float intensity)
{
    // u and du are measured in the carrying particle's lives, so the nested emitter runs through
    // its whole window once while that particle lives.
    if (auto* nested = static_cast<cSEPEmitter*>(record.Instance))
        nested->Update(age, dt, u, du, matrix, color, intensity);
}

void cSEPPEmitters::DrawInstance(cParticleAttachment& record, int32_t)
{
    if (auto* nested = static_cast<cSEPEmitter*>(record.Instance))
        nested->Draw();
}

// Effect kind

void cSEBPPEffect::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPEffect;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveEffect"));
    descriptor.AddProperty(cProperty::InitString<&C::GetEffect, &C::SetEffect>("Effect"))
        ->SetAttribute(kAttributeEnumeration, new cEffectNameEnumAttribute);
    DescribeShared(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPPEffect, cSEBPPrimitive, Creatable, &cSEBPPEffect::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPEffects, cSEPPrimitives, NotCreatable)

cSEBPPEffect::cSEBPPEffect()
{
    // Goes through the same lookup as any other name, so a base is found only if the server holds
    // an effect called "Empty".
    cSEBPPEffect::SetEffect(cString("Empty"));
}

void cSEBPPEffect::SetEffect(const cString& name)
{
    // The name is kept even when nothing matches or there is no server; the base is then null and
    // primitives carry nothing. The lookup is not repeated later, so a template added afterwards
    // is found only when the name is set again. Of equal names the first wins.
    m_Effect = name;
    m_ResolvedBase = nullptr;
    m_Resolved = false;
    cEffectServer* server = cEffectServer::GetInstance();
    for (int32_t i = 0; server != nullptr && i < server->GetEffectBaseCount(); ++i)
    {
        cEffectBase* candidate = server->GetEffectBaseAt(i);
        const cString& other = candidate->GetName();
        if (other.GetLength() == name.GetLength() && other == name)
        {
            m_ResolvedBase = candidate;
            m_Resolved = true;
            return;
        }
    }
}

bool cSEBPPEffect::Contains(const cObject* object) const
{
    if (object == this)
        return true;
    cEffectSystem* system = cEffectSystem::GetSystem();
    // m_Resolved tells a name that never matched, which has nothing to forget, from a template
    // that was found and has since gone, whose reference may read null.
    if (system == nullptr || object != static_cast<const cObject*>(system) || !m_Resolved)
        return false;
    cEffectBase* resolved = m_ResolvedBase.Get();
    for (int32_t i = 0; resolved != nullptr && i < system->GetEffectBaseCount(); ++i)
        if (system->GetEffectBaseAt(i) == resolved)
            return false;
    // The template went (or left the server): forget it.
    const_cast<cSEBPPEffect*>(this)->m_Effect = cString("Empty");
    // With the state cleared, the next question about the server answers false, so the loss is
    // told once. The name becomes "Empty" without a new lookup, leaving no base.
    m_ResolvedBase = nullptr;
    m_Resolved = false;
    return true;
}

cSEPPrimitives* cSEBPPEffect::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPEffects(emitter, this, num);
}

cSEPPEffects::cSEPPEffects(cSEPEmitter* emitter, cSEBPPEffect* base, int32_t num) : cSEPPSpawning(emitter, base)
{
    if (cEffectBase* effectBase = base->GetResolvedBase())
        Populate(*base, num, EffectParticles(effectBase), [effectBase] { return effectBase->CreateEffect(); });
}

cSEPPEffects::~cSEPPEffects()
{
    // Effects end by Destroy, so DeleteInstances is not used here. Records() settles first, so
    // each pointer stands in one slot, and the parked effects are covered because the loop runs to
    // the capacity.
    for (int32_t i = 0; i < GetCapacity(); ++i)
        if (auto* effect = static_cast<cEffect*>(Records()[i].Instance))
            effect->Destroy();
}

void cSEPPEffects::Restart(cParticleAttachment& record)
{
    auto* effect = static_cast<cEffect*>(record.Instance);
    if (effect == nullptr)
        return;
    effect->Reset();
    // The particle's age in percent against a run of 100: the effect's progress is the life fraction.
    effect->SetDuration(100.0f);
    effect->Start(0.0f);
}

void cSEPPEffects::HandOff(cParticleAttachment& record, int32_t, float, float, float u, float, const tMatrix4& matrix,
                           uint32_t color, float intensity)
{
    auto* effect = static_cast<cEffect*>(record.Instance);
    if (effect == nullptr)
        return;
    // Colour, intensity and matrix are set ahead of Update so that it works with this frame's
    // values.
    effect->SetColor(color);
    // Limited to 0 to 1, and a NaN becomes 0 because both comparisons fail. Update below still
    // receives the intensity as it came.
    effect->SetIntensity(intensity > 1.0f ? 1.0f : intensity > 0.0f ? intensity : 0.0f);
    effect->SetWorldMatrix(matrix);
    // A live effect whose template died stays still (its Update and Render do nothing then).
    effect->Update(u * 100.0f, 0xFFFFFFFFu, intensity);
}

void cSEPPEffects::DrawInstance(cParticleAttachment& record, int32_t)
{
    if (auto* effect = static_cast<cEffect*>(record.Instance))
        effect->Render();
}

// Model kind

void cSEBPPModel::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPPModel;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("PrimitiveModel"));
    descriptor.AddProperty(cProperty::InitString<&C::GetModel, &C::SetModel>("Model"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute("All Files (*.*)|*.*||"));
    DescribeShared(descriptor);
}
QV_DEFINE_DESCRIPTOR(cSEBPPModel, cSEBPPrimitive, Creatable, &cSEBPPModel::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPPModels, cSEPPrimitives, NotCreatable)

tRefPtr<cTNode> cSEBPPModel::LoadCopy(const cString& file)
{
    return LoadModelNode(file, "PrimitiveModel");
}

void cSEBPPModel::SetModel(const cString& file)
{
    m_Model = file;
    // Held by the template only; live primitives load their own copies from the file name. If the
    // load gives nothing, m_Model still keeps the name.
    m_LoadedModel = file.IsEmpty() ? tRefPtr<cTNode>() : LoadCopy(file);
}

cSEPPrimitives* cSEBPPModel::CreatePrimitive(cSEPEmitter* emitter, int32_t num)
{
    return new cSEPPModels(emitter, this, num);
}

cSEPPModels::cSEPPModels(cSEPEmitter* emitter, cSEBPPModel* base, int32_t num) : cSEPPSpawning(emitter, base)
{
    // The first copy doubles as a test: a file that does not load is tried once, not num times,
    // and no records are made.
    tRefPtr<cTNode> first = cSEBPPModel::LoadCopy(base->GetModel());
    if (!first || num <= 0)
        return;
    MakeRecords(num);
    m_Nodes.reserve(size_t(num));
    m_Nodes.push_back(first);
    // A copy per slot: two particles never share one.
    for (int32_t i = 1; i < num; ++i)
        m_Nodes.push_back(cSEBPPModel::LoadCopy(base->GetModel()));
    // m_Nodes owns the nodes and the records only borrow them, so this kind must not call
    // DeleteInstances; the references release the nodes.
    for (int32_t i = 0; i < num; ++i)
        Records()[i].Instance = m_Nodes[size_t(i)].Get();
}

void cSEPPModels::HandOff(cParticleAttachment&, int32_t slot, float, float, float, float, const tMatrix4& matrix,
                          uint32_t color, float)
{
    // Looked up by slot, not through the record, because nodes stay put when records move. A
    // particle that moves down after a death takes over the node of its new slot, which works
    // since matrix and colour are written anew at each Fill.
    cTNode* node = GetNode(slot);
    if (node == nullptr)
        return;
    // Only a group takes the tint; another kind of node is placed but keeps its own colours.
    if (auto* group = dynamic_cast<cTGroup*>(node))
        group->SetModelColor(color);
    node->SetLocalMatrix(matrix);
    node->InvalidateTransforms();
}

void cSEPPModels::DrawInstance(cParticleAttachment&, int32_t slot)
{
    if (cTNode* node = GetNode(slot))
        node->Render(0);
}
