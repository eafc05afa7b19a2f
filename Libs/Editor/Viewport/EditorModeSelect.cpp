/*
 * Queues mouse gestures as records and turns them into selection changes in Update. A press leaves
 * a kPhasePress record and a release after a drag a kPhaseBand record, each with the Shift state
 * read at that moment. Update works through them in order, so a drag's press has already acted on
 * the selection when its band adds nodes. BandVolume and CollectInside find those nodes,
 * AnnounceChange tells of a change, and the finishing events follow once the queue is done.
 */
#include "Libs/Editor/Viewport/EditorModeSelect.h"

#include <algorithm>
#include <utility>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/Viewport.h"

QV_DEFINE_DESCRIPTOR(cEditorModeSelect, cEditorMode, NotCreatable)

namespace
{
// Picks respect the editor's hidden and locked flags.
constexpr uint32_t kSelectPickRespectFlags = 1;
constexpr float kSelectAxisCellShare = 0.5f;

// One report shared by all select modes. It is made at the first call, so it can be set even
// during another file's static initialisation.
std::function<void(int32_t)>& SelectionReport()
{
    static std::function<void(int32_t)> report;
    return report;
}
} // namespace

void cEditorModeSelect::SetSelectionReport(std::function<void(int32_t count)> report)
{
    SelectionReport() = std::move(report);
}

void cEditorModeSelect::AnnounceChange()
{
    if (SelectionReport())
        SelectionReport()(int32_t(GetOwner().GetSelection().size()));
    FireEditorEvent(kEditorEventSelectionChanged);
}

cEditorModeSelect::cEditorModeSelect(cEditorCtrl& owner) : cEditorMode(owner)
{
}

void cEditorModeSelect::Activate()
{
    m_State = kIdle;
    m_Press = tVec2();
    m_Current = tVec2();
    m_Records.clear();
    TakeOverPress();
    ListenToMouse();
}

void cEditorModeSelect::Deactivate()
{
    StopListening();
}

bool cEditorModeSelect::ShiftHeld()
{
    const cKeyboardDevice* keyboard = InputSystem::Get()->GetKeyboard();
    return keyboard != nullptr && keyboard->IsKeyDown(kKeyShift);
}

void cEditorModeSelect::OnButtonDown(cMouseEvent* event)
{
    // Presses are taken only from kIdle, so one that arrives between a release and the next Update
    // is dropped.
    if (event->type != kMouseLeftDown || m_State != kIdle)
        return;
    m_Press = m_Current = GetOwner().GetMousePosition();
    m_State = kPressed;
    m_Records.push_back(tRecord{ShiftHeld(), kPhasePress, m_Press, m_Current});
    FireEditorEvent(kEditorEventSelectPress);
}

void cEditorModeSelect::OnMouseMove(cMouseEvent*)
{
    // There is no distance threshold: the first move event after the press makes it a drag, and
    // the release then adds a band record.
    if (m_State == kPressed)
        m_State = kDragging;
    m_Current = GetOwner().GetMousePosition();
    FireEditorEvent(kEditorEventSelectPointerMoved);
}

void cEditorModeSelect::OnButtonUp(cMouseEvent* event)
{
    if (event->type != kMouseLeftUp)
        return;
    m_Current = GetOwner().GetMousePosition();
    if (m_State == kDragging)
        m_Records.push_back(tRecord{ShiftHeld(), kPhaseBand, m_Press, m_Current});
    // Also from idle: the press went to another mode, and the host still hears the end.
    m_State = kReleased;
}

void cEditorModeSelect::ApplyPress(const tRecord& record)
{
    cEditorCtrl& control = GetOwner();
    const tRefPtr<cTNode> hit = control.PickUnderMouse(record.Press, kSelectPickRespectFlags);
    bool changed = false;
    // Empty ground clears the selection even with Shift held.
    if (!hit)
        changed = control.ClearSelection() > 0;
    else if (!record.Shift)
    {
        // Anything cleared counts as a change, even if Select puts the same node back. Select
        // stands first in the || that follows, so it runs when changed is already true.
        changed = control.ClearSelection() > 0;
        changed = control.Select(hit) || changed;
    }
    else
        changed = control.ToggleSelection(hit) != 0;
    if (changed)
        AnnounceChange();
}

// Builds one plane per edge of the band from the rays through its corners, with each normal turned
// to the inside. There is no near or far plane, so distance along the view does not limit the
// band.
tEditorBandVolume cEditorModeSelect::BandVolume(const cEditorCtrl& control, const tVec2& a, const tVec2& b)
{
    // The two points may be any opposite corners: (0.6, 0.2) and (0.3, 0.5) give low (0.3, 0.2)
    // and high (0.6, 0.5). The four corners then run round the rectangle, so neighbours in the
    // array share an edge.
    const tVec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    const tVec2 high(std::max(a.x, b.x), std::max(a.y, b.y));
    const tVec2 corners[4] = {low, tVec2(high.x, low.y), high, tVec2(low.x, high.y)};
    const tVec3 origin = control.GetMouseRayOrigin(tVec2(0.5f, 0.5f));
    tVec3 rays[4];
    tVec3 starts[4];
    tVec3 inward;
    for (int32_t i = 0; i < 4; ++i)
    {
        rays[i] = control.GetMouseRayDirection(corners[i]);
        starts[i] = control.GetMouseRayOrigin(corners[i]);
        inward = inward + starts[i];
    }
    inward = inward * 0.25f;
    tEditorBandVolume volume;
    for (int32_t i = 0; i < 4; ++i)
    {
        const int32_t j = (i + 1) % 4;
        // A perspective camera's corner rays meet at its eye; a parallel camera's are parallel, and its
        // side planes run through the corners' own starts instead, or every band there would be empty.
        const tVec3 side = starts[j] - starts[i];
        tVec3 normal = side.LengthSquared() > 0.0f ? side.Cross(rays[i]) : rays[i].Cross(rays[j]);
        const float length = normal.Length();
        // A band without width or height makes a zero cross product. The default volume has zero
        // normals and distances, and since Contains asks for more than 0 it rejects every point.
        if (length <= 0.0f)
            return tEditorBandVolume();
        normal = normal * (1.0f / length);
        const tVec3 through = side.LengthSquared() > 0.0f ? starts[i] : origin;
        // Towards the band's inside: the opposite corners lie on the positive side.
        const tVec3 opposite = side.LengthSquared() > 0.0f ? inward : rays[(i + 2) % 4] + rays[(i + 3) % 4];
        // In perspective the planes pass through the eye, so the sum of the two opposite corner
        // rays is enough to tell which side is inside.
        const float facing = side.LengthSquared() > 0.0f ? normal.Dot(opposite - through) : normal.Dot(opposite);
        if (facing < 0.0f)
            normal = normal * -1.0f;
        volume.Normal[i] = normal;
        volume.Distance[i] = normal.Dot(through);
    }
    return volume;
}

void cEditorModeSelect::CollectInside(const tEditorBandVolume& volume, const cTScene& scene,
                                      const std::vector<tRefPtr<cTNode>>& selection,
                                      std::vector<tRefPtr<cTNode>>& found)
{
    // Membership only, so the order of the addresses decides nothing: the list keeps the scene's order.
    std::vector<const cTNode*> selected;
    selected.reserve(selection.size());
    for (const tRefPtr<cTNode>& node : selection)
        selected.push_back(node.Get());
    // The binary_search in the loop relies on this order.
    std::sort(selected.begin(), selected.end());
    for (const tNodeRef<cTNode>& root : scene.GetRoots())
    {
        cTNode* node = root.Get();
        if (node == nullptr)
            continue;
        // The planes first: most nodes of a level lie outside a band.
        const tMatrix4& world = node->GetWorldMatrix();
        if (!volume.Contains(tVec3(world[12], world[13], world[14])) || EditorNodeBox(*node) == nullptr ||
            std::binary_search(selected.begin(), selected.end(), static_cast<const cTNode*>(node)))
            continue;
        found.emplace_back(node);
    }
}

void cEditorModeSelect::ApplyBand(const tRecord& record)
{
    cEditorCtrl& control = GetOwner();
    const cTViewport* viewport = control.GetGameViewport();
    const cTScene* scene = viewport != nullptr ? viewport->GetScene() : nullptr;
    if (scene == nullptr)
        return;
    m_Found.clear();
    CollectInside(BandVolume(control, record.Press, record.Current), *scene, control.GetSelection(), m_Found);
    if (control.SelectMany(m_Found) > 0)
        AnnounceChange();
    // Drops the references, so the mode keeps no node alive between bands.
    m_Found.clear();
}

void cEditorModeSelect::Update()
{
    // Indexed: a listener of SelectionChanged may end the mode, whose Activate empties the queue.
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        // A copy, because the record itself goes when a listener empties the queue during the
        // call.
        const tRecord record = m_Records[i];
        if (record.Phase == kPhasePress)
            ApplyPress(record);
        else
            ApplyBand(record);
    }
    m_Records.clear();
    if (m_State == kDragging)
    {
        m_Band.m_X0 = m_Press.x;
        m_Band.m_Y0 = m_Press.y;
        m_Band.m_X1 = m_Current.x;
        m_Band.m_Y1 = m_Current.y;
        m_Band.Update();
    }
    else if (m_State == kReleased)
    {
        FireEditorEvent(kEditorEventSelectFinished);
        FireEditorEvent(kEditorEventModeFinished);
        m_State = kIdle;
    }
    const cEditorCtrl& control = GetOwner();
    const tVec3 grid = control.GetGridSize();
    // One cell's size, or the whole side when the grid has no segments. Cells of 10 by 6 make an
    // axis of 0.5 * 6 = 3.
    const float cellY = control.GetGridSegmentY() > 0 ? grid.y / float(control.GetGridSegmentY()) : grid.y;
    const float cellX = control.GetGridSegmentX() > 0 ? grid.x / float(control.GetGridSegmentX()) : grid.x;
    m_Axis.m_Size = kSelectAxisCellShare * std::min(cellY, cellX);
    m_Axis.SetMatrix(AxisFrame());
    m_Axis.Update();
}

tMatrix4 cEditorModeSelect::AxisFrame() const
{
    tMatrix4 frame = tMatrix4::Identity;
    if (cEditorRCS* system = GetOwner().GetCurrentRCS())
    {
        system->GetMatrix(frame);
        return frame;
    }
    const std::vector<tRefPtr<cTNode>>& selection = GetOwner().GetSelection();
    // Returning here also keeps the division by the selection's size away from zero.
    if (selection.empty())
        return frame;
    tVec3 centre;
    for (const tRefPtr<cTNode>& node : selection)
        centre = centre + EditorNodePosition(*node);
    centre = centre * (1.0f / float(selection.size()));
    frame[12] = centre.x;
    frame[13] = centre.y;
    frame[14] = centre.z;
    return frame;
}

void cEditorModeSelect::Render()
{
    m_Axis.Draw();
}

void cEditorModeSelect::RenderOverlay()
{
    if (m_State == kDragging)
        m_Band.Draw();
}
