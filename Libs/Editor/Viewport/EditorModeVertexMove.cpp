/*
 * Adds a grabbed vertex to the move mode's drag. While no drag runs, mouse moves let UpdateHover
 * choose m_Picked and m_Anchor; during a drag these stay fixed and ApplyDrag looks for a target
 * vertex at each step. With a target, the whole selection shifts by the gap between the two
 * points; otherwise the base class slides it. Hover and drag share PickVertex and ShowMarker.
 */
#include "Libs/Editor/Viewport/EditorModeVertexMove.h"

#include <algorithm>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Objects/ClassDescriptor.h"

// Reflected as a mode of its own beside the move mode, as the control's table lists it.
QV_DEFINE_DESCRIPTOR(cEditorModeVertexMove, cEditorMode, NotCreatable)

namespace
{
// The pick skips hidden and locked nodes.
constexpr uint32_t kVertexPickRespectFlags = 1;
constexpr uint32_t kVertexMarkerColour = 0xFFFFFFFFu;
} // namespace

cEditorModeVertexMove::cEditorModeVertexMove(cEditorCtrl& owner) : cEditorModeMove(owner)
{
}

cEditorModeVertexMove::~cEditorModeVertexMove() = default;

void cEditorModeVertexMove::Render()
{
    cEditorModeMove::Render();
    if (m_MarkerShown)
        m_Marker.Draw();
}

void cEditorModeVertexMove::OnMouseMove(cMouseEvent* event)
{
    // Hidden on each move until UpdateHover or ApplyDrag finds a vertex and shows it again.
    m_MarkerShown = false;
    if (m_State != kDragging)
        UpdateHover();
    cEditorModeMove::OnMouseMove(event);
}

void cEditorModeVertexMove::NotifyBegin()
{
    cEditorModeMove::NotifyBegin();
    // Ctrl may have changed since the last mouse move, so the grab is decided again here.
    UpdateHover();
}

bool cEditorModeVertexMove::PickVertex(tRefPtr<cTNode>& node, tVec3& point)
{
    cEditorCtrl& control = GetOwner();
    const tVec2 mouse = control.GetMousePosition();
    const tVec3 origin = control.GetMouseRayOrigin(mouse);
    const tVec3 direction = control.GetMouseRayDirection(mouse);
    const tRefPtr<cTNode> under = control.PickUnderMouse(mouse, kVertexPickRespectFlags);
    if (!under)
        return false;
    tVec3 vertex;
    if (!control.IntersectModel(under, origin, direction, kVertexLimit, vertex))
        return false;
    node = under;
    point = vertex;
    return true;
}

void cEditorModeVertexMove::ShowMarker(const tVec3& at)
{
    tMatrix4 place = tMatrix4::Identity;
    place[12] = at.x;
    place[13] = at.y;
    place[14] = at.z;
    m_Marker.SetMatrix(place);
    m_Marker.m_Size = tVec3(kMarkerSize, kMarkerSize, kMarkerSize);
    m_Marker.m_Colour = kVertexMarkerColour;
    m_Marker.Update();
    m_MarkerShown = true;
}

void cEditorModeVertexMove::UpdateHover()
{
    m_HasPick = PickVertex(m_Picked, m_Grabbed);
    const std::vector<tRefPtr<cTNode>>& selection = GetOwner().GetSelection();
    const bool selected = m_HasPick && std::any_of(selection.begin(), selection.end(), [this](const tRefPtr<cTNode>& n) {
                              return n.Get() == m_Picked.Get();
                          });
    if (m_HasPick && KeyHeld(kKeyLeftCtrl) && selected)
    {
        ShowMarker(m_Grabbed);
        tMatrix4 inverse = m_Picked->GetWorldMatrix();
        inverse.InvertAffine();
        // Kept in the node's own space, so the grabbed vertex can be found again after the node
        // has moved.
        m_Anchor = inverse.TransformPoint(m_Grabbed);
        return;
    }
    m_HasPick = false;
    m_Picked = nullptr;
}

void cEditorModeVertexMove::ApplyDrag()
{
    if (m_HasPick && m_Picked)
    {
        // The grabbed object stays out of its own target pick: an object behind it can offer the vertex.
        const tRefPtr<cTEditorExt> extension = cTEditorExt::GetOrCreate(*m_Picked);
        const bool wasHidden = extension->m_Hidden;
        // PickVertex skips hidden nodes. The flag must be put back whatever the pick finds, so
        // keep any early return out of the lines up to the restore.
        extension->m_Hidden = true;
        tRefPtr<cTNode> target;
        tVec3 onTarget;
        const bool found = PickVertex(target, onTarget);
        extension->m_Hidden = wasHidden;
        if (found && target.Get() != m_Picked.Get() && m_State == kDragging)
        {
            ShowMarker(onTarget);
            // The vertex is worked out afresh from the node's present matrix, so change is only
            // what is left to go: from (1, 0, 0) to a target at (4, 2, 0) it is (3, 2, 0), and the
            // next step on the same target gives zero.
            m_Grabbed = m_Picked->GetLocalMatrix().TransformPoint(m_Anchor);
            const tVec3 change = onTarget - m_Grabbed;
            for (const tRefPtr<cTNode>& node : GetOwner().GetSelection())
            {
                // The matrix is written in place, so InvalidateTransforms has to follow for what
                // is derived from it.
                tMatrix4& local = node->GetLocalMatrixForWriting();
                local[12] += change.x;
                local[13] += change.y;
                local[14] += change.z;
                node->InvalidateTransforms();
            }
            // The mouse travel behind this snap is dropped, or a later slide would add it on top.
            ClearSegments();
            return;
        }
    }
    // Between targets the drag slides on its axes; a drag that has just ended drops what is pending.
    if (m_State == kIdle || m_State == kDragging)
        cEditorModeMove::ApplyDrag();
    ClearSegments();
}
