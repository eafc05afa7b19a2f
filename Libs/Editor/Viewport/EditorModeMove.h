// cEditorModeMove: the move tool's working mode. A left drag on the move handle, placed on the current
// reference system's frame, slides the selection along one of its axes or in one of its planes: the
// mouse rays at the drag start and now meet the plane through the frame's origin, and the way between
// the two hits, kept to the handle's axes (and rounded to the grid when the control snaps), is the
// selection's whole displacement since the press; each frame adds only its change. Left Ctrl held at a
// release keeps the transaction open for further drags. The begin, step and end of each drag are told
// as MoveBegin, MoveStep and MoveEnd on the control's list, then ModeFinished. The rotate and scale modes
// share the plane hit and the handle's placement from here. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "Libs/Editor/Views/EditorHandles.h"
#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

// A handle built once about the world's origin at size 1 and put in place by its root's matrix (scaled
// by the size, moved to the pivot): a drag moves and resizes it every frame, and a rebuild of every part
// each frame cost more than moving the selection. It is built again when its axes, its lit part or the
// camera its view ring faces change.
struct tEditorHandlePlacement
{
    tMatrix4 axes = tMatrix4::Identity;
    tMatrix4 facing = tMatrix4::Identity;
    int32_t lit = -1;
    bool built = false;
    float size = 1.0f;
    tVec3 pivot;
};

class cEditorModeMove : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeMove)

    enum eState : int32_t
    {
        kIdle = 0,
        kHeld = 1,
        kDragging = 2,
        kFinishing = 3,
    };
    // Positions in the control's mouse space (0 to 1 across the view, y downward).
    struct tSegment
    {
        tVec2 Start;
        tVec2 End;
    };

    explicit cEditorModeMove(cEditorCtrl& owner);

    void Activate() override;
    // Tells MoveEnd when a drag or transaction was running, never ModeFinished.
    void Deactivate() override;
    void Update() override;
    void Render() override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;

    // Moves the selection by the pending segment's travel and empties it.
    virtual void ApplyDrag();
    virtual void NotifyBegin();
    virtual void NotifyStep();
    virtual void NotifyEnd();

    int32_t GetState() const { return m_State; }
    // 1 X, 2 Y, 3 Z, 4 XY, 5 XZ, 6 YZ.
    int32_t GetAxis() const { return m_Axis; }
    EditorMoveHandle& GetHandle() { return m_Handle; }
    // The handle's size in world units this frame, and where it stands.
    float GetHandleSize() const { return m_Placement.size; }
    const tVec3& GetHandlePivot() const { return m_Placement.pivot; }
    const tVec3& GetApplied() const { return m_Applied; }
    bool HasPendingSegment() const { return m_HasSegment; }

    // What the three transform modes share.
    // The current reference system's frame (unit axes, pivot in row 3); identity without one.
    static tMatrix4 CurrentFrame(const cEditorCtrl& control);
    // Where the mouse ray at that screen position meets the plane n . p = offset; false when it runs
    // parallel to it or the plane lies behind the ray's origin.
    static bool PlaneHit(const cEditorCtrl& control, const tVec2& screen, const tVec3& normal, float offset,
                         tVec3& hit);
    // The current view's forward axis (its camera's third row); zero without a camera.
    static tVec3 ViewForward(const cEditorCtrl& control);
    // A handle keeps its size on the screen: share over the drawn viewport's scale at the frame's depth.
    static float HandleSize(const cEditorCtrl& control, const tMatrix4& frame, float share);
    // The part of the placed handle under the mouse, or keep when the ray meets none (or it was never
    // placed).
    static int32_t PartUnderMouse(const cEditorCtrl& control, EditorHandle& handle,
                                  const tEditorHandlePlacement& placement, int32_t keep);
    // Puts the handle on the frame at that size, with the lit part it has.
    static void PlaceHandle(const cEditorCtrl& control, EditorHandle& handle, tEditorHandlePlacement& placement,
                            const tMatrix4& frame, float size);
    // A frame's handle: outside a drag the part under the mouse (else the axis) is lit; then placed on the
    // frame at that share of the view.
    static void ShowHandle(const cEditorCtrl& control, EditorHandle& handle, tEditorHandlePlacement& placement,
                           const tMatrix4& frame, int32_t state, int32_t axis, float share);
    // The state after a button's release: a held transaction closes when the key is held (closeHeld) or
    // up (otherwise); a left release ends a drag, into a held transaction while the key is down.
    static int32_t StateAfterRelease(int32_t state, const cMouseEvent& event, int32_t key, bool closeHeld);
    static bool KeyHeld(int32_t code);
    // Told at each MoveEnd how many nodes were selected and how far the first of them went since the
    // transaction began (the program's input report); none by default.
    static void SetMoveReport(std::function<void(int32_t count, const tVec3& moved)> report);

protected:
    // The offset that brings a single selected node onto the grid's lattice at the first step.
    tVec3 GridOffset() const;
    void ClearSegments() { m_HasSegment = false; }

    int32_t m_State = kIdle;
    int32_t m_Axis = 4;
    EditorMoveHandle m_Handle;
    tEditorHandlePlacement m_Placement;
    // Every segment runs from the drag start, so only the last one matters.
    bool m_HasSegment = false;
    tSegment m_Segment;
    tVec2 m_DragStart;
    tVec3 m_Applied;
    // The frame once the drag step moved the selection: the one it read, moved along where its pivot
    // follows the selection. Reading it again would walk every selected node a second time.
    bool m_HasFrameAfterDrag = false;
    // Where the first selected node stood when the transaction began, for the report.
    bool m_Reporting = false;
    tVec3 m_ReportFrom;
    tMatrix4 m_FrameAfterDrag;
};
