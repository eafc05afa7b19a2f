/*
 * Feeds assembly text to the assembler and checks what comes out at three depths. First the image
 * is read back and its tables, code and data are compared cell by cell. Then faulty texts must be
 * refused with the right line and reason. Last, assembled programs, inline or read from sample
 * files, are loaded into a machine, given their natives and executed, so that assembler, loader
 * and interpreter have to agree on the encoding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Amx/CoreNatives.h"
#include "Platform/Amx/FloatNatives.h"
#include "Platform/Amx/Image.h"
#include "Platform/Amx/Opcodes.h"
#include "Platform/System/FileStream.h"
#include "ScriptFixture.h"

using namespace AmxTest;

namespace
{
const char* const kProgram = R"(
; tables come out sorted by name, whatever order they are declared in
.public zeta
.public alpha
.native second
.native first
.pubvar count
.library core
.tag Float 2
.stack 128
zeta:  const.pri 1      ; code label at 0
       retn
alpha: sysreq.c first
       sysreq.c second
       jrel alpha
.data
count: .cell 7, 'A', -1, count, text+4
text:  .string "hi"
pack:  .packed "Hello"
       .space 2
)";

TEST(AmxAssembler, WritesLabelsDataAndSortedTables)
{
    const AssemblyResult assembled = Assemble(kProgram);
    ASSERT_TRUE(assembled.ok) << assembled.message;
    Image image;
    ASSERT_EQ(image.Read(assembled.image), Error::None);
    ASSERT_EQ(image.publics.size(), 2u);
    EXPECT_EQ(image.publics[0].name, "alpha");
    // zeta is three cells long, so alpha behind it starts at byte 12.
    EXPECT_EQ(image.publics[0].address, 12);
    EXPECT_EQ(image.publics[1].name, "zeta");
    EXPECT_EQ(image.publics[1].address, 0);
    ASSERT_EQ(image.natives.size(), 2u);
    EXPECT_EQ(image.natives[0].name, "first");
    EXPECT_EQ(image.natives[1].name, "second");
    ASSERT_EQ(image.pubvars.size(), 1u);
    EXPECT_EQ(image.pubvars[0].name, "count");
    EXPECT_EQ(image.pubvars[0].address, 0);
    ASSERT_EQ(image.libraries.size(), 1u);
    ASSERT_EQ(image.tags.size(), 1u);
    // For a tag the address field carries the number given in the directive, not a location in the
    // program.
    EXPECT_EQ(image.tags[0].address, 2);
    EXPECT_EQ(image.header.cip, -1) << "no main";
    // The directive counts cells and the header counts bytes, so 128 becomes 512.
    EXPECT_EQ(image.header.stp - image.header.hea, 128 * 4);
    EXPECT_EQ(image.header.flags, 0) << "no debug directives";

    // The operand of sysreq.c is the native's index after sorting: first is 0 and second is 1,
    // although second was declared earlier.
    const std::vector<Cell> code = {
        Cell(Opcode::ConstPri), 1, Cell(Opcode::Retn),
        Cell(Opcode::SysreqC), 0, Cell(Opcode::SysreqC), 1,
        Cell(Opcode::Jrel), 12 - 36, // back to alpha from the end of the jrel
    };
    EXPECT_EQ(image.code, code);
    // count fills five cells, so text starts at byte 20 and text+4 is 24. The plain string takes
    // one cell per character plus a zero, the packed one starts in the highest byte, and .space
    // adds the last two zeros.
    const std::vector<Cell> data = {7, 'A', -1, 0, 24, 'h', 'i', 0, 0x48656C6C, 0x6F000000, 0, 0};
    EXPECT_EQ(image.data, data);
}

TEST(AmxAssembler, DebugDirectivesWriteTheirRecordsAndTheFlag)
{
    const AssemblyResult assembled = Assemble(".file 3 \"abcd.p\"\nmain:\n .line 7\n .symbol \"v\", -4, 1, 1\n"
                                              " .srange 1, 3\n halt 0\n");
    ASSERT_TRUE(assembled.ok) << assembled.message;
    Image image;
    ASSERT_EQ(image.Read(assembled.image), Error::None);
    EXPECT_EQ(image.header.flags, kFlagDebug);
    EXPECT_EQ(image.header.cip, 5 * 4) << "main follows the file record";
    // The file name is stored with its first character in the lowest byte, the reverse of .packed
    // data. The line record repeats file number 3 from the .file directive, and the symbol's last
    // two operands, 1 and 1, share one cell as 0x101.
    const std::vector<Cell> code = {
        Cell(Opcode::File), 12, 3, 0x64636261, 0x0000702E, // size covers number and name
        Cell(Opcode::Line), 7, 3,
        Cell(Opcode::Symbol), 12, -4, 0x101, 'v',
        Cell(Opcode::Srange), 1, 3,
        Cell(Opcode::Halt), 0,
    };
    EXPECT_EQ(image.code, code);
}

TEST(AmxAssembler, FaultsNameTheirLine)
{
    struct Case
    {
        const char* text;
        int32_t line;
        const char* message;
    };
    const Case cases[] = {
        {"main:\n nop\n lod.pri 4\n", 3, "unknown instruction \"lod.pri\""},
        {"a:\na:\n", 2, "defined twice"},
        {"main:\n jump nowhere\n", 2, "unknown name \"nowhere\""},
        {"main:\n push.c\n", 2, "push.c takes 1 operand, not 0"},
        {"main:\n proc 4\n", 2, "proc takes 0 operands, not 1"},
        {".data\n x: .string \"open\n", 2, "closing quote"},
        {"\n\n.cell 4\n", 3, ".cell belongs in .data"},
        {".data\n nop\n", 2, "nop belongs in .code"},
        {".public nothing\n", 1, "no code label"},
        {".data\nx: .cell 0\n.public x\n", 3, "no code label"},
        {".native averyveryverylongname\n", 1, "longer than 19"},
        {".native a\n.native a\n", 2, "declared twice"},
        {"main:\n const.pri 0x100000000\n", 2, "bad number"},
        {"main:\n casetbl a, 1\n", 2, "casetbl takes a default"},
        {"main:\n file 1 2\n", 2, "write file as .file"},
        {".stack 1\n", 1, ".stack takes"},
        {".data\n .space -1\n", 2, ".space takes"},
        {"main:\n const.pri 1 +\n", 2, "operand expected"},
        {"main:\n const.pri $\n", 2, "unexpected character"},
        {".bogus\n", 1, "unknown directive"},
        {"nop:\n", 1, "cannot be a label"},
        {"main:\n sysreq.c print\n", 2, "unknown name \"print\""},
        {".public f\nnop\nf:\n", 1, "marks no instruction"},
    };
    for (const Case& c : cases)
    {
        const AssemblyResult result = Assemble(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        // A refused text must not leave a partly built image that a caller could load.
        EXPECT_TRUE(result.image.empty()) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.text << " gave: " << result.message;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(result.message.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << result.message;
    }
}

// Returns the length of the text whose address is its first argument. The program finds this value
// in its primary register after the call and adds it to the sum.
Cell Print(Machine& machine, const Cell* params)
{
    std::string text;
    machine.GetString(params[1], text);
    return Cell(text.size());
}

// In the loop the counter waits in the alternate register while the primary one updates the sum at
// frm-4; after 100 rounds dec.pri reaches zero and jnz falls through with 5050 stored. The
// native's argument is pushed before its size of 4 bytes, and stack 8 drops both. The 12
// characters of the greeting then give 5062.
TEST(AmxAssembler, AssembledProgramsLoadAndRun)
{
    // The sum of 1 to 100 in a loop, plus the length of a text passed to a native.
    const char* const text = R"(
.native length
main:
    proc
    push.c 0            ; sum at frm-4
    const.pri 100
loop:
    move.alt
    load.s.pri -4
    add
    stor.s.pri -4
    move.pri
    dec.pri
    jnz loop
    push.c greeting
    push.c 4
    sysreq.c length
    stack 8
    load.s.alt -4
    add
    stack 4
    retn
.data
greeting: .packed "Hello, world"
)";
    Machine machine;
    ASSERT_EQ(Load(machine, text), Error::None);
    // Binding goes by the name in the program, not by the C++ function's name. With a count of -1,
    // the null entry marks the end of the table.
    const NativeEntry natives[] = {{"length", &Print}, {nullptr, nullptr}};
    ASSERT_EQ(machine.Register(natives, -1), Error::None);
    Cell result = 0;
    ASSERT_EQ(machine.Exec(result, Machine::kExecMain), Error::None);
    EXPECT_EQ(result, 5050 + 12);
}
} // namespace

namespace
{
// Reads a whole sample from the test data directory. A failed open is recorded but does not stop
// here, because the fatal ASSERT macros need a function returning void. A negative size is taken
// as zero, since the cast to size_t would turn it into a huge length.
std::string ReadSample(const std::string& name)
{
    Platform::FileStream stream;
    EXPECT_TRUE(stream.Open(std::string(QV_TEST_DATA_DIR) + "/" + name, Platform::FileAccess::Read)) << name;
    std::string text(size_t(std::max<int64_t>(stream.Size(), 0)), '\0');
    stream.Read(text.data(), text.size());
    return text;
}

TEST(AmxAssembler, SampleSourcesAssembleLoadAndRun)
{
    struct Case
    {
        const char* file;
        const char* publicName; // "" runs main
        Cell argument;
        Cell result;
    };
    const Case cases[] = {
        {"Loop.asm", "", 0, 5050},
        {"Natives.asm", "", 0, 11 + 5 + 9},
        {"Debug.asm", "", 0, 6},
        {"Switch.asm", "pick", 2, 20},
        {"Switch.asm", "pick", 7, -1},
    };
    for (const Case& c : cases)
    {
        Machine machine;
        ASSERT_EQ(Load(machine, ReadSample(c.file)), Error::None) << c.file;
        // The results of both calls are left unchecked; a native that a sample calls but that
        // stayed unbound makes Exec fail below.
        machine.Register(GetFloatNatives(), -1);
        machine.Register(GetCoreNatives(), -1);
        int32_t index = Machine::kExecMain;
        if (*c.publicName != '\0')
        {
            ASSERT_EQ(machine.FindPublic(c.publicName, index), Error::None) << c.file;
        }
        Cell result = 0;
        const Cell arguments[] = {c.argument};
        // Only a named public is given the argument. The rows that run main pass an empty span, so
        // their 0 is just a filler.
        ASSERT_EQ(machine.Exec(result, index, *c.publicName != '\0' ? std::span<const Cell>(arguments) : std::span<const Cell>()),
                  Error::None)
            << c.file;
        EXPECT_EQ(result, c.result) << c.file;
    }
}
} // namespace
