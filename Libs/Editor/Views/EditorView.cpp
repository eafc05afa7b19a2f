/*
 * Turns each view's navigation state into a camera frame, a grid and a label, and picks nodes or
 * grid points through the view. Move, Zoom, Rotate and the setters only change fields; they reach
 * the camera at the next Update, which builds m_ViewMatrix and ends in ApplyCamera. The game view
 * orbits a target by yaw, pitch and distance, the perspective view keeps an eye and a focus point,
 * and the parallel views take their direction from a table row and keep their zoom in m_Fov. Yaw,
 * pitch and roll are held in radians, m_Fov in degrees for the perspective kinds.
 */
#include "Libs/Editor/Views/EditorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Scene/BoundingBox.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/Viewport.h"
#include "Libs/SoundSystem/SoundSystem.h"

const tVec3 WorldUp(0.0f, 0.0f, 1.0f);

namespace
{
constexpr float kViewRadians = float(std::numbers::pi / 180.0);
constexpr float kViewMinFov = 1.0f;
constexpr float kViewMaxFov = 180.0f;
constexpr float kViewPerspectiveFov = 90.0f;
constexpr float kViewAxisLength = 0.1f;
constexpr float kViewAxisX = 0.075f;
constexpr float kViewAxisY = 0.925f;
constexpr float kParallelZoomStep = 100.0f;
constexpr float kParallelMaxZoom = -1.0f;

// Raised to the minimum first, then lowered to the maximum: a reversed range gives its maximum.
float ViewClamp(float value, const tVec2& range)
{
    return std::min(std::max(value, range.x), range.y);
}

float Component(const tVec3& v, int32_t axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetComponent(tVec3& v, int32_t axis, float value)
{
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

tVec3 UnitAxis(int32_t axis)
{
    // Relies on a default tVec3 being zero, so that only the chosen component is set.
    tVec3 v;
    SetComponent(v, axis, 1.0f);
    return v;
}

tMatrix4 RowsMatrix(const tVec3& right, const tVec3& up, const tVec3& forward, const tVec3& position)
{
    return tMatrix4(right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y, forward.z, 0.0f,
                    position.x, position.y, position.z, 1.0f);
}

// Rows right, up, forward and the eye, right x up = -forward.
tMatrix4 LookAtFrame(const tVec3& forward, const tVec3& eye)
{
    // Forward must not be parallel to WorldUp, or the cross product is zero and gives no right
    // axis. For forward (0, 1, 0) right is (1, 0, 0) and up is (0, 0, 1).
    const tVec3 right = forward.Cross(WorldUp).Normalized();
    const tVec3 up = right.Cross(forward).Normalized();
    return RowsMatrix(right, up, forward, eye);
}

// The roll turns about the camera's own forward axis.
tMatrix4 Rolled(float roll, const tMatrix4& frame)
{
    const float c = std::cos(roll);
    const float s = std::sin(roll);
    const tMatrix4 r(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return tMatrix4::Multiply(frame, r);
}

tVec3 RotatedAbout(const tVec3& v, const tVec3& axis, float degrees)
{
    // The axis is expected at unit length; the callers here normalise it first.
    const tQuat q = tQuat::FromAxisAngle(axis.x, axis.y, axis.z, degrees * kViewRadians);
    return tMatrix4::FromQuat(q).TransformVector(v);
}

bool PickViewNode(EditorHit& hit, cTNode& node, const EditorRay& ray)
{
    // The type of the top-level node picks the test; a node that is neither a group nor a model is
    // never hit.
    if (auto* group = dynamic_cast<cTGroup*>(&node))
        return PickGroup(hit, *group, ray);
    if (auto* model = dynamic_cast<cTModel*>(&node))
        return PickModel(hit, *model, ray);
    return false;
}

// A row's index equals its view number, which GetRows switches on, and the view constructors point
// into this table by index, so reordering means changing all three. The second number is the world
// axis the view looks along (0 x, 1 y, 2 z). The flag is true for the views that look toward the
// negative end of that axis and so start from the scene's highest reach.
const tParallelViewRow kParallelRows[6] = {
    {"Front", 0, 1, false, {0, 2}, {0, 2}},  {"Back", 1, 1, true, {0, 2}, {0, 2}},
    {"Bottom", 2, 2, false, {0, 1}, {0, 1}}, {"Top", 3, 2, true, {0, 1}, {0, 1}},
    {"Right", 4, 0, false, {1, 2}, {2, 1}},  {"Left", 5, 0, true, {1, 2}, {2, 1}},
};
} // namespace

QV_DEFINE_DESCRIPTOR(cEditorView, cObject, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewGame, cEditorView, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewPerspective, cEditorView, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewIsonometric, cEditorView, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewFront, cEditorViewIsonometric, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewBack, cEditorViewIsonometric, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewTop, cEditorViewIsonometric, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewBottom, cEditorViewIsonometric, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewLeft, cEditorViewIsonometric, NotCreatable)
QV_DEFINE_DESCRIPTOR(cEditorViewRight, cEditorViewIsonometric, NotCreatable)

cEditorView::cEditorView(cEditorCtrl& owner) : m_Owner(owner)
{
    m_Camera = new cTCamera();
    m_Camera->Register();
}

cEditorView::~cEditorView()
{
    m_Camera = nullptr;
}

// Hands the same camera to the viewport, when there is one, and to the effect server, so that both
// work from one view.
void cEditorView::Activate()
{
    if (cTViewport* viewport = m_Owner.GetGameViewport())
        viewport->SetCamera(m_Camera);
    cEffectServer::GetInstance()->SetCamera(m_Camera);
}

// Clears both places without checking whose camera they hold. When switching views, deactivate the
// old one before activating the new one, or the new camera is removed again.
void cEditorView::Deactivate()
{
    if (cTViewport* viewport = m_Owner.GetGameViewport())
        viewport->SetCamera(nullptr);
    cEffectServer::GetInstance()->SetCamera(nullptr);
}

// Must run after m_ViewMatrix and m_Fov are final for this update, because it copies them into the
// camera and the axis indicator.
void cEditorView::ApplyCamera()
{
    cTCamera& camera = *m_Camera;
    // The near plane is written only when it differs, and the camera's own far plane is passed
    // back unchanged.
    if (camera.GetNearPlane() != kNearPlane)
        camera.SetPlanes(kNearPlane, camera.GetFarPlane());
    // In the parallel views m_Fov is a negative zoom of -1 or below, so the camera receives a
    // negative value here.
    camera.SetFieldOfView(m_Fov * kViewRadians);
    camera.SetLocalMatrix(m_ViewMatrix);
    m_Axis.m_Length = kViewAxisLength;
    m_Axis.m_ScreenX = kViewAxisX;
    m_Axis.m_ScreenY = kViewAxisY;
    m_Axis.m_Axes = m_ViewMatrix;
    m_Axis.Update();
}

void cEditorView::QueueLabel(const char* text)
{
    // The size is converted from pixels again at each call, so the label follows a change in the
    // viewport's size.
    m_LabelSize = m_Owner.PixelsToViewport(tVec2(kLabelPixels, kLabelPixels));
    m_Label = text;
}

tMatrix4 cEditorView::GetGridFrame() const
{
    tMatrix4 frame = tMatrix4::Identity;
    const tVec3 origin = m_Owner.GetGridPosition();
    // Elements 12 to 14 are the translation row; the identity axes above leave the grid in the
    // world's XY plane.
    frame[12] = origin.x;
    frame[13] = origin.y;
    frame[14] = origin.z;
    return frame;
}

void cEditorView::SetUpGrid(float width, float depth, int32_t cellsX, int32_t cellsY)
{
    m_Grid.m_Width = width;
    m_Grid.m_Depth = depth;
    // The grid primitive requires at least one cell each way and leaves that to its owner, so a
    // setting of 0 or less becomes 1 here.
    m_Grid.m_CellsX = std::max(cellsX, 1);
    m_Grid.m_CellsY = std::max(cellsY, 1);
    m_Grid.m_LineColour = m_Owner.GetGridColor();
    m_Grid.m_CentreLineColour = m_Owner.GetGridColorAxis();
    // The matrix has to be set before Update, which is what moves the grid's model to it.
    // GetGridFrame gives the parallel views their upright planes.
    m_Grid.SetMatrix(GetGridFrame());
    m_Grid.Update();
}

void cEditorView::DrawGrid()
{
    if (m_Owner.m_GridVisible)
        m_Grid.Draw();
}

void cEditorView::DrawAxis()
{
    m_Axis.Draw();
}

EditorRay cEditorView::GetPickRay(const tVec2& screen) const
{
    return EditorRay{m_Owner.GetMouseRayOrigin(screen), m_Owner.GetMouseRayDirection(screen)};
}

bool cEditorView::PickGridPoint(EditorHit& hit, const tVec2& screen)
{
    // Tests the plane where the grid was last placed, so a changed grid position counts only after
    // the view's next Update. Visibility of the grid is not considered.
    return m_Grid.PickPlane(hit, GetPickRay(screen));
}

// Finds the top-level node whose bounding sphere the ray meets. Candidates are ranked by the
// distance from the ray's origin to the node's position, not to the point where the sphere is
// struck, and on a tie the earlier root stays.
tRefPtr<cTNode> cEditorView::PickBoundingSphere(const tVec2& screen)
{
    const cTViewport* viewport = m_Owner.GetGameViewport();
    const cTScene* scene = viewport != nullptr ? viewport->GetScene() : nullptr;
    if (scene == nullptr)
        return nullptr;
    const EditorRay ray = GetPickRay(screen);
    tRefPtr<cTNode> chosen;
    float nearest = 0.0f;
    for (const tNodeRef<cTNode>& root : scene->GetRoots())
    {
        cTNode* node = root.Get();
        const tBoundingBox* box = node != nullptr ? EditorNodeBox(*node) : nullptr;
        EditorRay local;
        // The box's centre and radius are in the node's own space, so the ray is brought there
        // first; a node with no box or no local ray is passed over.
        if (box == nullptr || !EditorRayToLocal(local, node->GetWorldMatrix(), ray) ||
            !EditorRayMeetsSphere(local, box->centre, box->radius))
            continue;
        // Squared distances keep the same order without a root: 3 and 5 compare as 9 and 25.
        const float distance = (EditorNodePosition(*node) - ray.Origin).LengthSquared();
        if (!chosen || distance < nearest)
        {
            chosen = tRefPtr<cTNode>(node);
            nearest = distance;
        }
    }
    return chosen;
}

// All roots share the caller's hit record, and the result is the last root whose test returned
// true. That is the nearest one only as long as the pick functions return true just for a hit that
// improves the record. The top-level node is returned, even when the hit lies deeper in a group.
tRefPtr<cTNode> cEditorView::PickGeometry(EditorHit& hit, const tVec2& screen, bool respectFlags)
{
    const cTViewport* viewport = m_Owner.GetGameViewport();
    const cTScene* scene = viewport != nullptr ? viewport->GetScene() : nullptr;
    if (scene == nullptr)
        return nullptr;
    const EditorRay ray = GetPickRay(screen);
    tRefPtr<cTNode> result;
    for (const tNodeRef<cTNode>& root : scene->GetRoots())
    {
        cTNode* node = root.Get();
        if (node == nullptr)
            continue;
        if (respectFlags)
        {
            // The extension is used without a null test, so GetOrCreate has to return one for
            // every node. Being hidden or locked takes the whole root out of the pick.
            const tRefPtr<cTEditorExt> extension = cTEditorExt::GetOrCreate(*node);
            if (extension->m_Hidden || extension->m_Locked)
                continue;
        }
        if (PickViewNode(hit, *node, ray))
            result = tRefPtr<cTNode>(node);
    }
    return result;
}

cEditorViewGame::cEditorViewGame(cEditorCtrl& owner) : cEditorView(owner)
{
    m_Fov = kViewPerspectiveFov;
    const tVec2 pitch = owner.GetCameraPitchMinMax();
    // Starts halfway between the owner's pitch limits, which are in degrees: limits of -80 and -20
    // give -50 degrees, stored in radians.
    m_Pitch = (pitch.x + pitch.y) * 0.5f * kViewRadians;
}

void cEditorView::SetFovWithin(float degrees)
{
    m_Fov = ViewClamp(degrees, tVec2(kViewMinFov, kViewMaxFov));
}

void cEditorView::SetRollDegrees(float degrees)
{
    m_Roll = degrees * kViewRadians;
}

void cEditorView::AddRollDegrees(float degrees)
{
    m_Roll += degrees * kViewRadians;
}

void cEditorViewGame::SetDistance(float distance)
{
    m_Distance = ViewClamp(distance, GetOwner().GetCameraDistanceMinMax());
}

void cEditorViewGame::SetRotation(const tVec2& degrees)
{
    m_Yaw = degrees.x * kViewRadians;
    // Clamped while still in degrees, the unit of the owner's range, and converted afterwards. Yaw
    // has no limit.
    m_Pitch = ViewClamp(degrees.y, GetOwner().GetCameraPitchMinMax()) * kViewRadians;
}

// Scales Move and Zoom by distance: 0 below the range, 1 from its upper end, linear between. With
// a range of 10 to 110, a distance of 60 gives 0.5. If both ends are equal the middle branch is
// never reached, so there is no division by zero.
float cEditorViewGame::SpeedFactor() const
{
    const tVec2 speed = GetOwner().GetCameraDistanceSpeedMinMax();
    if (m_Distance < speed.x)
        return 0.0f;
    if (m_Distance < speed.y)
        return (m_Distance - speed.x) / (speed.y - speed.x);
    return 1.0f;
}

void cEditorViewGame::Move(const tVec2& delta)
{
    const float t = SpeedFactor();
    const float s = std::sin(m_Yaw);
    const float c = std::cos(m_Yaw);
    // The heading on the ground is (s, c). Positive delta.y moves the target along it and positive
    // delta.x moves it to the left: at yaw 0 and full speed, a delta of (1, 0) changes the target
    // by (-1, 0). Height is untouched.
    m_Target.x += t * (delta.y * s - delta.x * c);
    m_Target.y += t * (delta.x * s + delta.y * c);
}

void cEditorViewGame::Zoom(float delta)
{
    // Goes through SetDistance, so the result stays in the owner's distance range. A positive
    // delta moves the eye away from the target.
    SetDistance(m_Distance + delta * SpeedFactor());
}

void cEditorViewGame::Rotate(const tVec2& degrees)
{
    m_Yaw += degrees.x * kViewRadians;
    const tVec2 range = GetOwner().GetCameraPitchMinMax();
    // m_Pitch is already in radians here, so the limits are converted before the clamp, the
    // reverse of the order in SetRotation.
    m_Pitch = ViewClamp(m_Pitch + degrees.y * kViewRadians, tVec2(range.x * kViewRadians, range.y * kViewRadians));
}

void cEditorViewGame::Update()
{
    QueueLabel("Game");
    const tVec3 forward = tVec3(std::sin(m_Yaw) * std::cos(m_Pitch), std::cos(m_Yaw) * std::cos(m_Pitch),
                                std::sin(m_Pitch))
                              .Normalized();
    // The eye stands behind the target along the view direction: with yaw and pitch 0 and a
    // distance of 10 it is 10 units toward negative y. A negative pitch lifts it above the target.
    const tVec3 eye = m_Target - forward * m_Distance;
    const tMatrix4 frame = Rolled(m_Roll, LookAtFrame(forward, eye));
    // The shake is taken in degrees and applied after the roll, so it alters this update's matrix
    // but not the yaw, pitch or roll kept for the next.
    const tVec3 shake = cEffectServer::GetInstance()->TakeCameraShake() * kViewRadians;
    m_ViewMatrix = tMatrix4::Multiply(frame, tMatrix4::FromEulerAngles(shake));
    // The listener is placed with the shaken frame, and only if a sound system already exists;
    // this view does not create one.
    if (cSoundSystem* sound = cSoundSystem::GetIfMade())
        sound->SetListener(m_ViewMatrix, tVec3());
    const cEditorCtrl& owner = GetOwner();
    SetUpGrid(owner.GetGridSize().x, owner.GetGridSize().y, owner.GetGridSegmentX(), owner.GetGridSegmentY());
    ApplyCamera();
}

cEditorViewPerspective::cEditorViewPerspective(cEditorCtrl& owner) : cEditorView(owner)
{
    m_Fov = kViewPerspectiveFov;
}

float cEditorViewPerspective::GetDistance() const
{
    return (m_Focus - m_Eye).Length();
}

void cEditorViewPerspective::SetPosition(const tVec3& focus)
{
    // The eye gets the same shift as the focus, so direction and distance stay as they were. It
    // must be computed before m_Focus is overwritten.
    m_Eye = m_Eye + (focus - m_Focus);
    m_Focus = focus;
}

void cEditorViewPerspective::SetDistance(float distance)
{
    // Keeps the direction from focus to eye and changes its length, so the two points must not
    // coincide.
    m_Eye = m_Focus + (m_Eye - m_Focus).Normalized() * distance;
}

void cEditorViewPerspective::Move(const tVec2& delta)
{
    const tVec3 forward = (m_Focus - m_Eye).Normalized();
    // With the operands in this order the vector points to the left of the screen, opposite to the
    // right row in LookAtFrame. Positive delta.x therefore moves the view left, as in the game
    // view.
    const tVec3 right = WorldUp.Cross(forward).Normalized();
    const tVec3 up = forward.Cross(right).Normalized();
    const tVec3 step = right * delta.x + up * delta.y;
    m_Focus = m_Focus + step;
    m_Eye = m_Eye + step;
}

void cEditorViewPerspective::Zoom(float delta)
{
    // Moves eye and focus together along the line of sight, backward for a positive delta. The
    // distance between them does not change; SetDistance is the call that changes it.
    const tVec3 step = (m_Focus - m_Eye).Normalized() * -delta;
    m_Focus = m_Focus + step;
    m_Eye = m_Eye + step;
}

// Orbits the eye about the fixed focus. Both axes are taken from the starting direction, then the
// pitch about side is applied before the turn about up. Rotation keeps the length, so the distance
// is preserved.
void cEditorViewPerspective::Rotate(const tVec2& degrees)
{
    tVec3 toFocus = m_Focus - m_Eye;
    const tVec3 side = WorldUp.Cross(toFocus).Normalized();
    const tVec3 up = toFocus.Cross(side).Normalized();
    toFocus = RotatedAbout(toFocus, side, degrees.y);
    toFocus = RotatedAbout(toFocus, up, degrees.x);
    m_Eye = m_Focus - toFocus;
}

void cEditorViewPerspective::Update()
{
    QueueLabel("Perspective");
    m_ViewMatrix = Rolled(m_Roll, LookAtFrame((m_Focus - m_Eye).Normalized(), m_Eye));
    const cEditorCtrl& owner = GetOwner();
    SetUpGrid(owner.GetGridSize().x, owner.GetGridSize().y, owner.GetGridSegmentX(), owner.GetGridSegmentY());
    ApplyCamera();
}

cEditorViewIsonometric::cEditorViewIsonometric(cEditorCtrl& owner, const tParallelViewRow* row)
    : cEditorView(owner), m_Row(row)
{
    m_Fov = kStartZoom;
    // The row is already set by the initialiser list, and a call during construction runs this
    // class's own GetGridFrame. The grid thus has its plane before the first Update.
    if (m_Row != nullptr)
        GetGrid().SetMatrix(GetGridFrame());
}

void cEditorViewIsonometric::SetRotation(const tVec2& degrees)
{
    // Only the x angle is used, as a roll about the fixed view direction; y has no effect in these
    // views.
    m_Roll = degrees.x * kViewRadians;
}

void cEditorViewIsonometric::Rotate(const tVec2& degrees)
{
    m_Roll += degrees.x * kViewRadians;
}

void cEditorViewIsonometric::SetPosition(const tVec3& position)
{
    if (m_Row == nullptr)
        return;
    for (int32_t axis = 0; axis < 3; ++axis)
    {
        // The component along the view axis is left out because Update places it from the scene's
        // reach.
        if (axis != m_Row->axis)
            SetComponent(m_ViewPosition, axis, Component(position, axis));
    }
}

void cEditorViewIsonometric::SetDistance(float distance)
{
    // Larger distances give more negative values, capped at -1: 500 gives -500, and 0.5 gives -1.
    m_Fov = std::min(-distance, kParallelMaxZoom);
}

void cEditorViewIsonometric::Zoom(float delta)
{
    // One unit of delta changes the zoom by 100: from -300, a delta of 2 gives -500, while -5
    // would give 200 and is held at -1.
    m_Fov = std::min(m_Fov - kParallelZoomStep * delta, kParallelMaxZoom);
}

// Gives the rolled axes for the row's view. In each case the roll mixes the unrolled pair as right
// = c * right - s * up and up = s * right + c * up, and right x up = -forward holds as in
// LookAtFrame. A view without a row falls back to case 0.
void cEditorViewIsonometric::GetRows(tVec3& right, tVec3& up, tVec3& forward) const
{
    const float c = std::cos(m_Roll);
    const float s = std::sin(m_Roll);
    switch (m_Row != nullptr ? m_Row->view : 0)
    {
    case 0:
        right = tVec3(c, 0, -s), up = tVec3(s, 0, c), forward = tVec3(0, 1, 0);
        break;
    case 1:
        right = tVec3(-c, 0, -s), up = tVec3(-s, 0, c), forward = tVec3(0, -1, 0);
        break;
    case 2:
        right = tVec3(c, s, 0), up = tVec3(s, -c, 0), forward = tVec3(0, 0, 1);
        break;
    case 3:
        right = tVec3(c, -s, 0), up = tVec3(s, c, 0), forward = tVec3(0, 0, -1);
        break;
    case 4:
        right = tVec3(0, -c, -s), up = tVec3(0, -s, c), forward = tVec3(1, 0, 0);
        break;
    default:
        right = tVec3(0, c, -s), up = tVec3(0, s, c), forward = tVec3(-1, 0, 0);
        break;
    }
}

void cEditorViewIsonometric::Move(const tVec2& delta)
{
    if (m_Row == nullptr)
        return;
    tVec3 right;
    tVec3 up;
    tVec3 forward;
    GetRows(right, up, forward);
    const float kept = Component(m_ViewPosition, m_Row->axis);
    // Pans in the screen plane with the same sense as the other views: positive delta.x moves the
    // view left. The view-axis component is restored afterwards because it belongs to Update.
    m_ViewPosition = m_ViewPosition + up * delta.y - right * delta.x;
    SetComponent(m_ViewPosition, m_Row->axis, kept);
}

tMatrix4 cEditorViewIsonometric::GetGridFrame() const
{
    if (m_Row == nullptr)
        return cEditorView::GetGridFrame();
    // The axis indices 0, 1 and 2 sum to 3, so subtracting the two in the plane leaves the third:
    // 0 and 2 give 1. It becomes the third row, which the grid uses as its normal when picking.
    const int32_t third = 3 - m_Row->gridAxes[0] - m_Row->gridAxes[1];
    return RowsMatrix(UnitAxis(m_Row->gridAxes[0]), UnitAxis(m_Row->gridAxes[1]), UnitAxis(third),
                      GetOwner().GetGridPosition());
}

namespace
{
// Lowest (sign -1) or highest (sign 1) reach of the scene's top-level nodes, then of the shown grid.
tVec3 ParallelSceneExtent(const cEditorCtrl& owner, float sign)
{
    tVec3 extent;
    const cTViewport* viewport = owner.GetGameViewport();
    const cTScene* scene = viewport != nullptr ? viewport->GetScene() : nullptr;
    bool first = true;
    // Without a scene the loop runs over an empty temporary array, which the range-based for keeps
    // alive until it ends.
    for (const tNodeRef<cTNode>& root : scene != nullptr ? scene->GetRoots() : tArray<tNodeRef<cTNode>>())
    {
        cTNode* node = root.Get();
        if (node == nullptr)
            continue;
        const tBoundingBox* box = EditorNodeBox(*node);
        const float radius = box != nullptr ? box->radius : 0.0f;
        const tVec3 reach = EditorNodePosition(*node) + tVec3(radius, radius, radius) * sign;
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            const float value = Component(reach, axis);
            const float kept = Component(extent, axis);
            // The first node replaces the zero start value, so the origin does not count as part
            // of the scene. With sign -1, a node at x = 5 with radius 2 reaches 3, and that is
            // kept rather than 0.
            if (first || (sign < 0.0f ? value < kept : value > kept))
                SetComponent(extent, axis, value);
        }
        first = false;
    }
    if (owner.m_GridVisible)
    {
        // Half the length of the whole size vector is used on every axis, measured from the world
        // origin: a size of (60, 80, 0) reaches 50 each way. It can only widen the extent found so
        // far.
        const float half = 0.5f * owner.GetGridSize().Length() * sign;
        for (int32_t axis = 0; axis < 3; ++axis)
        {
            const float kept = Component(extent, axis);
            SetComponent(extent, axis, sign < 0.0f ? std::min(kept, half) : std::max(kept, half));
        }
    }
    return extent;
}
} // namespace

tVec3 cEditorViewIsonometric::SceneMinimum() const
{
    return ParallelSceneExtent(GetOwner(), -1.0f);
}

tVec3 cEditorViewIsonometric::SceneMaximum() const
{
    return ParallelSceneExtent(GetOwner(), 1.0f);
}

void cEditorViewIsonometric::Update()
{
    if (m_Row == nullptr)
    {
        // Without a row there is no direction to derive, so the stored matrix and zoom go to the
        // camera as they are, with no label or grid set up.
        ApplyCamera();
        return;
    }
    QueueLabel(m_Row->label);
    // The eye is put at the end of the scene from which the view looks inward, so the measured
    // nodes lie ahead of it. Front looks toward positive y and starts from the lowest y, Back from
    // the highest.
    const tVec3 extent = m_Row->fromMaximum ? SceneMaximum() : SceneMinimum();
    SetComponent(m_ViewPosition, m_Row->axis, Component(extent, m_Row->axis));
    tVec3 right;
    tVec3 up;
    tVec3 forward;
    GetRows(right, up, forward);
    m_ViewMatrix = RowsMatrix(right, up, forward, m_ViewPosition);
    const cEditorCtrl& owner = GetOwner();
    const tVec3 size = owner.GetGridSize();
    // Indexed by axis like the components of size, so one gridSize entry picks both a length and
    // its matching cell count.
    const int32_t cells[3] = {owner.GetGridSegmentX(), owner.GetGridSegmentY(), owner.GetGridSegmentZ()};
    SetUpGrid(Component(size, m_Row->gridSize[0]), Component(size, m_Row->gridSize[1]), cells[m_Row->gridSize[0]],
              cells[m_Row->gridSize[1]]);
    ApplyCamera();
}

// Each view keeps a pointer to its table row, which stays valid because the table has static
// storage. Bottom is row 2 and Top row 3, the order of the cases in GetRows.
cEditorViewFront::cEditorViewFront(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[0]) {}
cEditorViewBack::cEditorViewBack(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[1]) {}
cEditorViewBottom::cEditorViewBottom(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[2]) {}
cEditorViewTop::cEditorViewTop(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[3]) {}
cEditorViewRight::cEditorViewRight(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[4]) {}
cEditorViewLeft::cEditorViewLeft(cEditorCtrl& owner) : cEditorViewIsonometric(owner, &kParallelRows[5]) {}
