// The move, rotate, scale and vertex-move modes driven as a person drives them: the mouse goes to places
// on the screen (named by the world points under them), buttons and Ctrl go down and up, and the control
// draws its frames. Crates are cubes of triangles, so that picks and vertex snaps meet real faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Viewport/EditorModeMove.h"
#include "Libs/Editor/Viewport/EditorModeRotate.h"
#include "Libs/Editor/Viewport/EditorModeScale.h"
#include "Libs/Editor/Viewport/EditorModeVertexMove.h"
#include "Libs/Editor/Views/EditorRCS.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
constexpr float kTransformPi = 3.14159265f;

class cTransformEventLog : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTransformEventLog)
    void OnEvent(uint32_t event)
    {
        // Steps are counted apart: how many frames moved depends on the script, not on the order.
        if (event == kEditorEventMoveStep || event == kEditorEventRotateStep || event == kEditorEventScaleStep)
            ++steps;
        else
            events.push_back(int32_t(event));
        if (int32_t(event) == leaveOn && control != nullptr)
            control->SetMode(kEditorModeNone);
    }
    std::vector<int32_t> events;
    int32_t steps = 0;
    int32_t leaveOn = -1;
    cEditorCtrl* control = nullptr;
};
QV_DEFINE_DESCRIPTOR(cTransformEventLog, cObject, NotCreatable)

// A crate: the cube -h .. h of twelve triangles facing outward.
tRefPtr<cTModel> MakeCrate(float h)
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    model->CreateBuffers(8, 0, 12, 1, kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    tVec3* corners = model->m_Streams.GetPositions(0)->Lock();
    for (int32_t i = 0; i < 8; ++i)
        corners[i] = tVec3((i & 1) != 0 ? h : -h, (i & 2) != 0 ? h : -h, (i & 4) != 0 ? h : -h);
    model->m_Streams.GetPositions(0)->Unlock();
    model->m_Streams.GetPositions(0)->SetBoundsFromElements();
    model->m_Streams.GetPositions(0)->GetBounds()->UpdateCentre();
    // Each face counter-clockwise seen from outside.
    static constexpr uint16_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                              {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    tTriangleIndices* triangles = model->m_Triangles->Lock();
    for (int32_t f = 0; f < 6; ++f)
    {
        triangles[2 * f] = tTriangleIndices{{kFaces[f][0], kFaces[f][1], kFaces[f][2]}};
        triangles[2 * f + 1] = tTriangleIndices{{kFaces[f][0], kFaces[f][2], kFaces[f][3]}};
    }
    model->m_Triangles->Unlock();
    *model->m_TriangleSets->Lock() = tTriangleSet{0, 8, 0, 12, 0};
    model->m_TriangleSets->Unlock();
    return model;
}

tVec3 TransformRow(const tMatrix4& m, int32_t row)
{
    return tVec3(m[row * 4], m[row * 4 + 1], m[row * 4 + 2]);
}

// The top view over the world's origin, 120 world units up its 480 pixels, world axes as the frame.
class TransformModeTest : public CtrlFixture
{
protected:
    static constexpr float kTall = 120.0f;
    // A pixel's height in world units, the rounding of every mouse position.
    static constexpr float kPixel = kTall / 480.0f;

    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Viewport.SetScene(&m_Scene);
        m_Log.control = m_Ctrl.get();
        for (int32_t event : {kEditorEventModeFinished, kEditorEventMoveBegin, kEditorEventMoveStep,
                              kEditorEventMoveEnd, kEditorEventRotateBegin, kEditorEventRotateStep,
                              kEditorEventRotateEnd, kEditorEventScaleBegin, kEditorEventScaleStep,
                              kEditorEventScaleEnd})
            m_Ctrl->AddEditorListener(event, new cEvent::cCallBackDWord(
                                                 &m_Log, cEvent::Function<&cTransformEventLog::OnEvent>(),
                                                 uint32_t(event)));
        m_Ctrl->SetView(kEditorViewTop);
        m_Ctrl->GetView(kEditorViewTop).SetPosition(tVec3());
        // A parallel view's distance is its height in degrees' worth of world units.
        m_Ctrl->GetView(kEditorViewTop).SetDistance(kTall * 180.0f / kTransformPi);
        m_Ctrl->SetRCS(3);
        m_Ctrl->Activate();
        m_Ctrl->Render();
    }
    void TearDown() override
    {
        m_Ctrl->Deactivate();
        InputSystem::Get()->SetKeyboard(nullptr);
        m_Nodes.clear();
        CtrlFixture::TearDown();
    }
    cTGroup& AddCrate(const std::string& name, const tVec3& at, float half = 5.0f, bool select = false)
    {
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->AddChild(tRefPtr<cTNode>(MakeCrate(half).Get()));
        group->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(at, tQuat(), tVec3::One));
        group->UpdateBoundingBox();
        m_Scene.AddRoot(group);
        m_Nodes[name] = group;
        if (select)
        {
            EXPECT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(group.Get())));
        }
        return *group;
    }
    // The mode made current, with one frame drawn so that its handle stands.
    void Use(int32_t mode)
    {
        m_Ctrl->SetMode(mode);
        m_Ctrl->Render();
    }
    tVec2 Pixel(const tVec3& world)
    {
        const tVec2 projected = m_Viewport.ProjectToScreen(world);
        return tVec2(projected.x * 640.0f, (1.0f - projected.y) * 480.0f);
    }
    // The pivot the handles stand at.
    tVec3 Pivot() const { return TransformRow(cEditorModeMove::CurrentFrame(*m_Ctrl), 3); }
    // "@x,y,z" the mouse to the pixel over that world point, "~x,y,z" over the point that far from the
    // last press, "L+" / "L-", "R+" / "R-" the buttons, "C+" / "C-" left Ctrl, "K+" / "K-" right Ctrl,
    // "U" a frame.
    void Play(const std::vector<std::string>& script)
    {
        for (const std::string& step : script)
        {
            if (step == "U")
                m_Ctrl->Render();
            else if (step == "L+")
            {
                m_Pressed = m_Mouse3;
                m_Mouse->Button(kMouseLeftDown);
            }
            else if (step == "L-")
                m_Mouse->Button(kMouseLeftUp);
            else if (step == "R+" || step == "R-")
                m_Mouse->Button(step[1] == '+' ? kMouseRightDown : kMouseRightUp);
            else if (step == "C+" || step == "K+")
                m_Keyboard->KeyDown(step[0] == 'C' ? kKeyLeftCtrl : kKeyRightCtrl);
            else if (step == "C-" || step == "K-")
                m_Keyboard->KeyUp(step[0] == 'C' ? kKeyLeftCtrl : kKeyRightCtrl);
            else if (step[0] == '@')
                MouseTo(Parse(step.substr(1)));
            else if (step[0] == '~')
                MouseTo(m_Pressed + Parse(step.substr(1)));
        }
    }
    static tVec3 Parse(const std::string& text)
    {
        std::istringstream in(text);
        tVec3 p;
        char comma = 0;
        in >> p.x >> comma >> p.y >> comma >> p.z;
        return p;
    }
    static std::string Text(const tVec3& p)
    {
        std::ostringstream out;
        out << p.x << "," << p.y << "," << p.z;
        return out.str();
    }
    void MouseTo(const tVec3& world)
    {
        const tVec2 p = Pixel(world);
        m_Mouse->Move(int32_t(std::lround(p.x)), int32_t(std::lround(p.y)));
        m_Mouse3 = world;
    }
    tVec3 Position(const std::string& name) { return TransformRow(m_Nodes.at(name)->GetWorldMatrix(), 3); }

    cTViewport m_Viewport;
    cTScene m_Scene;
    std::map<std::string, tRefPtr<cTGroup>> m_Nodes;
    cKeyboardDevice* m_Keyboard = nullptr;
    cTransformEventLog m_Log;
    tVec3 m_Mouse3;
    tVec3 m_Pressed;
};

constexpr int32_t F = kEditorEventModeFinished;
constexpr int32_t MB = kEditorEventMoveBegin;
constexpr int32_t ME = kEditorEventMoveEnd;

cEditorModeMove& MoveMode(cEditorCtrl& ctrl)
{
    return static_cast<cEditorModeMove&>(ctrl.GetMode(kEditorModeMove));
}

// Where the mouse lights the move handle's X arrow (its head) or its XY box, from the pivot.
tVec3 MoveHandlePart(cEditorModeMove& mode, int32_t part)
{
    const float s = mode.GetHandleSize();
    return part == 1 ? tVec3(0.9f * s, 0, 0) : tVec3(0.1f * s, 0.1f * s, 0);
}

TEST_F(TransformModeTest, TheMoveModesDragsFollowTheHandlesAxisGridAndCtrl)
{
    struct tMoveCase
    {
        const char* name;
        bool snap;
        std::vector<tVec3> crates; // all selected
        int32_t hoverPart;         // 0: the press lands away from every handle
        std::vector<std::string> script;
        std::vector<tVec3> after;
        std::vector<int32_t> events;
        int32_t state;
    };
    const std::vector<tMoveCase> cases = {
        // Seen along Z, a drag on the X arrow down to the right moves along X only.
        {"XFromAZView", false, {tVec3(-30, 5, 0)}, 1, {"L+", "~30,-20,0", "U", "L-", "U"}, {tVec3(0, 5, 0)},
         {MB, ME, F}, 0},
        // A new mode starts with the XY plane; a press away from the handle keeps it.
        {"AwayKeepsTheXYPlane", false, {tVec3(-30, 5, 0)}, 0, {"L+", "~30,-20,0", "U", "L-", "U"},
         {tVec3(0, -15, 0)}, {MB, ME, F}, 0},
        // One node: the first step puts it on the lattice (cells of 10 from the grid's origin at 3), a
        // later one moves it by whole cells; y and z go to the lattice as well.
        {"SnapOneNode", true, {tVec3(-37.5f, 4, 1)}, 1, {"L+", "~2,0,0", "U", "~26,0,0", "U", "L-", "U"},
         {tVec3(-7, 3, 3)}, {MB, ME, F}, 0},
        // Two nodes: only the way is rounded; they keep their places off the lattice.
        {"SnapTwoNodes", true, {tVec3(-37.5f, 4, 1), tVec3(-61, 9, 0)}, 1,
         {"L+", "~2,0,0", "U", "~26,0,0", "U", "L-", "U"}, {tVec3(-7.5f, 4, 1), tVec3(-31, 9, 0)}, {MB, ME, F}, 0},
        // Left Ctrl at the release keeps the transaction; the next drag begins again; the release with
        // Ctrl up ends it.
        {"CtrlTransaction", false, {tVec3(-30, 5, 0)}, 1,
         {"L+", "~10,0,0", "C+", "U", "L-", "U", "L+", "~10,3,0", "U", "C-", "L-", "U"}, {tVec3(-10, 5, 0)},
         {MB, MB, ME, F}, 0},
        // No MoveEnd while left Ctrl stays down, whatever button goes up.
        {"CtrlHeldAtEveryRelease", false, {tVec3(-30, 5, 0)}, 1, {"C+", "L+", "~10,0,0", "U", "L-", "R+", "R-", "U"},
         {tVec3(-20, 5, 0)}, {MB}, 1},
        // Right Ctrl is not the move mode's key.
        {"RightCtrlIsNoTransaction", false, {tVec3(-30, 5, 0)}, 1, {"K+", "L+", "~10,0,0", "U", "L-", "U", "K-"},
         {tVec3(-20, 5, 0)}, {MB, ME, F}, 0},
    };
    m_Ctrl->SetGridSize(tVec3(100, 100, 100));
    m_Ctrl->SetGridPosition(tVec3(3, 3, 3));
    for (const tMoveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh mode in the move slot, as a new control has.
        m_Ctrl->SetMode(kEditorModeNone);
        m_Ctrl->SetModeObject(kEditorModeMove, std::make_unique<cEditorModeMove>(*m_Ctrl));
        m_Scene.Clear();
        m_Nodes.clear();
        m_Ctrl->ClearSelection();
        for (size_t i = 0; i < c.crates.size(); ++i)
            AddCrate(std::string(1, char('a' + i)), c.crates[i], 5.0f, true);
        m_Ctrl->m_SnapToGrid = c.snap;
        Use(kEditorModeMove);
        cEditorModeMove& mode = MoveMode(*m_Ctrl);
        Play({"@" + Text(Pivot() + (c.hoverPart != 0 ? MoveHandlePart(mode, c.hoverPart) : tVec3(30, 25, 0))), "U"});
        EXPECT_EQ(mode.GetHandle().GetLitPart(), c.hoverPart != 0 ? c.hoverPart : 4);
        m_Log.events.clear();
        m_Log.steps = 0;
        Play(c.script);
        for (size_t i = 0; i < c.after.size(); ++i)
        {
            const tVec3 at = Position(std::string(1, char('a' + i)));
            SCOPED_TRACE(i);
            EXPECT_NEAR(at.x, c.after[i].x, kPixel);
            EXPECT_NEAR(at.y, c.after[i].y, kPixel);
            EXPECT_NEAR(at.z, c.after[i].z, 1e-4f);
            // Rounded to cells, the mouse's pixels leave no trace.
            if (c.snap)
            {
                EXPECT_FLOAT_EQ(at.x, c.after[i].x);
                EXPECT_FLOAT_EQ(at.y, c.after[i].y);
            }
        }
        EXPECT_EQ(m_Log.events, c.events);
        EXPECT_GT(m_Log.steps, 0);
        EXPECT_EQ(mode.GetState(), c.state);
        // The handle went along with the selection.
        const tVec3 handleAt = mode.GetHandlePivot() - Pivot();
        EXPECT_LT(handleAt.Length(), 1e-3f);
        Play({"C-", "K-", "L-", "U"});
    }
}

// The right button drags nothing; with left Ctrl it opens a transaction, which a release with Ctrl up
// ends. Leaving the mode during a drag tells MoveEnd and no ModeFinished.
TEST_F(TransformModeTest, TheMoveModesOtherButtonsAndLeavingDuringADrag)
{
    AddCrate("a", tVec3(10, 5, 0), 5.0f, true);
    Use(kEditorModeMove);
    cEditorModeMove& mode = MoveMode(*m_Ctrl);
    Play({"@40,30,0", "U", "R+", "@60,5,0", "U", "R-", "U"});
    EXPECT_EQ(Position("a"), tVec3(10, 5, 0));
    EXPECT_TRUE(m_Log.events.empty());
    Play({"C+", "R+", "U"});
    EXPECT_EQ(mode.GetState(), cEditorModeMove::kHeld);
    Play({"C-", "R-", "U"});
    EXPECT_EQ(m_Log.events, (std::vector<int32_t>{MB, ME, F}));
    m_Log.events.clear();
    Play({"L+", "~10,0,0", "U"});
    EXPECT_NEAR(Position("a").x, 20.0f, kPixel);
    EXPECT_LT((mode.GetHandlePivot() - Pivot()).Length(), 1e-3f) << "the handle goes along in the frame it moves";
    m_Ctrl->SetMode(kEditorModeSelect);
    EXPECT_EQ(m_Log.events, (std::vector<int32_t>{MB, ME}));
    EXPECT_FALSE(mode.HasPendingSegment());
}

// A host that goes back to its idle mode on ModeFinished hears the end of the drag once.
TEST_F(TransformModeTest, AHostLeavingOnModeFinishedHearsEachEndOnce)
{
    AddCrate("a", tVec3(10, 5, 0), 5.0f, true);
    m_Log.leaveOn = F;
    struct tEnd
    {
        int32_t mode;
        int32_t end;
    };
    for (const tEnd& c : {tEnd{kEditorModeMove, ME}, tEnd{kEditorModeRotate, kEditorEventRotateEnd},
                          tEnd{kEditorModeScale, kEditorEventScaleEnd}})
    {
        SCOPED_TRACE(c.mode);
        Use(c.mode);
        m_Log.events.clear();
        Play({"@40,30,0", "U", "L+", "~10,-5,0", "U", "L-", "U"});
        ASSERT_FALSE(m_Log.events.empty());
        EXPECT_EQ(m_Log.events.back(), F);
        EXPECT_EQ(std::count(m_Log.events.begin(), m_Log.events.end(), c.end), 1);
        EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModeNone);
    }
}

constexpr int32_t RB = kEditorEventRotateBegin;
constexpr int32_t RE = kEditorEventRotateEnd;
constexpr int32_t SB = kEditorEventScaleBegin;
constexpr int32_t SE = kEditorEventScaleEnd;

cEditorModeRotate& RotateMode(cEditorCtrl& ctrl)
{
    return static_cast<cEditorModeRotate&>(ctrl.GetMode(kEditorModeRotate));
}

// The node's heading in the world's XY plane, degrees.
float Heading(cTNode& node)
{
    const tVec3 x = TransformRow(node.GetWorldMatrix(), 0);
    return std::atan2(x.y, x.x) * 180.0f / kTransformPi;
}

// One sweep of the mouse round the pivot on ring 3 turns the crate once round, frame by frame in the
// mouse's sense, with one or two mouse moves between frames.
TEST_F(TransformModeTest, OneSweepRoundTheZRingTurnsTheSelectionOnceInTheMousesSense)
{
    for (int32_t movesPerFrame : {1, 2})
    {
        SCOPED_TRACE(movesPerFrame);
        m_Scene.Clear();
        m_Nodes.clear();
        m_Ctrl->SetMode(kEditorModeNone);
        m_Ctrl->ClearSelection();
        AddCrate("a", tVec3(-20, 10, 0), 5.0f, true);
        Use(kEditorModeRotate);
        cEditorModeRotate& mode = RotateMode(*m_Ctrl);
        EXPECT_EQ(mode.GetAxis(), 3) << "a new mode turns about Z";
        const float r = 0.5f * mode.GetHandleSize();
        const tVec3 pivot = Pivot();
        const auto onRing = [&](float degrees) {
            const float a = degrees * kTransformPi / 180.0f;
            return "@" + Text(pivot + tVec3(r * std::cos(a), r * std::sin(a), 0));
        };
        // The X and Y rings are seen edge on along the axes: the press lands between them.
        Play({onRing(45.0f), "U"});
        EXPECT_EQ(mode.GetHandle().GetLitPart(), 3);
        m_Log.events.clear();
        Play({"L+"});
        float unwrapped = 0.0f;
        float last = Heading(*m_Nodes["a"]);
        float atQuarter = 0.0f;
        for (int32_t step = 1; step <= 24; ++step)
        {
            Play({onRing(45.0f + 15.0f * float(step))});
            if (step % movesPerFrame != 0)
                continue;
            Play({"U"});
            const float now = Heading(*m_Nodes["a"]);
            float change = now - last;
            change += change > 180.0f ? -360.0f : change < -180.0f ? 360.0f : 0.0f;
            EXPECT_GT(change, 0.0f) << step;
            unwrapped += change;
            last = now;
            if (step == 6)
                atQuarter = unwrapped;
        }
        Play({"L-", "U"});
        EXPECT_NEAR(atQuarter, 90.0f, 1.0f);
        EXPECT_NEAR(unwrapped, 360.0f, 1.0f);
        const tVec3 at = Position("a");
        EXPECT_NEAR(at.x, -20.0f, 1e-3f);
        EXPECT_NEAR(at.y, 10.0f, 1e-3f);
        EXPECT_EQ(m_Log.events, (std::vector<int32_t>{RB, RE, F}));
    }
}

// The view ring turns about the line of sight whatever the reference system: a crate lying on its side
// in its own frame turns about the world's Z, seen from above.
TEST_F(TransformModeTest, TheViewRingTurnsAboutTheLineOfSightInAnyFrame)
{
    cTGroup& crate = AddCrate("a", tVec3(-20, 10, 0), 5.0f, true);
    const tMatrix4 lying = tMatrix4::Multiply(crate.GetLocalMatrix(), tMatrix4::FromAxisAngle(1, 0, 0, kTransformPi / 2));
    crate.SetLocalMatrix(lying);
    m_Ctrl->SetRCS(2);
    Use(kEditorModeRotate);
    cEditorModeRotate& mode = RotateMode(*m_Ctrl);
    const float r = 0.7f * mode.GetHandleSize();
    const tVec3 pivot = Pivot();
    const auto onRing = [&](float degrees) {
        const float a = degrees * kTransformPi / 180.0f;
        return "@" + Text(pivot + tVec3(r * std::cos(a), r * std::sin(a), 0));
    };
    Play({onRing(45.0f), "U"});
    EXPECT_EQ(mode.GetHandle().GetLitPart(), 4);
    Play({"L+", onRing(75.0f), "U", onRing(105.0f), "U", onRing(135.0f), "U", "L-", "U"});
    EXPECT_EQ(mode.GetAxis(), 4);
    const tMatrix4 expected = tMatrix4::Multiply(tMatrix4::FromAxisAngle(0, 0, 1, kTransformPi / 2), lying);
    const tMatrix4& turned = crate.GetWorldMatrix();
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_NEAR(turned[i], expected[i], 0.02f) << i;
    EXPECT_NEAR(turned[12], -20.0f, 1e-3f);
    EXPECT_NEAR(turned[13], 10.0f, 1e-3f);
}

TEST_F(TransformModeTest, TheRotateModesTransactionsCloseOnAReleaseWithEitherCtrlHeld)
{
    struct tRotateCase
    {
        const char* name;
        std::vector<std::string> script;
        std::vector<int32_t> events;
        int32_t state;
    };
    const tRotateCase cases[] = {
        {"RightWithCtrlOpensAndItsReleaseCloses", {"C+", "R+", "U", "R-", "U", "C-"}, {RB, RE, F}, 0},
        {"AReleaseWithCtrlUpKeepsItOpen", {"K+", "R+", "K-", "R-", "U"}, {RB}, 1},
        {"RightCtrlKeepsADragOpen", {"K+", "L+", "~5,5,0", "U", "L-", "U"}, {RB}, 1},
        {"AReleaseWithoutCtrlEndsADrag", {"L+", "~5,5,0", "U", "L-", "U"}, {RB, RE, F}, 0},
    };
    AddCrate("a", tVec3(-20, 10, 0), 5.0f, true);
    Use(kEditorModeRotate);
    for (const tRotateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Play({"@40,40,0", "U"});
        m_Log.events.clear();
        Play(c.script);
        EXPECT_EQ(m_Log.events, c.events);
        EXPECT_EQ(RotateMode(*m_Ctrl).GetState(), c.state);
        // Closed with Ctrl held, as the mode wants.
        Play({"K+", "R+", "R-", "U", "K-"});
    }
}

cEditorModeScale& ScaleMode(cEditorCtrl& ctrl)
{
    return static_cast<cEditorModeScale&>(ctrl.GetMode(kEditorModeScale));
}

TEST_F(TransformModeTest, TheScaleModesFactorsAreHeldLockedAndShearTurnedNodes)
{
    struct tScaleCase
    {
        const char* name;
        float turn;         // the crate's turn about Z, degrees
        int32_t hoverPart;  // 0: away from the handle (uniform)
        tVec3 travel;       // in selection radii, on the plane
        tVec2 range;        // ScaleMinMax
        tVec3 factors;      // along the world's axes
        bool lockedBefore;
    };
    const tScaleCase cases[] = {
        {"UniformByOneRadiusDoubles", 0.0f, 0, tVec3(1, 0, 0), tVec2(0.0001f, 10.0f), tVec3(2, 2, 2), false},
        {"UniformBackPastTheStartHoldsTheLowerLimit", 0.0f, 0, tVec3(-3, 0, 0), tVec2(0.0001f, 10.0f),
         tVec3(0.0001f, 0.0001f, 0.0001f), false},
        {"UniformHoldsTheUpperLimit", 0.0f, 0, tVec3(2, 1, 0), tVec2(0.5f, 3.0f), tVec3(3, 3, 3), true},
        {"XOnly", 0.0f, 1, tVec3(1, 0.5f, 0), tVec2(0.0001f, 10.0f), tVec3(2, 1, 1), false},
        {"XOnTurnedShears", 45.0f, 1, tVec3(1, 0, 0), tVec2(0.0001f, 10.0f), tVec3(2, 1, 1), true},
    };
    for (const tScaleCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Scene.Clear();
        m_Nodes.clear();
        m_Ctrl->m_SelectionLocked = false;
        m_Ctrl->SetMode(kEditorModeNone);
        m_Ctrl->ClearSelection();
        cTGroup& crate = AddCrate("a", tVec3(-20, 0, 0), 5.0f, true);
        const tMatrix4 start = tMatrix4::Multiply(tMatrix4::FromAxisAngle(0, 0, 1, c.turn * kTransformPi / 180.0f),
                                                  crate.GetLocalMatrix());
        crate.SetLocalMatrix(start);
        m_Ctrl->SetScaleMinMax(c.range);
        m_Ctrl->m_SelectionLocked = c.lockedBefore;
        Use(kEditorModeScale);
        cEditorModeScale& mode = ScaleMode(*m_Ctrl);
        const float radius = m_Ctrl->GetCurrentRCS()->GetSelectionRadius();
        ASSERT_GT(radius, 0.0f);
        const tVec3 hover = c.hoverPart == 1 ? tVec3(0.9f * mode.GetHandleSize(), 0, 0) : tVec3(-30, 25, 0);
        Play({"@" + Text(Pivot() + hover), "U"});
        EXPECT_EQ(mode.GetHandle().GetLitPart(), c.hoverPart != 0 ? c.hoverPart : 7);
        m_Log.events.clear();
        Play({"L+", "~" + Text(c.travel * radius), "U"});
        EXPECT_TRUE(m_Ctrl->m_SelectionLocked) << "locked while dragging";
        EXPECT_FALSE(m_Ctrl->Select(tRefPtr<cTNode>(&crate)));
        Play({"L-", "U"});
        EXPECT_EQ(m_Ctrl->m_SelectionLocked, c.lockedBefore);
        EXPECT_EQ(m_Log.events, (std::vector<int32_t>{SB, SE, F}));
        // The start's rows stretched along the world's axes (the frame's, here), the place kept.
        tMatrix4 stretch = tMatrix4::Identity;
        stretch[0] = c.factors.x;
        stretch[5] = c.factors.y;
        stretch[10] = c.factors.z;
        tMatrix4 expected = tMatrix4::Multiply(stretch, start);
        for (int32_t i = 12; i < 16; ++i)
            expected[i] = start[i];
        const tMatrix4& scaled = crate.GetLocalMatrix();
        // A pixel of travel is a fiftieth of the factor at most.
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_NEAR(scaled[i], expected[i], i >= 12 ? 1e-3f : 0.03f) << i;
        EXPECT_GT(scaled[0], 0.0f) << "never mirrored";
        if (c.turn != 0.0f)
        {
            EXPECT_GT(std::fabs(TransformRow(scaled, 0).Dot(TransformRow(scaled, 1))), 0.5f) << "the local axes shear";
        }
    }
}

// A single node whose box is one point has no radius: a drag scales it by 1, never by what a
// division by zero would give.
TEST_F(TransformModeTest, ANodeWithoutRadiusScalesByOne)
{
    tRefPtr<cTModel> point = MakeBoxedModel(tVec3(), tVec3());
    point->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(tVec3(-20, 0, 0), tQuat(), tVec3::One));
    m_Scene.AddRoot(tRefPtr<cTNode>(point.Get()));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(point.Get())));
    ASSERT_EQ(m_Ctrl->GetCurrentRCS()->GetSelectionRadius(), 0.0f);
    Use(kEditorModeScale);
    const tMatrix4 before = point->GetLocalMatrix();
    for (const char* travel : {"~10,0,0", "~0,0,0"})
    {
        SCOPED_TRACE(travel);
        Play({"@-50,25,0", "U", "L+", travel, "U"});
        EXPECT_EQ(point->GetLocalMatrix(), before);
        Play({"L-", "U"});
    }
    EXPECT_EQ(ScaleMode(*m_Ctrl).GetAxis(), 7);
}

// Every activation starts uniform; leaving during a drag unlocks the selection and tells nothing.
TEST_F(TransformModeTest, TheScaleModeStartsUniformAtEveryActivationAndUnlocksWhenLeft)
{
    AddCrate("a", tVec3(-20, 0, 0), 5.0f, true);
    Use(kEditorModeScale);
    cEditorModeScale& mode = ScaleMode(*m_Ctrl);
    Play({"@" + Text(Pivot() + tVec3(0.9f * mode.GetHandleSize(), 0, 0)), "U", "L+", "~3,0,0", "U"});
    EXPECT_EQ(mode.GetAxis(), 1);
    EXPECT_TRUE(m_Ctrl->m_SelectionLocked);
    m_Log.events.clear();
    m_Ctrl->SetMode(kEditorModeNone);
    EXPECT_FALSE(m_Ctrl->m_SelectionLocked);
    EXPECT_TRUE(m_Log.events.empty());
    Play({"L-"});
    m_Ctrl->SetMode(kEditorModeScale);
    EXPECT_EQ(mode.GetAxis(), 7);
    // Left with a move still pending, the mode does not apply it when it comes back.
    Play({"U", "L+", "~3,0,0", "U", "~9,0,0"});
    const tMatrix4 left = m_Nodes["a"]->GetLocalMatrix();
    m_Ctrl->SetMode(kEditorModeNone);
    m_Ctrl->SetMode(kEditorModeScale);
    Play({"L-", "U"});
    EXPECT_EQ(m_Nodes["a"]->GetLocalMatrix(), left);
}

// The four register under their own names as modes the control makes, none by class name; the vertex
// move mode counts as a mode of its own, not a kind of move mode.
TEST(TransformModeClasses, EachIsAModeOfItsOwnNotMadeByName)
{
    for (cClassDescriptor* descriptor :
         {cEditorModeMove::GetClassDescriptor(), cEditorModeRotate::GetClassDescriptor(),
          cEditorModeScale::GetClassDescriptor(), cEditorModeVertexMove::GetClassDescriptor()})
    {
        SCOPED_TRACE(descriptor->GetName().GetText());
        EXPECT_EQ(descriptor->GetBase(), cEditorMode::GetClassDescriptor());
        EXPECT_FALSE(descriptor->IsCreatable());
    }
    EXPECT_EQ(cEditorModeVertexMove::GetClassDescriptor()->GetName(), cString("cEditorModeVertexMove"));
}

cEditorModeVertexMove& VertexMode(cEditorCtrl& ctrl)
{
    return static_cast<cEditorModeVertexMove&>(ctrl.GetMode(kEditorModeVertexMove));
}

// Crates of half size 5: "a" (selected) left, "b" right, "c" (selected in some cases) below "a", "d"
// under "a" out of sight from above. Mouse places are a crate's name with an offset from its centre.
TEST_F(TransformModeTest, TheVertexMoveModePutsTheGrabbedCornerOnTheCornerUnderTheMouse)
{
    struct tVertexCase
    {
        const char* name;
        std::vector<std::string> selected;
        std::vector<std::string> script;
        bool grabbed;                           // after the hover, before the press
        std::map<std::string, tVec3> after;
        int32_t state;
    };
    // The ray from above meets a bottom and a top corner at once; the bottom one comes first.
    const std::vector<tVertexCase> cases = {
        {"CornerOnCorner", {"a"}, {"C+", "@a+4.7,4.7", "U", "L+", "@b+-4.7,-4.7", "U", "C-", "L-", "U"}, true,
         {{"a", tVec3(10, 3, 2)}, {"b", tVec3(20, 13, 2)}}, 0},
        {"TwoSelectedMoveTogether", {"a", "c"}, {"C+", "@a+4.7,4.7", "U", "L+", "@b+-4.7,-4.7", "U", "C-", "L-", "U"},
         true, {{"a", tVec3(10, 3, 2)}, {"c", tVec3(10, -27, 2)}}, 0},
        // Released and moved on afterwards, the selection stays.
        {"NothingMovesAfterTheRelease", {"a"},
         {"C+", "@a+4.7,4.7", "U", "L+", "@b+-4.7,-4.7", "U", "C-", "L-", "U", "@b+0,-20", "U"}, true,
         {{"a", tVec3(10, 3, 2)}}, 0},
        // Ctrl still held at the release: the transaction stays open.
        {"CtrlAtTheReleaseKeepsItOpen", {"a"}, {"C+", "@a+4.7,4.7", "U", "L+", "@b+-4.7,-4.7", "U", "L-", "U"}, true,
         {{"a", tVec3(10, 3, 2)}}, 1},
        // The grabbed crate is left out of the target's pick: the crate under it offers the corner.
        {"TheCrateBehindTheGrabbedOne", {"a"}, {"C+", "@a+4.7,4.7", "U", "L+", "@d+-4.7,-4.7", "U", "C-", "L-", "U"},
         true, {{"a", tVec3(-37, -7, -20)}}, 0},
        // Not grabbed: the drag slides on the XY plane by the mouse's way.
        {"CtrlOverAnUnselectedCrate", {"a"}, {"C+", "@b+4.7,4.7", "U", "L+", "@b+-5.3,4.7", "U", "C-", "L-", "U"},
         false, {{"a", tVec3(-40, 0, 0)}}, 0},
        {"NoVertexWithinOneUnit", {"a"}, {"C+", "@a+3,-3", "U", "L+", "@a+13,-3", "U", "C-", "L-", "U"}, false,
         {{"a", tVec3(-20, 0, 0)}}, 0},
        {"WithoutCtrl", {"a"}, {"@a+4.7,4.7", "U", "L+", "@b+-4.7,-4.7", "U", "L-", "U"}, false,
         {{"a", tVec3(10.6f, 3.6f, 0)}}, 0},
    };
    // Snapping would round the way: a snapped drag takes no notice of the grid.
    m_Ctrl->SetGridSize(tVec3(70, 70, 70));
    for (const tVertexCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Ctrl->SetMode(kEditorModeNone);
        m_Ctrl->SetModeObject(kEditorModeVertexMove, std::make_unique<cEditorModeVertexMove>(*m_Ctrl));
        m_Scene.Clear();
        m_Nodes.clear();
        m_Ctrl->ClearSelection();
        AddCrate("a", tVec3(-30, 0, 0));
        AddCrate("b", tVec3(20, 13, 2));
        AddCrate("c", tVec3(-30, -30, 0));
        AddCrate("d", tVec3(-27, 3, -20));
        for (const std::string& name : c.selected)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(m_Nodes[name].Get())));
        m_Ctrl->m_SnapToGrid = c.grabbed;
        Use(kEditorModeVertexMove);
        cEditorModeVertexMove& mode = VertexMode(*m_Ctrl);
        std::vector<std::string> script;
        for (const std::string& step : c.script)
        {
            if (step[0] != '@')
            {
                script.push_back(step);
                continue;
            }
            const size_t plus = step.find('+');
            const tVec3 offset = Parse(step.substr(plus + 1) + ",0");
            // Where the crate is now: the earlier steps may have moved it.
            script.push_back("@" + Text(Position(step.substr(1, plus - 1)) + offset));
            Play(script);
            script.clear();
            if (step == c.script[1])
            {
                EXPECT_EQ(mode.HasPick(), c.grabbed);
                EXPECT_EQ(mode.IsMarkerShown(), c.grabbed);
                // A small white box on the grabbed corner.
                if (c.grabbed)
                {
                    EXPECT_EQ(mode.GetMarker().m_Size, tVec3(0.1f, 0.1f, 0.1f));
                    EXPECT_EQ(mode.GetMarker().m_Colour, 0xFFFFFFFFu);
                    const tVec3 corner = TransformRow(m_Nodes["a"]->GetWorldMatrix(), 3) + tVec3(5, 5, -5);
                    EXPECT_EQ(TransformRow(mode.GetMarker().GetMatrix(), 3), corner);
                }
            }
        }
        Play(script);
        for (const auto& [name, at] : c.after)
        {
            SCOPED_TRACE(name);
            const tVec3 now = Position(name);
            const float slack = c.grabbed ? 1e-4f : kPixel;
            EXPECT_NEAR(now.x, at.x, slack);
            EXPECT_NEAR(now.y, at.y, slack);
            EXPECT_NEAR(now.z, at.z, 1e-4f);
        }
        EXPECT_EQ(mode.GetState(), c.state);
        Play({"C-", "L-", "U"});
    }
}
} // namespace
} // namespace EditorTest
