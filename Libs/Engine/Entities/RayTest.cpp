/*
 * Finds where a ray meets the models of a node tree. RayHitsNodeTree holds the root and
 * RayHitsNodeSubtree descends from it, giving each model not flagged hidden to RayHitsModel, which
 * takes the ray into model space, rejects by sphere and box and, when precise, tests triangles.
 * One tRayHit is passed through the whole walk and keeps the closest hit so far, so a new search
 * has to start with its hit flag false.
 */
#include "Libs/Engine/Entities/RayTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Libs/Engine/World/LineBatch.h"
#include "Libs/Objects/ValueConversion.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TNode.h"

namespace
{
// RayHitsNodeSubtree relies on this check for its static_cast.
bool IsModel(const cTNode& node)
{
    return node.GetDescriptor()->IsKindOf(cTModel::GetClassDescriptor());
}

// The nearest triangle hit of the model's triangle sets, in model space. Ranges and indices come from
// model files: a set reaching past the triangles, or a triangle naming a vertex the model lacks, is
// tested only as far as it is sound.
bool NearestTriangleHit(cTModel& model, const tVec3& origin, const tVec3& direction, tVec3& point, tVec3& normal)
{
    // These references keep the buffers alive while the raw element pointers below are in use.
    const tRefPtr<cTPositionBuffer> positionBuffer = model.m_Streams.GetPositions(0);
    const tRefPtr<cTTriBuffer> triangleBuffer = model.m_Triangles;
    tRefPtr<cTTrisetBuffer> setBuffer = model.m_TriangleSets;
    // The game tests the full detail, whatever level the camera's distance shows.
    if (const tRefPtr<cTExtension> lod = model.GetExtension(cTLODExtension::GetClassDescriptor()))
        if (const auto* levels = dynamic_cast<const cTLODExtension*>(lod.Get()); levels != nullptr && levels->GetLevelCount() > 0)
            setBuffer = levels->m_Levels[0];
    if (!positionBuffer || !triangleBuffer || !setBuffer)
        return false;
    const tVec3* positions = positionBuffer->GetElements();
    const tTriangleIndices* triangles = triangleBuffer->GetElements();
    const tTriangleSet* sets = setBuffer->GetElements();
    if (positions == nullptr || triangles == nullptr || sets == nullptr)
        return false;
    // Three indices form a triangle of their own only in a triangle list; other kinds report no
    // hit.
    if (GetPrimitiveKind(model) != kPrimitiveTriangleList)
        return false;
    const uint32_t positionCount = uint32_t(positionBuffer->GetCount());
    const uint64_t triangleCount = uint64_t(triangleBuffer->GetCount());

    bool found = false;
    // Infinity lets the first hit win; at equal distance the earlier triangle stays.
    float nearest = std::numeric_limits<float>::infinity();
    for (int32_t s = 0; s < setBuffer->GetCount(); ++s)
    {
        const uint64_t first = sets[s].firstTriangle;
        // Summed in 64 bits against overflow, then cut to the buffer. With 100 triangles, a set
        // from 90 with 20 tests ten, and a set from 120 tests none.
        const uint64_t end = std::min<uint64_t>(first + sets[s].triangleCount, triangleCount);
        for (uint64_t t = first; t < end; ++t)
        {
            const tTriangleIndices& triangle = triangles[t];
            if (triangle.vertex[0] >= positionCount || triangle.vertex[1] >= positionCount ||
                triangle.vertex[2] >= positionCount)
                continue;
            tVec3 candidatePoint;
            tVec3 candidateNormal;
            float distance = 0.0f;
            if (!RayIntersectsTriangle(origin, direction, positions[triangle.vertex[0]], positions[triangle.vertex[1]],
                                       positions[triangle.vertex[2]], candidatePoint, candidateNormal, &distance))
                continue;
            if (distance < nearest)
            {
                nearest = distance;
                point = candidatePoint;
                normal = candidateNormal;
                found = true;
            }
        }
    }
    return found;
}
} // namespace

// Solves origin + t * direction = p0 + u * edge1 + v * edge2 and accepts front faces only. For
// corners (0,0,0), (1,0,0), (0,1,0), origin (0.25,0.25,2) and direction (0,0,-1), the determinant
// is 1, u and v are 0.25 and the distance is 2, so the point is (0.25,0.25,0). The outputs are
// written only on a hit.
bool RayIntersectsTriangle(const tVec3& origin, const tVec3& direction, const tVec3& p0, const tVec3& p1,
                           const tVec3& p2, tVec3& point, tVec3& normal, float* t)
{
    const tVec3 edge1 = p1 - p0;
    const tVec3 edge2 = p2 - p0;
    const tVec3 faceNormal = edge1.Cross(edge2);
    // Facing away, edge-on or degenerate.
    if (!(faceNormal.Dot(direction) < 0.0f))
        return false;
    const tVec3 p = direction.Cross(edge2);
    const float determinant = edge1.Dot(p); // = -(normal . direction) > 0
    const tVec3 s = origin - p0;
    const float u = s.Dot(p) / determinant;
    // The negated form also rejects NaN, which fails every comparison.
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const tVec3 q = s.Cross(edge1);
    const float v = direction.Dot(q) / determinant;
    if (!(v >= 0.0f && u + v <= 1.0f))
        return false;
    // Measured in lengths of direction, so it is a true distance only for a unit vector. Negative
    // values lie behind the origin.
    const float distance = edge2.Dot(q) / determinant;
    if (!(distance >= 0.0f))
        return false;
    point = origin + direction * distance;
    normal = faceNormal.Normalized();
    if (t != nullptr)
        *t = distance;
    return true;
}

bool RayHitsModel(tRayHit& hit, cTModel& model, const tRay& ray, bool precise)
{
    const tMatrix4& inverse = model.GetInverseWorldMatrix();
    // Scaling in the matrix changes the length, and the sphere test below needs a unit direction.
    const tVec3 direction = inverse.TransformVector(ray.direction).Normalized();
    const tVec3 origin = inverse.TransformPoint(ray.origin);

    const tBoundingBox* box = model.GetLocalBoundingBox();
    if (box == nullptr || box->valid == 0)
        return false;
    // The whole line through the ray, both ways: cheap, and the box test below looks at the direction.
    const tVec3 v = origin - box->centre;
    // With v from the centre to the origin, the sum below is negative when the line misses the
    // sphere. Direction (0,0,-1), v (0,3,10) and radius 2 give 100 - 109 + 4 = -5: the line passes
    // 3 from the centre.
    const float b = -direction.Dot(v);
    if (b * b - v.Dot(v) + box->radius * box->radius < 0.0f)
        return false;
    if (!RayHitsBox(origin, direction, box->min, box->max))
        return false;
    // A box hit is enough here, and hit is left unchanged; the caller learns only that something
    // was met.
    if (!precise)
        return true;

    tVec3 point;
    tVec3 normal;
    if (!NearestTriangleHit(model, origin, direction, point, normal))
        return false;
    const tMatrix4& world = model.GetWorldMatrix();
    const tVec3 worldPoint = world.TransformPoint(point);
    // Compared in world space, since distances in differently scaled model spaces do not compare.
    // False therefore also means that an earlier hit is at least as close.
    if (hit.hit && (hit.point - ray.origin).LengthSquared() <= (worldPoint - ray.origin).LengthSquared())
        return false;
    hit.hit = true;
    hit.point = worldPoint;
    hit.normal = world.TransformVector(normal).Normalized();
    return true;
}

// With nearest false the walk stops at the first hit, parents before children; otherwise it visits
// everything and lets hit narrow down. The hidden flag of a model skips only that model, and its
// children are still tested.
bool RayHitsNodeSubtree(tRayHit& hit, cTNode& node, const tRay& ray, bool precise, bool nearest)
{
    bool found = false;
    if (IsModel(node))
    {
        cTModel& model = static_cast<cTModel&>(node);
        if ((model.GetRenderFlags() & kModelHidden) == 0 && RayHitsModel(hit, model, ray, precise))
        {
            if (!nearest)
                return true;
            found = true;
        }
    }
    const tRefPtrArray<cTNode>& children = node.GetChildren();
    for (int32_t i = 0; i < children.GetCount(); ++i)
    {
        cTNode* child = children[i];
        // A hidden child drops out with its whole subtree. IsHidden is not asked of the node the
        // walk starts from.
        if (child == nullptr || child->IsHidden())
            continue;
        if (RayHitsNodeSubtree(hit, *child, ray, precise, nearest))
        {
            if (!nearest)
                return true;
            found = true;
        }
    }
    return found;
}

bool RayHitsNodeTree(tRayHit& hit, const tRefPtr<cTNode>& node, const tRay& ray, bool precise, bool nearest)
{
    // An own reference keeps the root alive during the walk even if the caller's pointer is
    // changed.
    const tRefPtr<cTNode> held = node;
    if (!held)
        return false;
    return RayHitsNodeSubtree(hit, *held, ray, precise, nearest);
}
