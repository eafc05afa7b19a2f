// The four reference coordinate systems the editor control chooses from (index 0 grid, 1 view, 2 local,
// 3 world). Each reads the control's selection, its pivot choice and the current view at every call and
// keeps nothing. The pivot choice puts the origin: 0 the selection's centre, 1 the first selected node,
// anything else the system's own origin (the world origin; the camera for the view system). GetMatrix
// gives unit axes, GetScaledMatrix the source's own lengths; a zero axis stays a zero row. The fourth
// column is always (0, 0, 0, 1). Main thread only.
#pragma once

#include "Libs/Editor/Views/EditorRCS.h"

// The world's axes at the pivot.
class cEditorRCSWorld : public cEditorRCS
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorRCSWorld)
    using cEditorRCS::cEditorRCS;
    void GetMatrix(tMatrix4& matrix) override;
    void GetScaledMatrix(tMatrix4& matrix) override { GetMatrix(matrix); }
};

// The world's frame as well: the grid's own place and turn are not taken into account.
class cEditorRCSGrid : public cEditorRCS
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorRCSGrid)
    using cEditorRCS::cEditorRCS;
    void GetMatrix(tMatrix4& matrix) override;
    void GetScaledMatrix(tMatrix4& matrix) override { GetMatrix(matrix); }
};

// The current view's camera axes (right, up, forward); its own origin is the camera's position.
class cEditorRCSView : public cEditorRCS
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorRCSView)
    using cEditorRCS::cEditorRCS;
    void GetMatrix(tMatrix4& matrix) override;
    void GetScaledMatrix(tMatrix4& matrix) override;

private:
    void Frame(tMatrix4& matrix, bool unitAxes);
};

// A single selected node's own frame at its position, whatever the pivot; the world's axes for none
// (at the world origin) or several (at the first node with pivot 1, else at the centre).
class cEditorRCSLocal : public cEditorRCS
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorRCSLocal)
    using cEditorRCS::cEditorRCS;
    void GetMatrix(tMatrix4& matrix) override;
    void GetScaledMatrix(tMatrix4& matrix) override;

private:
    void Frame(tMatrix4& matrix, bool unitAxes);
};
