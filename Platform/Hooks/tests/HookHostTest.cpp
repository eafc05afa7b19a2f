/*
 * Checks the calling order, the passing on and the install failures of the hook host with two
 * procedures that record each call in gCalls. Each passes the event on under its own handle, so a
 * test must store the results of InstallHook in gFirst and gSecond before delivering anything.
 */
#include "Platform/Hooks/HookHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct Call
{
    char Procedure;
    int Code;
    std::uintptr_t WParam;
    std::intptr_t LParam;
};

std::vector<Call> gCalls;
Platform::HookHandle gFirst = 0;
Platform::HookHandle gSecond = 0;

std::intptr_t First(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    gCalls.push_back({'A', code, wParam, lParam});
    const std::intptr_t next = Platform::CallNextHook(gFirst, code, wParam, lParam);
    // Answers 7 when nothing further down the chain gave an answer, so a 7 at the delivering end
    // shows that the event got this far.
    return next == 0 ? 7 : next;
}

std::intptr_t Second(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    gCalls.push_back({'B', code, wParam, lParam});
    return Platform::CallNextHook(gSecond, code, wParam, lParam);
}

class HookHost : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The host is shared by the whole process, so hooks or failure switches left by one test
        // would reach the next.
        Platform::ResetHookHost();
        gCalls.clear();
    }
    void TearDown() override { Platform::ResetHookHost(); }

    // The host only compares the module with 0, so no real one is needed.
    const Platform::ModuleHandle Module = 0x1000;
};

TEST_F(HookHost, LatestHookRunsFirstAndPassesOnDownTheChain)
{
    gFirst = Platform::InstallHook(Platform::HookKind::Keyboard, First, Module);
    gSecond = Platform::InstallHook(Platform::HookKind::Keyboard, Second, Module);
    ASSERT_NE(gFirst, 0u);
    ASSERT_NE(gSecond, 0u);
    EXPECT_EQ(Platform::InstalledHookCount(Platform::HookKind::Keyboard), 2u);
    EXPECT_EQ(Platform::InstalledHookCount(Platform::HookKind::Mouse), 0u);

    // Second runs first and calls on to First, which finds no successor, turns the 0 into 7, and
    // Second returns that unchanged.
    EXPECT_EQ(Platform::DeliverKeyEvent(0x41, true, -1), 7) << "the first hook's answer travels back";
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].Procedure, 'B');
    EXPECT_EQ(gCalls[1].Procedure, 'A');
    EXPECT_EQ(gCalls[1].Code, -1);
    EXPECT_EQ(gCalls[1].WParam, 0x41u);
    EXPECT_NE(static_cast<std::uint32_t>(gCalls[1].LParam) & Platform::kKeystrokeReleased, 0u);

    EXPECT_EQ(Platform::DeliverMouseEvent(Platform::kMessageMouseMove, {}), 0) << "no mouse hooks";
    EXPECT_TRUE(Platform::RemoveHook(gSecond));
    EXPECT_FALSE(Platform::RemoveHook(gSecond));
    // The host looks the handle up anew on each call, so a stale one gives 0 and First is not run.
    EXPECT_EQ(Platform::CallNextHook(gSecond, 0, 0, 0), 0) << "a removed hook has no successor";
    gCalls.clear();
    Platform::DeliverKeyEvent(0x41, false);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].Procedure, 'A');
    EXPECT_EQ(static_cast<std::uint32_t>(gCalls[0].LParam) & Platform::kKeystrokeReleased, 0u);
}

TEST_F(HookHost, InstallingFailsWhenToldOrWithoutModule)
{
    EXPECT_EQ(Platform::InstallHook(Platform::HookKind::Mouse, First, 0), 0u);
    Platform::SetHookInstallFailure(Platform::HookKind::Mouse, true);
    EXPECT_EQ(Platform::InstallHook(Platform::HookKind::Mouse, First, Module), 0u);
    // The failure switch belongs to one kind, so another kind still installs while it is set.
    EXPECT_NE(Platform::InstallHook(Platform::HookKind::Activation, First, Module), 0u);
    Platform::SetHookInstallFailure(Platform::HookKind::Mouse, false);
    EXPECT_NE(Platform::InstallHook(Platform::HookKind::Mouse, First, Module), 0u);
}
} // namespace
