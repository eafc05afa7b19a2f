/*
 * Checks the machine's memory without a loaded program: address translation, heap and stack
 * growth, strings held in cells, and calls to a native. A machine built from two cell counts puts
 * data, heap and stack into one byte-addressed range, in which the heap grows up from the data and
 * the stack grows down from the top. The layout tests share a fixture that brings this range into
 * a known state first. Most string checks work on plain vectors wrapped in a CellRange, so that
 * cells behind the permitted room can be inspected as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Amx/AbstractMachine.h"

using namespace Platform::Amx;

namespace
{
// 8 data cells, 16 cells of heap and stack; 2 heap cells allotted and 2 cells pushed.
class MachineLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Allot(2, heapCell));
        ASSERT_TRUE(machine.Push(11));
        ASSERT_TRUE(machine.Push(22));
    }

    Machine machine{8, 16};
    Cell heapCell = 0;
};

TEST_F(MachineLayout, TranslatesOnlyDataHeapAndStackOnCellBoundaries)
{
    // A cell is 4 bytes: 8 data cells end at 32, two heap cells bring the heap top to 40, and 24
    // cells in all put the stack top at 96, from which two pushes step down to 88.
    EXPECT_EQ(machine.GetHeapLow(), 32);
    EXPECT_EQ(heapCell, 32);
    EXPECT_EQ(machine.GetHeapTop(), 40);
    EXPECT_EQ(machine.GetStackPointer(), 88);
    EXPECT_EQ(machine.GetStackTop(), 96);

    struct Case
    {
        Cell address;
        bool valid;
        int32_t cellsToEnd;
    };
    const Case cases[] = {
        {0, true, 10},   // data: the part runs to the heap top
        {28, true, 3},   // last data cell
        {36, true, 1},   // last heap cell
        {40, false, 0},  // the heap top
        {60, false, 0},  // between heap and stack
        {84, false, 0},  // just below the stack pointer
        {88, true, 2},   // the stack pointer
        {92, true, 1},   // the last stack cell
        {96, false, 0},  // the stack top
        {-4, false, 0},  // negative
        {2, false, 0},   // off a cell boundary
        {0x7ffffffc, false, 0},
    };
    for (const Case& c : cases)
    {
        // The count of -7 is a marker: when Translate refuses an address it must leave the range
        // as it was.
        CellRange range{nullptr, -7};
        const Error error = machine.Translate(c.address, range);
        EXPECT_EQ(error == Error::None, c.valid) << c.address;
        EXPECT_EQ(range.count, c.valid ? c.cellsToEnd : -7) << c.address;
        if (!c.valid)
        {
            EXPECT_EQ(error, Error::MemoryAccess) << c.address;
        }
    }
    Cell value = 0;
    // 22 was pushed last and so lies at the lower address; 11 is above it at 92.
    ASSERT_EQ(machine.ReadCell(88, value), Error::None);
    EXPECT_EQ(value, 22);
}

TEST_F(MachineLayout, HeapAndStackNeverMeet)
{
    Cell address = 0;
    EXPECT_FALSE(machine.Allot(13, address)); // 12 cells are free
    EXPECT_TRUE(machine.Allot(12, address));
    // The heap now ends at 88, the stack pointer itself, so not even one cell can be pushed until
    // ReleaseHeap takes the heap top back to 40.
    EXPECT_FALSE(machine.Push(1));
    machine.ReleaseHeap(address);
    EXPECT_TRUE(machine.Push(1));
    // This is far more than the three cells on the stack; Pop must stop at the stack top instead
    // of moving past it.
    machine.Pop(100);
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop());
    // A negative request is refused even with room free, rather than moving the heap top down.
    EXPECT_FALSE(machine.Allot(-1, address));
}

// Takes unsigned bit patterns because a braced list of signed cells would reject a pattern with
// the top bit set as narrowing.
std::vector<Cell> Packed(std::initializer_list<uint32_t> cells)
{
    std::vector<Cell> out;
    for (uint32_t c : cells)
        out.push_back(Cell(c));
    return out;
}

TEST(AbstractMachineString, WritesBothFormsExactly)
{
    struct Case
    {
        const char* text;
        bool packed;
        std::vector<Cell> cells;
    };
    // Packed text puts its first character into the highest byte: "Abcde" becomes 0x41626364, then
    // 'e' and its zero bytes as 0x65000000.
    const Case cases[] = {
        {"Abc", false, {'A', 'b', 'c', 0}},
        {"", false, {0}},
        {"\xE9t\xE9", false, {0xE9, 't', 0xE9, 0}}, // 0 to 255, never sign-extended
        {"Abc", true, Packed({0x41626300})},
        {"Abcd", true, Packed({0x41626364, 0})}, // a whole cell of zero after four characters
        {"Abcde", true, Packed({0x41626364, 0x65000000})},
        {"", true, Packed({0})},
    };
    for (const Case& c : cases)
    {
        std::vector<Cell> memory(8, -1);
        const CellRange range{memory.data(), int32_t(memory.size())};
        EXPECT_EQ(WriteString(range, 8, c.text, c.packed), WriteResult::Written) << c.text;
        // The expectation is padded with the same -1 that filled the memory, so a write behind the
        // terminator shows up as a difference.
        std::vector<Cell> expected = c.cells;
        expected.resize(memory.size(), -1);
        EXPECT_EQ(memory, expected) << c.text << (c.packed ? " packed" : " unpacked");

        std::string back;
        // ReadString is not told which form was written; it has to recognise it from the cells.
        EXPECT_TRUE(ReadString(range, back));
        EXPECT_EQ(back, c.text);
    }
}

TEST(AbstractMachineString, CutsToTheSmallerOfSizeAndRangeAndTerminates)
{
    struct Case
    {
        int32_t rangeCells;
        int32_t sizeCells;
        bool packed;
        WriteResult result;
        const char* readBack;
    };
    // The terminator takes its share of the room: 3 unpacked cells keep 2 of the 11 characters, 2
    // packed cells keep 7 in their 8 bytes, and 3 packed cells hold all 11 plus the zero.
    const Case cases[] = {
        {8, 3, false, WriteResult::Truncated, "He"},
        {2, 8, false, WriteResult::Truncated, "H"},
        {8, 1, false, WriteResult::Truncated, ""},
        {8, 2, true, WriteResult::Truncated, "Hello w"},
        {1, 8, true, WriteResult::Truncated, "Hel"},
        {8, 0, false, WriteResult::NoRoom, nullptr},
        {8, -5, true, WriteResult::NoRoom, nullptr},
        {0, 8, true, WriteResult::NoRoom, nullptr},
        {3, 3, true, WriteResult::Written, "Hello world"},
    };
    for (const Case& c : cases)
    {
        std::vector<Cell> memory(10, 0x7f7f7f7f);
        const CellRange range{memory.data(), c.rangeCells};
        EXPECT_EQ(WriteString(range, c.sizeCells, "Hello world", c.packed), c.result);
        // A size of zero or below counts as no room, so for -5 the loop below checks all ten cells
        // for their fill value.
        const int32_t room = std::max(0, std::min(c.rangeCells, c.sizeCells));
        for (int32_t i = room; i < int32_t(memory.size()); ++i)
            EXPECT_EQ(memory[size_t(i)], 0x7f7f7f7f) << "cell " << i << " behind the room was written";
        if (c.readBack != nullptr)
        {
            std::string back;
            EXPECT_TRUE(ReadString(CellRange{memory.data(), room}, back));
            EXPECT_EQ(back, c.readBack);
        }
    }
}

TEST(AbstractMachineString, TextThatDoesNotEndInsideItsMemoryReadsAsNothing)
{
    // Two data cells without heap or stack make 8 bytes of memory, so text at address 0 that has
    // no zero runs into the end.
    Machine machine(2, 0);
    ASSERT_EQ(machine.WriteCell(0, 'A'), Error::None);
    ASSERT_EQ(machine.WriteCell(4, 'B'), Error::None);
    std::string text = "left over";
    EXPECT_FALSE(machine.GetString(0, text));
    EXPECT_EQ(text, "");
    ASSERT_EQ(machine.WriteCell(0, Cell(0x41424344)), Error::None); // packed, no zero byte
    ASSERT_EQ(machine.WriteCell(4, Cell(0x45464748)), Error::None);
    EXPECT_FALSE(machine.GetString(0, text));
    // Address 8 is the first one behind the memory, so there is neither a cell to read nor one to
    // write.
    EXPECT_FALSE(machine.GetString(8, text));
    EXPECT_EQ(machine.SetString(8, "x", false, 4), WriteResult::NoRoom);
}

Cell SumOfArguments(Machine& machine, const Cell* params)
{
    // The count weighs 1000, so that a wrong count and a wrong argument show up separately: 3 *
    // 1000 + 1 + 20 + 300 = 3321.
    Cell sum = GetArgumentCount(params) * 1000;
    for (int32_t i = 1; i <= GetArgumentCount(params); ++i)
        sum += params[i];
    // A native may write the stack; the frame is still taken away afterwards.
    machine.Push(99);
    return sum;
}

TEST(AbstractMachineNative, SeesItsArgumentsOnTheStackWhichIsRestoredAfterwards)
{
    Machine machine(4, 8);
    Cell result = 0;
    const Cell arguments[] = {1, 20, 300};
    ASSERT_EQ(machine.CallNative(&SumOfArguments, arguments, result), Error::None);
    EXPECT_EQ(result, 3321);
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop());

    // Nine arguments cannot fit into 8 cells of stack. The call must fail without leaving part of
    // a frame behind, and must replace the old result of 5 with 0.
    const Cell tooMany[9] = {};
    result = 5;
    EXPECT_EQ(machine.CallNative(&SumOfArguments, tooMany, result), Error::MemoryAccess);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(machine.GetStackPointer(), machine.GetStackTop());

    // The first cell of a parameter block gives the size of the arguments in bytes. A negative
    // size counts as no arguments, so loops over them do not start.
    const Cell brokenCount[] = {-8, 1};
    EXPECT_EQ(GetArgumentCount(brokenCount), 0);
}
} // namespace
