/*
 * Translates shader assembly text into the token stream the device takes. AssembleShader gives the
 * source to an Assembler, which lowers its case and reads it line by line; the first instruction
 * must be the version, since later checks and encodings depend on it. Each instruction gathers its
 * operand words first, because the instruction token before them may have to state their number.
 * The finished stream goes through the device's own code check. The first failure stops the work
 * and leaves one message with its line number.
 */
#include "Platform/Gfx/GfxShaderAssembler.h"

#include <bit>
#include <cctype>
#include <charconv>

#include "Platform/Gfx/GfxShaderCheck.h"
#include "Platform/Gfx/GfxShaderTokens.h"
#include "Platform/Gfx/GfxTypes.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/FileStream.h"

namespace Platform
{
namespace
{
// Assembled vertex shaders may name this many constants; the device checks its own limit when it takes them.
constexpr uint32_t kAssemblerVertexConstants = 256;
constexpr uint32_t kFullMask = 0xFu;
constexpr uint32_t kTexkillOpcode = 65;

struct Usage
{
    std::string_view name;
    uint32_t value;
};
// Values are looked up by whole name, not by place in the table: 8 is absent, and "position" and
// "positiont" are separate entries.
constexpr Usage kUsages[] = {{"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},
                             {"psize", 4},    {"texcoord", 5},    {"tangent", 6},      {"binormal", 7},
                             {"positiont", 9}, {"color", 10},     {"fog", 11},         {"depth", 12}};
struct SamplerType
{
    std::string_view name;
    uint32_t value;
};
constexpr SamplerType kSamplerTypes[] = {{"2d", 2}, {"cube", 3}, {"volume", 4}};

// A register as named in the text, before any mask, swizzle or modifier. With relative set, number
// is the offset added to a0.x.
struct Operand
{
    ShaderRegister type = ShaderRegister::Temp;
    uint32_t number = 0;
    bool relative = false;
};

// Holds the state of one run, and Run resets none of it, so each source needs a fresh object.
class Assembler
{
  public:
    bool Run(std::string_view source);
    std::vector<uint32_t> Tokens;
    std::string Error;

  private:
    // Returns false so that callers can write return Fail(...). Code that asks whether Error is
    // empty depends on nothing being reported before the first failure.
    bool Fail(const std::string& reason)
    {
        Error = "line " + std::to_string(Line) + ": " + reason;
        return false;
    }
    bool ReadVersion(std::string_view text);
    bool ReadInstruction(std::string_view text);
    bool ReadRegister(std::string_view text, Operand& operand);
    bool CheckRange(const Operand& operand, bool destination);
    bool Destination(std::string_view text, uint32_t modifiers, uint32_t shift, uint32_t& token);
    bool Source(std::string_view text, std::vector<uint32_t>& words);
    bool Declaration(std::string_view suffix, const std::vector<std::string_view>& operands, std::vector<uint32_t>& words);
    bool Definition(const std::vector<std::string_view>& operands, std::vector<uint32_t>& words);

    ShaderVersion Version;
    bool HaveVersion = false;
    uint32_t Line = 0;
};

// The casts to unsigned char, here and at the other character tests, are needed because these
// functions are undefined for negative char values.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The whole text must be the number: signs, spaces, trailing letters and values beyond 32 bits are
// refused.
bool ReadNumber(std::string_view text, uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Position and colour letters are equal, so .xy and .rg mean the same. Any other letter gives -1,
// which callers must test before shifting by it.
int Component(char letter)
{
    switch (letter)
    {
    case 'x':
    case 'r':
        return 0;
    case 'y':
    case 'g':
        return 1;
    case 'z':
    case 'b':
        return 2;
    case 'w':
    case 'a':
        return 3;
    default:
        return -1;
    }
}

// Empty text gives no operands. An empty piece between two commas is kept and fails later, when it
// is read as a register or a value.
std::vector<std::string_view> SplitOperands(std::string_view text)
{
    std::vector<std::string_view> operands;
    while (!text.empty())
    {
        const size_t comma = text.find(',');
        operands.push_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return operands;
}

// Expects lower-case text without mask or modifiers. It settles only type and number; whether the
// version has that register is left to CheckRange.
bool Assembler::ReadRegister(std::string_view text, Operand& operand)
{
    struct Named
    {
        std::string_view name;
        ShaderRegister type;
        uint32_t number;
    };
    static constexpr Named kNamed[] = {{"opos", ShaderRegister::RasterOut, 0},
                                       {"ofog", ShaderRegister::RasterOut, 1},
                                       {"opts", ShaderRegister::RasterOut, 2},
                                       {"odepth", ShaderRegister::DepthOut, 0}};
    // These names have no number at the end, so they are compared whole before the prefixes are
    // tried.
    for (const Named& named : kNamed)
        if (text == named.name)
        {
            operand = {named.type, named.number, false};
            return true;
        }
    struct Prefix
    {
        std::string_view prefix;
        ShaderRegister vertex;
        ShaderRegister pixel;
    };
    static constexpr Prefix kPrefixes[] = {
        {"od", ShaderRegister::AttributeOut, ShaderRegister::AttributeOut},
        {"ot", ShaderRegister::Output, ShaderRegister::Output},
        {"oc", ShaderRegister::ColourOut, ShaderRegister::ColourOut},
        {"r", ShaderRegister::Temp, ShaderRegister::Temp},
        {"v", ShaderRegister::Input, ShaderRegister::Input},
        {"c", ShaderRegister::Const, ShaderRegister::Const},
        {"a", ShaderRegister::Address, ShaderRegister::Address},
        {"t", kShaderTexture, kShaderTexture},
        {"s", ShaderRegister::Sampler, ShaderRegister::Sampler},
        {"i", ShaderRegister::ConstInt, ShaderRegister::ConstInt},
        {"b", ShaderRegister::ConstBool, ShaderRegister::ConstBool},
    };
    // c[a0.x + n], c[a0.x], c[n]
    if (text.size() > 3 && text[0] == 'c' && text[1] == '[' && text.back() == ']')
    {
        std::string inside;
        // Spaces inside the brackets are dropped first: c[a0.x + 5] becomes a0.x+5, which gives
        // number 5 with relative set, while c[5] gives number 5 without it.
        for (char ch : text.substr(2, text.size() - 3))
            if (!std::isspace(static_cast<unsigned char>(ch)))
                inside += ch;
        operand = {ShaderRegister::Const, 0, false};
        std::string_view rest = inside;
        if (rest.starts_with("a0.x"))
        {
            operand.relative = true;
            rest.remove_prefix(4);
            if (rest.empty())
                return true;
            if (rest[0] != '+')
                return Fail("relative address \"" + std::string(text) + "\" is not a0.x + number");
            rest.remove_prefix(1);
        }
        // After a plus sign the number is required, so c[a0.x+] is an error, while c[a0.x] has
        // already returned with offset 0.
        if (!ReadNumber(rest, operand.number))
            return Fail("bad constant index in \"" + std::string(text) + "\"");
        return true;
    }
    // A digit must follow the prefix directly, so a word that merely starts with the same letter
    // is not taken for a register.
    for (const Prefix& prefix : kPrefixes)
        if (text.starts_with(prefix.prefix) && text.size() > prefix.prefix.size() &&
            std::isdigit(static_cast<unsigned char>(text[prefix.prefix.size()])))
        {
            // oT and the texture register t share a type number in the two kinds; vertex shaders have no t.
            if (prefix.prefix == "t" && !Version.pixel)
                break;
            operand = {Version.pixel ? prefix.pixel : prefix.vertex, 0, false};
            if (!ReadNumber(text.substr(prefix.prefix.size()), operand.number))
                return Fail("bad register number in \"" + std::string(text) + "\"");
            return true;
        }
    return Fail("unknown register \"" + std::string(text) + "\"");
}

// A register type with a count of 0 in this version and direction fails for every number. Every
// register that reaches ParameterToken has passed this check.
bool Assembler::CheckRange(const Operand& operand, bool destination)
{
    const uint32_t count = ShaderRegisterCount(Version, operand.type, destination, kAssemblerVertexConstants);
    if (operand.number >= count)
        return Fail("register " + std::to_string(operand.number) + " of type " + std::to_string(uint32_t(operand.type)) +
                    (destination ? " cannot be written" : " cannot be read") + " in this version");
    // For c[a0.x + n] only n can be checked here, since a0.x is known only when the shader runs.
    if (operand.relative && (Version.pixel || destination))
        return Fail("relative addressing is for vertex-shader constants");
    return true;
}

// The number is masked to its field, so it must have been range-checked first or a large one would
// turn into another register.
uint32_t ParameterToken(const Operand& operand)
{
    return kShaderParameterBit | ShaderRegisterTypeBits(operand.type) | (operand.number & kShaderRegisterNumberMask) |
           (operand.relative ? kShaderRelative : 0u);
}

// modifiers and shift come from the instruction's name, as in mul_x2_sat, but are stored in the
// destination word.
bool Assembler::Destination(std::string_view text, uint32_t modifiers, uint32_t shift, uint32_t& token)
{
    const size_t dot = text.find('.');
    Operand operand;
    if (!ReadRegister(text.substr(0, dot), operand) || !CheckRange(operand, true))
        return false;
    uint32_t mask = kFullMask;
    if (dot != std::string_view::npos)
    {
        mask = 0;
        int last = -1;
        for (char letter : text.substr(dot + 1))
        {
            const int component = Component(letter);
            // Letters must rise in the order x, y, z, w without repeats. An unknown letter is -1,
            // which is never above last, so the same test refuses it.
            if (component <= last)
                return Fail("bad write mask in \"" + std::string(text) + "\"");
            last = component;
            // One bit for each component: .xw gives 1 | 8 = 9, and no mask at all gives 15.
            mask |= 1u << component;
        }
        if (mask == 0)
            return Fail("empty write mask in \"" + std::string(text) + "\"");
    }
    token = ParameterToken(operand) | (mask << kShaderWriteMaskShift) | (modifiers << kShaderResultModifierShift) |
            (shift << kShaderShiftShift);
    return true;
}

// Appends one word, or two for a relative constant from version 2 on. The forms taken are -r0,
// 1-r0, r0_bx2 and r0.wzyx, with suffix and swizzle in either order.
bool Assembler::Source(std::string_view text, std::vector<uint32_t>& words)
{
    // Kept for the messages, since text is cut down from the front as it is read.
    const std::string whole(text);
    bool negate = false, complement = false;
    if (text.starts_with("-"))
    {
        negate = true;
        text = Trim(text.substr(1));
    }
    else if (text.starts_with("1-"))
    {
        complement = true;
        text = Trim(text.substr(2));
    }
    // The register runs to the first '.' or '_' outside brackets.
    size_t end = 0;
    // Counting brackets keeps the dot of a0.x within the register: in c[a0.x+3].x the name ends at
    // the second dot.
    int depth = 0;
    for (; end < text.size(); ++end)
    {
        const char ch = text[end];
        depth += ch == '[' ? 1 : ch == ']' ? -1 : 0;
        if (depth == 0 && (ch == '.' || ch == '_'))
            break;
    }
    Operand operand;
    if (!ReadRegister(text.substr(0, end), operand) || !CheckRange(operand, false))
        return false;
    uint32_t swizzle = kShaderSwizzleIdentity;
    std::string_view suffix;
    text.remove_prefix(end);
    while (!text.empty())
    {
        // The search starts at 1 to step over the separator that text begins with; part is what
        // lies between it and the next one.
        size_t next = text.find_first_of("._", 1);
        const std::string_view part = text.substr(1, next == std::string_view::npos ? std::string_view::npos : next - 1);
        if (text[0] == '.')
        {
            if (part.empty() || part.size() > 4)
                return Fail("bad swizzle in \"" + whole + "\"");
            swizzle = 0;
            for (size_t i = 0; i < 4; ++i)
            {
                // The last letter given fills the remaining places: .xy reads as xyyy, coded 0 + 4
                // + 16 + 64 = 0x54, and .w as wwww, coded 0xFF.
                const int component = Component(part[std::min(i, part.size() - 1)]);
                if (component < 0)
                    return Fail("bad swizzle in \"" + whole + "\"");
                swizzle |= uint32_t(component) << (2 * i);
            }
        }
        else if (!suffix.empty())
            return Fail("two source modifiers in \"" + whole + "\"");
        else
            suffix = part;
        text.remove_prefix(next == std::string_view::npos ? text.size() : next);
    }
    // Sign and suffix share one field, so each pair has a code of its own: -r0_bias is a single
    // modifier. The divide suffixes have no negated form and fail with a minus sign.
    ShaderSourceModifier modifier = ShaderSourceModifier::None;
    if (suffix.empty())
        modifier = negate ? ShaderSourceModifier::Negate : ShaderSourceModifier::None;
    else if (suffix == "bias")
        modifier = negate ? ShaderSourceModifier::BiasNegate : ShaderSourceModifier::Bias;
    else if (suffix == "bx2")
        modifier = negate ? ShaderSourceModifier::SignNegate : ShaderSourceModifier::Sign;
    else if (suffix == "x2")
        modifier = negate ? ShaderSourceModifier::Times2Negate : ShaderSourceModifier::Times2;
    else if (suffix == "abs")
        modifier = negate ? ShaderSourceModifier::AbsNegate : ShaderSourceModifier::Abs;
    else if (suffix == "dz" && !negate)
        modifier = ShaderSourceModifier::DivideZ;
    else if ((suffix == "dw" || suffix == "da") && !negate)
        modifier = ShaderSourceModifier::DivideW;
    else
        return Fail("unknown source modifier in \"" + whole + "\"");
    if (complement)
    {
        // The complement uses the same field, so it cannot be joined with a suffix.
        if (modifier != ShaderSourceModifier::None)
            return Fail("1- with another modifier in \"" + whole + "\"");
        modifier = ShaderSourceModifier::Complement;
    }
    if (modifier != ShaderSourceModifier::None && modifier != ShaderSourceModifier::Negate && !Version.pixel)
        return Fail("vertex shaders take only negation in \"" + whole + "\"");
    words.push_back(ParameterToken(operand) | (swizzle << kShaderSwizzleShift) |
                    (uint32_t(modifier) << kShaderSourceModifierShift));
    // From version 2 on the address register follows as a word of its own. Version 1 carries only
    // the relative bit, and an extra word there would be taken for the next operand.
    if (operand.relative && Version.major >= 2)
        words.push_back(kShaderParameterBit | ShaderRegisterTypeBits(ShaderRegister::Address)); // a0.x
    return true;
}

// Appends two words, the usage or sampler type first and then the register. suffix is what follows
// dcl_, and is empty for a plain dcl.
bool Assembler::Declaration(std::string_view suffix, const std::vector<std::string_view>& operands,
                            std::vector<uint32_t>& words)
{
    if (operands.size() != 1)
        return Fail("dcl takes one register");
    uint32_t usageWord = kShaderParameterBit;
    bool sampler = false;
    for (const SamplerType& type : kSamplerTypes)
        if (suffix == type.name)
        {
            usageWord |= type.value << kShaderSamplerTypeShift;
            sampler = true;
        }
    if (!sampler && !suffix.empty())
    {
        size_t digits = suffix.size();
        // Splits the index from the end of the name: texcoord3 becomes usage 5 with index 3, and
        // color without digits has index 0.
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(suffix[digits - 1])))
            --digits;
        uint32_t index = 0;
        if (digits < suffix.size() && !ReadNumber(suffix.substr(digits), index))
            return Fail("bad usage index");
        const Usage* usage = nullptr;
        for (const Usage& known : kUsages)
            if (suffix.substr(0, digits) == known.name)
                usage = &known;
        // Indices stop at 15, so texcoord16 is refused rather than spilling out of its field.
        if (!usage || index > 15)
            return Fail("unknown usage \"" + std::string(suffix) + "\"");
        usageWord |= usage->value | (index << kShaderUsageIndexShift);
    }
    const std::string_view text = operands[0];
    const size_t dot = text.find('.');
    Operand operand;
    if (!ReadRegister(text.substr(0, dot), operand) || !CheckRange(operand, false))
        return false;
    // A sampler type and a sampler register need each other. Without one, the register must be an
    // input, or a texture register in a pixel shader.
    if (sampler != (operand.type == ShaderRegister::Sampler) ||
        (!sampler && operand.type != ShaderRegister::Input && !(Version.pixel && operand.type == kShaderTexture)))
        return Fail("dcl of \"" + std::string(text) + "\" does not fit");
    if (!Version.pixel && suffix.empty())
        return Fail("a vertex-shader input is declared with its usage");
    uint32_t token = 0;
    uint32_t mask = kFullMask;
    if (dot != std::string_view::npos)
    {
        // The mask is read as a destination's; the register file is the input one.
        mask = 0;
        for (char letter : text.substr(dot + 1))
        {
            const int component = Component(letter);
            if (component < 0)
                return Fail("bad mask in \"" + std::string(text) + "\"");
            mask |= 1u << component;
        }
    }
    token = ParameterToken(operand) | (mask << kShaderWriteMaskShift);
    words.push_back(usageWord);
    words.push_back(token);
    return true;
}

// Appends five words: the constant and the bits of its four values.
bool Assembler::Definition(const std::vector<std::string_view>& operands, std::vector<uint32_t>& words)
{
    if (operands.size() != 5)
        return Fail("def takes a constant and four values");
    Operand operand;
    // ReadRegister and CheckRange leave their own message. The other two conditions do not, so the
    // general one is given only when Error is still empty.
    if (!ReadRegister(operands[0], operand) || operand.type != ShaderRegister::Const || operand.relative ||
        !CheckRange(operand, false))
        return Error.empty() ? Fail("def names a constant register") : false;
    words.push_back(ParameterToken(operand) | (kFullMask << kShaderWriteMaskShift));
    for (size_t i = 1; i < 5; ++i)
    {
        float value = 0;
        const std::string_view text = operands[i];
        // from_chars takes a minus sign but no plus sign, so a plus is stepped over.
        const char* begin = text.data() + (text.starts_with("+") ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return Fail("bad value \"" + std::string(text) + "\"");
        // The value is stored as its float bits: 1 becomes 0x3F800000.
        words.push_back(std::bit_cast<uint32_t>(value));
    }
    return true;
}

bool Assembler::ReadVersion(std::string_view text)
{
    if (text.size() != 6 || (text[2] != '_' && text[2] != '.') || text[4] != text[2] ||
        (!text.starts_with("vs") && !text.starts_with("ps")) || !std::isdigit(static_cast<unsigned char>(text[3])) ||
        !std::isdigit(static_cast<unsigned char>(text[5])))
        return Fail("the first instruction is the version, such as vs_1_1 or ps_2_0");
    Version.pixel = text[0] == 'p';
    Version.major = uint32_t(text[3] - '0');
    Version.minor = uint32_t(text[5] - '0');
    if (!IsSupportedShaderVersion(Version))
        return Fail("version " + std::string(text) + " is not assembled here");
    // Pushed at once, which makes the version the first token of the stream.
    Tokens.push_back(Version.pixel ? GfxPixelShaderVersion(Version.major, Version.minor)
                                   : GfxVertexShaderVersion(Version.major, Version.minor));
    HaveVersion = true;
    return true;
}

bool Assembler::ReadInstruction(std::string_view text)
{
    bool coIssue = false;
    if (text.starts_with("+"))
    {
        coIssue = true;
        text = Trim(text.substr(1));
        if (!Version.pixel || Version.major >= 2)
            return Fail("co-issue is for version 1 pixel shaders");
    }
    size_t space = 0;
    while (space < text.size() && !std::isspace(static_cast<unsigned char>(text[space])))
        ++space;
    const std::string_view mnemonic = text.substr(0, space);
    const std::vector<std::string_view> operands = SplitOperands(Trim(text.substr(space)));
    // Handled before the name is split at its underscore, since vs_1_1 has underscores of its own.
    // A version line given again later is looked up as an ordinary instruction.
    if (!HaveVersion)
        return ReadVersion(mnemonic) && (operands.empty() || Fail("the version takes no operands"));
    if (mnemonic == "phase" || mnemonic == "nop")
    {
        const ShaderInstruction* instruction = FindShaderInstruction(mnemonic, Version);
        if (!instruction)
            return Fail("\"" + std::string(mnemonic) + "\" is not in this version");
        // These have no operands, so the bare opcode is the whole instruction and its length field
        // stays 0 in any version.
        Tokens.push_back(instruction->opcode);
        return operands.empty() || Fail("\"" + std::string(mnemonic) + "\" takes no operands");
    }
    // The part before the first underscore selects the instruction and the rest holds its
    // modifiers: mul_x2_sat is mul with x2 and sat.
    const size_t underscore = mnemonic.find('_');
    std::string_view name = mnemonic.substr(0, underscore);
    std::string_view suffixes = underscore == std::string_view::npos ? std::string_view() : mnemonic.substr(underscore + 1);
    uint32_t controls = 0;
    if (name == "texldp" || name == "texldb")
    {
        // Both are texld with a control value in the instruction token, so the table is asked for
        // texld and not for the written name.
        controls = name == "texldp" ? kShaderTexProject : kShaderTexBias;
        name = "texld";
        if (Version.major < 2)
            return Fail("texldp and texldb are version 2 instructions");
    }
    const ShaderInstruction* instruction = FindShaderInstruction(name, Version);
    if (!instruction)
        return Fail("\"" + std::string(name) + "\" is not in this version");
    std::vector<uint32_t> words;
    if (instruction->opcode == kShaderOpcodeDcl)
    {
        if (!Declaration(suffixes, operands, words))
            return false;
    }
    else if (instruction->opcode == kShaderOpcodeDef)
    {
        // A suffix stops the test before Definition runs, so Error is still empty and the message
        // about the modifier is used.
        if (!suffixes.empty() || !Definition(operands, words))
            return Error.empty() ? Fail("def takes no modifier") : false;
    }
    else
    {
        uint32_t modifiers = 0, shift = 0;
        while (!suffixes.empty())
        {
            const size_t next = suffixes.find('_');
            const std::string_view part = suffixes.substr(0, next);
            struct Shift
            {
                std::string_view name;
                uint32_t value;
            };
            // The values are powers of two in four bits: x8 is 3 for 2 to the power 3, and d2 is
            // 15, that is -1, for a half.
            static constexpr Shift kShifts[] = {{"x2", 1}, {"x4", 2}, {"x8", 3}, {"d2", 15}, {"d4", 14}, {"d8", 13}};
            bool known = false;
            if (part == "sat")
                modifiers |= kShaderSaturate, known = true;
            else if (part == "pp")
                modifiers |= kShaderPartialPrecision, known = true;
            for (const Shift& s : kShifts)
                if (part == s.name && Version.pixel && Version.major < 2 && shift == 0)
                    shift = s.value, known = true;
            if (!known)
                return Fail("unknown instruction modifier \"" + std::string(part) + "\"");
            suffixes = next == std::string_view::npos ? std::string_view() : suffixes.substr(next + 1);
        }
        // texkill's register counts as a destination here, although it is only read.
        const size_t expected = (instruction->destination ? 1 : 0) + instruction->sources;
        if (operands.size() != expected)
            return Fail("\"" + std::string(name) + "\" takes " + std::to_string(expected) + " operands");
        size_t first = 0;
        if (instruction->destination)
        {
            uint32_t token = 0;
            if (instruction->opcode == kTexkillOpcode)
            {
                // texkill tests a register it reads, written in the destination's place.
                Operand operand;
                if (!ReadRegister(operands[0], operand) || !CheckRange(operand, false))
                    return false;
                // Checked as a read and stored with a full mask. The operand goes to ReadRegister
                // whole, so a written mask is refused as a bad number.
                token = ParameterToken(operand) | (kFullMask << kShaderWriteMaskShift);
            }
            else if (!Destination(operands[0], modifiers, shift, token))
                return false;
            words.push_back(token);
            first = 1;
        }
        // Remembered so that the count of constants below sees the source words and not the
        // destination.
        const size_t sourcesAt = words.size();
        for (size_t i = first; i < operands.size(); ++i)
            if (!Source(operands[i], words))
                return false;
        const uint32_t readLimit = ShaderConstantReadLimit(Version);
        // A limit of 0 means that the version sets none.
        if (readLimit != 0 && ShaderConstantsRead(words.data() + sourcesAt, words.size() - sourcesAt) > readLimit)
            return Fail("this version reads at most " + std::to_string(readLimit) +
                        " constant registers in one instruction");
    }
    uint32_t word = instruction->opcode | (controls << kShaderControlShift) | (coIssue ? kShaderCoIssue : 0u);
    // The length counts the words after this token, address words included: mov r0, c[a0.x+3] in
    // vs_2_0 has a destination, a source and an address word, so 3. Version 1 tokens carry no
    // length.
    if (Version.major >= 2)
        word |= uint32_t(words.size()) << kShaderLengthShift;
    Tokens.push_back(word);
    Tokens.insert(Tokens.end(), words.begin(), words.end());
    return true;
}

bool Assembler::Run(std::string_view source)
{
    // All names in the tables are lower case, so oPos and OPOS both match. The views used below
    // point into this copy, which must outlive the loop, and messages quote the lowered text.
    std::string lower(source);
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    std::string_view rest = lower;
    while (!rest.empty() || Line == 0)
    {
        ++Line;
        const size_t newline = rest.find('\n');
        std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // A sign that is not found gives the largest position, so the smaller of the two is where
        // the first comment starts, or the whole line if there is none.
        const size_t comment = std::min(line.find(';'), line.find("//"));
        line = Trim(line.substr(0, comment));
        if (!line.empty() && !ReadInstruction(line))
            return false;
        if (rest.empty())
            break;
    }
    if (!HaveVersion)
        return Fail("no version instruction");
    // The check below reads a finished stream, so the end token has to be in place first.
    Tokens.push_back(kGfxShaderEndToken);
    std::string checked;
    // The temporary byte copy lives until the whole condition has been evaluated, so the pointer
    // stays valid during the call. A failure here is reported with the number of the last line
    // read, not of the instruction at fault.
    if (!GfxSucceeded(CheckShaderCode(ShaderTokenBytes(Tokens).data(), Tokens.size() * 4, Version.pixel,
                                      kAssemblerVertexConstants, &checked)))
        return Fail("the stream fails the device's check: " + checked);
    return true;
}
} // namespace

// tokens is empty after a failure and error is empty after a success, so no half-built stream
// reaches the caller.
bool AssembleShader(std::string_view source, std::vector<uint32_t>& tokens, std::string& error)
{
    Assembler assembler;
    tokens.clear();
    if (!assembler.Run(source))
    {
        error = assembler.Error;
        return false;
    }
    tokens = std::move(assembler.Tokens);
    error.clear();
    return true;
}

bool AssembleShaderFromFile(std::string_view path, std::vector<uint32_t>& tokens, std::string& error)
{
    tokens.clear();
    FileStream stream;
    std::string text;
    // A size of -1 stands for a file that did not open and leads to the same message as a short
    // read.
    const int64_t size = stream.Open(path, FileAccess::Read) ? stream.Size() : -1;
    if (size >= 0)
    {
        text.resize(size_t(size));
        if (stream.Read(text.data(), text.size()) == text.size())
            return AssembleShader(text, tokens, error);
    }
    error = "cannot read " + std::string(path);
    return false;
}

// Writes each token lowest byte first, whatever the byte order of the machine.
std::vector<uint8_t> ShaderTokenBytes(const std::vector<uint32_t>& tokens)
{
    std::vector<uint8_t> bytes(tokens.size() * 4);
    for (size_t i = 0; i < tokens.size(); ++i)
        StoreLittleEndian(bytes.data() + 4 * i, tokens[i], 4);
    return bytes;
}
} // namespace Platform
