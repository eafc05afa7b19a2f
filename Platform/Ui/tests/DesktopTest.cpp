/*
 * Drives the in-process desktop and checks which messages its windows get, in which order and with
 * which parameters. A Recorder stands behind each window under test: it keeps what arrives, Only()
 * filters that list by message, and answers sets the result given back for a message. Sent
 * messages arrive during the call, while posted ones and simulated input wait in the queue, so
 * input tests call Pump before they look. The received list is cleared between steps so that
 * counts cover just the step at hand.
 */
#include <gtest/gtest.h>

#include "Platform/System/Clock.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/ModalHost.h"
#include "UiTestSupport.h"

using namespace Platform;
using UiTest::Received;
using UiTest::Recorder;

namespace
{
// Adds nothing to the base fixture, and only gives these tests a suite name of their own.
class Desktop_ : public UiTest::DesktopTest
{
};

// Includes the visible style, so creating such a window also activates it. Tests that need the
// moment before activation use kStyleOverlappedWindow alone and call ShowWindow later.
constexpr uint32_t kFrameStyle = kStyleOverlappedWindow | kStyleVisible;
constexpr uint32_t kPaneStyle = kStyleChild | kStyleVisible;
} // namespace

TEST_F(Desktop_, CreationReportsPlacementAndRefusesBadRequests)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kStyleOverlappedWindow, {10, 20, 810, 620});
    ASSERT_NE(window, kNoWindow);
    // Where the handle type is itself 32 bits wide the check could not hold, so it applies only to
    // wider handles.
    if (sizeof(WindowId) > 4)
    {
        EXPECT_GT(uint64_t(window), 0xFFFFFFFFull) << "handles must not fit 32 bits";
    }
    // Creation sends these three in this order. The size message carries the client area and not
    // the outer size: 800 x 600 loses 6 on each side and a 19 high caption, which leaves 788 x
    // 569. The move message carries the client area's screen origin, (10 + 6, 20 + 6 + 19) = (16,
    // 45).
    const auto first = frame.Only({kMessageCreate, kMessageSize, kMessageMove});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].message, kMessageCreate);
    EXPECT_EQ(first[1].lParam, MakeLParam(800 - 12, 600 - 19 - 12));
    EXPECT_EQ(first[2].lParam, MakeLParam(10 + 6, 20 + 25));

    Recorder other;
    EXPECT_EQ(MakeWindow(other, 0, {}, kNoWindow, 0, "NoSuchClass"), kNoWindow);
    EXPECT_EQ(MakeWindow(other, kStyleChild, {}), kNoWindow) << "a child needs a parent";
    // No window has this handle, so the parent is unknown and creation fails just as it does
    // without a parent.
    EXPECT_EQ(MakeWindow(other, kStyleChild, {}, window + 1), kNoWindow);
    // Answering the create message with -1 refuses the window. By then it already exists, so it
    // still gets both destruction messages and must be gone from the parent's children afterwards.
    other.answers[kMessageCreate] = -1;
    other.received.clear();
    EXPECT_EQ(MakeWindow(other, kStyleChild, {}, window), kNoWindow);
    EXPECT_EQ(other.Only({kMessageDestroy, kMessageNcDestroy}).size(), 2u) << "a refused window is destroyed";
    EXPECT_TRUE(desktop.GetChildren(window).empty());
}

// Ties the system metrics to the real frame: an outer size computed from them must give the wanted
// client size back, and a style change must change how much of the window the frame takes.
TEST_F(Desktop_, CaptionedFrameRoundTripsItsClientSizeAndFollowsStyleChanges)
{
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 800, 600});
    // The outer size the shell stores for a client area of 1000 x 700 gives that client area back.
    const int32_t outerWidth = 1000 + 4 * desktop.GetSystemMetric(kMetricDialogFrameWidth);
    const int32_t outerHeight =
        700 + desktop.GetSystemMetric(kMetricCaptionHeight) + 4 * desktop.GetSystemMetric(kMetricDialogFrameHeight);
    frame.received.clear();
    ASSERT_TRUE(
        desktop.SetWindowPosition(window, kPlaceTop, 0, 0, outerWidth, outerHeight, kPlaceNoMove | kPlaceNoZOrder));
    UiRect client;
    ASSERT_TRUE(desktop.GetClientRect(window, client));
    EXPECT_EQ(client, (UiRect{0, 0, 1000, 700}));
    const auto sizes = frame.Only({kMessageSize});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MakeLParam(1000, 700));
    EXPECT_TRUE(frame.Only({kMessageMove}).empty()) << "not moved";

    // Full screen: a popup without frame, placed over the whole screen.
    desktop.SetStyle(window, kStylePopup | kStyleVisible);
    frame.received.clear();
    // Without a caption and border the client area equals the outer rectangle, so the size message
    // now carries the full 1024 x 768. No keep flags are passed, so the position applies as well.
    desktop.SetWindowPosition(window, kPlaceTop, 0, 0, 1024, 768, kPlaceFrameChanged);
    ASSERT_EQ(frame.Only({kMessageSize}).size(), 1u);
    EXPECT_EQ(frame.Only({kMessageSize})[0].lParam, MakeLParam(1024, 768));
    UiRect outer;
    desktop.GetWindowRect(window, outer);
    EXPECT_EQ(outer, (UiRect{0, 0, 1024, 768}));

    // A child's rectangle is relative to the parent's client area.
    Recorder pane;
    // The parent is frameless and lies at (0, 0), so the child's parent-relative rectangle is also
    // its screen rectangle, and its client point (1, 1) lands at (5 + 1, 6 + 1).
    const WindowId child = MakeWindow(pane, kPaneStyle, {5, 6, 105, 56}, window, kFirstPaneId);
    desktop.GetWindowRect(child, outer);
    EXPECT_EQ(outer, (UiRect{5, 6, 105, 56}));
    EXPECT_EQ(desktop.ClientToScreen(child, {1, 1}), (UiPoint{6, 7}));
    EXPECT_EQ(desktop.GetChildWithId(window, kFirstPaneId), child);
    EXPECT_EQ(desktop.GetTopLevel(child), window);
    EXPECT_TRUE(desktop.IsChild(window, child));
    // With neither a class nor a title given, the search takes a top-level window, never the
    // child.
    EXPECT_EQ(desktop.FindWindow(nullptr, nullptr), window);
}

// Positions and sizes travel as 16-bit halves of lParam, so the desktop limits them when a window
// is placed. The stored rectangle and the message then agree.
TEST_F(Desktop_, WindowsKeepToTheExtentTheirMessagesCarry)
{
    // A width that 16 bits cannot carry would come back in the size message as another width (100000 as 34464).
    Recorder frame;
    const WindowId window = MakeWindow(frame, kStylePopup | kStyleVisible, {0, 0, 100000, 600});
    UiRect outer;
    ASSERT_TRUE(desktop.GetWindowRect(window, outer));
    EXPECT_EQ(outer, (UiRect{0, 0, kMaxWindowExtent, 600}));
    frame.received.clear();
    // Each value is limited on its own: left to -kMaxWindowExtent, top and width to
    // kMaxWindowExtent, and the height of -5 to 0. The right edge is therefore -kMaxWindowExtent +
    // kMaxWindowExtent = 0, and the bottom equals the top.
    ASSERT_TRUE(desktop.SetWindowPosition(window, kPlaceTop, -100000, 2147483000, 2147483647, -5, kPlaceNoZOrder));
    ASSERT_TRUE(desktop.GetWindowRect(window, outer));
    EXPECT_EQ(outer, (UiRect{-kMaxWindowExtent, kMaxWindowExtent, 0, kMaxWindowExtent}));
    ASSERT_TRUE(desktop.SetWindowPosition(window, kPlaceTop, 0, 0, 70000, 70000, kPlaceNoMove | kPlaceNoZOrder));
    const auto sizes = frame.Only({kMessageSize});
    ASSERT_FALSE(sizes.empty());
    // The last size message is the one that belongs to the 70000 x 70000 request; an earlier one
    // may come from the placement before it.
    EXPECT_EQ(sizes.back().lParam, MakeLParam(kMaxWindowExtent, kMaxWindowExtent));
}

// The frame at (100, 100) has its client area at (106, 125). That puts the pane at 106..156 by
// 125..175 on the screen and the disabled child from x = 166 on. The hidden child covers the pane
// as well, so the first case fails if hidden windows are hit.
TEST_F(Desktop_, WindowFromPointPassesOverHiddenAndDisabledWindows)
{
    Recorder back, front, pane, hidden, disabled;
    const WindowId backWindow = MakeWindow(back, kStylePopup | kStyleVisible, {0, 0, 400, 400});
    const WindowId frontWindow = MakeWindow(front, kFrameStyle, {100, 100, 300, 300});
    const WindowId paneWindow = MakeWindow(pane, kPaneStyle, {0, 0, 50, 50}, frontWindow);
    MakeWindow(hidden, kStyleChild, {0, 0, 188, 175}, frontWindow);
    MakeWindow(disabled, kPaneStyle | kStyleDisabled, {60, 0, 188, 175}, frontWindow);

    // A point over a disabled child falls through to its parent and not to the window behind the
    // parent.
    struct Case
    {
        UiPoint point;
        WindowId expected;
    };
    const Case cases[] = {
        {{110, 130}, paneWindow},   // client area, inside the pane
        {{101, 101}, frontWindow},  // the frame's border
        {{200, 150}, frontWindow},  // over the disabled child
        {{350, 350}, backWindow},   // only the window behind
        {{500, 500}, kNoWindow},    // the bare desktop
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktop.WindowFromPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
}

// Follows one frame and its child through showing, moving the focus, losing the foreground and
// getting it back. The frame is created hidden, because only showing it may activate it.
TEST_F(Desktop_, ActivationFocusAndApplicationSwitchFollowTheRules)
{
    Recorder frame, pane;
    const WindowId window = MakeWindow(frame, kStyleOverlappedWindow, {0, 0, 400, 300});
    const WindowId child = MakeWindow(pane, kPaneStyle, {0, 0, 100, 100}, window);
    EXPECT_EQ(desktop.GetActiveWindow(), kNoWindow) << "not shown yet";

    desktop.ShowWindow(window, kShowShow);
    EXPECT_TRUE(desktop.IsApplicationActive());
    EXPECT_EQ(desktop.GetActiveWindow(), window);
    EXPECT_EQ(desktop.GetFocus(), window) << "activation gives the focus";
    // The application is told first, then the window, and the focus comes last.
    const auto activation = frame.Only({kMessageActivateApp, kMessageActivate, kMessageSetFocus});
    ASSERT_EQ(activation.size(), 3u);
    EXPECT_EQ(activation[0].message, kMessageActivateApp);
    EXPECT_EQ(activation[0].wParam, 1u);
    EXPECT_EQ(activation[1].message, kMessageActivate);
    EXPECT_EQ(LowWord(activation[1].wParam), kActivateActive);

    frame.received.clear();
    // SetFocus returns the window that had the focus before. Each side is told about the other:
    // the loser's message names the window gaining the focus, the gainer's names the one losing
    // it.
    EXPECT_EQ(desktop.SetFocus(child), window);
    ASSERT_EQ(frame.Only({kMessageKillFocus}).size(), 1u);
    EXPECT_EQ(frame.Only({kMessageKillFocus})[0].wParam, child);
    ASSERT_EQ(pane.Only({kMessageSetFocus}).size(), 1u);
    EXPECT_EQ(pane.Only({kMessageSetFocus})[0].wParam, window);

    // Another application takes the foreground.
    frame.received.clear();
    pane.received.clear();
    // Capture is taken first so that the switch has something to release: losing the foreground
    // must clear activation, focus and capture together.
    desktop.SetCapture(child);
    desktop.ActivateOtherApplication();
    EXPECT_FALSE(desktop.IsApplicationActive());
    EXPECT_EQ(desktop.GetActiveWindow(), kNoWindow);
    EXPECT_EQ(desktop.GetFocus(), kNoWindow);
    EXPECT_EQ(desktop.GetCapture(), kNoWindow);
    // The order is the reverse of activation: the window is told before the application.
    const auto deactivation = frame.Only({kMessageActivate, kMessageActivateApp});
    ASSERT_EQ(deactivation.size(), 2u);
    EXPECT_EQ(LowWord(deactivation[0].wParam), kActivateInactive);
    EXPECT_EQ(deactivation[1].wParam, 0u);
    EXPECT_EQ(pane.Only({kMessageKillFocus}).size(), 1u);

    // Meanwhile the program cannot take the focus; coming back restores the focused child.
    pane.received.clear();
    EXPECT_EQ(desktop.SetFocus(window), kNoWindow);
    EXPECT_EQ(desktop.GetFocus(), kNoWindow);
    desktop.SetFocus(child);
    desktop.ActivateApplication();
    EXPECT_EQ(desktop.GetActiveWindow(), window);
    EXPECT_EQ(desktop.GetFocus(), child);
    // The list was cleared while the program was inactive, so a single message shows that the
    // SetFocus calls made meanwhile sent the child none of their own.
    EXPECT_EQ(pane.Only({kMessageSetFocus}).size(), 1u);
}

TEST_F(Desktop_, CaptureAndDestructionMoveFocusCaptureAndActivation)
{
    Recorder first, second, pane;
    const WindowId one = MakeWindow(first, kFrameStyle, {0, 0, 200, 200});
    const WindowId two = MakeWindow(second, kFrameStyle, {300, 0, 500, 200});
    const WindowId child = MakeWindow(pane, kPaneStyle, {0, 0, 50, 50}, two);
    // Both frames are created visible, and the one created last is active.
    EXPECT_EQ(desktop.GetActiveWindow(), two);

    EXPECT_EQ(desktop.SetCapture(one), kNoWindow);
    EXPECT_EQ(desktop.SetCapture(child), one);
    // The window losing the capture is told, and lParam names the new holder.
    ASSERT_EQ(first.Only({kMessageCaptureChanged}).size(), 1u);
    EXPECT_EQ(first.Only({kMessageCaptureChanged})[0].lParam, intptr_t(child));
    // The failed call returns kNoWindow although the child holds the capture, and it leaves that
    // capture in place.
    EXPECT_EQ(desktop.SetCapture(one + 7), kNoWindow) << "unknown windows take nothing";
    EXPECT_EQ(desktop.GetCapture(), child);

    desktop.SetFocus(child);
    // Destroying the frame takes its child along while that child holds both focus and capture.
    // Neither may keep pointing at it, and activation passes to the remaining frame.
    ASSERT_TRUE(desktop.DestroyWindow(two));
    EXPECT_FALSE(desktop.IsWindow(child));
    EXPECT_EQ(desktop.GetCapture(), kNoWindow);
    EXPECT_NE(desktop.GetFocus(), child);
    EXPECT_EQ(desktop.GetActiveWindow(), one);
    // The parent's destroy message comes first, the final one of the child before the parent's.
    const auto paneEnd = pane.Only({kMessageDestroy, kMessageNcDestroy});
    const auto twoEnd = second.Only({kMessageDestroy, kMessageNcDestroy});
    ASSERT_EQ(paneEnd.size(), 2u);
    ASSERT_EQ(twoEnd.size(), 2u);
    // A handle that has already been destroyed is refused, not destroyed twice.
    EXPECT_FALSE(desktop.DestroyWindow(two));
}

TEST_F(Desktop_, QueueRunsSentMessagesAtOnceAndPostedOnesInOrderBeforeQuit)
{
    Recorder target;
    const WindowId window = MakeWindow(target, kStylePopup, {});
    target.received.clear();
    desktop.PostMessage(window, kMessageUser + 1, 0, 0);
    // Quit is posted between the two user messages but must come out after both, since it is
    // handed over only once the queue is empty.
    desktop.PostQuitMessage(3);
    EXPECT_EQ(desktop.SendMessage(window, kMessageUser + 2, 0, 0), 0);
    desktop.PostMessage(window, kMessageUser + 3, 0, 0);
    // Only the sent message has arrived so far, although another was posted before it.
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].message, kMessageUser + 2);

    QueuedMessage message;
    std::vector<uint32_t> order;
    // GetMessage returns false for quit but still fills in the message, so the exit code can be
    // read from wParam after the loop.
    while (desktop.GetMessage(message))
    {
        order.push_back(message.message);
        desktop.DispatchMessage(message);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{kMessageUser + 1, kMessageUser + 3}));
    EXPECT_EQ(message.message, kMessageQuit);
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_EQ(target.received.size(), 3u);

    // Posted to a window that is gone by the time it is taken: dropped.
    desktop.PostMessage(window, kMessageUser + 4, 0, 0);
    // The order matters: the message is queued while the window exists, and the window goes before
    // it is taken. Posting after that is refused at once, while the queued message is still handed
    // out and its dispatch gives 0.
    desktop.DestroyWindow(window);
    EXPECT_FALSE(desktop.PostMessage(window, kMessageUser + 5, 0, 0));
    ASSERT_TRUE(desktop.PeekMessage(message, true));
    EXPECT_EQ(desktop.DispatchMessage(message), 0);

    // Nothing queued and a back end without input: the loop ends instead of waiting forever.
    EXPECT_FALSE(desktop.GetMessage(message));
    EXPECT_EQ(message.wParam, uintptr_t(kExitCodeInputEnded));
}

TEST_F(Desktop_, BackEndIsAskedForInputWhileTheQueueIsEmpty)
{
    struct Feeder : DesktopBackEnd
    {
        // The first call queues a message and reports input, which makes GetMessage look at the
        // queue again. Later calls report that no more will come, which ends the loop.
        bool WaitForInput() override
        {
            if (waits++ > 0)
                return false;
            GetDesktop().PostMessage(kNoWindow, kMessageUser, 9, 0);
            return true;
        }
        void WindowChanged(WindowId) override { ++changes; }
        int waits = 0;
        int changes = 0;
    } feeder;
    // The previous back end is kept and put back at the end, because feeder lives only as long as
    // this test body while the desktop outlives it.
    DesktopBackEnd* previous = desktop.SetBackEnd(&feeder);
    Recorder target;
    MakeWindow(target, kStylePopup, {});
    EXPECT_GT(feeder.changes, 0);
    QueuedMessage message;
    ASSERT_TRUE(desktop.GetMessage(message));
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_FALSE(desktop.GetMessage(message));
    desktop.SetBackEnd(previous);
}

// The frame's client area starts at (6, 25), so the child's point (10, 20) is (16, 45) on the
// screen.
TEST_F(Desktop_, PressInsideAndReleaseOutsideReachTheCapturingWindow)
{
    Recorder frame, pane;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 400, 300});
    const WindowId child = MakeWindow(pane, kPaneStyle, {0, 0, 200, 100}, window);
    const UiPoint inside = desktop.ClientToScreen(child, {10, 20});

    desktop.SetCursorPosition(inside);
    desktop.PressMouseButton(kVirtualKeyLeftButton);
    desktop.SetCapture(child);
    // This asks for (16 - 30, 45 + 400) = (-14, 445), and the cursor stops at the screen's left
    // edge, at (0, 445). Relative to the child that is (0 - 6, 445 - 25) = (-6, 420).
    desktop.SetCursorPosition({inside.x - 30, inside.y + 400});
    desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
    Pump();
    const auto buttons = pane.Only({kMessageLButtonDown, kMessageLButtonUp});
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].lParam, MakeLParam(10, 20));
    EXPECT_EQ(buttons[0].wParam & kMouseKeyLeft, kMouseKeyLeft);
    const UiPoint outside = desktop.ScreenToClient(child, desktop.GetCursorPosition());
    EXPECT_EQ(outside, (UiPoint{-6, 420}));
    EXPECT_EQ(buttons[1].lParam, MakeLParam(-6, 420)) << "captured: client coordinates outside the window";

    // Without capture a release outside goes elsewhere, and a press on the caption is non-client.
    desktop.ReleaseCapture();
    pane.received.clear();
    frame.received.clear();
    // Between the 6 pixel border and the client area's top at 25, so y = 10 lies on the caption.
    // The non-client message carries the hit code in wParam.
    desktop.SetCursorPosition({50, 10});
    desktop.PressMouseButton(kVirtualKeyRightButton);
    desktop.ReleaseMouseButton(kVirtualKeyRightButton);
    Pump();
    EXPECT_TRUE(pane.Only({kMessageRButtonDown, kMessageRButtonUp}).empty());
    ASSERT_EQ(frame.Only({kMessageNcRButtonDown}).size(), 1u);
    EXPECT_EQ(frame.Only({kMessageNcRButtonDown})[0].wParam, uintptr_t(kHitCaption));
}

// Time moves only through AdvanceMs, so the gaps between clicks are exact and do not depend on the
// speed of the machine.
TEST_F(Desktop_, DoubleClicksNeedTheClassStyleAndTheTimeLimit)
{
    FakeClock clock;
    ASSERT_TRUE(desktop.RegisterWindowClass(WindowClass{"Clicky", kClassStyleDoubleClicks, nullptr}));
    // Class names are compared without regard to case, so this one counts as already registered.
    EXPECT_FALSE(desktop.RegisterWindowClass(WindowClass{"CLICKY", 0, nullptr}));
    Recorder plain, clicky;
    const WindowId plainWindow = MakeWindow(plain, kStylePopup | kStyleVisible, {0, 0, 100, 100});
    MakeWindow(clicky, kStylePopup | kStyleVisible, {200, 0, 300, 100}, kNoWindow, 0, "Clicky");
    auto click = [&](UiPoint at, int64_t afterMs) {
        clock.AdvanceMs(afterMs);
        desktop.SetCursorPosition(at);
        desktop.PressMouseButton(kVirtualKeyLeftButton);
        desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
    };
    click({250, 50}, 0);
    click({251, 51}, 100);  // double click
    click({251, 51}, 100);  // a third press starts again
    click({251, 51}, 600);  // too late
    click({10, 10}, 0);
    click({10, 10}, 10);    // class without double clicks
    Pump();
    std::vector<uint32_t> kinds;
    for (const Received& r : clicky.Only({kMessageLButtonDown, kMessageLButtonDoubleClick}))
        kinds.push_back(r.message);
    // The double click replaces the second press's button-down message. It also uses up the pair,
    // so the third press is a plain one even though it comes only 100 ms later.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{kMessageLButtonDown, kMessageLButtonDoubleClick, kMessageLButtonDown,
                                            kMessageLButtonDown}));
    EXPECT_EQ(plain.Only({kMessageLButtonDown}).size(), 2u);
    EXPECT_TRUE(plain.Only({kMessageLButtonDoubleClick}).empty());
    (void)plainWindow;
}

TEST_F(Desktop_, KeysComeAsSystemKeysWithAltAndForF10)
{
    ScriptedModalHost modal;
    modal.onFailure = [](const std::string& text) { ADD_FAILURE() << text; };
    Recorder frame;
    const WindowId window = MakeWindow(frame, kFrameStyle, {0, 0, 400, 300});
    frame.received.clear();

    desktop.PressKey('A');
    desktop.ReleaseKey('A');
    desktop.TypeCharacter('a');
    desktop.TurnMouseWheel(-kWheelDelta);
    Pump();
    const auto plain = frame.Only({kMessageKeyDown, kMessageKeyUp, kMessageChar, kMessageMouseWheel});
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[0].message, kMessageKeyDown);
    EXPECT_EQ(plain[1].lParam & intptr_t(kKeyFlagReleased), intptr_t(kKeyFlagReleased));
    EXPECT_EQ(plain[2].wParam, uintptr_t('a'));
    // The wheel's turn is in the high half of wParam and has to be read as signed 16 bits, or
    // turning back would look like a large positive value.
    EXPECT_EQ(int16_t(HighWord(plain[3].wParam)), -kWheelDelta);

    // F10 alone and Alt alone open the menu through the modal host.
    modal.Expect({ModalKind::Menu, "", "", std::nullopt, {}});
    modal.Expect({ModalKind::Menu, "", "", std::nullopt, {}});
    frame.received.clear();
    desktop.PressKey(kVirtualKeyF10);
    desktop.ReleaseKey(kVirtualKeyF10);
    desktop.PressKey(kVirtualKeyAlt);
    desktop.ReleaseKey(kVirtualKeyAlt);
    Pump();
    // Plain key-down is in the filter so that an F10 arriving as an ordinary key would be noticed.
    // The four messages are press and release of F10, then press and release of Alt.
    const auto system = frame.Only({kMessageKeyDown, kMessageSysKeyDown, kMessageSysKeyUp});
    ASSERT_EQ(system.size(), 4u);
    EXPECT_EQ(system[0].message, kMessageSysKeyDown);
    EXPECT_EQ(system[0].lParam & intptr_t(kKeyFlagAltDown), 0) << "F10 is a system key without Alt";
    EXPECT_EQ(modal.GetPendingCount(), 0u);

    // Alt released after a click or a drag with it held opens no menu.
    desktop.PressKey(kVirtualKeyAlt);
    desktop.PressMouseButton(kVirtualKeyLeftButton);
    desktop.ReleaseMouseButton(kVirtualKeyLeftButton);
    desktop.ReleaseKey(kVirtualKeyAlt);
    Pump();
    EXPECT_EQ(modal.GetPendingCount(), 0u);

    // Alt+F4 closes the window; Alt released after another key opens no menu.
    desktop.PressKey(kVirtualKeyAlt);
    desktop.PressKey(kVirtualKeyF4);
    Pump();
    EXPECT_FALSE(desktop.IsWindow(window));
    // The window is gone by now, so these releases have no frame to go to and must still pass
    // without trouble.
    desktop.ReleaseKey(kVirtualKeyF4);
    desktop.ReleaseKey(kVirtualKeyAlt);
    Pump();
    EXPECT_TRUE(modal.GetFailures().empty());
}

// Keyboard state is kept apart from message delivery: the keys go to no window here, yet IsKeyDown
// follows them.
TEST_F(Desktop_, InactiveProgramGetsNoKeysButKeepsTheirState)
{
    Recorder frame;
    MakeWindow(frame, kFrameStyle, {0, 0, 400, 300});
    desktop.ActivateOtherApplication();
    frame.received.clear();
    desktop.PressKey(kVirtualKeyAlt);
    desktop.TypeCharacter('x');
    desktop.TurnMouseWheel(kWheelDelta);
    Pump();
    EXPECT_TRUE(frame.Only({kMessageSysKeyDown, kMessageChar, kMessageMouseWheel}).empty());
    EXPECT_TRUE(desktop.IsKeyDown(kVirtualKeyAlt));

    // Back in front, the F4 of a held Alt carries the Alt flag though the Alt press was not seen.
    desktop.ActivateApplication();
    // The recorder answers the system key itself, so that Alt+F4 does not close the window as it
    // does in the test above.
    frame.answers[kMessageSysKeyDown] = 0;
    desktop.PressKey(kVirtualKeyF4);
    Pump();
    const auto keys = frame.Only({kMessageSysKeyDown});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, uintptr_t(kVirtualKeyF4));
    EXPECT_NE(keys[0].lParam & intptr_t(kKeyFlagAltDown), 0);
}

TEST_F(Desktop_, CursorStaysOnTheScreen)
{
    desktop.SetScreenSize(640, 480);
    EXPECT_EQ(desktop.GetSystemMetric(kMetricScreenWidth), 640);
    // Coordinates run from 0 to size - 1, so on a 480 high screen 9000 becomes 479 and -5 becomes
    // 0. The last column, 639, is still allowed unchanged.
    desktop.SetCursorPosition({-5, 9000});
    EXPECT_EQ(desktop.GetCursorPosition(), (UiPoint{0, 479}));
    desktop.SetCursorPosition({639, 0});
    EXPECT_EQ(desktop.GetCursorPosition(), (UiPoint{639, 0}));
}
