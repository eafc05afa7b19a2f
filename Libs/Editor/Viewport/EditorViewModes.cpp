/*
 * Runs the camera modes as small state machines fed by mouse events. State 0 is idle, a press
 * moves to a dragging state, and the release moves to an end state that differs by mode (2, 3 or
 * 4). The view changes during the mouse moves in between. Update passes that end state to Finish,
 * which fires the events and returns to idle; until then the mode accepts no new press.
 */
#include "Libs/Editor/Viewport/EditorViewModes.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEditorModeViewFOV, cEditorMode, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorModeViewZoom, cEditorMode, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorModeViewRotate, cEditorMode, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorModeViewMove, cEditorMode, NotCreatable)

namespace
{
constexpr float kViewModeOrbitScale = 0.1f;

bool ViewModeCtrlHeld()
{
    // Without a keyboard device Ctrl counts as not held.
    const cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    return keyboard != nullptr && keyboard->IsKeyDown(kKeyCtrl);
}
} // namespace

void cEditorModeViewBase::Activate()
{
    // Starting from idle drops whatever drag state was left when the mode was last deactivated, so
    // no stale end event can fire.
    m_State = 0;
    TakeOverPress();
    ListenToMouse();
}

void cEditorModeViewBase::Deactivate()
{
    StopListening();
}

void cEditorModeViewBase::Finish(int32_t endState, int32_t endEvent)
{
    // Update calls this each time, so any state but the end state must leave without firing.
    if (m_State != endState)
        return;
    // Idle first: a listener may hand the next press straight back.
    m_State = 0;
    FireEditorEvent(endEvent);
    FireEditorEvent(kEditorEventModeFinished);
}

float cEditorModeViewBase::DeltaX() const
{
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    return mouse != nullptr ? mouse->GetDeltaX() : 0.0f;
}

float cEditorModeViewBase::DeltaY() const
{
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    return mouse != nullptr ? mouse->GetDeltaY() : 0.0f;
}

void cEditorModeViewDrag::OnButtonDown(cMouseEvent* event)
{
    if (event->type != kMouseLeftDown || m_State != 0)
        return;
    m_State = 1;
    FireEditorEvent(m_BeginEvent);
}

void cEditorModeViewDrag::OnMouseMove(cMouseEvent*)
{
    // A move that arrives after the release finds state 2 and no longer changes the view.
    if (m_State == 1)
        Apply(GetOwner().GetCurrentView(), DeltaY());
}

void cEditorModeViewDrag::OnButtonUp(cMouseEvent* event)
{
    // Only marks the drag as over; the end events wait for Update.
    if (event->type == kMouseLeftUp && m_State == 1)
        m_State = 2;
}

void cEditorModeViewDrag::Update()
{
    Finish(2, m_EndEvent);
}

void cEditorModeViewFOV::Apply(cEditorView& view, float dy)
{
    view.ChangeFov(dy);
}

void cEditorModeViewZoom::Apply(cEditorView& view, float dy)
{
    view.Zoom(dy);
}

void cEditorModeViewRotate::OnButtonDown(cMouseEvent* event)
{
    if (m_State != 0 || (event->type != kMouseLeftDown && event->type != kMouseMiddleDown))
        return;
    // State 1 orbits and 2 rolls. The state remembers the button, so releasing the other one does
    // not end the drag.
    m_State = event->type == kMouseLeftDown ? 1 : 2;
    FireEditorEvent(kEditorEventViewRotateBegin);
}

void cEditorModeViewRotate::OnMouseMove(cMouseEvent*)
{
    cEditorView& view = GetOwner().GetCurrentView();
    // Deltas of 10 and 10 become Rotate(1, -1); the vertical one changes sign.
    if (m_State == 1)
        view.Rotate(tVec2(DeltaX() * kViewModeOrbitScale, DeltaY() * -kViewModeOrbitScale));
    else if (m_State == 2)
        view.ChangeRoll(DeltaX() * -kViewModeOrbitScale);
}

void cEditorModeViewRotate::OnButtonUp(cMouseEvent* event)
{
    if ((event->type == kMouseLeftUp && m_State == 1) || (event->type == kMouseMiddleUp && m_State == 2))
        m_State = 3;
}

void cEditorModeViewRotate::Update()
{
    Finish(3, kEditorEventViewRotateEnd);
}

float cEditorModeViewMove::ScrollSpeed() const
{
    return GetOwner().GetCameraScrollSpeed().z;
}

void cEditorModeViewMove::HandleInput(cMouseEvent* event)
{
    cEditorModeViewBase::HandleInput(event);
    // The base has handled the event by now, so the state tested is the current one. A wheel delta
    // of 120 at scroll speed 1 gives Zoom(-10).
    if (event != nullptr && event->type == kMouseWheel && m_State == 0)
        GetOwner().GetCurrentView().Zoom(float(event->wheelDelta) * ScrollSpeed() * kWheelZoom);
}

void cEditorModeViewMove::OnButtonDown(cMouseEvent* event)
{
    if (m_State != 0)
        return;
    const bool ctrl = ViewModeCtrlHeld();
    switch (event->type)
    {
    case kMouseLeftDown:
        // Ctrl is read at the press only: letting it go mid-drag does not turn a zoom into a pan.
        m_State = ctrl ? 2 : 1;
        FireEditorEvent(kEditorEventViewMoveBegin);
        break;
    case kMouseRightDown:
        if (!ctrl)
        {
            // The state stays 0, so a right click has no drag and no end event.
            FireEditorEvent(kEditorEventViewMoveRightClick);
            break;
        }
        m_State = 3;
        FireEditorEvent(kEditorEventViewMoveBegin);
        break;
    case kMouseMiddleDown:
        m_State = 3;
        FireEditorEvent(kEditorEventViewMoveBegin);
        break;
    default: break;
    }
}

void cEditorModeViewMove::OnMouseMove(cMouseEvent*)
{
    cEditorView& view = GetOwner().GetCurrentView();
    if (m_State == 1)
        view.Move(tVec2(DeltaX(), DeltaY()));
    else if (m_State == 2)
        view.Zoom(ScrollSpeed() * DeltaY());
    else if (m_State == 3)
        view.Rotate(tVec2(DeltaX(), -DeltaY()));
}

void cEditorModeViewMove::OnButtonUp(cMouseEvent* event)
{
    // Left ends a pan or zoom, right or middle ends an orbit. State 3 does not record which of the
    // two started it, so either release ends it.
    const bool endsDrag = event->type == kMouseLeftUp ? (m_State == 1 || m_State == 2)
                          : event->type == kMouseRightUp || event->type == kMouseMiddleUp ? m_State == 3
                                                                                          : false;
    if (endsDrag)
        m_State = 4;
}

void cEditorModeViewMove::Update()
{
    Finish(4, kEditorEventViewMoveEnd);
}
