// The movement service of a running level: registers movers, takes movement requests, groups them and
// answers them with paths. The world makes one per level with its size and the number of mover size
// classes; every caller reaches it through the world. The world's passability grid becomes the zone map
// (small enclosed pockets without actors filled) and is added into the movement map's base grid, inside
// one grid update. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"
#include "Source/Game/World/WorldSeams.h"

class cMovementDescriptor;

// "MaxZoneTileCount" of "GameLogic" when the settings hold none: pockets of at most this many cells that
// no actor stands in are blocked.
inline constexpr float kDefaultMaxZoneTileCount = 100.0f;

class cMovementManager : public cObject, public cMovementService, public cZoneActors
{
public:
    QV_DECLARE_DESCRIPTOR(cMovementManager)

    cMovementManager(float mapWidth, float mapHeight, int32_t sizeClassCount);
    cMovementManager(const cMovementManager&) = delete;
    cMovementManager& operator=(const cMovementManager&) = delete;
    ~cMovementManager() override;

    void AddActor(cActor* actor);
    void RemoveActor(cActor* actor);
    // Takes ownership of the request.
    void SubmitRequest(cMovementDescriptor* request);
    void ReleaseActorMovement(cActor* actor, bool withdraw);
    // The target of the actor's current movement, or (-1000, -1000).
    tVec2 GetCurrentTarget(cActor* actor) const;
    void SetStopOnRelease(bool value) { m_StopOnRelease = value; }
    bool GetStopOnRelease() const { return m_StopOnRelease; }

    // The world's grid updates and its passability.
    void BeginGridUpdate() override;
    void EndGridUpdate() override;
    void RegisterGrid(cPassabilityGrid* grid) override;
    void UnregisterGrid(cPassabilityGrid* grid) override;
    float GetGridScale() const override { return kMovementGridScale; }
    // Zone building: the registered actors' places keep their pockets open.
    void PurgeActors() override;
    std::vector<tVec2> GetActorPositions() const override;

    cMovementMap& GetMovementMap() { return m_Map; }
    // The zone map of the registered passability, null while none is.
    const cZoneMap* GetZoneMap() const { return m_Zones.get(); }
    int32_t GetSizeClassCount() const { return m_SizeClassCount; }
    tVec2 GetMapSize() const { return tVec2{m_MapWidth, m_MapHeight}; }
    // Requests taken since the last count went to the log.
    int32_t GetRequestCount() const { return m_RequestCount; }
    int32_t GetActorCount() const { return m_Actors.GetCount(); }
    int32_t GetPendingRequestCount() const { return m_PendingRequests.GetCount(); }

private:
    int32_t m_SizeClassCount = 3;
    float m_LastReportTime = 0.0f;
    int32_t m_RequestCount = 0;
    tObjectRefArray<cActor> m_Actors{1};
    float m_MapWidth = 0.0f;
    float m_MapHeight = 0.0f;
    tArray<cMovementDescriptor*> m_PendingRequests{1};
    bool m_StopOnRelease = true;
    cMovementMap m_Map;
    std::unique_ptr<cZoneMap> m_Zones;
};

// Makes every later world's movement service a cMovementManager (which registers the
// "MaxZoneTileCount" default when made).
void InstallMovementService();
