/*
 * Checks when window timers fire, in what order, and when they end, by moving a fake clock and
 * looking for messages. Timer messages turn up when the desktop is asked for a message after their
 * time has come. The first two tests advance the clock and let TimersPumped report the ids that
 * came, while the last one waits in GetMessage.
 */
#include <gtest/gtest.h>

#include "Platform/System/Clock.h"
#include "UiTestSupport.h"

using namespace Platform;

namespace
{
class WindowTimerTest : public UiTest::DesktopTest
{
  protected:
    std::vector<uintptr_t> TimersPumped()
    {
        std::vector<uintptr_t> timers;
        recorder.received.clear();
        QueuedMessage message;
        // The bound of 100 ends the loop even if timers kept falling due while messages are
        // dispatched.
        for (int i = 0; i < 100 && desktop.PeekMessage(message, true); ++i)
            desktop.DispatchMessage(message);
        for (const UiTest::Received& r : recorder.Only({kMessageTimer}))
            timers.push_back(r.wParam);
        return timers;
    }

    // The desktop is never handed this clock, so making it is what puts it in force.
    FakeClock clock;
    UiTest::Recorder recorder;
};

TEST_F(WindowTimerTest, ATimerComesOncePerLookHoweverLateAndCountsOnFromThen)
{
    const WindowId window = MakeWindow(recorder, kStyleVisible, {0, 0, 100, 100});
    ASSERT_TRUE(desktop.SetWindowTimer(window, 7, 100));
    clock.AdvanceMs(99);
    EXPECT_TRUE(TimersPumped().empty());
    EXPECT_EQ(desktop.GetNextTimerDelayMs(), 1);
    clock.AdvanceMs(1);
    EXPECT_EQ(TimersPumped(), (std::vector<uintptr_t>{7}));
    // Three periods late: one message, and the next period from the look.
    clock.AdvanceMs(350);
    EXPECT_EQ(TimersPumped(), (std::vector<uintptr_t>{7}));
    // The late look came at 450 ms, so the next message is due at 550. Kept to its first rhythm,
    // the timer would have come at 500.
    clock.AdvanceMs(99);
    EXPECT_TRUE(TimersPumped().empty());
    clock.AdvanceMs(1);
    EXPECT_EQ(TimersPumped(), (std::vector<uintptr_t>{7}));

    // Set again: restarted.
    clock.AdvanceMs(90);
    desktop.SetWindowTimer(window, 7, 100);
    // Set again at 640 ms, the timer is due at 740 instead of 650, so nothing comes at 730.
    clock.AdvanceMs(90);
    EXPECT_TRUE(TimersPumped().empty());
    EXPECT_TRUE(desktop.KillWindowTimer(window, 7));
    EXPECT_FALSE(desktop.KillWindowTimer(window, 7));
    clock.AdvanceMs(1000);
    EXPECT_TRUE(TimersPumped().empty());
    // -1 means that no timer is left to wait for.
    EXPECT_EQ(desktop.GetNextTimerDelayMs(), -1);
}

TEST_F(WindowTimerTest, QueuedMessagesGoFirstTheLatestTimerNextAndTimersGoWithTheirWindow)
{
    const WindowId window = MakeWindow(recorder, kStyleVisible, {0, 0, 100, 100});
    desktop.SetWindowTimer(window, 1, 50);
    desktop.SetWindowTimer(window, 2, 20);
    // Period 0 is the least period.
    desktop.SetWindowTimer(window, 3, 0);
    clock.AdvanceMs(kMinTimerPeriodMs - 1);
    EXPECT_TRUE(TimersPumped().empty());
    // The clock now stands at kMinTimerPeriodMs + 50. Timer 3 was due at kMinTimerPeriodMs, timer
    // 2 at 20 and timer 1 at 50.
    clock.AdvanceMs(51);
    desktop.PostMessage(window, kMessageUser, 0, 0);
    QueuedMessage first;
    // Looks without taking, so the posted message stays queued. It comes first although all three
    // timers are due.
    ASSERT_TRUE(desktop.PeekMessage(first, false));
    EXPECT_EQ(first.message, kMessageUser);
    // The one waiting longest past its time first.
    EXPECT_EQ(TimersPumped(), (std::vector<uintptr_t>{3, 2, 1}));

    EXPECT_FALSE(desktop.SetWindowTimer(kNoWindow, 1, 10));
    desktop.DestroyWindow(window);
    EXPECT_EQ(desktop.GetNextTimerDelayMs(), -1);
}

TEST_F(WindowTimerTest, WaitingForAMessageWithATimerSetGetsTheTimerNotTheEndOfInput)
{
    const WindowId window = MakeWindow(recorder, kStyleVisible, {0, 0, 100, 100});
    desktop.SetWindowTimer(window, 5, 30);
    // The clock moves as it is read, so the wait ends.
    clock.tickStepPerRead = 1;
    QueuedMessage message;
    ASSERT_TRUE(desktop.GetMessage(message));
    EXPECT_EQ(message.message, kMessageTimer);
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_EQ(message.window, window);
}
} // namespace
