/*
 * Checks the editor's views, mostly as the control hands them out by index, with a few built
 * directly. A test sets values on the control or the view, calls Update to refresh the view
 * matrix, camera, label and grid, and then reads the results. Angles go in as degrees; GetRotation
 * answers in radians, while GetFov and GetRoll answer in degrees. In the view matrix, rows 0 to 3
 * are right, up, forward and eye. The last two tests render whole frames and read the recorded
 * render calls for their order and clear bits.
 */
#include "Libs/Editor/Views/EditorView.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TCamera.h"
#include "Libs/Scene/Viewport.h"

namespace EditorTest
{
namespace
{
// Factor from degrees to radians: 90 * kRad is about 1.5708.
constexpr float kRad = float(3.14159265358979323846 / 180.0);

// Gives the control a game viewport that has no scene at first. Only AddNode or a test itself
// attaches m_Scene, and several tests depend on that difference.
class EditorViewTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Ctrl->SetGameViewport(&m_Viewport);
    }
    void TearDown() override
    {
        // The effect server is a shared instance that outlasts a test, so the camera a view handed
        // to it is taken back before the fixture goes down.
        cEffectServer::GetInstance()->SetCamera(nullptr);
        CtrlFixture::TearDown();
    }
    cEditorView& View(int32_t index) { return m_Ctrl->GetView(index); }
    // The matrix is stored row after row, so row 3 reads elements 12, 13 and 14, the position. The
    // fourth element of a row is left out.
    static tVec3 Row(const tMatrix4& m, int32_t row) { return tVec3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]); }
    // Compares each component within 0.001, enough for the rounding of sines and square roots; the
    // text names the checked quantity in a failure.
    static void ExpectNear(const tVec3& a, const tVec3& b, const std::string& what)
    {
        EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
    }
    // A top-level node of the viewport's scene at that place with a box of that half size.
    tRefPtr<cTModel> AddNode(const tVec3& at, float half)
    {
        // The box reaches equally far on all sides, so its corner distance is half * sqrt(3). The
        // extent tests expect this radius and not the half size: 1 gives about 1.732.
        tRefPtr<cTModel> model = MakeBoxedModel(tVec3(-half, -half, -half), tVec3(half, half, half));
        model->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(at, tQuat::Identity, tVec3::One));
        m_Scene.AddRoot(model);
        m_Viewport.SetScene(&m_Scene);
        m_Nodes.push_back(model);
        return model;
    }

    cTViewport m_Viewport;
    cTScene m_Scene;
    // The scene does not count its roots.
    std::vector<tRefPtr<cTModel>> m_Nodes;
};

// The two tables follow the order of the view indices, so a reordered enum would show up here.
// CreateInstance answers null for all eight views.
TEST_F(EditorViewTest, TheEightViewsAreReflectedByTheirNamesAndNoneIsMadeByName)
{
    const char* const names[kEditorViewCount] = {"cEditorViewLeft",  "cEditorViewRight", "cEditorViewTop",
                                                 "cEditorViewBottom", "cEditorViewFront", "cEditorViewBack",
                                                 "cEditorViewPerspective", "cEditorViewGame"};
    const char* const labels[kEditorViewCount] = {"Left", "Right", "Top", "Bottom", "Front", "Back", "Perspective", "Game"};
    for (int32_t i = 0; i < kEditorViewCount; ++i)
    {
        cClassDescriptor* descriptor = View(i).GetDescriptor();
        EXPECT_STREQ(descriptor->GetName().GetText(), names[i]);
        EXPECT_EQ(descriptor->CreateInstance(), nullptr) << names[i];
        // No label is queued until the first Update, so this must be read before the call below.
        EXPECT_EQ(View(i).GetQueuedLabel(), nullptr);
        View(i).Update();
        EXPECT_STREQ(View(i).GetQueuedLabel(), labels[i]);
        // 16 pixels of a 640 by 480 screen.
        EXPECT_EQ(View(i).GetLabelSize(), tVec2(16.0f / 640.0f, 16.0f / 480.0f));
    }
    EXPECT_STREQ(cEditorViewIsonometric::GetClassDescriptor()->GetName().GetText(), "cEditorViewIsonometric");
    // The top view's descriptor names the parallel class as its base, so reflection follows the
    // C++ inheritance.
    EXPECT_EQ(cEditorViewTop::GetClassDescriptor()->GetBase(), cEditorViewIsonometric::GetClassDescriptor());
}

// Activation and deactivation must act on both receivers; a camera left in either one after
// Deactivate would fail the last two checks.
TEST_F(EditorViewTest, ActivationHandsTheCameraToTheViewportAndTheEffectServer)
{
    cEditorView& view = View(kEditorViewTop);
    view.Activate();
    EXPECT_EQ(m_Viewport.GetCamera(), view.GetCamera());
    EXPECT_EQ(cEffectServer::GetInstance()->GetCamera(), view.GetCamera());
    view.Deactivate();
    EXPECT_EQ(m_Viewport.GetCamera(), nullptr);
    EXPECT_EQ(cEffectServer::GetInstance()->GetCamera(), nullptr);
}

TEST_F(EditorViewTest, TheBaseAndTheParallelBaseAnswerZeroAndIgnoreTheirSetters)
{
    cEditorView base(*m_Ctrl);
    cEditorViewIsonometric parallel(*m_Ctrl);
    // Only the setters that both classes ignore are in this loop. Distance is checked apart,
    // because the parallel base has one.
    for (cEditorView* view : {static_cast<cEditorView*>(&base), static_cast<cEditorView*>(&parallel)})
    {
        view->SetPosition(tVec3(1, 2, 3));
        view->Move(tVec2(5, 5));
        view->SetFov(30);
        view->ChangeFov(10);
        EXPECT_EQ(view->GetPosition(), tVec3());
        EXPECT_EQ(view->GetFov(), 0.0f);
    }
    base.SetDistance(5);
    base.Zoom(3);
    base.Rotate(tVec2(10, 10));
    base.SetRotation(tVec2(10, 10));
    base.SetRoll(10);
    EXPECT_EQ(base.GetDistance(), 0.0f);
    EXPECT_EQ(base.GetRotation(), tVec2());
    EXPECT_EQ(base.GetRoll(), 0.0f);
    // The parallel base starts with a distance of 100000, while the plain base stays at 0 even
    // after SetDistance and Zoom.
    EXPECT_EQ(parallel.GetDistance(), 100000.0f);
}

// The change count tells users of the camera that its projection is different, so an Update with
// equal values must leave it alone.
TEST_F(EditorViewTest, TheCameraCountsAChangeOnlyWhenTheAngleOrTheNearPlaneMoves)
{
    cEditorView& view = View(kEditorViewPerspective);
    view.Update();
    const cTCamera& camera = *view.GetCamera();
    EXPECT_EQ(camera.GetNearPlane(), 0.1f);
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 90.0f * kRad);
    // Half of 90 degrees is 45, whose cotangent is 1.
    EXPECT_NEAR(camera.GetCotHalfFov(), 1.0f, 1e-6f);
    // Read after the first Update, which brings the camera to the view's own values; later
    // differences are then due to the test.
    const uint32_t settled = camera.GetChangeCount();
    view.Update();
    EXPECT_EQ(camera.GetChangeCount(), settled);
    view.ChangeFov(10);
    view.Update();
    // The field of view goes from 90 to 100 degrees, and that one difference counts once.
    EXPECT_EQ(camera.GetChangeCount(), settled + 1);
    EXPECT_EQ(camera.GetLocalMatrix(), view.GetViewMatrix());
    // A parallel view hands its zoom over as a negative angle.
    View(kEditorViewTop).Update();
    // The sign is what carries the kind of projection: a distance of 100000 arrives as -100000 *
    // kRad, about -1745.3, and the camera then reports itself as orthographic.
    EXPECT_FLOAT_EQ(View(kEditorViewTop).GetCamera()->GetFieldOfView(), -100000.0f * kRad);
    EXPECT_TRUE(View(kEditorViewTop).GetCamera()->IsOrthographic());
    const EditorPrimAxis2D& axis = View(kEditorViewTop).GetAxis();
    EXPECT_EQ(axis.m_Length, 0.1f);
    EXPECT_EQ(axis.m_ScreenX, 0.075f);
    EXPECT_EQ(axis.m_ScreenY, 0.925f);
    // The axis marker takes the view's matrix after Update, so it turns with the view.
    EXPECT_EQ(axis.m_Axes, View(kEditorViewTop).GetViewMatrix());
}

// Field of view and roll behave alike in both views, so they share the loop. Pitch and distance
// limits come from the control and are checked on the game view.
TEST_F(EditorViewTest, GameAndPerspectiveSettersClamp)
{
    m_Ctrl->SetCameraPitchMinMax(tVec2(-30, 60));
    m_Ctrl->SetCameraDistanceMinMax(tVec2(10, 500));
    for (int32_t index : {kEditorViewGame, kEditorViewPerspective})
    {
        cEditorView& view = View(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(view.GetFov(), 90.0f);
        struct tFovCase
        {
            float set, change, stored;
        };
        // Each row sets, then changes, then compares. The range is 1 to 180: 100 + 100 stops at
        // 180, 100 - 150 stops at 1, and 45 + 5 passes as 50.
        const tFovCase cases[] = {{0.5f, 0, 1}, {200, 0, 180}, {100, 100, 180}, {100, -150, 1}, {45, 5, 50}};
        for (const tFovCase& c : cases)
        {
            view.SetFov(c.set);
            view.ChangeFov(c.change);
            EXPECT_EQ(view.GetFov(), c.stored) << c.set << " " << c.change;
        }
        view.SetRoll(30);
        // Roll adds up without a limit being reached: 30 + 15 = 45.
        view.ChangeRoll(15);
        EXPECT_NEAR(view.GetRoll(), 45.0f, 1e-4f);
    }
    cEditorView& game = View(kEditorViewGame);
    struct tRotationCase
    {
        tVec2 degrees;
        tVec2 radians;
    };
    // Only the pitch, the y part, is held in -30 to 60: 75 becomes 60 and -45 becomes -30. The yaw
    // of -720 is neither clamped nor wrapped.
    const tRotationCase rotations[] = {{tVec2(90, 75), tVec2(90 * kRad, 60 * kRad)},
                                       {tVec2(-720, -45), tVec2(-720 * kRad, -30 * kRad)},
                                       {tVec2(10, 20), tVec2(10 * kRad, 20 * kRad)}};
    for (const tRotationCase& c : rotations)
    {
        game.SetRotation(c.degrees);
        EXPECT_NEAR(game.GetRotation().x, c.radians.x, 1e-5f);
        EXPECT_NEAR(game.GetRotation().y, c.radians.y, 1e-5f);
    }
    // The last row left the pitch at 20, so the sum would be 120 without the clamp.
    game.Rotate(tVec2(0, 100));
    EXPECT_NEAR(game.GetRotation().y, 60 * kRad, 1e-5f) << "Rotate clamps the pitch too";
    for (const float distance : {5.0f, 5000.0f, 42.0f})
    {
        game.SetDistance(distance);
        // Held in 10 to 500: 5 becomes 10, 5000 becomes 500, and 42 stays.
        EXPECT_EQ(game.GetDistance(), std::min(std::max(distance, 10.0f), 500.0f));
    }
    cEditorView& perspective = View(kEditorViewPerspective);
    perspective.SetRotation(tVec2(30, 30));
    // The perspective view ignores SetRotation and answers zero; it is turned through Rotate,
    // which moves its eye around the focus.
    EXPECT_EQ(perspective.GetRotation(), tVec2());
}

TEST_F(EditorViewTest, TheGameViewsPitchStartsInTheMiddleOfTheRangeReadOnce)
{
    // The middle of -80 and 20 is -30. The range must be set before the view is built, because the
    // second call, whose middle would be 5, no longer changes the pitch.
    m_Ctrl->SetCameraPitchMinMax(tVec2(-80, 20));
    cEditorViewGame view(*m_Ctrl);
    EXPECT_NEAR(view.GetRotation().y, -30 * kRad, 1e-6f);
    m_Ctrl->SetCameraPitchMinMax(tVec2(0, 10));
    EXPECT_NEAR(view.GetRotation().y, -30 * kRad, 1e-6f);
    EXPECT_EQ(view.GetDistance(), 500.0f);
    EXPECT_EQ(view.GetPosition(), tVec3());
}

// The factor rises from 0 at a distance of 100 to 1 at 300 and is held within these ends: (200 -
// 100) / (300 - 100) = 0.5. Below 100 the view therefore neither moves nor zooms.
TEST_F(EditorViewTest, TheGameViewMovesAndZoomsByItsSpeedFactor)
{
    m_Ctrl->SetCameraDistanceSpeedMinMax(tVec2(100, 300));
    m_Ctrl->SetCameraDistanceMinMax(tVec2(0, 1000));
    cEditorView& view = View(kEditorViewGame);
    struct tSpeedCase
    {
        float distance;
        float factor;
    };
    const tSpeedCase cases[] = {{50, 0}, {99, 0}, {200, 0.5f}, {300, 1}, {900, 1}};
    for (const tSpeedCase& c : cases)
    {
        // All three values are set anew in each round, since Move and Zoom change the position and
        // the distance of the same view. The distance has to be in place before Move, which takes
        // its factor from it.
        view.SetRotation(tVec2(90, 0));
        view.SetPosition(tVec3(1, 2, 3));
        view.SetDistance(c.distance);
        view.Move(tVec2(10, 4));
        // At a yaw of 90 degrees: x += t (4 * 1 - 10 * 0), y += t (10 * 1 + 4 * 0).
        ExpectNear(view.GetPosition(), tVec3(1 + 4 * c.factor, 2 + 10 * c.factor, 3), "move at " + std::to_string(c.distance));
        // Uses the same factor: at 200, a zoom of 20 gives 210.
        view.Zoom(20);
        EXPECT_NEAR(view.GetDistance(), c.distance + 20 * c.factor, 1e-4f) << c.distance;
    }
    view.SetDistance(990);
    // The factor is 1 at 990, so the sum would be 1090; the upper limit of 1000 holds it.
    view.Zoom(100);
    EXPECT_EQ(view.GetDistance(), 1000.0f) << "zoom stays within the distance range";
}

// The game view keeps a target, two angles and a distance, and derives the eye by stepping back
// from the target along the forward direction.
TEST_F(EditorViewTest, TheGameViewLooksAtItsTargetAndTakesTheShakeOnce)
{
    cEditorView& view = View(kEditorViewGame);
    view.SetPosition(tVec3(10, 20, 0));
    view.SetRotation(tVec2(0, -45));
    view.SetDistance(100);
    view.Update();
    const tMatrix4 still = view.GetViewMatrix();
    // With yaw 0 the view looks along +y, and a pitch of -45 tips it down: about (0, 0.707,
    // -0.707). The eye is then near (10, -50.7, 70.7).
    const tVec3 forward = tVec3(0, std::cos(45 * kRad), -std::sin(45 * kRad));
    ExpectNear(Row(still, 2), forward, "forward");
    ExpectNear(Row(still, 3), tVec3(10, 20, 0) - forward * 100, "eye");
    // Right x up must point back towards the viewer; a mirrored matrix would give the opposite
    // sign.
    ExpectNear(Row(still, 0).Cross(Row(still, 1)), -forward, "right x up");

    // The offer waits in the effect server until the next Update takes it. The Update after that
    // finds none and must give exactly the first matrix again, so the shake must not be written
    // into the stored angles.
    cEffectServer::GetInstance()->OfferCameraShake(tVec3(5, 0, 0));
    view.Update();
    EXPECT_NE(view.GetViewMatrix(), still) << "the shake turns the picture";
    ExpectNear(Row(view.GetViewMatrix(), 3), Row(still, 3), "the shake turns, the eye stays");
    view.Update();
    EXPECT_EQ(view.GetViewMatrix(), still) << "a shake is taken once";
}

// This view stores an eye and a focus point. Its position is the focus, and its distance is the
// length between the two, so each operation is checked for which point moves and whether that
// length stays.
TEST_F(EditorViewTest, ThePerspectiveViewMovesBothPointsAndOrbitsAtItsDistance)
{
    cEditorView& view = View(kEditorViewPerspective);
    auto& perspective = static_cast<cEditorViewPerspective&>(view);
    EXPECT_EQ(perspective.GetEye(), tVec3(0, -1000, 250));
    const float start = view.GetDistance();
    EXPECT_NEAR(start, std::sqrt(1000.0f * 1000.0f + 250.0f * 250.0f), 1e-2f);
    // The focus goes from the origin to x = 10 and the eye is shifted by the same amount, which
    // keeps direction and distance.
    view.SetPosition(tVec3(10, 0, 0));
    EXPECT_EQ(perspective.GetEye(), tVec3(10, -1000, 250));
    view.Rotate(tVec2(30, 20));
    // The tolerance is wider here, as float rounding grows with coordinates of about a thousand.
    EXPECT_NEAR(view.GetDistance(), start, 1e-1f) << "rotation keeps the distance";
    EXPECT_EQ(view.GetPosition(), tVec3(10, 0, 0)) << "the focus stays";
    const tVec3 eye = perspective.GetEye();
    // Zoom shifts the eye by 5 along the line from focus to eye. The distance check shows that the
    // focus goes along with it, unlike SetDistance, which changes the length itself.
    view.Zoom(5);
    EXPECT_NEAR(view.GetDistance(), start, 1e-1f);
    ExpectNear(perspective.GetEye() - eye, (eye - tVec3(10, 0, 0)).Normalized() * 5, "a positive zoom backs off");
    const tVec3 focus = view.GetPosition();
    view.Move(tVec2(3, 4));
    // The pan lies in the picture plane, so (3, 4) moves the focus by a length of 5.
    EXPECT_NEAR((view.GetPosition() - focus).Length(), 5.0f, 1e-3f);
    EXPECT_NEAR(view.GetDistance(), start, 1e-1f);
    view.SetDistance(100);
    EXPECT_NEAR(view.GetDistance(), 100.0f, 1e-3f);
    view.SetPosition(perspective.GetEye());
    // At 0 the two points meet and no direction is left between them, so the following 50 has
    // nothing to stretch.
    view.SetDistance(0);
    view.SetDistance(50);
    EXPECT_EQ(perspective.GetEye(), view.GetPosition()) << "coinciding points stay together";
}

// The eye sits on the border of the scene's extent on the axis looked along. Lowest z is 0 -
// sqrt(3) for the bottom view, highest z is 30 + sqrt(3) for the top view; the other two eye
// coordinates stay 0.
TEST_F(EditorViewTest, EachParallelViewLooksAlongItsAxisFromBeyondTheScene)
{
    AddNode(tVec3(10, 20, 30), 1);
    AddNode(tVec3(-40, 0, 0), 1);
    // A shown grid would widen the extent and move the expected eyes.
    m_Ctrl->m_GridVisible = false;
    const float r = std::sqrt(3.0f);
    struct tParallelCase
    {
        int32_t index;
        tVec3 forward;
        tVec3 right;
        tVec3 eye;
        // Directions of the grid's own axes: opposite views share them, and the left and right
        // views lay the grid in the z and y plane.
        tVec3 gridX, gridY;
    };
    const tParallelCase cases[] = {
        {kEditorViewFront, tVec3(0, 1, 0), tVec3(1, 0, 0), tVec3(0, -r, 0), tVec3(1, 0, 0), tVec3(0, 0, 1)},
        {kEditorViewBack, tVec3(0, -1, 0), tVec3(-1, 0, 0), tVec3(0, 20 + r, 0), tVec3(1, 0, 0), tVec3(0, 0, 1)},
        {kEditorViewBottom, tVec3(0, 0, 1), tVec3(1, 0, 0), tVec3(0, 0, -r), tVec3(1, 0, 0), tVec3(0, 1, 0)},
        {kEditorViewTop, tVec3(0, 0, -1), tVec3(1, 0, 0), tVec3(0, 0, 30 + r), tVec3(1, 0, 0), tVec3(0, 1, 0)},
        {kEditorViewRight, tVec3(1, 0, 0), tVec3(0, -1, 0), tVec3(-40 - r, 0, 0), tVec3(0, 0, 1), tVec3(0, 1, 0)},
        {kEditorViewLeft, tVec3(-1, 0, 0), tVec3(0, 1, 0), tVec3(10 + r, 0, 0), tVec3(0, 0, 1), tVec3(0, 1, 0)},
    };
    for (const tParallelCase& c : cases)
    {
        cEditorView& view = View(c.index);
        view.Update();
        const std::string name = view.GetQueuedLabel();
        const tMatrix4& m = view.GetViewMatrix();
        ExpectNear(Row(m, 2), c.forward, name + " forward");
        ExpectNear(Row(m, 0), c.right, name + " right");
        ExpectNear(Row(m, 0).Cross(Row(m, 1)), -c.forward, name + " handedness");
        ExpectNear(Row(m, 3), c.eye, name + " eye");
        const tMatrix4& grid = view.GetGrid().GetMatrix();
        ExpectNear(Row(grid, 0), c.gridX, name + " grid x");
        ExpectNear(Row(grid, 1), c.gridY, name + " grid y");
        EXPECT_EQ(view.GetFov(), 0.0f) << name;
        view.SetFov(50);
        // SetFov must not reach the distance, which is the zoom of a parallel view.
        EXPECT_EQ(view.GetDistance(), 100000.0f) << name;
    }
}

// The extent is the reach of the scene's nodes, each widened by its radius, together with the grid
// when it is shown. With neither it is zero.
TEST_F(EditorViewTest, TheParallelExtentTakesRadiiAndTheShownGrid)
{
    auto& top = static_cast<cEditorViewIsonometric&>(View(kEditorViewTop));
    m_Ctrl->m_GridVisible = false;
    EXPECT_EQ(top.SceneMaximum(), tVec3()) << "no scene";
    // The length of (3, 4, 0) is 5, so the grid reaches 2.5 on each side in all three axes,
    // although its z size is 0.
    m_Ctrl->SetGridSize(tVec3(3, 4, 0));
    m_Ctrl->m_GridVisible = true;
    top.Update();
    EXPECT_EQ(top.GetPosition().z, 2.5f) << "half the grid size's length";
    EXPECT_EQ(top.SceneMinimum(), tVec3(-2.5f, -2.5f, -2.5f));
    m_Ctrl->m_GridVisible = false;
    m_Viewport.SetScene(&m_Scene);
    top.Update();
    EXPECT_EQ(top.GetPosition().z, 0.0f) << "an empty scene, the grid hidden";
    // The node at height 10 reaches about 11.7, the lower one 5 + 34.6 = 39.6, so the highest
    // centre does not decide.
    AddNode(tVec3(0, 0, 10), 1);
    AddNode(tVec3(0, 0, 5), 20);
    EXPECT_NEAR(top.SceneMaximum().z, 5 + 20 * std::sqrt(3.0f), 1e-3f) << "the wider radius decides";
    EXPECT_NEAR(top.SceneMinimum().x, -20 * std::sqrt(3.0f), 1e-3f);
    m_Ctrl->m_GridVisible = true;
    // The length is now 500, and its half, 250, exceeds the nodes in both directions.
    m_Ctrl->SetGridSize(tVec3(300, 400, 0));
    EXPECT_EQ(top.SceneMaximum().z, 250.0f);
    EXPECT_EQ(top.SceneMinimum().z, -250.0f);
}

// A parallel view can be placed only across its axis; the coordinate along the axis is left to the
// scene's extent, which is 0 here because there is no scene and the grid is hidden.
TEST_F(EditorViewTest, ParallelViewsPanZoomAndTurnInTheirPlane)
{
    m_Ctrl->m_GridVisible = false;
    cEditorView& top = View(kEditorViewTop);
    top.SetPosition(tVec3(5, 6, 7));
    top.Update();
    EXPECT_EQ(top.GetPosition(), tVec3(5, 6, 0)) << "the height comes from the scene";
    View(kEditorViewFront).SetPosition(tVec3(5, 6, 7));
    EXPECT_EQ(View(kEditorViewFront).GetPosition(), tVec3(5, 0, 7));
    View(kEditorViewLeft).SetPosition(tVec3(5, 6, 7));
    EXPECT_EQ(View(kEditorViewLeft).GetPosition(), tVec3(0, 6, 7));

    // Only the first angle is used, as a turn of the picture, so the 33 is dropped and GetRoll
    // answers the same 90 in degrees.
    top.SetRotation(tVec2(90, 33));
    EXPECT_NEAR(top.GetRotation().x, 90 * kRad, 1e-6f);
    EXPECT_EQ(top.GetRotation().y, 0.0f);
    EXPECT_NEAR(top.GetRoll(), 90.0f, 1e-4f);
    // At 90 degrees the top view's right row is (0, -1, 0) and its up row (1, 0, 0).
    top.Move(tVec2(2, 3));
    // The x part is taken off along right and the y part added along up: y is 6 - 2 * (-1) = 8 and
    // x is 5 + 3 * 1 = 8.
    ExpectNear(top.GetPosition(), tVec3(5 + 3, 6 + 2, 0), "pan along the turned rows");
    top.Rotate(tVec2(-90, 40));
    EXPECT_NEAR(top.GetRoll(), 0.0f, 1e-4f);

    struct tZoomCase
    {
        float delta;
        float distance;
    };
    // Each row continues from the distance the one before it left. A unit counts 100: 100000 -
    // 50000 = 50000, then + 10000 = 60000. The floor is 1, where a further step inwards changes
    // nothing.
    const tZoomCase zooms[] = {{-500, 50000}, {100, 60000}, {-1e9f, 1}, {-1, 1}};
    top.SetDistance(100000);
    for (const tZoomCase& c : zooms)
    {
        top.Zoom(c.delta);
        EXPECT_EQ(top.GetDistance(), c.distance) << c.delta;
    }
    for (const float stored : {8.0f, 1234.5f, 0.25f, -3.0f})
    {
        top.SetDistance(stored);
        // SetDistance shares the floor but not the factor of 100: 1234.5 is kept as given, while
        // 0.25 and -3 become 1.
        EXPECT_EQ(top.GetDistance(), std::max(stored, 1.0f)) << "a stored camera comes back as it was";
    }
}

// The three sizes and cell counts belong to the world axes, and each view picks the two that lie
// in its plane.
TEST_F(EditorViewTest, TheGridTakesTheViewsSettingsAndIsDrawnOnlyWhenShown)
{
    m_Ctrl->SetGridSegmentX(0);
    m_Ctrl->SetGridSegmentY(-4);
    m_Ctrl->SetGridSegmentZ(7);
    m_Ctrl->SetGridSize(tVec3(30, 40, 50));
    m_Ctrl->SetGridColor(0x11223344u);
    m_Ctrl->SetGridPosition(tVec3(1, 2, 3));
    cEditorView& front = View(kEditorViewFront);
    front.Update();
    const EditorPrimGrid& grid = front.GetGrid();
    // The front view takes x and z: the x count of 0 is raised to 1, the z count of 7 is kept, and
    // the sizes are 30 and 50.
    EXPECT_EQ(grid.m_CellsX, 1) << "no cell becomes one";
    EXPECT_EQ(grid.m_CellsY, 7);
    EXPECT_EQ(grid.m_Width, 30.0f);
    EXPECT_EQ(grid.m_Depth, 50.0f);
    EXPECT_EQ(grid.m_LineColour, 0x11223344u);
    ExpectNear(Row(const_cast<EditorPrimGrid&>(grid).GetMatrix(), 3), tVec3(1, 2, 3), "grid origin");
    View(kEditorViewRight).Update();
    // The right view takes y for its width, so it gets 40, and the y count of -4 is raised to 1.
    EXPECT_EQ(View(kEditorViewRight).GetGrid().m_Width, 40.0f);
    EXPECT_EQ(View(kEditorViewRight).GetGrid().m_CellsX, 1);
    EXPECT_EQ(View(kEditorViewRight).GetGrid().m_CellsY, 7);

    // Earlier submissions are dropped, so the count covers this one DrawGrid call.
    m_Render.ClearCalls();
    front.DrawGrid();
    EXPECT_EQ(CountSubmitted(front.GetGrid().GetModel().Get()), 1);
    m_Ctrl->m_GridVisible = false;
    m_Render.ClearCalls();
    front.DrawGrid();
    EXPECT_EQ(CountSubmitted(front.GetGrid().GetModel().Get()), 0);
}

// The grid has to be submitted after the scene's model within one frame; the recorded calls give
// that order.
TEST_F(EditorViewTest, TheControlsFrameUpdatesTheViewAndDrawsItsGridAfterTheScene)
{
    const tRefPtr<cTModel> level = AddNode(tVec3(), 1);
    m_Ctrl->SetView(kEditorViewTop);
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    const cEditorView& view = m_Ctrl->GetCurrentView();
    EXPECT_STREQ(view.GetQueuedLabel(), "Top");
    // -1 stands for not found. Without the check that sceneAt is at least 0, a missing scene would
    // still satisfy the order check.
    int sceneAt = -1;
    int gridAt = -1;
    const auto& calls = m_Render.GetCalls();
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].name == "SubmitModel" && calls[i].target == level.Get())
            sceneAt = int(i);
        if (calls[i].name == "SubmitModel" && calls[i].target == View(kEditorViewTop).GetGrid().GetModel().Get())
            gridAt = int(i);
    }
    EXPECT_GE(sceneAt, 0);
    EXPECT_GT(gridAt, sceneAt);
    EXPECT_EQ(m_Viewport.GetCamera()->GetLocalMatrix(), view.GetViewMatrix());
    m_Ctrl->Deactivate();
}
// Notes the game viewport's clear bits while the game pass draws.
class cPassWatchingMode : public cEditorModePending
{
public:
    explicit cPassWatchingMode(cEditorCtrl& owner) : cEditorModePending(owner, false) {}
    // Copied during the pass, because the control puts the viewport's value back before the frame
    // is over.
    void RenderAfterWorld() override { seen = GetOwner().GetGameViewport()->m_SecondRenderValue; }
    uint32_t seen = 0;
};

TEST_F(EditorViewTest, OnlyTheControlsFirstPassClearsThePictureTheOthersDrawOverIt)
{
    auto owned = std::make_unique<cPassWatchingMode>(*m_Ctrl);
    // Kept from before the move, as the control owns the mode afterwards and the test still reads
    // seen.
    cPassWatchingMode* mode = owned.get();
    m_Ctrl->SetModeObject(kEditorModeNone, std::move(owned));
    // The world's own bits (its second view's mark) stay as they were.
    m_Viewport.m_SecondRenderValue = 4;
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    // Holds the viewports in the order in which their passes begin. Their bits are read after the
    // frame, which shows the lasting values but not the game viewport's temporary one; that is
    // what the watching mode is for.
    std::vector<const cTViewport*> views;
    for (const auto& call : m_Render.GetCalls())
        if (call.name == "BeginView")
            views.push_back(static_cast<const cTViewport*>(call.target));
    // An assertion that ends the test, since the fixed indices below would otherwise run past the
    // vector.
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[2], &m_Viewport);
    EXPECT_EQ(views[0]->m_SecondRenderValue & 1u, 0u) << "the first pass clears to the background";
    // Bit 1 keeps the picture. Index 2 is left out because the game viewport has it only while
    // drawing: 4 | 1 = 5 during the pass, and 4 again afterwards.
    for (const size_t later : {size_t(1), size_t(3), size_t(4)})
        EXPECT_EQ(views[later]->m_SecondRenderValue & 1u, 1u) << later;
    EXPECT_EQ(mode->seen, 5u) << "the game's view keeps the picture while it draws";
    EXPECT_EQ(m_Viewport.m_SecondRenderValue, 4u) << "and gets its own bits back";
    m_Ctrl->Deactivate();
}
} // namespace
} // namespace EditorTest
