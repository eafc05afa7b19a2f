/*
 * Sorts mouse events into press, release and move hooks and reports the outcome to the owner's
 * listeners as numbered editor events. The idle mode tracks one button at a time; left and middle
 * presses are reported at once, while a finished click or double-click waits for Update, which
 * sends it and then ModeFinished. The pending mode only follows one held button and reports its
 * release. Activate clears what an earlier run left behind before it starts listening, and
 * Deactivate stops the input.
 */
#include "Libs/Editor/Views/EditorMode.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Objects/ClassDescriptor.h"

QV_DEFINE_DESCRIPTOR(cEditorMode, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorModeNone, cEditorMode, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorModePending, cEditorMode, NotCreatable)

void cEditorMode::HandleInput(cMouseEvent* event)
{
    if (event == nullptr)
        return;
    switch (event->type)
    {
    case kMouseLeftDown:
    case kMouseRightDown:
    case kMouseMiddleDown: OnButtonDown(event); break;
    case kMouseLeftUp:
    case kMouseRightUp:
    case kMouseMiddleUp: OnButtonUp(event); break;
    case kMouseMove: OnMouseMove(event); break;
    default: break;
    }
}

void cEditorMode::ListenToMouse()
{
    // The member pointer names a virtual method, so a derived mode's HandleInput override is the
    // one that runs.
    InputSystem::Get()->AddListener<cEditorMode>(this, &cEditorMode::HandleInput);
}

void cEditorMode::StopListening()
{
    InputSystem::Get()->RemoveListener(static_cast<cEditorMode*>(this));
}

void cEditorMode::FireEditorEvent(int32_t event)
{
    m_Owner.FireEditorEvent(event);
}

void cEditorMode::TakeOverPress()
{
    InputSystem* input = InputSystem::Get();
    // The latest mouse event may be of any kind, and it skips HandleInput's sorting, so an
    // OnButtonDown reached from here has to check the type itself.
    if (input->GetLastDeviceKind() == kInputMouse && input->GetMouse() != nullptr)
        OnButtonDown(&input->GetMouse()->Event());
}

void cEditorModeNone::Activate()
{
    m_State = kIdle;
    m_Action = kNoAction;
    ListenToMouse();
}

void cEditorModeNone::Deactivate()
{
    StopListening();
}

void cEditorModeNone::HandleInput(cMouseEvent* event)
{
    // The base runs first so that presses and releases have already changed the state tested
    // below.
    cEditorMode::HandleInput(event);
    // A double-click while a click is still pending is left out: the click alone is reported.
    if (event == nullptr || m_State != kIdle)
        return;
    const int32_t action = event->type == kMouseLeftDoubleClick     ? kLeftDoubleClick
                           : event->type == kMouseRightDoubleClick  ? kRightDoubleClick
                           : event->type == kMouseMiddleDoubleClick ? kMiddleDoubleClick
                                                                    : kNoAction;
    if (action != kNoAction)
    {
        m_State = kActionPending;
        m_Action = action;
    }
}

void cEditorModeNone::OnButtonDown(cMouseEvent* event)
{
    // The first button owns the interaction. With left held, a right press is ignored, and its
    // release then finds kLeftPressed and does nothing.
    if (m_State != kIdle)
        return;
    switch (event->type)
    {
    case kMouseLeftDown:
        // Set before the event fires, because a listener may switch modes inside the call and a
        // later Activate must have the last word on the state.
        m_State = kLeftPressed;
        FireEditorEvent(kEditorEventNonePress);
        break;
    case kMouseRightDown: m_State = kRightPressed; break;
    case kMouseMiddleDown:
        m_State = kMiddlePressed;
        FireEditorEvent(kEditorEventNonePress);
        break;
    default: break;
    }
}

void cEditorModeNone::OnButtonUp(cMouseEvent* event)
{
    switch (event->type)
    {
    case kMouseLeftUp:
        if (m_State == kLeftPressed)
        {
            m_State = kActionPending;
            m_Action = kLeftClick;
        }
        // Its press went to another mode, which has handed back since.
        else if (m_State == kIdle)
            FireEditorEvent(kEditorEventNoneLeftRelease);
        break;
    case kMouseRightUp:
        if (m_State == kRightPressed)
        {
            m_State = kActionPending;
            m_Action = kRightClick;
        }
        break;
    case kMouseMiddleUp:
        if (m_State == kMiddlePressed)
        {
            m_State = kActionPending;
            m_Action = kMiddleClick;
        }
        break;
    default: break;
    }
}

void cEditorModeNone::Update()
{
    if (m_State != kActionPending)
        return;
    // Indexed by eAction, so both orders must match: kRightClick is 3 and picks
    // kEditorEventNoneRightClick. The -1 stands for kNoAction, which the range check below keeps
    // from being fired.
    static constexpr int32_t kActionEvents[] = {
        -1,
        kEditorEventNoneLeftClick,
        kEditorEventNoneLeftDoubleClick,
        kEditorEventNoneRightClick,
        kEditorEventNoneRightDoubleClick,
        kEditorEventNoneMiddleClick,
        kEditorEventNoneMiddleDoubleClick,
    };
    // Copied and cleared before firing, so listeners meet an idle mode and nothing is overwritten
    // if they activate it again.
    const int32_t action = m_Action;
    m_State = kIdle;
    m_Action = kNoAction;
    if (action > kNoAction && action <= kMiddleDoubleClick)
        FireEditorEvent(kActionEvents[action]);
    FireEditorEvent(kEditorEventModeFinished);
}

void cEditorModePending::Activate()
{
    m_HeldPress = -1;
    m_Finished = false;
    ListenToMouse();
    // Comes after the resets, since the press taken over sets m_HeldPress.
    if (m_Working)
        TakeOverPress();
}

void cEditorModePending::Deactivate()
{
    StopListening();
}

void cEditorModePending::OnButtonDown(cMouseEvent* event)
{
    if (m_HeldPress >= 0 || m_Finished)
        return;
    // TakeOverPress can pass an event that is no press; it must not be held, as no release would
    // match it.
    if (event->type == kMouseLeftDown || event->type == kMouseRightDown || event->type == kMouseMiddleDown)
        m_HeldPress = event->type;
}

void cEditorModePending::OnButtonUp(cMouseEvent* event)
{
    // Each release type follows its press type.
    if (m_HeldPress >= 0 && event->type == m_HeldPress + 1)
    {
        m_HeldPress = -1;
        m_Finished = true;
    }
}

void cEditorModePending::Update()
{
    if (!m_Finished)
        return;
    // Cleared first so that the end is reported once, even if a listener reactivates this mode.
    m_Finished = false;
    FireEditorEvent(kEditorEventModeFinished);
}
