// cFOWManager: the fog of war of the local player's side. It keeps "FOWMap" (what the side sees now)
// and "StaticFOWMap" (what it has explored, never above 192) up to date: friendly actors reveal a disc of
// their sight radius, detected enemies on poorly explored ground a small shrinking disc (spotting), and a
// band along the level's border is darkened. Objects that are not units are shown once their place is
// explored and tinted by the two maps. The cell work is its cFOWSectorMap's; only the discs of actors
// that moved, changed radius or team, or spot are cleared and drawn again.
//
// The world and its entities are reached through cFOWWorld and cFOWEntity, which the game's world and
// entity classes implement; actors are cSightActor objects, whose sight radius the sight server keeps.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Terrain/FOWSectorMap.h"

class cAlliance;
class cSectorGrid;
class cSightActor;
class cTerrainMap;

// One member of the object group "Entities" as the fog of war sees it.
class cFOWEntity
{
public:
    virtual ~cFOWEntity() = default;

    // The actor's sight record; null for entities that are not actors.
    virtual cSightActor* GetSightActor() { return nullptr; }
    // A kind of cQVEntity: it carries colour layers.
    virtual bool IsQVEntity() { return true; }
    virtual bool IsDecal() { return false; }
    // Linear generators draw themselves.
    virtual bool IsLinearGenerator() { return false; }
    virtual bool HasSceneNode() = 0;
    // The cached position, refreshed from the scene node unless fixed.
    virtual tVec3 GetCachedPosition() = 0;
    // The scene node's local bounding box as centre and half extent; false when it has none.
    virtual bool GetLocalBox(tVec3& centre, tVec3& halfExtent) = 0;
    // A point of the node's local frame in world coordinates.
    virtual tVec3 LocalToWorld(const tVec3& point) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetColorLayer(int32_t layer, uint32_t argb) = 0;
};

// The world as the fog of war reads it. FindMap and GetWorldSize match cEnvironmentWorld's, so one
// world class serves both.
class cFOWWorld
{
public:
    virtual ~cFOWWorld() = default;

    virtual cTerrainMap* FindMap(const cString& name) const = 0;
    virtual tVec2 GetWorldSize() const = 0;
    virtual float GetBorderWidth() = 0;
    virtual const cAlliance* GetAlliance() = 0;
    virtual int32_t GetPlayerTeam() = 0;
    // While on, every actor counts as friendly.
    virtual bool IsEmperorMode() = 0;
    // The entity grid; null: nothing is collected for re-evaluation.
    virtual cSectorGrid* GetEntityGrid() = 0;
    // The members of "Entities", in the group's order.
    virtual void GetEntities(tPtrArray<cFOWEntity*>& out) = 0;
    // The terrain's fog overlay (the optimised terrain, else the editable renderer); null: none.
    virtual cFOWOverlayTarget* GetFogOverlay() = 0;
};

class cFOWManager : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cFOWManager)

    static constexpr int32_t kSectorSize = 8;
    static constexpr uint8_t kLow = 0;
    static constexpr uint8_t kMid = 192;
    static constexpr uint8_t kHigh = 255;
    static constexpr float kFriendlySteepness = 0.9f;
    static constexpr float kSpotSteepness = 16.0f;
    static constexpr int32_t kSpotStart = 20;
    static constexpr float kSpotRadiusStep = 0.05f;
    static constexpr float kPassInterval = 0.06f;
    static constexpr float kTimerFrequency = 15.0f;
    static constexpr float kRadiusDecay = 0.95f;

    cFOWManager();
    cFOWManager(const cFOWManager&) = delete;
    cFOWManager& operator=(const cFOWManager&) = delete;
    ~cFOWManager() override;

    void SetWorld(cFOWWorld* world) { m_World = world; }

    virtual void SetStaticMap(cTerrainMap* map) { m_StaticMap = map; }
    virtual cTerrainMap** GetStaticMapAddress() { return &m_StaticMap; }
    virtual void SetFOWMap(cTerrainMap* map) { m_FOWMap = map; }
    virtual cTerrainMap** GetFOWMapAddress() { return &m_FOWMap; }
    virtual void SetSectorMap(cFOWSectorMap* map) { m_SectorMap.reset(map); }
    virtual cFOWSectorMap* GetSectorMap() { return m_SectorMap.get(); }
    virtual void SetTime(float time) { m_Time = time; }
    virtual float* GetTimeAddress() { return &m_Time; }
    virtual void SetLastPassTime(float time) { m_LastPassTime = time; }
    virtual float* GetLastPassTimeAddress() { return &m_LastPassTime; }
    virtual void SetCallCounter(int32_t count) { m_CallCounter = count; }
    virtual int32_t* GetCallCounterAddress() { return &m_CallCounter; }
    virtual bool* GetActiveAddress() { return &m_Active; }
    bool IsActive() const { return m_Active; }
    // The passes' clock of a running fog (its time, last pass time and call count) as three words in lower-case
    // hex, the floats by their bits, so that a loaded game's passes fall on the frames the saved one's would.
    cString GetPassClockText() const;
    // False, and the clock left as it was, unless the text is three such words: times finite, from 0 to 10^7,
    // the last pass not after the time.
    bool SetPassClockText(const cString& text);

    // Fades the sight radius of actors that are dead or inactive.
    virtual void OnDecayTimer(float dt);
    virtual void UpdateEntityVisibility(cFOWEntity& entity);
    // One update; a pass runs at most every 0.06 s and on every second call that finds the time elapsed,
    // or at once when forced. Answers whether a pass ran.
    virtual bool Update(float dt, bool force);
    virtual void OnFrameTimer(float dt);

    // Finds both fog layers, makes the sector map and resets.
    void BindMaps();
    // Zeroes both maps and initialises the sector map.
    void Reset();
    void Start();
    void Stop();

    // Entities collected for re-evaluation by the last pass.
    const tPtrArray<cObject*>& GetEvaluated() const { return m_Evaluate; }
    // The disc passes that changed something since construction.
    int32_t GetChangedPasses() const { return m_ChangedPasses; }

private:
    bool IsFriendly(cSightActor& actor) const;
    void ClearSquare(const tVec2& centre, float half);
    void MarkSquare(const tVec2& centre, float half);
    void Collect(const tVec2& centre, float half);
    void SetFogDisplay(bool on);

    cTerrainMap* m_StaticMap = nullptr;
    cTerrainMap* m_FOWMap = nullptr;
    std::unique_ptr<cFOWSectorMap> m_SectorMap;
    bool m_Active = false;
    float m_Time = 0.0f;
    float m_LastPassTime = 0.0f;
    int32_t m_CallCounter = 0;
    tPtrArray<cObject*> m_Evaluate;
    cFOWWorld* m_World = nullptr;
    int32_t m_ChangedPasses = 0;
};
