/*
 * Drags the selected entities with the mouse. A press on a selected node makes it the drag node,
 * and SetDragState lays a plane through that node and records where the entities start. While the
 * mouse moves, its ray is cut with the plane and the entities are moved or turned at once.
 * Releasing a button turns the whole drag into one undo step. Drags begin and end through
 * SetDragState, which closes the old state before it opens the new one.
 */
#include "Libs/Editor/Tools/EntitySelectTool.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TGroup.h"

namespace
{
constexpr uint32_t kSelectToolPickFlags = 1;

tVec3 SelectToolRow(const tMatrix4& matrix, int32_t row)
{
    // The matrix lies row by row in memory, so row 3, the position, is read from elements 12, 13
    // and 14.
    return tVec3(matrix[row * 4], matrix[row * 4 + 1], matrix[row * 4 + 2]);
}
} // namespace

cEntitySelectTool::cEntitySelectTool(cEditorCtrl& control, cUndoStack& history)
    : cEntityTool(kCommand, kEditorModeSelect, control, history)
{
}

cEntitySelectTool::~cEntitySelectTool() = default;

tVec2 cEntitySelectTool::MouseDevicePosition()
{
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    return mouse != nullptr ? tVec2(mouse->GetLastX(), mouse->GetLastY()) : tVec2();
}

void cEntitySelectTool::Activate()
{
    cEntityTool::Activate();
    // Set directly, since SetDragState would try to end a drag. The cursor is saved before the
    // tool's own is set, so that Deactivate can bring it back.
    m_DragState = kIdle;
    m_SavedCursor = Platform::GetCursors().Get();
    Platform::GetCursors().Set(GetStateCursor(kIdle));
    m_DragNode = nullptr;
}

void cEntitySelectTool::Deactivate()
{
    // A running drag ends with its step.
    SetDragState(kIdle);
    // Comes after the drag has ended, because ending one sets the tool's idle cursor and would
    // overwrite the restored one.
    Platform::GetCursors().Set(m_SavedCursor);
    m_DragNode = nullptr;
    cEntityTool::Deactivate();
}

void cEntitySelectTool::SetStateCursor(int32_t state, Platform::CursorId cursor)
{
    // The range test relies on kIdle being the lowest state and kTurnAboutY the highest. Other
    // states are ignored here, and GetStateCursor answers them with the arrow, as it does for a
    // state without a cursor.
    if (state >= kIdle && state <= kTurnAboutY)
        m_StateCursors[state] = cursor;
}

Platform::CursorId cEntitySelectTool::GetStateCursor(int32_t state) const
{
    const Platform::CursorId cursor = state >= kIdle && state <= kTurnAboutY ? m_StateCursors[state] : Platform::kNoCursor;
    return cursor != Platform::kNoCursor ? cursor : Platform::GetCursors().Arrow();
}

bool cEntitySelectTool::CanEnterWorkingMode()
{
    // False is the answer that starts a drag, and it is given only when the mouse is over a node
    // that is already selected; that node is then kept as the drag node. With Shift held the
    // answer is true at once, so no drag starts.
    if (IsKeyHeld(kKeyShift))
        return true;
    cEditorCtrl& control = GetControl();
    const tRefPtr<cTNode> picked = control.PickUnderMouse(control.GetMousePosition(), kSelectToolPickFlags);
    if (!picked)
        return true;
    for (const tRefPtr<cTNode>& node : control.GetSelection())
        if (node.Get() == picked.Get())
        {
            m_DragNode = picked;
            return false;
        }
    return true;
}

void cEntitySelectTool::OnMouseEvent(cMouseEvent* event)
{
    if (event == nullptr)
        return;
    const bool press = event->type == kMouseLeftDown || event->type == kMouseRightDown;
    if (press && !CanEnterWorkingMode())
    {
        const bool alt = IsKeyHeld(kKeyAlt);
        const bool left = event->type == kMouseLeftDown;
        // The node this press picked: ending a running drag below lets go of the drag node.
        const tRefPtr<cTNode> pressed = m_DragNode;
        // Left moves on the horizontal plane and right moves in height; with Alt, left turns about
        // z and right turns about y.
        const int32_t next = left ? (alt ? kTurnAboutZ : kMoveHorizontal) : (alt ? kTurnAboutY : kMoveVertical);
        // A press of the other button during a drag passes through idle, so the first drag gets
        // its own undo step. Ending it also clears the drag node, and without putting that back
        // the new plane would be laid through the origin.
        if (m_DragState != kIdle && m_DragState != next)
        {
            SetDragState(kIdle);
            m_DragNode = pressed;
        }
        SetDragState(next);
    }
    // Either button's release ends the drag, even while the other is still held. When no drag is
    // running, SetDragState returns at once.
    if (event->type == kMouseLeftUp || event->type == kMouseRightUp)
        SetDragState(kIdle);
}

bool cEntitySelectTool::HitDragPlane(tVec3& hit) const
{
    const cEditorCtrl& control = GetControl();
    const tVec2 mouse = control.GetMousePosition();
    const tVec3 origin = control.GetMouseRayOrigin(mouse);
    const tVec3 direction = control.GetMouseRayDirection(mouse);
    // Signed distance of the ray's origin from the plane; 0 means the origin itself is the hit.
    const float s = m_PlaneNormal.Dot(origin) - m_PlaneOffset;
    if (s == 0.0f)
    {
        hit = origin;
        return true;
    }
    const float w = m_PlaneNormal.Dot(direction);
    if (w == 0.0f)
        return false;
    const float t = s / w;
    // The hit lies at origin - direction * t, so a negative t is in front of the mouse ray. With
    // normal (0, 0, 1), offset 0, an origin 10 high and a direction straight down, s is 10, w is
    // -1 and t is -10, and the hit is 10 along the ray at height 0. From 0 up, the plane lies
    // behind and hit is left untouched.
    if (t >= 0.0f)
        return false;
    hit = origin - direction * t;
    return true;
}

void cEntitySelectTool::TakeDragEntities()
{
    std::vector<tObjectRef<cEntity>>& entities = SelectedEntities();
    // The index advances only past live entities. After a drop the same index is looked at again,
    // so DropSelectedAt must shrink this very list for the loop to end.
    for (size_t i = 0; i < entities.size();)
    {
        if (!entities[i])
            DropSelectedAt(i);
        else
            ++i;
    }
    // The drag works on its own copy, so a change of the selection meanwhile cannot shift the
    // entities against their recorded start values.
    m_DragEntities = entities;
}

void cEntitySelectTool::RecordPositions()
{
    // Has to run first: it weeds out dead references, so the loop below can use each entity
    // untested. Position i belongs to drag entity i, and EndMove pairs them by that index.
    TakeDragEntities();
    m_OldPositions.clear();
    for (const tObjectRef<cEntity>& entity : m_DragEntities)
        m_OldPositions.push_back(entity->GetPos());
}

void cEntitySelectTool::RecordRotations()
{
    TakeDragEntities();
    m_OldRotations.clear();
    for (const tObjectRef<cEntity>& entity : m_DragEntities)
        m_OldRotations.push_back(entity->GetRot());
}

void cEntitySelectTool::StartTurn()
{
    // Needs the plane's normal and offset, which SetDragState sets just before the call.
    HitDragPlane(m_TurnStartPoint);
    // Equal points mean that there is no earlier direction yet; TurnStep tests for this and does
    // not turn.
    m_PreviousTurnPoint = m_TurnStartPoint;
    m_TurnStartMouse = m_LastMouse = MouseDevicePosition();
    RecordRotations();
}

void cEntitySelectTool::SetDragState(int32_t state)
{
    if (state == m_DragState)
        return;
    // The old state is closed first, while the drag node and the recorded values still belong to
    // it. Leaving idle takes the control out of its mode, and coming back to idle sets the place
    // mode again.
    if (m_DragState == kIdle)
        GetControl().SetMode(kEditorModeNone);
    else if (m_DragState == kMoveHorizontal || m_DragState == kMoveVertical)
        EndMove();
    else
        EndTurn();
    m_DragState = state;
    Platform::GetCursors().Set(GetStateCursor(state));
    const tMatrix4 world = m_DragNode ? m_DragNode->GetWorldMatrix() : tMatrix4::Identity;
    const tVec3 at = SelectToolRow(world, 3);
    switch (state)
    {
    case kIdle: GetControl().SetMode(kEditorModePlace); break;
    case kMoveHorizontal:
    case kMoveVertical:
        if (state == kMoveHorizontal)
        {
            // A level plane at the node's height, so hits on it differ only in x and y.
            m_PlaneNormal = tVec3(0.0f, 0.0f, 1.0f);
            m_PlaneOffset = at.z;
        }
        else
        {
            const tRefPtr<cTCamera>& camera = GetControl().GetCurrentView().GetCamera();
            // Height cannot be read from a level plane, so this one goes through the node with its
            // normal taken from row 2 of the camera's matrix.
            m_PlaneNormal = camera ? SelectToolRow(camera->GetWorldMatrix(), 2).Normalized() : tVec3();
            m_PlaneOffset = m_PlaneNormal.Dot(at);
        }
        HitDragPlane(m_MoveStart);
        m_AppliedOffset = tVec3();
        RecordPositions();
        break;
    case kTurnAboutZ:
        m_TurnAxis = tVec3(0.0f, 0.0f, 1.0f);
        m_PlaneNormal = tVec3(0.0f, 0.0f, 1.0f);
        m_PlaneOffset = at.z;
        StartTurn();
        break;
    case kTurnAboutY:
        m_TurnAxis = tVec3(0.0f, 1.0f, 0.0f);
        m_PlaneNormal = SelectToolRow(world, 1).Normalized();
        m_PlaneOffset = m_PlaneNormal.Dot(at);
        StartTurn();
        break;
    default: break;
    }
}

void cEntitySelectTool::ApplyOffset(const tVec3& offset)
{
    for (const tObjectRef<cEntity>& entity : m_DragEntities)
    {
        if (!entity)
            continue;
        // The offset counts from the start of the drag, so only the part not yet applied is added:
        // after 3 along x, an offset of 5 moves the entity by 2 more. An entity whose place is not
        // accepted stays where it is for this step.
        tVec3 place = entity->GetPos() + offset - m_AppliedOffset;
        if (AcceptPosition(place))
            entity->SetPos(place);
    }
    m_AppliedOffset = offset;
}

void cEntitySelectTool::TurnStep()
{
    const tVec2 mouse = MouseDevicePosition();
    tVec3 hit;
    // Both this mouse position and the last one must be outside the dead zone. The first move
    // beyond it therefore does nothing, the second only records a point, and the third is the
    // first that can turn.
    if ((mouse - m_TurnStartMouse).Length() > kTurnDeadZone && (m_LastMouse - m_TurnStartMouse).Length() > kTurnDeadZone &&
        HitDragPlane(hit))
    {
        const tVec3 a = (hit - m_TurnStartPoint).Normalized();
        const tVec3 b = (m_PreviousTurnPoint - m_TurnStartPoint).Normalized();
        if (!(m_PreviousTurnPoint == m_TurnStartPoint))
        {
            // Rounding can push the product of two unit vectors slightly past 1, where acos gives
            // no number.
            float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
            // acos gives no direction, so the cross product supplies the sign. Going from x to y
            // about z, b is (1, 0, 0) and a is (0, 1, 0); their cross product is (0, 0, -1), and
            // the angle becomes minus 90 degrees. Swapping a and b would reverse every turn.
            if (a.Cross(b).Dot(m_TurnAxis) < 0.0f)
                angle = -angle;
            const tQuat turn = tQuat::FromAxisAngle(m_TurnAxis.x, m_TurnAxis.y, m_TurnAxis.z, angle);
            for (const tObjectRef<cEntity>& entity : m_DragEntities)
                if (entity)
                    entity->SetRot(turn * entity->GetRot());
        }
        // The next turn is measured from here, so each step adds only the angle since the last
        // hit.
        m_PreviousTurnPoint = hit;
    }
    m_LastMouse = mouse;
}

void cEntitySelectTool::OnMouseMoved()
{
    tVec3 hit;
    switch (m_DragState)
    {
    case kMoveHorizontal:
        // When the ray misses the plane, the entities stay at the last offset until a later move
        // hits it again.
        if (HitDragPlane(hit))
            ApplyOffset(tVec3(hit.x - m_MoveStart.x, hit.y - m_MoveStart.y, 0.0f));
        break;
    case kMoveVertical:
        // Only the change in height is used; sideways movement of the mouse does not shift the
        // entities.
        if (HitDragPlane(hit))
            ApplyOffset(tVec3(0.0f, 0.0f, hit.z - m_MoveStart.z));
        break;
    case kTurnAboutZ:
    case kTurnAboutY: TurnStep(); break;
    default: break;
    }
}

void cEntitySelectTool::EndMove()
{
    // The entities the drag took at its start, each with its own start place; one gone since is left out.
    tArray<cEntity*> list{1};
    tArray<tVec3> newPlaces{1};
    tArray<tVec3> oldPlaces{1};
    // The three lists grow together, so one index means the same entity in each of them.
    for (size_t i = 0; i < m_DragEntities.size() && i < m_OldPositions.size(); ++i)
    {
        if (cEntity* entity = m_DragEntities[i].Get())
        {
            list.Add(entity);
            newPlaces.Add(entity->GetPos());
            oldPlaces.Add(m_OldPositions[i]);
        }
    }
    m_DragEntities.clear();
    // ApplyOffset has already put the entities at their new places, so the step is given both the
    // places reached and the recorded ones.
    GetHistory().Push(std::make_unique<cMoveEntityStep>(list, newPlaces, oldPlaces));
    m_DragNode = nullptr;
}

void cEntitySelectTool::EndTurn()
{
    tArray<cEntity*> list{1};
    tArray<tQuat> newRotations{1};
    tArray<tQuat> oldRotations{1};
    tArray<tVec3> places{1};
    for (size_t i = 0; i < m_DragEntities.size() && i < m_OldRotations.size(); ++i)
    {
        if (cEntity* entity = m_DragEntities[i].Get())
        {
            list.Add(entity);
            newRotations.Add(entity->GetRot());
            oldRotations.Add(m_OldRotations[i]);
            places.Add(entity->GetPos());
        }
    }
    m_DragEntities.clear();
    // Turning changes only the rotations, so the current places serve as both the new and the old
    // ones.
    GetHistory().Push(std::make_unique<cRotateEntityStep>(list, newRotations, oldRotations, places, places));
    m_DragNode = nullptr;
}
