/*
 * Turns a left drag on the handle into a translation of the selected nodes, and holds the picking,
 * placing and key helpers that the rotate mode calls too. Mouse events only change m_State and
 * record m_Segment; Update does the work once a frame: it applies the pending segment, shows the
 * handle, then closes a finished transaction. m_Applied carries what the selection has already
 * moved from one step to the next, so each step adds only a difference.
 */
#include "Libs/Editor/Viewport/EditorModeMove.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TRender.h"
#include "Libs/Scene/Viewport.h"

QV_DEFINE_DESCRIPTOR(cEditorModeMove, cEditorMode, NotCreatable)

namespace
{
constexpr float kMoveHandleShare = 0.8f;

tVec3 MoveFrameRow(const tMatrix4& frame, int32_t row)
{
    return tVec3(frame[row * 4], frame[row * 4 + 1], frame[row * 4 + 2]);
}

// The plane's normal (a frame row) and which axes the code lets the selection move along.
bool MoveConstraint(int32_t code, int32_t& normalRow, bool (&allowed)[3])
{
    // The normal is an axis the code does not allow, so every allowed slide lies in the plane.
    // Code 3 (Z) takes row 1, since row 2 is the slide itself. Entry 0 is filler that the range
    // check below keeps from being read.
    static constexpr int32_t kNormals[7] = {-1, 2, 2, 1, 2, 1, 0};
    static constexpr bool kAllowed[7][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                            {false, false, true},  {true, true, false},  {true, false, true},
                                            {false, true, true}};
    if (code < 1 || code > 6)
        return false;
    normalRow = kNormals[code];
    for (int32_t i = 0; i < 3; ++i)
        allowed[i] = kAllowed[code][i];
    return true;
}
} // namespace

cEditorModeMove::cEditorModeMove(cEditorCtrl& owner) : cEditorMode(owner)
{
    m_Handle.SetLitPart(m_Axis);
}

tMatrix4 cEditorModeMove::CurrentFrame(const cEditorCtrl& control)
{
    tMatrix4 frame = tMatrix4::Identity;
    if (cEditorRCS* system = control.GetCurrentRCS())
        system->GetMatrix(frame);
    return frame;
}

// Solves for the ray's distance with its sign turned. From 10 units above a plane, looking
// straight down against the normal, side is 10, toward is -1 and t is -10, so the hit lies 10
// units along the ray.
bool cEditorModeMove::PlaneHit(const cEditorCtrl& control, const tVec2& screen, const tVec3& normal, float offset,
                               tVec3& hit)
{
    const tVec3 origin = control.GetMouseRayOrigin(screen);
    const tVec3 direction = control.GetMouseRayDirection(screen);
    const float side = normal.Dot(origin) - offset;
    // An origin on the plane is its own hit, even for a ray that runs along the plane, so this
    // test comes before the parallel one.
    if (side == 0.0f)
    {
        hit = origin;
        return true;
    }
    const float toward = normal.Dot(direction);
    if (toward == 0.0f)
        return false;
    const float t = side / toward;
    // t >= 0: the plane lies behind the camera. NaNs fail here too.
    if (!(t < 0.0f))
        return false;
    hit = origin - direction * t;
    return true;
}

tVec3 cEditorModeMove::ViewForward(const cEditorCtrl& control)
{
    tRefPtr<cTCamera> camera = control.GetCurrentView().GetCamera();
    if (!camera && control.GetGameViewport() != nullptr)
        camera = control.GetGameViewport()->GetCamera();
    return camera ? MoveFrameRow(camera->GetWorldMatrix(), 2) : tVec3();
}

float cEditorModeMove::HandleSize(const cEditorCtrl& control, const tMatrix4& frame, float share)
{
    tRefPtr<cTCamera> camera = control.GetCurrentView().GetCamera();
    if (!camera && control.GetGameViewport() != nullptr)
        camera = control.GetGameViewport()->GetCamera();
    float depth = 0.0f;
    if (camera)
    {
        const tMatrix4& eye = camera->GetWorldMatrix();
        depth = (MoveFrameRow(frame, 3) - MoveFrameRow(eye, 3)).Dot(MoveFrameRow(eye, 2));
        depth = depth < 0.0f ? 0.0f : depth;
    }
    cTViewport* viewport = g_Render != nullptr ? g_Render->GetCurrentViewport() : nullptr;
    if (viewport == nullptr)
        viewport = control.GetGameViewport();
    float scale = viewport != nullptr ? viewport->GetScaleAtDistance(depth) : 1.0f;
    // The viewport's scale of a parallel camera is the view's height; the handle takes the same share of
    // half the view as in perspective.
    if (camera && camera->IsOrthographic())
        scale = 2.0f / -camera->GetFieldOfView();
    // A scale of nothing (a degenerate camera) would give an endless handle.
    if (!(scale > 0.0f) || !std::isfinite(share / scale))
        return share;
    return share / scale;
}

namespace
{
tMatrix4 MoveHandleRoot(const tEditorHandlePlacement& placement)
{
    const float s = placement.size;
    return tMatrix4(s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, placement.pivot.x, placement.pivot.y, placement.pivot.z, 1);
}

// Compares only rows 0 to 2. The translation row is left out, so a camera that slides without
// turning causes no rebuild of the handle.
bool MoveSameRows(const tMatrix4& a, const tMatrix4& b)
{
    for (int32_t i = 0; i < 12; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
} // namespace

void cEditorModeMove::ShowHandle(const cEditorCtrl& control, EditorHandle& handle,
                                 tEditorHandlePlacement& placement, const tMatrix4& frame, int32_t state,
                                 int32_t axis, float share)
{
    // Picking comes before placing, so the ray is tested against the placement of the previous
    // frame. While dragging or finishing, the lit part stays as it was.
    if (state == kIdle || state == kHeld)
        handle.SetLitPart(PartUnderMouse(control, handle, placement, axis));
    PlaceHandle(control, handle, placement, frame, HandleSize(control, frame, share));
}

// The held test runs before the drag test, so a drag that this release turns into a held
// transaction is not closed by the same call. With closeHeld false, a left release with the key
// down gives kHeld, and a later release with the key up gives kFinishing.
int32_t cEditorModeMove::StateAfterRelease(int32_t state, const cMouseEvent& event, int32_t key, bool closeHeld)
{
    const bool held = KeyHeld(key);
    if (held == closeHeld && state == kHeld)
        state = kFinishing;
    if (event.type == kMouseLeftUp && state == kDragging)
        state = held ? kHeld : kFinishing;
    return state;
}

int32_t cEditorModeMove::PartUnderMouse(const cEditorCtrl& control, EditorHandle& handle,
                                        const tEditorHandlePlacement& placement, int32_t keep)
{
    if (!placement.built)
        return keep;
    // The ray goes through the inverse of the root's matrix: minus the pivot, over the size. A
    // uniform scale leaves the direction as it is. The root is put back after the pick, so that
    // picking alone leaves the handle where it stood.
    const tVec2 mouse = control.GetMousePosition();
    // In the handle's own space, where its parts and their spheres were built: the root stands aside.
    const EditorRay ray{(control.GetMouseRayOrigin(mouse) - placement.pivot) * (1.0f / placement.size),
                        control.GetMouseRayDirection(mouse)};
    handle.GetRoot()->SetLocalMatrix(tMatrix4::Identity);
    const int32_t part = handle.GetPartAt(ray);
    handle.GetRoot()->SetLocalMatrix(MoveHandleRoot(placement));
    return part != 0 ? part : keep;
}

void cEditorModeMove::PlaceHandle(const cEditorCtrl& control, EditorHandle& handle,
                                  tEditorHandlePlacement& placement, const tMatrix4& frame, float size)
{
    tMatrix4 axes = frame;
    // The handle is built about the world's origin and only the root's matrix carries the pivot,
    // so moving the selection needs no rebuild.
    axes[12] = axes[13] = axes[14] = 0.0f;
    const cEditorView& view = control.GetCurrentView();
    const tMatrix4 facing = view.GetCamera() ? view.GetCamera()->GetWorldMatrix() : tMatrix4::Identity;
    if (!placement.built || placement.lit != handle.GetLitPart() || !MoveSameRows(placement.axes, axes) ||
        !MoveSameRows(placement.facing, facing))
    {
        handle.m_Size = 1.0f;
        handle.GetRoot()->SetLocalMatrix(tMatrix4::Identity);
        handle.Update(view, axes);
        placement.axes = axes;
        placement.facing = facing;
        placement.lit = handle.GetLitPart();
        placement.built = true;
    }
    // A handle of no size could not be picked back into its own space.
    placement.size = size > 1e-6f && std::isfinite(size) ? size : 1e-6f;
    placement.pivot = tVec3(frame[12], frame[13], frame[14]);
    handle.GetRoot()->SetLocalMatrix(MoveHandleRoot(placement));
}

bool cEditorModeMove::KeyHeld(int32_t code)
{
    const cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    return keyboard != nullptr && keyboard->IsKeyDown(code);
}

// m_Axis is not reset, so the axis last dragged stays chosen. The state is reset before
// TakeOverPress, so a press taken over there starts from idle.
void cEditorModeMove::Activate()
{
    m_State = kIdle;
    m_DragStart = tVec2();
    m_Applied = tVec3();
    TakeOverPress();
    ListenToMouse();
}

void cEditorModeMove::Deactivate()
{
    ClearSegments();
    StopListening();
    if (m_State != kIdle)
        NotifyEnd();
}

// Returns how far the node stands off its snapped position, measured from the grid's origin. If
// 10.3 snaps to 10, the result is 0.3; OnButtonDown puts it into m_Applied, so the first step
// subtracts it and the node lands on 10 plus the snapped displacement.
tVec3 cEditorModeMove::GridOffset() const
{
    const cEditorCtrl& control = GetOwner();
    if (!control.m_SnapToGrid || control.GetSelection().size() != 1)
        return tVec3();
    const tVec3 position = MoveFrameRow(control.GetSelection()[0]->GetWorldMatrix(), 3);
    const tVec3 origin = MoveFrameRow(control.GetCurrentView().GetGridFrame(), 3);
    tVec3 lattice = position - origin;
    control.SnapToGrid(lattice);
    return position - (lattice + origin);
}

void cEditorModeMove::OnButtonDown(cMouseEvent* event)
{
    // A press in a held transaction starts another drag within it and tells MoveBegin again, while
    // MoveEnd comes once for them all.
    if (event->type == kMouseLeftDown && (m_State == kIdle || m_State == kHeld))
    {
        if (m_Handle.GetLitPart() != 0)
            m_Axis = m_Handle.GetLitPart();
        m_DragStart = GetOwner().GetMousePosition();
        m_Applied = GridOffset();
        m_State = kDragging;
        NotifyBegin();
    }
    // Any button (or the taken-over event of any kind) opens a transaction under left Ctrl.
    if (m_State == kIdle && KeyHeld(kKeyLeftCtrl))
    {
        m_State = kHeld;
        NotifyBegin();
    }
}

void cEditorModeMove::OnButtonUp(cMouseEvent* event)
{
    m_State = StateAfterRelease(m_State, *event, kKeyLeftCtrl, false);
}

void cEditorModeMove::OnMouseMove(cMouseEvent*)
{
    if (m_State != kDragging)
        return;
    m_Segment = tSegment{m_DragStart, GetOwner().GetMousePosition()};
    m_HasSegment = true;
}

void cEditorModeMove::ApplyDrag()
{
    cEditorCtrl& control = GetOwner();
    const tMatrix4 frame = CurrentFrame(control);
    int32_t normalRow = 0;
    bool allowed[3] = {false, false, false};
    const bool constrained = MoveConstraint(m_Axis, normalRow, allowed);
    tVec3 travel;
    if (m_HasSegment && constrained)
    {
        const tVec3 normal = MoveFrameRow(frame, normalRow);
        // A slide along the allowed axes is at right angles to the normal, so it leaves offset
        // unchanged and the next step meets the same plane although the frame has moved with the
        // selection.
        const float offset = normal.Dot(MoveFrameRow(frame, 3));
        tVec3 from;
        tVec3 to;
        if (PlaneHit(control, m_Segment.Start, normal, offset, from) &&
            PlaneHit(control, m_Segment.End, normal, offset, to))
            travel = to - from;
    }
    ClearSegments();
    tVec3 displacement;
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!allowed[i])
            continue;
        const tVec3 axis = MoveFrameRow(frame, i);
        // Projects the travel on the axis, which relies on unit axes: travel (3, 4, 0) with X
        // alone in an identity frame gives (3, 0, 0), with XY it stays whole.
        displacement += axis * travel.Dot(axis);
    }
    // Rounding the whole displacement rather than the frame's change lets small moves add up until
    // they reach the next grid step.
    if (control.m_SnapToGrid)
        control.SnapToGrid(displacement);
    // If the displacement was 5 after the last step and is 7 now, the nodes move by 2.
    const tVec3 change = displacement - m_Applied;
    for (const tRefPtr<cTNode>& node : control.GetSelection())
    {
        tMatrix4& local = node->GetLocalMatrixForWriting();
        local[12] += change.x;
        local[13] += change.y;
        local[14] += change.z;
        node->InvalidateTransforms();
    }
    m_Applied = displacement;
    // The axes keep their directions; the origin is the selection's centre or first node, or a single
    // node's own place with the local system, else the system's own, which stays.
    const std::vector<tRefPtr<cTNode>>& selection = control.GetSelection();
    const bool follows = !selection.empty() && (control.m_PivotChoice == 0 || control.m_PivotChoice == 1 ||
                                                (control.GetRCSIndex() == 2 && selection.size() == 1));
    m_FrameAfterDrag = frame;
    if (follows)
    {
        m_FrameAfterDrag[12] += change.x;
        m_FrameAfterDrag[13] += change.y;
        m_FrameAfterDrag[14] += change.z;
    }
    m_HasFrameAfterDrag = true;
}

namespace
{
std::function<void(int32_t, const tVec3&)>& MoveReport()
{
    static std::function<void(int32_t, const tVec3&)> report;
    return report;
}

tVec3 MoveFirstPosition(const cEditorCtrl& control)
{
    const std::vector<tRefPtr<cTNode>>& selection = control.GetSelection();
    return selection.empty() ? tVec3() : MoveFrameRow(selection.front()->GetWorldMatrix(), 3);
}
} // namespace

void cEditorModeMove::SetMoveReport(std::function<void(int32_t count, const tVec3& moved)> report)
{
    MoveReport() = std::move(report);
}

void cEditorModeMove::NotifyBegin()
{
    // A further drag in a held transaction finds m_Reporting set, so m_ReportFrom keeps the place
    // where the transaction began.
    if (MoveReport() && !m_Reporting)
    {
        m_Reporting = true;
        m_ReportFrom = MoveFirstPosition(GetOwner());
    }
    FireEditorEvent(kEditorEventMoveBegin);
}

void cEditorModeMove::NotifyStep()
{
    FireEditorEvent(kEditorEventMoveStep);
}

void cEditorModeMove::NotifyEnd()
{
    if (MoveReport() && m_Reporting)
        MoveReport()(int32_t(GetOwner().GetSelection().size()), MoveFirstPosition(GetOwner()) - m_ReportFrom);
    m_Reporting = false;
    FireEditorEvent(kEditorEventMoveEnd);
}

void cEditorModeMove::Update()
{
    cEditorCtrl& control = GetOwner();
    m_HasFrameAfterDrag = false;
    // Tests the segment, not the state: a release before this frame has already set kFinishing,
    // and the last move must still be applied before MoveEnd.
    if (m_HasSegment)
    {
        ApplyDrag();
        NotifyStep();
    }
    // After a step, the frame it read and moved along: one walk over the selection a frame.
    const tMatrix4 frame = m_HasFrameAfterDrag ? m_FrameAfterDrag : CurrentFrame(control);
    ShowHandle(control, m_Handle, m_Placement, frame, m_State, m_Axis, kMoveHandleShare);
    if (m_State == kFinishing)
    {
        // Idle before the events: a host that leaves the mode on ModeFinished must not hear MoveEnd twice.
        m_State = kIdle;
        NotifyEnd();
        FireEditorEvent(kEditorEventModeFinished);
    }
}

void cEditorModeMove::Render()
{
    if (!GetOwner().GetSelection().empty())
        m_Handle.Draw();
}
