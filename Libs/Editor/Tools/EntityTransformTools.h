// The move, rotate and scale tools: the control's transform modes turn the selected nodes; these tools keep
// the entities in step with their nodes, check moved entities' places, and make each finished drag one undo
// step on the frame's history. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Editor/Frame/UndoHistory.h"
#include "Libs/Editor/Tools/EntityTool.h"
#include "Libs/Runtime/Quat.h"
#include "Libs/Runtime/Vector.h"

class cEntityMoveTool : public cEntityTool
{
public:
    static constexpr uint32_t kCommand = 32017;

    cEntityMoveTool(cEditorCtrl& control, cUndoStack& history);

    void OnToolEvent(int32_t event) override;
    // May change or refuse a dragged entity's new place; every place is taken here.
    virtual bool AcceptPosition(tVec3&) { return true; }

protected:
    // The check of one entity's dragged place, during the drag and at its end: an entity refused at the
    // end goes back to where the drag took it from.
    virtual bool AcceptEntityPosition(cEntity&, tVec3& place) { return AcceptPosition(place); }
    // Where the entity stands once its node ends the drag at place.
    virtual tVec3 MovedPosition(cEntity&, const tVec3& place) { return place; }
    // Whether the drag changed the entity: a drag that changed nothing is no step of its own.
    virtual bool HasMoved(cEntity&, const tVec3& standing, const tVec3& old) { return !(standing == old); }
    virtual std::unique_ptr<cUndoStep> MakeMoveStep(const tArray<cEntity*>& entities,
                                                    const tArray<tVec3>& newPositions,
                                                    const tArray<tVec3>& oldPositions);
    // A drag (or a transaction held open by Ctrl) has begun and not ended.
    bool IsMoveTaken() const { return m_Taken; }

private:
    void EndMove();
    void DropEntityAt(size_t index);
    // A refused drag: the entity at its old place and its node where it stood at the begin.
    static void PutBack(cEntity& entity, const tVec3& position, const tVec3& nodePlace);

    // The entities of the drag's begin: the list is taken again before every event.
    std::vector<tObjectRef<cEntity>> m_Entities;
    std::vector<tVec3> m_OldPositions;
    std::vector<tVec3> m_OldNodePlaces;
    bool m_Taken = false;
};

class cEntityRotateTool : public cEntityTool
{
public:
    static constexpr uint32_t kCommand = 32016;

    cEntityRotateTool(cEditorCtrl& control, cUndoStack& history);

    // During the drag only the nodes turn: no step events are heard.
    void OnToolEvent(int32_t event) override;

private:
    void Collect(std::vector<tQuat>& rotations, std::vector<tVec3>& positions) const;

    std::vector<tObjectRef<cEntity>> m_Entities;
    std::vector<tQuat> m_OldRotations;
    std::vector<tVec3> m_OldPositions;
};

class cEntityScaleTool : public cEntityTool
{
public:
    static constexpr uint32_t kCommand = 32015;

    cEntityScaleTool(cEditorCtrl& control, cUndoStack& history);

    void OnToolEvent(int32_t event) override;
    // Only when some listed entity can be scaled.
    bool CanEnterWorkingMode() override;

    // The factor the node's axis lengths went by since the begin: the first axis off 1 by more than 1e-10.
    // An old length of 0 counts as unchanged (factor 1), never a division by zero.
    static float ScaleFactor(const tVec3& now, const tVec3& old);

private:
    void Step();

    std::vector<tObjectRef<cEntity>> m_Entities;
    std::vector<tVec3> m_OldScales;
    std::vector<tVec3> m_OldPositions;
    int32_t m_FreeReference = -1;
    int32_t m_UniformReference = -1;
};

// The axis lengths of a node's world matrix rows 0 to 2.
tVec3 EntityToolAxisLengths(const tMatrix4& world);
