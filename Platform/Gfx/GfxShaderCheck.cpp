/*
 * Walks a stream of shader words from the version word to the end word and refuses it at the first
 * thing that does not fit the version. CheckShaderCode turns the caller's bytes into words,
 * compares the shader kind, and hands them to a Checker. Run reads the version first, because the
 * register files, the instruction set and the length rule depend on it, then steps over comments
 * and passes other words to Instruction. The steps share the cursor At, and a failure leaves its
 * reason and word index in Error.
 */
#include "Platform/Gfx/GfxShaderCheck.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Platform/Gfx/GfxShaderTokens.h"
#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// Sampler texture types of dcl: 2D, cube, volume.
constexpr uint32_t kSamplerTypeFirst = 2, kSamplerTypeLast = 4;
// Compared as a plain number, so each source modifier numbered up to AbsNegate passes.
constexpr uint32_t kLargestSourceModifier = uint32_t(ShaderSourceModifier::AbsNegate);
// The field is four bits wide, so this refuses 8 to 15.
constexpr uint32_t kLargestResultModifier = 7;

// Serves one walk over one stream. It keeps a reference to the words, so the vector must outlive
// it.
class Checker
{
  public:
    Checker(const std::vector<uint32_t>& words, uint32_t constantLimit) : Words(words), ConstantLimit(constantLimit) {}

    bool Run();
    std::string Error;

  private:
    // Returns false so that a check can fail and leave in one statement. The message ends with the
    // current At, so where the cursor stands when this is called decides which word the reader is
    // sent to. Text beyond the buffer is cut off.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[200];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        Error = text;
        Error += " (word " + std::to_string(At) + ")";
        return false;
    }
    bool Register(uint32_t parameter, bool destination, const char* role);
    bool Destination(uint32_t parameter, const ShaderInstruction& instruction);
    bool Source(uint32_t& used);
    bool Instruction(uint32_t word);

    const std::vector<uint32_t>& Words;
    uint32_t ConstantLimit;
    ShaderVersion Version;
    size_t At = 0;
};

// The count depends on the version and on whether the register is written or read. Valid numbers
// run from 0 to count - 1, so a count of 0 refuses the whole type.
bool Checker::Register(uint32_t parameter, bool destination, const char* role)
{
    if (!(parameter & kShaderParameterBit))
        return Fail("%s word 0x%08x is not a parameter", role, parameter);
    const ShaderRegister type = ShaderRegister(ShaderRegisterTypeOf(parameter));
    const uint32_t number = parameter & kShaderRegisterNumberMask;
    const uint32_t count = ShaderRegisterCount(Version, type, destination, ConstantLimit);
    if (number >= count)
        return Fail("%s register %u of type %u is outside its file of %u", role, number, uint32_t(type), count);
    return true;
}

// Checks the word but leaves the cursor alone; Instruction steps past it.
bool Checker::Destination(uint32_t parameter, const ShaderInstruction& instruction)
{
    // texkill names the register it tests in the destination's place.
    const bool read = instruction.opcode == 65;
    if (!Register(parameter, !read, "destination"))
        return false;
    if (parameter & kShaderRelative)
        return Fail("relative addressing of a destination");
    if (((parameter >> kShaderWriteMaskShift) & 0xFu) == 0)
        return Fail("empty write mask");
    if (((parameter >> kShaderResultModifierShift) & 0xFu) > kLargestResultModifier)
        return Fail("unknown result modifier");
    if (((parameter >> kShaderShiftShift) & 0xFu) != 0 && !(Version.pixel && Version.major < 2))
        return Fail("result shift outside a version 1 pixel shader");
    return true;
}

// Checks the source at the cursor, which the caller must have found to lie before the last word.
// It moves At and used together by one word, or by two when an address word follows: c[a0.x + 3]
// takes one word in vs_1_1 and two in vs_2_0.
bool Checker::Source(uint32_t& used)
{
    const uint32_t parameter = Words[At];
    if (!Register(parameter, false, "source"))
        return false;
    if (((parameter >> kShaderSourceModifierShift) & 0xFu) > kLargestSourceModifier)
        return Fail("unknown source modifier");
    ++At;
    ++used;
    if (parameter & kShaderRelative)
    {
        if (Version.pixel || ShaderRegister(ShaderRegisterTypeOf(parameter)) != ShaderRegister::Const)
            return Fail("relative addressing outside vertex-shader constants");
        // Version 1.1 takes a0.x implicitly; 2.0 names the address register in a word of its own.
        if (Version.major >= 2)
        {
            // The address word may not be the last one, since that place is left for the end word.
            if (At + 1 >= Words.size())
                return Fail("relative address past the end");
            if (ShaderRegister(ShaderRegisterTypeOf(Words[At])) != ShaderRegister::Address ||
                !Register(Words[At], false, "address"))
                return Fail("relative address is not the address register");
            ++At;
            ++used;
        }
    }
    return true;
}

// Takes the instruction word at the cursor and, on success, leaves At on the word after its last
// parameter. The words met are counted in used, to be compared with the length the instruction
// states.
bool Checker::Instruction(uint32_t word)
{
    const size_t start = At;
    const uint32_t opcode = word & kShaderOpcodeMask;
    if (word & kShaderParameterBit)
        return Fail("parameter word 0x%08x where an instruction belongs", word);
    if (word & (1u << 28))
        return Fail("predicated instruction");
    if ((word & kShaderCoIssue) && !(Version.pixel && Version.major < 2))
        return Fail("co-issue outside a version 1 pixel shader");
    const ShaderInstruction* instruction = FindShaderInstruction(opcode, Version);
    if (!instruction)
        return Fail("instruction %u is not in this version", opcode);
    const uint32_t length = (word >> kShaderLengthShift) & 0xFu;
    const uint32_t controls = (word >> kShaderControlShift) & 0xFFu;
    if (controls != 0 && !(opcode == kShaderOpcodeTex && Version.major >= 2 && controls <= kShaderTexBias))
        return Fail("instruction %u with controls %u", opcode, controls);
    // This count comes from the instruction alone and knows nothing of address words, which is why
    // the source loop tests the bounds again. With 10 words and At at 6, three words follow, so at
    // most two may be parameters.
    const uint32_t implied = ShaderParameterCount(*instruction);
    // The end word must still follow the whole instruction.
    if (implied >= Words.size() - 1 - At)
        return Fail("instruction %u runs past the end", opcode);
    ++At;
    uint32_t used = 0;
    if (opcode == kShaderOpcodeDcl)
    {
        // Reading both words here relies on the implied count of a declaration being at least 2.
        const uint32_t usage = Words[At], target = Words[At + 1];
        if (!(usage & kShaderParameterBit))
            return Fail("declaration without its usage word");
        // Moved on first, so that the failures below name the register word.
        At += 1;
        if (!(target & kShaderParameterBit))
            return Fail("declaration without its register");
        const ShaderRegister type = ShaderRegister(ShaderRegisterTypeOf(target));
        if (type == ShaderRegister::Sampler)
        {
            const uint32_t textureType = (usage >> kShaderSamplerTypeShift) & 0xFu;
            if (textureType < kSamplerTypeFirst || textureType > kSamplerTypeLast)
                return Fail("sampler declaration of texture type %u", textureType);
        }
        else if (type != ShaderRegister::Input && !(Version.pixel && type == kShaderTexture))
            return Fail("declaration of register type %u", uint32_t(type));
        if (!Register(target, false, "declared"))
            return false;
        At += 1;
        used = 2;
    }
    else if (opcode == kShaderOpcodeDef)
    {
        const uint32_t target = Words[At];
        if (ShaderRegister(ShaderRegisterTypeOf(target)) != ShaderRegister::Const)
            return Fail("definition of a register that is not a constant");
        if (!Register(target, false, "defined"))
            return false;
        At += 5; // the four values are any bits
        used = 5;
    }
    else
    {
        if (instruction->destination)
        {
            if (!Destination(Words[At], *instruction))
                return false;
            ++At;
            ++used;
        }
        // The span from here to the cursor includes address words and goes to ShaderConstantsRead
        // whole.
        const size_t sourcesAt = At;
        for (uint32_t i = 0; i < instruction->sources; ++i)
        {
            if (At >= Words.size() - 1)
                return Fail("instruction %u runs past the end", opcode);
            if (!Source(used))
                return false;
        }
        const uint32_t constants = ShaderConstantsRead(Words.data() + sourcesAt, At - sourcesAt);
        // A limit of 0 means that no limit is applied.
        const uint32_t readLimit = ShaderConstantReadLimit(Version);
        if (readLimit != 0 && constants > readLimit)
            return Fail("instruction %u reads %u constant registers, the version takes %u", opcode, constants,
                        readLimit);
    }
    // From version 2 the stated length must match exactly; version 1 may also leave it 0. An
    // instruction with a destination and two plain sources uses 3 words, so vs_2_0 needs 3 while
    // vs_1_1 takes 0 or 3.
    if (Version.major >= 2 ? length != used : (length != 0 && length != used))
    {
        // Back to the instruction word, which holds the wrong length, so that the message points
        // there.
        At = start;
        return Fail("instruction %u says %u words", opcode, length);
    }
    return true;
}

bool Checker::Run()
{
    if (Words.size() < 2)
        return Fail("shorter than a version and an end word");
    const uint32_t version = Words[0];
    // The high half gives the kind and the low bytes the version: 0xFFFE0101 is vertex 1.1,
    // 0xFFFF0200 is pixel 2.0.
    Version.pixel = (version >> 16) == 0xFFFFu;
    Version.major = (version >> 8) & 0xFFu;
    Version.minor = version & 0xFFu;
    if (((version >> 16) != 0xFFFEu && (version >> 16) != 0xFFFFu) || !IsSupportedShaderVersion(Version))
        return Fail("version word 0x%08x is not one the device takes", version);
    At = 1;
    while (At < Words.size())
    {
        const uint32_t word = Words[At];
        if (word == kGfxShaderEndToken)
        {
            if (At + 1 != Words.size())
                return Fail("words after the end word");
            return true;
        }
        if ((word & kShaderOpcodeMask) == kShaderOpcodeComment && !(word & kShaderParameterBit))
        {
            const uint32_t count = (word >> kShaderCommentShift) & kShaderCommentMaxWords;
            // The skipped words are not looked at, but one word must remain after them. A comment
            // of 3 words at word 1 continues at word 5.
            if (count >= Words.size() - 1 - At)
                return Fail("comment of %u words runs past the end", count);
            At += 1 + count;
            continue;
        }
        if (!Instruction(word))
            return false;
    }
    return Fail("no end word");
}
} // namespace

// The error pointer may be null, and its string is left untouched on success. Exceptions,
// including one from copying the reason, end as kGfxOutOfMemory.
GfxResult CheckShaderCode(const void* code, size_t bytes, bool pixel, uint32_t vertexConstantLimit,
                          std::string* error) noexcept
{
    try
    {
        std::string reason;
        if (!code || bytes == 0 || bytes % 4 != 0)
            reason = "not a whole number of words";
        else
        {
            std::vector<uint32_t> words(bytes / 4);
            for (size_t i = 0; i < words.size(); ++i)
                words[i] = uint32_t(LoadLittleEndian(static_cast<const uint8_t*>(code) + 4 * i, 4));
            // Run accepts either kind, so a mismatch with the caller's has to be caught here.
            if (words[0] >> 16 != (pixel ? 0xFFFFu : 0xFFFEu))
                reason = pixel ? "not a pixel shader" : "not a vertex shader";
            else
            {
                Checker checker(words, vertexConstantLimit);
                if (!checker.Run())
                    reason = checker.Error;
            }
        }
        // An empty reason stands for success; Fail always writes at least the word index.
        if (reason.empty())
            return kGfxOk;
        if (error)
            *error = reason;
        return kGfxInvalidCall;
    }
    catch (...)
    {
        if (error)
            error->clear();
        return kGfxOutOfMemory;
    }
}
} // namespace Platform
