// cEntityMoveSeam: until the level editor's entity tools come, what makes the move mode's drags undoable.
// At MoveBegin it takes the entities whose scene nodes are selected and their positions; at each MoveStep
// it tints each by the overlap check at its node's place; at MoveEnd one "Move entity" step with the new
// and the old positions goes on the undo history (pushing performs it) and every tint goes back to free.
// A drag that moved nothing records nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Objects/Event.h"
#include "Libs/Objects/Object.h"
#include "Libs/Objects/ObjectRef.h"
#include "Libs/Runtime/Vector.h"

class cEditorCtrl;
class cEntity;
class cUndoStack;

class cEntityMoveSeam : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEntityMoveSeam)

    // The control and the history outlive the seam.
    cEntityMoveSeam(cEditorCtrl& control, cUndoStack& history);
    ~cEntityMoveSeam() override;

    void OnEvent(uint32_t event);

private:
    cEditorCtrl& m_Control;
    cUndoStack& m_History;
    std::vector<cEventListener*> m_Listeners;
    // Tracked: an entity gone before the drag's end is left out.
    std::vector<tObjectRef<cEntity>> m_Entities;
    std::vector<tVec3> m_OldPositions;
    bool m_Taken = false;
};
