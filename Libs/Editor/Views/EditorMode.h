// The editing modes of the editor control: exactly one is current; while the control is active it
// hears the mouse (as an input listener placed before the control's own), runs a step a frame and
// draws its helpers in the control's passes, and reports what the user did as numbered editor events
// on the control's list. Hosts (the level editor's tools, the effect editor) keep the control in an
// idle mode (none or place), switch to a tool's working mode on the idle mode's press event, and back
// on ModeFinished; the working mode takes over the press that made the switch. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/InputSystem.h"

class cEditorCtrl;

// The editor events: 0 to 4 the control's render passes, then the modes'. 14 is fired by no mode.
enum eEditorEvent : int32_t
{
    kEditorEventPass0 = 0,
    kEditorEventPass4 = 4,
    kEditorEventModeFinished = 5,
    kEditorEventNonePress = 6,
    kEditorEventNoneLeftClick = 7,
    kEditorEventNoneLeftDoubleClick = 8,
    kEditorEventNoneRightClick = 9,
    kEditorEventNoneRightDoubleClick = 10,
    kEditorEventNoneMiddleClick = 11,
    kEditorEventNoneMiddleDoubleClick = 12,
    kEditorEventNoneLeftRelease = 13,
    kEditorEventUnused14 = 14,
    kEditorEventPlacePress = 15,
    kEditorEventPlaceLeftClick = 16,
    kEditorEventPlaceLeftDoubleClick = 17,
    kEditorEventPlaceRightClick = 18,
    kEditorEventPlaceRightDoubleClick = 19,
    kEditorEventPlaceLeftRelease = 20,
    kEditorEventPlaceMouseMoved = 21,
    kEditorEventSelectPress = 22,
    kEditorEventSelectPointerMoved = 23,
    kEditorEventSelectionChanged = 24,
    kEditorEventSelectFinished = 25,
    kEditorEventMoveBegin = 26,
    kEditorEventMoveStep = 27,
    kEditorEventMoveEnd = 28,
    kEditorEventRotateBegin = 29,
    kEditorEventRotateStep = 30,
    kEditorEventRotateEnd = 31,
    kEditorEventScaleBegin = 32,
    kEditorEventScaleStep = 33,
    kEditorEventScaleEnd = 34,
    kEditorEventFovBegin = 35,
    kEditorEventFovEnd = 36,
    kEditorEventViewMoveBegin = 37,
    kEditorEventViewMoveRightClick = 38,
    kEditorEventViewMoveEnd = 39,
    kEditorEventZoomBegin = 40,
    kEditorEventZoomEnd = 41,
    kEditorEventViewRotateBegin = 42,
    kEditorEventViewRotateEnd = 43,
    kEditorEventCount = 44,
};

// The control's mode indices.
enum eEditorModeIndex : int32_t
{
    kEditorModeNone = 0,
    kEditorModePlace = 1,
    kEditorModeSelect = 2,
    kEditorModeMove = 3,
    kEditorModeRotate = 4,
    kEditorModeScale = 5,
    kEditorModeViewFov = 6,
    kEditorModeViewMove = 7,
    kEditorModeViewZoom = 8,
    kEditorModeViewRotate = 9,
    kEditorModeVertexMove = 10,
    kEditorModeCount = 11,
};

class cEditorMode : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorMode)

    explicit cEditorMode(cEditorCtrl& owner) : m_Owner(owner) {}

    // Activate registers the mode's listener; Deactivate removes it.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Once a drawn frame, in pass 2 before the scene.
    virtual void Update() {}
    virtual void RenderFirstPass() {}
    virtual void RenderAfterWorld() {}
    // The gizmo pass.
    virtual void Render() {}
    // Screen space, before the frame's texts.
    virtual void RenderOverlay() {}
    // Presses to OnButtonDown, releases to OnButtonUp, moves to OnMouseMove; other kinds go nowhere.
    virtual void HandleInput(cMouseEvent* event);
    virtual void OnButtonDown(cMouseEvent*) {}
    virtual void OnButtonUp(cMouseEvent*) {}
    virtual void OnMouseMove(cMouseEvent*) {}

    cEditorCtrl& GetOwner() const { return m_Owner; }

protected:
    void ListenToMouse();
    void StopListening();
    // Calls the owner's listeners of the event, any id.
    void FireEditorEvent(int32_t event);
    // A working mode's Activate: when the input system's latest event came from the mouse, that event
    // goes to OnButtonDown, so the press that chose the mode starts its drag.
    void TakeOverPress();

private:
    cEditorCtrl& m_Owner;
};

// The initial mode and the effect editor's idle mode: reports the three buttons' presses, clicks and
// double-clicks; a right press fires nothing, so a host never hands it over.
class cEditorModeNone : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeNone)

    enum eState : int32_t
    {
        kIdle = 0,
        kLeftPressed = 1,
        kRightPressed = 2,
        kMiddlePressed = 3,
        kActionPending = 4,
    };
    enum eAction : int32_t
    {
        kNoAction = 0,
        kLeftClick = 1,
        kLeftDoubleClick = 2,
        kRightClick = 3,
        kRightDoubleClick = 4,
        kMiddleClick = 5,
        kMiddleDoubleClick = 6,
    };

    using cEditorMode::cEditorMode;

    // No press is taken over.
    void Activate() override;
    void Deactivate() override;
    void Update() override;
    void HandleInput(cMouseEvent* event) override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;

    int32_t GetState() const { return m_State; }
    int32_t GetAction() const { return m_Action; }

private:
    int32_t m_State = kIdle;
    int32_t m_Action = kNoAction;
};

// Stands for a mode still to come (place, select, the transform and view modes): it listens while
// current and, for a working mode, takes over the press that chose it; the release of that button
// ends the interaction, which the next Update finishes with ModeFinished.
class cEditorModePending : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModePending)

    cEditorModePending(cEditorCtrl& owner, bool working) : cEditorMode(owner), m_Working(working) {}

    void Activate() override;
    void Deactivate() override;
    void Update() override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;

    // The press type held, -1 while idle.
    int32_t GetHeldPress() const { return m_HeldPress; }
    bool IsWorking() const { return m_Working; }

private:
    bool m_Working;
    int32_t m_HeldPress = -1;
    bool m_Finished = false;
};
