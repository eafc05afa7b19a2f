// The intersect server: the world's ray query against the collision geometry of buildings, so that the
// ground height at a point includes bridge decks and floors (triangles of the floor mode). It walks one of
// the world's sector grids (not owned) from the top of a vertical segment down and tests the buildings
// listed in each cell: their model box first, then the floor triangles of every collision mesh. One query
// at a time; main thread only.
#pragma once

#include "Libs/Engine/Entities/CollisionInfo.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/String.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TGroup.h"

class cClassDescriptor;
class cObject;
class cSectorCell;
class cSectorGrid;

class cIntersectServer
{
public:
    cIntersectServer() = default;
    cIntersectServer(const cIntersectServer&) = delete;
    cIntersectServer& operator=(const cIntersectServer&) = delete;
    virtual ~cIntersectServer() = default;

    virtual cString GetStatusText();

    void SetSectorGrid(cSectorGrid* grid) { m_SectorGrid = grid; }
    cSectorGrid* GetSectorGrid() const { return m_SectorGrid; }
    // The class whose entities count as buildings; installed by the game's entity library. None: no entity
    // is tested.
    void SetBuildingClass(const cClassDescriptor* descriptor) { m_BuildingClass = descriptor; }

    // The first hit of the segment from start down by length with geometry of the floor mode; the outputs
    // are written only on a hit. False without a grid or for a length not above 0.
    bool IntersectVertical(const tVec3& start, float length, tVec3& hit, tVec3& normal);

    // Segment from p0 to p1 against the plane normal . p + offset = 0 within the triangle a, b, c; the hit
    // point on success.
    static bool SegmentHitsTriangle(const tVec3& p0, const tVec3& p1, const tVec3& a, const tVec3& b, const tVec3& c,
                                    const tVec3& normal, float offset, tVec3& hit);

protected:
    // The model and collision info of a member's owner when it is a building with a model; false otherwise.
    virtual bool GetBuildingShapes(cObject* owner, tRefPtr<cTGroup>& model, cCollisionInfoExt*& info);

private:
    bool TestCell(const cSectorCell& cell, const tVec3& top, const tVec3& bottom, uint16_t mask, tVec3& hit,
                  tVec3& normal);

    cSectorGrid* m_SectorGrid = nullptr;
    const cClassDescriptor* m_BuildingClass = nullptr;
    // Scratch of one cell test.
    tRefPtr<cTGroup> m_Model;
};
