/*
 * Answers what a shader version holds: which instructions, how many words follow each, how many
 * registers of a type, and how many different constants one instruction may read. The instruction
 * answers come from one constant table filtered by InVersion, so a row found by name is the same
 * row its opcode finds in that version. The register answers come from switches on the shader
 * kind, the version and whether the register is written. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "Platform/Gfx/GfxShaderTokens.h"

#include <algorithm>

namespace Platform
{
namespace
{
constexpr uint32_t V11 = ShaderVersionNumber(1, 1);
constexpr uint32_t V12 = ShaderVersionNumber(1, 2);
constexpr uint32_t V13 = ShaderVersionNumber(1, 3);
constexpr uint32_t V14 = ShaderVersionNumber(1, 4);
constexpr uint32_t V20 = ShaderVersionNumber(2, 0);
// As lastPixel this is above every version constant here and so leaves a row open upwards. Rows
// that pixel shaders lack carry 0 in both pixel fields.
constexpr uint32_t kAll = 0xFFFFu;

// The pixel-shader texture instructions of versions 1.1 to 1.3 were dropped by 2.0.
constexpr ShaderInstruction kInstructions[] = {
    {"nop", 0, false, 0, V11, V11, kAll},
    {"mov", 1, true, 1, V11, V11, kAll},
    {"add", 2, true, 2, V11, V11, kAll},
    {"sub", 3, true, 2, V11, V11, kAll},
    {"mad", 4, true, 3, V11, V11, kAll},
    {"mul", 5, true, 2, V11, V11, kAll},
    {"rcp", 6, true, 1, V11, V20, kAll},
    {"rsq", 7, true, 1, V11, V20, kAll},
    {"dp3", 8, true, 2, V11, V11, kAll},
    {"dp4", 9, true, 2, V11, V12, kAll},
    {"min", 10, true, 2, V11, V20, kAll},
    {"max", 11, true, 2, V11, V20, kAll},
    {"slt", 12, true, 2, V11, 0, 0},
    {"sge", 13, true, 2, V11, 0, 0},
    {"exp", 14, true, 1, V11, V20, kAll},
    {"log", 15, true, 1, V11, V20, kAll},
    {"lit", 16, true, 1, V11, 0, 0},
    {"dst", 17, true, 2, V11, 0, 0},
    {"lrp", 18, true, 3, V20, V11, kAll},
    {"frc", 19, true, 1, V11, V20, kAll},
    {"m4x4", 20, true, 2, V11, V20, kAll},
    {"m4x3", 21, true, 2, V11, V20, kAll},
    {"m3x4", 22, true, 2, V11, V20, kAll},
    {"m3x3", 23, true, 2, V11, V20, kAll},
    {"m3x2", 24, true, 2, V11, V20, kAll},
    {"dcl", kShaderOpcodeDcl, true, 0, V11, V20, kAll},
    {"pow", 32, true, 2, V20, V20, kAll},
    {"crs", 33, true, 2, V20, V20, kAll},
    {"abs", 35, true, 1, V20, V20, kAll},
    {"nrm", 36, true, 1, V20, V20, kAll},
    {"sincos", 37, true, 3, V20, V20, kAll},
    {"mova", 46, true, 1, V20, 0, 0},
    {"texcoord", 64, true, 0, 0, V11, V13},
    {"texcrd", 64, true, 1, 0, V14, V14},
    {"texkill", 65, true, 0, 0, V11, kAll},
    {"tex", kShaderOpcodeTex, true, 0, 0, V11, V13},
    {"texld", kShaderOpcodeTex, true, 1, 0, V14, V14},
    {"texld", kShaderOpcodeTex, true, 2, 0, V20, kAll},
    {"texbem", 67, true, 1, 0, V11, V13},
    {"texbeml", 68, true, 1, 0, V11, V13},
    {"texreg2ar", 69, true, 1, 0, V11, V13},
    {"texreg2gb", 70, true, 1, 0, V11, V13},
    {"texm3x2pad", 71, true, 1, 0, V11, V13},
    {"texm3x2tex", 72, true, 1, 0, V11, V13},
    {"texm3x3pad", 73, true, 1, 0, V11, V13},
    {"texm3x3tex", 74, true, 1, 0, V11, V13},
    {"texm3x3spec", 76, true, 2, 0, V11, V13},
    {"texm3x3vspec", 77, true, 1, 0, V11, V13},
    {"expp", 78, true, 1, V11, 0, 0},
    {"logp", 79, true, 1, V11, 0, 0},
    {"cnd", 80, true, 3, 0, V11, V14},
    {"def", kShaderOpcodeDef, true, 0, V11, V11, kAll},
    {"texreg2rgb", 82, true, 1, 0, V12, V13},
    {"texdp3tex", 83, true, 1, 0, V12, V13},
    {"texm3x2depth", 84, true, 1, 0, V13, V13},
    {"texdp3", 85, true, 1, 0, V12, V13},
    {"texm3x3", 86, true, 1, 0, V12, V13},
    {"texdepth", 87, true, 0, 0, V14, V14},
    {"cmp", 88, true, 3, 0, V12, kAll},
    {"bem", 89, true, 2, 0, V14, V14},
    {"dp2add", 90, true, 3, 0, V20, kAll},
    {"phase", kShaderOpcodePhase, false, 0, 0, V14, V14},
};

// Vertex instructions have no upper bound, pixel ones do. The rcp row (V11, V20, kAll) is in vs
// 1.1, not in ps 1.4 since 0x104 is below 0x200, and in ps 2.0.
bool InVersion(const ShaderInstruction& instruction, const ShaderVersion& version)
{
    const uint32_t number = version.Number();
    // Zero has to be tested by itself: any version number is >= 0, so without the test vertex
    // shaders would be given pixel-only rows such as texkill.
    if (!version.pixel)
        return instruction.firstVertex != 0 && number >= instruction.firstVertex;
    return instruction.firstPixel != 0 && number >= instruction.firstPixel && number <= instruction.lastPixel;
}
} // namespace

bool IsSupportedShaderVersion(const ShaderVersion& version)
{
    const uint32_t number = version.Number();
    if (!version.pixel)
        return number == V11 || number == V20;
    // 1.1 to 1.4 are the consecutive numbers 0x101 to 0x104, so a range covers them. 2.0 is
    // matched exactly, because InVersion would let a higher number through.
    return (number >= V11 && number <= V14) || number == V20;
}

// Rows that share an opcode have version ranges that do not overlap, so the first match is the
// only one; a new row must keep that. Opcode 66 gives tex without sources in ps 1.1, texld with
// one in 1.4 and texld with two in 2.0. The result points into the constant table and is not to be
// freed.
const ShaderInstruction* FindShaderInstruction(uint32_t opcode, const ShaderVersion& version)
{
    for (const ShaderInstruction& instruction : kInstructions)
        if (instruction.opcode == opcode && InVersion(instruction, version))
            return &instruction;
    return nullptr;
}

const ShaderInstruction* FindShaderInstruction(std::string_view name, const ShaderVersion& version)
{
    for (const ShaderInstruction& instruction : kInstructions)
        if (instruction.name == name && InVersion(instruction, version))
            return &instruction;
    return nullptr;
}

// The words after dcl and def are not ordinary sources, so their rows say 0 sources and the sum
// below would give 1 for both. For the others the sum holds: mad has 1 + 3 = 4, nop has 0.
uint32_t ShaderParameterCount(const ShaderInstruction& instruction)
{
    if (instruction.opcode == kShaderOpcodeDcl)
        return 2;
    if (instruction.opcode == kShaderOpcodeDef)
        return 5;
    return (instruction.destination ? 1 : 0) + instruction.sources;
}

uint32_t ShaderConstantReadLimit(const ShaderVersion& version)
{
    if (version.major >= 2)
        return 0;
    return version.pixel ? 2 : 1;
}

uint32_t ShaderConstantsRead(const uint32_t* sources, size_t count)
{
    // An instruction has at most three sources.
    uint32_t keys[3] = {};
    uint32_t distinct = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The type is cast from raw token bits and may match no enumerator; anything but Const,
        // integer and boolean constants included, is passed over.
        if (ShaderRegister(ShaderRegisterTypeOf(sources[i])) != ShaderRegister::Const)
            continue;
        // Swizzle and modifier are left out of the key, so c5.x and -c5.y count as one register,
        // while a relative c5 and a plain c5 count as two.
        const uint32_t key = sources[i] & (kShaderRegisterNumberMask | kShaderRelative);
        // The test against 3 keeps the write inside keys; with more sources than that the count
        // stays at 3.
        if (std::find(keys, keys + distinct, key) == keys + distinct && distinct < 3)
            keys[distinct++] = key;
    }
    return distinct;
}

// Reading and writing are separate questions: a vertex Input gives 16 as a source and 0 as a
// destination.
uint32_t ShaderRegisterCount(const ShaderVersion& version, ShaderRegister type, bool destination,
                             uint32_t constantLimit)
{
    const uint32_t number = version.Number();
    if (!version.pixel)
    {
        switch (type)
        {
        case ShaderRegister::Temp:
            return 12;
        case ShaderRegister::Input:
            return destination ? 0 : 16;
        case ShaderRegister::Const:
            return destination ? 0 : constantLimit;
        case ShaderRegister::Address:
            return 1;
        case ShaderRegister::RasterOut:
            return destination ? 3 : 0; // position, fog, point size
        case ShaderRegister::AttributeOut:
            return destination ? 2 : 0;
        case ShaderRegister::Output:
            return destination ? 8 : 0;
        case ShaderRegister::ConstInt:
        case ShaderRegister::ConstBool:
            return !destination && number >= V20 ? 16 : 0;
        // Takes the pixel-only types as well as type values that have no enumerator.
        default:
            return 0;
        }
    }
    // Sizes change at 1.4 and again at 2.0: temporaries go from 2 to 6 to 12. The 2.0 test comes
    // first in each expression, since old is false for 1.4 and 2.0 alike.
    const bool old = number < V14;
    switch (type)
    {
    case ShaderRegister::Temp:
        return number >= V20 ? 12 : old ? 2 : 6;
    case ShaderRegister::Input:
        return destination ? 0 : 2;
    case ShaderRegister::Const:
        // The pixel constant file is fixed by the version; constantLimit plays no part here.
        return destination ? 0 : number >= V20 ? 32 : 8;
    case kShaderTexture:
        // Versions before 1.4 write their texture registers with the texture instructions.
        if (destination)
            return old ? 4 : 0;
        // Reading differs from writing: ps 1.4 and 2.0 have 6 and 8 texture registers to read but
        // none to write.
        return number >= V20 ? 8 : old ? 4 : 6;
    case ShaderRegister::Sampler:
        return !destination && number >= V20 ? 16 : 0;
    case ShaderRegister::ColourOut:
        return destination && number >= V20 ? 4 : 0;
    case ShaderRegister::DepthOut:
        return destination && number >= V20 ? 1 : 0;
    case ShaderRegister::ConstInt:
    case ShaderRegister::ConstBool:
        return !destination && number >= V20 ? 16 : 0;
    default:
        return 0;
    }
}
} // namespace Platform
