/*
 * Turns the control's move, rotate and scale drags into undo steps. At a drag's begin a tool
 * copies the selected entities and records their old values under the same indexes; step events
 * adjust the nodes or entities while the mouse moves, and the end event pairs old with new values
 * and pushes one step. The copy is needed because the selected list is rebuilt before each tool
 * event, which would break the pairing by index. Moves can also be refused at the end, in which
 * case entities and nodes return to the recorded places.
 */
#include "Libs/Editor/Tools/EntityTransformTools.h"

#include <cmath>
#include <memory>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/ObjectLists/OverlapCheck.h"
#include "Libs/Editor/Views/EntityTransformSteps.h"
#include "Libs/Engine/Entities/Entity.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Scene/TGroup.h"

namespace
{
// The checking state in which a refused place undoes the move.
constexpr int32_t kTransformToolsRefusingMode = 2;
// Far below the spacing of floats near 1 (about 6e-8), so in effect a ratio counts as unchanged
// just when it is exactly 1.
constexpr double kTransformToolsUnchanged = 1e-10;

// The translation sits in elements 12 to 14, the fourth row; the code that writes places into
// local matrices uses the same elements.
tVec3 TransformToolsTranslation(const tMatrix4& world)
{
    return tVec3(world[12], world[13], world[14]);
}

int32_t TransformToolsScaleKind(cEntity& entity)
{
    // An entity without a base counts as freely scalable on each axis.
    cEntityBase* base = entity.GetEntityBase();
    return base != nullptr ? base->GetScaleMode() : int32_t(kScaleEachAxis);
}
} // namespace

// Reads the scale as the lengths of the matrix's three axis rows, so rotation does not affect it.
// Lengths have no sign: a mirrored axis reads as positive.
tVec3 EntityToolAxisLengths(const tMatrix4& world)
{
    return tVec3(tVec3(world[0], world[1], world[2]).Length(), tVec3(world[4], world[5], world[6]).Length(),
                 tVec3(world[8], world[9], world[10]).Length());
}

cEntityMoveTool::cEntityMoveTool(cEditorCtrl& control, cUndoStack& history)
    : cEntityTool(kCommand, kEditorModeMove, control, history)
{
    // Filled in the constructor, since the link reads the list when it attaches. The rotate and
    // scale tools do the same.
    GetLink().GetEvents() = {kEditorEventMoveBegin, kEditorEventMoveEnd, kEditorEventMoveStep};
}

void cEntityMoveTool::OnToolEvent(int32_t event)
{
    cOverlapCheck& check = cOverlapCheck::Get();
    if (event == kEditorEventMoveBegin)
    {
        // A transaction held open by Ctrl begins again at each drag: its first places stay, so one undo
        // takes the whole transaction back.
        if (m_Taken)
            return;
        m_Taken = true;
        m_Entities = GetSelectedEntities();
        m_OldPositions.clear();
        m_OldNodePlaces.clear();
        for (const tObjectRef<cEntity>& entity : m_Entities)
        {
            // Entities that are gone or have no model still get a placeholder, so one index fits
            // the three lists.
            m_OldPositions.push_back(entity ? entity->GetPos() : tVec3());
            m_OldNodePlaces.push_back(entity && entity->GetModel()
                                          ? TransformToolsTranslation(entity->GetModel()->GetWorldMatrix())
                                          : tVec3());
        }
        return;
    }
    if (event == kEditorEventMoveStep)
    {
        // The present selection will do here, because a step uses no recorded values.
        for (const tObjectRef<cEntity>& entity : GetSelectedEntities())
        {
            if (!entity || !entity->GetModel())
                continue;
            cTGroup& node = *entity->GetModel().Get();
            tVec3 place = TransformToolsTranslation(node.GetWorldMatrix());
            // A refused place leaves the node where the control has dragged it for now; EndMove
            // puts the entity back if the final place is refused too.
            if (!AcceptEntityPosition(*entity.Get(), place))
                continue;
            // The tint follows the overlap at each step in whatever checking mode is set; just the
            // refusing mode acts on an overlap, when the drag ends.
            check.SetEntityTint(*entity.Get(), check.Overlaps(place, &node, nullptr));
            tMatrix4& local = node.GetLocalMatrixForWriting();
            local[12] = place.x;
            local[13] = place.y;
            local[14] = place.z;
            node.InvalidateTransforms();
        }
        return;
    }
    if (event == kEditorEventMoveEnd)
        EndMove();
}

// Ends the transaction. It drops entities that are gone or refused, then either puts the rest back
// together or pushes them as one step.
void cEntityMoveTool::EndMove()
{
    cOverlapCheck& check = cOverlapCheck::Get();
    const bool refusing = check.GetMode() == kTransformToolsRefusingMode;
    // Cleared first, so the next begin records new places whichever way this method returns.
    m_Taken = false;
    std::vector<tObjectRef<cEntity>>& entities = m_Entities;
    tArray<cEntity*> list{1};
    tArray<tVec3> newPositions{1};
    tArray<tVec3> oldPositions{1};
    std::vector<tVec3> oldNodePlaces;
    bool failed = false;
    bool moved = false;
    // The index advances only for a kept entity: DropEntityAt moves the last entry into the gap,
    // and that one has to be examined next. With A, B, C and A dropped, index 0 then holds C.
    for (size_t i = 0; i < entities.size();)
    {
        cEntity* entity = entities[i].Get();
        if (entity == nullptr || !entity->GetModel())
        {
            DropEntityAt(i);
            continue;
        }
        tVec3 place = TransformToolsTranslation(entity->GetModel()->GetWorldMatrix());
        if (!AcceptEntityPosition(*entity, place))
        {
            check.SetEntityTint(*entity, false);
            // Must come before the drop, which overwrites the recorded values at this index.
            PutBack(*entity, m_OldPositions[i], m_OldNodePlaces[i]);
            DropEntityAt(i);
            continue;
        }
        // One overlap decides for the whole group, so testing stops after the first. The loop
        // still goes on, because the list must be complete for putting the entities back.
        if (refusing && !failed && check.Overlaps(place, entity->GetModel().Get(), nullptr))
            failed = true;
        check.SetEntityTint(*entity, false);
        list.Add(entity);
        const tVec3 standing = MovedPosition(*entity, place);
        newPositions.Add(standing);
        oldPositions.Add(m_OldPositions[i]);
        oldNodePlaces.push_back(m_OldNodePlaces[i]);
        // HasMoved stands on the left so that it is called for each kept entity; one that moved is
        // enough to make a step.
        moved = HasMoved(*entity, standing, m_OldPositions[i]) || moved;
        ++i;
    }
    // From here on the local lists carry the data; they were filled in the same order, so their
    // indexes match.
    m_Entities.clear();
    if (refusing && failed)
    {
        for (int32_t i = 0; i < list.GetCount(); ++i)
            PutBack(*list[i], oldPositions[i], oldNodePlaces[size_t(i)]);
        return;
    }
    // A drag that went nowhere is no step of its own.
    if (moved)
        GetHistory().Push(MakeMoveStep(list, newPositions, oldPositions));
}

// Removes one entry from the three parallel lists in the same way, which keeps their indexes
// matched. The order of the remaining entries changes.
void cEntityMoveTool::DropEntityAt(size_t index)
{
    m_Entities[index] = m_Entities.back();
    m_Entities.pop_back();
    m_OldPositions[index] = m_OldPositions.back();
    m_OldPositions.pop_back();
    m_OldNodePlaces[index] = m_OldNodePlaces.back();
    m_OldNodePlaces.pop_back();
}

void cEntityMoveTool::PutBack(cEntity& entity, const tVec3& position, const tVec3& nodePlace)
{
    // The drag moved only the node: an entity that ignores a place it already has (a unit) would leave
    // its model where the drag let go.
    entity.SetPos(position);
    if (cTGroup* node = entity.GetModel().Get())
    {
        tMatrix4& local = node->GetLocalMatrixForWriting();
        local[12] = nodePlace.x;
        local[13] = nodePlace.y;
        local[14] = nodePlace.z;
        node->InvalidateTransforms();
    }
}

// Builds the undo step from three lists of equal length and order; EndMove calls it when something
// has moved.
std::unique_ptr<cUndoStep> cEntityMoveTool::MakeMoveStep(const tArray<cEntity*>& entities,
                                                         const tArray<tVec3>& newPositions,
                                                         const tArray<tVec3>& oldPositions)
{
    return std::make_unique<cMoveEntityStep>(entities, newPositions, oldPositions);
}

cEntityRotateTool::cEntityRotateTool(cEditorCtrl& control, cUndoStack& history)
    : cEntityTool(kCommand, kEditorModeRotate, control, history)
{
    GetLink().GetEvents() = {kEditorEventRotateBegin, kEditorEventRotateEnd};
}

// Reads the present rotations and positions of m_Entities. It runs at the begin and at the end of
// a drag over the same list, so index i means the same entity in both results.
void cEntityRotateTool::Collect(std::vector<tQuat>& rotations, std::vector<tVec3>& positions) const
{
    rotations.clear();
    positions.clear();
    for (const tObjectRef<cEntity>& entity : m_Entities)
    {
        const bool whole = entity && entity->GetModel();
        // Identity stands in where there is no entity or model to read, which keeps the index in
        // step.
        rotations.push_back(whole ? tQuat::FromMatrix(entity->GetModel()->GetWorldMatrix()) : tQuat::Identity);
        positions.push_back(entity ? entity->GetPosition() : tVec3());
    }
}

void cEntityRotateTool::OnToolEvent(int32_t event)
{
    if (event == kEditorEventRotateBegin)
    {
        m_Entities = GetSelectedEntities();
        Collect(m_OldRotations, m_OldPositions);
        return;
    }
    if (event != kEditorEventRotateEnd)
        return;
    std::vector<tQuat> rotations;
    std::vector<tVec3> positions;
    Collect(rotations, positions);
    tArray<cEntity*> list{1};
    tArray<tQuat> newRotations{1};
    tArray<tQuat> oldRotations{1};
    tArray<tVec3> newPositions{1};
    tArray<tVec3> oldPositions{1};
    const std::vector<tObjectRef<cEntity>>& entities = m_Entities;
    for (size_t i = 0; i < entities.size() && i < m_OldRotations.size(); ++i)
    {
        // An entity that vanished during the drag is left out of the five lists together.
        if (!entities[i])
            continue;
        list.Add(entities[i].Get());
        newRotations.Add(rotations[i]);
        oldRotations.Add(m_OldRotations[i]);
        newPositions.Add(positions[i]);
        oldPositions.Add(m_OldPositions[i]);
    }
    GetHistory().Push(std::make_unique<cRotateEntityStep>(list, newRotations, oldRotations, newPositions, oldPositions));
}

cEntityScaleTool::cEntityScaleTool(cEditorCtrl& control, cUndoStack& history)
    : cEntityTool(kCommand, kEditorModeScale, control, history)
{
    GetLink().GetEvents() = {kEditorEventScaleBegin, kEditorEventScaleEnd, kEditorEventScaleStep};
}

// Finds one factor for a drag from the first axis whose ratio changed. With old lengths (2, 2, 2)
// and new (2, 3, 2), x gives 1 and is passed over, y gives 1.5 and is returned.
float cEntityScaleTool::ScaleFactor(const tVec3& now, const tVec3& old)
{
    const float axesNow[3] = {now.x, now.y, now.z};
    const float axesOld[3] = {old.x, old.y, old.z};
    float factor = 1.0f;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        // A zero old length would divide by zero, so such an axis counts as unchanged.
        factor = axesOld[axis] != 0.0f ? axesNow[axis] / axesOld[axis] : 1.0f;
        if (std::fabs(double(factor) - 1.0) > kTransformToolsUnchanged)
            return factor;
    }
    return factor;
}

// One scalable entity is enough to enter the mode; Step holds the unscalable ones at their old
// scale. An empty selection is refused.
bool cEntityScaleTool::CanEnterWorkingMode()
{
    for (const tObjectRef<cEntity>& entity : GetSelectedEntities())
        if (entity && TransformToolsScaleKind(*entity.Get()) != kScaleNone)
            return true;
    return false;
}

void cEntityScaleTool::Step()
{
    // An entity scaled on each axis is preferred as the reference because Step does not overwrite
    // its scale. A uniform one serves when there is none.
    const int32_t reference = m_FreeReference >= 0 ? m_FreeReference : m_UniformReference;
    const std::vector<tObjectRef<cEntity>>& entities = m_Entities;
    if (reference < 0 || size_t(reference) >= entities.size() || !entities[size_t(reference)] ||
        !entities[size_t(reference)]->GetModel() || size_t(reference) >= m_OldScales.size())
        return;
    // Must be measured before the loop, which may set the reference's own scale.
    const tVec3 now = EntityToolAxisLengths(entities[size_t(reference)]->GetModel()->GetWorldMatrix());
    const float factor = ScaleFactor(now, m_OldScales[size_t(reference)]);
    for (size_t i = 0; i < entities.size() && i < m_OldScales.size(); ++i)
    {
        if (!entities[i])
            continue;
        // The scale is computed from the recorded one, not the current one, so steps do not
        // compound: an old scale of 2 with factor 1.5 gives 3 however many steps led there.
        // Entities scaled on each axis keep what the drag gave them.
        const int32_t kind = TransformToolsScaleKind(*entities[i].Get());
        if (kind == kScaleNone)
            entities[i]->SetScale(m_OldScales[i]);
        else if (kind == kScaleUniform)
            entities[i]->SetScale(m_OldScales[i] * factor);
    }
}

void cEntityScaleTool::OnToolEvent(int32_t event)
{
    // Copied just at the begin; the step and end events work on this same list, whose indexes the
    // references and old values use.
    if (event == kEditorEventScaleBegin)
        m_Entities = GetSelectedEntities();
    const std::vector<tObjectRef<cEntity>>& entities = m_Entities;
    if (event == kEditorEventScaleBegin)
    {
        // -1 means no reference of that kind; with both at -1, Step does nothing.
        m_FreeReference = -1;
        m_UniformReference = -1;
        m_OldScales.clear();
        m_OldPositions.clear();
        for (size_t i = 0; i < entities.size(); ++i)
        {
            cEntity* entity = entities[i].Get();
            m_OldScales.push_back(entity != nullptr && entity->GetModel()
                                      ? EntityToolAxisLengths(entity->GetModel()->GetWorldMatrix())
                                      : tVec3(1.0f, 1.0f, 1.0f));
            m_OldPositions.push_back(entity != nullptr ? entity->GetPosition() : tVec3());
            // A missing entity counts as unscalable, so it cannot become a reference.
            const int32_t kind = entity != nullptr ? TransformToolsScaleKind(*entity) : int32_t(kScaleNone);
            // The first entity of a kind wins, so the reference depends on the selection's order.
            if (kind == kScaleEachAxis && m_FreeReference < 0)
                m_FreeReference = int32_t(i);
            if (kind == kScaleUniform && m_UniformReference < 0)
                m_UniformReference = int32_t(i);
        }
        return;
    }
    if (event == kEditorEventScaleStep)
    {
        Step();
        return;
    }
    if (event != kEditorEventScaleEnd)
        return;
    tArray<cEntity*> list{1};
    tArray<tVec3> newScales{1};
    tArray<tVec3> oldScales{1};
    tArray<tVec3> newPositions{1};
    tArray<tVec3> oldPositions{1};
    for (size_t i = 0; i < entities.size() && i < m_OldScales.size(); ++i)
    {
        cEntity* entity = entities[i].Get();
        // Without a model there is no new scale to read, so the entity is left out of the step.
        if (entity == nullptr || !entity->GetModel())
            continue;
        list.Add(entity);
        // Read from the node at the end, so the step records the scale after the corrections made
        // by Step.
        newScales.Add(EntityToolAxisLengths(entity->GetModel()->GetWorldMatrix()));
        oldScales.Add(m_OldScales[i]);
        newPositions.Add(entity->GetPosition());
        oldPositions.Add(m_OldPositions[i]);
    }
    GetHistory().Push(
        std::make_unique<cScaleEntityStep>(list, newScales, oldScales, newPositions, oldPositions));
}
