/*
 * Runs the editor's viewport: it owns tables of views, modes and coordinate systems, keeps one
 * view and one mode current, holds the selection and draws each frame in five passes. Mouse moves
 * arrive through an input listener and become a position from 0 to 1 inside the game viewport,
 * which the picking and ray methods take as input. Activate hooks the control up and Deactivate
 * undoes it; QueueDrawable and Render do nothing while it is inactive. Render lends the game
 * viewport's rectangle and camera to the helper viewports, fires an event in each pass and empties
 * the draw queue at the end.
 */
#include "Libs/Editor/Frame/EditorCtrl.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/Viewport/EditorModeRotate.h"
#include "Libs/Editor/Viewport/EditorModeScale.h"
#include "Libs/Editor/Viewport/EditorModeSelect.h"
#include "Libs/Editor/Viewport/EditorModeVertexMove.h"
#include "Libs/Editor/Viewport/EditorPrimText.h"
#include "Libs/Editor/Viewport/EditorRCSSystems.h"
#include "Libs/Editor/Viewport/EditorViewModes.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/Views/EditorModePlace.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Runtime/Exception.h"
#include "Libs/Scene/Engine.h"
#include "Libs/Scene/FileLoader.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TLight.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TRender.h"
#include "Platform/System/DebugOutput.h"

namespace
{
// Floors for the two ends of the scale range. The upper end cannot drop below 1, so a scale of 1
// is never above the range.
constexpr float kEditorMinScale = 0.0001f;
constexpr float kEditorMinMaxScale = 1.0f;
constexpr float kEditorPitchLimit = 89.0f;
constexpr float kEditorZoomMargin = 1.5f;
// The renderer's bit of a viewport's second render value that keeps the colour already drawn.
constexpr uint32_t kEditorKeepColour = 1;
constexpr const char* kEditorTextFace = "Arial";
constexpr int32_t kEditorTextPixels = 24;

// The control activated last. Activating a second control takes this over without deactivating the
// first, which is why Deactivate clears it only when it still points to itself.
cEditorCtrl* g_ActiveEditorCtrl = nullptr;

// Lets the range setters accept their ends in either order: (5, 2) becomes (2, 5).
tVec2 SortedPair(const tVec2& range)
{
    return tVec2(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Rows 0 to 2 of a frame are its axes and row 3 is its translation, at elements 12 to 14. The
// fourth element of the row is left out.
tVec3 EditorFrameRow(const tMatrix4& frame, int32_t row)
{
    return tVec3(frame[row * 4], frame[row * 4 + 1], frame[row * 4 + 2]);
}

// Only the translation: the node keeps its own turn and scale.
void PlaceEditorNodeAtEye(cTNode& node, cTCamera& camera)
{
    // The eye's world position is written into the local matrix, so the node must have no parent
    // that moves it. InvalidateTransforms has to follow the write, since the matrix is changed in
    // place behind the node's back.
    const tMatrix4& eye = camera.GetWorldMatrix();
    tMatrix4& place = node.GetLocalMatrixForWriting();
    place[12] = eye[12];
    place[13] = eye[13];
    place[14] = eye[14];
    node.InvalidateTransforms();
}
} // namespace

QV_DEFINE_DESCRIPTOR(cEditorCtrl, cObject, Creatable, &cEditorCtrl::DescribeClass)

void cEditorCtrl::DescribeClass(cClassDescriptor& descriptor)
{
    using T = cEditorCtrl;
    // Each property names its getter and setter, so a value set through reflection gets the same
    // sorting and clamping as one set from code.
    descriptor.AddProperty(cProperty::InitColor<&T::GetBackgroundColor, &T::SetBackgroundColor>("BackgroundColor"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitString<&T::GetBackgroundModel, &T::SetBackgroundModel>("BackgroundModel"))
        ->SetAttribute(kAttributeEditor, new cFileNameAttribute(kBackgroundModelFilter));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetScaleMinMax, &T::SetScaleMinMax>("ScaleMinMax"));
    descriptor.AddProperty(
        cProperty::InitVec3<&T::GetCameraScrollSpeed, &T::SetCameraScrollSpeed>("CameraScrollSpeed"));
    descriptor.AddProperty(
        cProperty::InitVec2<&T::GetCameraPitchMinMax, &T::SetCameraPitchMinMax>("CameraPitchMinMax"));
    // The limits are only attached to the property as an attribute; SetCameraDistanceMinMax itself
    // sorts the pair and does not enforce them.
    descriptor
        .AddProperty(
            cProperty::InitVec2<&T::GetCameraDistanceMinMax, &T::SetCameraDistanceMinMax>("CameraDistanceMinMax"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(0.0001f, 100000000.0f));
    descriptor.AddProperty(cProperty::InitVec2<&T::GetCameraDistanceSpeedMinMax, &T::SetCameraDistanceSpeedMinMax>(
        "CameraDistanceSpeedMinMax"));
    descriptor.AddProperty(cProperty::InitVec3<&T::GetGridSize, &T::SetGridSize>("GridSize"));
    descriptor.AddProperty(cProperty::InitInt<&T::GetGridSegmentX, &T::SetGridSegmentX>("GridSegmentX"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 15000.0f));
    descriptor.AddProperty(cProperty::InitInt<&T::GetGridSegmentY, &T::SetGridSegmentY>("GridSegmentY"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 15000.0f));
    descriptor.AddProperty(cProperty::InitInt<&T::GetGridSegmentZ, &T::SetGridSegmentZ>("GridSegmentZ"))
        ->SetAttribute(kAttributeLimits, new cMinMaxAttribute(1.0f, 15000.0f));
    descriptor.AddProperty(cProperty::InitColor<&T::GetGridColor, &T::SetGridColor>("GridColor"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitColor<&T::GetGridColorAxis, &T::SetGridColorAxis>("GridColorAxis"))
        ->SetAttribute(kAttributeEditor, new cColorEditAttribute);
    descriptor.AddProperty(cProperty::InitVec3<&T::GetGridPosition, &T::SetGridPosition>("GridPosition"));
}

// Fills the tables that GetCurrentView and GetCurrentMode read. Mode slots from the place mode on
// first get a pending object, and the real modes then replace theirs, so a mode index without a
// class of its own still has an object to call. The control starts inactive: no input listener is
// added here.
cEditorCtrl::cEditorCtrl()
{
    m_Views[kEditorViewLeft] = std::make_unique<cEditorViewLeft>(*this);
    m_Views[kEditorViewRight] = std::make_unique<cEditorViewRight>(*this);
    m_Views[kEditorViewTop] = std::make_unique<cEditorViewTop>(*this);
    m_Views[kEditorViewBottom] = std::make_unique<cEditorViewBottom>(*this);
    m_Views[kEditorViewFront] = std::make_unique<cEditorViewFront>(*this);
    m_Views[kEditorViewBack] = std::make_unique<cEditorViewBack>(*this);
    m_Views[kEditorViewPerspective] = std::make_unique<cEditorViewPerspective>(*this);
    m_Views[kEditorViewGame] = std::make_unique<cEditorViewGame>(*this);
    m_Modes[kEditorModeNone] = std::make_unique<cEditorModeNone>(*this);
    // The place mode is idle like the none mode; the others take over the press that chose them.
    for (int32_t i = kEditorModePlace; i < kEditorModeCount; ++i)
        m_Modes[size_t(i)] = std::make_unique<cEditorModePending>(*this, i != kEditorModePlace);
    // The position in this list is the index GetRCS takes: 0 grid, 1 view, 2 local, 3 world.
    m_Systems = {std::make_unique<cEditorRCSGrid>(*this), std::make_unique<cEditorRCSView>(*this),
                 std::make_unique<cEditorRCSLocal>(*this), std::make_unique<cEditorRCSWorld>(*this)};
    // Assigning to a slot destroys the pending object in it, so these lines must stay below the
    // loop; above it, the loop would overwrite the real modes.
    m_Modes[kEditorModeSelect] = std::make_unique<cEditorModeSelect>(*this);
    m_Modes[kEditorModeViewFov] = std::make_unique<cEditorModeViewFOV>(*this);
    m_Modes[kEditorModeViewMove] = std::make_unique<cEditorModeViewMove>(*this);
    m_Modes[kEditorModeViewZoom] = std::make_unique<cEditorModeViewZoom>(*this);
    m_Modes[kEditorModeViewRotate] = std::make_unique<cEditorModeViewRotate>(*this);
    m_Modes[kEditorModeMove] = std::make_unique<cEditorModeMove>(*this);
    m_Modes[kEditorModeRotate] = std::make_unique<cEditorModeRotate>(*this);
    m_Modes[kEditorModeScale] = std::make_unique<cEditorModeScale>(*this);
    m_Modes[kEditorModeVertexMove] = std::make_unique<cEditorModeVertexMove>(*this);
    m_Modes[kEditorModePlace] = std::make_unique<cEditorModePlace>(*this);
    m_Text = std::make_unique<EditorPrimText>(cString(kEditorTextFace), kEditorTextPixels);
    m_Headlight = new cTLight();
    m_Headlight->Register();
    ReadScreenSize();
}

// Keeps the last good size when there is no renderer or it reports a zero or negative side. The
// mouse and pixel conversions divide by this size, so a zero must not get in.
void cEditorCtrl::ReadScreenSize()
{
    if (g_Render == nullptr)
        return;
    int32_t width = 0;
    int32_t height = 0;
    g_Render->GetScreenSize(width, height);
    if (width > 0 && height > 0)
        m_ScreenSize = tVec2(float(width), float(height));
}

// The input system holds a pointer to this control while it is active, so the listener has to go
// before the object does.
cEditorCtrl::~cEditorCtrl()
{
    Deactivate();
    if (g_ActiveEditorCtrl == this)
        g_ActiveEditorCtrl = nullptr;
}

cEditorCtrl* cEditorCtrl::GetActive()
{
    return g_ActiveEditorCtrl;
}

// The name is kept even if loading fails, so the property reads back what was set. The old model
// is dropped first: an empty name, a missing loader or a failed load all end with no background.
void cEditorCtrl::SetBackgroundModel(const cString& name)
{
    m_BackgroundModelName = name;
    m_BackgroundModel = nullptr;
    if (name.IsEmpty() || g_FileLoader == nullptr)
        return;
    try
    {
        tRefPtr<cTObject> loaded = g_FileLoader->LoadFile(name, 0);
        // A file whose object is not a cTNode yields null here and so leaves no background,
        // without a message.
        m_BackgroundModel = tRefPtr<cTNode>(dynamic_cast<cTNode*>(loaded.Get()));
    }
    catch (cException* exception)
    {
        cString text;
        text.Format("cEditorCtrl: cannot load the background model %s: %s\n", name.GetText(),
                    exception->GetText().GetText());
        Platform::DebugOutput(text.GetText());
        // The exception is thrown as a pointer, so this handler owns it; it is freed only after
        // its text has gone into the message.
        delete exception;
    }
}

// Sorts first and then raises each end to its own floor, which keeps the lower end below or equal
// to the upper. (0.5, 0.2) becomes (0.2, 1), and (5, 0) becomes (0.0001, 5).
void cEditorCtrl::SetScaleMinMax(const tVec2& range)
{
    const tVec2 sorted = SortedPair(range);
    m_ScaleMinMax = tVec2(std::max(sorted.x, kEditorMinScale), std::max(sorted.y, kEditorMinMaxScale));
}

// Clamping after sorting cannot reverse the pair: (120, -30) sorts to (-30, 120) and ends as (-30,
// 89).
void cEditorCtrl::SetCameraPitchMinMax(const tVec2& range)
{
    const tVec2 sorted = SortedPair(range);
    m_CameraPitchMinMax = tVec2(std::clamp(sorted.x, -kEditorPitchLimit, kEditorPitchLimit),
                                std::clamp(sorted.y, -kEditorPitchLimit, kEditorPitchLimit));
}

void cEditorCtrl::SetCameraDistanceMinMax(const tVec2& range)
{
    m_CameraDistanceMinMax = SortedPair(range);
}

void cEditorCtrl::SetCameraDistanceSpeedMinMax(const tVec2& range)
{
    m_CameraDistanceSpeedMinMax = SortedPair(range);
}

// A second call returns at once, so the input listener is not added twice.
void cEditorCtrl::Activate()
{
    if (m_Active)
        return;
    // Set before the view and mode are activated, so that a drawable they queue from Activate is
    // accepted and GetActive already returns this control.
    m_Active = true;
    g_ActiveEditorCtrl = this;
    ReadScreenSize();
    GetCurrentView().Activate();
    GetCurrentMode().Activate();
    InputSystem::Get()->AddListener<cEditorCtrl>(this, &cEditorCtrl::OnInput);
}

void cEditorCtrl::Deactivate()
{
    if (!m_Active)
        return;
    m_Active = false;
    if (g_ActiveEditorCtrl == this)
        g_ActiveEditorCtrl = nullptr;
    // Passes 1 and 2 are the helper viewports that Render gives a camera; letting go here keeps
    // them from holding on to it while the control is idle.
    m_PassViewports[1].SetCamera(nullptr);
    m_PassViewports[2].SetCamera(nullptr);
    GetCurrentView().Deactivate();
    GetCurrentMode().Deactivate();
    InputSystem::Get()->RemoveListener(static_cast<const void*>(this));
    // Nothing queued now would be drawn.
    m_DrawQueue.clear();
}

// An active control is switched off and on around the change, so the view and mode shut down while
// the old viewport is still set and start up with the new one. Null is accepted: drawing and
// picking then do nothing.
void cEditorCtrl::SetGameViewport(cTViewport* viewport)
{
    if (viewport == m_GameViewport)
        return;
    const bool wasActive = m_Active;
    Deactivate();
    m_GameViewport = viewport;
    if (wasActive)
        Activate();
}

namespace
{
// One receiver shared by all controls, held in a function-local static so that it exists whenever
// it is first asked for.
std::function<void(int32_t)>& EditorCtrlViewReport()
{
    static std::function<void(int32_t)> report;
    return report;
}
} // namespace

// Choosing the current view again does nothing and sends no report. The view's Deactivate and
// Activate are called only on an active control, but the report goes out either way.
void cEditorCtrl::SetView(int32_t index)
{
    if (index == m_ViewIndex)
        return;
    if (index < 0 || index >= kEditorViewCount)
    {
        // The flag is shared with SetMode, so one control writes this message once, whichever of
        // the two indices was bad first.
        if (!m_ReportedBadIndex)
            Platform::DebugOutput("cEditorCtrl: a view or mode index outside the tables is ignored\n");
        m_ReportedBadIndex = true;
        return;
    }
    if (m_Active)
    {
        // The index is stored after both calls, so during the new view's Activate GetCurrentView
        // still returns the old view. SetMode does this the other way round.
        GetCurrentView().Deactivate();
        GetView(index).Activate();
    }
    m_ViewIndex = index;
    if (EditorCtrlViewReport())
        EditorCtrlViewReport()(index);
}

// Replaces the earlier receiver; an empty function turns the report off.
void cEditorCtrl::SetViewReport(std::function<void(int32_t view)> report)
{
    EditorCtrlViewReport() = std::move(report);
}

void cEditorCtrl::SetMode(int32_t index)
{
    if (index == m_ModeIndex)
        return;
    if (index < 0 || index >= kEditorModeCount)
    {
        if (!m_ReportedBadIndex)
            Platform::DebugOutput("cEditorCtrl: a view or mode index outside the tables is ignored\n");
        m_ReportedBadIndex = true;
        return;
    }
    // Stored first: a mode that fires from its Activate (a press taken over) sees itself current.
    const int32_t previous = m_ModeIndex;
    m_ModeIndex = index;
    if (m_Active)
    {
        // The old mode is reached through the saved index because GetCurrentMode already gives the
        // new one.
        GetMode(previous).Deactivate();
        GetMode(index).Activate();
    }
}

// Takes ownership in every case: with a bad index or a null object the table stays as it is and
// the passed view is destroyed on return.
void cEditorCtrl::SetViewObject(int32_t index, std::unique_ptr<cEditorView> view)
{
    if (index < 0 || index >= kEditorViewCount || !view)
        return;
    // Replacing the current view of an active control needs the old one deactivated before the
    // assignment destroys it, and the new one activated once it is in the table. Other slots are
    // simply swapped.
    const bool current = m_Active && index == m_ViewIndex;
    if (current)
        GetCurrentView().Deactivate();
    m_Views[size_t(index)] = std::move(view);
    if (current)
        GetCurrentView().Activate();
}

// Follows the same steps as SetViewObject, including the ownership. Pointers or references to the
// replaced mode are dead afterwards.
void cEditorCtrl::SetModeObject(int32_t index, std::unique_ptr<cEditorMode> mode)
{
    if (index < 0 || index >= kEditorModeCount || !mode)
        return;
    const bool current = m_Active && index == m_ModeIndex;
    if (current)
        GetCurrentMode().Deactivate();
    m_Modes[size_t(index)] = std::move(mode);
    if (current)
        GetCurrentMode().Activate();
}

// Refuses null, a node without a box, and one that is hidden or locked. It does not look for an
// earlier entry, so a caller that may offer a node twice should use ToggleSelection.
bool cEditorCtrl::Select(const tRefPtr<cTNode>& node)
{
    if (m_SelectionLocked || !node || EditorNodeBox(*node) == nullptr || IsEditorHiddenOrLocked(*node))
        return false;
    m_Selection.push_back(node);
    return true;
}

// Counts only the nodes Select accepted: three nodes of which one is hidden give 2.
int32_t cEditorCtrl::SelectMany(const std::vector<tRefPtr<cTNode>>& nodes)
{
    if (m_SelectionLocked)
        return 0;
    int32_t added = 0;
    for (const tRefPtr<cTNode>& node : nodes)
        added += Select(node) ? 1 : 0;
    return added;
}

// Finds the node by address and fills its place with the last entry, so the order is not kept:
// removing A from A, B, C leaves C, B. Code must not rely on selection order after this.
bool cEditorCtrl::Deselect(const cTNode* node)
{
    if (m_SelectionLocked || m_Selection.empty())
        return false;
    const auto found = std::find_if(m_Selection.begin(), m_Selection.end(),
                                    [node](const tRefPtr<cTNode>& n) { return n.Get() == node; });
    if (found == m_Selection.end())
        return false;
    *found = m_Selection.back();
    m_Selection.pop_back();
    return true;
}

// Returns the change in the selection's size: -1 removed, 1 added, 0 when locked or refused.
// Trying the removal first is what keeps a second click from adding the node again.
int32_t cEditorCtrl::ToggleSelection(const tRefPtr<cTNode>& node)
{
    if (m_SelectionLocked)
        return 0;
    if (Deselect(node.Get()))
        return -1;
    return Select(node) ? 1 : 0;
}

// Returns how many entries went; 0 means either an empty or a locked selection.
int32_t cEditorCtrl::ClearSelection()
{
    if (m_SelectionLocked)
        return 0;
    const int32_t count = int32_t(m_Selection.size());
    m_Selection.clear();
    return count;
}

void cEditorCtrl::SetViewTarget(const tVec3& point)
{
    if (m_GameViewport != nullptr)
        GetCurrentView().SetPosition(point);
}

// Centres the view on the average of the node positions, then backs off by 1.5 times the radius
// that holds them all. Each node reaches its distance from the centre plus half its box diagonal.
// Two nodes at x 0 and 10 with box diagonals of 10 give centre 5, radius 5 + 5 = 10 and distance
// 15.
void cEditorCtrl::ZoomToSelection()
{
    if (m_Selection.empty())
        return;
    tVec3 centre;
    for (const tRefPtr<cTNode>& node : m_Selection)
        centre = centre + EditorNodePosition(*node);
    centre = centre * (1.0f / float(m_Selection.size()));
    float radius = 0.0f;
    for (const tRefPtr<cTNode>& node : m_Selection)
    {
        const tBoundingBox* box = EditorNodeBox(*node);
        const float own = box != nullptr ? (box->max - box->min).Length() * 0.5f : 0.0f;
        radius = std::max(radius, (EditorNodePosition(*node) - centre).Length() + own);
    }
    cEditorView& view = GetCurrentView();
    view.SetPosition(centre);
    view.SetDistance(radius * kEditorZoomMargin);
}

// Splits the point along the three axes of the view's grid frame, rounds each coordinate to the
// nearest cell line and adds the parts up again. This needs axes of unit length at right angles.
// The frame's translation is not used, so lines are counted from the world's origin.
void cEditorCtrl::SnapToGrid(tVec3& point) const
{
    const tMatrix4 frame = GetCurrentView().GetGridFrame();
    const float sizes[3] = {m_GridSize.x, m_GridSize.y, m_GridSize.z};
    tVec3 snapped;
    for (int32_t i = 0; i < 3; ++i)
    {
        const tVec3 axis = EditorFrameRow(frame, i);
        float coordinate = point.Dot(axis);
        // No cell along the axis (the grid wrapper lets a count of 0 through): the point keeps its
        // coordinate instead of becoming not-a-number.
        const float cell = m_GridSegments[i] > 0 ? sizes[i] / float(m_GridSegments[i]) : 0.0f;
        // Adding half a cell before floor rounds to the nearest line, for negative values too.
        // With size 10 and 5 segments the cell is 2: 3.2 gives floor(4.2 / 2) * 2 = 4, and -3.2
        // gives floor(-2.2 / 2) * 2 = -4.
        if (cell > 0.0f && std::isfinite(cell))
            coordinate = std::floor((coordinate + cell * 0.5f) / cell) * cell;
        snapped = snapped + axis * coordinate;
    }
    point = snapped;
}

tVec2 cEditorCtrl::ClampScreen(const tVec2& screen) const
{
    return tVec2(std::clamp(screen.x, 0.0f, 1.0f), std::clamp(screen.y, 0.0f, 1.0f));
}

// Takes a position from 0 to 1 with y running down, as OnInput stores it. Without a viewport the
// result is a default vector, not a direction.
tVec3 cEditorCtrl::GetMouseRayDirection(const tVec2& screen) const
{
    if (m_GameViewport == nullptr)
        return tVec3();
    // A parallel view looks straight ahead from every point of its picture.
    const tRefPtr<cTCamera> camera = m_GameViewport->GetCamera();
    if (camera && camera->IsOrthographic())
        return EditorFrameRow(camera->GetWorldMatrix(), 2).Normalized();
    // The viewport counts y upward, so 0.25 from the top is passed as 0.75.
    return m_GameViewport->GetPickRay(screen.x, 1.0f - screen.y);
}

// A perspective view has one origin for all its rays; a parallel view needs a different one for
// each screen position, since its directions are all the same.
tVec3 cEditorCtrl::GetMouseRayOrigin(const tVec2& screen) const
{
    if (m_GameViewport == nullptr)
        return tVec3();
    const tRefPtr<cTCamera> camera = m_GameViewport->GetCamera();
    if (!camera || !camera->IsOrthographic())
        return m_GameViewport->GetRayOrigin();
    // The point of the camera's plane under the screen position.
    const tMatrix4& inverse = m_GameViewport->GetInverseProjection();
    // Maps 0 to 1 onto -1 to 1 and turns y over: the screen position (0.75, 0.25) becomes (0.5,
    // 0.5).
    const float cx = 2.0f * (screen.x - 0.5f);
    const float cy = 2.0f * (0.5f - screen.y);
    // The usual homogeneous divide after the inverse projection, for a point of depth 0. A w of
    // zero falls back to a scale of 1 to avoid dividing by it.
    const float w = cx * inverse[3] + cy * inverse[7] + inverse[15];
    const float scale = w != 0.0f ? 1.0f / w : 1.0f;
    const tVec3 local((cx * inverse[0] + cy * inverse[4] + inverse[12]) * scale,
                      (cx * inverse[1] + cy * inverse[5] + inverse[13]) * scale, 0.0f);
    return camera->GetWorldMatrix().TransformPoint(local);
}

// Leaves the point untouched when the view finds no hit, so callers must check the result. A
// position outside the picture is picked at its nearest edge.
bool cEditorCtrl::PickPointOnGrid(tVec3& point, const tVec2& screen)
{
    if (m_GameViewport == nullptr)
        return false;
    EditorHit hit;
    if (!GetCurrentView().PickGridPoint(hit, ClampScreen(screen)))
        return false;
    point = hit.Point;
    return true;
}

tRefPtr<cTNode> cEditorCtrl::PickNodeAt(const tVec2& screen)
{
    if (m_GameViewport == nullptr)
        return nullptr;
    return GetCurrentView().PickBoundingSphere(ClampScreen(screen));
}

tRefPtr<cTNode> cEditorCtrl::PickUnderMouse(const tVec2& screen, uint32_t flags)
{
    if (m_GameViewport == nullptr)
        return nullptr;
    EditorHit hit;
    // The flags are reduced to yes or no: any bit set counts the same. The hit's details are
    // dropped and only the node is returned.
    return GetCurrentView().PickGeometry(hit, ClampScreen(screen), flags != 0);
}

bool cEditorCtrl::IntersectModel(const tRefPtr<cTNode>& node, const tVec3& origin, const tVec3& direction, float limit,
                                 tVec3& point)
{
    if (m_GameViewport == nullptr || !node)
        return false;
    const EditorRay ray{origin, direction};
    // The group test comes first, so a node that passes both casts is searched as a group. Any
    // other kind of node reports no hit.
    if (auto* group = dynamic_cast<cTGroup*>(node.Get()))
        return PickVertex(*group, ray, limit, point);
    if (auto* model = dynamic_cast<cTModel*>(node.Get()))
        return PickModelVertex(*model, ray, limit, point);
    return false;
}

// Converts a distance, not a position, so the viewport's left and top are not subtracted. On a
// screen 1000 wide with the viewport covering half, 50 pixels give 50 / 500 = 0.1. A viewport
// without extent gives a default vector instead of a division by zero.
tVec2 cEditorCtrl::PixelsToViewport(const tVec2& pixels) const
{
    if (m_GameViewport == nullptr || m_GameViewport->m_WidthFraction <= 0.0f ||
        m_GameViewport->m_HeightFraction <= 0.0f)
        return tVec2();
    return tVec2(pixels.x / (m_ScreenSize.x * m_GameViewport->m_WidthFraction),
                 pixels.y / (m_ScreenSize.y * m_GameViewport->m_HeightFraction));
}

void cEditorCtrl::OnInput(cMouseEvent* event)
{
    if (event == nullptr || event->type != kMouseMove || m_GameViewport == nullptr)
        return;
    // The program makes its controls before the window opens and the window may change its size since:
    // the screen's size is the renderer's at this move.
    ReadScreenSize();
    const cTViewport& viewport = *m_GameViewport;
    const float width = viewport.m_WidthFraction > 0.0f ? viewport.m_WidthFraction : 1.0f;
    const float height = viewport.m_HeightFraction > 0.0f ? viewport.m_HeightFraction : 1.0f;
    // The window's own pixels, as the picture has them: the event's are scaled to the interface's screen.
    const cMouseDevice* mouse = InputSystem::Get()->GetMouse();
    // The event's own coordinates serve only when there is no mouse device to ask.
    const float pixelX = mouse != nullptr ? mouse->GetLastX() : float(event->screenX);
    const float pixelY = mouse != nullptr ? mouse->GetLastY() : float(event->screenY);
    // With a screen 1000 wide and a viewport of left 0.5 and width 0.5, pixel 750 gives (0.75 -
    // 0.5) / 0.5 = 0.5. A mouse beyond the viewport is then clamped to its edge, so the stored
    // position does not tell that it has left.
    const float x = (pixelX / m_ScreenSize.x - viewport.m_Left) / width;
    const float y = (pixelY / m_ScreenSize.y - viewport.m_Top) / height;
    m_MousePosition = ClampScreen(tVec2(x, y));
}

// The reverse of the conversion in OnInput, but without clamping: true means only that a viewport
// was there, and the pixels may lie outside the picture.
bool cEditorCtrl::WorldToWindowPixels(const tVec3& point, tVec2& pixels)
{
    if (m_GameViewport == nullptr)
        return false;
    ReadScreenSize();
    const cTViewport& viewport = *m_GameViewport;
    const float width = viewport.m_WidthFraction > 0.0f ? viewport.m_WidthFraction : 1.0f;
    const float height = viewport.m_HeightFraction > 0.0f ? viewport.m_HeightFraction : 1.0f;
    // The projection's y runs upward, the mouse's downward.
    const tVec2 screen = m_GameViewport->ProjectToScreen(point);
    // Continuing the example of OnInput, 0.5 goes back to (0.5 * 0.5 + 0.5) * 1000 = 750.
    pixels = tVec2((screen.x * width + viewport.m_Left) * m_ScreenSize.x,
                   ((1.0f - screen.y) * height + viewport.m_Top) * m_ScreenSize.y);
    return true;
}

// Queues for one frame only; a lasting drawable must be queued again each time. Pass 0 is drawn
// with the effects, 1 in the game's view before the world and 2 in the overlay pass; another
// number is accepted but not drawn. The queue stores a bare pointer, so the object must live until
// Render is done or be taken out with ForgetDrawable.
bool cEditorCtrl::QueueDrawable(int32_t pass, EditorPrim* object)
{
    if (!m_Active || object == nullptr)
        return false;
    m_DrawQueue.emplace_back(pass, object);
    return true;
}

// Removes every entry of the object, as it may be queued more than once or for several passes. To
// be called before a queued drawable is destroyed.
void cEditorCtrl::ForgetDrawable(const EditorPrim* object)
{
    std::erase_if(m_DrawQueue, [object](const auto& entry) { return entry.second == object; });
}

cEventListener* cEditorCtrl::AddEditorListener(int32_t event, cEvent::cCallBack* callback)
{
    return m_Listeners.AddListener(event, cEventListener::kAnySubId, callback);
}

// Render fires 0 to 4, one at the start of each pass, so a listener's event number decides which
// viewport it draws into.
void cEditorCtrl::FireEditorEvent(int32_t event)
{
    m_Listeners.FireEventToListeners(event, cEventListener::kAnySubId);
}

// Text is gathered here and drawn in the last pass of Render, which then clears it, so lasting
// text must be added again for each frame.
void cEditorCtrl::AddText(const tVec2& position, const cString& text, uint32_t colour)
{
    m_Text->AddText(position, text, colour);
}

tVec2 cEditorCtrl::GetTextSize() const
{
    return tVec2(m_Text->m_ScaleX, m_Text->m_ScaleY);
}

void cEditorCtrl::SetTextSize(const tVec2& size)
{
    m_Text->m_ScaleX = size.x;
    m_Text->m_ScaleY = size.y;
}

void cEditorCtrl::DrawSelectionBoxes()
{
    for (size_t i = 0; i < m_Selection.size(); ++i)
    {
        // The brackets are a pool matched to the selection by position. It grows by one when an
        // index is new and does not shrink, so spare ones wait for a larger selection.
        if (i >= m_SelectionBoxes.size())
            m_SelectionBoxes.push_back(std::make_unique<EditorPrimBBox>());
        EditorPrimBBox& brackets = *m_SelectionBoxes[i];
        cTNode& node = *m_Selection[i];
        tMatrix4 place = node.GetWorldMatrix();
        const tBoundingBox* box = EditorNodeBox(node);
        brackets.m_Size = box != nullptr ? box->max - box->min : tVec3();
        // The world matrix is kept for its turn and scale, while its translation becomes the box's
        // centre. A box from (0, 0, 0) to (2, 4, 6) has size (2, 4, 6) and its centre is the
        // transformed point (1, 2, 3). A node without a box gets size zero at its own origin.
        const tVec3 centre = place.TransformPoint(box != nullptr ? (box->max + box->min) * 0.5f : tVec3());
        place[12] = centre.x;
        place[13] = centre.y;
        place[14] = centre.z;
        brackets.SetMatrix(place);
        brackets.Update();
        brackets.Draw();
    }
}

// Draws, in order, the backdrop, the effects with the background model, the game's view with grid
// and selection, the tool overlay, and the flat axis and text pass. Each pass must end before the
// next begins, and later passes rely on the picture the earlier ones left.
void cEditorCtrl::Render()
{
    if (!m_Active || m_GameViewport == nullptr)
        return;
    // A control made before the renderer (the effect editor's) learns the picture's size here.
    ReadScreenSize();
    // Switches made while drawing count from the next frame.
    cEditorView& view = GetCurrentView();
    // SetView and SetMode change only an index, so both references outlive them. SetViewObject and
    // SetModeObject destroy the replaced object and so must not be called on the current view or
    // mode from within a pass.
    cEditorMode& mode = GetCurrentMode();
    cTViewport& game = *m_GameViewport;
    const tRefPtr<cTCamera> camera = game.GetCamera();
    const auto drawQueued = [this](int32_t pass) {
        // Indexed: a drawable may queue another while it draws.
        for (size_t i = 0; i < m_DrawQueue.size(); ++i)
        {
            // Entries of other passes stay in the queue for their own turn; nothing is removed
            // until the frame ends.
            if (m_DrawQueue[i].first == pass)
                m_DrawQueue[i].second->Draw();
        }
    };
    const auto begin = [this, &game](cTViewport& viewport, bool withCamera, const tRefPtr<cTCamera>& passCamera) {
        // The helper viewports take the game's rectangle anew each frame, so a resized or moved
        // viewport needs no further notice. The game's own viewport is used as it stands.
        if (&viewport != &game)
        {
            // Only the first pass clears the picture to the background; the later ones draw over it.
            viewport.m_SecondRenderValue = &viewport == &m_PassViewports[0] ? 0u : kEditorKeepColour;
            viewport.m_WidthFraction = game.m_WidthFraction;
            viewport.m_HeightFraction = game.m_HeightFraction;
            viewport.m_Left = game.m_Left;
            viewport.m_Top = game.m_Top;
            viewport.SetCamera(withCamera ? passCamera : nullptr);
            // Its rectangle is the game's of this frame.
            viewport.InvalidateProjection();
        }
        // Without a renderer the view is not opened, yet the pass still runs and its listeners are
        // still called.
        if (g_Render != nullptr)
            g_Render->BeginView(&viewport);
    };
    const auto end = []() {
        if (g_Render != nullptr)
            g_Render->EndView();
    };
    // These two values carry the fog's start and distance in the effects' pass; the passes that
    // must not inherit any set them to zero.
    const auto noRange = [](cTViewport& viewport) {
        viewport.m_FurtherValues[0] = 0.0f;
        viewport.m_FurtherValues[1] = 0.0f;
    };

    // Done before any pass, as the headlight is rendered in two of them and must stand at this
    // frame's eye in both.
    if (camera)
        PlaceEditorNodeAtEye(*m_Headlight, *camera);
    view.Update();
    m_PassViewports[0].m_BackgroundColor = m_BackgroundColor;
    noRange(m_PassViewports[0]);
    begin(m_PassViewports[0], false, camera);
    FireEditorEvent(0);
    mode.RenderFirstPass();
    end();

    // The effects' pass fogs as the effects ask this frame, else as the level's view does.
    cTViewport& effects = m_PassViewports[1];
    uint32_t fogColour = 0;
    float fogStart = 0.0f;
    float fogDistance = 0.0f;
    const bool fogged = cEffectServer::GetInstance()->GetFrameFog(fogColour, fogStart, fogDistance);
    effects.m_BackgroundColor = fogged ? fogColour : game.m_BackgroundColor;
    effects.m_FurtherValues[0] = fogged ? fogStart : game.m_FurtherValues[0];
    effects.m_FurtherValues[1] = fogged ? fogDistance : game.m_FurtherValues[1];
    begin(effects, true, camera);
    m_Headlight->Render(0);
    FireEditorEvent(1);
    drawQueued(0);
    if (m_BackgroundModel && camera)
    {
        // The background stands around the eye wherever it goes.
        PlaceEditorNodeAtEye(*m_BackgroundModel, *camera);
        m_BackgroundModel->Render(0);
    }
    end();

    // The game's view keeps what the first two passes drew; its own clear bits come back afterwards. Its
    // fog is the level's (the world's frame, a listener of this pass, hands the effects' fog on to it).
    const uint32_t gameClear = game.m_SecondRenderValue;
    game.m_SecondRenderValue |= kEditorKeepColour;
    begin(game, true, camera);
    FireEditorEvent(2);
    drawQueued(1);
    // Runs ahead of the scene's rendering, so what the mode moves here is drawn at its new place
    // in this frame.
    mode.Update();
    if (game.GetScene() != nullptr)
        game.GetScene()->Render(camera);
    // Grid, mode drawing and selection brackets follow the scene within the same pass, so they are
    // drawn with the world's camera over a finished world.
    view.DrawGrid();
    mode.RenderAfterWorld();
    DrawSelectionBoxes();
    end();
    game.m_SecondRenderValue = gameClear;

    noRange(m_PassViewports[2]);
    begin(m_PassViewports[2], true, camera);
    m_Headlight->Render(0);
    FireEditorEvent(3);
    drawQueued(2);
    view.DrawOverlay();
    mode.Render();
    end();

    noRange(m_PassViewports[3]);
    begin(m_PassViewports[3], false, camera);
    FireEditorEvent(4);
    view.DrawAxis();
    // A null label means the view has nothing to show.
    if (const char* label = view.GetQueuedLabel())
    {
        // The label keeps its own size whatever the other texts' is.
        const tVec2 size = GetTextSize();
        SetTextSize(view.GetLabelSize());
        AddText(tVec2(cEditorView::kLabelX, cEditorView::kLabelY), cString(label), cEditorView::kLabelColour);
        SetTextSize(size);
    }
    mode.RenderOverlay();
    // Kept last in the pass so that text added by listeners, the view or the mode is included.
    // Clear must come after Render, or this frame's text would be lost; without it the text would
    // pile up.
    m_Text->Commit();
    m_Text->Render();
    m_Text->Clear();
    end();

    // Emptied, not freed: the storage serves the next frame.
    m_DrawQueue.clear();
}

// The control keeps ownership of the system returned. An index outside the list gives null, which
// the caller has to check.
cEditorRCS* cEditorCtrl::GetRCS(int32_t index) const
{
    return index >= 0 && index < int32_t(m_Systems.size()) ? m_Systems[size_t(index)].get() : nullptr;
}
