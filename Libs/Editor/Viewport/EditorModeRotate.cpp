/*
 * Turns a left drag on the handle into rotations of the selected nodes about the pivot the frame
 * had at the press. Each mouse move queues a short segment; once a frame Update sums the queue
 * into one angle, turns the nodes by it and empties the queue, so steps add up instead of being
 * measured from the drag start. States, plane hits and handle placement come from
 * cEditorModeMove's static functions.
 */
#include "Libs/Editor/Viewport/EditorModeRotate.h"

#include <algorithm>
#include <cmath>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEditorModeRotate, cEditorMode, NotCreatable)

namespace
{
constexpr float kRotateHandleShare = 1.0f;
// Enough for a frame's moves; more only when the frames are slow.
constexpr size_t kRotateSegmentsKept = 16;

tVec3 RotateFrameRow(const tMatrix4& frame, int32_t row)
{
    return tVec3(frame[row * 4], frame[row * 4 + 1], frame[row * 4 + 2]);
}
} // namespace

cEditorModeRotate::cEditorModeRotate(cEditorCtrl& owner) : cEditorMode(owner)
{
    m_Handle.SetLitPart(m_Axis);
    m_Segments.reserve(kRotateSegmentsKept);
}

void cEditorModeRotate::Activate()
{
    m_State = cEditorModeMove::kIdle;
    // The moves of a drag left half way are not turned at the next frame.
    m_Segments.clear();
    m_StartFrame = tMatrix4::Identity;
    m_LastPosition = tVec2();
    TakeOverPress();
    ListenToMouse();
}

void cEditorModeRotate::Deactivate()
{
    StopListening();
}

void cEditorModeRotate::OnButtonDown(cMouseEvent* event)
{
    using M = cEditorModeMove;
    if (event->type == kMouseLeftDown && (m_State == M::kIdle || m_State == M::kHeld))
    {
        if (m_Handle.GetLitPart() != 0)
            m_Axis = m_Handle.GetLitPart();
        m_LastPosition = GetOwner().GetMousePosition();
        // The frame is read once here and kept for the whole drag, so the pivot and axes stay
        // fixed while the nodes turn.
        m_StartFrame = M::CurrentFrame(GetOwner());
        m_State = M::kDragging;
        FireEditorEvent(kEditorEventRotateBegin);
    }
    if (m_State == M::kIdle && M::KeyHeld(kKeyCtrl))
    {
        m_State = M::kHeld;
        FireEditorEvent(kEditorEventRotateBegin);
    }
}

void cEditorModeRotate::OnButtonUp(cMouseEvent* event)
{
    // Unlike the move mode's, a held transaction closes at a release with Ctrl down.
    m_State = cEditorModeMove::StateAfterRelease(m_State, *event, kKeyCtrl, true);
}

void cEditorModeRotate::OnMouseMove(cMouseEvent*)
{
    if (m_State != cEditorModeMove::kDragging)
        return;
    const tVec2 current = GetOwner().GetMousePosition();
    m_Segments.push_back(tSegment{m_LastPosition, current});
    m_LastPosition = current;
}

// normal is in world space, for the plane hits; axis is the same direction in the start frame's
// own space, where ApplyRotation makes the turn. For axis 1 that is row 0 of the frame against (1,
// 0, 0). Part 4 turns about the view's forward axis.
bool cEditorModeRotate::Axes(tVec3& normal, tVec3& axis) const
{
    switch (m_Axis)
    {
    case 1:
    case 2:
    case 3:
        normal = RotateFrameRow(m_StartFrame, m_Axis - 1);
        axis = tVec3(m_Axis == 1 ? 1.0f : 0.0f, m_Axis == 2 ? 1.0f : 0.0f, m_Axis == 3 ? 1.0f : 0.0f);
        return true;
    case 4:
    {
        normal = cEditorModeMove::ViewForward(GetOwner());
        tMatrix4 inverse = m_StartFrame;
        inverse.InvertAffine();
        axis = inverse.TransformVector(normal).Normalized();
        return true;
    }
    default: return false;
    }
}

float cEditorModeRotate::PendingAngle() const
{
    tVec3 normal;
    tVec3 axis;
    if (!Axes(normal, axis))
        return 0.0f;
    const tVec3 origin = RotateFrameRow(m_StartFrame, 3);
    const float offset = normal.Dot(origin);
    float angle = 0.0f;
    // acos gives 0 to half a turn for each segment, so only the sum of short segments can follow a
    // drag past half a turn.
    for (const tSegment& segment : m_Segments)
    {
        tVec3 from;
        tVec3 to;
        if (!cEditorModeMove::PlaneHit(GetOwner(), segment.Start, normal, offset, from) ||
            !cEditorModeMove::PlaneHit(GetOwner(), segment.End, normal, offset, to))
            continue;
        const tVec3 a = (from - origin).Normalized();
        const tVec3 b = (to - origin).Normalized();
        // A hit on the pivot has no direction; its zero vector would count as a quarter turn.
        if (a == tVec3() || b == tVec3())
            continue;
        // Rounding may push the dot product just past 1, where acos gives NaN.
        const float sweep = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
        // With normal (0, 0, 1), a = (1, 0, 0) and b = (0, 1, 0), b x a is (0, 0, -1), so the
        // quarter turn counts as negative; ApplyRotation negates the sum again.
        angle += b.Cross(a).Dot(normal) >= 0.0f ? sweep : -sweep;
    }
    return angle;
}

void cEditorModeRotate::ApplyRotation()
{
    tVec3 normal;
    tVec3 axis;
    const bool turning = Axes(normal, axis);
    const float angle = turning ? PendingAngle() : 0.0f;
    // Cleared only after PendingAngle has read them, and also when nothing turns, so no segment is
    // used twice.
    m_Segments.clear();
    if (!turning || axis == tVec3() || angle == 0.0f)
        return;
    tMatrix4 inverse = m_StartFrame;
    inverse.InvertAffine();
    const tMatrix4 turn = tMatrix4::FromAxisAngle(axis.x, axis.y, axis.z, -angle);
    // Row vectors: into the frame, the turn, back out.
    const tMatrix4 about = tMatrix4::Multiply(m_StartFrame, tMatrix4::Multiply(turn, inverse));
    for (const tRefPtr<cTNode>& node : GetOwner().GetSelection())
    {
        node->SetLocalMatrix(tMatrix4::Multiply(about, node->GetLocalMatrix()));
    }
}

void cEditorModeRotate::Update()
{
    using M = cEditorModeMove;
    cEditorCtrl& control = GetOwner();
    if (!m_Segments.empty())
    {
        ApplyRotation();
        FireEditorEvent(kEditorEventRotateStep);
    }
    const tMatrix4 frame = M::CurrentFrame(control);
    M::ShowHandle(control, m_Handle, m_Placement, frame, m_State, m_Axis, kRotateHandleShare);
    // Segments still waiting at the release were applied above, so RotateEnd follows the last
    // RotateStep.
    if (m_State == M::kFinishing)
    {
        m_State = M::kIdle;
        FireEditorEvent(kEditorEventRotateEnd);
        FireEditorEvent(kEditorEventModeFinished);
    }
}

void cEditorModeRotate::Render()
{
    if (!GetOwner().GetSelection().empty())
        m_Handle.Draw();
}
