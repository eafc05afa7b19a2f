// cEditorModeVertexMove: the move mode with vertex snapping. With left Ctrl held over a selected
// object, the vertex of its geometry nearest the mouse ray (within one world unit) is grabbed and
// marked by a small white box; a drag then moves the whole selection so that this vertex lands on the
// vertex nearest the mouse ray of the other object under the mouse (the grabbed object itself is left
// out of that pick). Between targets, or with nothing grabbed, it moves as the move mode does. It moves
// whole objects and edits no vertex. Main thread only.
#pragma once

#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Scene/TNode.h"

class cEditorModeVertexMove : public cEditorModeMove
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorModeVertexMove)

    static constexpr float kVertexLimit = 1.0f;
    static constexpr float kMarkerSize = 0.1f;

    explicit cEditorModeVertexMove(cEditorCtrl& owner);
    ~cEditorModeVertexMove() override;

    void Render() override;
    void OnMouseMove(cMouseEvent* event) override;
    void ApplyDrag() override;
    void NotifyBegin() override;

    // Grabs the vertex under the mouse when left Ctrl is held over a selected object; else lets go.
    void UpdateHover();
    // The nearest model under the mouse and its vertex nearest the mouse ray; the outputs are left as
    // they were when there is none.
    bool PickVertex(tRefPtr<cTNode>& node, tVec3& point);

    bool HasPick() const { return m_HasPick; }
    bool IsMarkerShown() const { return m_MarkerShown; }
    const tVec3& GetGrabbedPoint() const { return m_Grabbed; }
    const tRefPtr<cTNode>& GetPickedNode() const { return m_Picked; }
    EditorPrimBBox& GetMarker() { return m_Marker; }

private:
    void ShowMarker(const tVec3& at);

    tVec3 m_Grabbed;
    // The grabbed vertex in the picked node's own space.
    tVec3 m_Anchor;
    tRefPtr<cTNode> m_Picked;
    bool m_HasPick = false;
    bool m_MarkerShown = false;
    EditorPrimBBox m_Marker;
};
