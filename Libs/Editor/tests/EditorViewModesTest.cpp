/*
 * Plays scripted mouse, wheel, Ctrl and frame steps into the editor control and compares what its
 * camera modes do with expected lists. In the first fixture a recording view takes the place of
 * the perspective view, so a mode's camera calls end up as text, while a log listens to the editor
 * events. Play changes only the input devices and asks for frames; the control turns these into
 * calls and events, and the order in both lists matters. The second fixture keeps the real views,
 * to show that limits are applied by the view and not by the modes.
 */
#include "Libs/Editor/Viewport/EditorViewModes.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace EditorTest
{
namespace
{
// Writes down the camera operations the modes call, with their values.
class cCameraCallView : public cEditorViewPerspective
{
public:
    using cEditorViewPerspective::cEditorViewPerspective;
    // The overrides record and do not call the base class, so the camera stays still and the text
    // holds the raw value a mode passed, before any clamping.
    void ChangeFov(float degrees) override { Note("fov", degrees); }
    void ChangeRoll(float degrees) override { Note("roll", degrees); }
    void Zoom(float delta) override { Note("zoom", delta); }
    void Move(const tVec2& delta) override { Note("pan", delta.x, delta.y); }
    void Rotate(const tVec2& degrees) override { Note("rotate", degrees.x, degrees.y); }
    std::vector<std::string> calls;

private:
    // The default stream format gives six significant digits and drops trailing zeros: 5.0f
    // becomes "fov 5", and a tenth of 3 pixels becomes "0.3" in spite of float rounding. The
    // expected strings rely on this.
    void Note(const char* name, float a)
    {
        std::ostringstream text;
        text << name << " " << a;
        calls.push_back(text.str());
    }
    void Note(const char* name, float a, float b)
    {
        std::ostringstream text;
        text << name << " " << a << " " << b;
        calls.push_back(text.str());
    }
};

// Collects event numbers and can also change the mode from inside an event, as a host program
// would. The callbacks hold a plain pointer to it, so it must live as long as events can arrive.
class cViewModeEventLog : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cViewModeEventLog)
    void OnEvent(uint32_t event)
    {
        // Recorded before any switch is made, so events raised by SetMode itself come later in the
        // list than their cause.
        events.push_back(int32_t(event));
        for (const auto& [on, mode] : switches)
            if (int32_t(event) == on)
                control->SetMode(mode);
    }
    std::vector<int32_t> events;
    // Pairs of event number and the mode to set when that event arrives; left empty, the log only
    // records.
    std::vector<std::pair<int32_t, int32_t>> switches;
    // Not owned. It must be set before an event that has an entry in switches arrives.
    cEditorCtrl* control = nullptr;
};
QV_DEFINE_DESCRIPTOR(cViewModeEventLog, cObject, NotCreatable)

class EditorViewModesTest : public CtrlFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the control and the mouse used below come from it.
        CtrlFixture::SetUp();
        m_Keyboard = new cKeyboardDevice();
        InputSystem::Get()->SetKeyboard(m_Keyboard);
        m_Ctrl->SetGameViewport(&m_Viewport);
        auto view = std::make_unique<cCameraCallView>(*m_Ctrl);
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
        m_View = view.get();
        m_Ctrl->SetViewObject(kEditorViewPerspective, std::move(view));
        m_Log.control = m_Ctrl.get();
        // One callback is registered for each number from kEditorEventModeFinished up to, but not
        // including, kEditorEventCount. Each carries its own number as the argument, so a single
        // OnEvent can tell them apart.
        for (int32_t event = kEditorEventModeFinished; event < kEditorEventCount; ++event)
            m_Ctrl->AddEditorListener(
                event,
                new cEvent::cCallBackDWord(&m_Log, cEvent::Function<&cViewModeEventLog::OnEvent>(), uint32_t(event)));
        // The pointer is put at (100, 100) before activation, so the first "mv", to (103, 105), is
        // a step of (3, 5) like the later ones.
        m_Mouse->Move(m_X, m_Y);
        m_Ctrl->Activate();
    }
    void TearDown() override
    {
        // The control is deactivated while the keyboard is still set and before the base fixture
        // takes its own parts down.
        m_Ctrl->Deactivate();
        InputSystem::Get()->SetKeyboard(nullptr);
        CtrlFixture::TearDown();
    }
    // "L+" / "L-" (R, M likewise) the buttons, "C+" / "C-" the right Ctrl, "mv" a move by (3, 5) pixels,
    // "w+" / "w-" a wheel notch away from / towards the user, "U" a frame.
    void Play(const std::vector<std::string>& script)
    {
        for (const std::string& step : script)
        {
            if (step == "U")
                m_Ctrl->Render();
            else if (step == "mv")
            {
                // The position runs on from case to case and is not reset; the modes are checked
                // on differences, so only the step matters.
                m_X += 3;
                m_Y += 5;
                m_Mouse->Move(m_X, m_Y);
            }
            else if (step == "w+" || step == "w-")
                m_Mouse->Wheel(step == "w+" ? 120 : -120, 0);
            else if (step == "C+")
                m_Keyboard->KeyDown(kKeyRightCtrl);
            else if (step == "C-")
                m_Keyboard->KeyUp(kKeyRightCtrl);
            else
            {
                // The press numbers are 0, 2 and 4, and a release is one higher, so "R-" sends 3.
                // Any first letter other than L or R counts as the middle button, so a mistyped
                // step is not reported here.
                const int32_t button = step[0] == 'L' ? 0 : step[0] == 'R' ? 2 : 4;
                m_Mouse->Button(step[1] == '+' ? button : button + 1);
            }
        }
    }

    cTViewport m_Viewport;
    cKeyboardDevice* m_Keyboard = nullptr;
    cCameraCallView* m_View = nullptr;
    cViewModeEventLog m_Log;
    int32_t m_X = 100;
    int32_t m_Y = 100;
};

struct tViewModeCase
{
    const char* name;
    int32_t mode;
    std::vector<std::string> script;
    // Expected camera calls in the text form that Note writes.
    std::vector<std::string> calls;
    // Expected event numbers in order of arrival; 5 is the mode-finished event.
    std::vector<int32_t> events;
};

// A finished drag shows as start, end and 5. The release alone does not end it: "L+", "L-" logs
// only 35, and a following "U" adds 36 and 5. In the rotate mode a move of (3, 5) gives 0.3 and
// -0.5, a tenth of the pixels, while the orbit inside the move mode passes 3 and -5 whole. The
// Ctrl zoom turns a dy of 5 into 50.
const tViewModeCase kViewModeCases[] = {
    {"FovDragByDy", kEditorModeViewFov, {"L+", "mv", "mv", "L-", "U"}, {"fov 5", "fov 5"}, {35, 36, 5}},
    {"FovWithoutAMove", kEditorModeViewFov, {"L+", "L-", "U"}, {}, {35, 36, 5}},
    {"FovIgnoresTheWheelAndOtherButtons", kEditorModeViewFov, {"w+", "R+", "mv", "R-", "U"}, {}, {}},
    {"FovEndsAtTheNextFrame", kEditorModeViewFov, {"L+", "L-"}, {}, {35}},
    {"ZoomDragByDy", kEditorModeViewZoom, {"L+", "mv", "L-", "U"}, {"zoom 5"}, {40, 41, 5}},
    {"OrbitTakesATenthOfDxAndMinusDy",
     kEditorModeViewRotate,
     {"L+", "mv", "L-", "U"},
     {"rotate 0.3 -0.5"},
     {42, 43, 5}},
    {"RollTakesMinusATenthOfDx", kEditorModeViewRotate, {"M+", "mv", "M-", "U"}, {"roll -0.3"}, {42, 43, 5}},
    {"OrbitIsNotEndedByTheMiddleButton", kEditorModeViewRotate, {"L+", "M-", "U", "mv"}, {"rotate 0.3 -0.5"}, {42}},
    {"APressWhileDraggingIsIgnored",
     kEditorModeViewRotate,
     {"L+", "M+", "mv", "M-", "L-", "U"},
     {"rotate 0.3 -0.5"},
     {42, 43, 5}},
    {"MovePansByTheDeltas", kEditorModeViewMove, {"L+", "mv", "L-", "U"}, {"pan 3 5"}, {37, 39, 5}},
    {"CtrlLeftZoomsByTheScrollSpeed",
     kEditorModeViewMove,
     {"C+", "L+", "C-", "mv", "L-", "U"},
     {"zoom 50"},
     {37, 39, 5}},
    {"CtrlRightOrbitsWithDyTurned",
     kEditorModeViewMove,
     {"C+", "R+", "mv", "R-", "C-", "U"},
     {"rotate 3 -5"},
     {37, 39, 5}},
    {"MiddleOrbits", kEditorModeViewMove, {"M+", "mv", "M-", "U"}, {"rotate 3 -5"}, {37, 39, 5}},
    {"TheMiddleReleaseEndsACtrlRightOrbit", kEditorModeViewMove, {"C+", "R+", "C-", "M-", "U"}, {}, {37, 39, 5}},
    {"ARightPressWithoutCtrlIsOnlyARightClick", kEditorModeViewMove, {"R+", "mv", "R-", "U"}, {}, {38}},
    {"ANotchTowardsTheUserZoomsByAHundred", kEditorModeViewMove, {"w-"}, {"zoom 100"}, {}},
    {"ANotchAwayZoomsBackAndDragsIgnoreTheWheel",
     kEditorModeViewMove,
     {"w+", "L+", "w+", "L-", "U"},
     {"zoom -100"},
     {37, 39, 5}},
    {"CtrlCountsAtThePressOnly", kEditorModeViewMove, {"L+", "C+", "mv", "C-", "L-", "U"}, {"pan 3 5"}, {37, 39, 5}},
};

// Some scripts stop in the middle of a drag or before the closing frame, so each round leaves
// through the none mode before the next row is played.
TEST_F(EditorViewModesTest, EachModeTurnsItsDragIntoOneCameraOperationAndEndsAtTheNextFrame)
{
    for (const tViewModeCase& c : kViewModeCases)
    {
        SCOPED_TRACE(c.name);
        m_Ctrl->SetMode(c.mode);
        // Both records are cleared after SetMode, so whatever the switch itself raises is not
        // counted for the case.
        m_View->calls.clear();
        m_Log.events.clear();
        Play(c.script);
        EXPECT_EQ(m_View->calls, c.calls);
        EXPECT_EQ(m_Log.events, c.events);
        // The next case starts idle.
        m_Ctrl->SetMode(kEditorModeNone);
    }
}

// The host's road: the none mode's press switches to the working mode, which takes that press over, and
// ModeFinished hands the control back.
TEST_F(EditorViewModesTest, AWorkingModeChosenByThePressStartsItsDragWithIt)
{
    // The first pair starts zooming from within the press event, the second returns to the none
    // mode from within the finished event.
    m_Log.switches = {{kEditorEventNonePress, kEditorModeViewZoom}, {kEditorEventModeFinished, kEditorModeNone}};
    Play({"L+", "mv", "L-", "U"});
    EXPECT_EQ(m_View->calls, std::vector<std::string>{"zoom 5"});
    // 6 is the press seen by the none mode, 40 and 41 are the start and end of the zoom, 5 is the
    // finish that triggers the second switch.
    EXPECT_EQ(m_Log.events, (std::vector<int32_t>{6, 40, 41, 5}));
    EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModeNone);
    // A switch made after the press's dispatch still takes it over: it is the latest input.
    m_Log.switches.clear();
    // With the switches gone, the middle press below stays in the none mode until SetMode is
    // called by hand.
    m_View->calls.clear();
    Play({"M+"});
    m_Ctrl->SetMode(kEditorModeViewRotate);
    Play({"mv", "M-", "U"});
    EXPECT_EQ(m_View->calls, std::vector<std::string>{"roll -0.3"});
}

class EditorViewModesRealViewTest : public CtrlFixture
{
};

// The modes pass the raw deltas; the view keeps its own limits: a perspective view at 179 degrees ends at
// 180, and a parallel view has no field of view to change.
TEST_F(EditorViewModesRealViewTest, TheViewKeepsItsLimitsAgainstTheRawDeltas)
{
    cTViewport viewport;
    m_Ctrl->SetGameViewport(&viewport);
    m_Ctrl->Activate();
    cEditorView& perspective = m_Ctrl->GetView(kEditorViewPerspective);
    // One degree below the limit: the drag from y 10 to y 15 asks for 5 more, 184 in all, and the
    // view stores 180.
    perspective.SetFov(179.0f);
    m_Ctrl->SetMode(kEditorModeViewFov);
    m_Mouse->Move(10, 10);
    m_Mouse->Button(kMouseLeftDown);
    m_Mouse->Move(10, 15);
    m_Mouse->Button(kMouseLeftUp);
    m_Ctrl->Render();
    EXPECT_EQ(perspective.GetFov(), 180.0f);

    m_Ctrl->SetMode(kEditorModeNone);
    m_Ctrl->SetView(kEditorViewTop);
    cEditorView& top = m_Ctrl->GetView(kEditorViewTop);
    // A parallel view uses its distance as its zoom, so the distance is kept to show that the
    // field-of-view drag does not reach it either.
    const float zoom = top.GetDistance();
    m_Ctrl->SetMode(kEditorModeViewFov);
    m_Mouse->Button(kMouseLeftDown);
    m_Mouse->Move(10, 40);
    m_Mouse->Button(kMouseLeftUp);
    m_Ctrl->Render();
    EXPECT_EQ(top.GetFov(), 0.0f);
    EXPECT_EQ(top.GetDistance(), zoom);
    m_Ctrl->Deactivate();
}
} // namespace
} // namespace EditorTest
