#include "Libs/Scene/Viewport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLodExtension.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"

namespace
{
// Below this a clip w or a distance is taken as this, so that points in the camera's plane and a
// distance of 0 give large finite answers instead of infinities.
constexpr float kMinDivisor = 1.0e-6f;

float AwayFromZero(float value)
{
    if (std::fabs(value) >= kMinDivisor)
        return value;
    return value < 0.0f ? -kMinDivisor : kMinDivisor;
}

tVec4 TransformRow(const tVec4& v, const tMatrix4& m)
{
    return {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
            v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14], v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
}
// Möller-Trumbore, without back-face rejection: the distance along the direction (in units of it), or
// false when the line misses the triangle.
bool IntersectTriangle(const tVec3& origin, const tVec3& direction, const tVec3& v0, const tVec3& v1,
                       const tVec3& v2, float& t)
{
    const tVec3 edge1 = v1 - v0;
    const tVec3 edge2 = v2 - v0;
    const tVec3 p = direction.Cross(edge2);
    const float determinant = edge1.Dot(p);
    if (determinant == 0.0f)
        return false;
    const float inverse = 1.0f / determinant;
    const tVec3 toOrigin = origin - v0;
    const float u = toOrigin.Dot(p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return false;
    const tVec3 q = toOrigin.Cross(edge1);
    const float v = direction.Dot(q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = edge2.Dot(q) * inverse;
    return true;
}

// The nearest triangle of the model's first triangle set that the segment's line meets in front of
// its start. Indices and ranges are checked against what the buffers really hold.
bool IntersectFirstTriangleSet(cTModel& model, cTTrisetBuffer* setBuffer, const tVec3& start, const tVec3& direction,
                               tVec3& point, tVec3& normal)
{
    cTPositionBuffer* positionBuffer = model.m_Streams.GetPositions(0);
    if (positionBuffer == nullptr || setBuffer == nullptr || setBuffer->GetCount() < 1)
        return false;
    const tVec3* positions = positionBuffer->GetElements();
    const tTriangleIndices* triangles = model.m_Triangles->GetElements();
    const tTriangleSet* sets = setBuffer->GetElements();
    if (positions == nullptr || triangles == nullptr || sets == nullptr)
        return false;
    const int64_t vertexCount = positionBuffer->GetCount();
    const int64_t first = sets[0].firstTriangle;
    const int64_t end = std::min<int64_t>(first + sets[0].triangleCount, model.m_Triangles->GetCount());
    float nearest = FLT_MAX;
    for (int64_t i = first; i < end; ++i)
    {
        const uint16_t* index = triangles[i].vertex;
        if (index[0] >= vertexCount || index[1] >= vertexCount || index[2] >= vertexCount)
            continue;
        const tVec3& v0 = positions[index[0]];
        const tVec3& v1 = positions[index[1]];
        const tVec3& v2 = positions[index[2]];
        float t = 0.0f;
        // A triangle behind the start would otherwise win over the one in front of it.
        if (IntersectTriangle(start, direction, v0, v1, v2, t) && t >= 0.0f && t < nearest)
        {
            nearest = t;
            normal = (v1 - v0).Cross(v2 - v0).Normalized();
        }
    }
    if (nearest == FLT_MAX)
        return false;
    point = start + direction * nearest;
    return true;
}

// The sections a pick tests: above detail mode 1 a coarser level of the model's level-of-detail
// extension (mode 2 the level at two thirds of the count, other modes the level at half), else the
// model's own.
cTTrisetBuffer* SectionsForDetailMode(const cTModel& model, int32_t detailMode)
{
    if (detailMode > 1)
    {
        const tRefPtr<cTExtension> extension = model.GetExtension(cTLODExtension::GetClassDescriptor());
        if (const auto* lod = dynamic_cast<const cTLODExtension*>(extension.Get()))
        {
            const int32_t count = lod->GetLevelCount();
            const int32_t level = detailMode == 2 ? count * 2 / 3 : count / 2;
            if (lod->m_Levels.IsValidIndex(level) && lod->m_Levels[level])
                return lod->m_Levels[level];
        }
    }
    return model.m_TriangleSets.Get();
}

// The segment (in the model's space) against the bounding sphere of the model's local box, then, for a
// model with triangles, against its triangles.
bool IntersectModel(cTModel& model, int32_t detailMode, const tVec3& start, const tVec3& end, tVec3& point,
                    tVec3& normal)
{
    const tBoundingBox* box = model.GetLocalBoundingBox();
    if (box == nullptr || box->valid == 0)
        return false;
    // From the corners rather than the cached centre, which only UpdateCentre makes valid.
    const tVec3 half = (box->max - box->min) * 0.5f;
    const tVec3 centre = box->min + half;
    const float radius = half.Length();
    const tVec3 d = end - start;
    const float a = d.LengthSquared();
    // A segment of no length has no direction to test along.
    if (a == 0.0f)
        return false;
    const tVec3 fromCentre = start - centre;
    const float b = 2.0f * d.Dot(fromCentre);
    const float c = fromCentre.LengthSquared() - radius * radius;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    const float t0 = (centre - start).Dot(d) / a;
    const bool closestOnSegment = t0 >= 0.0f && t0 <= 1.0f;
    if (!model.m_Triangles)
    {
        if (!closestOnSegment)
            return false;
        const float t = (-b - std::sqrt(discriminant)) / (2.0f * a);
        point = start + d * t;
        normal = (point - centre).Normalized();
        return true;
    }
    if (!closestOnSegment && c >= 0.0f)
        return false;
    return IntersectFirstTriangleSet(model, SectionsForDetailMode(model, detailMode), start, d, point, normal);
}
} // namespace

void cTScene::AddRoot(const tRefPtr<cTNode>& node)
{
    for (tNodeRef<cTNode>& root : m_Roots)
    {
        if (!root)
        {
            root = node.Get();
            return;
        }
    }
    m_Roots.Add(tNodeRef<cTNode>(node.Get()));
}

void cTScene::RemoveRoot(const tRefPtr<cTNode>& node)
{
    if (!node)
        return;
    for (tNodeRef<cTNode>& root : m_Roots)
    {
        if (root.Get() == node.Get())
            root = nullptr;
    }
}

void cTScene::Render(const tRefPtr<cTCamera>& camera)
{
    // By index: a root's rendering may add roots and move the array.
    for (int32_t i = 0; i < m_Roots.GetCount(); ++i)
    {
        tRefPtr<cTNode> root = m_Roots[i].Get();
        if (root)
            root->Render(0);
    }
}

void cTScene::Clear()
{
    m_Roots.SetCount(0);
}

int32_t cTScene::Pick(const tVec3& start, const tVec3& end, const tRefPtr<cTNode>& skip, int32_t detailMode,
                      int32_t nearestOnly)
{
    m_Hits.SetCount(0);
    int32_t nearest = -1;
    for (int32_t r = 0; r < m_Roots.GetCount(); ++r)
    {
        auto* group = dynamic_cast<cTGroup*>(m_Roots[r].Get());
        if (group == nullptr || group == skip.Get())
            continue;
        for (const tNodeRef<cTModel>& listed : group->GetModels())
        {
            cTModel* model = listed.Get();
            if (model == nullptr)
                continue;
            const tMatrix4& toModel = model->GetInverseWorldMatrix();
            tSceneHit hit;
            if (!IntersectModel(*model, detailMode, toModel.TransformPoint(start), toModel.TransformPoint(end),
                                hit.modelPoint, hit.normal))
                continue;
            hit.model = model;
            hit.worldPoint = model->GetWorldMatrix().TransformPoint(hit.modelPoint);
            hit.distance = (hit.worldPoint - start).Length();
            if (nearest < 0 || hit.distance < m_Hits[nearest].distance)
                nearest = m_Hits.GetCount();
            m_Hits.Add(hit);
        }
    }
    if (nearestOnly == 1 && nearest >= 0)
    {
        if (nearest != 0)
            m_Hits[0] = m_Hits[nearest];
        m_Hits.SetCount(1);
    }
    return m_Hits.GetCount();
}

void cTViewport::Render()
{
    if (!m_Camera || m_Scene == nullptr || g_Render == nullptr)
        return;
    g_Render->BeginView(this);
    m_Scene->Render(tRefPtr<cTCamera>(m_Camera.Get()));
    g_Render->EndView();
}

void cTViewport::SetCamera(const tRefPtr<cTCamera>& camera)
{
    if (camera.Get() == m_Camera.Get())
        return;
    m_CameraTag = -1;
    m_Camera = camera.Get();
}

const tMatrix4& cTViewport::GetProjection()
{
    UpdateProjection();
    return m_Projection;
}

const tMatrix4& cTViewport::GetInverseProjection()
{
    UpdateProjection();
    return m_InverseProjection;
}

void cTViewport::UpdateProjection()
{
    if (!m_Camera)
    {
        m_Projection = tMatrix4::Identity;
        m_InverseProjection = tMatrix4::Identity;
        return;
    }
    const int32_t generation = g_Render != nullptr ? g_Render->GetGeneration() : m_RendererTag;
    if (m_Camera->GetChangeCount() <= m_CameraTag && generation <= m_RendererTag)
        return;
    // Both tags are taken: one rebuild serves both changes.
    m_CameraTag = m_Camera->GetChangeCount();
    m_RendererTag = generation;
    RebuildProjection();
}

void cTViewport::RebuildProjection()
{
    int32_t width = 0;
    int32_t height = 0;
    if (g_Render != nullptr)
        g_Render->GetScreenSize(width, height);
    // Before the window opens the size is 0 by 0, and an empty rectangle has no shape either: a
    // square view stands in until the next rebuild rather than an aspect of 0 or NaN.
    const float viewWidth = static_cast<float>(width) * m_WidthFraction;
    const float viewHeight = static_cast<float>(height) * m_HeightFraction;
    m_Aspect = viewWidth > 0.0f && viewHeight > 0.0f ? viewWidth / viewHeight : 1.0f;

    const cTCamera& camera = *m_Camera.Get();
    const float n = camera.GetNearPlane();
    const float f = camera.GetFarPlane();
    // Equal planes would divide by zero; the depth range then collapses to a sliver.
    const float depth = AwayFromZero(f - n);
    // A field of view of exactly 0 is taken as the (finite) narrowest perspective, as the ray origin
    // and the scale treat it, not as an orthographic view of height 0.
    if (!camera.IsOrthographic())
    {
        const float c = camera.GetCotHalfFov();
        m_Projection.Set(c / m_Aspect, 0.0f, 0.0f, 0.0f, //
                         0.0f, c, 0.0f, 0.0f,            //
                         0.0f, 0.0f, f / depth, 1.0f,    //
                         0.0f, 0.0f, -n * f / depth, 0.0f);
    }
    else
    {
        const float s = -2.0f / camera.GetFieldOfView();
        m_Projection.Set(s / m_Aspect, 0.0f, 0.0f, 0.0f,  //
                         0.0f, s, 0.0f, 0.0f,             //
                         0.0f, 0.0f, 1.0f / depth, 0.0f,  //
                         0.0f, 0.0f, -n / depth, 1.0f);
    }
    m_InverseProjection = m_Projection;
    if (!m_InverseProjection.Invert())
        m_InverseProjection = tMatrix4::Identity;
}

tVec2 cTViewport::ProjectToScreen(const tVec3& worldPoint)
{
    if (!m_Camera)
        return tVec2::Zero;
    UpdateProjection();
    const tMatrix4 toClip = tMatrix4::Multiply(m_Projection, m_Camera->GetInverseWorldMatrix());
    const tVec4 clip = TransformRow(tVec4(worldPoint.x, worldPoint.y, worldPoint.z, 1.0f), toClip);
    const float w = AwayFromZero(clip.w);
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f};
}

tVec3 cTViewport::GetPickRay(float x, float y)
{
    if (!m_Camera)
        return tVec3::Zero;
    UpdateProjection();
    const tVec4 clip(2.0f * (x - 0.5f), 2.0f * (y - 0.5f), 0.0f, 1.0f);
    const tVec4 view = TransformRow(clip, m_InverseProjection);
    return m_Camera->GetWorldMatrix().TransformVector(tVec3(view.x, view.y, view.z)).Normalized();
}

tVec3 cTViewport::GetRayOrigin()
{
    if (!m_Camera || m_Camera->IsOrthographic())
        return tVec3::Zero;
    const tMatrix4& world = m_Camera->GetWorldMatrix();
    return {world[12], world[13], world[14]};
}

float cTViewport::GetScaleAtDistance(float distance)
{
    if (!m_Camera)
        return 1.0f;
    if (m_Camera->IsOrthographic())
        return -m_Camera->GetFieldOfView();
    return m_Camera->GetCotHalfFov() / AwayFromZero(distance);
}
