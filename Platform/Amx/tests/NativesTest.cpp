/*
 * Checks the native functions a script can call, by comparing their answers with known cells. Most
 * tests look a native up by name in its table and run it directly on a small machine that has no
 * program loaded, passing texts and references as addresses in that machine's memory. The others
 * assemble a short program, register the tables and run main, so that argument passing by sysreq
 * and the caller's frame are covered too. Floats travel as the bit pattern of a cell in both
 * directions. The random source, the fixed local time and the clock are set outside the machine,
 * so the tests that change them also put them back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Amx/CoreNatives.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/TimeNatives.h"
#include "Platform/System/Clock.h"
#include "Platform/System/LocalTime.h"
#include "ScriptFixture.h"

using namespace AmxTest;

namespace
{
// Walks the table up to the entry whose name is null, so a table without that terminator would be
// read past its end. Names are compared exactly, case included.
NativeFunction Find(const NativeEntry* table, const char* name)
{
    for (; table->name != nullptr; ++table)
        if (std::strcmp(table->name, name) == 0)
            return table->function;
    return nullptr;
}

// Counts up to the entry where both name and function are null. An entry with just one of them set
// is still counted, so a half-filled row shows up as a wrong total.
int32_t Count(const NativeEntry* table)
{
    int32_t count = 0;
    for (; table->name != nullptr || table->function != nullptr; ++table)
        ++count;
    return count;
}

// Reinterprets the float's 32 bits as a cell with no numeric conversion: 1.0f becomes 0x3F800000,
// not 1. Float is the inverse.
Cell Bits(float value)
{
    return std::bit_cast<Cell>(value);
}

float Float(Cell cell)
{
    return std::bit_cast<float>(cell);
}

// Calls a native of the table on a machine of its own memory.
class NativeCall : public ::testing::Test
{
protected:
    // Runs the native with the arguments in script order and expects the machine to report no
    // error. A native given a bad address must therefore answer with a value, not with an error,
    // to pass here.
    Cell Call(const NativeEntry* table, const char* name, std::vector<Cell> arguments)
    {
        const NativeFunction function = Find(table, name);
        EXPECT_NE(function, nullptr) << name;
        Cell result = 0;
        EXPECT_EQ(machine.CallNative(function, arguments, result), Error::None) << name;
        return result;
    }

    // Writes a text into the next free block of 16 cells and returns its address. The block is
    // reserved in full whatever the text's length, so it also serves as an output buffer or as
    // several consecutive cells for references.
    Cell Text(const char* text, bool packed)
    {
        const Cell address = next;
        EXPECT_EQ(machine.SetString(address, text, packed, 16), WriteResult::Written);
        next += 16 * kCellBytes;
        return address;
    }

    // GoogleTest builds a new fixture for each test, so memory, properties and the next free
    // address start afresh every time.
    Machine machine{128, 128};
    Cell next = 0;
};

TEST(AmxNatives, TablesHoldTheirNativesInOrder)
{
    // The indexed checks pin positions as well as names. Index 18 is the last of the 19 core
    // natives, so inserting or moving an entry before it fails here.
    EXPECT_EQ(Count(GetTimeNatives()), 3);
    EXPECT_EQ(Count(GetFloatNatives()), 9);
    EXPECT_EQ(Count(GetCoreNatives()), 19);
    EXPECT_STREQ(GetTimeNatives()[0].name, "time");
    EXPECT_STREQ(GetFloatNatives()[7].name, "floatround");
    EXPECT_STREQ(GetCoreNatives()[11].name, "random");
    EXPECT_STREQ(GetCoreNatives()[18].name, "existproperty");
}

TEST_F(NativeCall, FloatArithmeticRoundingAndParsing)
{
    const NativeEntry* f = GetFloatNatives();
    EXPECT_EQ(Float(Call(f, "float", {-3})), -3.0f);
    EXPECT_EQ(Float(Call(f, "floatmul", {Bits(1.5f), Bits(4.0f)})), 6.0f);
    EXPECT_EQ(Float(Call(f, "floatdiv", {Bits(1.0f), Bits(4.0f)})), 0.25f);
    EXPECT_TRUE(std::isinf(Float(Call(f, "floatdiv", {Bits(1.0f), Bits(0.0f)})))) << "no trap";
    EXPECT_EQ(Float(Call(f, "floatadd", {Bits(1.5f), Bits(4.0f)})), 5.5f);
    EXPECT_EQ(Float(Call(f, "floatsub", {Bits(1.5f), Bits(4.0f)})), -2.5f);
    // The fraction is measured from the next lower whole number, so it is not negative: -1.25 -
    // (-2) = 0.75.
    EXPECT_EQ(Float(Call(f, "floatfract", {Bits(-1.25f)})), 0.75f);
    EXPECT_EQ(Call(f, "floatcmp", {Bits(1.0f), Bits(2.0f)}), -1);
    EXPECT_EQ(Call(f, "floatcmp", {Bits(2.0f), Bits(2.0f)}), 0);
    EXPECT_EQ(Call(f, "floatcmp", {Bits(3.0f), Bits(2.0f)}), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Call(f, "floatcmp", {Bits(nan), Bits(2.0f)}), -1) << "unordered reads as less";
    EXPECT_EQ(Call(f, "floatcmp", {Bits(2.0f), Bits(nan)}), -1);
    EXPECT_EQ(Call(f, "floatcmp", {Bits(-0.0f), Bits(0.0f)}), 0);
    EXPECT_TRUE(std::isnan(Float(Call(f, "floatdiv", {Bits(0.0f), Bits(0.0f)}))));
    EXPECT_EQ(Float(Call(f, "floatdiv", {Bits(-1.0f), Bits(0.0f)})), -std::numeric_limits<float>::infinity());
    // 16777217 is 2^24 + 1, which needs 25 significant bits where a float has 24. It lies halfway
    // between two floats, and the tie goes to the even one, 16777216.
    EXPECT_EQ(Float(Call(f, "float", {16777217})), 16777216.0f) << "to the nearest float";

    struct Round
    {
        float value;
        int32_t method;
        Cell expected;
    };
    // Method 0 rounds to nearest with halves away from zero, 1 rounds down, 2 up and 3 toward
    // zero; the unknown method 99 acts like 0. NaN gives 0, and values beyond the cell's range
    // stop at its limits instead of wrapping.
    const Round rounds[] = {
        {2.5f, 0, 3},     {-2.5f, 0, -3},   {2.4f, 0, 2},   {-2.5f, 1, -3}, {2.1f, 2, 3},
        {-2.9f, 3, -2},   {2.9f, 3, 2},     {nan, 0, 0},    {1e20f, 0, std::numeric_limits<Cell>::max()},
        {-1e20f, 1, std::numeric_limits<Cell>::min()},      {2.5f, 99, 3},
    };
    for (const Round& r : rounds)
        EXPECT_EQ(Call(f, "floatround", {Bits(r.value), r.method}), r.expected) << r.value << " " << r.method;
    EXPECT_EQ(Call(f, "floatround", {Bits(-7.5f)}), -8) << "method 0 when left out";

    struct Parse
    {
        const char* text;
        bool packed;
        float value;
    };
    // Leading blanks and a plus sign are accepted, exponents are read, and parsing stops at the
    // first character that does not fit, so "  -0.25xyz" gives -0.25. Text with no number in front
    // gives 0. Both packed and unpacked storage are covered.
    const Parse parses[] = {{"12.5", false, 12.5f}, {"  -0.25xyz", true, -0.25f}, {"+3", false, 3.0f},
                            {"abc", true, 0.0f},    {"", false, 0.0f},            {"1e3", true, 1000.0f}};
    for (const Parse& p : parses)
        EXPECT_EQ(Float(Call(f, "floatstr", {Text(p.text, p.packed)})), p.value) << p.text;
    EXPECT_EQ(Float(Call(f, "floatstr", {-4})), 0.0f) << "a bad address reads as an empty text";
}

// A program's sysreq of the float natives the interpreter does in place (floatmul, floatdiv, floatadd,
// floatsub, floatcmp, floatround, float) answers as the native called directly, bit for bit (NaN,
// infinities, signed zeros and zero divisors included); with another argument count the call goes to the
// native.
TEST_F(NativeCall, FloatArithmeticInAProgramAnswersAsTheNative)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The pairs aim at edge cases: 3.0e38 * 10 overflows to infinity, and 1.0e-45 * 0.5 falls
    // below the smallest subnormal. The last pair's second operand has the bits of the integer 3,
    // so floatround takes it as method 3 and truncates -2.5 to -2.
    const std::pair<float, float> operands[] = {{1.5f, 4.0f}, {-0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f},
                                                {inf, -inf},  {nan, 2.0f},   {3.0e38f, 10.0f}, {1.0e-45f, 0.5f},
                                                {-2.5f, std::bit_cast<float>(3)}};
    for (const char* name : {"floatmul", "floatdiv", "floatadd", "floatsub", "floatcmp", "floatround", "float"})
        for (const auto& [a, b] : operands)
            for (const int32_t count : {1, 2, 3})
            {
                SCOPED_TRACE(std::string(name) + " of " + std::to_string(a) + ", " + std::to_string(b) + ", arguments " +
                             std::to_string(count));
                // The third cell is used just when count is 3, as a surplus argument. The direct
                // call's answer is the reference, so no expected values are listed for the odd
                // counts.
                std::vector<Cell> arguments = {Bits(a), Bits(b), Bits(7.0f)};
                arguments.resize(size_t(count));
                const Cell direct = Call(GetFloatNatives(), name, arguments);
                std::string body;
                // Arguments are pushed last to first, which leaves the first one next to the
                // count.
                for (int32_t i = count; i-- > 0;)
                    body += " push.c " + std::to_string(arguments[size_t(i)]) + "\n";
                // The count cell holds bytes, not arguments, and the stack instruction then
                // removes the arguments and that cell. Two arguments give push.c 8 and stack 12.
                body += " push.c " + std::to_string(4 * count) + "\n sysreq.c " + name + "\n stack " +
                        std::to_string(4 * (count + 1));
                Machine program;
                ASSERT_EQ(AmxTest::Load(program, ".native " + std::string(name) + "\n" + AmxTest::MainWith(body)),
                          Error::None);
                ASSERT_EQ(program.Register(GetFloatNatives(), -1), Error::None);
                Cell result = 0;
                ASSERT_EQ(program.Exec(result, Machine::kExecMain), Error::None);
                // Both sides are cells, so NaN results can compare equal and 0.0 differs from
                // -0.0, which a comparison of floats would not give.
                EXPECT_EQ(result, direct);
            }
}

// A host's own native of a float native's name is called, never done in place.
TEST(AmxNatives, AHostsOwnNativeOfAFloatNameIsCalled)
{
    // Static, so the lambdas can count without a capture; a capturing lambda would not convert to
    // a plain function pointer.
    static int32_t calls = 0;
    const NativeEntry own[] = {{"floatmul", [](Machine&, const Cell* params) {
                                    ++calls;
                                    return GetArgumentCount(params) == 2 ? params[1] - params[2] : params[1] * 100;
                                }},
                               {"float", [](Machine&, const Cell*) { return Cell(++calls); }},
                               {nullptr, nullptr}};
    Machine program;
    // The first call gets params[1] = 12 and params[2] = 5 and returns 7. That is pushed as the
    // argument of float, whose answer 2 becomes the single argument of the last floatmul.
    const std::string body = " push.c 5\n push.c 12\n push.c 8\n sysreq.c floatmul\n stack 12\n push.pri\n"
                             " push.c 4\n sysreq.c float\n stack 8\n push.pri\n push.c 4\n sysreq.c floatmul\n stack 8";
    ASSERT_EQ(AmxTest::Load(program, ".native float\n.native floatmul\n" + AmxTest::MainWith(body)), Error::None);
    // The host's table is registered first, and the float table added after it must not replace
    // the functions already bound.
    ASSERT_EQ(program.Register(own, -1), Error::None);
    ASSERT_EQ(program.Register(GetFloatNatives(), -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(program.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(result, 200) << "12 - 5, then the count of calls (2), then 2 * 100: each the host's way";
}

TEST_F(NativeCall, CoreTextAndNumberNatives)
{
    const NativeEntry* c = GetCoreNatives();
    const Cell packed = Text("Hello", true);
    const Cell unpacked = Text("Hello", false);
    EXPECT_EQ(Call(c, "strlen", {packed}), 5);
    EXPECT_EQ(Call(c, "strlen", {unpacked}), 5);
    EXPECT_EQ(Call(c, "strlen", {0x7FFFFFF0}), 0);

    const Cell destination = Text("", false);
    EXPECT_EQ(Call(c, "strpack", {destination, unpacked}), 1);
    Cell first = 0;
    ASSERT_EQ(machine.ReadCell(destination, first), Error::None);
    // A packed cell holds four characters with the first in the highest byte, so "Hell" reads as
    // 0x48656C6C. Unpacked, the same cell holds 'H' alone.
    EXPECT_EQ(uint32_t(first), 0x48656C6Cu);
    EXPECT_EQ(Call(c, "strunpack", {destination, packed}), 1);
    ASSERT_EQ(machine.ReadCell(destination, first), Error::None);
    EXPECT_EQ(first, 'H');
    EXPECT_EQ(Call(c, "strpack", {-4, packed}), 0) << "a bad destination is left alone";

    EXPECT_EQ(uint32_t(Call(c, "swapchars", {0x11223344})), 0x44332211u);
    EXPECT_EQ(Call(c, "tolower", {'Q'}), 'q');
    EXPECT_EQ(Call(c, "toupper", {'q'}), 'Q');
    EXPECT_EQ(Call(c, "toupper", {0xE9}), 0xE9) << "ASCII only";
    EXPECT_EQ(Call(c, "min", {3, -2}), -2);
    EXPECT_EQ(Call(c, "max", {3, -2}), 3);
    EXPECT_EQ(Call(c, "clamp", {10, 0, 5}), 5);
    EXPECT_EQ(Call(c, "clamp", {-10, 0, 5}), 0);
    // With the bounds left out the value passes unchanged; had they defaulted to 0, the answer
    // would be 0.
    EXPECT_EQ(Call(c, "clamp", {-10}), -10);
    EXPECT_EQ(Call(c, "heapspace", {}), machine.GetStackPointer() - machine.GetHeapTop() - 4)
        << "the argument count's cell is on the stack while the native runs";
}

// A predictable source: returns the counter behind context and then advances it, so the context
// must point to a live uint32_t.
uint32_t Counting(void* context)
{
    return (*static_cast<uint32_t*>(context))++;
}

TEST_F(NativeCall, RandomDrawsFromTheInstalledSourceElseAFixedSeed)
{
    const NativeEntry* c = GetCoreNatives();
    SetCoreRandomSource(nullptr, nullptr);
    std::vector<Cell> first;
    for (int i = 0; i < 8; ++i)
        first.push_back(Call(c, "random", {100}));
    // Installing no source again restarts the fixed sequence; without this call the second eight
    // draws would continue the first.
    SetCoreRandomSource(nullptr, nullptr);
    std::vector<Cell> again;
    for (int i = 0; i < 8; ++i)
        again.push_back(Call(c, "random", {100}));
    EXPECT_EQ(first, again) << "the fixed seed gives the same draws each time";
    for (const Cell value : first)
        EXPECT_TRUE(value >= 0 && value < 100) << value;

    uint32_t counter = 17;
    SetCoreRandomSource(&Counting, &counter);
    // The draw is reduced modulo the bound: 17 % 10 = 7, then 18 % 10 = 8.
    EXPECT_EQ(Call(c, "random", {10}), 7);
    EXPECT_EQ(Call(c, "random", {10}), 8);
    EXPECT_EQ(Call(c, "random", {0}), 0) << "no bound, no division by zero";
    EXPECT_EQ(Call(c, "random", {-5}), 0);
    // The counter is a local variable, so the source must be removed before it goes out of scope.
    SetCoreRandomSource(nullptr, nullptr);
}

TEST_F(NativeCall, PropertiesAreFoundByNameOrByValue)
{
    const NativeEntry* c = GetCoreNatives();
    const Cell speed = Text("speed", true);
    const Cell empty = Text("", false);
    const Cell label = Text("label", false);
    EXPECT_EQ(Call(c, "existproperty", {1, speed}), 0);
    EXPECT_EQ(Call(c, "setproperty", {1, speed, 30}), 0);
    EXPECT_EQ(Call(c, "setproperty", {1, speed, 40}), 30) << "the previous value";
    EXPECT_EQ(Call(c, "getproperty", {1, speed}), 40);
    EXPECT_EQ(Call(c, "getproperty", {2, speed}), 0) << "another id";
    // Here the third argument is the value 7 and the fourth supplies the name, so the later lookup
    // by 7 returns the value and writes "label" to out.
    EXPECT_EQ(Call(c, "setproperty", {1, empty, 7, label}), 0);
    const Cell out = Text("", false);
    EXPECT_EQ(Call(c, "getproperty", {1, empty, 7, out}), 7);
    std::string name;
    ASSERT_TRUE(machine.GetString(out, name));
    EXPECT_EQ(name, "label");
    EXPECT_EQ(Call(c, "existproperty", {1, empty, 7}), 1);
    EXPECT_EQ(Call(c, "deleteproperty", {1, speed}), 40);
    EXPECT_EQ(Call(c, "existproperty", {1, speed}), 0);
    // Only the property named label is left once speed is deleted.
    EXPECT_EQ(machine.Properties().size(), 1u);
}

TEST_F(NativeCall, TimeNativesReadTheFixedClock)
{
    const NativeEntry* t = GetTimeNatives();
    const Platform::LocalDateTime moment{2001, 9, 9, 1, 46, 40};
    Platform::SetFixedLocalDateTime(&moment);
    const Cell hour = Text("", false);
    // The three references are neighbouring cells, four bytes apart, inside the one block that
    // Text reserved. The date call below overwrites them with year, month and day.
    const Cell minute = hour + 4;
    const Cell second = hour + 8;
    // 2001-09-09 01:46:40 is 1000000000 seconds after the start of 1970 when the local time is
    // counted as if it were UTC.
    EXPECT_EQ(Call(t, "time", {hour, minute, second}), 1000000000);
    Cell value = 0;
    ASSERT_EQ(machine.ReadCell(minute, value), Error::None);
    EXPECT_EQ(value, 46);
    EXPECT_EQ(Call(t, "date", {hour, minute, second}), 0);
    ASSERT_EQ(machine.ReadCell(hour, value), Error::None);
    EXPECT_EQ(value, 2001);
    EXPECT_EQ(Call(t, "date", {-4}), 0) << "a bad reference is left alone";
    Platform::SetFixedLocalDateTime(nullptr);

    // The clock is not passed to the native; creating it is enough for tickcount to answer with
    // the tickMs set here. The reference receives 1000, the ticks per second.
    Platform::FakeClock clock;
    clock.tickMs = 12345;
    EXPECT_EQ(Call(t, "tickcount", {hour}), 12345);
    ASSERT_EQ(machine.ReadCell(hour, value), Error::None);
    EXPECT_EQ(value, 1000);
}

TEST(AmxNatives, ArgumentNativesReadTheCallersFrame)
{
    // total(...) sums its reference arguments with getarg, doubles the second with setarg and
    // returns numargs * 1000 + the sum.
    const char* const text = R"(
.native numargs
.native getarg
.native setarg
main:
    proc
    push.c b
    push.c a
    push.c 8
    call total
    load.alt b
    add
    retn
total:
    proc
    push.c 0
    push.c 0
    sysreq.c numargs
    stack 4
    smul.c 1000
    stor.s.pri -4
    push.c 0
    push.c 0
    push.c 8
    sysreq.c getarg
    stack 12
    load.s.alt -4
    add
    stor.s.pri -4
    push.c 0
    push.c 1
    push.c 8
    sysreq.c getarg
    stack 12
    load.s.alt -4
    add
    stor.s.pri -4
    push.c 14
    push.c 0
    push.c 1
    push.c 12
    sysreq.c setarg
    stack 16
    push.c 0
    push.c 5
    push.c 8
    sysreq.c getarg
    stack 12
    load.s.alt -4
    add
    stack 4
    retn
.data
a: .cell 3
b: .cell 7
)";
    // In total, numargs gives 2, so the sum starts at 2000; getarg adds 3 and 7, and the missing
    // argument 5 adds 0, making 2010. main then loads b, which setarg changed from 7 to 14, and
    // returns 2024.
    Machine machine;
    ASSERT_EQ(Load(machine, text), Error::None);
    ASSERT_EQ(machine.Register(GetCoreNatives(), -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 2000 + 3 + 7 + 0 + 14) << "getarg of a missing argument is 0; setarg wrote b";
}
} // namespace
