// The movement service of a running level: registers movers, takes movement requests, groups them and
// answers them with paths. The world makes one per level with its size and the number of mover size
// classes; every caller reaches it through the world.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Objects/ObjectRefArray.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/Vector.h"

#include "Source/Game/Movement/Actor.h"
#include "Source/Game/Movement/MovementGrid.h"

class cMovementDescriptor;

class cMovementManager : public cObject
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

    cMovementMap& GetMovementMap() { return m_Map; }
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
};
