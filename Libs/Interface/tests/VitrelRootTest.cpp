/*
 * Checks how the root builds its screens and tooltip settings from a layout, and how it routes
 * mouse, keys, wheel and shortcuts to screens and widgets. The first fixture makes a root from
 * layout text; the second builds on it with two active screens and three widgets whose messages
 * land in m_Log as "name:number". Most routing tests follow one path: Move sets the mouse, Frame
 * updates the hover and draws, m_Input sends keys, and the log or the root's state is compared. A
 * button press acts at once, without waiting for a frame.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Libs/Interface/InterfaceClassRegistration.h"
#include "Libs/Interface/Font.h"
#include "Libs/Interface/Vitrel.h"
#include "Libs/Interface/VitrelScreen.h"
#include "Libs/Interface/tests/VitrelTestSupport.h"
#include "Libs/Objects/ClassRegistry.h"
#include "Libs/Objects/Scheduler.h"

using VitrelTest::Layout;

namespace
{
// Holds a root together with the layout file it was read from. The file is declared first, so it
// is destroyed after the root.
class VitrelRoot : public VitrelTest::cInputFixture
{
protected:
    cVitrel& Make(const std::string& text)
    {
        m_File = Layout(text);
        m_Root = std::make_unique<cVitrel>(m_File->GetRoot());
        return *m_Root;
    }
    void TearDown() override
    {
        // The root goes before the base fixture is torn down, so that it can still withdraw its
        // listeners and timers.
        m_Root.reset();
        cInputFixture::TearDown();
    }
    std::unique_ptr<cInfFile> m_File;
    std::unique_ptr<cVitrel> m_Root;
};

TEST_F(VitrelRoot, TheToolTipSectionIsFoundWithoutCaseAndTheScreensWithIt)
{
    // The keys are found in any case, and numbers lose their fraction: ALIGN = 2.7 gives 2 and
    // Delay = 7.9 gives 7. An empty colour gives opaque white.
    cVitrel& root = Make("[tooltip]\n{\ncolor = 10, 20, 30\nALIGN = 2.7\nDelay = 7.9\nFont = menu\nBackgroundColor = \n}\n"
                         "[Main]\n{\n}\n[Main]\n{\nDisableUserInput = 1\n}\n[ToolTip]\n{\n}\n");
    // The colour is 10, 20, 30 in hex (0A, 14, 1E) under a full alpha byte.
    EXPECT_EQ(root.GetToolTipStyle().TextColor, 0xFF0A141Eu);
    EXPECT_EQ(root.GetToolTipStyle().Align, 2);
    EXPECT_EQ(*root.GetToolTipDelay(), 7);
    EXPECT_EQ(root.GetToolTipStyle().Font, "menu");
    EXPECT_EQ(root.GetToolTipStyle().BackgroundColor, 0xFFFFFFFFu);
    // Four sections give three screens: both sections named Main count, while the one spelled
    // exactly "ToolTip" is left out.
    ASSERT_EQ(root.GetScreenCount(), 3) << "\"tooltip\" is a screen too; \"ToolTip\" is not";
    EXPECT_EQ(root.GetScreen(0)->GetName(), "tooltip");
    EXPECT_EQ(root.GetScreen(1)->GetPosition(), 1);
    EXPECT_EQ(root.FindScreen("Main"), root.GetScreen(1)) << "the first of two names";
    // The second Main has its input disabled, so a false here also shows that the first one was
    // found.
    EXPECT_FALSE(root.FindScreen("Main")->IsInputDisabled());
    EXPECT_EQ(root.FindScreen("main"), nullptr);
    EXPECT_FALSE(root.GetScreen(1)->IsActive()) << "screens start inactive";
}

TEST_F(VitrelRoot, WithoutAToolTipSectionTheDefaultsStand)
{
    cVitrel& root = Make("[A]\n{\n}\n");
    EXPECT_EQ(root.GetToolTipStyle().TextColor, 0xFFFFFFFFu);
    EXPECT_EQ(root.GetToolTipStyle().Font, "simple");
    // The routing fixture has no tooltip section either, so its tooltip test counts against this
    // delay of 5.
    EXPECT_EQ(*root.GetToolTipDelay(), 5);
    EXPECT_EQ(root.GetScreen(0)->GetPosition(), 0);
}

TEST_F(VitrelRoot, TheRootTakesTheNextClassIdAfterTheFonts)
{
    // The ids depend on the order of registration, so a class registered between the font and the
    // root would break this.
    RegisterInterfaceClasses();
    EXPECT_EQ(cVitrel::GetClassDescriptor()->GetClassId(), cFont::GetClassDescriptor()->GetClassId() + 1);
}

// The root keeps its active screens in file order for the frame to walk; a screen switched on or off while
// an earlier one draws is drawn, or not, in the same frame, as a walk over every screen would.
TEST_F(VitrelRoot, AFrameDrawsTheActiveScreensInFileOrderWithThoseSwitchedOnTheWay)
{
    cVitrel& root = Make("[A]\n{\n}\n[B]\n{\n}\n[C]\n{\n}\n[D]\n{\n}\n[E]\n{\n}\n");
    std::string drawn;
    // Called from inside a screen's draw, it lets the test switch screens while the root is still
    // walking them.
    std::function<void(const std::string&)> onDraw;
    for (const char* name : {"A", "B", "C", "D", "E"})
        root.FindScreen(name)->GetEvents().AddListener(kVitrelScreenBeforeDraw, -1, new cVitrelCall(this, [&, name] {
            drawn += name;
            if (onDraw)
                onDraw(name);
        }));
    auto names = [&] {
        std::string listed;
        for (const cVitrelScreen* screen : root.GetActiveScreens())
            listed += screen->GetName().GetText();
        return listed;
    };
    // Activated out of order on purpose: the list comes out as B, D, E, by file position and not
    // by time of activation.
    for (const char* name : {"D", "B", "E"})
        root.ActivateScreen(root.FindScreen(name));
    EXPECT_EQ(names(), "BDE");
    root.DrawScreens();
    EXPECT_EQ(drawn, "BDE");
    // Switched by the screens themselves too, and twice without a second entry.
    root.FindScreen("A")->ActivateScreen();
    root.FindScreen("A")->ActivateScreen();
    root.FindScreen("D")->DeactivateScreen();
    EXPECT_EQ(names(), "ABE");
    drawn.clear();
    // While B draws, C is switched on and still comes up in this frame, E is switched off before
    // its turn, and A is switched off after it has drawn. That gives "ABC" on the screen but "BC"
    // in the list.
    onDraw = [&](const std::string& name) {
        if (name != "B")
            return;
        root.FindScreen("C")->ActivateScreen();
        root.FindScreen("E")->DeactivateScreen();
        root.FindScreen("A")->DeactivateScreen();
    };
    root.DrawScreens();
    EXPECT_EQ(drawn, "ABC") << "C after B by the file's order, E not at all";
    EXPECT_EQ(names(), "BC");
    // Without the hook the next frame shows the plain result of those switches.
    onDraw = nullptr;
    drawn.clear();
    root.DrawScreens();
    EXPECT_EQ(drawn, "BC");
}

TEST_F(VitrelRoot, TheRootWithdrawsItsListenersAndTimersWhenItGoes)
{
    // Counted before the root exists, because other timers may already be running; the root must
    // add two and take both away again.
    const int32_t timers = GetTimeManager()->GetTimerCount();
    Make("[A]\n{\n}\n");
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 2);
    m_Root.reset();
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    // A key after the root went reaches nobody.
    m_Input.KeyDown(65);
    m_Input.KeyUp(65);
}

// Two screens: "Lower" with A, "Upper" with B beside it and the user-input switch; all active.
class VitrelRouting : public VitrelRoot
{
protected:
    void SetUp() override
    {
        // The base part must run first: Make and the probes build on what it sets up.
        VitrelRoot::SetUp();
        Make("[Lower]\n{\n}\n[Upper]\n{\n}\n");
        m_A = AddProbe(*m_Root->FindScreen("Lower"), "A", "TwoDArea = 0, 0, 100, 100\nToolTip = Tip of A\n", true);
        m_B = AddProbe(*m_Root->FindScreen("Upper"), "B", "TwoDArea = 100, 0, 100, 100\n");
        m_Loose = AddProbe(*m_Root->FindScreen("Upper"), "Loose", "TwoDArea = 300, 0, 50, 50\nCapturesMouse = 0\n");
        for (int32_t i = 0; i < m_Root->GetScreenCount(); ++i)
        {
            m_Root->GetScreen(i)->ActivateScreen();
            // The draw builds the screen's hit index, without which no widget is found under the
            // mouse. It also ends the just-activated state, which would keep the screen's
            // shortcuts from acting.
            m_Root->GetScreen(i)->Draw();
        }
        m_Root->GetEvents().AddListener(6, -1, new cVitrelCall(this, [this] { m_Log.push_back("root:6"); }));
    }
    // One frame as the tests need it. A move is turned into hover messages by UpdateHover, so a
    // test that moves the mouse calls this before it looks at the log.
    void Frame()
    {
        m_Root->UpdateHover();
        m_Root->DrawScreens();
    }
    cVitrelWidget* m_A = nullptr;
    cVitrelWidget* m_B = nullptr;
    cVitrelWidget* m_Loose = nullptr;
};

TEST_F(VitrelRouting, MovingFromAToBSendsLeaveAndMoveThenEnterAndMoveWithTwoRootEvents)
{
    Move(50, 50);
    Frame();
    EXPECT_EQ(m_Root->GetHovered(), m_A);
    m_Log.clear();
    Move(150, 50);
    Frame();
    // The one move is delivered twice, first to A as it is left and then to B as it is entered, so
    // the root fires its event 6 twice. Inside a single widget it fires once.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"A:8", "A:6", "root:6", "B:7", "B:6", "root:6"}));
    m_Log.clear();
    Move(160, 50);
    Frame();
    EXPECT_EQ(m_Log, (std::vector<std::string>{"B:6", "root:6"}));
    m_Log.clear();
    Frame();
    EXPECT_TRUE(m_Log.empty()) << "no move, no message";
}

TEST_F(VitrelRouting, ALeftPressGivesTheFocusThenPressedAndDownReachWidgetAndScreen)
{
    std::vector<std::string> screen;
    cVitrelScreen* lower = m_Root->FindScreen("Lower");
    for (int32_t event : {4, 5, 8, 11})
        lower->GetEvents().AddListener(event, -1, new cVitrelCall(this, [this, event] { m_Log.push_back("Lower:" + std::to_string(event)); }));
    Move(50, 50);
    Frame();
    m_Log.clear();
    m_Input.KeyDown(1);
    // The widget hears each message before its screen. Events 5 and 11 of Lower belong to the
    // press with button 1, and 4 and 8 to the down message that follows it.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"A:12", "A:9", "Lower:5", "Lower:11", "A:5", "Lower:4", "Lower:8"}));
    EXPECT_EQ(m_Root->GetFocus(), m_A);
    m_Input.KeyUp(1);
}

TEST_F(VitrelRouting, APressOnEmptySpaceTakesTheFocusAwayAtTheNextFrame)
{
    Move(50, 50);
    Frame();
    m_Input.KeyDown(1);
    m_Input.KeyUp(1);
    ASSERT_EQ(m_Root->GetFocus(), m_A);
    // This point is outside all three widgets.
    Move(600, 600);
    Frame();
    m_Input.KeyDown(1);
    EXPECT_EQ(m_Root->GetFocus(), nullptr) << "pressing on nothing takes the focus";
    m_Log.clear();
    Frame();
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
    m_Input.KeyUp(1);
}

TEST_F(VitrelRouting, ADisabledScreenAnswersNoPressButCharactersAndKeysStillReachTheFocus)
{
    Move(50, 50);
    Frame();
    m_Input.KeyDown(1);
    m_Input.KeyUp(1);
    ASSERT_EQ(m_Root->GetFocus(), m_A);
    // Disabling the screen takes its widgets out of the mouse's reach but leaves the focus on A,
    // so typed input still arrives there.
    m_Root->FindScreen("Lower")->SetUserInputDisabled(true);
    Frame();
    EXPECT_EQ(m_Root->GetHovered(), nullptr) << "a screen without input has no widget under the mouse";
    m_Log.clear();
    m_Input.Character('x');
    m_Input.Character(8);
    m_Input.KeyDown(65);
    m_Input.KeyUp(65);
    // Character 8 has its own number, 15, where 'x' gives 14. A key press sends two messages, 2
    // and then 1, and its release sends 3.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"A:14", "A:15", "A:2", "A:1", "A:3"}));
    // A press there is a press on nothing: it takes the focus.
    m_Input.KeyDown(1);
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
    m_Input.KeyUp(1);
}

TEST_F(VitrelRouting, AMouseCapturingWidgetKeepsTheMouseWhileAButtonIsHeld)
{
    Move(50, 50);
    Frame();
    m_Input.KeyDown(1);
    Move(150, 50);
    Frame();
    // The mouse is over B, but A took the press and keeps the hover until the button is released
    // and a frame has run.
    EXPECT_EQ(m_Root->GetHovered(), m_A);
    EXPECT_EQ(m_Root->GetHeld(), m_A);
    m_Input.KeyUp(1);
    Frame();
    EXPECT_EQ(m_Root->GetHovered(), m_B);
    // One that does not capture lets the mouse go at once.
    Move(320, 20);
    Frame();
    m_Input.KeyDown(1);
    Move(150, 50);
    Frame();
    EXPECT_EQ(m_Root->GetHovered(), m_B);
    m_Input.KeyUp(1);
}

TEST_F(VitrelRouting, TheToolTipShowsFromTheSixthTickAndMovingInsideDoesNotRestartTheCount)
{
    Move(50, 50);
    Frame();
    for (int32_t tick = 1; tick <= 6; ++tick)
    {
        m_Root->CountHoverTick(0.1f);
        if (tick == 3)
        {
            Move(60, 60);
            Frame();
        }
        m_Root->CheckToolTip();
        // The delay is 5 and the count must pass it, so ticks 1 to 5 show nothing and tick 6 does.
        // The move at tick 3 stays inside A and leaves the count alone.
        EXPECT_EQ(m_Root->GetShownToolTip() != nullptr, tick >= 6) << tick;
    }
    // A press over a widget whose tooltip reacts to presses starts the count again.
    m_Input.KeyDown(1);
    EXPECT_EQ(m_Root->GetHoverTicks(), 0);
    m_Input.KeyUp(1);
    // B has no text: nothing is shown however long the mouse stays.
    Move(150, 50);
    Frame();
    // Ten ticks are well past the delay, so an unchanged frame number shows that the missing text,
    // not the count, held the tooltip back.
    const int32_t shown = m_Root->GetToolTipFrame();
    for (int32_t tick = 0; tick < 10; ++tick)
        m_Root->CountHoverTick(0.1f);
    m_Root->CheckToolTip();
    EXPECT_EQ(m_Root->GetToolTipFrame(), shown);
}

TEST_F(VitrelRouting, KeysWithoutFocusGoToTheShortcutsOfScreensNotJustActivated)
{
    std::vector<std::string> fired;
    for (const char* name : {"Lower", "Upper"})
    {
        cVitrelScreen* screen = m_Root->FindScreen(name);
        // Both screens bind key 65, so the record tells which one was asked. The handler made here
        // notes the bare name, and it is the one that runs on the release.
        screen->GetShortcuts().Register(std::make_unique<cVitrelShortcut>(cString(name), std::vector<uint8_t>{65}),
                                        [&fired, name] { return new cVitrelCall(nullptr, [&fired, name] { fired.push_back(name); }); });
        for (int32_t event : {18, 20})
            screen->GetShortcuts().GetAt(0)->GetHandlers().AddListener(
                event, -1, new cVitrelCall(nullptr, [&fired, name, event] { fired.push_back(std::string(name) + std::to_string(event)); }));
    }
    m_Input.KeyDown(65);
    m_Root->OnShortcutTick(0.1f);
    m_Input.KeyUp(65);
    // The press (20), its down notice (18), the tick (18), the release (19).
    EXPECT_EQ(fired, (std::vector<std::string>{"Upper20", "Upper18", "Upper18", "Upper"}));
    // Upper shown again this frame: the lower screen's shortcut acts until the next draw.
    fired.clear();
    // Switching Upper off and on makes it just activated again. It has not been drawn since, so
    // the key passes it by and reaches Lower.
    m_Root->FindScreen("Upper")->DeactivateScreen();
    m_Root->FindScreen("Upper")->ActivateScreen();
    m_Input.KeyDown(65);
    m_Input.KeyUp(65);
    EXPECT_EQ(fired, (std::vector<std::string>{"Lower20", "Lower18", "Lower"}));
    EXPECT_TRUE(m_Root->ProcessedShortcuts().empty());
}

TEST_F(VitrelRouting, TheWheelReachesTheUppermostScreenWithAWheelHandler)
{
    std::vector<std::string> got;
    // Upper lies above but has no wheel handler yet, so it does not want the message and Lower
    // gets it.
    m_Root->FindScreen("Lower")->AddEventHandler(3, new cVitrelCall(nullptr, [&] { got.push_back("Lower"); }));
    m_Input.SetRecordValue(kRecordWheel, 120);
    EXPECT_EQ(got, std::vector<std::string>{"Lower"});
    m_Root->FindScreen("Upper")->AddEventHandler(3, new cVitrelCall(nullptr, [&] { got.push_back("Upper"); }));
    m_Input.SetRecordValue(kRecordWheel, -120);
    // Once Upper has a handler it takes the wheel for itself; Lower is not called a second time.
    EXPECT_EQ(got, (std::vector<std::string>{"Lower", "Upper"}));
    EXPECT_EQ(m_Root->GetLastWheel(), -120);
}

TEST_F(VitrelRouting, HiddenDeactivatedAndDestroyedWidgetsAreForgotten)
{
    Move(50, 50);
    Frame();
    m_Input.KeyDown(1);
    m_Input.KeyUp(1);
    ASSERT_EQ(m_Root->GetFocus(), m_A);
    m_Log.clear();
    // A holds both the focus and the hover here. Both must be dropped at once, or the root would
    // go on sending messages to a widget that is switched off.
    m_A->Deactivate();
    EXPECT_EQ(m_Root->GetFocus(), nullptr);
    EXPECT_EQ(m_Root->GetHovered(), nullptr);
    EXPECT_EQ(m_Log, std::vector<std::string>{"A:11"});
    m_A->Activate();
    Frame();
    Move(150, 50);
    Frame();
    ASSERT_EQ(m_Root->GetHovered(), m_B);
    m_Root->FindScreen("Upper")->DeactivateScreen();
    EXPECT_EQ(m_Root->GetHovered(), nullptr);
    m_Root->FindScreen("Upper")->ActivateScreen();
    Frame();
    ASSERT_EQ(m_Root->GetHovered(), m_B);
    // Leaves the root holding a widget that is about to be destroyed with its screen.
    m_Root->SetCapture(m_B);
    // The root goes with its screens: nothing it holds is touched after.
    m_Root.reset();
}

// A fast click: the move and the press arrive in one batch, before the frame's hover. The press lands on
// the widget under it, from A or from nowhere, and the widget left gets its leave message first.
TEST_F(VitrelRouting, AFastClickLandsOnTheWidgetUnderThePress)
{
    // Each case gives where the mouse comes from and the leave message expected: x = 50 starts on
    // A, x = 600 on nothing.
    const struct
    {
        int32_t fromX;
        const char* left;
    } cases[] = {{50, "A:8"}, {600, nullptr}};
    for (const auto& c : cases)
    {
        Move(c.fromX, 50);
        Frame();
        m_Log.clear();
        Move(150, 50);
        // No frame runs between the move and this press, so the press itself has to bring the
        // hover up to date.
        m_Input.KeyDown(1);
        EXPECT_EQ(m_Root->GetHovered(), m_B) << c.fromX;
        EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "B:12"), 1) << "B is pressed, from " << c.fromX;
        EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "A:12"), 0) << "A is not, from " << c.fromX;
        if (c.left != nullptr)
        {
            EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), c.left), 1) << c.fromX;
        }
        // Releasing the button ends B's hold on the mouse, so the next case can start elsewhere.
        m_Input.KeyUp(1);
        Frame();
    }
}
} // namespace
