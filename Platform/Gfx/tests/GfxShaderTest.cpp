/*
 * Tests that shader text assembles into an exact token stream, and that the stream check accepts
 * such streams and refuses altered ones. Assemble turns source into 32-bit words; Check turns
 * words into bytes and hands them to CheckShaderCode. The fixture assembles one small vertex
 * shader and one small pixel shader, and its tests alter copies of them by word index, so editing
 * those two sources moves the indices. The last test takes shader files from disk through the same
 * path and compares the result with the ".bin" stored beside each, so it needs the sample data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gfx/GfxShaderAssembler.h"
#include "Platform/Gfx/GfxShaderCheck.h"
#include "Platform/System/FileStream.h"

namespace Platform
{
namespace
{
// Makes c0 to c95 valid. The fixture's vertex shader reads c95, the highest of them, so the limit
// is tested from both sides.
constexpr uint32_t kConstants = 96;

// Failure is reported with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value. The calling test therefore carries on with whatever tokens holds.
std::vector<uint32_t> Assemble(const std::string& source)
{
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_TRUE(AssembleShader(source, tokens, error)) << error;
    return tokens;
}

// The error text is dropped here; tests that also require a message call CheckShaderCode directly.
GfxResult Check(const std::vector<uint32_t>& tokens, bool pixel, uint32_t constants = kConstants)
{
    const std::vector<uint8_t> bytes = ShaderTokenBytes(tokens);
    std::string error;
    return CheckShaderCode(bytes.data(), bytes.size(), pixel, constants, &error);
}

// Expected streams are written word by word from the token layout: parameter words carry bit 31, the
// register type in bits 28-30 and 11-12, write masks in 16-19, swizzles in 16-23, modifiers in 24-27.
TEST(GfxShaderAssembler, WritesVertexShaderTokensWordByWord)
{
    // The source also exercises what the assembler must tolerate: both comment marks, a version in
    // capitals that is not on the first line, and an address register with an offset.
    const std::vector<uint32_t> tokens = Assemble(R"(; a comment
        VS_1_1
        dcl_position v0
        dcl_texcoord4 v5        // packed influences
        mov a0.x, v5.x
        m4x4 oPos, v0, c0
        dp4 r0.x, v0, c[a0.x + 13]
        mad oT0.xy, -r0.xxxx, c9.w, v0
    )");
    // In the mad line, 0xE0030000 is oT0 with mask bits 16 and 17 for .xy, 0x81000000 is r0.xxxx
    // with modifier 1 for the minus sign, and 0xA0FF0009 is c9 with .w repeated in all four
    // swizzle pairs. In the dp4 line, 0xA0E4200D holds the offset 13 as 0x0D, and bit 13 marks the
    // relative address.
    const std::vector<uint32_t> expected = {
        0xFFFE0101,
        0x0000001F, 0x80000000, 0x900F0000,             // dcl_position v0
        0x0000001F, 0x80040005, 0x900F0005,             // dcl_texcoord4 v5
        0x00000001, 0xB0010000, 0x90000005,             // mov a0.x, v5.x
        0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000, // m4x4 oPos, v0, c0
        0x00000009, 0x80010000, 0x90E40000, 0xA0E4200D, // dp4 r0.x, v0, c[a0.x + 13]
        0x00000004, 0xE0030000, 0x81000000, 0xA0FF0009, 0x90E40000,
        0x0000FFFF,
    };
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(Check(tokens, false), kGfxOk);
}

TEST(GfxShaderAssembler, WritesPixelShaderTokensWithLengthsFromVersionTwo)
{
    // From version 2 an instruction word counts its parameter words in bits 24-27: def has a
    // destination and four floats, hence 0x05000051. Sampler s0 is register type 10, split as 2 in
    // bits 28-30 and 1 in bits 11-12, which gives 0xA00F0800.
    const std::vector<uint32_t> version2 = Assemble(R"(ps_2_0
        dcl t0.xy
        dcl_2d s0
        def c0, 1, 0.5, 0, -2
        texld r0, t0, s0
        mul_sat oC0, r0, c0
    )");
    const std::vector<uint32_t> expected2 = {
        0xFFFF0200,
        0x0200001F, 0x80000000, 0xB0030000,
        0x0200001F, 0x90000000, 0xA00F0800,
        0x05000051, 0xA00F0000, 0x3F800000, 0x3F000000, 0x00000000, 0xC0000000,
        0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,
        0x03000005, 0x801F0800, 0x80E40000, 0xA0E40000,
        0x0000FFFF,
    };
    EXPECT_EQ(version2, expected2);
    EXPECT_EQ(Check(version2, true), kGfxOk);

    // Version 1 words carry no length. The _x2 shift is 1 in bits 24-27 of the destination, _bx2
    // and the 1- prefix are source modifiers 4 and 6, and the leading plus sets bit 30 of the
    // instruction word, so mov becomes 0x40000001.
    const std::vector<uint32_t> version1 = Assemble(R"(ps.1.1
        tex t0
        mul_x2 r0, t0, v0_bx2
        + mov r0.a, 1-t0.a
    )");
    const std::vector<uint32_t> expected1 = {
        0xFFFF0101,
        0x00000042, 0xB00F0000,
        0x00000005, 0x810F0000, 0xB0E40000, 0x94E40000,
        0x40000001, 0x80080000, 0xB6FF0000,
        0x0000FFFF,
    };
    EXPECT_EQ(version1, expected1);
    EXPECT_EQ(Check(version1, true), kGfxOk);
}

TEST(GfxShaderAssembler, RefusesTextOutsideTheSetWithItsLine)
{
    struct Case
    {
        const char* source;
        const char* line;
    } const cases[] = {
        {"mov r0, v0", "line 1:"},                       // no version
        {"vs_3_0\n", "line 1:"},                         // a version not assembled here
        {"vs_1_1\nfrob r0, v0", "line 2:"},              // unknown instruction
        {"vs_1_1\nmov r12, v0", "line 2:"},              // past the temporary registers
        {"ps_1_1\nmov r0, c8", "line 2:"},               // past the pixel-shader constants
        {"vs_1_1\nmov r0", "line 2:"},                   // operand count
        {"vs_1_1\n\nmov r0.yx, v0", "line 3:"},          // write mask out of order
        {"vs_1_1\nmov r0, v0.q", "line 2:"},             // swizzle letter
        {"vs_1_1\ntexld r0, t0", "line 2:"},             // a pixel-shader instruction
        {"vs_1_1\nmov r0, v0_bx2", "line 2:"},           // a pixel-shader modifier
        {"vs_1_1\ndcl v0", "line 2:"},                   // an input without its usage
        {"vs_1_1\nmov oPos, c[a0.y + 1]", "line 2:"},    // address component
        {"ps_2_0\nmov_x2 r0, c0", "line 2:"},            // shifts are for version 1
        {"vs_1_1\ndef c0, 1, 2, x, 4", "line 2:"},       // a value that is no number
        {"vs_1_1\nmov v0, r0", "line 2:"},               // inputs are not written
        {"vs_1_1\nmad r0, c1, r1, c2", "line 2:"},       // two constants in one vertex-shader 1.1 instruction
        {"ps_1_1\nmad r0, c0, c1, c2", "line 2:"},       // three in one pixel-shader 1.1 instruction
    };
    std::vector<uint32_t> tokens;
    std::string error;
    // A missing file has no source line to name, so only a non-empty message is required.
    EXPECT_FALSE(AssembleShaderFromFile("no/such/shader.vs", tokens, error));
    EXPECT_FALSE(error.empty());
    for (const Case& c : cases)
    {
        EXPECT_FALSE(AssembleShader(c.source, tokens, error)) << c.source;
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the line number.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.source << " -> " << error;
        EXPECT_TRUE(tokens.empty()) << c.source;
    }
}

class GfxShaderCheckTest : public ::testing::Test
{
  protected:
    // Word indices used below: 0 version, 1-3 dcl, 4 m4x4, 5 its destination, 6 and 7 its sources,
    // 8 mov, 9 its destination, 10 its source c95, 11 the end word.
    const std::vector<uint32_t> good = Assemble("vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c95\n");
    // Word indices used below: 0 version, 1-3 dcl t0, 4-6 dcl_2d s0 with the texture type in 5 and
    // the register in 6, 7 texld.
    const std::vector<uint32_t> good2 = Assemble("ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n");
};

TEST_F(GfxShaderCheckTest, RefusesEveryDamagedStream)
{
    // Both unaltered streams must pass first; otherwise a refusal below would not show that the
    // damage caused it.
    ASSERT_EQ(Check(good, false), kGfxOk);
    ASSERT_EQ(Check(good2, true), kGfxOk);
    // Takes the stream by value, so each case changes a fresh copy.
    auto with = [](std::vector<uint32_t> tokens, size_t at, uint32_t word) {
        tokens[at] = word;
        return tokens;
    };
    auto without = [](std::vector<uint32_t> tokens, size_t count) {
        tokens.resize(tokens.size() - count);
        return tokens;
    };
    // version, dcl (3 words), m4x4 with its destination only, end.
    std::vector<uint32_t> cut(good.begin(), good.begin() + 6);
    // The end word now sits where the first source of m4x4 belongs.
    cut.push_back(0x0000FFFF);
    std::vector<uint32_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint32_t> longComment = good;
    longComment.insert(longComment.begin() + 1, 0x0005FFFE); // five words promised, none given before the end
    // Three words follow the comment word once the end word is added, so its count of five, held
    // from bit 16 up, runs past the stream.
    longComment.resize(4);
    longComment.push_back(0x0000FFFF);
    struct Case
    {
        const char* name;
        std::vector<uint32_t> tokens;
        bool pixel;
    } const cases[] = {
        {"only a version", {0xFFFE0101}, false},
        {"no end word", without(good, 1), false},
        {"cut inside an instruction", cut, false},
        {"words after the end", trailing, false},
        {"pixel stream as a vertex shader", good2, false},
        {"vertex stream as a pixel shader", good, true},
        {"version 3.0", with(good, 0, 0xFFFE0300), false},
        {"unknown opcode", with(good, 4, 0x0000007F), false},
        {"pixel-shader instruction in a vertex shader", with(good, 4, 0x00000042), false},
        {"temporary register 12", with(good, 5, 0x800F000C), false},
        {"constant past the device's limit", with(good, 10, 0xA0E40060), false},
        {"source without its parameter bit", with(good, 6, 0x10E40000), false},
        {"length that disagrees", with(good2, 7, 0x02000042), true},
        {"sampler 16", with(good2, 6, 0xA00F0810), true},
        {"sampler of texture type 7", with(good2, 5, 0xB8000000), true},
        {"co-issue in a vertex shader", with(good, 8, 0x40000001), false},
        {"comment past the end", longComment, false},
        {"two constants in one version 1.1 instruction", with(good, 6, 0xA0E40001), false},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = ShaderTokenBytes(c.tokens);
        std::string error;
        EXPECT_EQ(CheckShaderCode(bytes.data(), bytes.size(), c.pixel, kConstants, &error), kGfxInvalidCall) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(GfxShaderCheckTest, TakesCommentsAndRefusesPartialWordsAndEmptyStreams)
{
    std::vector<uint32_t> commented = good;
    const uint32_t comment[] = {0x0002FFFE, 0x41424344, 0x00000000};
    // Placed right after the version word. 0x0002FFFE announces two words, which the check must
    // step over and not read as instructions.
    commented.insert(commented.begin() + 1, std::begin(comment), std::end(comment));
    EXPECT_EQ(Check(commented, false), kGfxOk);

    const std::vector<uint8_t> bytes = ShaderTokenBytes(good);
    std::string error;
    // A zero-length ".bin" file, and one cut inside a word.
    EXPECT_EQ(CheckShaderCode(bytes.data(), 0, false, kConstants, &error), kGfxInvalidCall);
    EXPECT_EQ(CheckShaderCode(nullptr, 0, false, kConstants, &error), kGfxInvalidCall);
    // The stream is 12 words, so 47 of its 48 bytes leave the last word incomplete.
    EXPECT_EQ(CheckShaderCode(bytes.data(), bytes.size() - 1, false, kConstants, &error), kGfxInvalidCall);
    // c95 is the last constant a 96-register device has.
    EXPECT_EQ(Check(good, false, 95), kGfxInvalidCall);
}

// Every shader the data ships assembles, passes the device's check, and its ".bin" is the stream its source
// gives.
TEST(GfxShippedShaders, AssembleAndPassTheDeviceCheck)
{
    struct tShader
    {
        const char* name;
        bool pixel;
    };
    const tShader shaders[] = {
        {"interpolate.vs", false}, {"interpolate-colored.vs", false}, {"interpolate-cast.vs", false},
        {"interpolate-receive.vs", false}, {"skin.vs", false}, {"skin-colored.vs", false},
        {"skin-cast.vs", false}, {"skin-receive.vs", false}, {"shadowmap.ps", true},
        {"shadowmap-alpha.ps", true},
    };
    for (const tShader& shader : shaders)
    {
        const char* const name = shader.name;
        const std::string path = std::string(QV_SAMPLE_DATA) + "/inf/" + name;
        std::vector<uint32_t> tokens;
        std::string error;
        // A fatal failure here ends the whole test, so shaders later in the list are then not
        // examined.
        ASSERT_TRUE(AssembleShaderFromFile(path, tokens, error)) << name << ": " << error;
        FileStream compiled;
        EXPECT_EQ(Check(tokens, shader.pixel), kGfxOk) << name;

        // The suffix is added to the full name, as in skin.vs.bin.
        ASSERT_TRUE(compiled.Open(path + ".bin", FileAccess::Read)) << path << ".bin";
        std::vector<uint8_t> bytes(size_t(compiled.Size()));
        ASSERT_EQ(compiled.Read(bytes.data(), bytes.size()), bytes.size());
        EXPECT_EQ(bytes, ShaderTokenBytes(tokens)) << name << ".bin is out of date: run tools/shaderasm";
        // The stored bytes are checked in their own right, so a stale file also shows whether the
        // device would still take it.
        EXPECT_EQ(CheckShaderCode(bytes.data(), bytes.size(), shader.pixel, kConstants, &error), kGfxOk)
            << name << error;
    }
}
} // namespace
} // namespace Platform
