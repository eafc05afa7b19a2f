/*
 * Checks the binary program format against an image written out by hand, so the reader is not
 * tested only with the assembler's own output. The intact image is read, run and compared with
 * what the assembler makes of the same program. The remaining tests copy it, change or cut a few
 * bytes, and expect a particular error or a particular reading. Their byte offsets depend on the
 * layout of that array, so changing it means working them out again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Amx/Image.h"
#include "ScriptFixture.h"

using namespace Platform::Amx;

namespace
{
// A program written byte by byte from the format's description: one public "main", one native
// "twice", 13 code cells, one data cell of 100 and 256 bytes of heap and stack.
// main: proc; push.c 21; push.c 4; sysreq.c 0; stack 8; load.alt 0; add; retn  -> twice(21) + 100
const std::vector<uint8_t> kTwiceProgram = {
    0x9C, 0x00, 0x00, 0x00, // size 156: header, tables, code and data
    0xE0, 0xF1,             // magic
    0x06, 0x06,             // file version, machine version
    0x00, 0x00,             // flags
    0x18, 0x00,             // record size 24
    0x64, 0x00, 0x00, 0x00, // cod 100
    0x98, 0x00, 0x00, 0x00, // dat 152
    0x9C, 0x00, 0x00, 0x00, // hea 156
    0x9C, 0x01, 0x00, 0x00, // stp 412
    0x00, 0x00, 0x00, 0x00, // cip 0
    0x34, 0x00, 0x00, 0x00, // publics 52
    0x4C, 0x00, 0x00, 0x00, // natives 76
    0x64, 0x00, 0x00, 0x00, // libraries 100 (none)
    0x64, 0x00, 0x00, 0x00, // pubvars 100 (none)
    0x64, 0x00, 0x00, 0x00, // tags 100 (none)
    // public 0: address 0, "main"
    0x00, 0x00, 0x00, 0x00, 'm', 'a', 'i', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // native 0: "twice"
    0x00, 0x00, 0x00, 0x00, 't', 'w', 'i', 'c', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // code
    0x2E, 0x00, 0x00, 0x00,                         // proc
    0x27, 0x00, 0x00, 0x00, 0x15, 0x00, 0x00, 0x00, // push.c 21
    0x27, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // push.c 4
    0x7B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // sysreq.c 0
    0x2C, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, // stack 8
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // load.alt 0
    0x4E, 0x00, 0x00, 0x00,                         // add
    0x30, 0x00, 0x00, 0x00,                         // retn
    // data
    0x64, 0x00, 0x00, 0x00,
};

// Must match the hand-written bytes exactly: .stack 64 gives the 256 bytes between hea and stp,
// and value is the data cell at address 0.
const char* const kTwiceAssembly = R"(
.native twice
.public main
.stack 64
main:
    proc
    push.c 21
    push.c 4
    sysreq.c twice
    stack 8
    load.alt value
    add
    retn
.data
value: .cell 100
)";

// Looks at the argument count first, so params[1] is not read when the program passed nothing.
Cell Twice(Machine&, const Cell* params)
{
    return GetArgumentCount(params) >= 1 ? 2 * params[1] : 0;
}

const NativeEntry kTwice[] = {{"twice", &Twice}, {nullptr, nullptr}};

// Stores the lowest byte first, as the format does: 157 becomes 9D 00 00 00.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(AmxImage, ReadsTheHandWrittenProgramAndRunsIt)
{
    Image image;
    ASSERT_EQ(image.Read(kTwiceProgram), Error::None);
    EXPECT_EQ(image.header.cod, 100);
    EXPECT_EQ(image.header.stp, 412);
    ASSERT_EQ(image.publics.size(), 1u);
    EXPECT_EQ(image.publics[0].name, "main");
    ASSERT_EQ(image.natives.size(), 1u);
    EXPECT_EQ(image.natives[0].name, "twice");
    EXPECT_EQ(image.code.size(), 13u);
    EXPECT_EQ(image.data, std::vector<Cell>{100});

    Machine machine;
    ASSERT_EQ(machine.Init(kTwiceProgram), Error::None);
    // The 13 code cells take 52 bytes and the one data cell takes 4.
    EXPECT_EQ(machine.MemInfo().codeBytes, 52);
    EXPECT_EQ(machine.MemInfo().dataBytes, 4);
    EXPECT_EQ(machine.MemInfo().stackHeapBytes, 256);
    Cell result = 0;
    // Loading accepts a program whose natives are not bound yet; the missing one shows only when
    // the program is run.
    EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::NotFound) << "the native is still unbound";
    ASSERT_EQ(machine.Register(kTwice, -1), Error::None);
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    // twice(21) gives 42, and the data cell adds 100.
    EXPECT_EQ(result, 142);
    int32_t index = -1;
    ASSERT_EQ(machine.FindPublic("main", index), Error::None);
    ASSERT_EQ(machine.Exec(result, index), Error::None);
    EXPECT_EQ(result, 142);
}

TEST(AmxImage, OurAssemblerWritesTheSameBytes)
{
    const AssemblyResult assembled = Assemble(kTwiceAssembly);
    ASSERT_TRUE(assembled.ok) << assembled.message;
    EXPECT_EQ(assembled.image, kTwiceProgram);
}

TEST(AmxImage, RefusesBrokenHeaders)
{
    struct Case
    {
        const char* what;
        size_t at;    // byte offset of the field
        int width;    // 1, 2 or 4 bytes
        uint32_t value;
        Error error;
    };
    // Each row changes one field and leaves the rest valid, so the expected error belongs to that
    // field alone. Contradictions in the header and tables give Format, while faults found by
    // walking the instructions give InvalidInstruction. A public at 52 lies behind the 52 bytes of
    // code, but one at 8 points at the operand of the first push.c. The code starts at byte 100,
    // so 124 is the operand of sysreq.c, and 136 is the opcode of load.alt, whose operand 0 stays
    // in place.
    const Case cases[] = {
        {"magic", 4, 2, 0xF1E1, Error::Format},
        {"file version 7", 6, 1, 7, Error::Version},
        {"machine version 5", 7, 1, 5, Error::Version},
        {"record size 8", 10, 2, 8, Error::Format},
        {"flag bit 0", 8, 2, 0x0001, Error::Format},
        {"compact", 8, 2, 0x0004, Error::Format},
        {"size past the bytes", 0, 4, 157, Error::Format},
        {"size below the header", 0, 4, 40, Error::Format},
        {"stp below the heap top", 24, 4, 152, Error::Format},
        {"natives before publics", 36, 4, 48, Error::Format},
        {"tags after the code", 48, 4, 104, Error::Format},
        {"code after the data", 12, 4, 156, Error::Format},
        {"heap top below the data", 20, 4, 148, Error::Format},
        {"cip past the code", 28, 4, 52, Error::Format},
        {"cip off a cell", 28, 4, 2, Error::Format},
        {"memory too large", 24, 4, 0x7FFFFFF0, Error::Memory},
        {"negative table offset", 32, 4, 0xFFFFFFF0, Error::Format},
        {"public past the code", 52, 4, 52, Error::Format},
        {"cip inside an instruction", 28, 4, 8, Error::InvalidInstruction},
        {"public inside an instruction", 52, 4, 8, Error::InvalidInstruction},
        {"invalid opcode", 100, 4, 135, Error::InvalidInstruction},
        {"opcode 0", 100, 4, 0, Error::InvalidInstruction},
        {"native index out of range", 124, 4, 1, Error::InvalidInstruction},
        {"sctrl of a register that cannot be set", 136, 4, 32, Error::InvalidInstruction},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = kTwiceProgram;
        if (c.width == 1)
            bytes[c.at] = uint8_t(c.value);
        else if (c.width == 2)
        {
            // Two-byte fields are also stored low byte first, so 0xF1E1 becomes E1 F1.
            bytes[c.at] = uint8_t(c.value);
            bytes[c.at + 1] = uint8_t(c.value >> 8);
        }
        else
            Put32(bytes, c.at, c.value);
        Machine machine;
        EXPECT_EQ(machine.Init(bytes), c.error) << c.what;
        // A failed Init must leave the machine unusable, so that Exec reports Init instead of
        // running what was partly read.
        EXPECT_FALSE(machine.IsInitialised()) << c.what;
        Cell result = 0;
        EXPECT_EQ(machine.Exec(result, Machine::kExecMain), Error::Init) << c.what;
    }
}

TEST(AmxImage, AProgramIsRefusedWhenItsSizeExceedsItsMemory)
{
    // Eight bytes follow the data, taken into the size: only stp decides, every other rule holds.
    const struct
    {
        uint32_t size;
        int32_t stp;
        Error error;
    } cases[] = {
        {164, 160, Error::Format}, {164, 164, Error::None}, {160, 164, Error::None}, {164, 412, Error::None}};
    // The size may equal stp but not exceed it: 164 fits into 164 and not into 160. A size of 160
    // with 164 bytes at hand is accepted too, so spare bytes at the end are allowed.
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = kTwiceProgram;
        bytes.resize(bytes.size() + 8, 0);
        Put32(bytes, 0, c.size);
        Put32(bytes, 24, uint32_t(c.stp));
        Image image;
        EXPECT_EQ(image.Read(bytes), c.error) << c.size << " in " << c.stp;
        if (c.error == Error::None)
        {
            EXPECT_EQ(image.header.stp, c.stp);
            // The data ends at hea, which is still 156, so the extra bytes do not turn into data
            // cells.
            EXPECT_EQ(image.data, std::vector<Cell>{100});
        }
    }
}

TEST(AmxImage, RefusesNamesWithoutTheirEndAndCutBytes)
{
    std::vector<uint8_t> unterminated = kTwiceProgram;
    // The native's record starts at 76 with a 4-byte address, so bytes 80 to 99 are its whole name
    // field. Filling all 20 leaves no zero to end the name.
    std::memset(&unterminated[80], 'x', 20);
    Image image;
    EXPECT_EQ(image.Read(unterminated), Error::Format);
    // A refused image must not keep the half-read table.
    EXPECT_TRUE(image.natives.empty());

    // The lengths stand for no bytes at all, one byte less than the 52-byte header, header and
    // tables without code, and one byte less than the whole program.
    for (size_t length : {size_t(0), size_t(51), size_t(100), kTwiceProgram.size() - 1})
    {
        const std::vector<uint8_t> cut(kTwiceProgram.begin(), kTwiceProgram.begin() + std::ptrdiff_t(length));
        EXPECT_NE(image.Read(cut), Error::None) << length;
    }
}

TEST(AmxImage, DataTheFileDoesNotHoldStartsAsZero)
{
    // The file ends after the code: the data cell up to the heap top is not in it.
    std::vector<uint8_t> bytes(kTwiceProgram.begin(), kTwiceProgram.end() - 4);
    // The size is lowered to match the shorter file; left at 156, it would claim more bytes than
    // there are and be refused for that reason instead.
    Put32(bytes, 0, 152);
    Image image;
    ASSERT_EQ(image.Read(bytes), Error::None);
    // dat is 152 and hea is 156, so one data cell is still promised, and it must read as 0 rather
    // than be missing.
    EXPECT_EQ(image.data, std::vector<Cell>{0});
}
} // namespace
