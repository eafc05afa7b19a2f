// The four camera modes of the editor's view tools: field of view, zoom, orbit and roll, and the
// combined pan/zoom/orbit with the wheel. Each turns the mouse's deltas of a drag into calls of the
// current view's camera operations as they arrive, and reports the drag's end from the next Update
// (its end event, then ModeFinished). A press while dragging, and any input a mode has no use for, is
// ignored; leaving the mode mid-drag abandons the drag without an end event.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorMode.h"

class cEditorView;

// The state and the shared Activate and Deactivate of the four.
class cEditorModeViewBase : public cEditorMode
{
public:
    using cEditorMode::cEditorMode;

    void Activate() override;
    void Deactivate() override;

    int32_t GetState() const { return m_State; }

protected:
    // When the state is the end state: the end event, ModeFinished, idle again.
    void Finish(int32_t endState, int32_t endEvent);
    float DeltaX() const;
    float DeltaY() const;

    int32_t m_State = 0;
};

// A left drag whose vertical deltas go to one view operation, between a begin and an end event.
class cEditorModeViewDrag : public cEditorModeViewBase
{
public:
    cEditorModeViewDrag(cEditorCtrl& owner, int32_t beginEvent, int32_t endEvent)
        : cEditorModeViewBase(owner), m_BeginEvent(beginEvent), m_EndEvent(endEvent)
    {
    }

    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;
    void Update() override;

protected:
    virtual void Apply(cEditorView& view, float dy) = 0;

private:
    int32_t m_BeginEvent;
    int32_t m_EndEvent;
};

class cEditorModeViewFOV : public cEditorModeViewDrag
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeViewFOV)
    explicit cEditorModeViewFOV(cEditorCtrl& owner)
        : cEditorModeViewDrag(owner, kEditorEventFovBegin, kEditorEventFovEnd)
    {
    }

protected:
    void Apply(cEditorView& view, float dy) override;
};

class cEditorModeViewZoom : public cEditorModeViewDrag
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeViewZoom)
    explicit cEditorModeViewZoom(cEditorCtrl& owner)
        : cEditorModeViewDrag(owner, kEditorEventZoomBegin, kEditorEventZoomEnd)
    {
    }

protected:
    void Apply(cEditorView& view, float dy) override;
};

// The left button orbits, the middle one rolls.
class cEditorModeViewRotate : public cEditorModeViewBase
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeViewRotate)
    using cEditorModeViewBase::cEditorModeViewBase;

    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;
    void Update() override;
};

// Left pans (with Ctrl zooms), middle or Ctrl-right orbits, a right press without Ctrl is reported as a
// right click; the wheel zooms while no drag runs.
class cEditorModeViewMove : public cEditorModeViewBase
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeViewMove)
    // The wheel's zoom per unit of delta and of scroll speed: -1/12 as a 32-bit float.
    static constexpr float kWheelZoom = -0.083333336f;
    using cEditorModeViewBase::cEditorModeViewBase;

    void HandleInput(cMouseEvent* event) override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;
    void Update() override;

private:
    float ScrollSpeed() const;
};
