// Sight: five times per second of game time the sight server decides which actors an enemy detects at close
// range and which entities the player may see. Each actor keeps its sight radius (growing with its height
// above its surroundings) and the inner radius within which enemies are detected; neutral units show under
// the fog of war once the "FOWMap" there is above 64. The actors and the world are reached through two
// small interfaces (cSightActor, cSightWorld) that the game's entity and world classes implement; the server
// lists actors by tracked reference, so a destroyed actor drops out of every list. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"
#include "Source/Game/Terrain/Alliance.h"

class cIntersectServer;
class cSightServer;
class cTerrainMap;
class cTerrainMapTable;

// An actor's detection record, kept by the sight server.
struct tDetectionState
{
    int32_t Visible = -1; // 1 seen, 0 not seen, -1 not yet computed
    bool InvalidSightPos = false;
    bool CanLook = true;
    bool PrevCanLook = false;
    bool AlreadySeen = false;
    float FireModifier = 1.0f;
    int32_t FireModifierCounter = 0;
    tObjectRef<> Spotter;
    int32_t SpotState = 0;
    int32_t LastSpotState = 0;
    // Keeps the last countdown and lowers a running one by 1.
    void AdvanceSpot();
};

// What sight reads and writes of an acting entity; the game's actor class implements the accessors.
class cSightActor
{
public:
    virtual ~cSightActor() = default;

    // The object the server lists and that other actors name as their spotter.
    virtual cReferencedObject* GetSightObject() = 0;
    virtual int32_t GetTeam() = 0;
    virtual bool IsInvisible() = 0;
    virtual bool IsAlive() = 0;
    virtual bool IsActive() = 0;
    // The origin of its model.
    virtual tVec3 GetCurrentPosition() = 0;
    // A kind of unit (shown and hidden as itself; other actors show their mounted entities).
    virtual bool IsUnit() = 0;
    virtual bool HasModel() = 0;
    virtual void SetModelVisible(bool visible) = 0;
    virtual void SetMountedVisible(bool visible) = 0;

    // Stores the radius; a change marks the sight data invalid (telling the server when it was valid) and
    // derives the inner radius sqrt((0.9 r^2 - 192) / 0.9), or 0 when that is not above 0.
    virtual void SetSightRadius(float radius);
    float GetSightRadius() const { return m_SightRadius; }
    // The stored sight position, refreshed from the current one unless fixed by a carrier.
    const tVec3& TakeSightPosition();
    void FixSightPosition(const tVec3& position);
    void ReleaseSightPosition() { m_SightPositionFixed = false; }
    const tVec3& GetSightPosition() const { return m_SightPosition; }
    bool IsSightPositionFixed() const { return m_SightPositionFixed; }
    // A saved game's radius and position, taken back as they were: nobody hears of it.
    void RestoreSight(float radius, const tVec3& position, bool fixed)
    {
        m_SightRadius = radius;
        m_SightPosition = position;
        m_SightPositionFixed = fixed;
    }

    float FOWRangeRadius = 0.0f;
    float FOWRangeInnerRadius = 0.0f;
    float FOWRangeModifier = 1.0f;
    float ActDetectionModifier = 1.0f;
    float FOWRangeHeightModifier = 0.0f; // the template's
    bool ObjectVisibility = false;
    // The fog of war's last reveal footprint of the actor and its spotting disc unit.
    tVec2 FOWPrevPosition{-1.0f, -1.0f};
    float FOWPrevRadius = -1.0f;
    int32_t FOWPrevTeam = -1;
    float SpotRadiusUnit = 4.5f;
    tDetectionState DetectionState;
    // The server told of invalid sight data; set by the server when it lists the actor.
    cSightServer* SightServer = nullptr;

private:
    float m_SightRadius = 25.0f;
    tVec3 m_SightPosition;
    bool m_SightPositionFixed = false;
};

// The world's services that sight uses; the game world implements the rest of them.
class cSightWorld
{
public:
    virtual ~cSightWorld() = default;

    virtual cTerrainMapTable* GetMapTable() = 0;
    virtual const cAlliance* GetAlliance() = 0;
    virtual int32_t GetPlayerTeam() = 0;
    virtual float GetGlobalFOWMultiplier() = 0;
    // "GlobalFOWHeightModifierLimit" of section "GameLogic", read when play begins.
    virtual float GetHeightModifierLimit() = 0;
    virtual bool IsEmperorMode() = 0;
    // The actors of the object group "Entities".
    virtual void GetActors(tPtrArray<cSightActor*>& out) = 0;
    // Posts the actor's detection-state message "Visibility Change".
    virtual void PostVisibilityChange(cSightActor& actor) = 0;
    // The intersect server of the ground height; none: terrain only.
    virtual cIntersectServer* GetIntersectServer() = 0;

    // The ground height at (x, y): the "HeightMap" sample (0 without the map); unless terrain only, a hit of
    // the intersect server from 19.9 down to -20.0 that lies higher replaces it.
    virtual float GetHeightAt(float x, float y, bool terrainOnly);
};

// One listed actor: the tracked reference says whether it still lives, the pointer saves a cross-cast.
struct tSightEntry
{
    tObjectRef<> object;
    cSightActor* actor = nullptr;
    // The actor while its object lives.
    cSightActor* Get() const { return object.Get() != nullptr ? actor : nullptr; }
};
using tSightList = tRecordArray<tSightEntry>;

class cSightServer : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSightServer)

    static constexpr float kFrequency = 5.0f;

    cSightServer() = default;
    cSightServer(const cSightServer&) = delete;
    cSightServer& operator=(const cSightServer&) = delete;
    ~cSightServer() override;

    void SetWorld(cSightWorld* world) { m_World = world; }

    virtual bool& GetActive() { return m_Active; }
    // One tick; does not depend on the elapsed time.
    virtual void OnTimer(float elapsed);

    void Start();
    // Starts as Start does but makes no verdicts: a loaded game's lists and records come from its save.
    void Resume();
    void Stop();

    void AddMoved(cSightActor& actor);
    void AddWatched(cSightActor& actor);
    void RemoveWatched(cSightActor& actor);
    void AddSpotter(cSightActor& actor);
    void RemoveSpotter(cSightActor& actor);
    void RemoveEntity(cSightActor& actor);

    void UpdateSightRadius(cSightActor& actor);
    void UpdateEntity(cSightActor& actor);
    // Close-range detection of target by observer.
    bool TryDetect(cSightActor& observer, cSightActor& target);

    int32_t GetMovedCount() const { return m_MovedEntities.GetCount(); }
    int32_t GetWatchedCount() const { return m_WatchedEntities.GetCount(); }
    int32_t GetSpotterCount() const { return m_Spotters.GetCount(); }
    // The lists in the order their actors are tried and walked (a saved game keeps and restores them).
    tSightList& GetMovedList() { return m_MovedEntities; }
    tSightList& GetWatchedList() { return m_WatchedEntities; }
    tSightList& GetSpotterList() { return m_Spotters; }

private:
    // rel(a, b) by its low byte.
    int32_t Relation(int32_t a, int32_t b) const;
    void Bind();
    // Tries the observers of the list in order until one detects the target.
    bool TryList(const tSightList& list, cSightActor& target);

    tSightList m_MovedEntities{1};
    tSightList m_WatchedEntities{1};
    tSightList m_Spotters{1};
    cTerrainMap* m_HeightMap = nullptr;
    const cAlliance* m_Alliances = nullptr;
    bool m_Active = false;
    cSightWorld* m_World = nullptr;
};
