// What lies under the editor's mouse: ray tests against triangles, thick lines, the models of a node
// tree and their vertices. Model buffers may come from files, so every index is checked against its
// buffer: a damaged model is missed, never read past. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

class cTGroup;
class cTModel;
class cTNode;
struct tBoundingBox;

// World space; the direction of unit length.
struct EditorRay
{
    tVec3 Origin;
    tVec3 Direction;
};

// Filled only by strictly nearer hits, so several picks into one record leave the nearest.
struct EditorHit
{
    bool HasHit = false;
    tVec3 Point;
    tVec3 Normal;
};

// Only faces turned towards the ray; a face behind the origin counts too.
bool IntersectRayTriangle(tVec3& point, tVec3& normal, const EditorRay& ray, const tVec3& a, const tVec3& b,
                          const tVec3& c);
// The segment as a double-sided strip facing the ray's origin, a fifth of its length wide.
bool IntersectRayThickLine(tVec3& point, tVec3& normal, const EditorRay& ray, const tVec3& a, const tVec3& b);
// True when the model improved the record.
bool PickModel(EditorHit& hit, cTModel& model, const EditorRay& ray);
// Child groups first, then the models.
bool PickGroup(EditorHit& hit, cTGroup& group, const EditorRay& ray);
// The vertex nearest the ray's line, among those strictly closer than the threshold.
bool PickModelVertex(cTModel& model, const EditorRay& ray, float threshold, tVec3& point);
// Of the group tree's vertex candidates, the one nearest the ray's origin.
bool PickVertex(cTGroup& group, const EditorRay& ray, float threshold, tVec3& point);
// The ray in the space of a node with that world matrix (direction normalised); false when the matrix
// cannot be inverted.
bool EditorRayToLocal(EditorRay& local, const tMatrix4& world, const EditorRay& ray);
// The infinite line through the ray passes the sphere (behind the origin too).
bool EditorRayMeetsSphere(const EditorRay& ray, const tVec3& centre, float radius);
// Primitives the face picks have tested in this process, for the benchmarks' proof of work.
int64_t EditorPickPrimitivesTested();
// A model's or a group's local box, or null when the node has none holding a point.
const tBoundingBox* EditorNodeBox(cTNode& node);
tVec3 EditorNodePosition(cTNode& node);
