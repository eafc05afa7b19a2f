/*
 * Scales the selected nodes from the state they had at the press. OnButtonDown records the mouse
 * position, the nodes' local matrices and the reference frame; OnMouseMove stores the stretch from
 * press to pointer; Update runs ApplyScale on it and then closes a finished gesture. Each step
 * starts from the saved matrices, so steps replace one another instead of adding up. Those
 * matrices pair with the selection by index, so its order must hold for the length of a drag.
 */
#include "Libs/Editor/Viewport/EditorModeScale.h"

#include <algorithm>
#include <cmath>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEditorModeScale, cEditorMode, NotCreatable)

namespace
{
constexpr float kScaleHandleShare = 0.8f;

tVec3 ScaleFrameRow(const tMatrix4& frame, int32_t row)
{
    return tVec3(frame[row * 4], frame[row * 4 + 1], frame[row * 4 + 2]);
}

// Both tests are negated so that a NaN factor fails the first one and becomes range.x. With a
// range of 0.1 to 10, a factor of -0.5 gives 0.1 and 12 gives 10.
float ScaleWithin(float factor, const tVec2& range)
{
    if (!(factor > range.x))
        factor = range.x;
    if (!(factor < range.y))
        factor = range.y;
    return factor;
}
} // namespace

cEditorModeScale::cEditorModeScale(cEditorCtrl& owner) : cEditorMode(owner)
{
    m_Handle.SetLitPart(m_Axis);
}

void cEditorModeScale::Activate()
{
    m_State = cEditorModeMove::kIdle;
    m_Axis = 7;
    // A drag left half way must not come back: its start matrices are stale.
    m_HasSegment = false;
    m_DragStart = tVec2();
    m_SavedLock = false;
    m_StartFrame = tMatrix4::Identity;
    TakeOverPress();
    ListenToMouse();
}

void cEditorModeScale::Deactivate()
{
    GetOwner().m_SelectionLocked = false;
    StopListening();
}

void cEditorModeScale::OnButtonDown(cMouseEvent* event)
{
    using M = cEditorModeMove;
    cEditorCtrl& control = GetOwner();
    if (event->type == kMouseLeftDown && (m_State == M::kIdle || m_State == M::kHeld))
    {
        if (m_Handle.GetLitPart() != 0)
            m_Axis = m_Handle.GetLitPart();
        m_DragStart = control.GetMousePosition();
        // Only a press from kIdle saves the lock; a press from kHeld must not overwrite the saved
        // value with the lock set here.
        if (m_State == M::kIdle)
        {
            m_SavedLock = control.m_SelectionLocked;
            control.m_SelectionLocked = true;
        }
        m_StartMatrices.clear();
        for (const tRefPtr<cTNode>& node : control.GetSelection())
            m_StartMatrices.push_back(node->GetLocalMatrix());
        m_StartFrame = M::CurrentFrame(control);
        m_State = M::kDragging;
        FireEditorEvent(kEditorEventScaleBegin);
    }
    if (m_State == M::kIdle && M::KeyHeld(kKeyCtrl))
    {
        m_State = M::kHeld;
        FireEditorEvent(kEditorEventScaleBegin);
    }
}

void cEditorModeScale::OnButtonUp(cMouseEvent* event)
{
    // Unlike the move mode's, a held transaction closes at a release with Ctrl down.
    m_State = cEditorModeMove::StateAfterRelease(m_State, *event, kKeyCtrl, true);
}

void cEditorModeScale::OnMouseMove(cMouseEvent*)
{
    if (m_State != cEditorModeMove::kDragging)
        return;
    m_Segment = tSegment{m_DragStart, GetOwner().GetMousePosition()};
    m_HasSegment = true;
}

tVec3 cEditorModeScale::Factors(int32_t code, const tVec3& travel, const tMatrix4& frame, float radius,
                                const tVec2& range)
{
    // Marked axes per code 1 to 6.
    static constexpr bool kMarked[7][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                           {false, false, true},  {true, true, false},  {true, false, true},
                                           {false, true, true}};
    // One selected point without a box has no radius to measure the travel against.
    const bool measurable = radius > 0.0f && std::isfinite(radius);
    if (code == 7)
    {
        // The travel's three world components are summed: (1, 2, 1) with a radius of 8 gives 4 / 8
        // + 1 = 1.5 for all three axes.
        const float k = ScaleWithin(measurable ? (travel.x + travel.y + travel.z) / radius + 1.0f : 1.0f, range);
        return tVec3(k, k, k);
    }
    if (code < 1 || code > 6)
        return tVec3(1.0f, 1.0f, 1.0f);
    float factors[3] = {1.0f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!kMarked[code][i])
            continue;
        // With code 4, world-aligned axes, a travel of (2, -1, 0) and a radius of 4, X gets 1.5, Y
        // gets 0.75 and Z stays 1, if the range allows them.
        const float k = measurable ? travel.Dot(ScaleFrameRow(frame, i)) / radius + 1.0f : 1.0f;
        factors[i] = ScaleWithin(k, range);
    }
    return tVec3(factors[0], factors[1], factors[2]);
}

void cEditorModeScale::ApplyScale()
{
    using M = cEditorModeMove;
    cEditorCtrl& control = GetOwner();
    // The start frame's row that serves as the plane's normal for each code. It is never an axis
    // the code scales, since travel along the normal cannot be measured on the plane: X uses row
    // 2, XZ row 1, YZ row 0.
    static constexpr int32_t kNormalRows[7] = {-1, 2, 2, 1, 2, 1, 0};
    const tVec3 origin = ScaleFrameRow(m_StartFrame, 3);
    tVec3 normal;
    if (m_Axis == 7)
        normal = M::ViewForward(control);
    else if (m_Axis >= 1 && m_Axis <= 6)
        normal = ScaleFrameRow(m_StartFrame, kNormalRows[m_Axis]);
    const float offset = normal.Dot(origin);
    tVec3 travel;
    tVec3 from;
    tVec3 to;
    // If either ray misses the plane, travel stays zero, the factors come out as 1 where the range
    // holds it, and the nodes go back to their press matrices.
    if (m_HasSegment && M::PlaneHit(control, m_Segment.Start, normal, offset, from) &&
        M::PlaneHit(control, m_Segment.End, normal, offset, to))
        travel = to - from;
    m_HasSegment = false;
    // Measured on the selection as the earlier steps of this drag left it.
    const cEditorRCS* system = control.GetCurrentRCS();
    const float radius = system != nullptr ? system->GetSelectionRadius() : 0.0f;
    const tVec3 k = Factors(m_Axis, travel, m_StartFrame, radius, control.GetScaleMinMax());
    tMatrix4 scale = tMatrix4::Identity;
    scale[0] = k.x;
    scale[5] = k.y;
    scale[10] = k.z;
    // The inverse moves the nodes into the frame, so the scale works about its origin: with
    // world-aligned axes, an origin at x = 10 and k.x = 2, a node at 12 goes to 2, then 4, then
    // 14.
    tMatrix4 inverse = m_StartFrame;
    inverse.InvertAffine();
    // Row vectors: into the frame, the scale, back out.
    const tMatrix4 about = tMatrix4::Multiply(m_StartFrame, tMatrix4::Multiply(scale, inverse));
    const std::vector<tRefPtr<cTNode>>& selection = control.GetSelection();
    const size_t count = std::min(selection.size(), m_StartMatrices.size());
    for (size_t i = 0; i < count; ++i)
        selection[i]->SetLocalMatrix(tMatrix4::Multiply(about, m_StartMatrices[i]));
}

void cEditorModeScale::Update()
{
    using M = cEditorModeMove;
    cEditorCtrl& control = GetOwner();
    // Applied before the state is looked at, so a move followed by a release within the same frame
    // still counts.
    if (m_HasSegment)
    {
        ApplyScale();
        FireEditorEvent(kEditorEventScaleStep);
    }
    const tMatrix4 frame = M::CurrentFrame(control);
    M::ShowHandle(control, m_Handle, m_Placement, frame, m_State, m_Axis, kScaleHandleShare);
    if (m_State == M::kFinishing)
    {
        // State and lock are set back before the events go out, so listeners meet an idle mode and
        // the restored lock.
        m_State = M::kIdle;
        control.m_SelectionLocked = m_SavedLock;
        FireEditorEvent(kEditorEventScaleEnd);
        FireEditorEvent(kEditorEventModeFinished);
    }
}

void cEditorModeScale::Render()
{
    if (!GetOwner().GetSelection().empty())
        m_Handle.Draw();
}
