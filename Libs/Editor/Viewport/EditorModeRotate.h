// cEditorModeRotate: the rotate tool's working mode. A left drag on one of the rotate handle's rings
// turns the selection about that axis of the reference frame taken at the press (or, on the outer ring,
// about the view's line of sight), through the frame's origin: each frame the mouse's sweep about the
// origin on the ring's plane since the last frame becomes one turn of every selected node. Either Ctrl
// held at a release keeps the transaction open. Tells RotateBegin, RotateStep, RotateEnd, then
// ModeFinished; leaving the mode tells nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/Viewport/EditorModeMove.h"

class cEditorModeRotate : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeRotate)

    using tSegment = cEditorModeMove::tSegment;

    explicit cEditorModeRotate(cEditorCtrl& owner);

    void Activate() override;
    void Deactivate() override;
    void Update() override;
    void Render() override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;

    // The states of the move mode.
    int32_t GetState() const { return m_State; }
    // 1 X, 2 Y, 3 Z, 4 the view's line of sight.
    int32_t GetAxis() const { return m_Axis; }
    EditorRotateHandle& GetHandle() { return m_Handle; }
    // The handle's size in world units this frame.
    float GetHandleSize() const { return m_Placement.size; }
    const tMatrix4& GetStartFrame() const { return m_StartFrame; }
    // The turn (radians, about the ring's axis in the mouse's sense) of the segments pending now.
    float PendingAngle() const;

private:
    void ApplyRotation();
    // The plane's normal in the world and the axis handed to the turn, in the start frame's own terms.
    bool Axes(tVec3& normal, tVec3& axis) const;

    int32_t m_State = cEditorModeMove::kIdle;
    int32_t m_Axis = 3;
    EditorRotateHandle m_Handle;
    tEditorHandlePlacement m_Placement;
    // Each segment runs from the previous move: every one of a frame counts.
    std::vector<tSegment> m_Segments;
    tMatrix4 m_StartFrame = tMatrix4::Identity;
    tVec2 m_LastPosition;
};
