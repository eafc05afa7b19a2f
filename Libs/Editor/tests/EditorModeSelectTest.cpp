/*
 * Drives the select mode of a cEditorCtrl with scripted mouse and Shift input, then checks the
 * selection, the order of the fired events and the models submitted for drawing. The fixture
 * builds four named squares, and Play() turns their names into pixels through the viewport's
 * projection, so a frame has to place the camera before a script can run. Changes to the selection
 * wait for the frame that Render() runs, which is why the scripts in the table end with a "U"
 * step. The log hears events through listeners that each carry their own event number, and in one
 * test it switches the mode from inside such a callback.
 */
#include "Libs/Editor/Viewport/EditorModeSelect.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorExt.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Scene/TGroup.h"

namespace EditorTest
{
namespace
{
// Writes down the select mode's events (the pointer's moves left out) and ModeFinished.
class cSelectEventLog : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cSelectEventLog)
    void OnEvent(uint32_t event)
    {
        // The number is stored before the switch, so whatever the newly chosen mode fires is
        // listed after the event that caused it.
        events.push_back(int32_t(event));
        if (int32_t(event) == switchOn && control != nullptr)
            control->SetMode(kEditorModeSelect);
    }
    std::vector<int32_t> events;
    // -1 matches none of the events listened for, so the log switches nothing until a test sets
    // both this and control.
    int32_t switchOn = -1;
    cEditorCtrl* control = nullptr;
};
QV_DEFINE_DESCRIPTOR(cSelectEventLog, cObject, NotCreatable)

// A square of two triangles in its plane z = 0 facing +z, spanning -1 .. 1.
tRefPtr<cTModel> MakeSelectSquare()
{
    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    // Four corners, two triangles and one triangle set: the counts have to match what is written
    // to the buffers below.
    model->CreateBuffers(4, 0, 2, 1, kBufferPositions | kBufferTriangles | kBufferTriangleSets);
    const tVec3 corners[4] = {tVec3(-1, -1, 0), tVec3(1, -1, 0), tVec3(1, 1, 0), tVec3(-1, 1, 0)};
    std::copy(corners, corners + 4, model->m_Streams.GetPositions(0)->Lock());
    model->m_Streams.GetPositions(0)->Unlock();
    // The bounds are computed from the stored corners, so this has to follow the write, and the
    // centre in turn has to follow the bounds.
    model->m_Streams.GetPositions(0)->SetBoundsFromElements();
    model->m_Streams.GetPositions(0)->GetBounds()->UpdateCentre();
    tTriangleIndices* triangles = model->m_Triangles->Lock();
    // Both triangles run counter-clockwise seen from +z and share the diagonal from corner 0 to
    // corner 2, which closes the square.
    triangles[0] = tTriangleIndices{{0, 1, 2}};
    triangles[1] = tTriangleIndices{{0, 2, 3}};
    model->m_Triangles->Unlock();
    *model->m_TriangleSets->Lock() = tTriangleSet{0, 4, 0, 2, 0};
    model->m_TriangleSets->Unlock();
    return model;
}

// Three upright squares in a row (a, b, c) before the perspective view's camera,
// a fourth (d) high above b, on a 640 x 480 screen. Points are named: a node's centre, or a
// node's centre moved by pixels ("a-40-40" is 40 pixels left of and above a's centre).
class EditorModeSelectTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        CtrlFixture::SetUp();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Viewport.SetScene(&m_Scene);
        // At size 50 a square reaches 50 units to each side of its centre: a covers x from -350 to
        // -250 and b from -50 to 50, which leaves 200 units of empty ground between them.
        for (const auto& [name, at] : std::vector<std::pair<std::string, tVec3>>{
                 {"a", tVec3(-300, 0, 0)}, {"b", tVec3(0, 0, 0)}, {"c", tVec3(300, 0, 0)}, {"d", tVec3(0, 0, 600)}})
            AddNode(name, at, 50.0f);
        for (int32_t event : {kEditorEventModeFinished, kEditorEventSelectPress, kEditorEventSelectionChanged,
                              kEditorEventSelectFinished})
            m_Ctrl->AddEditorListener(
                event,
                new cEvent::cCallBackDWord(&m_Log, cEvent::Function<&cSelectEventLog::OnEvent>(), uint32_t(event)));
        m_Ctrl->Activate();
        m_Ctrl->SetMode(kEditorModeSelect);
        // The camera takes its place at the first frame.
        m_Ctrl->Render();
    }
    void TearDown() override
    {
        // The control is stopped first, so no mode is listening any more when the keyboard is
        // withdrawn and the nodes are let go.
        m_Ctrl->Deactivate();
        InputSystem::Get()->SetKeyboard(nullptr);
        m_Nodes.clear();
        CtrlFixture::TearDown();
    }
    void AddNode(const std::string& name, const tVec3& at, float size)
    {
        // Each named node is a group around one model. Selected() compares against the group, so a
        // click that hits the square counts only if it selects the parent.
        tRefPtr<cTGroup> group = new cTGroup();
        group->Register();
        group->AddChild(tRefPtr<cTNode>(MakeSelectSquare().Get()));
        // Upright, facing the camera's side.
        const tQuat upright = tQuat::FromAxisAngle(1.0f, 0.0f, 0.0f, -1.5707964f);
        group->SetLocalMatrix(tMatrix4::FromTranslationRotationScale(at, upright, tVec3(size, size, size)));
        group->UpdateBoundingBox();
        m_Scene.AddRoot(group);
        m_Nodes[name] = group;
    }
    tVec2 Pixel(const std::string& point)
    {
        std::string name = point;
        float dx = 0.0f;
        float dy = 0.0f;
        // The search starts at index 1, past the one-letter name. For "a-40-40" it stops at index
        // 1, leaving the name "a" and the text "-40-40", which the stream reads as dx = -40 and dy
        // = -40. Without an offset both stay 0.
        if (const size_t sign = point.find_first_of("+-", 1); sign != std::string::npos)
        {
            name = point.substr(0, sign);
            std::istringstream offsets(point.substr(sign));
            offsets >> dx >> dy;
        }
        const tMatrix4& world = m_Nodes.at(name)->GetWorldMatrix();
        const tVec2 projected = m_Viewport.ProjectToScreen(tVec3(world[12], world[13], world[14]));
        // The projection gives fractions with y growing upwards, while mouse pixels grow
        // downwards, hence 1 - y: the fractions (0.5, 0.75) become pixel (320, 120). A negative dy
        // therefore moves the point up.
        return tVec2(projected.x * 640.0f + dx, (1.0f - projected.y) * 480.0f + dy);
    }
    // "@p" moves the mouse to point p, "L+" / "L-" the left button, "S+" / "S-" Shift, "U" a frame.
    void Play(const std::vector<std::string>& script)
    {
        // A step that matches no branch is skipped silently, so a slip in a script shows only as a
        // wrong result.
        for (const std::string& step : script)
        {
            if (step == "U")
                m_Ctrl->Render();
            else if (step == "L+")
                m_Mouse->Button(kMouseLeftDown);
            else if (step == "L-")
                m_Mouse->Button(kMouseLeftUp);
            else if (step == "S+")
                m_Keyboard->KeyDown(kKeyLeftShift);
            else if (step == "S-")
                m_Keyboard->KeyUp(kKeyLeftShift);
            else if (step[0] == '@')
            {
                // The cast below drops the fraction of a pixel, so a test that compares positions
                // has to round down in the same way.
                const tVec2 p = Pixel(step.substr(1));
                m_Mouse->Move(int32_t(p.x), int32_t(p.y));
            }
        }
    }
    // A node missing from m_Nodes is left out and a repeated one collapses in the set, so a full
    // check also has to compare the size of GetSelection().
    std::set<std::string> Selected() const
    {
        std::set<std::string> names;
        for (const tRefPtr<cTNode>& node : m_Ctrl->GetSelection())
            for (const auto& [name, candidate] : m_Nodes)
                if (candidate.Get() == node.Get())
                    names.insert(name);
        return names;
    }
    const cEditorModeSelect& Mode() const
    {
        return static_cast<const cEditorModeSelect&>(m_Ctrl->GetMode(kEditorModeSelect));
    }

    cTViewport m_Viewport;
    cTScene m_Scene;
    std::map<std::string, tRefPtr<cTGroup>> m_Nodes;
    cKeyboardDevice* m_Keyboard = nullptr;
    cSelectEventLog m_Log;
};

constexpr int32_t P = kEditorEventSelectPress;
constexpr int32_t C = kEditorEventSelectionChanged;
constexpr int32_t F = kEditorEventSelectFinished;
constexpr int32_t M = kEditorEventModeFinished;

// One scripted case: before, hidden and locked prepare the nodes, the script runs, and then after
// and events are compared.
struct tSelectCase
{
    const char* name;
    std::vector<std::string> before; // selected before the script
    std::vector<std::string> hidden;
    std::vector<std::string> locked;
    std::vector<std::string> script;
    std::set<std::string> after;
    // The list has to match in full and in order. C tells that the selection was acted on, not
    // that the result differs: a click on the already selected b still fires it, while a click on
    // empty ground with nothing selected gives only P, F, M.
    std::vector<int32_t> events;
};

// Two C in a row are two changes from one drag: DragOverThreeClearsWhatWasSelected drops d and
// then adds the banded nodes, and ShiftDragFromANodeTogglesItThenAdds toggles a and then adds b.
// The band tests a node's position, not its shape: from b+8-20 to b+60+20 it overlaps the square,
// but b's centre lies 8 pixels to its left, so nothing is taken. In
// APressAfterTheReleaseWaitsForTheFrame the press on c arrives while the click on a is still
// pending, so it leaves neither a P nor a selected node.
const tSelectCase kSelectCases[] = {
    {"EmptyClickClearsOnce", {"a", "b"}, {}, {}, {"@b+0-60", "L+", "L-", "U"}, {}, {P, C, F, M}},
    {"EmptyClickOnNothingChangesNothing", {}, {}, {}, {"@b+0-60", "L+", "L-", "U"}, {}, {P, F, M}},
    {"ClickTakesTheNode", {"a"}, {}, {}, {"@c", "L+", "L-", "U"}, {"c"}, {P, C, F, M}},
    {"ClickOnTheSelectedNodeKeepsItAlone", {"b"}, {}, {}, {"@b", "L+", "L-", "U"}, {"b"}, {P, C, F, M}},
    {"ShiftClickRemovesASelectedNode", {"a", "b"}, {}, {}, {"S+", "@b", "L+", "L-", "U"}, {"a"}, {P, C, F, M}},
    {"ShiftTwiceAddsItAgain",
     {"a", "b"},
     {},
     {},
     {"S+", "@b", "L+", "L-", "U", "L+", "L-", "U"},
     {"a", "b"},
     {P, C, F, M, P, C, F, M}},
    {"DragOverThreeFromEmptyGround",
     {},
     {},
     {},
     {"@a-40-40", "L+", "@b", "@c+40+40", "L-", "U"},
     {"a", "b", "c"},
     {P, C, F, M}},
    {"DragOverThreeClearsWhatWasSelected",
     {"d"},
     {},
     {},
     {"@c+40+40", "L+", "@b", "@a-40-40", "L-", "U"},
     {"a", "b", "c"},
     {P, C, C, F, M}},
    {"ShiftDragFromEmptyGroundStillClearsFirst",
     {"d"},
     {},
     {},
     {"S+", "@a-40-40", "L+", "@b+40+40", "L-", "U"},
     {"a", "b"},
     {P, C, C, F, M}},
    {"ShiftDragFromANodeTogglesItThenAdds",
     {"d"},
     {},
     {},
     {"S+", "@a+0-5", "L+", "@b+40+40", "L-", "U"},
     {"a", "b", "d"},
     {P, C, C, F, M}},
    {"DragStartedOnANodeTakesItOnce", {}, {}, {}, {"@b", "L+", "@b+60+40", "L-", "U"}, {"b"}, {P, C, F, M}},
    {"HiddenAndLockedAreNeverClickedNorBanded",
     {},
     {"a"},
     {"b"},
     {"@b", "L+", "L-", "U", "@a", "L+", "L-", "U", "@a-40-40", "L+", "@c+40+40", "L-", "U"},
     {"c"},
     {P, F, M, P, F, M, P, C, F, M}},
    {"AModelInsideWithItsPositionOutsideIsLeftOut",
     {},
     {},
     {},
     {"@b+8-20", "L+", "@b+60+20", "L-", "U"},
     {},
     {P, F, M}},
    {"APressAfterTheReleaseWaitsForTheFrame",
     {},
     {},
     {},
     {"@a", "L+", "L-", "@c", "L+", "L-", "U"},
     {"a"},
     {P, C, F, M}},
    {"AReleaseWhileIdleOnlyEndsTheMode", {"a"}, {}, {}, {"L-", "U"}, {"a"}, {F, M}},
};

TEST_F(EditorModeSelectTest, ClicksAndRubberBandsChangeTheSelectionInTheFramesUpdate)
{
    for (const tSelectCase& c : kSelectCases)
    {
        SCOPED_TRACE(c.name);
        // All cases share one control and one set of nodes, so each starts by undoing what the
        // previous one left behind.
        m_Ctrl->ClearSelection();
        for (const auto& [name, node] : m_Nodes)
        {
            // Both flags are written for every node, true or false, which also clears those set by
            // the preceding case.
            const tRefPtr<cTEditorExt> extension = cTEditorExt::GetOrCreate(*node);
            extension->SetHidden(std::find(c.hidden.begin(), c.hidden.end(), name) != c.hidden.end());
            extension->SetLocked(std::find(c.locked.begin(), c.locked.end(), name) != c.locked.end());
        }
        for (const std::string& name : c.before)
            ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(m_Nodes[name].Get())));
        // Cleared after the preparation, so that change events caused by selecting the before
        // nodes do not count as the script's.
        m_Log.events.clear();
        Play(c.script);
        // Some scripts leave Shift held; without this release the next case would run with it
        // down.
        Play({"S-"});
        EXPECT_EQ(Selected(), c.after);
        EXPECT_EQ(m_Ctrl->GetSelection().size(), c.after.size()) << "each node once";
        EXPECT_EQ(m_Log.events, c.events);
        EXPECT_EQ(Mode().GetState(), cEditorModeSelect::kIdle);
        EXPECT_TRUE(Mode().GetRecords().empty());
    }
}

// Nothing changes before the frame's Update, and the band is drawn only from the first move to the
// release: a plain click never shows it.
TEST_F(EditorModeSelectTest, TheBandIsDrawnOnlyWhileDraggingAndTheSelectionWaitsForTheFrame)
{
    const cTModel* band = const_cast<cEditorModeSelect&>(Mode()).GetBand().GetModel().Get();
    // Each call renders a whole frame, so besides counting the band it also lets the mode apply
    // what it has recorded. The selection checks after it depend on that.
    const auto bandDrawn = [&] {
        m_Render.ClearCalls();
        m_Ctrl->Render();
        return CountSubmitted(band);
    };
    Play({"@b-5-10", "L+"});
    EXPECT_EQ(Mode().GetState(), cEditorModeSelect::kPressed);
    EXPECT_EQ(Mode().GetRecords().size(), 1u);
    EXPECT_TRUE(m_Ctrl->GetSelection().empty()) << "only recorded so far";
    EXPECT_EQ(bandDrawn(), 0);
    EXPECT_EQ(Selected(), std::set<std::string>{"b"});
    Play({"@c+40+40"});
    EXPECT_EQ(Mode().GetState(), cEditorModeSelect::kDragging);
    EXPECT_EQ(bandDrawn(), 1);
    // A further move stretches the same band, so a frame still submits it once, not once for each
    // move.
    Play({"@c+50+50"});
    EXPECT_EQ(bandDrawn(), 1);
    // The band spans the press and the latest point the mode heard, in viewport fractions.
    cEditorModeSelect& mode = const_cast<cEditorModeSelect&>(Mode());
    const tVec2 press = Pixel("b-5-10");
    // Play() sent the press in whole pixels, so the expected corner is rounded down before it is
    // divided by the screen size.
    EXPECT_NEAR(mode.GetBand().m_X0, std::floor(press.x) / 640.0f, 1e-6f);
    EXPECT_NEAR(mode.GetBand().m_Y0, std::floor(press.y) / 480.0f, 1e-6f);
    EXPECT_GT(mode.GetBand().m_X1, mode.GetBand().m_X0);
    Play({"L-"});
    // The release alone does not return the mode to idle; the frame rendered by the next
    // bandDrawn() finishes the drag.
    EXPECT_EQ(Mode().GetState(), cEditorModeSelect::kReleased);
    EXPECT_EQ(bandDrawn(), 0);
    EXPECT_EQ(Selected(), (std::set<std::string>{"b", "c"}));
    Play({"@a", "L+", "L-"});
    EXPECT_EQ(bandDrawn(), 0) << "a click shows no band";
}

// The host's road: the none mode's press chooses the select mode, which takes that press over as its own.
TEST_F(EditorModeSelectTest, ThePressThatChoseTheModeIsItsClick)
{
    m_Ctrl->SetMode(kEditorModeNone);
    m_Log.control = m_Ctrl.get();
    m_Log.switchOn = kEditorEventNonePress;
    // Only this test listens for the none mode's press. The log answers it with SetMode() from
    // inside the callback, while that press is still the latest input.
    m_Ctrl->AddEditorListener(kEditorEventNonePress,
                              new cEvent::cCallBackDWord(&m_Log, cEvent::Function<&cSelectEventLog::OnEvent>(),
                                                         uint32_t(kEditorEventNonePress)));
    m_Log.events.clear();
    Play({"@c", "L+", "L-", "U"});
    EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModeSelect);
    EXPECT_EQ(Selected(), std::set<std::string>{"c"});
    // One button press appears twice, first as the none mode's event and then as the select mode's
    // P, though the script plays "L+" only once.
    EXPECT_EQ(m_Log.events, (std::vector<int32_t>{kEditorEventNonePress, P, C, F, M}));
}

// The axis stands half the smaller grid cell long at the selection's centre.
TEST_F(EditorModeSelectTest, TheAxisIsHalfTheSmallerGridCellAtTheSelectionsCentre)
{
    // With the segments set below, the cells are 300 / 10 = 30 by 100 / 5 = 20 units, so the
    // smaller side is 20 and the axis has to be 10 long.
    m_Ctrl->SetGridSize(tVec3(300, 100, 50));
    m_Ctrl->SetGridSegmentX(10);
    m_Ctrl->SetGridSegmentY(5);
    // a and c stand at x = -300 and x = 300, so their common centre is at x = 0, and elements 12
    // and 13 of the axis matrix have to be zero.
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(m_Nodes["a"].Get())));
    ASSERT_TRUE(m_Ctrl->Select(tRefPtr<cTNode>(m_Nodes["c"].Get())));
    m_Render.ClearCalls();
    m_Ctrl->Render();
    cEditorModeSelect& mode = const_cast<cEditorModeSelect&>(Mode());
    EXPECT_EQ(mode.GetAxis().m_Size, 0.5f * 20.0f);
    const tMatrix4& place = mode.GetAxis().GetMatrix();
    EXPECT_NEAR(place[12], 0.0f, 1e-3f);
    EXPECT_NEAR(place[13], 0.0f, 1e-3f);
    EXPECT_EQ(CountSubmitted(mode.GetAxis().GetModel().Get()), 1);
}

// In a parallel view every corner ray is parallel: the band's sides run through the corners themselves
// (through the eye they would enclose nothing).
TEST_F(EditorModeSelectTest, ABandInAParallelViewHoldsTheNodesUnderIt)
{
    m_Ctrl->SetView(kEditorViewTop);
    cEditorView& top = m_Ctrl->GetView(kEditorViewTop);
    top.SetPosition(tVec3(0, 0, 0));
    // A parallel view's distance is its zoom: about 1000 units across the picture.
    top.SetDistance(1000.0f * 57.29578f);
    // The script names its points through the projection, so the top view needs a frame to take
    // effect before Pixel() is used.
    m_Ctrl->Render();
    m_Log.events.clear();
    Play({"@a-40-40", "L+", "@b+40+40", "L-", "U"});
    // d stands high above b: the volume has no near or far limit.
    EXPECT_EQ(Selected(), (std::set<std::string>{"a", "b", "d"}));
    // Both corners have x = 0.3, so this band has height but no width.
    const tEditorBandVolume empty = cEditorModeSelect::BandVolume(*m_Ctrl, tVec2(0.3f, 0.2f), tVec2(0.3f, 0.8f));
    EXPECT_FALSE(empty.Contains(tVec3(0, 0, 0))) << "a band without area holds nothing";
}
} // namespace
} // namespace EditorTest
