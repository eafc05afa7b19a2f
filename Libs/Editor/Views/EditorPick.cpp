/*
 * Turns a world-space ray into the nearest face hit or the best vertex below a group. Both paths
 * go through PreparePickModel, which moves the ray into the model's space, rejects the model by
 * its bounds and only then reads its buffers. ForEachPickPrimitive then hands over the corners of
 * each intact primitive. Face picks improve a caller's EditorHit that is carried through the whole
 * tree, while vertex picks gather one candidate per child and choose among them. Comparisons
 * between models use world space, because model-space distances differ with each model's scale.
 */
#include "Libs/Editor/Views/EditorPick.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "Libs/Runtime/Array.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"

namespace
{
// The width of a picked line's strip on either side, in segment lengths.
constexpr float kPickLineHalfWidth = 0.1f;
// Upper limit for the distance from the ray's origin in PickVertex; a candidate this far away or
// farther is not taken.
constexpr float kPickVertexStart = 1e20f;
// Counts face and thick-line tests made by PickModel; vertex picks leave it alone.
int64_t g_PickPrimitivesTested = 0;

// What the tests read of a model, each pointer with the number of elements behind it.
struct tPickGeometry
{
    // Borrowed from the model's buffers, like the other two pointers, so the record is meant for
    // one pick and not for keeping.
    const tVec3* positions = nullptr;
    int32_t vertexCount = 0;
    const tTriangleIndices* indices = nullptr;
    int32_t primitiveCount = 0;
    const tTriangleSet* sets = nullptr;
    int32_t setCount = 0;
};

// Fails when a buffer is missing or there are no sets. A vertex count of zero is let through,
// since PickCorners then refuses each index.
bool ReadPickGeometry(cTModel& model, tPickGeometry& geometry)
{
    cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
    if (positions == nullptr || !model.m_Triangles || !model.m_TriangleSets)
        return false;
    geometry.positions = static_cast<const tVec3*>(positions->GetReadData());
    geometry.vertexCount = positions->GetCount();
    geometry.indices = model.m_Triangles->GetElements();
    geometry.primitiveCount = model.m_Triangles->GetCount();
    geometry.sets = model.m_TriangleSets->GetElements();
    geometry.setCount = model.m_TriangleSets->GetCount();
    return geometry.positions != nullptr && geometry.indices != nullptr && geometry.sets != nullptr &&
           geometry.setCount > 0;
}

// The primitives of a set, or an empty range for a set that reaches outside the index buffer.
void PickSetRange(const tPickGeometry& geometry, const tTriangleSet& set, int64_t& first, int64_t& end)
{
    // Widened to 64 bits before the addition, so a huge start plus a count cannot wrap round to a
    // small end and slip past the check below.
    first = int64_t(set.firstTriangle);
    end = first + int64_t(set.triangleCount);
    // The set is dropped whole, not clipped: with 100 primitives, a set of 20 starting at 90 would
    // end at 110 and becomes the empty range 90 to 90.
    if (end > int64_t(geometry.primitiveCount))
        end = first;
}

// The primitive's corners, false when one names a vertex the model does not have.
bool PickCorners(const tPickGeometry& geometry, const tTriangleIndices& primitive, int32_t corners, tVec3* out)
{
    for (int32_t i = 0; i < corners; ++i)
    {
        // Only the corners in use are checked; a line's third index is neither tested nor read.
        if (int32_t(primitive.vertex[i]) >= geometry.vertexCount)
            return false;
        out[i] = geometry.positions[primitive.vertex[i]];
    }
    return true;
}

// Calls visit(corners) for every primitive of every set whose corners the model has.
template <typename TVisit>
void ForEachPickPrimitive(const tPickGeometry& geometry, int32_t corners, TVisit&& visit)
{
    for (int32_t s = 0; s < geometry.setCount; ++s)
    {
        int64_t first = 0;
        int64_t end = 0;
        PickSetRange(geometry, geometry.sets[s], first, end);
        for (int64_t i = first; i < end; ++i)
        {
            tVec3 v[3];
            // A primitive with a bad index is skipped alone, and the rest of the set is still
            // visited.
            if (PickCorners(geometry, geometry.indices[i], corners, v))
                visit(v);
        }
    }
}

// Kind 0 has three corners and kind 1 has two. Any other kind gives 0, which makes
// PreparePickModel pass the model over.
int32_t PickCornerCount(uint32_t kind)
{
    return kind == 0 ? 3 : kind == 1 ? 2 : 0;
}

// Cheap rejection before any buffer is read. A model without a valid box cannot be rejected this
// way and goes on to the later tests.
bool PickModelSphere(cTModel& model, const EditorRay& local)
{
    const tBoundingBox* box = model.GetLocalBoundingBox();
    return box == nullptr || box->valid == 0 || EditorRayMeetsSphere(local, box->centre, box->radius);
}

// The ray's whole line against the box around the model's points: a line past the box passes every face,
// also behind the origin. The sphere of a flat model (ground, walls) holds far more lines than its box.
bool PickLineMeetsBox(cTModel& model, const EditorRay& local)
{
    const tBoundingBox* box = model.GetLocalBoundingBox();
    if (box == nullptr || box->valid == 0)
        return true;
    const float origin[3] = {local.Origin.x, local.Origin.y, local.Origin.z};
    const float direction[3] = {local.Direction.x, local.Direction.y, local.Direction.z};
    const float low[3] = {box->min.x, box->min.y, box->min.z};
    const float high[3] = {box->max.x, box->max.y, box->max.z};
    // A margin of a thousandth of the box, so that rounding never drops a face on the box's side.
    const float margin = 1e-3f * (box->max - box->min).Length() + 1e-6f;
    // Starting from both infinities keeps the part of the line behind the origin, which the face
    // tests accept as well.
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    // Each axis narrows the stretch of the line that lies between the box's two planes. If x
    // allows 5 to 7 and y allows 8 to 9, enter becomes 8 and leave 7, so the line misses.
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        const float a = low[axis] - margin;
        const float b = high[axis] + margin;
        // A line parallel to these planes never crosses them and would divide by zero, so its
        // origin alone decides for this axis.
        if (direction[axis] == 0.0f)
        {
            if (origin[axis] < a || origin[axis] > b)
                return false;
            continue;
        }
        float t0 = (a - origin[axis]) / direction[axis];
        float t1 = (b - origin[axis]) / direction[axis];
        // A negative direction meets the high plane first; the swap keeps t0 as the entry.
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // NaNs compare false: such a ray goes on to the face tests, which decide.
    return !(enter > leave);
}
} // namespace

// Nodes that are neither models nor groups give null, and so does an invalid box, so callers need
// a single test. The box stays the node's own.
const tBoundingBox* EditorNodeBox(cTNode& node)
{
    const tBoundingBox* box = nullptr;
    if (const auto* model = dynamic_cast<const cTModel*>(&node))
        box = model->GetLocalBoundingBox();
    else if (const auto* group = dynamic_cast<const cTGroup*>(&node))
        box = group->GetLocalBoundingBox();
    return box != nullptr && box->valid != 0 ? box : nullptr;
}

tVec3 EditorNodePosition(cTNode& node)
{
    const tMatrix4& world = node.GetWorldMatrix();
    // Elements 12 to 14 hold the translation of the world matrix.
    return tVec3(world[12], world[13], world[14]);
}

int64_t EditorPickPrimitivesTested()
{
    return g_PickPrimitivesTested;
}

bool EditorRayToLocal(EditorRay& local, const tMatrix4& world, const EditorRay& ray)
{
    tMatrix4 inverse = world;
    if (!inverse.Invert())
        return false;
    local.Origin = inverse.TransformPoint(ray.Origin);
    // EditorRayMeetsSphere needs a unit direction, and a scaled world matrix would change its
    // length. Lengths along the local ray are therefore in model units.
    local.Direction = inverse.TransformVector(ray.Direction).Normalized();
    return true;
}

bool EditorRayMeetsSphere(const EditorRay& ray, const tVec3& centre, float radius)
{
    const tVec3 c = ray.Origin - centre;
    // k is how far along the ray its closest point to the centre lies, so c squared minus k
    // squared is the line's squared distance from the centre; this holds only for a unit
    // direction. With c = (3, 0, -10) and direction +z, k is 10 and the distance squared is 109 -
    // 100 = 9: radius 2 misses, radius 3 just touches and counts.
    const float k = -c.Dot(ray.Direction);
    return !(radius * radius + k * k - c.LengthSquared() < 0.0f);
}

bool IntersectRayTriangle(tVec3& point, tVec3& normal, const EditorRay& ray, const tVec3& a, const tVec3& b,
                          const tVec3& c)
{
    // The order of the corners decides which side is the front, so reversing two of them turns the
    // face away.
    const tVec3 n = (b - a).Cross(c - a).Normalized();
    const float den = n.Dot(ray.Direction);
    // Refuses back faces and rays parallel to the plane before the division below, and through the
    // negated test a NaN too.
    if (!(den < 0.0f))
        return false;
    // For the plane z = 0 facing up, an origin at height 5 and a ray straight down, this is (0 -
    // 5) / -1 = 5 units along the ray. The factor turns negative when the plane lies behind.
    const tVec3 p = ray.Origin + ray.Direction * ((n.Dot(a) - n.Dot(ray.Origin)) / den);
    const tVec3 corners[3] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i)
    {
        const tVec3& start = corners[i];
        const tVec3& next = corners[(i + 1) % 3];
        // The point must lie on the inner side of all three edges. A point exactly on an edge
        // gives 0 and counts, so neighbouring triangles leave no gap. The outputs are written
        // after the last edge has passed.
        if ((next - start).Cross(p - start).Dot(n) < 0.0f)
            return false;
    }
    point = p;
    normal = n;
    return true;
}

bool IntersectRayThickLine(tVec3& point, tVec3& normal, const EditorRay& ray, const tVec3& a, const tVec3& b)
{
    // Perpendicular to both the segment and the way to the ray's origin, so widening the segment
    // along it turns the strip's flat side to the origin.
    const tVec3 w = (b - a).Cross(ray.Origin - a).Normalized();
    const tVec3 h = w * (kPickLineHalfWidth * (b - a).Length());
    const tVec3 quad[4][3] = {{a - h, b - h, b + h}, {a - h, b + h, a + h}, {b + h, b - h, a - h}, {a + h, b + h, a - h}};
    // The last two triangles are the first two with reversed corners. IntersectRayTriangle accepts
    // front faces only, so both windings are needed for a strip that is hit from either side.
    for (const auto& triangle : quad)
    {
        if (IntersectRayTriangle(point, normal, ray, triangle[0], triangle[1], triangle[2]))
            return true;
    }
    return false;
}

namespace
{
// The ray in the model's space past the model's sphere (and, for faces, its box), and the buffers to
// test; false when the model can be passed over.
bool PreparePickModel(cTModel& model, const EditorRay& ray, bool faces, EditorRay& local, tPickGeometry& geometry,
                      int32_t& corners)
{
    // The tests run from cheap to costly and stop at the first failure. The box is asked for faces
    // only, because a vertex pick also accepts a line that passes beside the box within its
    // threshold.
    corners = PickCornerCount(model.m_PrimitiveKind);
    return corners != 0 && EditorRayToLocal(local, model.GetWorldMatrix(), ray) && PickModelSphere(model, local) &&
           (!faces || PickLineMeetsBox(model, local)) && ReadPickGeometry(model, geometry);
}
} // namespace

bool PickModel(EditorHit& hit, cTModel& model, const EditorRay& ray)
{
    const tMatrix4& world = model.GetWorldMatrix();
    EditorRay local;
    tPickGeometry geometry;
    int32_t corners = 0;
    if (!PreparePickModel(model, ray, true, local, geometry, corners))
        return false;
    bool found = false;
    float nearest = 0.0f;
    tVec3 bestPoint;
    tVec3 bestNormal;
    ForEachPickPrimitive(geometry, corners, [&](const tVec3* v) {
        ++g_PickPrimitivesTested;
        tVec3 p;
        tVec3 n;
        const bool met = corners == 3 ? IntersectRayTriangle(p, n, local, v[0], v[1], v[2])
                                      : IntersectRayThickLine(p, n, local, v[0], v[1]);
        if (!met)
            return;
        // Model space is enough inside one model: the hits lie on one line, which an affine matrix
        // stretches by a single factor, so their order is the same in the world.
        const float distance = (p - local.Origin).LengthSquared();
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            bestPoint = p;
            bestNormal = n;
        }
    });
    if (!found)
        return false;
    const tVec3 worldPoint = world.TransformPoint(bestPoint);
    // Compared in world space against hits of other models. At equal distance the earlier hit
    // stays.
    if (hit.HasHit && !((worldPoint - ray.Origin).LengthSquared() < (hit.Point - ray.Origin).LengthSquared()))
        return false;
    hit.HasHit = true;
    hit.Point = worldPoint;
    hit.Normal = world.TransformVector(bestNormal).Normalized();
    return true;
}

bool PickGroup(EditorHit& hit, cTGroup& group, const EditorRay& ray)
{
    bool improved = false;
    for (const tNodeRef<cTGroup>& child : group.GetGroups())
    {
        // The call stands before the "or"; the other way round, a first improvement would skip the
        // remaining children.
        if (cTGroup* g = child.Get())
            improved = PickGroup(hit, *g, ray) || improved;
    }
    for (const tNodeRef<cTModel>& child : group.GetModels())
    {
        if (cTModel* m = child.Get())
            improved = PickModel(hit, *m, ray) || improved;
    }
    return improved;
}

bool PickModelVertex(cTModel& model, const EditorRay& ray, float threshold, tVec3& point)
{
    const tMatrix4& world = model.GetWorldMatrix();
    EditorRay local;
    tPickGeometry geometry;
    int32_t corners = 0;
    if (!PreparePickModel(model, ray, false, local, geometry, corners))
        return false;
    const float length = ray.Direction.Length();
    float best = threshold;
    bool found = false;
    // Works through primitives, so a vertex that no primitive uses is never found, and a shared
    // one is merely measured again.
    ForEachPickPrimitive(geometry, corners, [&](const tVec3* v) {
        for (int32_t k = 0; k < corners; ++k)
        {
            const tVec3 p = world.TransformPoint(v[k]);
            // Distance from the infinite line, in world units: for a ray from the origin along z,
            // the vertex (3, 4, 10) is 5 away. Vertices behind the origin count too.
            const float distance = (ray.Origin - p).Cross(ray.Direction).Length() / length;
            // The limit starts at the threshold and shrinks with each find; the output is left
            // untouched when nothing beats it.
            if (distance < best)
            {
                best = distance;
                point = p;
                found = true;
            }
        }
    });
    return found;
}

namespace
{
// Calls PickVertex for child groups, which calls back here, so each subgroup contributes at most
// one vertex, already chosen by distance from the ray's origin.
void CollectPickVertices(cTGroup& group, const EditorRay& ray, float threshold, tArray<tVec3>& candidates)
{
    for (const tNodeRef<cTGroup>& child : group.GetGroups())
    {
        tVec3 p;
        if (cTGroup* g = child.Get(); g != nullptr && PickVertex(*g, ray, threshold, p))
            candidates.Add(p);
    }
    for (const tNodeRef<cTModel>& child : group.GetModels())
    {
        tVec3 p;
        if (cTModel* m = child.Get(); m != nullptr && PickModelVertex(*m, ray, threshold, p))
            candidates.Add(p);
    }
}
} // namespace

bool PickVertex(cTGroup& group, const EditorRay& ray, float threshold, tVec3& point)
{
    tArray<tVec3> candidates;
    CollectPickVertices(group, ray, threshold, candidates);
    float best = kPickVertexStart;
    bool found = false;
    for (const tVec3& p : candidates)
    {
        // Measured from the origin, not from the line: of two vertices within the threshold, one
        // 20 units away beats one 50 away even if the latter lies closer to the line.
        const float distance = (p - ray.Origin).Length();
        if (distance < best)
        {
            best = distance;
            point = p;
            found = true;
        }
    }
    return found;
}
