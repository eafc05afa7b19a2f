/*
 * Checks how the editor's modes receive input and how a host can react to their events: the
 * routing of mouse events, the none mode's clicks, the handover of a press from one mode to
 * another, the withdrawal of listeners and the order of the per-frame hooks. The fixture puts a
 * cEditorModePending into the move mode's slot and subscribes a recorder before a test activates
 * the control. Play() feeds in mouse input, and its "U" step renders the frame in which a pending
 * click is reported. The recorder can call SetMode() from inside an event, which lets a test play
 * the host.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Editor/Frame/EditorCtrl.h"
#include "Libs/Editor/Views/EditorModePlace.h"
#include "Libs/Editor/tests/EditorTestSupport.h"
#include "Libs/Objects/ClassDescriptor.h"

namespace EditorTest
{
namespace
{
// Hears editor events and writes their numbers down; may switch the control's mode on one of them.
class cEventRecorder : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cEventRecorder)

    void OnEvent(uint32_t event)
    {
        // Recorded before any switch, so events fired as a result of SetMode() come later in the
        // list.
        events.push_back(int32_t(event));
        for (const auto& [on, mode] : switches)
        {
            if (int32_t(event) == on && control != nullptr)
                control->SetMode(mode);
        }
    }
    void Listen(cEditorCtrl& ctrl)
    {
        control = &ctrl;
        // Covers the numbers from ModeFinished up to, but not including, the count. Each callback
        // carries its own number, so one handler can tell them all apart.
        for (int32_t event = kEditorEventModeFinished; event < kEditorEventCount; ++event)
            ctrl.AddEditorListener(
                event, new cEvent::cCallBackDWord(this, cEvent::Function<&cEventRecorder::OnEvent>(), uint32_t(event)));
    }

    std::vector<int32_t> events;
    // Pairs of an event and the mode to switch to when it is heard. Left empty, the recorder only
    // listens.
    std::vector<std::pair<int32_t, int32_t>> switches;
    cEditorCtrl* control = nullptr;
};
QV_DEFINE_DESCRIPTOR(cEventRecorder, cObject, NotCreatable)

class EditorModeTest : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_Ctrl = std::make_unique<cEditorCtrl>();
        // A working mode that only holds the press it took over, in the move mode's slot.
        m_Ctrl->SetModeObject(kEditorModeMove, std::make_unique<cEditorModePending>(*m_Ctrl, true));
        m_Ctrl->SetGameViewport(&m_Viewport);
        m_Recorder.Listen(*m_Ctrl);
    }
    void TearDown() override
    {
        // The control goes first, while the engine is still up and the recorder and viewport it
        // was given still exist.
        m_Ctrl.reset();
        EngineFixture::TearDown();
    }
    // "L+" left press, "L-" left release, "L2" left double-click (R, M likewise), "mv" a move, "U" a frame.
    void Play(const std::vector<std::string>& script)
    {
        for (const std::string& step : script)
        {
            if (step == "U")
                m_Ctrl->Render();
            else if (step == "mv")
                m_Mouse->Move(++m_MoveX, 5);
            else
            {
                // Press types are 0, 2 and 4 for left, right and middle, a release is one more,
                // and the double-clicks follow from 6. So "R-" gives 2 + 1 = 3 and "M2" gives 6 +
                // 4 / 2 = 8.
                const int32_t button = step[0] == 'L' ? 0 : step[0] == 'R' ? 2 : 4;
                const int32_t type = step[1] == '+' ? button : step[1] == '-' ? button + 1 : 6 + button / 2;
                m_Mouse->Button(type);
            }
        }
    }

    cTViewport m_Viewport;
    std::unique_ptr<cEditorCtrl> m_Ctrl;
    cEventRecorder m_Recorder;
    // Raised before each move, so that every "mv" goes to a new position.
    int32_t m_MoveX = 0;
};

// Writes which handler an event reached.
class cRoutedMode : public cEditorModePending
{
public:
    explicit cRoutedMode(cEditorCtrl& owner) : cEditorModePending(owner, false) {}
    void OnButtonDown(cMouseEvent*) override { routes.push_back("down"); }
    void OnButtonUp(cMouseEvent*) override { routes.push_back("up"); }
    void OnMouseMove(cMouseEvent*) override { routes.push_back("move"); }
    std::vector<std::string> routes;
};

TEST_F(EditorModeTest, TheBaseRoutesPressesReleasesAndMovesAndNothingElse)
{
    // Indexed by the mouse event type: 0 to 5 are presses and releases in turn, and 9 is the move.
    // An empty string means that no handler may be reached, as for the double-clicks 6 to 8.
    const char* kRoutes[] = {"down", "up", "down", "up", "down", "up", "", "", "", "move", "", ""};
    // This mode is never installed in the control; HandleInput() is called directly, so only the
    // routing inherited from the base is at work.
    cRoutedMode mode(*m_Ctrl);
    for (int32_t type = 0; type < 12; ++type)
    {
        cMouseEvent event;
        event.type = type;
        mode.routes.clear();
        mode.HandleInput(&event);
        EXPECT_EQ(mode.routes.empty() ? std::string() : mode.routes[0], kRoutes[type]) << type;
    }
    EXPECT_FALSE(cEditorMode::GetClassDescriptor()->IsCreatable());
}

struct tNoneCase
{
    const char* name;
    std::vector<std::string> script;
    std::vector<int32_t> events;
};

// The numbers are the editor events: 5 is ModeFinished, 6 the press, 7, 9 and 11 the left, right
// and middle clicks, 8, 10 and 12 their double-clicks, and 13 a left release while idle. In
// DoubleClickWhileTheClickPends the double-click is dropped rather than queued, so the second
// frame adds nothing.
const tNoneCase kNoneCases[] = {
    {"LeftClickWithMoves", {"L+", "mv", "mv", "L-", "U"}, {6, 7, 5}},
    {"RightClickFiresNoPress", {"R+", "R-", "U"}, {9, 5}},
    {"MiddleClick", {"M+", "M-", "U"}, {6, 11, 5}},
    {"RightIgnoredDuringLeft", {"L+", "R+", "R-", "L-", "U"}, {6, 7, 5}},
    {"LeftReleaseWhileIdle", {"L-", "U"}, {13}},
    {"ClickWaitsForTheFrame", {"L+", "L-"}, {6}},
    {"DoubleClickWhileTheClickPends", {"L+", "L-", "L2", "U", "U"}, {6, 7, 5}},
    {"DoubleClickAfterTheClick", {"L+", "L-", "U", "L2", "U"}, {6, 7, 5, 8, 5}},
    {"RightAndMiddleDoubleClicks", {"R2", "U", "M2", "U"}, {10, 5, 12, 5}},
};

TEST_F(EditorModeTest, EachNoneModeClickIsItsEventThenModeFinishedAtTheNextFrame)
{
    m_Ctrl->Activate();
    for (const tNoneCase& c : kNoneCases)
    {
        SCOPED_TRACE(c.name);
        m_Recorder.events.clear();
        Play(c.script);
        EXPECT_EQ(m_Recorder.events, c.events);
        // The next case starts idle.
        m_Ctrl->SetMode(kEditorModePlace);
        // Setting the none mode directly would keep its state, because it is already the current
        // mode. The detour through the place mode is what discards a click left pending, as
        // ClickWaitsForTheFrame does.
        m_Ctrl->SetMode(kEditorModeNone);
    }
}

TEST_F(EditorModeTest, AHostHandsThePressToAWorkingModeAndTakesTheControlBackOnModeFinished)
{
    // The host's two rules: a press in the none mode starts the move mode, and ModeFinished brings
    // the none mode back.
    m_Recorder.switches = {{kEditorEventNonePress, kEditorModeMove}, {kEditorEventModeFinished, kEditorModeNone}};
    m_Ctrl->Activate();
    Play({"L+"});
    ASSERT_EQ(m_Ctrl->GetModeIndex(), kEditorModeMove);
    const auto& move = static_cast<const cEditorModePending&>(m_Ctrl->GetMode(kEditorModeMove));
    EXPECT_EQ(move.GetHeldPress(), kMouseLeftDown) << "the press that chose the mode starts its drag";
    Play({"R+", "R-"});
    EXPECT_EQ(move.GetHeldPress(), kMouseLeftDown) << "another button during the drag changes nothing";
    Play({"L-", "U"});
    // There is no 7, because the release went to the move mode and did not complete a none mode
    // click. There is no 9 either, since the right click fell within the drag.
    EXPECT_EQ(m_Recorder.events, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(m_Ctrl->GetModeIndex(), kEditorModeNone);
    // Back in the none mode a later click is whole again.
    Play({"R+", "R-", "U"});
    EXPECT_EQ(m_Recorder.events, (std::vector<int32_t>{6, 5, 9, 5}));
}

TEST_F(EditorModeTest, AWorkingModeTakesOverOnlyAPressAsTheLatestInput)
{
    struct tTakeOver
    {
        const char* latest;
        int32_t held;
    };
    // A held value of -1 means that no press was taken over. Only the two presses are kept; a
    // move, a release or a key as the latest input leaves nothing to hold.
    const tTakeOver cases[] = {{"L+", kMouseLeftDown}, {"M+", kMouseMiddleDown}, {"mv", -1}, {"L-", -1}, {"key", -1}};
    for (const tTakeOver& c : cases)
    {
        SCOPED_TRACE(c.latest);
        // The control is stopped at this point in each round, so the input below reaches no mode
        // and can matter only as the latest input when the move mode starts.
        m_Ctrl->SetMode(kEditorModeNone);
        if (std::string(c.latest) == "key")
        {
            cKeyEvent key{kKeyEventDown, kKeyA};
            InputSystem::Get()->DispatchKeyEvent(kKeyEventDown, &key);
        }
        else
            Play({c.latest});
        m_Ctrl->Activate();
        m_Ctrl->SetMode(kEditorModeMove);
        const auto& move = static_cast<const cEditorModePending&>(m_Ctrl->GetMode(kEditorModeMove));
        EXPECT_EQ(move.GetHeldPress(), c.held);
        m_Ctrl->Deactivate();
    }
    // The idle place mode takes over nothing.
    Play({"L+"});
    m_Ctrl->Activate();
    m_Ctrl->SetMode(kEditorModePlace);
    EXPECT_EQ(static_cast<const cEditorModePlace&>(m_Ctrl->GetMode(kEditorModePlace)).GetState(),
              cEditorModePlace::kIdle);
}

TEST_F(EditorModeTest, SwitchingToTheCurrentModeKeepsItsStateAndAStoppedControlOnlyStores)
{
    m_Ctrl->Activate();
    Play({"L+"});
    const auto& none = static_cast<const cEditorModeNone&>(m_Ctrl->GetMode(kEditorModeNone));
    m_Ctrl->SetMode(kEditorModeNone);
    EXPECT_EQ(none.GetState(), cEditorModeNone::kLeftPressed);
    m_Ctrl->Deactivate();
    // The latest input is still the left press, which a running control would hand to the move
    // mode. A stopped one only stores the choice, so the held press stays at -1.
    m_Ctrl->SetMode(kEditorModeMove);
    Play({"L-", "L+"});
    EXPECT_EQ(static_cast<const cEditorModePending&>(m_Ctrl->GetMode(kEditorModeMove)).GetHeldPress(), -1)
        << "a mode of a stopped control hears nothing";
}

// Withdraws its own entry and a later one while the event is being fired.
class cWithdrawer : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cWithdrawer)
    void OnEvent()
    {
        ++calls;
        // Read before the two removals, so it still includes both of this object's entries.
        countDuring = control->GetEditorListeners().GetCount();
        own->Remove();
        // This entry has not been reached yet in the current firing, and the test expects that it
        // is not called even once.
        later->Remove();
    }
    void OnLater() { ++laterCalls; }
    cEditorCtrl* control = nullptr;
    cEventListener* own = nullptr;
    cEventListener* later = nullptr;
    int32_t calls = 0;
    int32_t laterCalls = 0;
    int32_t countDuring = 0;
};
QV_DEFINE_DESCRIPTOR(cWithdrawer, cObject, NotCreatable)

TEST_F(EditorModeTest, ListenersWithdrawnDuringAnEventGoOnceTheFiringIsOver)
{
    cWithdrawer withdrawer;
    withdrawer.control = m_Ctrl.get();
    const int32_t before = m_Ctrl->GetEditorListeners().GetCount();
    // Added before the later entry, so that its callback runs first and can withdraw the other in
    // time.
    withdrawer.own = m_Ctrl->AddEditorListener(
        kEditorEventNoneRightClick, new cEvent::cCallBackVoid(&withdrawer, cEvent::Function<&cWithdrawer::OnEvent>()));
    withdrawer.later = m_Ctrl->AddEditorListener(
        kEditorEventNoneRightClick, new cEvent::cCallBackVoid(&withdrawer, cEvent::Function<&cWithdrawer::OnLater>()));
    m_Ctrl->Activate();
    // The second click shows that the withdrawal lasts: calls stays at 1, while the recorder still
    // hears both clicks.
    Play({"R+", "R-", "U", "R+", "R-", "U"});
    EXPECT_EQ(withdrawer.calls, 1);
    EXPECT_EQ(withdrawer.laterCalls, 0);
    EXPECT_EQ(withdrawer.countDuring, before + 2);
    EXPECT_EQ(m_Ctrl->GetEditorListeners().GetCount(), before);
    EXPECT_EQ(m_Recorder.events, (std::vector<int32_t>{9, 5, 9, 5}));
}
} // namespace
} // namespace EditorTest

namespace EditorTest
{
namespace
{
// Writes each per-frame hook with the number of views begun so far.
class cHookedMode : public cEditorModePending
{
public:
    cHookedMode(cEditorCtrl& owner, const cRecordingRender& render) : cEditorModePending(owner, false), m_Render(render)
    {
    }
    void RenderFirstPass() override { Note("first"); }
    void Update() override { Note("update"); }
    void RenderAfterWorld() override { Note("after world"); }
    void Render() override { Note("gizmos"); }
    void RenderOverlay() override { Note("overlay"); }
    std::vector<std::string> hooks;

private:
    // Writes the hook's name, the views begun and the calls recorded so far, as in "update 3 12".
    // The last number is also the index that the next recorded call will get.
    void Note(const char* hook)
    {
        int views = 0;
        for (const auto& call : m_Render.GetCalls())
            views += call.name == "BeginView" ? 1 : 0;
        hooks.push_back(std::string(hook) + " " + std::to_string(views) + " " +
                        std::to_string(m_Render.GetCalls().size()));
    }
    const cRecordingRender& m_Render;
};

TEST_F(EditorModeTest, TheCurrentModesHooksRunInTheirPassesAndTheSceneAfterTheUpdate)
{
    cTScene scene;
    const tRefPtr<cTModel> level = MakeBoxedModel(tVec3(), tVec3(1, 1, 1));
    scene.AddRoot(level);
    m_Viewport.SetScene(&scene);
    auto owned = std::make_unique<cHookedMode>(*m_Ctrl, m_Render);
    // Kept because ownership moves to the control in the next statement, while the test still has
    // to read the hooks.
    cHookedMode* mode = owned.get();
    m_Ctrl->SetModeObject(kEditorModeSelect, std::move(owned));
    m_Ctrl->Activate();
    m_Render.ClearCalls();
    m_Ctrl->Render();
    EXPECT_TRUE(mode->hooks.empty()) << "only the current mode hears the frame";

    m_Ctrl->SetMode(kEditorModeSelect);
    m_Render.ClearCalls();
    m_Ctrl->Render();
    ASSERT_EQ(mode->hooks.size(), 5u);
    // Only the start of each entry is compared, through rfind() at position 0, because the total
    // number of calls is not fixed here.
    const char* kPasses[] = {"first 1", "update 3", "after world 3", "gizmos 4", "overlay 5"};
    size_t sceneCall = 0;
    const auto& calls = m_Render.GetCalls();
    // Ends with the index of the last submission of the level. If there were none it would stay 0
    // and the check on updateAt would fail, since three views have begun by then.
    for (size_t i = 0; i < calls.size(); ++i)
        sceneCall = calls[i].name == "SubmitModel" && calls[i].target == level.Get() ? i : sceneCall;
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(mode->hooks[i].rfind(kPasses[i], 0), 0u) << mode->hooks[i];
    const size_t updateAt = std::stoul(mode->hooks[1].substr(mode->hooks[1].rfind(' ') + 1));
    const size_t afterAt = std::stoul(mode->hooks[2].substr(mode->hooks[2].rfind(' ') + 1));
    // A count equal to the scene's index means that the update ran just before it. With the scene
    // at index 10, updateAt may be at most 10 and afterAt has to be at least 11.
    EXPECT_LT(updateAt, sceneCall + 1);
    EXPECT_GT(afterAt, sceneCall);
}
} // namespace
} // namespace EditorTest
