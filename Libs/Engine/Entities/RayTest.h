// Whether a ray meets the geometry of a scene-node tree, and where: the hit manager finds where a shot meets
// a model with it, the line-of-fire code tests sight lines. Every visible model is tested against its
// bounding sphere and box first and, when precise, triangle by triangle; the hit record keeps the hit
// nearest to the ray's origin across all models tested with it. The caller clears the record's flag before
// its first test. Main thread only.
#pragma once

#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TObject.h"

class cTNode;
class cTModel;

// In world space; the direction need not be of unit length.
struct tRay
{
    tVec3 origin;
    tVec3 direction;
};

struct tRayHit
{
    bool hit = false;
    tVec3 point;  // world space
    tVec3 normal; // world space, unit length or zero
};

// True when at least one model was hit. Without precise the record is not written; without nearest the walk
// stops at the first model hit, in depth-first child order. The node itself is tested even when hidden;
// hidden children are skipped with everything below them, and models with render-flag bit 0 are never hit
// while their children still are.
bool RayHitsNodeTree(tRayHit& hit, const tRefPtr<cTNode>& node, const tRay& ray, bool precise, bool nearest);
bool RayHitsNodeSubtree(tRayHit& hit, cTNode& node, const tRay& ray, bool precise, bool nearest);
// The test of one model. With precise, a hit not nearer than the record's (by distance to the ray's
// origin) leaves the record and answers false.
bool RayHitsModel(tRayHit& hit, cTModel& model, const tRay& ray, bool precise);

// The ray against a triangle (the box test is RayHitsBox of Libs/Objects/ValueConversion.h): on a hit the point and the unit normal normalise((p1 - p0) x (p2 - p0)). A
// triangle whose normal does not point against the direction is never hit. t is the hit's parameter along
// the direction (point = origin + t * direction).
bool RayIntersectsTriangle(const tVec3& origin, const tVec3& direction, const tVec3& p0, const tVec3& p1,
                           const tVec3& p2, tVec3& point, tVec3& normal, float* t = nullptr);
