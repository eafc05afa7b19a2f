// cEditorRCS: the base of the reference coordinate systems in which the editor moves, rotates and
// scales the selection (the grid, the active view, the selected object's own axes, the world). A system
// answers its frame; the base works out what every system and mode needs of the control's selection:
// its centre and the radius of a sphere about it holding every selected node. Main thread only.
#pragma once

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"

class cEditorCtrl;

class cEditorRCS : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorRCS)

    // The control owns the system and outlives it.
    explicit cEditorRCS(cEditorCtrl& owner) : m_EditorCtrl(&owner) {}

    // Rows 0 to 2 the system's unit axes, row 3 the pivot the handles stand at.
    virtual void GetMatrix(tMatrix4& matrix) = 0;
    // The same frame with the axes at the system's own scale where it has one; else as GetMatrix.
    virtual void GetScaledMatrix(tMatrix4& matrix) = 0;

    // The mean of the selected nodes' world translations; zero for an empty selection.
    tVec3& GetSelectionCentre(tVec3& centre) const;
    // Each node reaches its distance from the centre plus its local box's radius at the longest of its
    // world axes; a node without a box reaches its distance alone. 0 for an empty selection.
    float GetSelectionRadius() const;

    cEditorCtrl& GetEditorCtrl() const { return *m_EditorCtrl; }

private:
    cEditorCtrl* m_EditorCtrl;
};
