#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/Image.h"
#include "Platform/Amx/Opcodes.h"
#include "ScriptFixture.h"

using namespace AmxTest;

namespace
{
constexpr Cell kIntMin = std::numeric_limits<Cell>::min();

struct OpcodeCase
{
    const char* what;
    const char* body; // main's body; pri is returned
    Error error;
    Cell value;
};

void RunCases(const std::vector<OpcodeCase>& cases, const char* data = "")
{
    for (const OpcodeCase& c : cases)
    {
        const RunResult result = RunMain(MainWith(c.body) + ".data\n" + data);
        EXPECT_EQ(result.error, c.error) << c.what;
        if (c.error == Error::None)
        {
            EXPECT_EQ(result.value, c.value) << c.what;
        }
    }
}

TEST(AmxInterpreter, ArithmeticDividesTowardMinusInfinityAndNeverTraps)
{
    RunCases({
        {"sdiv -7 / 2", "const.pri -7\n const.alt 2\n sdiv", Error::None, -4},
        {"sdiv -7 % 2", "const.pri -7\n const.alt 2\n sdiv\n move.pri", Error::None, 1},
        {"sdiv 7 / -2", "const.pri 7\n const.alt -2\n sdiv", Error::None, -4},
        {"sdiv 7 % -2", "const.pri 7\n const.alt -2\n sdiv\n move.pri", Error::None, -1},
        {"sdiv.alt 9 / 3", "const.pri 3\n const.alt 9\n sdiv.alt", Error::None, 3},
        {"INT_MIN / -1", "const.pri 0x80000000\n const.alt -1\n sdiv", Error::None, kIntMin},
        {"INT_MIN % -1", "const.pri 0x80000000\n const.alt -1\n sdiv\n move.pri", Error::None, 0},
        {"sdiv by zero", "const.pri 5\n zero.alt\n sdiv", Error::Divide, 0},
        {"udiv by zero", "const.pri 5\n zero.alt\n udiv", Error::Divide, 0},
        {"udiv unsigned", "const.pri -2\n const.alt 2\n udiv", Error::None, 0x7FFFFFFF},
        {"smul wraps", "const.pri 0x10000\n const.alt 0x10000\n smul", Error::None, 0},
        {"neg INT_MIN", "const.pri 0x80000000\n neg", Error::None, kIntMin},
        {"add.c wraps", "const.pri 0x7FFFFFFF\n add.c 1", Error::None, kIntMin},
        {"sub.alt", "const.pri 3\n const.alt 10\n sub.alt", Error::None, 7},
        {"shl past 31", "const.pri 1\n const.alt 40\n shl", Error::None, 0},
        {"shl negative", "const.pri 1\n const.alt -1\n shl", Error::None, 0},
        {"sshr fills the sign", "const.pri -8\n const.alt 99\n sshr", Error::None, -1},
        {"shr.c.pri logical", "const.pri -1\n shr.c.pri 28", Error::None, 15},
        {"sign.pri", "const.pri 0x1FF\n sign.pri", Error::None, -1},
        {"not", "const.pri 7\n not", Error::None, 0},
        {"invert", "zero.pri\n invert", Error::None, -1},
        {"less is unsigned", "const.pri -1\n const.alt 1\n less", Error::None, 0},
        {"sless is signed", "const.pri -1\n const.alt 1\n sless", Error::None, 1},
        {"eq.c.alt", "const.alt 4\n eq.c.alt 4", Error::None, 1},
        {"bounds inside", "const.pri 3\n bounds 3", Error::None, 3},
        {"bounds is unsigned", "const.pri -1\n bounds 3", Error::Bounds, 0},
    });
}

TEST(AmxInterpreter, JumpsCompareAsTheirNamesSayAndCaseTablesFallToTheirDefault)
{
    // Each body returns 1 when the branch was taken, else 2.
    const auto branch = [](const std::string& setup, const std::string& jump) {
        return setup + "\n " + jump + " yes\n const.pri 2\n jump out\nyes:\n const.pri 1\nout:";
    };
    const std::string minusOneVsOne = "const.pri -1\n const.alt 1";
    const std::string cases[][3] = {
        {minusOneVsOne, "jless", "2"},  {minusOneVsOne, "jgrtr", "1"}, {minusOneVsOne, "jgeq", "1"},
        {minusOneVsOne, "jleq", "2"},   {minusOneVsOne, "jsless", "1"}, {minusOneVsOne, "jsgrtr", "2"},
        {minusOneVsOne, "jsleq", "1"},  {minusOneVsOne, "jsgeq", "2"}, {minusOneVsOne, "jneq", "1"},
        {minusOneVsOne, "jeq", "2"},    {"zero.pri", "jzer", "1"},     {"zero.pri", "jnz", "2"},
        {"const.pri 9", "jrel", "1"},
    };
    for (const auto& c : cases)
    {
        const RunResult result = RunMain(MainWith(branch(c[0], c[1])));
        EXPECT_EQ(result.error, Error::None) << c[1];
        EXPECT_EQ(result.value, std::stoi(c[2])) << c[1];
    }

    const std::string switchBody = R"(
    switch table
table:
    casetbl other, 1, one, 5, five
one:
    const.pri 100
    jump out
five:
    const.pri 500
    jump out
other:
    const.pri -1
out:)";
    for (const auto& [value, expected] : std::vector<std::pair<int, int>>{{1, 100}, {5, 500}, {3, -1}, {-5, -1}})
    {
        const RunResult result = RunMain(MainWith(" const.pri " + std::to_string(value) + "\n" + switchBody));
        EXPECT_EQ(result.error, Error::None) << value;
        EXPECT_EQ(result.value, expected) << value;
    }
}

TEST(AmxInterpreter, MemoryOperationsStayInsideTheirParts)
{
    const char* data = "buf: .cell 1, 2, 3, 4\nsrc: .packed \"Abcd\"\nlast: .cell 9\n";
    RunCases(
        {
            {"load.pri", "load.pri buf+8", Error::None, 3},
            {"lidx", "const.alt buf\n const.pri 3\n lidx", Error::None, 4},
            {"load.pri at the heap top", "load.pri last+4", Error::MemoryAccess, 0},
            {"load.pri of the last cell", "load.pri last", Error::None, 9},
            {"lidx past the heap top", "const.alt buf\n const.pri 100\n lidx", Error::MemoryAccess, 0},
            {"load.i off a cell", "const.pri 2\n load.i", Error::MemoryAccess, 0},
            {"load.i negative", "const.pri -4\n load.i", Error::MemoryAccess, 0},
            {"stor.pri into the gap", "const.pri 1\n stor.pri 0x400", Error::MemoryAccess, 0},
            {"lodb.i first packed character", "const.pri src\n align.pri 1\n lodb.i 1", Error::None, 'A'},
            {"lodb.i fourth packed character", "const.pri src+3\n align.pri 1\n lodb.i 1", Error::None, 'd'},
            {"strb.i then load", "const.alt buf\n const.pri 0x1FF\n strb.i 1\n load.pri buf", Error::None, 0xFF},
            {"lodb.i 2 off its width", "const.pri buf+1\n lodb.i 2", Error::MemoryAccess, 0},
            {"movs within the data", "const.pri buf\n const.alt buf+4\n movs 8\n load.pri buf+8", Error::None, 2},
            {"movs past the heap top", "const.pri buf\n const.alt last\n movs 8", Error::MemoryAccess, 0},
            {"movs from the gap", "const.pri 0x400\n const.alt buf\n movs 4", Error::MemoryAccess, 0},
            {"cmps equal", "const.pri buf\n const.alt buf\n cmps 16", Error::None, 0},
            {"cmps differs", "const.pri buf\n const.alt buf+4\n cmps 4", Error::None, 1},
            {"fill", "const.alt buf\n const.pri 7\n fill 16\n load.pri buf+12", Error::None, 7},
            {"fill past the heap top", "const.alt last\n const.pri 7\n fill 8", Error::MemoryAccess, 0},
            {"inc and dec", "inc buf\n inc buf\n dec buf+4\n load.pri buf\n load.alt buf+4\n add", Error::None, 4},
            {"sref through a pointer", "const.pri last\n stor.pri buf\n const.pri 5\n sref.pri buf\n load.pri last",
             Error::None, 5},
            {"lref through a bad pointer", "const.pri -8\n stor.pri buf\n lref.pri buf", Error::MemoryAccess, 0},
            {"lctrl 1 less lctrl 0 is the code size", "lctrl 1\n move.alt\n lctrl 0\n sub.alt", Error::None, 32},
        },
        data);
}

TEST(AmxInterpreter, StackAndHeapRefuseToMeetOrUnderflow)
{
    RunCases({
        {"heap into the stack", "heap 0x10000", Error::Stack, 0},
        {"heap below its bottom", "heap -4", Error::HeapLow, 0},
        {"heap gives its old top", "heap 8\n move.pri\n heap -8", Error::None, 0},
        {"stack into the heap", "stack -0x10000", Error::Stack, 0},
        {"stack past its top", "stack 0x100", Error::StackLow, 0},
        {"pop past the top", "stack 8\n pop.pri\n pop.pri\n pop.pri", Error::StackLow, 0},
        {"push.r to exhaustion", "push.r 100000", Error::Stack, 0},
        // The heap raised to 17 cells below the stack pointer: one push fits, the next would enter the
        // 16 cells kept free between them.
        {"push up to the margin", "lctrl 4\n add.c -68\n sctrl 2\n push.c 5\n pop.pri", Error::None, 5},
        {"push into the margin", "lctrl 4\n add.c -68\n sctrl 2\n push.c 5\n push.c 6", Error::Stack, 0},
        {"push.s into the margin", "lctrl 4\n add.c -64\n sctrl 2\n push.s 0", Error::Stack, 0},
        {"sctrl 4 below the margin", "lctrl 2\n sctrl 4", Error::Stack, 0},
        {"sctrl 2 off a cell", "const.pri 2\n sctrl 2", Error::HeapLow, 0},
        {"sctrl 6 into an operand", "const.pri 8\n sctrl 6", Error::InvalidInstruction, 0},
        {"jump.pri past the code", "const.pri 0x1000\n jump.pri", Error::InvalidInstruction, 0},
        {"call.pri off a cell", "const.pri 1\n call.pri", Error::InvalidInstruction, 0},
        {"ret to an operand", "push.c 8\n push.c 0\n ret", Error::InvalidInstruction, 0},
        {"halt gives its code", "const.pri 3\n halt 9", Error(9), 0},
        {"halt 0 ends well", "const.pri 3\n halt 0", Error::None, 3},
        {"swap.pri", "push.c 4\n const.pri 5\n swap.pri\n pop.alt\n add", Error::None, 9},
    });
    // Endless recursion runs into the heap, not past the memory.
    const RunResult recursion = RunMain("main:\n proc\n push.c 0\n call main\n retn\n");
    EXPECT_EQ(recursion.error, Error::Stack);
}

TEST(AmxInterpreter, BrowsePassRefusesJumpsOffInstructionsAndBrokenOperands)
{
    const char* const refused[] = {
        "main:\n jump main+4\n",            // into its own operand
        "main:\n jump 0x1000\n",             // past the code
        "main:\n jrel -100\n",               // before the code
        "main:\n call main+2\n",             // off a cell
        "main:\n switch main\n",             // not a case table
        "main:\n const.pri 1\n lctrl 7\n",   // no such register
        "main:\n lodb.i 3\n",                // no such width
        "main:\n stack 2\n",                 // the stack would leave its cells
        "main:\n fill 3\n",
        "main:\n movs -4\n",
        "main:\n casetbl main+4\n",          // default inside an instruction
        // Every other instruction with an operand to check, or a target.
        "main:\n sctrl 3\n",
        "main:\n strb.i 3\n",
        "main:\n heap 6\n",
        "main:\n cmps -4\n",
        "main:\n sysreq.c 0\n",              // no native at that index
        "main:\n jzer main+4\n",
        "main:\n jsgeq 0x1000\n",
        "main:\n jless main+1\n",
    };
    for (const char* text : refused)
    {
        Machine machine;
        EXPECT_EQ(Load(machine, text), Error::InvalidInstruction) << text;
    }
    // A variable-length record that claims more cells than the code has.
    Image image;
    image.code = {Cell(Opcode::File), 400, 0};
    image.header.stp = 256;
    image.header.hea = 0;
    Machine machine;
    EXPECT_EQ(machine.Init(image), Error::InvalidInstruction);
    image.code = {Cell(Opcode::Casetbl), 0x7FFFFFFF, 0};
    EXPECT_EQ(machine.Init(image), Error::InvalidInstruction);
    image.code = {Cell(Opcode::Nop)};
    EXPECT_EQ(machine.Init(image), Error::None);
    Cell result = 0;
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Index) << "the image has no entry point";
}

TEST(AmxInterpreter, RunningOffTheCodeEndsWithAnInvalidInstruction)
{
    EXPECT_EQ(RunMain("main:\n nop\n").error, Error::InvalidInstruction);
}

TEST(AmxInterpreter, TheBudgetEndsAnEndlessLoop)
{
    Machine machine;
    ASSERT_EQ(Load(machine, "main:\n proc\nloop:\n jump loop\n"), Error::None);
    machine.SetInstructionBudget(1000);
    Cell result = 0;
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Budget);
    EXPECT_EQ(machine.GetInstructionsRun(), 1000u);
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop()) << "the stack comes back after the error";

    // Block moves pay for every cell: 100 copies of 4000 cells do not fit in 100000.
    ASSERT_EQ(Load(machine, ".stack 20000\nmain:\n proc\n heap 16000\n const.pri 0\n const.alt 0\n"
                            "loop:\n movs 16000\n jump loop\n"),
              Error::None);
    machine.SetInstructionBudget(100000);
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Budget);
    EXPECT_LT(machine.GetInstructionsRun(), 100001u);
    EXPECT_GT(machine.GetInstructionsRun(), 96000u);
}

// Millions of steps of every common kind (float calls, calls and returns, the counted loop's end) run
// in the host's stack as one step would: each step hands over to the next without a frame of its own.
TEST(AmxInterpreter, ALongRunTakesNoMoreOfTheHostsStackThanAShortOne)
{
    Machine machine;
    ASSERT_EQ(Load(machine, ".native floatmul\n.native floatadd\nmain:\n proc\n push.c 0x3F800000\n"
                            " push.c 3000000\nloop:\n push.c 0x3F000000\n push.s -4\n push.c 8\n sysreq.c floatmul\n"
                            " stack 12\n push.c 0x3F800000\n push.pri\n push.c 8\n sysreq.c floatadd\n stack 12\n"
                            " stor.s.pri -4\n call step\n dec.s -8\n load.s.pri -8\n jnz loop\n load.s.pri -4\n"
                            " stack 8\n retn\nstep:\n proc\n ret\n"),
              Error::None);
    ASSERT_EQ(machine.Register(GetFloatNatives(), -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, std::bit_cast<Cell>(2.0f)) << "x * 0.5 + 1 settles at 2";
    EXPECT_GT(machine.GetInstructionsRun(), 30000000u);
}

// A run pays one unit for every code cell it runs, settled where control moves; a budget one unit short of
// what a run pays ends it, whatever kind of transfer comes next.
TEST(AmxInterpreter, EveryCodeCellRunPaysTheBudget)
{
    struct BudgetCase
    {
        const char* what;
        const char* text;
        uint64_t pays;
    };
    const BudgetCase cases[] = {
        {"ten rounds of a loop", "main:\n proc\n const.pri 10\nloop:\n add.c -1\n jnz loop\n retn\n", 3 + 10 * 4 + 1},
        {"a forward jump pays the cells before it", "main:\n proc\n jump past\n nop\npast:\n retn\n", 3 + 1},
        {"calls and returns",
         "main:\n proc\n push.c 0\n call f\n push.c 0\n call f\n retn\nf:\n proc\n retn\n", 1 + 2 * (4 + 2) + 1},
        {"a relative jump back", "main:\n proc\n const.pri 2\nloop:\n add.c -1\n jzer out\n jrel loop\nout:\n retn\n",
         3 + 6 + 4 + 1},
        {"straight code to the end", "main:\n proc\n nop\n nop\n nop\n nop\n halt 0\n", 7},
    };
    for (const BudgetCase& c : cases)
    {
        Machine machine;
        ASSERT_EQ(Load(machine, c.text), Error::None) << c.what;
        Cell result = 0;
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::None) << c.what;
        EXPECT_EQ(machine.GetInstructionsRun(), c.pays) << c.what;

        machine.SetInstructionBudget(c.pays);
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::None) << c.what;
        machine.SetInstructionBudget(c.pays - 1);
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Budget) << c.what;
        EXPECT_EQ(machine.GetInstructionsRun(), c.pays - 1) << c.what;
    }
}

// A debug hook settles the stretch run so far before a return moves on: a loop of returns alone still
// ends when the bound is spent.
TEST(AmxInterpreter, TheBudgetEndsALoopOfReturnsUnderADebugHook)
{
    Machine machine;
    machine.SetDebugHook([](Machine&) { return int32_t(0); });
    ASSERT_EQ(Load(machine, "main:\n proc\nloop:\n push.c loop\n lctrl 5\n push.pri\n ret\n"), Error::None);
    machine.SetInstructionBudget(600);
    Cell result = 0;
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Budget);
    EXPECT_EQ(machine.GetInstructionsRun(), 600u);
}

// A budget no run could spend is as good as none, however large: the run pays what it pays unbounded.
TEST(AmxInterpreter, ABudgetTooLargeToSpendIsNoBound)
{
    Machine machine;
    ASSERT_EQ(Load(machine, "main:\n proc\n const.pri 50\nloop:\n add.c -1\n jnz loop\n retn\n"), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    const uint64_t unbounded = machine.GetInstructionsRun();
    for (const uint64_t budget : {Machine::kBudgetBound, Machine::kBudgetBound + 1, uint64_t(1) << 63,
                                  std::numeric_limits<uint64_t>::max()})
    {
        machine.SetInstructionBudget(budget);
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::None) << budget;
        EXPECT_EQ(machine.GetInstructionsRun(), unbounded) << budget;
    }
}

// A block move pays for its cells after the straight code before it: one the budget left cannot pay
// for ends the run before it moves anything.
TEST(AmxInterpreter, ABlockMoveTheBudgetCannotPayForMovesNothing)
{
    const char* const text = "main:\n proc\n const.pri from\n const.alt to\n movs 8\n retn\n"
                             ".data\nfrom: .cell 7, 8\nto: .cell 0, 0\n";
    Machine machine;
    ASSERT_EQ(Load(machine, text), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    const uint64_t pays = machine.GetInstructionsRun();
    ASSERT_EQ(pays, 1 + 2 + 2 + 2 + 2 + 1u) << "proc, two constants, movs with its two cells, retn";
    for (uint64_t budget = 1; budget < pays - 1; ++budget)
    {
        ASSERT_EQ(Load(machine, text), Error::None);
        machine.SetInstructionBudget(budget);
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Budget) << budget;
        EXPECT_LE(machine.GetInstructionsRun(), budget);
        EXPECT_EQ(machine.DataCells()[2], 0) << "moved under a budget of " << budget;
    }
}

TEST(AmxInterpreter, ExecPassesArgumentsFirstFirstAndFindsPublicsByName)
{
    Machine machine;
    ASSERT_EQ(Load(machine, R"(
.public minus
.public first
minus:
    proc
    load.s.pri 12
    load.s.alt 16
    sub
    retn
first:
    proc
    load.s.pri 8
    retn
)"),
              Error::None);
    EXPECT_EQ(machine.NumPublics(), 2);
    std::string name;
    ASSERT_EQ(machine.GetPublic(0, name), Error::None);
    EXPECT_EQ(name, "first") << "the table is sorted";
    EXPECT_EQ(machine.GetPublic(2, name), Error::Index);
    int32_t index = -1;
    ASSERT_EQ(machine.FindPublic("minus", index), Error::None);
    EXPECT_EQ(machine.FindPublic("plus", index), Error::NotFound);
    ASSERT_EQ(machine.FindPublic("minus", index), Error::None);
    Cell result = 0;
    const Cell arguments[] = {10, 3};
    ASSERT_EQ(machine.Exec(result, index, arguments), Error::None);
    EXPECT_EQ(result, 7);
    ASSERT_EQ(machine.FindPublic("first", index), Error::None);
    ASSERT_EQ(machine.Exec(result, index, arguments), Error::None);
    EXPECT_EQ(result, 8) << "the byte count of the arguments";
    EXPECT_EQ(machine.Exec(result, 5), Error::Index);
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Index) << "no main";
}

Cell First(Machine&, const Cell*)
{
    return 1;
}
Cell Second(Machine&, const Cell*)
{
    return 2;
}

TEST(AmxInterpreter, RegisterBindsOnlyUnboundNativesFromTheFirstTableThatNamesThem)
{
    Machine machine;
    ASSERT_EQ(Load(machine, ".native one\n.native two\nmain:\n proc\n push.c 0\n sysreq.c one\n stack 4\n"
                            " push.pri\n push.c 0\n sysreq.c two\n stack 4\n smul.c 10\n pop.alt\n add\n retn\n"),
              Error::None);
    const NativeEntry early[] = {{"one", &First}, {"One", &Second}, {"one", &Second}, {nullptr, nullptr}};
    const NativeEntry late[] = {{"one", &Second}, {"two", &Second}, {nullptr, nullptr}};
    Cell result = 0;
    EXPECT_EQ(machine.Register(early, -1), Error::NotFound) << "two is still unbound";
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::NotFound);
    EXPECT_EQ(machine.Register(late, 1), Error::NotFound) << "only the first entry is read";
    EXPECT_EQ(machine.Register(late, -1), Error::None);
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 21) << "one from the first table, two from the second";
    EXPECT_EQ(machine.Register(late, -1), Error::None) << "nothing is left unbound";
    EXPECT_EQ(machine.NumNatives(), 2);
}

TEST(AmxInterpreter, GetAddrRefusesNegativeTopAndTheGap)
{
    Machine machine;
    ASSERT_EQ(Load(machine, ".stack 64\nmain:\n halt 0\n.data\nx: .cell 5, 6\n"), Error::None);
    Cell address = 0;
    ASSERT_TRUE(machine.Allot(2, address));
    ASSERT_TRUE(machine.Push(77));
    const Cell top = machine.GetStackTop();
    struct Case
    {
        Cell address;
        bool valid;
    };
    const Case cases[] = {{0, true}, {4, true}, {8, true}, {12, true}, {16, false}, {top - 8, false},
                          {top - 4, true}, {top, false}, {-4, false}, {kIntMin, false}};
    for (const Case& c : cases)
    {
        Cell* cell = nullptr;
        EXPECT_EQ(machine.GetAddr(c.address, cell), c.valid ? Error::None : Error::MemoryAccess) << c.address;
    }
    Cell* cell = nullptr;
    ASSERT_EQ(machine.GetAddr(top - 4, cell), Error::None);
    EXPECT_EQ(*cell, 77);
}

TEST(AmxInterpreter, UserDataHasFourSlotsByTag)
{
    Machine machine;
    int values[5] = {};
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_EQ(machine.SetUserData(tag, &values[tag]), Error::None);
    EXPECT_EQ(machine.SetUserData(5, &values[0]), Error::UserData);
    EXPECT_EQ(machine.SetUserData(2, &values[0]), Error::None) << "a known tag is replaced";
    void* data = nullptr;
    ASSERT_EQ(machine.GetUserData(2, data), Error::None);
    EXPECT_EQ(data, &values[0]);
    EXPECT_EQ(machine.GetUserData(7, data), Error::UserData);
    ASSERT_EQ(Load(machine, "main:\n halt 0\n"), Error::None);
    ASSERT_EQ(machine.GetUserData(1, data), Error::None) << "Init keeps the user data";
    EXPECT_EQ(data, &values[1]);
}

// Re-entrant runs: "again" runs the public "inner" twice from inside the native, once well and once into
// a divide by zero; the outer run goes on with its frame as it was.
Cell Again(Machine& machine, const Cell* params)
{
    const Cell frame = machine.GetFrame();
    const Cell stack = machine.GetStackPointer();
    int32_t inner = -1;
    machine.FindPublic("inner", inner);
    Cell result = 0;
    const Cell good[] = {params[1]};
    Cell sum = 0;
    if (machine.Exec(result, inner, good) == Error::None)
        sum += result;
    const Cell bad[] = {0};
    if (machine.Exec(result, inner, bad) != Error::Divide)
        return -1000;
    if (machine.GetFrame() != frame || machine.GetStackPointer() != stack)
        return -2000;
    return sum;
}

TEST(AmxInterpreter, ExecRunsReentrantlyFromANativeAndRestoresTheRegisters)
{
    Machine machine;
    ASSERT_EQ(Load(machine, R"(
.native again
.public inner
main:
    proc
    push.c 41          ; a local the native must not disturb
    push.c 6
    push.c 4
    sysreq.c again     ; 60 / 6 = 10
    stack 8
    load.s.alt -4
    add
    stack 4
    retn
inner:
    proc
    const.pri 60
    load.s.alt 12
    sdiv
    retn
)"),
              Error::None);
    const NativeEntry natives[] = {{"again", &Again}, {nullptr, nullptr}};
    ASSERT_EQ(machine.Register(natives, -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 51);
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop());
    EXPECT_EQ(machine.GetHeapTop(), machine.GetHeapLow());
}

Cell Recurse(Machine& machine, const Cell*)
{
    Cell result = 0;
    const Error error = machine.Exec(result, 0);
    return error == Error::None ? result + 1 : -Cell(error);
}

TEST(AmxInterpreter, NestedRunsHaveADepthLimit)
{
    Machine machine;
    ASSERT_EQ(Load(machine, ".native recurse\n.public deep\n.stack 100000\ndeep:\n proc\n push.c 0\n"
                            " sysreq.c recurse\n stack 4\n retn\n"),
              Error::None);
    const NativeEntry natives[] = {{"recurse", &Recurse}, {nullptr, nullptr}};
    ASSERT_EQ(machine.Register(natives, -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, 0), Error::None);
    EXPECT_EQ(result, Machine::kMaxExecDepth - 1 - Cell(Error::Stack));
}

Cell Reload(Machine& machine, const Cell*)
{
    const AssemblyResult other = Assemble("main:\n halt 0\n");
    return Cell(machine.Init(other.image));
}

Cell Raise(Machine& machine, const Cell*)
{
    machine.RaiseError(Error::Native);
    return 0;
}

TEST(AmxInterpreter, NativesAreCalledOnlyWithAnArgumentCountTheStackHolds)
{
    const char* const bodies[] = {
        " push.c 0x100\n sysreq.c one",  // more arguments than the stack holds
        " push.c -4\n sysreq.c one",     // a negative count
        " push.c 2\n sysreq.c one",      // not whole cells
        " const.pri 0\n stack 8\n sysreq.pri",  // no count at all: the stack is empty
    };
    for (const char* body : bodies)
    {
        Machine machine;
        ASSERT_EQ(Load(machine, ".native one\nmain:\n" + std::string(body) + "\n halt 0\n"), Error::None);
        const NativeEntry natives[] = {{"one", &First}, {nullptr, nullptr}};
        ASSERT_EQ(machine.Register(natives, -1), Error::None);
        Cell result = 0;
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Native) << body;
    }
}

TEST(AmxInterpreter, SysreqPriCallsOnlyANativeOfTheTable)
{
    const struct
    {
        Cell index;
        Error error;
        Cell value;
    } cases[] = {{0, Error::None, 1}, {1, Error::None, 2}, {2, Error::Native, 0}, {-1, Error::Native, 0},
                 {0x7FFFFFFF, Error::Native, 0}, {kIntMin, Error::Native, 0}};
    for (const auto& c : cases)
    {
        Machine machine;
        ASSERT_EQ(Load(machine, ".native one\n.native two\nmain:\n proc\n push.c 0\n const.pri " +
                                    std::to_string(c.index) + "\n sysreq.pri\n stack 4\n retn\n"),
                  Error::None);
        const NativeEntry natives[] = {{"one", &First}, {"two", &Second}, {nullptr, nullptr}};
        ASSERT_EQ(machine.Register(natives, -1), Error::None);
        Cell result = 0;
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), c.error) << c.index;
        if (c.error == Error::None)
        {
            EXPECT_EQ(result, c.value) << c.index;
        }
    }
}

TEST(AmxInterpreter, NativesCannotReplaceTheRunningProgramAndCanEndTheRun)
{
    Machine machine;
    ASSERT_EQ(Load(machine, ".native reload\n.native raise\nmain:\n proc\n push.c 0\n sysreq.c reload\n"
                            " stack 4\n push.c 0\n sysreq.c raise\n stack 4\n retn\n"),
              Error::None);
    const NativeEntry natives[] = {{"reload", &Reload}, {"raise", &Raise}, {nullptr, nullptr}};
    ASSERT_EQ(machine.Register(natives, -1), Error::None);
    Cell result = 0;
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Native);
    EXPECT_TRUE(machine.IsInitialised());
    EXPECT_EQ(machine.NumNatives(), 2) << "the program was not replaced";
}
} // namespace

// The machine runs common pairs of instructions as one step. Each program runs with the pairs fused and
// apart, under every budget up to what it pays and without one: the outcome, the units paid, the
// registers handed back and the data must not tell the two apart, faults and budget ends included.
namespace
{
struct FusionOutcome
{
    Error error;
    Cell value;
    uint64_t paid;
    Cell stack, frame, heap;
    std::vector<Cell> data;
    bool operator==(const FusionOutcome&) const = default;
    friend void PrintTo(const FusionOutcome& o, std::ostream* out)
    {
        *out << "error " << int32_t(o.error) << " value " << o.value << " paid " << o.paid << " stack " << o.stack
             << " frame " << o.frame << " heap " << o.heap << " data[0] " << (o.data.empty() ? 0 : o.data[0]);
    }
};
} // namespace

TEST(AmxInterpreter, FusedPairsRunAsTheirTwoInstructionsDo)
{
    using Outcome = FusionOutcome;
    const auto run = [](const std::string& text, bool fused, uint64_t budget) {
        Machine machine;
        machine.SetFusedPairs(fused);
        EXPECT_EQ(Load(machine, text), Error::None) << text;
        machine.Register(GetFloatNatives(), -1);
        machine.SetInstructionBudget(budget);
        Outcome outcome{};
        const Cell arguments[] = {7};
        outcome.error = machine.Exec(outcome.value, 0, arguments);
        outcome.paid = machine.GetInstructionsRun();
        outcome.stack = machine.GetStackPointer();
        outcome.frame = machine.GetFrame();
        outcome.heap = machine.GetHeapTop();
        const std::span<Cell> data = machine.DataCells();
        outcome.data.assign(data.begin(), data.end());
        return outcome;
    };
    // pri is kept in the global g at the end, where the comparison sees it whatever the return finds.
    const auto program = [](const std::string& body) {
        return ".public f\n.stack 256\nf:\n proc\n push.c 5\n" + body + "\n stor.pri g\n retn\n.data\ng: .cell 3\n";
    };
    std::vector<std::string> texts = {
        // fib(7): a load and a compare with its branch, a constant step pushed, an argument and its count.
        ".public fib\nfib:\n proc\n load.s.pri 12\n const.alt 2\n jsless small\n add.c -1\n push.pri\n"
        " push.c 4\n call fib\n push.pri\n load.s.pri 12\n add.c -2\n push.pri\n push.c 4\n call fib\n"
        " pop.alt\n add\nsmall:\n retn\n",
        // Counted loops: the counter stepped and read back, then tested.
        program("loop:\n dec.s -4\n load.s.pri -4\n jnz loop\n inc.s -4\n load.s.pri -4\n jzer bad\n"
                " load.s.pri -4\n jnz done\nbad:\n const.pri 99\ndone:"),
        program("load.s.pri 12\n load.s.alt -4\n load.s.alt -4\n add\n const.alt 0xF0\n and\n const.alt 1\n add\n"
                " load.s.pri 12\n push.pri\n push.s -4\n push.c 9\n pop.alt\n pop.alt\n pop.pri\n add"),
        // A jump into the second of a pair runs it alone.
        program("const.pri 1\n jump mid\n load.s.pri 12\nmid:\n const.alt 1\n jeq one\n const.pri 50\none:"),
        program("load.s.pri -4\n jump into\n inc.s -4\ninto:\n load.s.pri -4\n const.alt 5\n add"),
        // Faults in either half, and the stack running full under pairs of pushes.
        program("load.s.pri 100000\n const.alt 1"),
        program("load.s.pri 12\n load.s.alt 100000\n add"),
        program("loop:\n load.s.pri 12\n push.pri\n jump loop"),
        program("const.pri 4\nloop:\n push.pri\n push.c 1\n jump loop"),
        program("loop:\n push.s 12\n push.c 2\n jump loop"),
        program("dec.s 100000\n load.s.pri -4"),
        // The counted loop's end reading back another cell than the one it stepped, and faulting in
        // either of its cells.
        program("push.c 0\n dec.s -4\n load.s.pri -8\n jnz bad\n load.s.pri -4\n jump done\n"
                "bad:\n const.pri 99\ndone:"),
        program("push.c 3\nloop:\n dec.s -4\n dec.s -8\n load.s.pri -4\n jnz loop\n load.s.pri -8"),
        program("dec.s -4\n load.s.pri 100000\n jnz done\ndone:"),
        program("dec.s 100000\n load.s.pri -4\n jnz done\ndone:"),
        // A pair and the instruction after it, faults in any of the three.
        program("load.s.pri 12\n const.alt 6\n and\n load.s.pri 12\n load.s.alt -4\n xor\n push.pri\n"
                " load.s.pri -4\n load.s.alt 12\n add\n pop.alt\n add"),
        program("load.s.pri 12\n load.s.alt 100000\n xor"),
        program("load.s.pri 100000\n const.alt 6\n and"),
        program("load.s.pri 12\n smul.c 3\n push.c 2\n push.s -4\n push.c 1\n push.pri\n const.alt 1\n and\n"
                " jzer even\n const.pri 9\neven:\n pop.alt\n pop.alt\n pop.alt\n pop.alt"),
    };
    // A native's byte count pushed and the native called: the float arithmetic in place, or the call
    // itself when the native, the count or the stack do not allow it.
    const auto calling = [&](const std::string& body) {
        return ".native floatmul\n.native floatadd\n.native float\n" + program(body);
    };
    for (const char* body : {
             // x = x * 0.5 + 1.0, three times, the float loop the bench runs.
             "push.c 0x3F800000\n const.pri 3\n stor.s.pri -4\nloop:\n push.c 0x3F000000\n push.s -8\n"
             " push.c 8\n sysreq.c floatmul\n stack 12\n push.c 0x3F800000\n push.pri\n push.c 8\n"
             " sysreq.c floatadd\n stack 12\n stor.s.pri -8\n dec.s -4\n load.s.pri -4\n jnz loop\n"
             " load.s.pri -8\n stack 4",
             // Not the float arithmetic: another native, one argument, a byte count too large.
             "push.s 12\n push.c 4\n sysreq.c float\n stack 8",
             "push.s 12\n push.c 4\n sysreq.c floatmul\n stack 8",
             "push.s 12\n push.c 8\n sysreq.c floatmul\n stack 8",
             // The arguments' cells past the stack's top, or at its very top.
             "stack 20\n push.c 8\n sysreq.c floatadd\n stack 4",
             "stack 16\n push.c 8\n sysreq.c floatadd\n stack 4",
             "stack 12\n push.c 8\n sysreq.c floatadd\n stack 4\n stack -12",
             // The stack step that drops the arguments fails; the call as a pair, without it.
             "push.c 1\n push.c 2\n push.c 8\n sysreq.c floatadd\n stack 100000",
             "push.c 1\n push.c 2\n push.c 8\n sysreq.c floatadd\n stor.s.pri -4\n stack 12",
             // The stack running full under calls; a jump to the call past its pushed count.
             "loop:\n push.c 1\n push.c 2\n push.c 8\n sysreq.c floatadd\n jump loop",
             "push.c 1\n push.c 2\n push.c 8\n jump native\n push.c 8\nnative:\n sysreq.c floatadd\n stack 12",
             // A float call's first push after a pair's first half, and float called with two arguments.
             "load.s.pri 12\n push.pri\n push.c 4\n sysreq.c float\n stack 8",
             "push.c 1\n push.c 2\n push.c 8\n sysreq.c float\n stack 12",
             // The second push reads the cell the first pushed, or the cell below it (a fault); the first
             // reads the cell below the stack or past the memory.
             "push.c 0x40000000\n push.s -8\n push.c 8\n sysreq.c floatmul\n stack 12",
             "push.c 0x40000000\n push.s -12\n push.c 8\n sysreq.c floatmul\n stack 12",
             "push.s 100000\n push.c 1\n push.c 8\n sysreq.c floatmul\n stack 12",
             "push 100000\n push.c 4\n sysreq.c float\n stack 8",
             "push.s -8\n push.c 4\n sysreq.c float\n stack 8",
             "push.s -8\n push.c 1\n push.c 8\n sysreq.c floatmul\n stack 12",
             // Signalling NaNs pushed from the code and from a local: the dropped argument cells, taken
             // back, hold their bits as pushed.
             "const.pri 0xFF800001\n stor.s.pri -4\n push.c 0x7FA00001\n push.s -4\n push.c 8\n"
             " sysreq.c floatmul\n stack 12\n stack -12\n pop.alt\n pop.pri\n pop.alt\n add",
             "const.pri 0xFF800001\n stor.s.pri -4\n push.s -4\n push.c 0x7FA00001\n push.c 8\n"
             " sysreq.c floatadd\n stack 12\n stack -12\n pop.alt\n pop.pri\n pop.alt\n add",
             // The stack running full a cell at a time under two-argument and one-argument calls.
             "loop:\n push.c 1\n push.c 2\n push.s -4\n push.c 8\n sysreq.c floatadd\n stack 12\n jump loop",
             "loop:\n push.c 1\n push.s -8\n push.c 4\n sysreq.c float\n stack 8\n jump loop",
             // Jumps into a float call: to its second push, to its byte count.
             "push.c 3\n jump second\n push.c 0x3F800000\nsecond:\n push.c 0x40400000\n push.c 8\n"
             " sysreq.c floatmul\n stack 12",
             "push.c 3\n push.c 4\n jump count\n push.c 0x3F800000\n push.c 0x40400000\ncount:\n push.c 8\n"
             " sysreq.c floatmul\n stack 12",
             // A float call's result changed before the next call pushes pri: by an integer step, by a call
             // done through the call instruction's own path, by a native's answer.
             "push.c 0x3F000000\n push.s 12\n push.c 8\n sysreq.c floatmul\n stack 12\n add.c 1\n"
             " push.c 0x3F800000\n push.pri\n push.c 8\n sysreq.c floatadd\n stack 12",
             "push.c 0x3F000000\n push.s 12\n push.c 8\n sysreq.c floatmul\n stack 12\n push.c 0x40000000\n"
             " push.c 0x40400000\n push.c 8\n sysreq.c floatmul\n stack 12\n push.c 0x3F800000\n push.pri\n"
             " push.c 8\n sysreq.c floatadd\n stack 12",
             "push.c 0x3F000000\n push.s 12\n push.c 8\n sysreq.c floatmul\n stack 12\n push.c 1\n push.c 4\n"
             " sysreq.c float\n stack 8\n push.s -4\n push.pri\n push.c 8\n sysreq.c floatadd\n stack 12",
         })
        texts.push_back(calling(body));
    // Each float native done in place, called with each push of its arguments and operands that are
    // NaN, infinite, signed zeros and zero divisors; the natives are declared in another order each
    // time, so each is called by another index.
    {
        const std::vector<std::string> natives = {"float",    "floatmul", "floatdiv",  "floatadd",
                                                  "floatsub", "floatcmp", "floatround"};
        const char* const pushes[] = {"push.c 0x40400000", "push.s 12", "push.pri", "push.alt", "push g"};
        // pri and alt as floats (and g's 3, 12's 7 as integers). The call's result is added to alt, which
        // the stack step sets.
        const char* const registers[] = {"0x3FC00000\n const.alt 0x7F800000", "0x7FC00000\n const.alt 0x80000000",
                                         "0\n const.alt 0", "0xFF800000\n const.alt 0xC0200000"};
        size_t rotation = 0;
        const auto declared = [&] {
            std::string text;
            for (size_t n = 0; n < natives.size(); ++n)
                text += ".native " + natives[(n + rotation) % natives.size()] + "\n";
            rotation = (rotation + 1) % natives.size();
            return text;
        };
        for (const char* state : registers)
            for (const char* first : pushes)
            {
                const std::string start = std::string(" const.pri ") + state + "\n " + first + "\n ";
                texts.push_back(declared() + program(start + "push.c 4\n sysreq.c float\n stack 8\n add"));
                for (const char* second : pushes)
                    for (size_t n = 1; n < natives.size(); ++n)
                        texts.push_back(declared() + program(start + second + "\n push.c 8\n sysreq.c " +
                                                             natives[n] + "\n stack 12\n add"));
            }
    }
    // A constant compared and branched on, each way, each side of the constant.
    for (const char* jump : {"jeq", "jneq", "jsless", "jsleq", "jsgrtr", "jsgeq"})
        for (const char* value : {"-1", "0", "1"})
            texts.push_back(program(std::string("const.pri ") + value + "\n const.alt 0\n " + jump +
                                    " yes\n const.pri 2\n jump out\nyes:\n const.pri 1\nout:"));
    for (const std::string& text : texts)
    {
        const Outcome whole = run(text, true, 0);
        ASSERT_EQ(whole, run(text, false, 0)) << text;
        for (uint64_t budget = 1; budget <= whole.paid + 1; ++budget)
            ASSERT_EQ(run(text, true, budget), run(text, false, budget)) << text << "\nunder a budget of " << budget;
    }
}

// Under a debug hook the float calls tell the hook what their instructions would: the clear-symbols
// notice of each stack step that drops arguments comes in the same place, fused or apart.
TEST(AmxInterpreter, FloatCallsNotifyADebugHookAsTheirInstructionsDo)
{
    static std::vector<std::pair<DebugCode, Cell>> heard;
    const auto hear = [](bool fused) {
        heard.clear();
        Machine machine;
        machine.SetFusedPairs(fused);
        machine.SetDebugHook([](Machine& m) {
            heard.emplace_back(m.Debug().dbgcode, m.GetStackPointer());
            return 0;
        });
        EXPECT_EQ(Load(machine, ".native floatmul\n.native float\n" +
                                    MainWith(" push.c 0x40000000\n push.c 0x40400000\n push.c 8\n sysreq.c floatmul\n"
                                             " stack 12\n push.pri\n push.c 4\n sysreq.c float\n stack 8")),
                  Error::None);
        machine.Register(GetFloatNatives(), -1);
        Cell result = 0;
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
        EXPECT_EQ(result, std::bit_cast<Cell>(float(std::bit_cast<Cell>(6.0f))));
        return heard;
    };
    const auto fused = hear(true);
    EXPECT_EQ(fused, hear(false));
    const auto clears = [](const auto& h) { return h.first == DebugCode::ClearSymbols; };
    EXPECT_EQ(std::count_if(fused.begin(), fused.end(), clears), 3)
        << "two stack steps and the return";
}
