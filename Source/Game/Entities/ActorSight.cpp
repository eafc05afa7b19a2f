/*
 * Forwards the sight services' questions to the owning actor and passes their verdicts back to it.
 * BeginWalk empties the shared recompute queue and calls RefreshSight on the actors it held;
 * GetFOWEntity then turns a world entity into its fog record or null, and OnVisibilityChange tells
 * the owner that its visibility changed. Geometry is read from the actor's model, so the answers
 * depend on whether one is present.
 */
#include "Source/Game/Entities/ActorSight.h"

#include "Libs/Scene/TGroup.h"
#include "Source/Game/Entities/ActorEntity.h"
#include "Source/Game/Entities/Decal.h"
#include "Source/Game/World/QVWorld.h"
#include "Source/Game/World/WorldSeams.h"

void cActorSight::Refresh()
{
    FOWRangeRadius = m_Owner.GetFOWRangeRadius();
    FOWRangeModifier = m_Owner.GetFOWRangeModifier();
    ActDetectionModifier = m_Owner.GetActDetectionModifier();
    // A template of another type, or none, leaves FOWRangeHeightModifier at its previous value.
    if (const auto* base = dynamic_cast<const cActorEntityBase*>(m_Owner.GetEntityBase()))
        FOWRangeHeightModifier = base->GetFOWRangeHeightModifier();
    // Comes after the reads above because it multiplies the two values just taken: a radius of 20
    // with a modifier of 1.5 gives 30.
    SetSightRadius(FOWRangeRadius * FOWRangeModifier);
}

cReferencedObject* cActorSight::GetSightObject() { return &m_Owner; }
int32_t cActorSight::GetTeam() { return m_Owner.GetTeam(); }
bool cActorSight::IsInvisible() { return m_Owner.GetInvisible(); }
bool cActorSight::IsAlive() { return m_Owner.IsAlive(); }
bool cActorSight::IsActive() { return m_Owner.IsActive(); }
bool cActorSight::IsUnit() { return m_Owner.IsUnit; }
bool cActorSight::HasModel() { return m_Owner.GetModel().Get() != nullptr; }
void cActorSight::SetModelVisible(bool visible) { m_Owner.SetVisible(visible); }
// Seated units are shown with their carrier once mounting shows them at all.
void cActorSight::SetMountedVisible(bool) {}
void cActorSight::SetVisible(bool visible) { m_Owner.SetVisible(visible); }
void cActorSight::SetColorLayer(int32_t layer, uint32_t argb) { m_Owner.SetTintColor(layer, argb); }
tVec3 cActorSight::GetCachedPosition() { return m_Owner.GetPosition(); }

tVec3 cActorSight::GetCurrentPosition()
{
    // Elements 12 to 14 of the world matrix hold the translation, so this is where the model
    // stands. Without a model the entity's own position answers, as in GetCachedPosition.
    if (cTGroup* model = m_Owner.GetModel().Get()) {
        const tMatrix4& world = model->GetWorldMatrix();
        return {world.m[12], world.m[13], world.m[14]};
    }
    return m_Owner.GetPosition();
}

bool cActorSight::GetLocalBox(tVec3& centre, tVec3& halfExtent)
{
    cTGroup* model = m_Owner.GetModel().Get();
    const tBoundingBox* box = model != nullptr ? model->GetLocalBoundingBox() : nullptr;
    // On false both outputs are left untouched, so the caller must not read them.
    if (box == nullptr || box->valid == 0)
        return false;
    // Corners become centre and half size: x from -1 to 3 gives centre 1 and half extent 2.
    centre = (box->min + box->max) * 0.5f;
    halfExtent = (box->max - box->min) * 0.5f;
    return true;
}

tVec3 cActorSight::LocalToWorld(const tVec3& point)
{
    cTGroup* model = m_Owner.GetModel().Get();
    if (model == nullptr)
        return point;
    const tMatrix4& m = model->GetWorldMatrix();
    // The matrix is stored by columns, with the translation last: the point (1, 0, 0) lands at
    // (m[0] + m[12], m[1] + m[13], m[2] + m[14]).
    return {m.m[0] * point.x + m.m[4] * point.y + m.m[8] * point.z + m.m[12],
            m.m[1] * point.x + m.m[5] * point.y + m.m[9] * point.z + m.m[13],
            m.m[2] * point.x + m.m[6] * point.y + m.m[10] * point.z + m.m[14]};
}

namespace
{
class cActorSightSource final : public cWorldSightSource
{
public:
    void BeginWalk() override
    {
        // Taken out first: a refresh may mark another actor dirty, which then waits for the next walk.
        // The list keeps its storage, so a walk allocates nothing once the level has played a while.
        tArray<cActorEntity*>& queue = GetSightRecomputeQueue();
        m_Dirty.SetCount(0);
        for (cActorEntity* actor : queue)
            m_Dirty.Add(actor);
        queue.SetCount(0);
        for (cActorEntity* actor : m_Dirty)
            actor->RefreshSight();
        // No actor pointer is kept between walks, so an actor destroyed in the meantime leaves
        // nothing stale here.
        m_Dirty.SetCount(0);
    }

    cFOWEntity* GetFOWEntity(cEntity& entity) override
    {
        // An actor that is not entered ends the search with null; it does not fall through to the
        // casts below.
        if (auto* actor = dynamic_cast<cActorEntity*>(&entity))
            return actor->GetSight().IsEntered() ? &actor->GetSight() : nullptr;
        if (auto* decal = dynamic_cast<cDecal*>(&entity))
            return decal->GetFogEntry();
        return dynamic_cast<cFOWEntity*>(&entity);
    }

    void OnVisibilityChange(cSightActor& actor) override
    {
        if (auto* sight = dynamic_cast<cActorSight*>(&actor))
            sight->GetOwner().TakeSightVisibility();
    }

private:
    tArray<cActorEntity*> m_Dirty{1};
};
} // namespace

void InstallActorSightSource()
{
    static cActorSightSource source;
    // A source that is already installed stays, so repeated calls change nothing. The static
    // object is built on the first call and outlives the entities' use of it through the raw
    // pointer.
    if (GetWorldSightSource() == nullptr)
        SetWorldSightSource(&source);
}
