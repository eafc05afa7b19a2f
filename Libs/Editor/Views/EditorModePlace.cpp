/*
 * Idle mode that tells clicks from camera drags and reports them to the host. Input handlers move
 * between idle, pressed, orbiting, zooming and action pending; drags and the wheel change the
 * current view at once, while clicks and pointer movement wait for Update to report them. Update
 * then scrolls at the screen edges if this mode is still current and idle, calls the host's frame
 * report, and places the axis that Render draws. Activate must come before the first Update, as it
 * starts the scroll clock.
 */
#include "Libs/Editor/Views/EditorModePlace.h"

#include <algorithm>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/Clock.h"

QV_DEFINE_DESCRIPTOR(cEditorModePlace, cEditorMode, NotCreatable)

namespace
{
// The wheel zooms as in the view-move mode: one notch of 120 is a tenth of the scroll speed's z.
constexpr float kPlaceWheelZoom = -1.0f / 12.0f;
// Fraction of the smaller grid cell side that the axis spans.
constexpr float kPlaceAxisCellShare = 0.5f;
// Added to every scroll so that a frame right after the last still moves a little.
constexpr float kPlaceScrollLead = 0.01f;

// Without a keyboard device Ctrl counts as not held, so presses act as plain clicks.
bool PlaceCtrlHeld()
{
    const cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    return keyboard != nullptr && keyboard->IsKeyDown(kKeyCtrl);
}

// One report shared by all place modes. It is built on the first call, so it can be set even
// during static initialisation.
std::function<void(cEditorCtrl&)>& PlaceFrameReport()
{
    static std::function<void(cEditorCtrl&)> report;
    return report;
}

float PlaceNowSeconds()
{
    return float(TimeSystem::GetTimeMs()) * 0.001f;
}
} // namespace

cEditorModePlace::cEditorModePlace(cEditorCtrl& owner) : cEditorMode(owner)
{
}

// Replaces the previous report; an empty function turns reporting off, because Update tests it
// before calling.
void cEditorModePlace::SetFrameReport(std::function<void(cEditorCtrl& control)> report)
{
    PlaceFrameReport() = std::move(report);
}

void cEditorModePlace::Activate()
{
    m_State = kIdle;
    m_Action = kNoAction;
    m_Moved = false;
    // Restarting the clock here keeps the time spent in another mode out of the first scroll step,
    // which would otherwise jump.
    m_LastScrollTime = PlaceNowSeconds();
    ListenToMouse();
}

void cEditorModePlace::Deactivate()
{
    StopListening();
}

void cEditorModePlace::HandleInput(cMouseEvent* event)
{
    cEditorMode::HandleInput(event);
    // Past this point the mode is idle, so the wheel does not zoom during a press or a drag.
    if (event == nullptr || m_State != kIdle)
        return;
    // A double-click while the click's action still waits for its frame is dropped: the click is told.
    if (event->type == kMouseLeftDoubleClick)
    {
        m_State = kActionPending;
        m_Action = kLeftDoubleClick;
    }
    else if (event->type == kMouseRightDoubleClick)
    {
        m_State = kActionPending;
        m_Action = kRightDoubleClick;
    }
    else if (event->type == kMouseWheel)
        GetOwner().GetCurrentView().Zoom(float(event->wheelDelta) * GetOwner().GetCameraScrollSpeed().z *
                                         kPlaceWheelZoom);
}

void cEditorModePlace::OnButtonDown(cMouseEvent* event)
{
    if (m_State != kIdle)
        return;
    // Ctrl is read only at the press; letting it go later does not turn a zoom or orbit back into
    // a click.
    const bool ctrl = PlaceCtrlHeld();
    switch (event->type)
    {
    case kMouseLeftDown:
        if (ctrl)
            m_State = kZooming;
        else
        {
            m_State = kLeftPressed;
            // The host may switch modes here; this mode then hears nothing more of the click.
            FireEditorEvent(kEditorEventPlacePress);
        }
        break;
    case kMouseRightDown: m_State = ctrl ? kOrbiting : kRightPressed; break;
    case kMouseMiddleDown: m_State = kOrbiting; break;
    default: break;
    }
}

void cEditorModePlace::OnButtonUp(cMouseEvent* event)
{
    switch (event->type)
    {
    case kMouseLeftUp:
        if (m_State == kLeftPressed)
        {
            m_State = kActionPending;
            m_Action = kLeftClick;
        }
        else if (m_State == kZooming)
        {
            // A drag ends with no action, so Update sends ModeFinished without a click event.
            m_State = kActionPending;
            m_Action = kNoAction;
        }
        // Its press went to another mode.
        if (m_State == kIdle)
            FireEditorEvent(kEditorEventPlaceLeftRelease);
        break;
    case kMouseRightUp:
        if (m_State == kRightPressed)
            m_Action = kRightClick;
        else if (m_State == kOrbiting)
            m_Action = kNoAction;
        // Any other state: the interaction ends with the action it has.
        m_State = kActionPending;
        break;
    case kMouseMiddleUp:
        if (m_State == kOrbiting)
        {
            m_State = kActionPending;
            m_Action = kNoAction;
        }
        break;
    default: break;
    }
}

void cEditorModePlace::OnMouseMove(cMouseEvent*)
{
    // Movement comes from the device's deltas, not from the event, and counts as zero when there
    // is no mouse.
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    const float dx = mouse != nullptr ? mouse->GetDeltaX() : 0.0f;
    const float dy = mouse != nullptr ? mouse->GetDeltaY() : 0.0f;
    if (m_State == kOrbiting)
        GetOwner().GetCurrentView().Rotate(tVec2(dx, -dy));
    else if (m_State == kZooming)
        GetOwner().GetCurrentView().Zoom(GetOwner().GetCameraScrollSpeed().z * dy);
    // Only a flag, set during drags too: however many moves arrive between two updates, the host
    // gets one PlaceMouseMoved.
    m_Moved = true;
}

void cEditorModePlace::ScrollAtEdges()
{
    const float now = PlaceNowSeconds();
    // Seconds since the last scroll plus the lead: 16 ms gives 0.016 + 0.01 = 0.026, so a speed of
    // 10 pans by 0.26.
    const float dt = now - m_LastScrollTime + kPlaceScrollLead;
    m_LastScrollTime = now;
    const tVec3 speed = GetOwner().GetCameraScrollSpeed();
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    const int32_t edgeX = mouse != nullptr ? mouse->GetEdgeX() : 0;
    const int32_t edgeY = mouse != nullptr ? mouse->GetEdgeY() : 0;
    tVec2 pan;
    // The pan is opposite in sign to the edge: edge -1 adds to it, edge 1 subtracts, and 0 leaves
    // that direction still.
    if (edgeX < 0)
        pan.x += dt * speed.x;
    else if (edgeX > 0)
        pan.x -= dt * speed.x;
    if (edgeY < 0)
        pan.y += dt * speed.y;
    else if (edgeY > 0)
        pan.y -= dt * speed.y;
    // Also a zero pan: the view keeps its per-frame bookkeeping.
    GetOwner().GetCurrentView().Move(pan);
}

void cEditorModePlace::Update()
{
    if (m_Moved)
    {
        m_Moved = false;
        FireEditorEvent(kEditorEventPlaceMouseMoved);
    }
    if (m_State == kActionPending)
    {
        // Indexed by the action, so the order must follow the action values; the first slot is for
        // kNoAction and is never fired.
        static constexpr int32_t kActionEvents[] = {-1, kEditorEventPlaceLeftClick, kEditorEventPlaceLeftDoubleClick,
                                                    kEditorEventPlaceRightClick, kEditorEventPlaceRightDoubleClick};
        const int32_t action = m_Action;
        // Reset before firing, so a listener that switches modes and back finds no action left to
        // report twice.
        m_State = kIdle;
        m_Action = kNoAction;
        if (action > kNoAction && action <= kRightDoubleClick)
            FireEditorEvent(kActionEvents[action]);
        FireEditorEvent(kEditorEventModeFinished);
    }
    // A listener above may have switched the mode; edge scrolling belongs to the current idle mode only.
    if (m_State == kIdle && &GetOwner().GetCurrentMode() == this)
    {
        ScrollAtEdges();
        // Runs after the scroll, so the host sees the view already moved for this frame.
        if (PlaceFrameReport())
            PlaceFrameReport()(GetOwner());
    }
    const cEditorCtrl& control = GetOwner();
    const tVec3 grid = control.GetGridSize();
    // With no segments the whole grid side counts as one cell, which also avoids dividing by zero.
    // A 100 by 60 grid with 10 segments each way has cells of 10 and 6, so the axis size is 0.5 *
    // 6 = 3.
    const float cellY = control.GetGridSegmentY() > 0 ? grid.y / float(control.GetGridSegmentY()) : grid.y;
    const float cellX = control.GetGridSegmentX() > 0 ? grid.x / float(control.GetGridSegmentX()) : grid.x;
    m_Axis.m_Size = kPlaceAxisCellShare * std::min(cellY, cellX);
    // Identity stays in use when the control has no current coordinate system.
    tMatrix4 frame = tMatrix4::Identity;
    if (cEditorRCS* system = control.GetCurrentRCS())
        system->GetMatrix(frame);
    m_Axis.SetMatrix(frame);
    // Runs after the size and matrix are set, and on every update, even when a listener has just
    // switched to another mode.
    m_Axis.Update();
}

void cEditorModePlace::Render()
{
    m_Axis.Draw();
}
