// cEditorCtrl: the editor's 3D viewport controller. It owns no window: it draws into the running
// world's viewport and takes its camera while active. It owns the eight views, the eleven editing
// modes (each chosen by index), the selection of scene nodes, the numbered editor-event list through
// which modes and drawables are told, and the reflected settings of background, camera limits and
// grid. The editor frame makes one; the effect editor holds another. At most one control is active at
// a time (they belong to exclusive application modes). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Libs/Editor/Views/EditorMode.h"
#include "Libs/Editor/Views/EditorView.h"
#include "Libs/Objects/Event.h"
#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/InputSystem.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TNode.h"
#include "Libs/Scene/Viewport.h"

class EditorPrim;
class EditorPrimBBox;
class EditorPrimText;
class cEditorRCS;
class cTLight;

// What a host of the control drives: its activation and its drawing.
class IEditorControl : public cReferencedObject
{
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void OnActivated() {}
    virtual void OnBeforeRender() {}
    virtual void Render() = 0;
};

class cEditorCtrl : public IEditorControl
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorCtrl)

    static constexpr const char* kBackgroundModelFilter = "All Files (*.*)|*.*||";
    // The draw-queue passes that are drawn: 0 in the second render pass, 1 with the level, 2 with
    // the gizmos.
    static constexpr int32_t kQueuePasses = 3;

    cEditorCtrl();
    ~cEditorCtrl() override;

    // Marks active, activates the current view, then the current mode, then listens to the mouse:
    // the mode's listener comes before the control's.
    void Activate() override;
    void Deactivate() override;
    // The five passes into the game viewport: nothing while inactive or without a game viewport.
    void Render() override;

    // The control active now, or null.
    static cEditorCtrl* GetActive();

    // Reflected settings, in property order.
    uint32_t GetBackgroundColor() const { return m_BackgroundColor; }
    virtual void SetBackgroundColor(const uint32_t& colour) { m_BackgroundColor = colour; }
    cString GetBackgroundModel() const { return m_BackgroundModelName; }
    // Loads the model of that file; an empty name, or one the loader cannot find, leaves none.
    virtual void SetBackgroundModel(const cString& name);
    tVec2 GetScaleMinMax() const { return m_ScaleMinMax; }
    // Sorted; the smaller at least 0.0001, the larger at least 1.
    virtual void SetScaleMinMax(const tVec2& range);
    tVec3 GetCameraScrollSpeed() const { return m_CameraScrollSpeed; }
    virtual void SetCameraScrollSpeed(const tVec3& speed) { m_CameraScrollSpeed = speed; }
    tVec2 GetCameraPitchMinMax() const { return m_CameraPitchMinMax; }
    // Degrees, sorted and both within -89 to 89.
    virtual void SetCameraPitchMinMax(const tVec2& range);
    tVec2 GetCameraDistanceMinMax() const { return m_CameraDistanceMinMax; }
    // Sorted.
    virtual void SetCameraDistanceMinMax(const tVec2& range);
    tVec2 GetCameraDistanceSpeedMinMax() const { return m_CameraDistanceSpeedMinMax; }
    // Sorted.
    virtual void SetCameraDistanceSpeedMinMax(const tVec2& range);
    tVec3 GetGridSize() const { return m_GridSize; }
    virtual void SetGridSize(const tVec3& size) { m_GridSize = size; }
    int32_t GetGridSegmentX() const { return m_GridSegments[0]; }
    virtual void SetGridSegmentX(const int32_t& count) { m_GridSegments[0] = count; }
    int32_t GetGridSegmentY() const { return m_GridSegments[1]; }
    virtual void SetGridSegmentY(const int32_t& count) { m_GridSegments[1] = count; }
    int32_t GetGridSegmentZ() const { return m_GridSegments[2]; }
    virtual void SetGridSegmentZ(const int32_t& count) { m_GridSegments[2] = count; }
    uint32_t GetGridColor() const { return m_GridColor; }
    virtual void SetGridColor(const uint32_t& colour) { m_GridColor = colour; }
    uint32_t GetGridColorAxis() const { return m_GridColorAxis; }
    virtual void SetGridColorAxis(const uint32_t& colour) { m_GridColorAxis = colour; }
    tVec3 GetGridPosition() const { return m_GridPosition; }
    virtual void SetGridPosition(const tVec3& position) { m_GridPosition = position; }

    // The viewport drawn into; not owned. A change deactivates and, when the control was active,
    // activates again.
    void SetGameViewport(cTViewport* viewport);
    cTViewport* GetGameViewport() const { return m_GameViewport; }

    // Outside 0 to 7 (views) or 0 to 10 (modes) nothing changes, reported once. While active the old
    // one is deactivated and the new one activated; inactive, the index is only stored.
    void SetView(int32_t index);
    // Told each view a control changes to, for a person's script to check (a run's report).
    static void SetViewReport(std::function<void(int32_t view)> report);
    void SetMode(int32_t index);
    void SetRCS(int32_t index) { m_RCSIndex = index; }
    int32_t GetViewIndex() const { return m_ViewIndex; }
    int32_t GetModeIndex() const { return m_ModeIndex; }
    int32_t GetRCSIndex() const { return m_RCSIndex; }
    // 0 the selection's centre, 1 the first selected node, any other the coordinate system's origin.
    int32_t m_PivotChoice = 0;
    cEditorView& GetView(int32_t index) const { return *m_Views[size_t(index)]; }
    cEditorView& GetCurrentView() const { return GetView(m_ViewIndex); }
    cEditorMode& GetMode(int32_t index) const { return *m_Modes[size_t(index)]; }
    cEditorMode& GetCurrentMode() const { return GetMode(m_ModeIndex); }
    // The coordinate systems 0 grid, 1 view, 2 local, 3 world; null for an index outside them.
    cEditorRCS* GetRCS(int32_t index) const;
    cEditorRCS* GetCurrentRCS() const { return GetRCS(m_RCSIndex); }
    // The later views and modes take their slots here.
    void SetViewObject(int32_t index, std::unique_ptr<cEditorView> view);
    void SetModeObject(int32_t index, std::unique_ptr<cEditorMode> mode);

    // Refused while locked, for a node without a bounding box, or one its editor extension hides or
    // locks. A node already selected is appended again.
    bool Select(const tRefPtr<cTNode>& node);
    // The number added; 0 while locked or for an empty list.
    int32_t SelectMany(const std::vector<tRefPtr<cTNode>>& nodes);
    // The last entry moves into the freed place.
    bool Deselect(const cTNode* node);
    // 1 added, 0 refused, -1 removed.
    int32_t ToggleSelection(const tRefPtr<cTNode>& node);
    // The former count; 0 while locked.
    int32_t ClearSelection();
    const std::vector<tRefPtr<cTNode>>& GetSelection() const { return m_Selection; }
    bool m_SelectionLocked = false;
    bool m_SnapToGrid = false;
    bool m_GridVisible = true;

    // Hands the point to the current view as its target (only with a game viewport).
    void SetViewTarget(const tVec3& point);
    // The current view looks at the selection's centre from 1.5 times its radius.
    void ZoomToSelection();
    // Rounds the point's coordinate along each axis of the view's grid frame to the nearest cell, as a
    // vector from the frame's origin. An axis without cells (no segment, no size) is left as it is.
    void SnapToGrid(tVec3& point) const;

    // Screen positions from 0 to 1 with y downward; zero without a game viewport.
    tVec3 GetMouseRayDirection(const tVec2& screen) const;
    tVec3 GetMouseRayOrigin(const tVec2& screen) const;
    // The position is clamped into 0 to 1; false or null without a game viewport.
    bool PickPointOnGrid(tVec3& point, const tVec2& screen);
    tRefPtr<cTNode> PickNodeAt(const tVec2& screen);
    tRefPtr<cTNode> PickUnderMouse(const tVec2& screen, uint32_t flags);
    bool IntersectModel(const tRefPtr<cTNode>& node, const tVec3& origin, const tVec3& direction, float limit,
                        tVec3& point);
    // A pixel offset as a fraction of the game viewport; zero without one.
    tVec2 PixelsToViewport(const tVec2& pixels) const;
    // Where a world point shows in the window's pixels, as the mouse's are read; false without a game viewport.
    bool WorldToWindowPixels(const tVec3& point, tVec2& pixels);
    // The cursor over the game viewport, each coordinate 0 to 1, y downward.
    tVec2 GetMousePosition() const { return m_MousePosition; }

    // Drawn once in that pass of the next Render (passes 0 to 2); refused while inactive, where no
    // frame would draw and empty the queue. The object must stay alive until then or be forgotten.
    bool QueueDrawable(int32_t pass, EditorPrim* object);
    // Takes every queue entry of the object out (a primitive dying before its frame).
    void ForgetDrawable(const EditorPrim* object);
    int32_t GetQueuedCount() const { return int32_t(m_DrawQueue.size()); }

    // The listeners of one event number; the list owns the callback. Removed entries go once the
    // outermost firing returns.
    cEventListener* AddEditorListener(int32_t event, cEvent::cCallBack* callback);
    void FireEditorEvent(int32_t event);
    cEventListenerList& GetEditorListeners() { return m_Listeners; }

    bool IsActive() const { return m_Active; }

    // A text for this frame's screen pass at a screen position (0 to 1, y downward).
    void AddText(const tVec2& position, const cString& text, uint32_t colour);
    // The glyph scales: a glyph as high as the font's pixel size covers that share of the view.
    tVec2 GetTextSize() const;
    void SetTextSize(const tVec2& size);
    EditorPrimText& GetText() const { return *m_Text; }
    // The brackets drawn around the selected nodes, one slot per selection entry, made on first need.
    const std::vector<std::unique_ptr<EditorPrimBBox>>& GetSelectionBoxes() const { return m_SelectionBoxes; }
    // Lights the effects' and the handles' passes from the eye.
    const tRefPtr<cTLight>& GetHeadlight() const { return m_Headlight; }
    // The model drawn around the eye in the effects' pass; null when none loaded.
    const tRefPtr<cTNode>& GetBackgroundModelNode() const { return m_BackgroundModel; }

private:
    static void DescribeClass(cClassDescriptor& descriptor);
    void OnInput(cMouseEvent* event);
    // The renderer's picture, when it has one.
    void ReadScreenSize();
    void DrawSelectionBoxes();
    tVec2 ClampScreen(const tVec2& screen) const;

    cEventListenerList m_Listeners;
    int32_t m_ViewIndex = kEditorViewPerspective;
    int32_t m_ModeIndex = kEditorModeNone;
    int32_t m_RCSIndex = 2;
    std::array<std::unique_ptr<cEditorView>, kEditorViewCount> m_Views;
    std::array<std::unique_ptr<cEditorMode>, kEditorModeCount> m_Modes;
    std::array<std::unique_ptr<cEditorRCS>, 4> m_Systems;
    std::array<cTViewport, 4> m_PassViewports;
    cTViewport* m_GameViewport = nullptr;
    bool m_Active = false;
    bool m_ReportedBadIndex = false;
    std::vector<tRefPtr<cTNode>> m_Selection;
    std::vector<std::pair<int32_t, EditorPrim*>> m_DrawQueue;
    std::vector<std::unique_ptr<EditorPrimBBox>> m_SelectionBoxes;
    std::unique_ptr<EditorPrimText> m_Text;
    tRefPtr<cTNode> m_BackgroundModel;
    tRefPtr<cTLight> m_Headlight;
    tVec2 m_MousePosition;
    tVec2 m_ScreenSize{1.0f, 1.0f};

    uint32_t m_BackgroundColor = 0x00000000u;
    cString m_BackgroundModelName;
    tVec2 m_ScaleMinMax{0.0001f, 10.0f};
    tVec3 m_CameraScrollSpeed{400.0f, 400.0f, 10.0f};
    tVec2 m_CameraPitchMinMax{-89.0f, 89.0f};
    tVec2 m_CameraDistanceMinMax{0.0f, 1000000.0f};
    tVec2 m_CameraDistanceSpeedMinMax{-1.0f, 500.0f};
    tVec3 m_GridSize{3000.0f, 3000.0f, 3000.0f};
    int32_t m_GridSegments[3] = {10, 10, 10};
    uint32_t m_GridColor = 0x80C0C0C0u;
    uint32_t m_GridColorAxis = 0x80FFFFFFu;
    tVec3 m_GridPosition;
};
