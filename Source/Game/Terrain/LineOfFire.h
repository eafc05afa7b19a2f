// cLOFManager: whether a shot from a point reaches a point or an entity. The segment must stay above the
// height field (sampled once per world unit, without interpolation) and must not cross the model of an
// entity that is an obstacle to fire. The obstacle that blocked a shooter's last query is tried first, so
// a line that stays blocked costs one ray test; other obstacles come from the world's entity grid and get a
// ray test only when their origin lies inside the sphere over the segment.
//
// Entities are reached through cLOFEntity, the world through cLOFWorld; the game's classes implement both.
// Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"

class cSectorGrid;
class cTerrainMap;

// What line of fire reads of an entity (a kind of cQVEntity; other grid members never block).
class cLOFEntity
{
public:
    virtual ~cLOFEntity() = default;

    // The object the entity grid lists for the entity.
    virtual cObject* GetLOFObject() = 0;
    // Copied from the template's "LOFObstacle" when the entity starts.
    virtual bool IsLOFObstacle() = 0;
    // The model node, for identity; null without a model.
    virtual const void* GetModelNode() = 0;
    // The translation of the model node's world matrix; only called when there is a model node.
    virtual tVec3 GetModelOrigin() = 0;
    // The ray from a point along a direction hits the model's collision geometry (not cut at any length).
    virtual bool IntersectRayWithModel(const tVec3& from, const tVec3& direction) = 0;
    // The entity that blocked this entity's last query, as a tracked reference (null once it died).
    virtual cLOFEntity* GetLastLOFBlocker() = 0;
    virtual void SetLastLOFBlocker(cLOFEntity* blocker) = 0;
    // A kind of cDamageableEntity, which names its target points in world coordinates.
    virtual bool IsDamageable() { return false; }
    virtual int32_t GetTargetPointCount() { return 0; }
    virtual tVec3 GetTargetPoint(int32_t) { return tVec3(); }
    // Where a shot at the entity aims when it has no target points: the origin of its model.
    virtual tVec3 GetLOFPosition() = 0;
};

class cLOFWorld
{
public:
    virtual ~cLOFWorld() = default;
    // "HeightMap" among the level's maps; matches cEnvironmentWorld's.
    virtual cTerrainMap* FindMap(const cString& name) const = 0;
    virtual cSectorGrid* GetEntityGrid() = 0;
};

// How an object of the entity grid is seen as a line-of-fire entity (null when it is none). The game's
// entities install one that asks their descriptors first: the run-time cross cast walks their deep class
// trees comparing type names, and was most of a query's own cost. The run-time cast until then.
using tLOFEntityCast = cLOFEntity* (*)(cObject* object);

class cLOFManager : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cLOFManager)

    static void SetEntityCast(tLOFEntityCast cast);

    // Terrain above the line by more than this blocks it.
    static constexpr float kTerrainClearance = 0.4f;
    // Lines longer than this many unit steps are not followed over the terrain (no level is that large).
    static constexpr int32_t kMaxTerrainSteps = 1 << 20;

    cLOFManager() = default;
    cLOFManager(const cLOFManager&) = delete;
    cLOFManager& operator=(const cLOFManager&) = delete;

    void SetWorld(cLOFWorld* world) { m_World = world; }

    // 1.0 when the line is free, else 0.0.
    float GetLineOfFireToPoint(const tVec3& from, cLOFEntity* shooter, const tVec3& to,
                               const tPtrArray<cObject*>* ignore);
    // The fraction of the target's target points in line of fire; with anyPoint, 1.0 at the first free one.
    float GetLineOfFireToEntity(const tVec3& from, cLOFEntity* shooter, cLOFEntity* target,
                                const tPtrArray<cObject*>* ignore, bool anyPoint);
    bool IsLineClear(const tVec3& from, const tVec3& to, const tPtrArray<cObject*>& candidates, cLOFEntity* shooter);

    const tPtrArray<cObject*>& GetCandidates() const { return m_Candidates; }
    // Terrain samples of the last IsLineClear, for inspection.
    int32_t GetLastTerrainSamples() const { return m_LastSamples; }

private:
    void CollectCandidates(const tVec3& from, const tVec3& to, cLOFEntity* shooter, cLOFEntity* target,
                           const tPtrArray<cObject*>* ignore);
    bool TerrainBlocks(const tVec3& from, const tVec3& direction, float length);
    void RemoveCandidate(const cObject* object);
    // A candidate that can block: an obstacle with a model, and its model's origin.
    struct tObstacle
    {
        cLOFEntity* Entity;
        tVec3 Origin;
    };
    // The candidates that block, in the candidates' order; asked once per query, not once per line to
    // each target point (nothing moves between the lines of one query).
    static void CollectObstacles(const tPtrArray<cObject*>& candidates, tArray<tObstacle>& obstacles);
    bool IsClearOf(const tVec3& from, const tVec3& to, const tArray<tObstacle>& obstacles, cLOFEntity* shooter);

    tPtrArray<cObject*> m_Candidates{1};
    tArray<tObstacle> m_CandidateObstacles{1};
    tArray<tObstacle> m_LineObstacles{1};
    cLOFWorld* m_World = nullptr;
    int32_t m_LastSamples = 0;
};
