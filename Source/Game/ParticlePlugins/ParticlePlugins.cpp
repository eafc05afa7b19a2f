/*
 * Implements particle kinds that react to the running level. The template objects hold the
 * editable settings and create the live objects, which read those settings back through Base while
 * they work. Maps are looked up again on each use, so entering or leaving a level takes effect at
 * the next step. The ground modifier also owns live actions, built from its templates at
 * construction and run on each particle it lifts out of the ground. The fog modifier rewrites
 * alpha only, and the dust emitter and ground action change only a particle's height.
 */
#include "Source/Game/ParticlePlugins/ParticlePlugins.h"

#include <cmath>

#include "Libs/Effects/EffectSystem.h"
#include "Libs/Objects/OwnedList.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Property.h"
#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/World/QVWorld.h"

namespace
{
// Without an effect system the answer is false, so the fog is then read from the level as in the
// game.
bool InPreview()
{
    cEffectSystem* system = cEffectSystem::GetSystem();
    return system != nullptr && system->GetEditorMode();
}

// The editor category and the placement curves the kinds do not use (hidden, still stored).
void DescribeGameModifier(cClassDescriptor& descriptor, const char* tag)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute(tag));
    // Only properties the base class really has are overridden; a name that is not found is passed
    // over.
    for (const char* name : {"Position", "Rotate", "Scale", "Color"})
        if (cProperty* property = descriptor.OverrideProperty(cString(name)))
            property->SetAttribute(kAttributeHidden, new cAttribute);
}

// Sets the top byte and keeps the rest: 0x40112233 becomes 0xFF112233.
void SetOpaque(tArray<cParticle>& particles)
{
    for (cParticle& particle : particles)
        particle.Color |= 0xFF000000u;
}
} // namespace

namespace ParticlePlugins
{
cTerrainMap* FindLevelMap(const char* name)
{
    cQVWorld* world = cQVWorld::GetCurrentQVWorld();
    return world != nullptr ? world->FindMap(cString(name)) : nullptr;
}

// On false, height is left as it was, so a caller must test the result before using it.
bool GroundHeight(float x, float y, float& height)
{
    const cTerrainMap* map = FindLevelMap("HeightMap");
    if (map == nullptr)
        return false;
    height = map->SampleBilinear(x, y);
    return true;
}
} // namespace ParticlePlugins

// Ground modifier

void cSEBPMGround::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMGround;
    DescribeGameModifier(descriptor, "ModifierGround");
    descriptor.AddProperty(cProperty::InitBool<&C::GetOil, &C::SetOil>("Oil"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetHeightBias, &C::SetHeightBias>("HeightBias"));
    // The limits are an attribute of the property; SetBounce itself stores whatever value it is
    // given.
    descriptor.AddProperty(cProperty::InitFloat<&C::GetBounce, &C::SetBounce>("Bounce"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1.0f));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetFriction, &C::SetFriction>("Friction"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0f, 1.0f));
    descriptor
        .AddProperty(cProperty::InitObjectPtrList<&C::GetActionBaseCount, &C::GetActionBaseAt, &C::InsertActionBase,
                                                  &C::RemoveActionBaseAt, &C::SwapActionBases>("ActionBases"))
        ->SetAttribute(kAttributeRequiredClass, new cClassAttribute("cSEBPAction"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMGround, cSEBPModifier, Creatable, &cSEBPMGround::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPMGround, cSEPModifier, NotCreatable)

cSEBPMGround::~cSEBPMGround()
{
    OwnedList::DestroyAll(m_ActionBases);
}

cSEPModifier* cSEBPMGround::CreateModifier()
{
    // The live modifier reads its settings from this template at every step, so the template must
    // outlive it, and a changed setting reaches it at once.
    return new cSEPMGround(this);
}

cSEBPAction* cSEBPMGround::GetActionBaseAt(int32_t index) const
{
    return m_ActionBases.IsValidIndex(index) ? m_ActionBases[index] : nullptr;
}

void cSEBPMGround::InsertActionBase(cObject* action, int32_t index)
{
    OwnedList::Insert(m_ActionBases, Particles::AdmitAction(action, GetName()), index);
}

void cSEBPMGround::RemoveActionBaseAt(int32_t index)
{
    OwnedList::RemoveAt(m_ActionBases, index);
}

void cSEBPMGround::SwapActionBases(int32_t first, int32_t second)
{
    OwnedList::Swap(m_ActionBases, first, second);
}

// The live actions are made once, here. Action templates inserted later do not reach a modifier
// that already exists, and a template that creates no action is skipped.
cSEPMGround::cSEPMGround(cSEBPMGround* base) : cSEPModifier(base)
{
    for (int32_t i = 0; i < base->GetActionBaseCount(); ++i)
        if (cSEPAction* action = base->GetActionBaseAt(i)->CreateAction())
            Actions.Add(action);
    Reset();
}

cSEPMGround::~cSEPMGround()
{
    // The live actions belong to this object, including those added straight to Actions after
    // construction.
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        delete Actions[i];
}

void cSEPMGround::Reset()
{
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Reset();
}

// The modifier uses none of these values itself; it passes them on so its actions are up to date
// before they act on particles.
void cSEPMGround::Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                          float intensity)
{
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->Update(age, dt, u, du, world, color, intensity);
}

// Lifts a particle to the surface, then splits its velocity into a part along the normal, which
// bounces, and a part along the surface, which friction slows. The negated test also leaves a
// particle alone when its height is not a number.
void cSEPMGround::Collide(cParticle& particle, float ground, float hx, float hy)
{
    // Strictly below: a particle lying on the surface is left alone, its actions too.
    if (!(particle.Position.z < ground))
        return;
    const auto& base = *static_cast<cSEBPMGround*>(Base);
    // The slope against the biased height, as the surface the particles meet.
    const tVec3 n = Particles::UnitOrZero(tVec3(ground - hx, ground - hy, 1.0f));
    particle.Position.z = ground;
    const tVec3 v = particle.Velocity;
    const float vn = n.Dot(v);
    // A particle already moving away from the surface keeps its velocity, but it has been lifted
    // and its actions still run.
    if (vn < 0.0f)
    {
        const float keep = 1.0f - base.GetFriction();
        const tVec3 back = n * (-base.GetBounce() * vn);
        const tVec3 along = v - n * vn;
        // On flat ground with bounce and friction 0.5, (2, 0, -10) gives back (0, 0, 5) and along
        // (2, 0, 0). With oil the result is (1, 0, 5). Without it the whole speed, about 10.2, is
        // turned along the surface and halved, giving about (5.1, 0, 5). A fall straight along the
        // normal has no direction along the surface, so that part becomes zero.
        particle.Velocity = base.GetOil() ? along * keep + back
                                          : Particles::UnitOrZero(along) * (keep * v.Length()) + back;
    }
    // The actions come last so that they see the corrected position and velocity and may replace
    // them, as the ground action does with z.
    for (int32_t i = 0; i < Actions.GetCount(); ++i)
        Actions[i]->OnBirth(particle);
}

void cSEPMGround::Apply(cSEPEmitter* emitter)
{
    const cTerrainMap* map = ParticlePlugins::FindLevelMap("HeightMap");
    if (map == nullptr)
        return;
    const float bias = static_cast<cSEBPMGround*>(Base)->GetHeightBias();
    for (cParticle& particle : emitter->Particles)
    {
        const float x = particle.Position.x;
        const float y = particle.Position.y;
        const float ground = map->SampleBilinear(x, y) + bias;
        // One sample above the ground, three below it.
        if (particle.Position.z > ground)
            continue;
        // A particle exactly at the ground height also gets this far, and Collide then leaves it
        // unchanged.
        Collide(particle, ground, map->SampleBilinear(x + 1.0f, y), map->SampleBilinear(x, y + 1.0f));
    }
}

// Ground action

void cSEBPAGround::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPAGround;
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("Ground"));
    descriptor.AddProperty(cProperty::InitFloat<&C::GetHeightBias, &C::SetHeightBias>("HeightBias"));
}
QV_DEFINE_DESCRIPTOR(cSEBPAGround, cSEBPAction, Creatable, &cSEBPAGround::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPAGround, cSEPAction, NotCreatable)

cSEPAction* cSEBPAGround::CreateAction()
{
    return new cSEPAGround(this);
}

// Sets the height outright, so a particle above the terrain is pulled down just as one below it is
// lifted.
void cSEPAGround::OnBirth(cParticle& particle)
{
    float height = 0.0f;
    if (ParticlePlugins::GroundHeight(particle.Position.x, particle.Position.y, height))
        particle.Position.z = height + static_cast<cSEBPAGround*>(Base)->GetHeightBias();
}

// Fog-of-war modifier

void cSEBPMFogOfWar::DescribeClass(cClassDescriptor& descriptor)
{
    using C = cSEBPMFogOfWar;
    DescribeGameModifier(descriptor, "ModifierFogOfWar");
    descriptor.AddProperty(cProperty::InitBool<&C::GetUseStaticFOW, &C::SetUseStaticFOW>("UseStaticFOW"));
}
QV_DEFINE_DESCRIPTOR(cSEBPMFogOfWar, cSEBPModifier, Creatable, &cSEBPMFogOfWar::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPMFogOfWar, cSEPModifier, NotCreatable)

cSEPModifier* cSEBPMFogOfWar::CreateModifier()
{
    return new cSEPMFogOfWar(this);
}

// Replaces the top byte and keeps the colour. 200.7 gives 200, and 300 gives 44, its low eight
// bits. The range test comes before the conversion because turning NaN or a far too large float
// into an integer is undefined.
uint32_t cSEPMFogOfWar::WithAlpha(uint32_t color, float fog)
{
    // Toward zero; a value a map should never hold (no number, out of range) counts as hidden.
    const int64_t whole = std::isfinite(fog) && std::fabs(fog) < 1e9f ? int64_t(fog) : 0;
    return (color & 0x00FFFFFFu) | (uint32_t(whole & 0xFF) << 24);
}

void cSEPMFogOfWar::Apply(cSEPEmitter* emitter)
{
    tArray<cParticle>& particles = emitter->Particles;
    // In the preview the world is taken as null, which makes both lookups below null too, so one
    // test covers every case without fog.
    cQVWorld* world = InPreview() ? nullptr : cQVWorld::GetCurrentQVWorld();
    const cFOWManager* fog = world != nullptr ? world->GetFOWManager() : nullptr;
    const cTerrainMap* dynamicMap = world != nullptr ? world->FindMap(cString("FOWMap")) : nullptr;
    // The preview, no level, fog off or no fog map: everything shows.
    if (fog == nullptr || !fog->IsActive() || dynamicMap == nullptr)
    {
        SetOpaque(particles);
        return;
    }
    const bool useStatic = static_cast<cSEBPMFogOfWar*>(Base)->GetUseStaticFOW();
    // If the static map is missing, the pointer stays null and the dynamic value is used alone.
    const cTerrainMap* staticMap = useStatic ? world->FindMap(cString("StaticFOWMap")) : nullptr;
    for (cParticle& particle : particles)
    {
        float v = dynamicMap->SampleBilinear(particle.Position.x, particle.Position.y);
        // The static value replaces the dynamic one, even when it is lower: 127.9 over a static 77
        // gives 77, while 128 stays 128.
        if (staticMap != nullptr && v < 128.0f)
            v = staticMap->SampleBilinear(particle.Position.x, particle.Position.y);
        particle.Color = WithAlpha(particle.Color, v);
    }
}

// Dust-on-ground emitter

void cSEBPEDustGround::DescribeClass(cClassDescriptor& descriptor)
{
    descriptor.SetClassData(kClassDataDisplayName, new cNameAttribute("EmitterDustGround"));
}
QV_DEFINE_DESCRIPTOR(cSEBPEDustGround, cSEBPEDustPlane, Creatable, &cSEBPEDustGround::DescribeClass)
QV_DEFINE_DESCRIPTOR(cSEPEDustGround, cSEPEDustPlane, NotCreatable)

cSEPEmitter* cSEBPEDustGround::CreateEmitter(cSEParticle* owner)
{
    return new cSEPEDustGround(owner, this);
}

void cSEPEDustGround::PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor)
{
    // The base placement must run first, since the terrain is sampled at the x and y it sets.
    cSEPEDustPlane::PlaceBirth(particle, point, world, speedFactor);
    // Without a height map the birth point's own height stays.
    float height = 0.0f;
    if (ParticlePlugins::GroundHeight(particle.Position.x, particle.Position.y, height))
        particle.Position.z = height;
}
