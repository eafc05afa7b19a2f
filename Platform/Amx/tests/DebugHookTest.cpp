/*
 * Watches what a machine tells its debug hook while a program loads and runs, and how the hook's
 * answers steer the machine. One program with debug directives serves all the tests. The recording
 * hook turns each event into a line of text, so a whole session can be compared as a list of
 * strings. Other hooks mute themselves, stop the run or try to load another program from inside
 * the call. The hook must be set before loading, because the first event and its answer decide
 * whether debug mode stays on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Amx/Image.h"
#include "ScriptFixture.h"

using namespace AmxTest;

namespace
{
// The hook is a plain function that receives only the machine, so its record and its init answer
// live in globals; the tests that use them reset them first.
std::vector<std::string> g_Seen;
int32_t g_InitAnswer = 0;

int32_t Record(Machine& machine)
{
    const DebugState& d = machine.Debug();
    std::string line = std::to_string(int32_t(d.dbgcode));
    switch (d.dbgcode)
    {
    case DebugCode::Init:
        line += (machine.Flags() & kFlagBrowse) != 0 ? " browsing" : "";
        // Only the init event returns the chosen answer. The others return 0, since a different
        // answer at a line would end the run.
        return (g_Seen.push_back(line), g_InitAnswer);
    case DebugCode::File:
        line += " " + std::to_string(d.curfile) + " " + d.dbgname;
        line += (machine.Flags() & kFlagBrowse) != 0 ? " browsing" : "";
        break;
    case DebugCode::Line:
        line += " " + std::to_string(d.curline) + " " + std::to_string(d.curfile);
        break;
    case DebugCode::Symbol:
        // dbgparam holds two values, one above bit 8 and one in the low byte: for x, 0x101 is
        // written as "1 1".
        line += " " + d.dbgname + " " + std::to_string(d.dbgaddr) + " " + std::to_string(d.dbgparam >> 8) + " " +
                std::to_string(d.dbgparam & 0xFF);
        break;
    case DebugCode::SymbolRange:
        line += " " + std::to_string(d.dbgaddr) + " " + std::to_string(d.dbgparam);
        break;
    case DebugCode::Call:
        line += " " + std::to_string(d.dbgaddr);
        break;
    case DebugCode::Return:
        line += " " + std::to_string(d.dbgparam);
        break;
    case DebugCode::ClearSymbols:
        // The bytes still in use on the stack show how far it was released.
        line += " " + std::to_string(machine.GetStackTop() - machine.GetStackPointer());
        break;
    default:
        break;
    }
    g_Seen.push_back(line);
    return 0;
}

// A call, a local block and a global 3 x 2 array.
const char* const kDebugged = R"(
.public twice
.file 0 "level.p"
.symbol "grid" grid 0 3
.srange 1 3
.srange 2 2
main:
    proc
    .line 1
    push.c 0
    call twice
    .line 2
    push.c 5
    .symbol "x" -4 1 1
    .line 3
    stack 4
    .line 4
    retn
twice:
    proc
    .line 9
    const.pri 14
    retn
.data
grid: .space 8
)";

TEST(AmxDebugHook, NotifiesInitFileSymbolsCallsLinesReturnsAndTermination)
{
    Machine machine;
    g_Seen.clear();
    g_InitAnswer = 0;
    machine.SetDebugHook(&Record);
    ASSERT_EQ(Load(machine, kDebugged), Error::None);
    EXPECT_NE(machine.Flags() & kFlagDebug, 0);
    EXPECT_EQ(machine.Flags() & kFlagBrowse, 0);
    // The directives in front of main are reported by the pass over the code at load time. The
    // line records and the symbol x inside the functions are not; they are heard when execution
    // reaches them.
    const std::vector<std::string> loading = {"0", "1 0 level.p browsing", "3 grid 0 0 3", "8 1 3", "8 2 2"};
    EXPECT_EQ(g_Seen, loading);

    g_Seen.clear();
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    int32_t main = 0;
    // The same source is assembled once more only to learn the code addresses that the call events
    // must name.
    const AssemblyResult assembled = Assemble(kDebugged);
    Image image;
    ASSERT_EQ(image.Read(assembled.image), Error::None);
    main = image.header.cip;
    ASSERT_EQ(image.publics.size(), 1u);
    const int32_t twice = image.publics[0].address;
    // A return is reported before the stack release that follows it. Nothing after the call
    // changes the primary register, so main returns the 14 it got from twice. The final "4 0"
    // shows an empty stack before the closing event.
    const std::vector<std::string> running = {
        "5 " + std::to_string(main),
        "2 1 0",
        "5 " + std::to_string(twice),
        "2 9 0",
        "6 14",
        "4 12", // twice's argument count released: main's return address, argument count and frame are left
        "2 2 0",
        "3 x -4 1 1",
        "2 3 0",
        "4 12", // the local block's cell released
        "2 4 0",
        "6 14",
        "4 0",
        "7",
    };
    EXPECT_EQ(g_Seen, running);
}

TEST(AmxDebugHook, AnInitAnswerOtherThanZeroLeavesDebugModeOff)
{
    Machine machine;
    g_Seen.clear();
    // This answer declines debugging but does not fail the load: the flag is cleared, the program
    // runs normally, and init remains the only event heard.
    g_InitAnswer = int32_t(Error::Debug);
    machine.SetDebugHook(&Record);
    ASSERT_EQ(Load(machine, kDebugged), Error::None);
    EXPECT_EQ(machine.Flags() & kFlagDebug, 0);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 14);
    EXPECT_EQ(g_Seen, std::vector<std::string>{"0"});
}

int32_t RecordAndMuteAtLineTwo(Machine& machine)
{
    const int32_t answer = Record(machine);
    if (machine.Debug().dbgcode == DebugCode::Line && machine.Debug().curline == 2)
        machine.MuteDebugHook(true);
    return answer;
}

TEST(AmxDebugHook, AMutedHookHearsNothingAndAnswersZeroEvenAtInitUntilUnmuted)
{
    Machine machine;
    g_Seen.clear();
    // Heard, this init answer would leave debug mode off.
    g_InitAnswer = int32_t(Error::Debug);
    machine.SetDebugHook(&RecordAndMuteAtLineTwo);
    machine.MuteDebugHook(true);
    ASSERT_EQ(Load(machine, kDebugged), Error::None);
    EXPECT_TRUE(machine.IsDebugHookMuted());
    EXPECT_NE(machine.Flags() & kFlagDebug, 0);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 14);
    EXPECT_TRUE(g_Seen.empty());

    // Unmuted, it hears the run up to the line that mutes it again.
    machine.MuteDebugHook(false);
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 14);
    ASSERT_FALSE(g_Seen.empty());
    EXPECT_EQ(g_Seen.back(), "2 2 0");
    EXPECT_TRUE(machine.IsDebugHookMuted());
}

int32_t StopAtLineThree(Machine& machine)
{
    return machine.Debug().dbgcode == DebugCode::Line && machine.Debug().curline == 3 ? 42 : 0;
}

TEST(AmxDebugHook, ALineAnswerEndsTheRunWithIt)
{
    Machine machine;
    machine.SetDebugHook(&StopAtLineThree);
    ASSERT_EQ(Load(machine, kDebugged), Error::None);
    Cell result = 0;
    // The hook's answer comes back unchanged as the result of Exec, even though 42 is just an
    // arbitrary number here.
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error(42));
    // The run stops while main's frame and its local cell are still on the stack, so Exec has to
    // clear them away.
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop());
}
} // namespace

namespace
{
std::vector<Error> g_Reloads;

// Tries to load another program into the machine that is calling it, at each event, and keeps the
// outcome. Returning 0 lets loading and running go on.
int32_t ReloadFromTheHook(Machine& machine)
{
    const AssemblyResult other = Assemble("main:\n halt 0\n");
    g_Reloads.push_back(machine.Init(other.image));
    return 0;
}

TEST(AmxDebugHook, TheHookCannotReplaceTheProgramWhileItIsReadOrRun)
{
    Machine machine;
    g_Reloads.clear();
    machine.SetDebugHook(&ReloadFromTheHook);
    ASSERT_EQ(Load(machine, kDebugged), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 14);
    ASSERT_FALSE(g_Reloads.empty());
    // The events come from both the load and the run, so the refusal is checked in both states.
    for (const Error error : g_Reloads)
        EXPECT_EQ(error, Error::Init);
    // The other program has no publics, so a count of 1 shows that the first one is still in
    // place.
    EXPECT_EQ(machine.NumPublics(), 1);
}
} // namespace
