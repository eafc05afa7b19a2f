// The shader token stream the device takes (docs/formats/ShaderTokens.md): 32-bit little-endian words, a
// version word, instructions (an instruction word, then its destination and source parameter words),
// comments, and the end word. The assembler writes these streams and the device's check reads them; both
// take the instruction set and the register files from here, so that what one writes the other accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Platform
{
// Instruction word: opcode in bits 0-15, controls in 16-23, from version 2.0 on the count of words that
// follow in 24-27; bit 30 marks a co-issued pixel-shader instruction.
constexpr uint32_t kShaderOpcodeMask = 0xFFFFu;
constexpr uint32_t kShaderControlShift = 16;
constexpr uint32_t kShaderLengthShift = 24;
constexpr uint32_t kShaderCoIssue = 1u << 30;
constexpr uint32_t kShaderOpcodeDcl = 31;
constexpr uint32_t kShaderOpcodeTex = 66;
constexpr uint32_t kShaderOpcodeDef = 81;
constexpr uint32_t kShaderOpcodePhase = 0xFFFDu;
constexpr uint32_t kShaderOpcodeComment = 0xFFFEu;
// A comment's word count in bits 16-30.
constexpr uint32_t kShaderCommentShift = 16;
constexpr uint32_t kShaderCommentMaxWords = 0x7FFFu;
// texld's controls: projected (texldp) and biased (texldb).
constexpr uint32_t kShaderTexProject = 1u;
constexpr uint32_t kShaderTexBias = 2u;

// Parameter words: bit 31 set; register number in bits 0-10; register type in bits 28-30 (low three bits)
// and 11-12 (high two); bit 13 relative addressing. Destinations: write mask in bits 16-19, result
// modifiers in 20-23, shift in 24-27. Sources: swizzle in bits 16-23, modifier in 24-27.
constexpr uint32_t kShaderParameterBit = 0x80000000u;
constexpr uint32_t kShaderRegisterNumberMask = 0x7FFu;
constexpr uint32_t kShaderRelative = 1u << 13;
constexpr uint32_t kShaderWriteMaskShift = 16;
constexpr uint32_t kShaderResultModifierShift = 20;
constexpr uint32_t kShaderShiftShift = 24;
constexpr uint32_t kShaderSwizzleShift = 16;
constexpr uint32_t kShaderSourceModifierShift = 24;
constexpr uint32_t kShaderSwizzleIdentity = 0xE4u; // x y z w
constexpr uint32_t kShaderSaturate = 1u;
constexpr uint32_t kShaderPartialPrecision = 2u;

// dcl's first word: usage in bits 0-4 and usage index in 16-19 for inputs and outputs; the texture type
// in bits 27-30 for samplers.
constexpr uint32_t kShaderUsageIndexShift = 16;
constexpr uint32_t kShaderSamplerTypeShift = 27;

enum class ShaderRegister : uint32_t
{
    Temp = 0,
    Input = 1,
    Const = 2,
    Address = 3, // vertex shaders; Texture in pixel shaders
    RasterOut = 4,
    AttributeOut = 5,
    Output = 6, // texture-coordinate outputs of vertex shaders
    ConstInt = 7,
    ColourOut = 8,
    DepthOut = 9,
    Sampler = 10,
    ConstBool = 14,
};
constexpr ShaderRegister kShaderTexture = ShaderRegister::Address;

enum class ShaderSourceModifier : uint32_t
{
    None = 0,
    Negate = 1,
    Bias = 2,
    BiasNegate = 3,
    Sign = 4, // _bx2
    SignNegate = 5,
    Complement = 6, // 1 - x
    Times2 = 7,
    Times2Negate = 8,
    DivideZ = 9,
    DivideW = 10,
    Abs = 11,
    AbsNegate = 12,
};

constexpr uint32_t ShaderRegisterTypeBits(ShaderRegister type)
{
    return ((uint32_t(type) & 7u) << 28) | ((uint32_t(type) & 0x18u) << 8);
}
constexpr uint32_t ShaderRegisterTypeOf(uint32_t parameter)
{
    return ((parameter >> 28) & 7u) | ((parameter >> 8) & 0x18u);
}

// Version words: 0xFFFE0000 (vertex) or 0xFFFF0000 (pixel) with major << 8 | minor.
struct ShaderVersion
{
    bool pixel = false;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t Number() const { return major * 256 + minor; } // for comparisons: 1.1 -> 0x101
};
constexpr uint32_t ShaderVersionNumber(uint32_t major, uint32_t minor) { return major * 256 + minor; }

// The versions this layer writes and the device takes: vs_1_1, vs_2_0 and ps_1_1 to ps_2_0.
bool IsSupportedShaderVersion(const ShaderVersion& version);

// One instruction of the set: its mnemonic, opcode, whether it writes a destination, its source count and
// the first version of each shader kind that has it (0 where the kind lacks it); lastPixel bounds
// pixel-shader instructions that version 2.0 dropped.
struct ShaderInstruction
{
    std::string_view name;
    uint32_t opcode;
    bool destination;
    uint32_t sources;
    uint32_t firstVertex;
    uint32_t firstPixel;
    uint32_t lastPixel;
};

// By opcode for the version (the texture-load instruction's sources differ by version); null when the
// version lacks it.
const ShaderInstruction* FindShaderInstruction(uint32_t opcode, const ShaderVersion& version);
// By mnemonic (lower case), with the same version rule.
const ShaderInstruction* FindShaderInstruction(std::string_view name, const ShaderVersion& version);
// The words after the instruction word that a version before 2.0 implies (dcl: 2, def: 5).
uint32_t ShaderParameterCount(const ShaderInstruction& instruction);

// How many different constant registers one instruction may read in the version (version 1 hardware has
// that many constant read ports); 0: no limit.
uint32_t ShaderConstantReadLimit(const ShaderVersion& version);
// The different constant registers that the source words name (a relative one apart from a fixed one).
uint32_t ShaderConstantsRead(const uint32_t* sources, size_t count);

// How many registers of a type the version has; the constant file's size of vertex shaders is the device's
// (constantLimit). 0: the version has no such register.
uint32_t ShaderRegisterCount(const ShaderVersion& version, ShaderRegister type, bool destination,
                             uint32_t constantLimit);
} // namespace Platform
