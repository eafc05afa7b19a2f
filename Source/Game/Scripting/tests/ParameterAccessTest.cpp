/*
 * Checks the helpers that carry texts and vectors between a script machine's memory and engine
 * types. Addresses are byte offsets and a cell is four bytes, so the machine's 16 data cells span
 * 0 to 63. The tests share one pattern: place cells with Put, call a helper, then look at the
 * result or at the cells through At, including addresses the machine refuses.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Libs/Engine/Script/ScriptNatives.h"
#include "Platform/Amx/AbstractMachine.h"

using namespace Platform::Amx;

namespace
{
Cell FloatCell(float value)
{
    Cell cell;
    // Copies the bits instead of converting: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&cell, &value, sizeof cell);
    return cell;
}

class ParameterAccess : public ::testing::Test
{
protected:
    // 16 data cells, then heap and stack.
    Machine machine{16, 64};
    void Put(Cell address, std::initializer_list<Cell> cells)
    {
        for (Cell cell : cells)
        {
            // A fatal assertion leaves only Put, not the test that called it; the test goes on
            // with the remaining cells unwritten.
            ASSERT_EQ(machine.WriteCell(address, cell), Error::None);
            address += 4;
        }
    }
    Cell At(Cell address)
    {
        Cell value = 0;
        machine.ReadCell(address, value);
        return value;
    }
    // Beyond the heap top, below the stack: refused.
    Cell Refused() const { return machine.GetHeapTop() + 8; }
};
} // namespace

TEST_F(ParameterAccess, PackedAndUnpackedTextsReadAlike)
{
    Put(0, {'M', 'a', 'r', 'c', 'h', 0});
    // Packed text holds four characters a cell, the first in the highest byte: 0x4D is 'M', and
    // 0x68 in the second cell is 'h', followed by the zero that ends the text.
    Put(32, {Cell(0x4D617263), Cell(0x68000000)}); // "March" packed
    Put(48, {0});
    EXPECT_EQ(SFLB_cScript_GetStringParam(machine, 0), cString("March"));
    EXPECT_EQ(SFLB_cScript_GetStringParam(machine, 32), cString("March"));
    EXPECT_EQ(SFLB_cScript_GetStringParam(machine, 48), cString());
    EXPECT_EQ(SFLB_cScript_GetStringParam(machine, Refused()), cString());
    EXPECT_EQ(SFLB_cScript_GetStringParam(machine, 2), cString()); // off a cell
}

TEST_F(ParameterAccess, VectorsAreReadByAddressAndARefusedOneLeavesTheVector)
{
    Put(0, {FloatCell(1.0f), FloatCell(2.0f), FloatCell(3.0f)});
    tVec3 vector(9.0f, 9.0f, 9.0f);
    SFLB_cScript_GetVec3Param(machine, 0, &vector);
    EXPECT_EQ(vector.x, 1.0f);
    EXPECT_EQ(vector.y, 2.0f);
    EXPECT_EQ(vector.z, 3.0f);
    tVec2 flat(7.0f, 7.0f);
    // Address 4 is the second cell, so the pair read is 2 and 3.
    SFLB_cScript_GetVec2Param(machine, 4, &flat);
    EXPECT_EQ(flat.x, 2.0f);
    EXPECT_EQ(flat.y, 3.0f);
    tVec3 kept(9.0f, 8.0f, 7.0f);
    SFLB_cScript_GetVec3Param(machine, Refused(), &kept);
    SFLB_cScript_GetVec3Param(machine, 60, &kept); // the data's last cell: three do not fit
    EXPECT_EQ(kept.x, 9.0f);
    EXPECT_EQ(kept.z, 7.0f);

    SetScriptVec3(machine, 16, tVec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(At(20), FloatCell(5.0f));
    // The cells at 56 and 60 exist but the third would lie at 64. The 11 must survive, as a vector
    // is written whole or not at all.
    Put(56, {11, 12});
    SetScriptVec3(machine, 56, tVec3(4.0f, 5.0f, 6.0f)); // two cells left: nothing written
    EXPECT_EQ(At(56), 11);
}

TEST_F(ParameterAccess, ASizeCutsTheTextAndTheCountIsReturned)
{
    struct sCase
    {
        const char* name;
        Cell address;
        int32_t size;
        int32_t written;
        std::vector<Cell> cells;
    };
    // The size counts the terminator, the returned number does not: size 5 writes four characters
    // and a 0 and returns 4. From address 44 only five cells remain (44 to 60), which gives the
    // same cut without a size.
    const sCase cases[] = {
        {"size 5 of eight characters", 0, 5, 4, {'R', 'e', 'd', 'R', 0, 0x55}},
        {"size 1: the terminator alone", 0, 1, 0, {0, 0x55}},
        {"no size: the whole text", 0, 0, 8, {'R', 'e', 'd', 'R', 'i', 'f', 'l', 'e', 0}},
        {"the end of the data cuts it", 44, 0, 4, {'R', 'e', 'd', 'R', 0}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every cell is refilled for each case, so that a 0x55 behind the terminator proves the
        // helper stopped there.
        for (Cell a = 0; a < 64; a += 4)
            Put(a, {0x55});
        EXPECT_EQ(SetScriptString(machine, c.address, "RedRifle", c.size), c.written);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(At(c.address + Cell(4 * i)), c.cells[i]) << i;
    }
    EXPECT_EQ(SetScriptString(machine, Refused(), "RedRifle", 5), 0);
}
