/*
 * Translates Direct3D shader byte code, vertex or pixel, into one GLSL stage. The token words are
 * walked once, and each instruction appends statements to a body while noting which samplers,
 * constants and helpers it used. Only then is the text put together, declarations first, because
 * they depend on those notes. Registers become local variables with fixed names, copied to the
 * real outputs at the end. The first error is kept and stops the translation.
 */
#include "Platform/Gfx/Gl/GlShaderTranslate.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Platform/Gfx/GfxShaderTokens.h"
#include "Platform/Gfx/Gl/GlConventions.h"
#include "Platform/Gfx/Gl/GlslText.h"

namespace Platform
{
namespace
{
// Compared with the whole word, before any opcode is masked out of it.
constexpr uint32_t kEndWord = 0x0000FFFFu;
// Run declares exactly this many temporaries, so Source and Write refuse higher numbers, which
// would name undeclared variables.
constexpr uint32_t kMaxTemps = 12;

// Exact, and valid for infinities and NaNs too.
std::string FloatLiteral(uint32_t bits)
{
    // The longest text is 28 characters plus the terminator, so 32 is enough. The bits 0x3F800000
    // give "uintBitsToFloat(0x3F800000u)", which is 1.0.
    char text[32];
    std::snprintf(text, sizeof text, "uintBitsToFloat(0x%08Xu)", bits);
    return text;
}

const char* const kComponents = "xyzw";

// Bit 0 is x and bit 3 is w, so a mask of 5 gives "xz". An empty mask gives an empty text, which
// is no valid swizzle; callers have to rule it out.
std::string MaskText(uint32_t mask)
{
    std::string text;
    for (uint32_t i = 0; i < 4; ++i)
        if (mask & (1u << i))
            text += kComponents[i];
    return text;
}

// Holds the state of one translation. Nothing is reset between runs, so each shader needs a new
// object, and the token vector must outlive it because only a reference is kept.
class Translator
{
  public:
    explicit Translator(const std::vector<uint32_t>& tokens) : Tokens(tokens) {}
    bool Run(GlShaderTranslation& out);
    const std::string& Reason() const noexcept { return Error; }

  private:
    // Keeps the first reason, so a general message added further up does not hide the exact one.
    // It returns false so that callers can write "return Fail(...)".
    bool Fail(const std::string& reason)
    {
        if (Error.empty())
            Error = reason;
        return false;
    }
    std::string Source(uint32_t word, uint32_t address, int rowOffset = 0);
    bool Instruction(uint32_t opcode, uint32_t controls, const uint32_t* words, uint32_t count);
    // Appends the assignment to the destination. allowedMask limits it further, for instructions
    // that define only some components.
    bool Write(uint32_t destination, const std::string& value, uint32_t allowedMask = 0xF);
    std::string Sample(uint32_t sampler, const std::string& coordinates, uint32_t controls);
    bool TextureAddress(uint32_t opcode, uint32_t destination, const std::string* s);
    std::string TexCoord(uint32_t stage) { return "v_Tex[" + Number(stage) + "]"; }
    std::string BumpOffset(uint32_t stage, const std::string& value);

    const std::vector<uint32_t>& Tokens;
    ShaderVersion Version;
    std::string Body;
    std::string Error;
    // Filled when a def is met, so a constant read before its def would still come from the
    // uniforms.
    std::map<uint32_t, std::string> Defined; // def constants by register
    // For each input register the declared usage in the low byte and the usage index in the high
    // byte, or kGlNoInput.
    uint16_t Inputs[kGlShaderInputCount];
    // Anything but 3 or 4 is sampled and declared as 2D, including samplers that are never
    // declared.
    uint32_t SamplerTypes[16] = {}; // 0 undeclared, 2 2D, 3 cube, 4 volume
    uint32_t Samplers = 0;
    // Decides whether the shader writes gl_FragDepth at all.
    bool DepthWritten = false;
    bool BumpUsed = false;
    // Integer and boolean constant registers read, one bit each.
    uint32_t IntsRead = 0;
    uint32_t BoolsRead = 0;
    // The texture registers of the texm3x2pad / texm3x3pad rows met so far, each as a float "pad<n>".
    uint32_t PadRows[2] = {};
    uint32_t PadCount = 0;
    // The opcode of the pad rows collected, 71 or 73, so that rows of the two matrix kinds are not
    // mixed.
    uint32_t PadKind = 0;
    // Sources after the destination: the words, and the vs_2_0 address word of a relative one.
    struct Operand
    {
        uint32_t word = 0;
        uint32_t address = 0;
    };
};

std::string Translator::Source(uint32_t word, uint32_t address, int rowOffset)
{
    const auto type = ShaderRegister(ShaderRegisterTypeOf(word));
    // The row offset lets the matrix instructions read consecutive registers from a single
    // operand: the word for c4 with offset 2 reads c6.
    const uint32_t number = (word & kShaderRegisterNumberMask) + uint32_t(rowOffset);
    std::string base;
    switch (type)
    {
    case ShaderRegister::Temp:
        if (number >= kMaxTemps)
            { Fail("temporary register out of range"); return "vec4(0.0)"; }
        base = "r" + Number(number);
        break;
    // The pixel inputs are the two interpolated colours. A vertex input is named after its
    // register, and Run declares it if a dcl gave it a usage.
    case ShaderRegister::Input:
        if (Version.pixel)
            base = number == 0 ? "v_Colour0" : "v_Colour1";
        else
        {
            if (number >= kGlShaderInputCount)
                { Fail("input register out of range"); return "vec4(0.0)"; }
            base = "i" + Number(number);
        }
        break;
    case ShaderRegister::Const:
        if (Version.pixel)
        {
            // A constant defined in the shader wins over the uniform of the same number. Numbers
            // beyond the uniform array read as zero instead of indexing outside it.
            const auto found = Defined.find(number);
            if (found != Defined.end())
                base = found->second;
            else if (number < kGlPixelConstants)
                base = "qv_PsConst[" + Number(number) + "]";
            else
                base = "vec4(0.0)";
            // Version 1 pixel shaders hold constants in -1 to 1.
            if (Version.major < 2)
                base = "clamp(" + base + ", -1.0, 1.0)";
        }
        else if (word & kShaderRelative)
        {
            // Version 1 can index with a0.x alone; version 2 takes the component from the first
            // swizzle pair of the address word. Register 12 indexed by a0.y becomes "qv_VsC(a0.y +
            // 12)", and that helper catches an index out of range at run time.
            const char component = Version.major >= 2 ? kComponents[(address >> kShaderSwizzleShift) & 3] : 'x';
            base = std::string("qv_VsC(a0.") + component + " + " + Number(number) + ")";
        }
        else
        {
            const auto found = Defined.find(number);
            base = found != Defined.end() ? found->second : "qv_VsC(" + Number(number) + ")";
        }
        break;
    case ShaderRegister::Address: // the texture registers of pixel shaders
        if (Version.pixel)
        {
            if (number >= 8)
                { Fail("texture register out of range"); return "vec4(0.0)"; }
            base = "t" + Number(number);
        }
        else
            base = "vec4(a0)";
        break;
    case ShaderRegister::ConstInt:
        if (number >= kGlIntConstants)
            { Fail("integer constant out of range"); return "vec4(0.0)"; }
        // Noted so that Run declares the array; without the bit the text would use an undeclared
        // uniform.
        IntsRead |= 1u << number;
        base = std::string("vec4(") + (Version.pixel ? "qv_PsConstI[" : "qv_VsConstI[") + Number(number) + "])";
        break;
    case ShaderRegister::ConstBool:
        if (number >= kGlBoolConstants)
            { Fail("boolean constant out of range"); return "vec4(0.0)"; }
        BoolsRead |= 1u << number;
        base = std::string("vec4(float(") + (Version.pixel ? "qv_PsConstB[" : "qv_VsConstB[") + Number(number) +
               "] != 0))";
        break;
    default:
        Fail("source register type " + Number(uint32_t(type)) + " is not drawn by this back end");
        return "vec4(0.0)";
    }
    // Two bits for each component, x lowest: 0x1B gives ".wzyx". The identity is left out to keep
    // the text short.
    const uint32_t swizzle = (word >> kShaderSwizzleShift) & 0xFF;
    std::string value = base;
    if (swizzle != kShaderSwizzleIdentity)
    {
        value = "(" + base + ").";
        for (uint32_t i = 0; i < 4; ++i)
            value += kComponents[(swizzle >> (2 * i)) & 3];
    }
    // The modifier works on the swizzled value, so a division by z uses the component the swizzle
    // moved there. Every result is a name, a call, a swizzle or parenthesised, so callers can join
    // them with operators without adding brackets.
    switch (ShaderSourceModifier((word >> kShaderSourceModifierShift) & 0xF))
    {
    case ShaderSourceModifier::None:
        return value;
    case ShaderSourceModifier::Negate:
        return "(-" + value + ")";
    case ShaderSourceModifier::Bias:
        return "(" + value + " - 0.5)";
    case ShaderSourceModifier::BiasNegate:
        return "(0.5 - " + value + ")";
    // Spreads 0 to 1 onto -1 to 1: 0.75 becomes 0.5.
    case ShaderSourceModifier::Sign:
        return "(2.0 * " + value + " - 1.0)";
    case ShaderSourceModifier::SignNegate:
        return "(1.0 - 2.0 * " + value + ")";
    case ShaderSourceModifier::Complement:
        return "(1.0 - " + value + ")";
    case ShaderSourceModifier::Times2:
        return "(2.0 * " + value + ")";
    case ShaderSourceModifier::Times2Negate:
        return "(-2.0 * " + value + ")";
    case ShaderSourceModifier::DivideZ:
        return "qv_Divide(" + value + ", " + value + ".z)";
    case ShaderSourceModifier::DivideW:
        return "qv_Divide(" + value + ", " + value + ".w)";
    case ShaderSourceModifier::Abs:
        return "abs(" + value + ")";
    case ShaderSourceModifier::AbsNegate:
        return "(-abs(" + value + "))";
    }
    // Reached only by a code without a case above; the value returned just completes the function,
    // as the recorded error stops the translation.
    Fail("unknown source modifier");
    return value;
}

bool Translator::Write(uint32_t destination, const std::string& value, uint32_t allowedMask)
{
    const auto type = ShaderRegister(ShaderRegisterTypeOf(destination));
    const uint32_t number = destination & kShaderRegisterNumberMask;
    // With no component left to write the instruction has no effect, and an empty swizzle would
    // not compile.
    const uint32_t mask = ((destination >> kShaderWriteMaskShift) & 0xF) & allowedMask;
    if (mask == 0)
        return true;
    std::string expression = value;
    // The shift is a signed four-bit exponent of two: 1 to 3 multiply by 2, 4 and 8, while 15, 14
    // and 13 stand for -1, -2 and -3 and divide by the same.
    switch ((destination >> kShaderShiftShift) & 0xF)
    {
    case 0:
        break;
    case 1:
        expression = "(" + expression + ") * 2.0";
        break;
    case 2:
        expression = "(" + expression + ") * 4.0";
        break;
    case 3:
        expression = "(" + expression + ") * 8.0";
        break;
    case 15:
        expression = "(" + expression + ") * 0.5";
        break;
    case 14:
        expression = "(" + expression + ") * 0.25";
        break;
    case 13:
        expression = "(" + expression + ") * 0.125";
        break;
    default:
        return Fail("unknown result shift");
    }
    // Saturation comes after the shift: 0.3 times 4 is 1.2 and ends as 1.0, where clamping first
    // would let 1.2 through.
    if ((destination >> kShaderResultModifierShift) & kShaderSaturate)
        expression = "clamp(" + expression + ", 0.0, 1.0)";
    std::string name;
    switch (type)
    {
    case ShaderRegister::Temp:
        if (number >= kMaxTemps)
            return Fail("temporary register out of range");
        name = "r" + Number(number);
        break;
    case ShaderRegister::Address:
        if (Version.pixel)
        {
            if (number >= 8)
                return Fail("texture register out of range");
            name = "t" + Number(number);
            break;
        }
        {
            // Converting to ivec4 cuts towards zero, so the instructions that load a0 apply floor
            // first: -1.5 has to become -2, not -1.
            const std::string m = MaskText(mask);
            Body += "    a0." + m + " = ivec4(" + expression + ")." + m + ";\n";
            return true;
        }
    case ShaderRegister::RasterOut:
        if (number > 2)
            return Fail("raster output out of range");
        name = number == 0 ? "oPos" : number == 1 ? "oFog" : "oPts";
        break;
    case ShaderRegister::AttributeOut:
        if (number > 1)
            return Fail("colour output out of range");
        name = "oD" + Number(number);
        break;
    case ShaderRegister::Output:
        if (number > 7)
            return Fail("texture-coordinate output out of range");
        name = "oT" + Number(number);
        break;
    case ShaderRegister::ColourOut:
        // The device binds one render target: what goes to oC1 to oC3 is dropped, as with a target unset.
        if (number > 3)
            return Fail("colour output out of range");
        name = "oC" + Number(number);
        break;
    case ShaderRegister::DepthOut:
        name = "oDepth";
        DepthWritten = true;
        break;
    default:
        return Fail("destination register type " + Number(uint32_t(type)) + " is not drawn by this back end");
    }
    const std::string m = MaskText(mask);
    // The mask stands on both sides, as in "r0.xz = (...).xz", so the value passed in must be a
    // vec4 expression. The right side is evaluated in full before the store, so a register may be
    // both source and destination.
    Body += "    " + name + "." + m + " = (" + expression + ")." + m + ";\n";
    return true;
}

std::string Translator::Sample(uint32_t sampler, const std::string& coordinates, uint32_t controls)
{
    if (sampler >= 16)
        { Fail("sampler out of range"); return "vec4(0.0)"; }
    // Noted so that Run declares this sampler.
    Samplers |= 1u << sampler;
    const std::string name = "qv_Sampler" + Number(sampler);
    const uint32_t type = SamplerTypes[sampler];
    const std::string c = "(" + coordinates + ")";
    // Cube and volume textures need three coordinates, the rest two. The type comes from a dcl,
    // which therefore has to precede the sampling instruction.
    const std::string at = type == 3 || type == 4 ? c + ".xyz" : c + ".xy";
    // Projection divides by w, while bias passes w on as the offset to the mip level. If both bits
    // are set, projection is the one applied.
    if (controls & kShaderTexProject)
        return "texture(" + name + ", " + at + " / " + c + ".w)";
    if (controls & kShaderTexBias)
        return "texture(" + name + ", " + at + ", " + c + ".w)";
    return "texture(" + name + ", " + at + ")";
}

bool Translator::Instruction(uint32_t opcode, uint32_t controls, const uint32_t* words, uint32_t count)
{
    // Split the destination from the sources (vs_2_0 relative sources carry an address word).
    uint32_t destination = 0;
    Operand sources[4];
    uint32_t sourceCount = 0;
    uint32_t at = 0;
    const ShaderInstruction* instruction = FindShaderInstruction(opcode, Version);
    if (!instruction)
        return Fail("unknown instruction " + Number(opcode));
    // These two have their own word order, so they are handled before the general split: def has
    // the register and then four float words, dcl a usage word and then the register.
    if (opcode == kShaderOpcodeDcl || opcode == kShaderOpcodeDef)
    {
        if (count < (opcode == kShaderOpcodeDcl ? 2u : 5u))
            return Fail("short declaration");
        if (opcode == kShaderOpcodeDef)
        {
            std::string value = "vec4(";
            for (uint32_t i = 0; i < 4; ++i)
                value += FloatLiteral(words[1 + i]) + (i < 3 ? ", " : ")");
            const uint32_t number = words[0] & kShaderRegisterNumberMask;
            // The constant becomes a local such as "d5", declared in the body where the def
            // stands, and later reads of register 5 use that name.
            Defined[number] = "d" + Number(number);
            Body += "    vec4 d" + Number(number) + " = " + value + ";\n";
            return true;
        }
        const auto type = ShaderRegister(ShaderRegisterTypeOf(words[1]));
        const uint32_t number = words[1] & kShaderRegisterNumberMask;
        if (type == ShaderRegister::Sampler && number < 16)
            SamplerTypes[number] = (words[0] >> kShaderSamplerTypeShift) & 0xF;
        else if (type == ShaderRegister::Input && !Version.pixel && number < kGlShaderInputCount)
            Inputs[number] = uint16_t((words[0] & 0x1F) | (((words[0] >> kShaderUsageIndexShift) & 0xF) << 8));
        return true;
    }
    if (instruction->destination)
    {
        if (count == 0)
            return Fail("missing destination");
        destination = words[at++];
    }
    while (at < count && sourceCount < 4)
    {
        Operand& operand = sources[sourceCount++];
        operand.word = words[at++];
        // Version 1 has no extra word for a relative operand. Taking one there would swallow the
        // next operand.
        if ((operand.word & kShaderRelative) && Version.major >= 2 && at < count)
            operand.address = words[at++];
    }
    // Version 1 texture instructions name their register alone.
    const uint32_t destinationNumber = destination & kShaderRegisterNumberMask;
    if (sourceCount < instruction->sources)
        return Fail("missing source of " + std::string(instruction->name));
    std::string s[3];
    // A sampler register has no value to write as an expression; the texture instruction reads its
    // number from the word itself.
    for (uint32_t i = 0; i < sourceCount && i < 3; ++i)
        if (ShaderRegister(ShaderRegisterTypeOf(sources[i].word)) != ShaderRegister::Sampler)
            s[i] = Source(sources[i].word, sources[i].address);
    // Scalar instructions read the first component after the swizzle and spread the result over
    // all four.
    const auto scalar = [](const std::string& value) { return "(" + value + ").x"; };
    // Multiplies by a matrix whose rows lie in consecutive registers, starting with the second
    // source. All the dot products form one vec4 expression, so the destination may also be the
    // vector. Rows that do not exist are 0.0 and masked off: three rows give a mask of 7, so w is
    // kept.
    const auto matrix = [&](uint32_t rows, bool four) {
        std::string value = "vec4(";
        for (uint32_t row = 0; row < 4; ++row)
        {
            if (row < rows)
            {
                const std::string column = Source(sources[1].word, sources[1].address, int(row));
                value += four ? "dot(" + s[0] + ", " + column + ")"
                              : "dot((" + s[0] + ").xyz, (" + column + ").xyz)";
            }
            else
                value += "0.0";
            value += row < 3 ? ", " : ")";
        }
        return Write(destination, value, (1u << rows) - 1);
    };
    switch (opcode)
    {
    case 0: // nop
    case kShaderOpcodePhase:
        return true;
    case 1: // mov (into a0: vs_1_1 rounds down)
        if (!Version.pixel && ShaderRegister(ShaderRegisterTypeOf(destination)) == ShaderRegister::Address)
            return Write(destination, "floor(" + s[0] + ")");
        return Write(destination, s[0]);
    // Rounds to the nearest whole number, where mov into a0 rounds down: 1.75 gives 2 here and 1
    // there.
    case 46: // mova
        return Write(destination, "floor(" + s[0] + " + 0.5)");
    case 2:
        return Write(destination, s[0] + " + " + s[1]);
    case 3:
        return Write(destination, s[0] + " - " + s[1]);
    case 4:
        return Write(destination, s[0] + " * " + s[1] + " + " + s[2]);
    case 5:
        return Write(destination, s[0] + " * " + s[1]);
    case 6:
        return Write(destination, "vec4(1.0 / " + scalar(s[0]) + ")");
    case 7:
        // The absolute value is needed because inversesqrt is undefined for negative input.
        return Write(destination, "vec4(inversesqrt(abs(" + scalar(s[0]) + ")))");
    case 8:
        return Write(destination, "vec4(dot((" + s[0] + ").xyz, (" + s[1] + ").xyz))");
    case 9:
        return Write(destination, "vec4(dot(" + s[0] + ", " + s[1] + "))");
    case 10:
        return Write(destination, "min(" + s[0] + ", " + s[1] + ")");
    case 11:
        return Write(destination, "max(" + s[0] + ", " + s[1] + ")");
    case 12:
        // The comparison gives booleans, and vec4 turns them into 1.0 and 0.0 for each component.
        return Write(destination, "vec4(lessThan(" + s[0] + ", " + s[1] + "))");
    case 13:
        return Write(destination, "vec4(greaterThanEqual(" + s[0] + ", " + s[1] + "))");
    case 14: // exp
        return Write(destination, "vec4(exp2(" + scalar(s[0]) + "))");
    case 15: // log
    case 79: // logp
        return Write(destination, "vec4(log2(abs(" + scalar(s[0]) + ")))");
    case 78: // expp
        return Write(destination, "qv_Expp(" + scalar(s[0]) + ")");
    case 16:
        return Write(destination, "qv_Lit(" + s[0] + ")");
    case 17:
        return Write(destination, "vec4(1.0, (" + s[0] + ").y * (" + s[1] + ").y, (" + s[0] + ").z, (" + s[1] + ").w)");
    case 18:
        // The first source is the weight, and 1 selects the second source. GLSL's mix takes them
        // the other way round.
        return Write(destination, "mix(" + s[2] + ", " + s[1] + ", " + s[0] + ")");
    case 19:
        return Write(destination, "fract(" + s[0] + ")");
    case 20:
        return matrix(4, true);
    case 21:
        return matrix(3, true);
    case 22:
        return matrix(4, false);
    case 23:
        return matrix(3, false);
    case 24:
        return matrix(2, false);
    case 32:
        // pow is undefined for a negative base in GLSL, hence the absolute value.
        return Write(destination, "vec4(pow(abs(" + scalar(s[0]) + "), " + scalar(s[1]) + "))");
    case 33:
        return Write(destination, "vec4(cross((" + s[0] + ").xyz, (" + s[1] + ").xyz), 0.0)");
    case 35:
        return Write(destination, "abs(" + s[0] + ")");
    case 36:
        return Write(destination, "qv_Normalize(" + s[0] + ")");
    case 37: // sincos: x the cosine, y the sine
        // The mask of 3 leaves z and w of the destination as they were.
        return Write(destination, "vec4(cos(" + scalar(s[0]) + "), sin(" + scalar(s[0]) + "), 0.0, 0.0)", 3);
    case 80: // cnd
        // With a boolean vector mix selects for each component and does not blend. Exactly 0.5 is
        // not greater, so it takes the third source.
        return Write(destination, "mix(" + s[2] + ", " + s[1] + ", greaterThan(" + s[0] + ", vec4(0.5)))");
    case 88: // cmp
        // Zero counts as passing and takes the second source.
        return Write(destination, "mix(" + s[2] + ", " + s[1] + ", greaterThanEqual(" + s[0] + ", vec4(0.0)))");
    case 90: // dp2add
        return Write(destination, "vec4(dot((" + s[0] + ").xy, (" + s[1] + ").xy) + " + scalar(s[2]) + ")");
    case 65: // texkill
    {
        // Version 1 tests the first three texture coordinates of the stage, 2.0 the masked components.
        const auto type = ShaderRegister(ShaderRegisterTypeOf(destination));
        std::string value;
        // 7 stands for x, y and z.
        uint32_t mask = 7;
        if (Version.major < 2 && type == kShaderTexture)
        {
            if (destinationNumber >= 8)
                return Fail("texture register out of range");
            value = TexCoord(destinationNumber);
        }
        else
            value = Source((destination & ~(0xFFFu << kShaderSwizzleShift)) |
                               (kShaderSwizzleIdentity << kShaderSwizzleShift),
                           0);
        if (Version.major >= 2)
            mask = (destination >> kShaderWriteMaskShift) & 0xF;
        // One negative component is enough to drop the pixel. A mask of 3 on r0 gives "(r0).x <
        // 0.0 || (r0).y < 0.0", and an empty mask writes no test.
        std::string test;
        for (uint32_t i = 0; i < 4; ++i)
            if (mask & (1u << i))
                test += std::string(test.empty() ? "" : " || ") + "(" + value + ")." + kComponents[i] + " < 0.0";
        if (!test.empty())
            Body += "    if (" + test + ")\n        discard;\n";
        return true;
    }
    case 64: // texcoord (1.1 to 1.3), texcrd (1.4)
        if (Version.Number() < ShaderVersionNumber(1, 4))
        {
            if (destinationNumber >= 8)
                return Fail("texture register out of range");
            // Only three coordinates are taken, w is set to 1, and the result is held in 0 to 1.
            return Write(destination, "clamp(vec4(v_Tex[" + Number(destinationNumber) + "].xyz, 1.0), 0.0, 1.0)");
        }
        return Write(destination, s[0]);
    case kShaderOpcodeTex:
        // Before 1.4 the destination number is the stage, and so names the sampler and the
        // coordinates at once.
        if (Version.Number() < ShaderVersionNumber(1, 4))
        {
            if (destinationNumber >= 8)
                return Fail("texture register out of range");
            return Write(destination, Sample(destinationNumber, "v_Tex[" + Number(destinationNumber) + "]", 0));
        }
        // In 1.4 the coordinates come from the source, but the sampler is still the destination's
        // number.
        if (Version.major < 2)
            return Write(destination, Sample(destinationNumber, s[0], 0));
        // Version 2 names the sampler in the second source, and only here do the projection and
        // bias bits count.
        return Write(destination, Sample(sources[1].word & kShaderRegisterNumberMask, s[0], controls));
    case 67: // texbem
    case 68: // texbeml
    case 69: // texreg2ar
    case 70: // texreg2gb
    case 71: // texm3x2pad
    case 72: // texm3x2tex
    case 73: // texm3x3pad
    case 74: // texm3x3tex
    case 76: // texm3x3spec
    case 77: // texm3x3vspec
    case 82: // texreg2rgb
    case 83: // texdp3tex
    case 84: // texm3x2depth
    case 85: // texdp3
    case 86: // texm3x3
        return TextureAddress(opcode, destination, s);
    case 87: // texdepth: the depth is r5.x / r5.y, 1 where y is 0
        if (ShaderRegister(ShaderRegisterTypeOf(destination)) != ShaderRegister::Temp || destinationNumber >= kMaxTemps)
            return Fail("texdepth names a temporary register");
        {
            const std::string r = "r" + Number(destinationNumber);
            Body += "    oDepth.x = " + r + ".y == 0.0 ? 1.0 : " + r + ".x / " + r + ".y;\n";
        }
        DepthWritten = true;
        return true;
    case 89: // bem: the first source moved by the bump matrix of the destination's stage times the second
        if (destinationNumber >= 8)
            return Fail("bem destination out of range");
        // The mask of 3 confines the write to x and y.
        return Write(destination, "vec4((" + s[0] + ").xy + " + BumpOffset(destinationNumber, s[1]) + ", 0.0, 0.0)", 3);
    default:
        return Fail("instruction " + std::string(instruction->name) + " is not drawn by this back end");
    }
}

std::string Translator::BumpOffset(uint32_t stage, const std::string& value)
{
    // qv_BumpMatrix[stage] holds the stage's bump matrix as (00, 01, 10, 11).
    BumpUsed = true;
    // Multiplies the offset as a row vector by the 2x2 matrix. The matrix (0.5, 0, 0, 0.25) and
    // the offset (0.2, 0.4) give (0.1, 0.1).
    const std::string m = "qv_BumpMatrix[" + Number(stage) + "]";
    const std::string v = "(" + value + ")";
    return "vec2(" + m + ".x * " + v + ".x + " + m + ".z * " + v + ".y, " + m + ".y * " + v + ".x + " + m + ".w * " +
           v + ".y)";
}

// The texture-address instructions of pixel shaders 1.1 to 1.3: each samples (or computes) the stage its
// destination names from that stage's texture coordinates and a register written before.
bool Translator::TextureAddress(uint32_t opcode, uint32_t destination, const std::string* s)
{
    const uint32_t n = destination & kShaderRegisterNumberMask;
    if (ShaderRegister(ShaderRegisterTypeOf(destination)) != kShaderTexture || n >= 8)
        return Fail("texture-address instruction without a texture register");
    const std::string tc = TexCoord(n);
    // One row of a matrix product: the stage's coordinates are the row, and the source register is
    // the vector.
    const std::string row = "dot((" + tc + ").xyz, (" + s[0] + ").xyz)";
    // The last row of a matrix: the pad rows must name the registers just before it.
    const auto rows = [&](uint32_t kind, uint32_t count) {
        // With two pad rows at t1 and t2 the last one has to be t3: 1 + 2 and 2 + 1 must both
        // equal n. The count is cleared whether or not this holds, so the next matrix starts
        // afresh.
        const bool ok = PadKind == kind && PadCount == count && PadRows[0] + count == n &&
                        (count == 1 || PadRows[1] + 1 == n);
        PadCount = 0;
        return ok;
    };
    const auto pad = [&](uint32_t i) { return "pad" + Number(PadRows[i]); };
    switch (opcode)
    {
    case 67:
        return Write(destination, Sample(n, "vec4((" + tc + ").xy + " + BumpOffset(n, s[0]) + ", 0.0, 1.0)", 0));
    case 68:
    {
        // The third component of the source, scaled and offset by the stage's luminance values and
        // clamped, dims the sampled colour. Alpha is not dimmed.
        BumpUsed = true;
        const std::string l = "qv_BumpLuminance[" + Number(n) + "]";
        return Write(destination, "qv_Luminance(" +
                                      Sample(n, "vec4((" + tc + ").xy + " + BumpOffset(n, s[0]) + ", 0.0, 1.0)", 0) +
                                      ", clamp((" + s[0] + ").z * " + l + ".x + " + l + ".y, 0.0, 1.0))");
    }
    case 69:
        // Looks up with the source's alpha and red as coordinates; the next case uses green and
        // blue.
        return Write(destination, Sample(n, "vec4((" + s[0] + ").w, (" + s[0] + ").x, 0.0, 1.0)", 0));
    case 70:
        return Write(destination, Sample(n, "vec4((" + s[0] + ").y, (" + s[0] + ").z, 0.0, 1.0)", 0));
    case 82:
        return Write(destination, Sample(n, "vec4((" + s[0] + ").xyz, 1.0)", 0));
    case 71:
    case 73:
        // A two-row matrix takes one pad and a three-row matrix two, all of the same kind. The
        // limit also keeps PadRows from overflowing.
        if (PadCount >= (opcode == 71 ? 1u : 2u) || (PadCount > 0 && PadKind != opcode))
            return Fail("matrix rows out of order");
        PadKind = opcode;
        PadRows[PadCount++] = n;
        // A pad row only saves its dot product; its texture register is not written. The last row
        // of the matrix picks the value up.
        Body += "    pad" + Number(n) + " = " + row + ";\n";
        return true;
    case 72:
        if (!rows(71, 1))
            return Fail("texm3x2tex without its texm3x2pad row");
        return Write(destination, Sample(n, "vec4(" + pad(0) + ", " + row + ", 0.0, 1.0)", 0));
    case 84:
        if (!rows(71, 1))
            return Fail("texm3x2depth without its texm3x2pad row");
        // The braces keep w local, so the instruction can appear more than once. A w of 0 gives
        // the far depth 1 instead of dividing.
        Body += "    { float w = " + row + ";\n      oDepth.x = w == 0.0 ? 1.0 : " + pad(0) + " / w; }\n";
        DepthWritten = true;
        return true;
    case 74:
    case 76:
    case 77:
    case 86:
    {
        // Checked once for the four instructions that end a three-row matrix; the name is picked
        // just for the message.
        if (!rows(73, 2))
        {
            const char* name = opcode == 86 ? "texm3x3" : opcode == 74 ? "texm3x3tex"
                             : opcode == 76 ? "texm3x3spec" : "texm3x3vspec";
            return Fail(std::string(name) + " without its two texm3x3pad rows");
        }
        const std::string normal = "vec3(" + pad(0) + ", " + pad(1) + ", " + row + ")";
        if (opcode == 86)
            return Write(destination, "vec4(" + normal + ", 1.0)");
        if (opcode == 74)
            return Write(destination, Sample(n, "vec4(" + normal + ", 1.0)", 0));
        // The eye ray: a constant, or the w of the three rows' texture coordinates.
        const std::string eye = opcode == 76 ? "(" + s[1] + ").xyz"
                                             : "vec3(v_Tex[" + Number(PadRows[0]) + "].w, v_Tex[" +
                                                   Number(PadRows[1]) + "].w, " + tc + ".w)";
        // The normal need not have unit length, since qv_Reflect divides by its squared length.
        return Write(destination, Sample(n, "vec4(qv_Reflect(" + normal + ", " + eye + "), 1.0)", 0));
    }
    case 83:
        // The dot product is the only coordinate, so the lookup runs along one line of the
        // texture.
        return Write(destination, Sample(n, "vec4(" + row + ", 0.0, 0.0, 1.0)", 0));
    case 85:
        return Write(destination, "vec4(" + row + ")");
    default:
        return Fail("unknown texture-address instruction");
    }
}

bool Translator::Run(GlShaderTranslation& out)
{
    // Marks all registers as undeclared; a dcl overwrites its own entry.
    for (uint16_t& input : Inputs)
        input = kGlNoInput;
    if (Tokens.empty())
        return Fail("empty shader");
    // The high half tells the kind, 0xFFFE vertex and 0xFFFF pixel, and the low bytes hold major
    // and minor: 0xFFFE0101 is a vertex shader of version 1.1.
    const uint32_t versionWord = Tokens[0];
    const uint32_t kind = versionWord >> 16;
    if (kind != 0xFFFEu && kind != 0xFFFFu)
        return Fail("no version word");
    Version.pixel = kind == 0xFFFFu;
    Version.major = (versionWord >> 8) & 0xFF;
    Version.minor = versionWord & 0xFF;
    if (!IsSupportedShaderVersion(Version))
        return Fail("unsupported shader version");
    bool ended = false;
    // The step differs for each instruction, so i is moved on inside the loop.
    for (size_t i = 1; i < Tokens.size();)
    {
        const uint32_t word = Tokens[i];
        if (word == kEndWord)
        {
            ended = true;
            break;
        }
        const uint32_t opcode = word & kShaderOpcodeMask;
        if (opcode == kShaderOpcodeComment)
        {
            // Comments carry their own length: one with 3 words of content moves on by 4. Its
            // content must not be read as instructions.
            i += 1 + ((word >> kShaderCommentShift) & kShaderCommentMaxWords);
            continue;
        }
        const ShaderInstruction* instruction = FindShaderInstruction(opcode, Version);
        if (!instruction)
            return Fail("unknown instruction " + Number(opcode));
        // From version 2 on the instruction word holds its length; in version 1 it has to come
        // from the instruction table.
        const uint32_t length = Version.major >= 2 ? (word >> kShaderLengthShift) & 0xF : ShaderParameterCount(*instruction);
        // Instruction receives a bare pointer and a count, so the words have to be known to exist
        // before the call.
        if (i + 1 + length > Tokens.size())
            return Fail("instruction runs past the end");
        // Error is tested as well because Source can record a failure while the instruction itself
        // reports success. The general reason here is kept only if no exact one was recorded.
        if (!Instruction(opcode, (word >> kShaderControlShift) & 0xFF, Tokens.data() + i + 1, length) ||
            !Error.empty())
            return Fail("bad instruction");
        i += 1 + length;
    }
    // Tokens that just run out are refused even if every instruction before was good.
    if (!ended)
        return Fail("no end word");

    std::string text = "#version 450 core\n";
    if (!Version.pixel)
    {
        // The attribute location is the register number, so the caller binds each vertex element
        // by looking up its usage in the returned inputs. Undeclared registers get no attribute.
        for (uint32_t k = 0; k < kGlShaderInputCount; ++k)
            if (Inputs[k] != kGlNoInput)
                text += "layout(location = " + Number(k) + ") in vec4 i" + Number(k) + ";\n";
        // An index outside a uniform array is undefined in GLSL, and a relative index is known
        // only at run time. The helper gives zero there.
        text += "uniform vec4 qv_VsConst[" + Number(kGlVertexConstants) + "];\n"
                "uniform vec2 qv_PixelShift;\n"
                "out vec4 v_Colour0;\nout vec4 v_Colour1;\nout vec4 v_Tex[8];\nout float v_FogDepth;\n"
                "vec4 qv_VsC(int i) { return i >= 0 && i < " + Number(kGlVertexConstants) +
                " ? qv_VsConst[i] : vec4(0.0); }\n";
    }
    else
    {
        // The names and types of the varyings are the same as in the generated fixed-function
        // stages, so a translated stage can be linked with one of those.
        text += "in vec4 v_Colour0;\nin vec4 v_Colour1;\nin vec4 v_Tex[8];\nin float v_FogDepth;\n"
                "uniform vec4 qv_PsConst[" + Number(kGlPixelConstants) + "];\n"
                "uniform int qv_AlphaFunc;\nuniform float qv_AlphaRef;\n"
                "uniform int qv_FogOn;\nuniform vec4 qv_FogColour;\n"
                "out vec4 o_Colour;\n";
        if (BumpUsed)
            text += "uniform vec4 qv_BumpMatrix[8];\nuniform vec4 qv_BumpLuminance[8];\n";
        for (uint32_t n = 0; n < 16; ++n)
            if (Samplers & (1u << n))
                text += std::string("uniform ") +
                        (SamplerTypes[n] == 3 ? "samplerCube" : SamplerTypes[n] == 4 ? "sampler3D" : "sampler2D") +
                        " qv_Sampler" + Number(n) + ";\n";
    }
    const std::string prefix = Version.pixel ? "qv_Ps" : "qv_Vs";
    if (IntsRead)
        text += "uniform ivec4 " + prefix + "ConstI[" + Number(kGlIntConstants) + "];\n";
    if (BoolsRead)
        text += "uniform int " + prefix + "ConstB[" + Number(kGlBoolConstants) + "];\n";
    // The helpers guard the zero cases: dividing by 0, normalising a null vector and reflecting
    // about one return a defined value. qv_Lit limits the power to -128 to 128 and gives a
    // highlight only where both x and y are positive. qv_Expp of 2.5 gives 4 in x and 0.5 in y.
    text += "vec4 qv_Divide(vec4 v, float d) { return d != 0.0 ? v / d : v; }\n"
            "vec4 qv_Normalize(vec4 v) { float l = dot(v.xyz, v.xyz); return l > 0.0 ? v * inversesqrt(l) : v; }\n"
            "vec4 qv_Expp(float x) { return vec4(exp2(floor(x)), fract(x), exp2(x), 1.0); }\n"
            "vec4 qv_Luminance(vec4 c, float l) { return vec4(c.rgb * l, c.a); }\n"
            "vec3 qv_Reflect(vec3 n, vec3 e)\n"
            "{ float l = dot(n, n); return l > 0.0 ? 2.0 * n * dot(n, e) / l - e : -e; }\n"
            "vec4 qv_Lit(vec4 s)\n{\n"
            "    float d = max(s.x, 0.0);\n"
            "    float p = clamp(s.w, -128.0, 128.0);\n"
            "    return vec4(1.0, d, s.x > 0.0 && s.y > 0.0 ? pow(s.y, p) : 0.0, 1.0);\n}\n"
            "void main()\n{\n";
    // Locals start undefined in GLSL, so registers are cleared in case a shader reads one it has
    // not written or has written only in part.
    for (uint32_t n = 0; n < kMaxTemps; ++n)
        text += "    vec4 r" + Number(n) + " = vec4(0.0);\n";
    if (!Version.pixel)
        text += "    ivec4 a0 = ivec4(0);\n"
                "    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n    vec4 oFog = vec4(1.0);\n    vec4 oPts = vec4(1.0);\n"
                "    vec4 oD0 = vec4(1.0);\n    vec4 oD1 = vec4(0.0);\n"
                "    vec4 oT0 = vec4(0.0, 0.0, 0.0, 1.0), oT1 = oT0, oT2 = oT0, oT3 = oT0, oT4 = oT0, oT5 = oT0,"
                " oT6 = oT0, oT7 = oT0;\n";
    else
    {
        // Each texture register starts as its stage's coordinates, for shaders that read it
        // without loading it first.
        for (uint32_t n = 0; n < 8; ++n)
            text += "    vec4 t" + Number(n) + " = v_Tex[" + Number(n) + "];\n";
        // The depth starts as the pixel's own, so it has a defined value on every path, even where
        // an instruction writing it is masked off.
        text += "    vec4 oC0 = vec4(0.0), oC1 = oC0, oC2 = oC0, oC3 = oC0;\n    vec4 oDepth = vec4(gl_FragCoord.z);\n"
                "    float pad0 = 0.0, pad1 = 0.0, pad2 = 0.0, pad3 = 0.0;\n"
                "    float pad4 = 0.0, pad5 = 0.0, pad6 = 0.0, pad7 = 0.0;\n";
    }
    text += Body;
    if (!Version.pixel)
    {
        // The shift changes gl_Position, so it has to come after the copy from oPos.
        text += "    gl_Position = oPos;\n";
        text += GlslClipFix();
        // Clamped before interpolation, as the fixed-function stage does for lit colours.
        text += "    v_Colour0 = clamp(oD0, 0.0, 1.0);\n    v_Colour1 = clamp(oD1, 0.0, 1.0);\n";
        for (uint32_t n = 0; n < 8; ++n)
            text += "    v_Tex[" + Number(n) + "] = oT" + Number(n) + ";\n";
        // Here v_FogDepth carries a finished fog factor and not a depth. The reader has to know
        // which: the generated fragment stage does so through fog mode 5.
        text += "    v_FogDepth = oFog.x;\n";
    }
    else
    {
        // Version 1 pixel shaders leave their result in r0; version 2 has a colour output of its
        // own.
        text += std::string("    vec4 colour = ") + (Version.major >= 2 ? "oC0" : "r0") + ";\n";
        // The alpha test and fog of the pipeline still follow the pixel shader.
        text += "    float alpha = floor(clamp(colour.a, 0.0, 1.0) * 255.0 + 0.5);\n"
                "    bool pass = true;\n"
                "    switch (qv_AlphaFunc)\n    {\n"
                "    case 1: pass = false; break;\n"
                "    case 2: pass = alpha < qv_AlphaRef; break;\n"
                "    case 3: pass = alpha == qv_AlphaRef; break;\n"
                "    case 4: pass = alpha <= qv_AlphaRef; break;\n"
                "    case 5: pass = alpha > qv_AlphaRef; break;\n"
                "    case 6: pass = alpha != qv_AlphaRef; break;\n"
                "    case 7: pass = alpha >= qv_AlphaRef; break;\n"
                "    default: break;\n    }\n"
                "    if (!pass)\n        discard;\n"
                "    if (qv_FogOn != 0)\n"
                "        colour.rgb = mix(qv_FogColour.rgb, colour.rgb, clamp(v_FogDepth, 0.0, 1.0));\n"
                "    o_Colour = colour;\n";
        // Written only when needed, because a shader that sets its depth generally keeps the
        // hardware from testing depth before it runs.
        if (DepthWritten)
            text += "    gl_FragDepth = clamp(oDepth.x, 0.0, 1.0);\n";
    }
    text += "}\n";
    // The result is filled in only here, after everything has succeeded.
    out.pixel = Version.pixel;
    out.source = std::move(text);
    std::memcpy(out.inputs, Inputs, sizeof Inputs);
    out.samplers = Samplers;
    out.bump = BumpUsed;
    return true;
}
} // namespace

bool TranslateGlShader(const std::vector<uint32_t>& tokens, GlShaderTranslation& translation)
{
    // Clears what an earlier call left. On failure the source stays empty and error tells why, so
    // a caller cannot pick up half a shader.
    translation = GlShaderTranslation{};
    Translator translator(tokens);
    if (!translator.Run(translation))
    {
        translation.source.clear();
        translation.error = translator.Reason();
        return false;
    }
    return true;
}
} // namespace Platform
