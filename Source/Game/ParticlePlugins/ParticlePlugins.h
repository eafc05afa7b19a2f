// The game's own particle kinds, which read the running level: the ground modifier keeps particles above
// the terrain and bounces them off its slope, the ground action puts a particle on the terrain, the
// fog-of-war modifier sets every particle's alpha from the fog of war under it, and the dust-on-ground
// emitter raises dust from the terrain under a rectangle where global modifiers push. They find the level
// through cQVWorld::GetCurrentQVWorld and its maps "HeightMap", "FOWMap" and "StaticFOWMap"; without a
// level or a map they stay harmless (the ground kinds skip, the fog leaves particles opaque). Effects are
// looks: nothing here changes what the game decides. Main thread only.
#pragma once

#include "Libs/Effects/Particle.h"
#include "Libs/Effects/ParticleDustEmitters.h"

class cTerrainMap;

namespace ParticlePlugins
{
// The running level's map of that name, or null.
cTerrainMap* FindLevelMap(const char* name);
// The terrain height at (x, y) into height; false without a level or a "HeightMap".
bool GroundHeight(float x, float y, float& height);
} // namespace ParticlePlugins

// Ground modifier

class cSEBPMGround : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMGround)
    cSEBPMGround() = default;
    ~cSEBPMGround() override;
    cSEPModifier* CreateModifier() override;

    bool GetOil() const { return m_Oil; }
    virtual void SetOil(bool oil) { m_Oil = oil; }
    float GetHeightBias() const { return m_HeightBias; }
    virtual void SetHeightBias(float bias) { m_HeightBias = bias; }
    float GetBounce() const { return m_Bounce; }
    virtual void SetBounce(float bounce) { m_Bounce = bounce; }
    float GetFriction() const { return m_Friction; }
    virtual void SetFriction(float friction) { m_Friction = friction; }
    int32_t GetActionBaseCount() const { return m_ActionBases.GetCount(); }
    cSEBPAction* GetActionBaseAt(int32_t index) const;
    // Index -1 (or outside) appends; an object that is no action template is reported and destroyed.
    virtual void InsertActionBase(cObject* action, int32_t index);
    virtual void RemoveActionBaseAt(int32_t index);
    void SwapActionBases(int32_t first, int32_t second);
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_Oil = false;
    float m_HeightBias = 0.0f;
    float m_Bounce = 0.5f;
    float m_Friction = 0.5f;
    tPtrArray<cSEBPAction*> m_ActionBases{1};
};

class cSEPMGround : public cSEPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPMGround)
    explicit cSEPMGround(cSEBPMGround* base);
    ~cSEPMGround() override;
    void Reset() override;
    void Apply(cSEPEmitter* emitter) override;
    void Prepare(float age, float dt, float u, float du, const tMatrix4& world, uint32_t color,
                 float intensity) override;
    // One particle against the ground of height G at it, hx and hy one unit further along x and y.
    void Collide(cParticle& particle, float ground, float hx, float hy);

    tPtrArray<cSEPAction*> Actions{1};
};

// Ground action

class cSEBPAGround : public cSEBPAction
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPAGround)
    cSEPAction* CreateAction() override;
    float GetHeightBias() const { return m_HeightBias; }
    virtual void SetHeightBias(float bias) { m_HeightBias = bias; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    float m_HeightBias = 0.0f;
};

class cSEPAGround : public cSEPAction
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPAGround)
    explicit cSEPAGround(cSEBPAGround* base) : cSEPAction(base) {}
    void Reset() override {}
    void Update(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
    // z = H + HeightBias; without a height map the particle keeps its place.
    void OnBirth(cParticle& particle) override;
};

// Fog-of-war modifier

class cSEBPMFogOfWar : public cSEBPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPMFogOfWar)
    cSEPModifier* CreateModifier() override;
    bool GetUseStaticFOW() const { return m_UseStaticFOW; }
    virtual void SetUseStaticFOW(bool use) { m_UseStaticFOW = use; }
    static void DescribeClass(cClassDescriptor& descriptor);

private:
    bool m_UseStaticFOW = false;
};

class cSEPMFogOfWar : public cSEPModifier
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPMFogOfWar)
    explicit cSEPMFogOfWar(cSEBPMFogOfWar* base) : cSEPModifier(base) {}
    void Reset() override {}
    void Apply(cSEPEmitter* emitter) override;
    void Prepare(float, float, float, float, const tMatrix4&, uint32_t, float) override {}
    // The alpha a fog value gives (toward zero, the low eight bits).
    static uint32_t WithAlpha(uint32_t color, float fog);
};

// Dust-on-ground emitter: the plane dust emitter's properties and draws, born on the terrain, lives not cut
// at the window's end, handed to no action.

class cSEBPEDustGround : public cSEBPEDustPlane
{
public:
    QV_DECLARE_DESCRIPTOR(cSEBPEDustGround)
    cSEPEmitter* CreateEmitter(cSEParticle* owner) override;
    static void DescribeClass(cClassDescriptor& descriptor);
};

class cSEPEDustGround : public cSEPEDustPlane
{
public:
    QV_DECLARE_DESCRIPTOR(cSEPEDustGround)
    cSEPEDustGround(cSEParticle* owner, cSEBPEDustGround* base) : cSEPEDustPlane(owner, base) {}

protected:
    bool CutsLives() const override { return false; }
    bool BirthsReachActions() const override { return false; }
    void PlaceBirth(cParticle& particle, const tVec3& point, const tMatrix4& world, float speedFactor) override;
};
