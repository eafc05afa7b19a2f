/*
 * Derives the selection's mean position and a radius about it from the control's current selection
 * on each call, with nothing cached. GetSelectionRadius calls GetSelectionCentre first, since it
 * measures every distance from that point.
 */
#include "Libs/Editor/Views/EditorRCS.h"

#include <algorithm>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TNode.h"

QV_DEFINE_DESCRIPTOR(cEditorRCS, cObject, NotCreatable)

tVec3& cEditorRCS::GetSelectionCentre(tVec3& centre) const
{
    centre = tVec3();
    const std::vector<tRefPtr<cTNode>>& selection = m_EditorCtrl->GetSelection();
    int32_t count = 0;
    for (const tRefPtr<cTNode>& node : selection)
    {
        if (!node)
            continue;
        centre += EditorNodePosition(*node);
        ++count;
    }
    // Null entries were not counted, so the mean covers just the nodes present; with a count of 0
    // the division is skipped and the centre stays zero.
    if (count > 0)
        centre = centre * (1.0f / float(count));
    return centre;
}

float cEditorRCS::GetSelectionRadius() const
{
    const std::vector<tRefPtr<cTNode>>& selection = m_EditorCtrl->GetSelection();
    tVec3 centre;
    GetSelectionCentre(centre);
    float radius = 0.0f;
    bool first = true;
    for (const tRefPtr<cTNode>& node : selection)
    {
        if (!node)
            continue;
        const tMatrix4& world = node->GetWorldMatrix();
        // The box radius is in local units, so the longest world axis scales it: axes of length 1,
        // 2 and 1 with radius 3 at distance 4 give a reach of 10.
        const float k = std::max({tVec3(world[0], world[1], world[2]).Length(),
                                  tVec3(world[4], world[5], world[6]).Length(),
                                  tVec3(world[8], world[9], world[10]).Length()});
        float reach = (EditorNodePosition(*node) - centre).Length();
        if (const tBoundingBox* box = EditorNodeBox(*node))
            reach += k * box->radius;
        radius = first ? reach : std::max(radius, reach);
        first = false;
    }
    return radius;
}
