// How the fog of war and the sight server see an actor: each actor owns one cActorSight, the sight record
// the terrain's services read and write (its sight radius, its reveal footprint, its detection record),
// which answers for the actor through it. An actor is a sight source while it is entered (its side is
// not neutral, or it is a unit) and looks while UpdateSightRegistration lets it; the actors whose sight
// was marked dirty bring their records up to date before each walk of the fog of war, once each. The game
// entities' cWorldSightSource is installed with the first actor. Main thread only.
#pragma once

#include "Source/Game/Terrain/FOWManager.h"
#include "Source/Game/Terrain/Sight.h"

class cActorEntity;

class cActorSight final : public cSightActor, public cFOWEntity
{
public:
    explicit cActorSight(cActorEntity& owner) : m_Owner(owner) {}
    cActorEntity& GetOwner() { return m_Owner; }
    cActorSight(const cActorSight&) = delete;
    cActorSight& operator=(const cActorSight&) = delete;

    // Entered in the fog of war's walk (a sight source).
    bool IsEntered() const { return m_Entered; }
    void SetEntered(bool entered) { m_Entered = entered; }
    // Takes the actor's outer radius and modifier; the server hears of a change.
    void Refresh();

    // cSightActor
    cReferencedObject* GetSightObject() override;
    int32_t GetTeam() override;
    bool IsInvisible() override;
    bool IsAlive() override;
    bool IsActive() override;
    tVec3 GetCurrentPosition() override;
    bool IsUnit() override;
    bool HasModel() override;
    void SetModelVisible(bool visible) override;
    void SetMountedVisible(bool visible) override;

    // cFOWEntity
    cSightActor* GetSightActor() override { return this; }
    bool HasSceneNode() override { return HasModel(); }
    tVec3 GetCachedPosition() override;
    bool GetLocalBox(tVec3& centre, tVec3& halfExtent) override;
    tVec3 LocalToWorld(const tVec3& point) override;
    void SetVisible(bool visible) override;
    void SetColorLayer(int32_t layer, uint32_t argb) override;

private:
    cActorEntity& m_Owner;
    bool m_Entered = false;
};

// Installs the game entities' view of the world's entities for the fog of war and sight (once).
void InstallActorSightSource();
