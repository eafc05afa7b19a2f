// cEditorModeScale: the scale tool's working mode. A left drag on the scale handle stretches the
// selection along one or two axes of the reference frame taken at the press, or uniformly from the
// centre triangle, about the frame's origin. The nodes' matrices at the press are kept and every frame
// recomputes each node from its own: the mouse's travel on the handle's plane along an axis, over the
// selection's radius, plus one, is that axis's factor, held within the control's ScaleMinMax. The
// selection is locked while a drag runs. Either Ctrl held at a release keeps the transaction open.
// Tells ScaleBegin, ScaleStep, ScaleEnd, then ModeFinished. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/Viewport/EditorModeMove.h"

class cEditorModeScale : public cEditorMode
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeScale)

    using tSegment = cEditorModeMove::tSegment;

    explicit cEditorModeScale(cEditorCtrl& owner);

    // Starts with uniform scaling every time.
    void Activate() override;
    // Unlocks the selection; tells nothing.
    void Deactivate() override;
    void Update() override;
    void Render() override;
    void OnButtonDown(cMouseEvent* event) override;
    void OnButtonUp(cMouseEvent* event) override;
    void OnMouseMove(cMouseEvent* event) override;

    // The states of the move mode.
    int32_t GetState() const { return m_State; }
    // 1 X, 2 Y, 3 Z, 4 XY, 5 XZ, 6 YZ, 7 all three by one factor.
    int32_t GetAxis() const { return m_Axis; }
    EditorScaleHandle& GetHandle() { return m_Handle; }
    // The handle's size in world units this frame.
    float GetHandleSize() const { return m_Placement.size; }
    // The factors along the start frame's axes for a travel on the plane and a selection radius, each
    // held within the range. A radius of nothing scales by 1.
    static tVec3 Factors(int32_t code, const tVec3& travel, const tMatrix4& frame, float radius, const tVec2& range);

private:
    void ApplyScale();

    int32_t m_State = cEditorModeMove::kIdle;
    int32_t m_Axis = 7;
    EditorScaleHandle m_Handle;
    tEditorHandlePlacement m_Placement;
    bool m_HasSegment = false;
    tSegment m_Segment;
    tVec2 m_DragStart;
    bool m_SavedLock = false;
    tMatrix4 m_StartFrame = tMatrix4::Identity;
    std::vector<tMatrix4> m_StartMatrices;
};
