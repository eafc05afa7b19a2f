/*
 * Finds where a vertical segment first meets the floor triangles of buildings. IntersectVertical
 * walks one column of grid cells from the top down and hands each occupied cell to TestCell, which
 * takes the segment into model space for a box test and then into the space of each collision
 * shape for the triangles. SegmentHitsTriangle does the geometry for both the box faces and the
 * mesh triangles. The nearest hit is carried between shapes in world space, the one space they
 * share.
 */
#include "Source/Game/Terrain/IntersectServer.h"

#include <algorithm>

#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/SectorGrid.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/BoundingBox.h"

namespace
{
// The bounds are inclusive, so a point on a face counts as inside.
bool Inside(const tBoundingBox& box, const tVec3& p)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

// The segment crosses one of the box's six faces.
bool CrossesBox(const tBoundingBox& box, const tVec3& p0, const tVec3& p1)
{
    // The bits of i choose the corner: bit 0 takes the maximum x, bit 1 the maximum y, bit 2 the
    // maximum z. Corner 5 is therefore (max x, min y, max z).
    tVec3 c[8];
    for (int32_t i = 0; i < 8; ++i)
        c[i] = tVec3((i & 1) != 0 ? box.max.x : box.min.x, (i & 2) != 0 ? box.max.y : box.min.y,
                     (i & 4) != 0 ? box.max.z : box.min.z);
    // Each face names its corners in order around its edge, so that corners 0, 1, 2 and 0, 2, 3 of
    // the row split it into two triangles that cover it. Another order would leave part of the
    // face untested.
    static constexpr int32_t kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    tVec3 hit;
    for (const auto& f : kFaces)
    {
        for (int32_t half = 0; half < 2; ++half)
        {
            const tVec3& a = c[f[0]];
            const tVec3& b = c[f[half == 0 ? 1 : 2]];
            const tVec3& d = c[f[half == 0 ? 2 : 3]];
            // The normal comes from the triangle's own winding, which the edge tests rely on, and
            // need not have unit length. The offset -n.Dot(a) puts the plane through a.
            const tVec3 n = (b - a).Cross(d - a);
            if (cIntersectServer::SegmentHitsTriangle(p0, p1, a, b, d, n, -n.Dot(a), hit))
                return true;
        }
    }
    return false;
}
} // namespace

cString cIntersectServer::GetStatusText()
{
    return cString("Intersect Server - Not used");
}

bool cIntersectServer::SegmentHitsTriangle(const tVec3& p0, const tVec3& p1, const tVec3& a, const tVec3& b,
                                           const tVec3& c, const tVec3& normal, float offset, tVec3& hit)
{
    // Zero when the segment runs parallel to the plane or has no length; the division below would
    // have no meaning then.
    const float denominator = normal.Dot(p0 - p1);
    if (denominator == 0.0f)
        return false;
    // The fraction of the way from p0 to p1. For normal (0, 0, 1), offset -4 and a segment from z
    // = 10 to z = 0, the denominator is 10 and t = (10 - 4) / 10 = 0.6, which puts the point at z
    // = 4.
    const float t = (normal.Dot(p0) + offset) / denominator;
    // Written as a negated range so that a NaN is refused as well.
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    // The normal must agree with the winding a, b, c: with the opposite sign the edge tests would
    // refuse points within the triangle.
    const tVec3 p = p0 + (p1 - p0) * t;
    // Inside when the point lies on the inner side of every edge; points on an edge count.
    if ((b - a).Cross(p - a).Dot(normal) < 0.0f || (c - b).Cross(p - b).Dot(normal) < 0.0f ||
        (a - c).Cross(p - c).Dot(normal) < 0.0f)
        return false;
    hit = p;
    return true;
}

bool cIntersectServer::IntersectVertical(const tVec3& start, float length, tVec3& hit, tVec3& normal)
{
    const tVec3 top = start;
    const tVec3 bottom(start.x, start.y, start.z - length);
    if (m_SectorGrid == nullptr || !(length > 0.0f))
        return false;
    const tSectorCoordinates high = m_SectorGrid->GetCellCoordinates(top);
    const tSectorCoordinates low = m_SectorGrid->GetCellCoordinates(bottom);
    // Outside the grid there is nothing to walk; this also keeps far coordinates from long loops.
    const int32_t first = std::min(high.z, m_SectorGrid->GetCountZ() - 1);
    // A segment wholly above the grid leaves first below last and the loop does not run: with 4
    // layers, high.z = 9 and low.z = 6 give first = 3 and last = 6.
    const int32_t last = std::max(low.z, 0);
    for (int32_t iz = first; iz >= last; --iz)
    {
        const cSectorCell* cell = m_SectorGrid->GetCell(high.x, high.y, iz);
        if (cell == nullptr || cell->GetMembers().IsEmpty())
            continue;
        if (TestCell(*cell, top, bottom, kCollModeFloor, hit, normal))
            return true;
    }
    return false;
}

bool cIntersectServer::GetBuildingShapes(cObject* owner, tRefPtr<cTGroup>& model, cCollisionInfoExt*& info)
{
    if (m_BuildingClass == nullptr || owner == nullptr || !owner->GetDescriptor()->IsKindOf(m_BuildingClass))
        return false;
    auto* building = dynamic_cast<cEntity*>(owner);
    if (building == nullptr || !building->GetModel())
        return false;
    model = building->GetModel();
    // A building without collision info still yields true, with info null; callers must test it
    // apart from the result.
    tRefPtr<cTExtension> extension = model->GetExtension(cCollisionInfoExt::GetClassDescriptor());
    // The model keeps the extension alive while the building lives.
    info = dynamic_cast<cCollisionInfoExt*>(extension.Get());
    return true;
}

bool cIntersectServer::TestCell(const cSectorCell& cell, const tVec3& top, const tVec3& bottom, uint16_t mask,
                                tVec3& hit, tVec3& normal)
{
    // Starts at the segment's end, so a hit must lie nearer to the top than that to be taken.
    tVec3 best = bottom; // in world space between shapes
    tVec3 bestNormal;
    bool found = false;
    const tPtrArray<cSectorMember*>& members = cell.GetMembers();
    for (int32_t m = 0; m < members.GetCount(); ++m)
    {
        cCollisionInfoExt* info = nullptr;
        if (!GetBuildingShapes(members[m]->GetOwner(), m_Model, info) || !m_Model)
            continue;
        const tMatrix4& toModel = m_Model->GetInverseWorldMatrix();
        const tVec3 localTop = toModel.TransformPoint(top);
        const tVec3 localBottom = toModel.TransformPoint(bottom);
        const tBoundingBox* box = m_Model->GetLocalBoundingBox();
        // A segment wholly inside the box crosses no face, hence the two tests of its ends. A
        // model without a valid box is not ruled out here and goes on to its triangles.
        if (box != nullptr && box->valid != 0 && !Inside(*box, localTop) && !Inside(*box, localBottom) &&
            !CrossesBox(*box, localTop, localBottom))
        {
            m_Model = tRefPtr<cTGroup>();
            continue;
        }
        if (info == nullptr)
        {
            m_Model = tRefPtr<cTGroup>();
            continue;
        }
        for (cCollMesh* mesh : info->m_Meshes)
        {
            if (mesh == nullptr || !mesh->m_Group)
                continue;
            cTNode& shape = *mesh->m_Group;
            const tMatrix4& toShape = shape.GetInverseWorldMatrix();
            const tVec3 p0 = toShape.TransformPoint(top);
            const tVec3 p1 = toShape.TransformPoint(bottom);
            // The best hit so far is brought into this shape's space, so that its triangles
            // compete with those of earlier shapes and buildings.
            tVec3 shapeBest = toShape.TransformPoint(best);
            tVec3 shapeNormal;
            bool shapeHit = false;
            for (const tCollTriangle& triangle : mesh->m_Triangles)
            {
                if ((triangle.mode & mask) == 0)
                    continue;
                const int32_t count = mesh->m_Vertices.GetCount();
                // A triangle that names a vertex past the end of the list is skipped, not read.
                if (triangle.vertex[0] >= count || triangle.vertex[1] >= count || triangle.vertex[2] >= count)
                    continue;
                tVec3 point;
                if (!SegmentHitsTriangle(p0, p1, mesh->m_Vertices[triangle.vertex[0]],
                                         mesh->m_Vertices[triangle.vertex[1]], mesh->m_Vertices[triangle.vertex[2]],
                                         triangle.normal, triangle.offset, point))
                    continue;
                // Both points lie on the same segment from p0, so squared distances in shape space
                // order them as world distances would. The comparison is strict: of two equal hits
                // the earlier one stays.
                if ((point - p0).LengthSquared() < (shapeBest - p0).LengthSquared())
                {
                    shapeBest = point;
                    shapeNormal = triangle.normal;
                    shapeHit = true;
                }
            }
            if (shapeHit)
            {
                const tMatrix4& toWorld = shape.GetWorldMatrix();
                best = toWorld.TransformPoint(shapeBest);
                const tVec3 turned = toWorld.TransformVector(shapeNormal);
                const float length = turned.Length();
                // A scale in the world matrix changes the normal's length, so it is brought back
                // to 1; a normal that collapsed to length 0 is not divided.
                bestNormal = length > 0.0f ? turned * (1.0f / length) : tVec3();
                found = true;
            }
        }
        // The member's model is released before the next one is asked for, so no reference
        // outlives the cell test.
        m_Model = tRefPtr<cTGroup>();
    }
    if (found)
    {
        hit = best;
        normal = bestNormal;
    }
    return found;
}
