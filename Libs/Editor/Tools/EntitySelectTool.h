// cEntitySelectTool: selects entities and drags them by hand. A press off the selection, or with Shift,
// goes to the control's select mode; a press on a selected entity starts a drag the tool makes itself,
// with the control's modes out of the way (mode none): left moves in the horizontal plane through the
// pressed entity, right moves up and down, with Alt they turn about world z (left) or world y (right).
// Every drag's end is one "Move entity" or "Rotate entity" undo step. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Editor/Tools/EntityTool.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Platform/Ui/Cursor.h"

class cEntitySelectTool : public cEntityTool
{
public:
    static constexpr uint32_t kCommand = 32010;
    // Mouse travel from the press, in window pixels, within which a turn turns nothing.
    static constexpr float kTurnDeadZone = 5.0f;

    enum eDragState : int32_t
    {
        kIdle = 0,
        kMoveHorizontal = 1,
        kMoveVertical = 2,
        kTurnAboutZ = 3,
        kTurnAboutY = 4,
    };

    cEntitySelectTool(cEditorCtrl& control, cUndoStack& history);
    ~cEntitySelectTool() override;

    void Activate() override;
    void Deactivate() override;
    void OnMouseMoved() override;
    void OnMouseEvent(cMouseEvent* event) override;
    // True: the press belongs to the select mode. False: it lies on a selected node, now the drag node.
    bool CanEnterWorkingMode() override;
    // May change or refuse a dragged entity's new place; every place is taken here.
    virtual bool AcceptPosition(tVec3&) { return true; }

    void SetDragState(int32_t state);
    int32_t GetDragState() const { return m_DragState; }
    // The cursor shown in a drag state; kNoCursor (every state's at the start) shows the arrow.
    void SetStateCursor(int32_t state, Platform::CursorId cursor);
    Platform::CursorId GetStateCursor(int32_t state) const;
    const tRefPtr<cTNode>& GetDragNode() const { return m_DragNode; }

    // Where the mouse ray at the control's cursor meets the plane n . p = d; false when it does not.
    bool HitDragPlane(tVec3& hit) const;

private:
    // The live selected entities become the drag's, paired with the values recorded at its start.
    void TakeDragEntities();
    void RecordPositions();
    void RecordRotations();
    void ApplyOffset(const tVec3& offset);
    void TurnStep();
    void EndMove();
    void EndTurn();
    void StartTurn();
    static tVec2 MouseDevicePosition();

    int32_t m_DragState = kIdle;
    tRefPtr<cTNode> m_DragNode;
    tVec3 m_PlaneNormal;
    float m_PlaneOffset = 0.0f;
    tVec3 m_MoveStart;
    tVec3 m_AppliedOffset;
    std::vector<tObjectRef<cEntity>> m_DragEntities;
    std::vector<tVec3> m_OldPositions;
    tVec2 m_TurnStartMouse;
    tVec3 m_TurnStartPoint;
    tVec2 m_LastMouse;
    tVec3 m_PreviousTurnPoint;
    tVec3 m_TurnAxis;
    std::vector<tQuat> m_OldRotations;
    Platform::CursorId m_StateCursors[kTurnAboutY + 1] = {};
    // The cursor current when the tool was activated, given back when it is put away.
    Platform::CursorId m_SavedCursor = Platform::kNoCursor;
};
