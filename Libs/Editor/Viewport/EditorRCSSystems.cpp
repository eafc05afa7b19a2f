/*
 * Builds the 4x4 matrices of the editor's reference systems, three rows of axes followed by a row
 * for the origin. World and grid always take the constant world axes; view and local read theirs
 * from a camera or node matrix in Frame, whose flag decides between unit axes (GetMatrix) and the
 * source's lengths (GetScaledMatrix). The origin comes from RcsPivot except in the local system,
 * which makes its own choice. RcsWrite then puts the parts together.
 */
#include "Libs/Editor/Viewport/EditorRCSSystems.h"

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cEditorRCSWorld, cEditorRCS, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorRCSGrid, cEditorRCS, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorRCSView, cEditorRCS, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorRCSLocal, cEditorRCS, NotCreatable)

namespace
{
// The first selected node, or null.
cTNode* RcsFirstNode(const cEditorCtrl& ctrl)
{
    const std::vector<tRefPtr<cTNode>>& selection = ctrl.GetSelection();
    return selection.empty() ? nullptr : selection.front().Get();
}

// The origin the control's pivot choice gives, the system's own when the choice names none.
tVec3 RcsPivot(const cEditorRCS& rcs, const tVec3& own)
{
    // Choice 1 with nothing selected falls through to the system's own origin, just as an unknown
    // choice does.
    const cEditorCtrl& ctrl = rcs.GetEditorCtrl();
    tVec3 centre;
    if (ctrl.m_PivotChoice == 0)
        return rcs.GetSelectionCentre(centre);
    if (cTNode* first = RcsFirstNode(ctrl); ctrl.m_PivotChoice == 1 && first != nullptr)
        return EditorNodePosition(*first);
    return own;
}

void RcsWrite(tMatrix4& matrix, const tVec3 (&axes)[3], const tVec3& origin)
{
    matrix = tMatrix4(axes[0].x, axes[0].y, axes[0].z, 0, axes[1].x, axes[1].y, axes[1].z, 0, axes[2].x, axes[2].y,
                      axes[2].z, 0, origin.x, origin.y, origin.z, 1);
}

void RcsAxesOf(const tMatrix4& source, bool unitAxes, tVec3 (&axes)[3])
{
    for (int32_t row = 0; row < 3; ++row)
    {
        // Four floats to a row: row 1 reads elements 4, 5 and 6, and element 7 is skipped.
        const tVec3 axis(source[row * 4], source[row * 4 + 1], source[row * 4 + 2]);
        axes[row] = unitAxes ? axis.Normalized() : axis;
    }
}

constexpr tVec3 kRcsWorldAxes[3] = {tVec3(1, 0, 0), tVec3(0, 1, 0), tVec3(0, 0, 1)};
} // namespace

void cEditorRCSWorld::GetMatrix(tMatrix4& matrix)
{
    RcsWrite(matrix, kRcsWorldAxes, RcsPivot(*this, tVec3()));
}

void cEditorRCSGrid::GetMatrix(tMatrix4& matrix)
{
    RcsWrite(matrix, kRcsWorldAxes, RcsPivot(*this, tVec3()));
}

void cEditorRCSView::Frame(tMatrix4& matrix, bool unitAxes)
{
    const tMatrix4& camera = GetEditorCtrl().GetCurrentView().GetViewMatrix();
    tVec3 axes[3];
    RcsAxesOf(camera, unitAxes, axes);
    // Elements 12 to 14 are the camera matrix's translation row, used when the pivot choice yields
    // no other origin.
    RcsWrite(matrix, axes, RcsPivot(*this, tVec3(camera[12], camera[13], camera[14])));
}

void cEditorRCSView::GetMatrix(tMatrix4& matrix)
{
    Frame(matrix, true);
}

void cEditorRCSView::GetScaledMatrix(tMatrix4& matrix)
{
    Frame(matrix, false);
}

void cEditorRCSLocal::Frame(tMatrix4& matrix, bool unitAxes)
{
    const cEditorCtrl& ctrl = GetEditorCtrl();
    const std::vector<tRefPtr<cTNode>>& selection = ctrl.GetSelection();
    if (selection.empty())
    {
        RcsWrite(matrix, kRcsWorldAxes, tVec3());
        return;
    }
    // A lone node ignores the pivot choice. A lone null entry fails this test and goes on to the
    // centre below.
    if (selection.size() == 1 && selection.front())
    {
        cTNode& node = *selection.front();
        tVec3 axes[3];
        RcsAxesOf(node.GetWorldMatrix(), unitAxes, axes);
        RcsWrite(matrix, axes, EditorNodePosition(node));
        return;
    }
    tVec3 centre;
    GetSelectionCentre(centre);
    cTNode* first = RcsFirstNode(ctrl);
    // The world axes are already unit length, so unitAxes changes nothing on this path.
    RcsWrite(matrix, kRcsWorldAxes, ctrl.m_PivotChoice == 1 && first != nullptr ? EditorNodePosition(*first) : centre);
}

void cEditorRCSLocal::GetMatrix(tMatrix4& matrix)
{
    Frame(matrix, true);
}

void cEditorRCSLocal::GetScaledMatrix(tMatrix4& matrix)
{
    Frame(matrix, false);
}
