/*
 * Extensions that alter their model as the view changes. For level of detail, Update turns the
 * view distance into a number, FindTargetLevel picks a level from it and ApplyLevel swaps the
 * model's triangle sets; OnDetach puts level 0 back. For the glow, Update rewrites the model's
 * texture coordinates as seen from the current camera. Both depend on OnAttach having set the
 * active flag, without which Update returns at once.
 */
#include "Libs/Scene/TLodExtension.h"

#include <cmath>

#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

QV_DEFINE_DESCRIPTOR(cTLODExtension, cTExtension, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTGlowExtension, cTExtension, NotCreatable)
QV_DEFINE_DESCRIPTOR(cTLimiterExtension, cTExtension, NotCreatable)

tRefPtr<cTObject> cTLODExtension::Clone()
{
    tRefPtr<cTLODExtension> clone = NewClone<cTLODExtension>();
    if (!clone)
        return nullptr;
    clone->m_Levels = m_Levels;
    clone->m_EdgeLists = m_EdgeLists;
    clone->m_Distances = m_Distances;
    return clone;
}

// Distances must be added in rising order, for FindTargetLevel walks them from the current level
// and stops at the first that fails. Add levels before attaching: OnAttach does not activate an
// extension that has none.
void cTLODExtension::AddLevel(const tRefPtr<cTTrisetBuffer>& sections, float distance)
{
    m_Levels.Add(sections.Get());
    m_Distances.Add(distance);
}

void cTLODExtension::OnAttach()
{
    if (GetOwnerAs<cTModel>() != nullptr && !m_Levels.IsEmpty())
        m_Flags |= kExtensionUndoOnDetach | kExtensionActive | kExtensionEveryFrame;
}

void cTLODExtension::OnDetach()
{
    cTModel* model = GetOwnerAs<cTModel>();
    if ((m_Flags & kExtensionUndoOnDetach) == 0 || model == nullptr || m_Levels.IsEmpty())
        return;
    ApplyLevel(*model, 0);
}

// The level must be a valid index, which both callers see to. With fewer edge lists than levels
// the last list serves the rest: level 2 with two lists uses list 1.
void cTLODExtension::ApplyLevel(cTModel& model, int32_t level)
{
    m_CurrentLevel = level;
    model.m_TriangleSets = m_Levels[level];
    // The edge list goes with its sections: a shadow pass must not pair one level's edges with another
    // level's triangles.
    if (!m_EdgeLists.IsEmpty())
        model.m_SecondReference = m_EdgeLists[level < m_EdgeLists.GetCount() ? level : m_EdgeLists.GetCount() - 1];
}

// With distances 0, 10, 20 and d = 15, the walk up from level 0 passes 10, stops at 20 and answers
// 1; from level 2 the walk down stops at 10 and also answers 1. Below the first distance the
// answer is 0, and an invalid current level is returned unchanged.
int32_t cTLODExtension::FindTargetLevel(float d) const
{
    const int32_t count = m_Distances.GetCount();
    const int32_t current = m_CurrentLevel;
    if (!m_Distances.IsValidIndex(current))
        return current;
    if (m_Distances[current] <= d)
    {
        int32_t i = current + 1;
        while (i < count && m_Distances[i] <= d)
            ++i;
        return i - 1;
    }
    int32_t i = current - 1;
    while (i >= 0 && m_Distances[i] >= d)
        --i;
    return i < 0 ? 0 : i;
}

void cTLODExtension::Update()
{
    cTModel* model = GetOwnerAs<cTModel>();
    if ((m_Flags & kExtensionActive) == 0 || model == nullptr || g_Engine == nullptr)
        return;
    const float scale = g_Engine->m_ModelDetailScale;
    const float bias = g_Engine->m_ModelDetailBias;
    // A scale of zero ends the work only at level 0. At a higher level d becomes just the bias, so
    // the model can still return to a lower level.
    if (scale <= 0.0f && m_CurrentLevel <= 0)
        return;
    float d = model->GetViewDistance() * scale;
    if (const tBoundingBox* box = model->GetLocalBoundingBox())
        d *= box->radius;
    d += bias;
    m_TargetLevel = FindTargetLevel(d);
    // Levels and distances are added in pairs, so a valid level has its table.
    if (m_TargetLevel != m_CurrentLevel && m_Levels.IsValidIndex(m_TargetLevel))
        ApplyLevel(*model, m_TargetLevel);
}

void cTGlowExtension::OnAttach()
{
    cTModel* model = GetOwnerAs<cTModel>();
    if (model == nullptr)
        return;
    m_Flags |= kExtensionUndoOnDetach | kExtensionActive | kExtensionEveryFrame;
    // The halo is coloured by its texture alone.
    if (!model->m_Streams.colors.IsEmpty())
        model->m_Streams.colors.SetAt(0, nullptr);
    model->RequestLoad(kRequestModelStreams);
}

void cTGlowExtension::Update()
{
    cTModel* model = GetOwnerAs<cTModel>();
    if ((m_Flags & kExtensionActive) == 0 || model == nullptr || g_Render == nullptr)
        return;
    cTViewport* viewport = g_Render->GetCurrentViewport();
    const tRefPtr<cTCamera> camera = viewport != nullptr ? viewport->GetCamera() : nullptr;
    if (!camera)
        return;
    // Model space to camera space: the model's world matrix, then the camera's inverse.
    const tMatrix4 toCamera = tMatrix4::Multiply(camera->GetInverseWorldMatrix(), model->GetWorldMatrix());

    cTPositionBuffer* positions = model->m_Streams.GetPositions(0);
    cTNormalBuffer* normals = model->m_Streams.GetNormals(0);
    if (positions == nullptr || normals == nullptr)
        return;
    cTVector2Buffer* texCoords = model->m_Streams.GetTexCoords(0);
    // Coordinates that came from the file take no more writes: the glow needs a buffer of its own.
    if (texCoords == nullptr || texCoords->GetState() == kRequestFromFile)
    {
        // The new buffer becomes the model's set 0, so later frames can reuse it. texCoords is
        // used after own is gone, which relies on the model keeping a reference.
        tRefPtr<cTVector2Buffer> own = new cTVector2Buffer();
        own->Register();
        own->AllocateElements(normals->GetCount());
        model->SetTexCoordSet(own, 0);
        model->RequestLoad(kRequestModelStreams);
        texCoords = own.Get();
    }

    // Look from the model's origin toward the camera axis; straight along it, just beside it, so that
    // the look-at has a direction to turn about.
    const tVec3 origin(toCamera[12], toCamera[13], toCamera[14]);
    // Testing the length first avoids a division by zero when the model's origin is at the camera.
    // An origin of (0, 0, 5) gives a ratio of 1 and counts as on the axis.
    const float length = origin.Length();
    const bool onAxis = length > 0.0f && std::fabs(origin.z) / length > 0.9999f;
    tMatrix4 look = tMatrix4::LookAt(origin, onAxis ? tVec3(0.001f, 0.0f, 0.0f) : tVec3::Zero);
    look[12] = look[13] = look[14] = 0.0f;

    int32_t count = normals->GetCount();
    if (positions->GetCount() < count)
        count = positions->GetCount();
    if (texCoords->GetCount() < count)
        count = texCoords->GetCount();
    const tVec3* normal = normals->GetElements();
    const tVec3* position = positions->GetElements();
    if (count <= 0 || normal == nullptr || position == nullptr)
        return;
    // Locked only after the other checks, so no early return leaves a lock without its Unlock.
    tVec2* out = texCoords->Lock();
    if (out == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // For unit vectors each cross component lies in -1 to 1 and is mapped to 0 to 1. A normal
        // pointing straight at the camera gives a zero cross product and so the middle of the
        // texture, (0.5, 0.5).
        const tVec3 n = look.TransformVector(toCamera.TransformVector(normal[i])).Normalized();
        const tVec3 v = look.TransformVector((-toCamera.TransformPoint(position[i])).Normalized());
        const tVec3 c = v.Cross(n);
        out[i] = tVec2((c.x + 1.0f) / 2.0f, (c.y + 1.0f) / 2.0f);
    }
    texCoords->Unlock();
}
