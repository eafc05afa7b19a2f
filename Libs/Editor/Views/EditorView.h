// cEditorView: one of the editor control's eight views (left, right, top, bottom, front, back,
// perspective, game): it owns a camera and turns its own parameters into the camera's placement at
// every Update, draws its grid and axis indicator, and picks what lies under a screen point. The
// control forwards to the current view. Setters take degrees and keep radians; GetRotation answers
// radians, GetRoll degrees. Setters clamp rather than refuse. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Editor/Views/EditorPick.h"
#include "Libs/Editor/Views/EditorPrim.h"
#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Runtime/Vector.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/TNode.h"

class cEditorCtrl;

// The control's view indices.
enum eEditorViewIndex : int32_t
{
    kEditorViewLeft = 0,
    kEditorViewRight = 1,
    kEditorViewTop = 2,
    kEditorViewBottom = 3,
    kEditorViewFront = 4,
    kEditorViewBack = 5,
    kEditorViewPerspective = 6,
    kEditorViewGame = 7,
    kEditorViewCount = 8,
};

// The world's up direction for the views that need one.
extern const tVec3 WorldUp;

class cEditorView : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorView)

    static constexpr float kDegreesPerRadian = 57.29577951308232f;
    static constexpr float kLabelPixels = 16.0f;
    static constexpr uint32_t kLabelColour = 0xFFC3C3C3u;
    // The label's top left corner in viewport fractions.
    static constexpr float kLabelX = 0.025f;
    static constexpr float kLabelY = 0.025f;
    static constexpr float kNearPlane = 0.1f;

    explicit cEditorView(cEditorCtrl& owner);
    cEditorView(const cEditorView&) = delete;
    cEditorView& operator=(const cEditorView&) = delete;
    ~cEditorView() override;

    // The control's viewport and the effect server take the camera; Deactivate leaves both without.
    virtual void Activate();
    virtual void Deactivate();
    virtual float GetFov() const { return 0.0f; }
    virtual float GetRoll() const { return 0.0f; }
    virtual tVec3 GetPosition() const { return tVec3(); }
    virtual float GetDistance() const { return 0.0f; }
    // (yaw, pitch) in radians.
    virtual tVec2 GetRotation() const { return tVec2(); }
    virtual void SetFov(float) {}
    virtual void SetRoll(float) {}
    virtual void SetPosition(const tVec3&) {}
    virtual void SetDistance(float) {}
    // (yaw, pitch) in degrees.
    virtual void SetRotation(const tVec2&) {}
    virtual void ChangeFov(float) {}
    virtual void ChangeRoll(float) {}
    virtual void Move(const tVec2&) {}
    virtual void Zoom(float) {}
    virtual void Rotate(const tVec2&) {}
    // Recomputes the camera and queues the label; once a frame, on the current view.
    virtual void Update() { ApplyCamera(); }
    virtual void AfterUpdate() {}
    // In the scene pass, after the scene; nothing while the control's grid is hidden.
    virtual void DrawGrid();
    virtual void DrawOverlay() {}
    // In the screen-space pass.
    virtual void DrawAxis();
    // The grid's placement the view's settings give now: rows 0 to 2 its axes, row 3 its origin.
    virtual tMatrix4 GetGridFrame() const;

    // Screen points from 0 to 1, (0, 0) the top left corner.
    bool PickGridPoint(EditorHit& hit, const tVec2& screen);
    tRefPtr<cTNode> PickBoundingSphere(const tVec2& screen);
    // With respectFlags, nodes their editor extension hides or locks are passed over (and every node
    // tested gets an extension).
    tRefPtr<cTNode> PickGeometry(EditorHit& hit, const tVec2& screen, bool respectFlags);
    EditorRay GetPickRay(const tVec2& screen) const;

    cEditorCtrl& GetOwner() const { return m_Owner; }
    const tMatrix4& GetViewMatrix() const { return m_ViewMatrix; }
    const tRefPtr<cTCamera>& GetCamera() const { return m_Camera; }
    EditorPrimGrid& GetGrid() { return m_Grid; }
    EditorPrimAxis2D& GetAxis() { return m_Axis; }
    // The label the last Update queued for the control's text pass, and its character size in
    // viewport fractions; null before the first Update.
    const char* GetQueuedLabel() const { return m_Label; }
    tVec2 GetLabelSize() const { return m_LabelSize; }

protected:
    // Near plane and angle only where they differ: the viewport rebuilds its projection on a change.
    void ApplyCamera();
    void QueueLabel(const char* text);
    // The grid's size, cells and colours from the control's settings, at the view's grid frame.
    void SetUpGrid(float width, float depth, int32_t cellsX, int32_t cellsY);
    // Within 1 to 180 degrees.
    void SetFovWithin(float degrees);
    void SetRollDegrees(float degrees);
    void AddRollDegrees(float degrees);

    tMatrix4 m_ViewMatrix = tMatrix4::Identity;
    float m_Fov = 0.0f;
    float m_Roll = 0.0f;

private:
    cEditorCtrl& m_Owner;
    EditorPrimGrid m_Grid;
    EditorPrimAxis2D m_Axis;
    tRefPtr<cTCamera> m_Camera;
    const char* m_Label = nullptr;
    tVec2 m_LabelSize;
};

// Orbits a target at a distance; the effects' camera shake turns the picture, the sound listener
// stands at the eye.
class cEditorViewGame : public cEditorView
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorViewGame)

    explicit cEditorViewGame(cEditorCtrl& owner);

    float GetFov() const override { return m_Fov; }
    float GetRoll() const override { return m_Roll * kDegreesPerRadian; }
    tVec3 GetPosition() const override { return m_Target; }
    float GetDistance() const override { return m_Distance; }
    tVec2 GetRotation() const override { return tVec2(m_Yaw, m_Pitch); }
    void SetFov(float degrees) override { SetFovWithin(degrees); }
    void SetRoll(float degrees) override { SetRollDegrees(degrees); }
    void SetPosition(const tVec3& target) override { m_Target = target; }
    void SetDistance(float distance) override;
    void SetRotation(const tVec2& degrees) override;
    void ChangeFov(float degrees) override { SetFovWithin(m_Fov + degrees); }
    void ChangeRoll(float degrees) override { AddRollDegrees(degrees); }
    void Move(const tVec2& delta) override;
    void Zoom(float delta) override;
    void Rotate(const tVec2& degrees) override;
    void Update() override;

private:
    // 0 below the control's CameraDistanceSpeedMinMax, 1 above it.
    float SpeedFactor() const;

    tVec3 m_Target;
    float m_Distance = 500.0f;
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
};

// A free camera from an eye to a focus point.
class cEditorViewPerspective : public cEditorView
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorViewPerspective)

    explicit cEditorViewPerspective(cEditorCtrl& owner);

    float GetFov() const override { return m_Fov; }
    float GetRoll() const override { return m_Roll * kDegreesPerRadian; }
    // The focus; setting it moves the eye by as much.
    tVec3 GetPosition() const override { return m_Focus; }
    float GetDistance() const override;
    void SetFov(float degrees) override { SetFovWithin(degrees); }
    void SetRoll(float degrees) override { SetRollDegrees(degrees); }
    void SetPosition(const tVec3& focus) override;
    void SetDistance(float distance) override;
    void ChangeFov(float degrees) override { SetFovWithin(m_Fov + degrees); }
    void ChangeRoll(float degrees) override { AddRollDegrees(degrees); }
    void Move(const tVec2& delta) override;
    void Zoom(float delta) override;
    void Rotate(const tVec2& degrees) override;
    void Update() override;

    const tVec3& GetEye() const { return m_Eye; }

private:
    tVec3 m_Focus;
    tVec3 m_Eye{0.0f, -1000.0f, 250.0f};
};

// What tells the six parallel views apart.
struct tParallelViewRow
{
    const char* label;
    int32_t view;        // 0 front, 1 back, 2 bottom, 3 top, 4 right, 5 left
    int32_t axis;        // the world axis the view looks along
    bool fromMaximum;    // the camera stands beyond the scene's maximum along it
    int32_t gridSize[2]; // the components of GridSize and of the segment counts: width, depth
    int32_t gridAxes[2]; // the world axes of the grid's own x and y
};

// The six axis-aligned views in parallel projection, each from beyond the scene on its own side. The
// zoom lives in Fov as a negative value, never above -1; so spelled, as the stored classes are named.
class cEditorViewIsonometric : public cEditorView
{
public:
    QV_DECLARE_DESCRIPTOR(cEditorViewIsonometric)

    static constexpr float kStartZoom = -100000.0f;

    explicit cEditorViewIsonometric(cEditorCtrl& owner, const tParallelViewRow* row = nullptr);

    float GetFov() const override { return 0.0f; }
    float GetRoll() const override { return m_Roll * kDegreesPerRadian; }
    tVec3 GetPosition() const override { return m_Row != nullptr ? m_ViewPosition : tVec3(); }
    float GetDistance() const override { return -m_Fov; }
    tVec2 GetRotation() const override { return tVec2(m_Roll, 0.0f); }
    void SetRoll(float degrees) override { SetRollDegrees(degrees); }
    void SetPosition(const tVec3& position) override;
    // A stored distance comes back as the zoom it was read from.
    void SetDistance(float distance) override;
    void SetRotation(const tVec2& degrees) override;
    void ChangeRoll(float degrees) override { AddRollDegrees(degrees); }
    void Move(const tVec2& delta) override;
    void Zoom(float delta) override;
    void Rotate(const tVec2& degrees) override;
    void Update() override;
    tMatrix4 GetGridFrame() const override;

    // The scene's extent, each top-level node by its position and bounding radius; the shown grid
    // widens it to half the length of GridSize on either side.
    tVec3 SceneMinimum() const;
    tVec3 SceneMaximum() const;
    // The right, up and forward rows at the current roll.
    void GetRows(tVec3& right, tVec3& up, tVec3& forward) const;

private:
    const tParallelViewRow* m_Row;
    tVec3 m_ViewPosition;
};

#define QV_EDITOR_PARALLEL_VIEW(Name)                                                                   \
    class Name : public cEditorViewIsonometric                                                          \
    {                                                                                                   \
    public:                                                                                             \
        QV_DECLARE_DESCRIPTOR(Name)                                                                     \
        explicit Name(cEditorCtrl& owner);                                                              \
    };

QV_EDITOR_PARALLEL_VIEW(cEditorViewFront)
QV_EDITOR_PARALLEL_VIEW(cEditorViewBack)
QV_EDITOR_PARALLEL_VIEW(cEditorViewTop)
QV_EDITOR_PARALLEL_VIEW(cEditorViewBottom)
QV_EDITOR_PARALLEL_VIEW(cEditorViewLeft)
QV_EDITOR_PARALLEL_VIEW(cEditorViewRight)
#undef QV_EDITOR_PARALLEL_VIEW
