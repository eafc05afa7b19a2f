#include "DebuggerTestSupport.h"

using namespace DebuggerTest;

namespace
{
// main calls inner twice.
constexpr const char* kCalls = R"(
.file 0 "stops.p"
.symbol "main" main 0 9
.symbol "inner" inner 0 9
main:
    proc
    .line 1
    push.c 0
    call inner
    .line 2
    push.c 0
    call inner
    .line 3
    zero.pri
    retn
inner:
    proc
    .line 6
    nop
    .line 7
    zero.pri
    retn
)";

class DebuggerStops : public cDebuggerTest
{
};

size_t ScriptCount(cScriptDebuggerFrame& window)
{
    return window.GetTree().GetChildren(window.GetTree().GetRoot()).size();
}

struct sStopCase
{
    const char* name;
    std::vector<int32_t> breakpoints;
    std::vector<uint32_t> commands;
    std::vector<int32_t> lines;
};

TEST_F(DebuggerStops, LinesStopByRunModeDepthAndBreakpoints)
{
    const sStopCase cases[] = {
        {"the first line stops, Go runs to the end", {}, {kDebuggerGo}, {1}},
        {"Go stops at a breakpoint of the callee, each call", {7}, {kDebuggerGo, kDebuggerGo, kDebuggerGo}, {1, 7, 7}},
        {"Step over passes a callee's breakpoint", {6},
         {kDebuggerStepOver, kDebuggerGo, kDebuggerStepOver, kDebuggerStepOver, kDebuggerGo}, {1, 2, 6, 7, 3}},
        {"Step into enters the callee", {}, {kDebuggerStepInto, kDebuggerStepInto, kDebuggerStepInto, kDebuggerGo},
         {1, 6, 7, 2}},
        {"Stop at next steps like Step into", {}, {kDebuggerStopAtNext, kDebuggerGo}, {1, 6}},
    };
    for (const sStopCase& c : cases)
    {
        m_Driver.stops.clear();
        m_Driver.actions.clear();
        GetScriptDebugger()->DestroyWindow();
        cDebuggedScript script(kCalls);
        script.Item()->FindSource(0)->GetBreakpoints() = c.breakpoints;
        for (const uint32_t command : c.commands)
            m_Driver.actions.push_back(Command(command));
        EXPECT_EQ(script.Run(), Error::None) << c.name;
        EXPECT_EQ(m_Driver.Lines(), c.lines) << c.name;
        EXPECT_EQ(script.Item()->GetCallDepth(), 0) << c.name;
    }
}

TEST_F(DebuggerStops, TheCallStackListsTheChainInnermostFirst)
{
    cDebuggedScript script(kCalls);
    script.Item()->FindSource(0)->GetBreakpoints() = {7};
    m_Driver.actions = {Command(kDebuggerGo), Command(kDebuggerGo), Command(kDebuggerGo)};
    EXPECT_EQ(script.Run(), Error::None);
    ASSERT_EQ(m_Driver.stops.size(), 3u);
    EXPECT_EQ(m_Driver.stops[0].callStack, (std::vector<std::string>{"main"}));
    EXPECT_EQ(m_Driver.stops[1].callStack, (std::vector<std::string>{"inner", "main"}));
    EXPECT_EQ(m_Driver.stops[1].file, "stops.p");
    EXPECT_TRUE(Window().GetCallStack().empty());
}

TEST_F(DebuggerStops, AStopHoldsTheFourTimeDomainsAndF5LetsThemGoAndDrawsOneFrame)
{
    cDebuggedScript script(kCalls);
    m_Driver.actions.push_back(Key(kKeyF5));
    EXPECT_EQ(script.Run(), Error::None);
    ASSERT_EQ(m_Driver.stops.size(), 1u);
    const sStop& stop = m_Driver.stops[0];
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(stop.paused[i]) << kDomains[i];
    EXPECT_TRUE(stop.goEnabled);
    EXPECT_FALSE(stop.stopAtNextEnabled);
    for (const char* domain : kDomains)
        EXPECT_FALSE(GetTimeManager()->IsPaused(domain)) << domain;
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(Window().GetRunMode(), 0);
    EXPECT_FALSE(Window().IsButtonEnabled(kDebuggerGo));
    EXPECT_FALSE(Window().IsButtonEnabled(kDebuggerSearch));
    EXPECT_TRUE(Window().IsButtonEnabled(kDebuggerStopAtNext));
    EXPECT_TRUE(Window().IsButtonEnabled(kDebuggerToggleBreakpoint));
    EXPECT_EQ(Window().GetStoppedSource(), nullptr);
    ASSERT_NE(Window().GetVariablesWindow(), nullptr);
    EXPECT_FALSE(Window().GetVariablesWindow()->IsWindowVisible());
}

TEST_F(DebuggerStops, F10AndF11StepOverAndInto)
{
    cDebuggedScript script(kCalls);
    m_Driver.actions = {Key(kKeyF11), Key(Platform::kVirtualKeyF10), Key(kKeyF5)};
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 6, 7}));
}

TEST_F(DebuggerStops, AStoppedLineIsSelectedAndMarkedWhenItsSourceIsShownAgain)
{
    cDebuggedScript script(kCalls);
    script.Item()->FindSource(0)->GetText() = "a\r\nb\r\nc";
    script.Item()->FindSource(0)->GetBreakpoints() = {2};
    std::vector<std::string> markers;
    bool selected = false;
    m_Driver.actions = {Command(kDebuggerGo),
                        [&] {
                            cScriptDebuggerFrame& window = Window();
                            selected = window.GetSourceRows()[1].selected && window.GetSourceRows()[1].dropHighlighted;
                            window.ShowSource(*window.GetStoppedSource());
                            for (const sSourceRow& row : window.GetSourceRows())
                                markers.push_back(row.marker);
                            Command(kDebuggerGo)();
                        }};
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(selected);
    EXPECT_EQ(markers, (std::vector<std::string>{"  ", "B>", "  "}));
}

TEST_F(DebuggerStops, StepOverInOneScriptLeavesTheOthersStopDepth)
{
    cDebuggedScript first(kCalls, "first.amx");
    cDebuggedScript second(kCalls, "second.amx");
    int32_t firstDepth = 0;
    int32_t secondDepth = 0;
    m_Driver.actions = {Command(kDebuggerStepOver), [&] {
                            firstDepth = first.Item()->GetStopDepth();
                            secondDepth = second.Item()->GetStopDepth();
                            Command(kDebuggerGo)();
                        }};
    EXPECT_EQ(first.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(firstDepth, 1);
    EXPECT_EQ(secondDepth, -1);
    // "Stop at next" while running stops the current script's next line.
    m_Driver.stops.clear();
    Command(kDebuggerStopAtNext)();
    Pump();
    m_Driver.actions = {Command(kDebuggerGo)};
    EXPECT_EQ(first.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), std::vector<int32_t>{1});
}

TEST_F(DebuggerStops, ARunStartedDuringAStopGoesOnWithoutASecondStop)
{
    cDebuggedScript first(kCalls, "first.amx");
    cDebuggedScript second(kCalls, "second.amx");
    Error nested = Error::Init;
    m_Driver.actions = {[&] {
                            nested = second.Run();
                            Command(kDebuggerGo)();
                        }};
    EXPECT_EQ(first.Run(), Error::None);
    EXPECT_EQ(nested, Error::None);
    EXPECT_EQ(m_Driver.Lines(), std::vector<int32_t>{1});
    EXPECT_EQ(second.Item()->GetCallDepth(), 0);
}

TEST_F(DebuggerStops, ClosingTheWindowDuringAStopEndsItAndTheScriptGoesOn)
{
    cDebuggedScript script(kCalls);
    m_Driver.actions = {[] { Platform::GetDesktop().PostMessage(DebuggerWindow(), Platform::kMessageClose, 0, 0); }};
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(GetScriptDebugger()->GetWindow(), nullptr);
    for (const char* domain : kDomains)
        EXPECT_FALSE(GetTimeManager()->IsPaused(domain)) << domain;
    EXPECT_EQ(m_Driver.Lines(), std::vector<int32_t>{1});
    // Without a window nothing stops until it is opened again; then the next line stops.
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), std::vector<int32_t>{1});
    GetScriptDebugger()->UpdateVisibility(true);
    m_Driver.actions = {Command(kDebuggerGo)};
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 1}));
}

TEST_F(DebuggerStops, AQuitRequestMadeDuringAStopIsKeptForTheApplication)
{
    cDebuggedScript script(kCalls);
    m_Driver.actions = {[] { Platform::GetDesktop().PostQuitMessage(3); }, Command(kDebuggerGo)};
    EXPECT_EQ(script.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 1}));
    Platform::QueuedMessage message;
    ASSERT_TRUE(Platform::GetDesktop().PeekMessage(message, true));
    EXPECT_EQ(message.message, Platform::kMessageQuit);
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(DebuggerStops, AScriptUnregisteredDuringAStopLeavesTheWindowWithoutItsItem)
{
    auto script = std::make_unique<cDebuggedScript>(kCalls);
    cDebuggedScript other(kCalls, "other.amx");
    // A second script that the window shows and then loses while the first is stopped.
    auto lost = std::make_unique<cDebuggedScript>(kCalls, "lost.amx");
    m_Driver.actions = {[&] {
                            cScriptDebuggerFrame& window = Window();
                            window.GetTree().Select(lost->Item()->FindSource(0)->GetTreeNode());
                            window.OnTreeSelectionChanged();
                            lost.reset();
                            EXPECT_EQ(window.GetCurrentItem(), nullptr);
                            EXPECT_EQ(window.GetVariablesWindow()->GetObject(), nullptr);
                            EXPECT_EQ(ScriptCount(window), 2u);
                            Command(kDebuggerStepInto)();
                        },
                        Command(kDebuggerGo)};
    EXPECT_EQ(script->Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), (std::vector<int32_t>{1, 6}));
    // The stopped script itself unregistered while stopped: the stop's own state lets go of it.
    m_Driver.stops.clear();
    m_Driver.actions = {[&] {
        GetScriptDebugger()->UnregisterScript(other.GetMachine());
        EXPECT_EQ(Window().GetStoppedSource(), nullptr);
        EXPECT_EQ(Window().GetCurrentItem(), nullptr);
        Command(kDebuggerGo)();
    }};
    other.Item()->FindSource(0)->GetBreakpoints() = {1};
    EXPECT_EQ(other.Run(), Error::None);
    EXPECT_EQ(m_Driver.Lines(), std::vector<int32_t>{1});
    EXPECT_EQ(other.Item(), nullptr);
}
} // namespace
