/*
 * Drives one editor control through its properties, view and mode switches, selection, grid
 * snapping, zoom and mouse input, and reads the results back from the control. The control, the
 * fake mouse, the renderer and the collected reports come from the shared fixture. Mouse moves
 * reach the control only between Activate and Deactivate, and they are measured against the game
 * viewport set beforehand. Those viewports are locals of the tests, so a test that activates the
 * control with one deactivates it before the viewport goes. Expected numbers are mostly worked out
 * from the control's default settings.
 */
#include "Libs/Editor/Frame/EditorCtrl.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Engine/Effects/EffectServer.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/Attribute.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/EditorAttributes.h"
#include "Libs/Objects/Property.h"
#include "Libs/Scene/TCamera.h"

namespace EditorTest
{
namespace
{
// Activity is judged from outside, by whose camera the effect server holds, because the stored
// view index changes even while the control is inactive.
class EditorCtrlTest : public CtrlFixture
{
protected:
    // An active view has handed its camera to the effect server.
    bool ViewActive(int32_t index) const
    {
        return cEffectServer::GetInstance()->GetCamera() == m_Ctrl->GetView(index).GetCamera();
    }
    // A cube of side 2 around the origin. Its half diagonal, sqrt(3), is the radius the zoom test
    // counts on.
    tRefPtr<cTModel> Boxed() { return MakeBoxedModel(tVec3(-1, -1, -1), tVec3(1, 1, 1)); }
};

TEST_F(EditorCtrlTest, PropertiesComeInOrderWithTheirDefaultsAndEditors)
{
    cClassDescriptor* descriptor = cEditorCtrl::GetClassDescriptor();
    // Compared as a whole list, so a property that is added, renamed or moved must be changed here
    // too, at the same place in the order.
    const std::vector<std::string> expected = {"BackgroundColor",
                                               "BackgroundModel",
                                               "ScaleMinMax",
                                               "CameraScrollSpeed",
                                               "CameraPitchMinMax",
                                               "CameraDistanceMinMax",
                                               "CameraDistanceSpeedMinMax",
                                               "GridSize",
                                               "GridSegmentX",
                                               "GridSegmentY",
                                               "GridSegmentZ",
                                               "GridColor",
                                               "GridColorAxis",
                                               "GridPosition"};
    std::vector<std::string> names;
    for (const cString& name : descriptor->GetAllPropertyNames())
        names.emplace_back(name.GetText());
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(descriptor->GetBase()->GetName().GetText(), "cObject");

    cEditorCtrl& c = *m_Ctrl;
    // The defaults are read from a control on which no setter has been called. Other tests lean on
    // them, such as size 3000 with 10 segments for snapping and view 6 for the first activation.
    EXPECT_EQ(c.GetBackgroundColor(), 0u);
    EXPECT_EQ(c.GetScaleMinMax(), tVec2(0.0001f, 10.0f));
    EXPECT_EQ(c.GetCameraScrollSpeed(), tVec3(400, 400, 10));
    EXPECT_EQ(c.GetCameraPitchMinMax(), tVec2(-89, 89));
    EXPECT_EQ(c.GetCameraDistanceMinMax(), tVec2(0, 1000000));
    EXPECT_EQ(c.GetCameraDistanceSpeedMinMax(), tVec2(-1, 500));
    EXPECT_EQ(c.GetGridSize(), tVec3(3000, 3000, 3000));
    EXPECT_EQ(c.GetGridSegmentX(), 10);
    EXPECT_EQ(c.GetGridSegmentZ(), 10);
    EXPECT_EQ(c.GetGridColor(), 0x80C0C0C0u);
    EXPECT_EQ(c.GetGridColorAxis(), 0x80FFFFFFu);
    EXPECT_EQ(c.GetViewIndex(), 6);
    EXPECT_EQ(c.GetModeIndex(), 0);
    EXPECT_EQ(c.GetRCSIndex(), 2);
    EXPECT_EQ(c.m_PivotChoice, 0);
    EXPECT_FALSE(c.m_SelectionLocked);
    EXPECT_FALSE(c.m_SnapToGrid);
    EXPECT_TRUE(c.m_GridVisible);

    const auto* file =
        dynamic_cast<cFileNameAttribute*>(descriptor->FindProperty("BackgroundModel")->GetAttribute(kAttributeEditor));
    // The cast gives null when the property has no editor attribute or one of another type, so
    // this stops before the filter is read.
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->GetFilter().GetText(), "All Files (*.*)|*.*||");
    // These limits are an attribute of the property. The setter itself still takes a value below
    // them, as the snapping test does when it sets 0 segments.
    const auto* limits =
        dynamic_cast<cMinMaxAttribute*>(descriptor->FindProperty("GridSegmentY")->GetAttribute(kAttributeLimits));
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->GetMin(), 1.0f);
    EXPECT_EQ(limits->GetMax(), 15000.0f);
}

struct tRangeCase
{
    const char* property;
    tVec2 given;
    tVec2 stored;
};

// The pair is sorted and then bounded. A pitch of (120, -100) becomes (-100, 120) and then (-89,
// 89). For the scale the lower end is held to at least 0.0001 and the upper to at least 1, so (0,
// 0.5) is stored as (0.0001, 1).
TEST_F(EditorCtrlTest, RangeSettersSortAndBoundWhatTheyAreGiven)
{
    const tRangeCase cases[] = {
        {"ScaleMinMax", tVec2(5, 0.5f), tVec2(0.5f, 5)},
        {"ScaleMinMax", tVec2(0, 0.5f), tVec2(0.0001f, 1)},
        {"CameraPitchMinMax", tVec2(120, -100), tVec2(-89, 89)},
        {"CameraPitchMinMax", tVec2(10, -20), tVec2(-20, 10)},
        {"CameraDistanceMinMax", tVec2(50, 5), tVec2(5, 50)},
        {"CameraDistanceSpeedMinMax", tVec2(3, -3), tVec2(-3, 3)},
    };
    for (const tRangeCase& c : cases)
    {
        SCOPED_TRACE(c.property);
        const cProperty* property = cEditorCtrl::GetClassDescriptor()->FindProperty(c.property);
        ASSERT_NE(property, nullptr);
        // Goes through the property, as the property grid would, so the registered setter is
        // tested along with its bounds.
        ASSERT_TRUE(property->SetVec2(m_Ctrl.get(), c.given));
        EXPECT_EQ(property->GetVec2(m_Ctrl.get()), c.stored);
    }
}

TEST_F(EditorCtrlTest, ViewAndModeSwitchesWhileInactiveOnlyStoreAndBadIndicesChangeNothing)
{
    // Nothing is active yet, so only the index changes: neither the new view 2 nor the default
    // view 6 has handed over its camera.
    m_Ctrl->SetView(2);
    EXPECT_EQ(m_Ctrl->GetViewIndex(), 2);
    EXPECT_FALSE(ViewActive(2));
    EXPECT_FALSE(ViewActive(6));
    m_Ctrl->Activate();
    EXPECT_TRUE(ViewActive(2)) << "the next activation takes the stored view";
    // On an active control the switch takes effect at once, and the camera passes from view 2 to
    // view 3.
    m_Ctrl->SetView(3);
    EXPECT_FALSE(ViewActive(2));
    EXPECT_TRUE(ViewActive(3));

    // Values on both sides of the valid range. Mode 11 lies just past the last mode, 10, which is
    // accepted below.
    for (int32_t bad : {-1, 8, 1000})
        m_Ctrl->SetView(bad);
    for (int32_t bad : {-1, 11, 1000})
        m_Ctrl->SetMode(bad);
    EXPECT_EQ(m_Ctrl->GetViewIndex(), 3);
    EXPECT_EQ(m_Ctrl->GetModeIndex(), 0);
    // Six bad calls leave a single report, so a caller that repeats the mistake doesn't flood the
    // log.
    EXPECT_EQ(m_Reports.size(), 1u) << "reported once";
    m_Ctrl->SetMode(kEditorModeVertexMove);
    EXPECT_EQ(m_Ctrl->GetModeIndex(), 10);
}

TEST_F(EditorCtrlTest, SelectionRefusesLockedBoxlessHiddenAndLockedNodes)
{
    const tRefPtr<cTModel> plain = Boxed();
    const tRefPtr<cTModel> boxless = new cTModel();
    const tRefPtr<cTModel> hidden = Boxed();
    const tRefPtr<cTModel> locked = Boxed();
    // Hidden and locked are flags of an editor extension on the node. The plain model has no such
    // extension and still counts as selectable.
    tRefPtr<cTEditorExt> hiddenExt = new cTEditorExt();
    hiddenExt->m_Hidden = true;
    hidden->AddExtension(hiddenExt);
    tRefPtr<cTEditorExt> lockedExt = new cTEditorExt();
    lockedExt->m_Locked = true;
    locked->AddExtension(lockedExt);

    struct tSelectCase
    {
        const char* what;
        tRefPtr<cTNode> node;
        bool selectionLocked;
        bool selected;
    };
    const tSelectCase cases[] = {
        {"plain", plain, false, true},    {"selection locked", plain, true, false}, {"no box", boxless, false, false},
        {"hidden", hidden, false, false}, {"locked node", locked, false, false},    {"null", nullptr, false, false},
    };
    for (const tSelectCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lock must be off before clearing, because a locked selection refuses to be cleared
        // and the previous case's node would spoil the count.
        m_Ctrl->m_SelectionLocked = false;
        m_Ctrl->ClearSelection();
        m_Ctrl->m_SelectionLocked = c.selectionLocked;
        EXPECT_EQ(m_Ctrl->Select(c.node), c.selected);
        EXPECT_EQ(m_Ctrl->GetSelection().size(), c.selected ? 1u : 0u);
        // The toggle meets whatever Select left behind: the plain node is in the selection and is
        // taken out, giving -1, while a refused node stays out and gives 0.
        EXPECT_EQ(m_Ctrl->ToggleSelection(c.node), c.selectionLocked ? 0 : c.selected ? -1 : 0);
    }
}

TEST_F(EditorCtrlTest, ToggleAvoidsDuplicatesSelectDoesNotAndDeselectMovesTheLastIn)
{
    const tRefPtr<cTModel> a = Boxed();
    const tRefPtr<cTModel> b = Boxed();
    const tRefPtr<cTModel> c = Boxed();
    // The result is the change in the selection: 1 for a node added, -1 for one removed, 0 when
    // nothing happened.
    EXPECT_EQ(m_Ctrl->ToggleSelection(a), 1);
    EXPECT_EQ(m_Ctrl->ToggleSelection(a), -1);
    EXPECT_EQ(m_Ctrl->ToggleSelection(a), 1);
    ASSERT_EQ(m_Ctrl->GetSelection().size(), 1u);
    EXPECT_TRUE(m_Ctrl->Select(a));
    EXPECT_EQ(m_Ctrl->GetSelection().size(), 2u) << "Select appends a selected node again";

    m_Ctrl->ClearSelection();
    // The null is skipped without stopping the rest, so three of the four are counted.
    EXPECT_EQ(m_Ctrl->SelectMany({a, b, nullptr, c}), 3);
    // Taking a from [a, b, c] moves the last node into its slot and leaves [c, b]. Code that needs
    // the order of selection can't rely on it after a Deselect.
    EXPECT_TRUE(m_Ctrl->Deselect(a.Get()));
    ASSERT_EQ(m_Ctrl->GetSelection().size(), 2u);
    EXPECT_EQ(m_Ctrl->GetSelection()[0].Get(), c.Get());
    EXPECT_EQ(m_Ctrl->GetSelection()[1].Get(), b.Get());
    EXPECT_FALSE(m_Ctrl->Deselect(a.Get()));
    m_Ctrl->m_SelectionLocked = true;
    // The lock stops clearing as well as adding. The two nodes are still there once it is lifted,
    // as the last line shows.
    EXPECT_EQ(m_Ctrl->ClearSelection(), 0);
    EXPECT_EQ(m_Ctrl->SelectMany({a}), 0);
    m_Ctrl->m_SelectionLocked = false;
    EXPECT_EQ(m_Ctrl->ClearSelection(), 2);
}

TEST_F(EditorCtrlTest, SnapRoundsToTheNearestCellAndLeavesAnAxisWithoutCells)
{
    // The grid's position is not used: points snap as vectors from the frame's origin.
    m_Ctrl->SetGridPosition(tVec3(7, 7, 7));
    // A cell is 3000 / 10 = 300 wide. 149.9 is just under half a cell and goes to 0, while 150
    // goes up to 300. Exact halves go upward for negatives too: -150 gives 0, and only -150.1
    // gives -300.
    struct tSnapCase
    {
        tVec3 point;
        tVec3 snapped;
    };
    const tSnapCase cases[] = {
        {tVec3(149.9f, 150.0f, -150.0f), tVec3(0, 300, 0)},
        {tVec3(-150.1f, 449.0f, 451.0f), tVec3(-300, 300, 600)},
    };
    for (const tSnapCase& c : cases)
    {
        tVec3 p = c.point;
        m_Ctrl->SnapToGrid(p);
        EXPECT_EQ(p, c.snapped);
    }

    // No segment along y, no size along z: those axes keep their coordinates instead of turning NaN.
    m_Ctrl->SetGridSegmentY(0);
    // Zero segments would mean a division by zero and zero size a cell of no width. The x axis
    // still snaps, so one unusable axis doesn't switch off the others.
    m_Ctrl->SetGridSize(tVec3(3000, 3000, 0));
    tVec3 p(149.9f, 123.25f, -77.5f);
    m_Ctrl->SnapToGrid(p);
    EXPECT_EQ(p, tVec3(0, 123.25f, -77.5f));
}

TEST_F(EditorCtrlTest, ZoomLooksAtTheCentreFromOneAndAHalfRadii)
{
    const tRefPtr<cTModel> a = Boxed();
    const tRefPtr<cTModel> b = Boxed();
    a->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(-10, 0, 0), tQuat::Identity, tVec3::One));
    b->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(10, 0, 0), tQuat::Identity, tVec3::One));
    const float before = m_Ctrl->GetCurrentView().GetDistance();
    m_Ctrl->ZoomToSelection();
    EXPECT_EQ(m_Ctrl->GetCurrentView().GetDistance(), before) << "nothing selected, nothing changes";
    // The boxes sit at x = -10 and x = 10, so their centre is the origin. The radius is 10 + 1.732
    // = 11.732, and one and a half times that puts the camera about 17.598 away.
    m_Ctrl->SelectMany({a, b});
    m_Ctrl->ZoomToSelection();
    EXPECT_EQ(m_Ctrl->GetCurrentView().GetPosition(), tVec3(0, 0, 0));
    // 10 to each node plus its box's radius, the half diagonal sqrt(3).
    EXPECT_NEAR(m_Ctrl->GetCurrentView().GetDistance(), (10.0f + std::sqrt(3.0f)) * 1.5f, 1e-4f);
}

TEST_F(EditorCtrlTest, TheMouseComesFromMovesOverTheGameViewportClampedWithYDownward)
{
    cTViewport viewport;
    // The viewport covers the right half of the screen. A move to 3/4 of the width gives (0.75 -
    // 0.5) / 0.5 = 0.5, while x = 0 would give -1 and is held at 0.
    viewport.m_Left = 0.5f;
    viewport.m_WidthFraction = 0.5f;
    m_Ctrl->SetGameViewport(&viewport);
    m_Ctrl->Activate();
    int32_t width = 0;
    int32_t height = 0;
    m_Render.GetScreenSize(width, height);
    struct tMouseCase
    {
        int32_t x, y;
        tVec2 position;
    };
    const tMouseCase cases[] = {
        {width * 3 / 4, height / 4, tVec2(0.5f, 0.25f)},
        {0, height * 2, tVec2(0.0f, 1.0f)},
        {width * 2, -5, tVec2(1.0f, 0.0f)},
    };
    for (const tMouseCase& c : cases)
    {
        m_Mouse->Move(c.x, c.y);
        EXPECT_EQ(m_Ctrl->GetMousePosition(), c.position);
    }
    m_Mouse->Button(kMouseLeftDown);
    EXPECT_EQ(m_Ctrl->GetMousePosition(), tVec2(1.0f, 0.0f)) << "only moves count";
    m_Ctrl->Deactivate();
    m_Mouse->Move(width * 3 / 4, height / 4);
    EXPECT_EQ(m_Ctrl->GetMousePosition(), tVec2(1.0f, 0.0f)) << "an inactive control does not listen";
    // Only divides by the viewport's size in pixels: the full width over half the width is 2. The
    // left edge isn't taken off and nothing is clamped, so this suits distances and not positions.
    EXPECT_EQ(m_Ctrl->PixelsToViewport(tVec2(float(width), float(height))), tVec2(2.0f, 1.0f));
}

// The program makes its control before the window opens, and the window's events are scaled to the
// interface's screen: the position follows the window's own pixels over the picture's size at each move.
TEST_F(EditorCtrlTest, TheMouseCountsTheWindowsPixelsOverThePicturesSizeAtEachMove)
{
    m_Render.ResizeWindow(0, 0);
    // Made while the window has no size, so a control that kept the size from its construction
    // would fail below.
    m_Ctrl = std::make_unique<cEditorCtrl>();
    m_Render.ResizeWindow(800, 600);
    cTViewport viewport;
    m_Ctrl->SetGameViewport(&viewport);
    m_Ctrl->Activate();
    // The scale must not enter the result: 400 / 800 = 0.5 and 150 / 600 = 0.25. Multiplied in, it
    // would give 0.65 and 0.35.
    m_Mouse->SetScale(1.3f, 1.4f);
    m_Mouse->Move(400, 150);
    EXPECT_EQ(m_Ctrl->GetMousePosition(), tVec2(0.5f, 0.25f));
    m_Ctrl->Deactivate();
}

TEST_F(EditorCtrlTest, RaysGoThroughTheViewportWithYUpward)
{
    // Without a viewport the answer is a zero vector, so a caller has to expect a ray with no
    // direction.
    EXPECT_EQ(m_Ctrl->GetMouseRayDirection(tVec2(0.25f, 0.1f)), tVec3()) << "no game viewport";
    tRefPtr<cTCamera> camera = new cTCamera();
    camera->Register();
    camera->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(5, 6, 7), tQuat::Identity, tVec3::One));
    cTViewport viewport;
    viewport.SetCamera(camera);
    m_Ctrl->SetGameViewport(&viewport);
    const tVec3 ray = m_Ctrl->GetMouseRayDirection(tVec2(0.25f, 0.1f));
    // Mouse positions count y downward and pick rays count it upward, so 0.1 from the top becomes
    // 1 - 0.1 = 0.9.
    EXPECT_EQ(ray, viewport.GetPickRay(0.25f, 0.9f));
    // Makes sure that the two rays differ; if they were equal, the check above would pass without
    // the flip.
    EXPECT_NE(ray, viewport.GetPickRay(0.25f, 0.1f));
    EXPECT_EQ(m_Ctrl->GetMouseRayOrigin(tVec2(0.25f, 0.1f)), viewport.GetRayOrigin());
}

// Records where the control's mouse position stood when the mode heard a move.
class cSeeingMode : public cEditorModePending
{
public:
    explicit cSeeingMode(cEditorCtrl& owner) : cEditorModePending(owner, false) {}
    void OnMouseMove(cMouseEvent*) override { seen.push_back(GetOwner().GetMousePosition()); }
    std::vector<tVec2> seen;
};

TEST_F(EditorCtrlTest, TheModeHearsTheMouseBeforeTheControl)
{
    cTViewport viewport;
    m_Ctrl->SetGameViewport(&viewport);
    auto mode = std::make_unique<cSeeingMode>(*m_Ctrl);
    // The control takes over the mode on the next line, so this bare pointer is good only while
    // the control keeps it.
    cSeeingMode* seeing = mode.get();
    m_Ctrl->SetModeObject(kEditorModeNone, std::move(mode));
    m_Ctrl->Activate();
    int32_t width = 0;
    int32_t height = 0;
    m_Render.GetScreenSize(width, height);
    m_Mouse->Move(width / 2, height / 2);
    m_Mouse->Move(width, height);
    // What the mode sees lags one move behind: the start value at the first move and the first
    // move's 0.5 at the second. The last position, (1, 1), never appears in the list.
    EXPECT_EQ(seeing->seen, (std::vector<tVec2>{tVec2(0, 0), tVec2(0.5f, 0.5f)}));
    // While the viewport lives: stopping takes the view's camera off it.
    m_Ctrl->Deactivate();
}
} // namespace
} // namespace EditorTest

namespace EditorTest
{
namespace
{
TEST_F(EditorCtrlTest, TheGameViewKeepsItsCameraWithinTheControlsLimitsAndASceneLessViewPicksNothing)
{
    cTViewport viewport;
    m_Ctrl->SetGameViewport(&viewport);
    // Limits are set on the control, not on the view, yet the view must obey them: 5000 is cut to
    // 500 below.
    m_Ctrl->SetCameraDistanceMinMax(tVec2(10, 500));
    m_Ctrl->SetCameraPitchMinMax(tVec2(-30, 60));
    m_Ctrl->SetView(kEditorViewGame);
    cEditorView& view = m_Ctrl->GetCurrentView();
    view.SetDistance(5000);
    EXPECT_EQ(view.GetDistance(), 500.0f);
    // Angles go in as degrees and come back as radians: 90 gives 1.5707964, and 75 is first cut to
    // the limit of 60 and gives 1.0471976. The roll, in contrast, reads back as the 12 it was
    // given.
    view.SetRotation(tVec2(90, 75));
    EXPECT_NEAR(view.GetRotation().x, 1.5707964f, 1e-6f);
    EXPECT_NEAR(view.GetRotation().y, 1.0471976f, 1e-6f) << "the pitch stops at 60 degrees";
    view.SetRoll(12);
    // Moving the target must change only the position and leave the roll set just before.
    m_Ctrl->SetViewTarget(tVec3(1, 2, 3));
    EXPECT_NEAR(view.GetRoll(), 12.0f, 1e-5f);
    EXPECT_EQ(view.GetPosition(), tVec3(1, 2, 3));

    // A recognisable value, to show that a failed intersection leaves the caller's point
    // untouched.
    tVec3 point(9, 9, 9);
    EXPECT_FALSE(m_Ctrl->PickNodeAt(tVec2(2, -1)));
    EXPECT_FALSE(m_Ctrl->PickUnderMouse(tVec2(0.5f, 0.5f), 1));
    EXPECT_FALSE(m_Ctrl->IntersectModel(Boxed(), tVec3(), tVec3(1, 0, 0), 10, point));
    EXPECT_EQ(point, tVec3(9, 9, 9));
}
} // namespace
} // namespace EditorTest
