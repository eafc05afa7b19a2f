/*
 * Covers what the platform layer takes from the running process: thread priorities as Linux nice
 * values, the command line, sleeping, and the desktop acting as window host for the input code.
 * The desktop is shared by the whole process, so its test resets it before and after.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "Platform/System/Clock.h"
#include "Platform/Ui/DesktopInputHost.h"
#include "Platform/Ui/Desktop.h"
#include "Platform/Ui/Process.h"

using namespace Platform;

TEST(Process, PrioritiesMapToNiceValues)
{
    struct Case
    {
        int32_t priority;
        int32_t nice;
    };
    // Values outside the named ones still get an answer: 7 is treated like the highest priority,
    // -100 like idle.
    const Case cases[] = {
        {kThreadPriorityIdle, 19},        {kThreadPriorityLowest, 10}, {kThreadPriorityBelowNormal, 5},
        {kThreadPriorityNormal, 0},       {kThreadPriorityAboveNormal, -5}, {kThreadPriorityHighest, -10},
        {kThreadPriorityTimeCritical, -20}, {7, -10}, {-100, 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNiceValueOfPriority(c.priority), c.nice) << c.priority;

    // Lowering to the bottom is always allowed, and touches only the calling thread.
    const auto mainThread = static_cast<id_t>(::syscall(SYS_gettid));
    const int niceOfMain = ::getpriority(PRIO_PROCESS, mainThread);
    int niceOfThread = 0;
    bool lowered = false;
    // Done in a thread of its own because an unprivileged thread usually cannot raise its priority
    // again, and the main thread would stay at the bottom for the tests that follow. Linux keeps a
    // nice value per thread, so asking by thread id shows each one separately.
    std::thread worker([&] {
        lowered = SetCurrentThreadPriority(kThreadPriorityIdle);
        niceOfThread = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    });
    // The worker writes plain variables; they may be read only after the join.
    worker.join();
    EXPECT_TRUE(lowered);
    EXPECT_EQ(niceOfThread, 19);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, mainThread), niceOfMain);
}

TEST(Process, CommandLineStartsWithTheProgram)
{
    const std::string line = GetProcessCommandLine();
    EXPECT_NE(line.find("PlatformUi_tests"), std::string::npos) << line;
    EXPECT_EQ(GetProgramName(), "PlatformUi_tests");
}

TEST(Process, SleepWaitsAtLeastTheTime)
{
    const int64_t start = ReadClockCounter();
    SleepMs(0);
    SleepMs(20);
    // Multiplied before dividing, so that fractions of a second are not lost. There is no upper
    // limit because a busy machine may wake the thread late.
    const int64_t elapsedMs = (ReadClockCounter() - start) * 1000 / GetClockFrequency();
    EXPECT_GE(elapsedMs, 20);
}

TEST(Process, DesktopServesTheInputWindowHost)
{
    Desktop& desktop = GetDesktop();
    desktop.Reset();
    {
        // The host registers itself on construction and is withdrawn when the block ends, which
        // the last lines check.
        DesktopInputHost host;
        EXPECT_EQ(GetInputWindowHost(), &host);
        WindowCreation creation;
        creation.style = kStyleOverlappedWindow | kStyleVisible;
        creation.rect = {100, 50, 500, 350};
        const WindowId frame = desktop.CreateWindow(creation);
        const uintptr_t translator = host.CreateChildWindow(frame, "MFCInputTranslator");
        ASSERT_NE(translator, 0u);
        EXPECT_EQ(desktop.GetWindowText(translator), "MFCInputTranslator");
        EXPECT_FALSE(desktop.IsVisible(translator));
        // A child needs a parent: with 0 for it no window is made and 0 comes back.
        EXPECT_EQ(host.CreateChildWindow(0, "Orphan"), 0u);

        WindowRect rect;
        ASSERT_TRUE(host.GetWindowRect(frame, rect));
        EXPECT_EQ(rect.left, 100);
        ASSERT_TRUE(host.GetClientRect(frame, rect));
        // The window is 400 wide, from 100 to 500, and its borders take 12 of that. A client
        // rectangle starts at 0, so its right is the width.
        EXPECT_EQ(rect.right, 400 - 12);
        EXPECT_FALSE(host.GetClientRect(frame + 1, rect));

        desktop.SetCursorPosition({130, 90});
        WindowPoint cursor;
        ASSERT_TRUE(host.GetCursorPosition(cursor));
        EXPECT_EQ(cursor.x, 130);
        host.SetCapture(frame);
        EXPECT_EQ(desktop.GetCapture(), frame);
        host.ReleaseCapture();
        EXPECT_EQ(desktop.GetCapture(), kNoWindow);
        // No message is pumped here: the host reads the state of the button from the desktop
        // directly.
        desktop.PressMouseButton(kVirtualKeyRightButton);
        EXPECT_TRUE(host.IsMouseButtonDown(MouseButton::Right));
        EXPECT_FALSE(host.IsMouseButtonDown(MouseButton::Left));
        host.DestroyWindow(translator);
        EXPECT_FALSE(desktop.IsWindow(translator));
    }
    EXPECT_EQ(GetInputWindowHost(), nullptr);
    desktop.Reset();
}
