/*
 * Turns the device's vertex format into a list of GL vertex attributes, each with a location, a
 * component form, a stream and a byte offset. The source is a vertex declaration if one is set,
 * otherwise a flexible vertex format code, whose offsets have to be worked out by walking its
 * bits. One entry point places attributes at the fixed pipeline's locations and records which
 * inputs exist; the other places them at a vertex shader's input registers, matching on usage and
 * usage index. Both clear the layout first, and after a false return it may be partly filled.
 */
#include "Platform/Gfx/Gl/GlVertexLayout.h"

#include <utility>

namespace Platform
{
namespace
{
// Flexible vertex format bits.
constexpr uint32_t kFvfPositionMask = 0x400E;
constexpr uint32_t kFvfXyz = 0x002;
constexpr uint32_t kFvfXyzRhw = 0x004;
// Blend positions step by two, from 0x006 for one beta to 0x00E for five; FromFvf derives the beta
// count from that spacing.
constexpr uint32_t kFvfXyzB1 = 0x006;
constexpr uint32_t kFvfXyzB5 = 0x00E;
// Shares its low bits with kFvfXyz, so kFvfPositionMask has to include 0x4000 to tell the two
// apart.
constexpr uint32_t kFvfXyzw = 0x4002;
constexpr uint32_t kFvfNormal = 0x010;
constexpr uint32_t kFvfPointSize = 0x020;
constexpr uint32_t kFvfDiffuse = 0x040;
constexpr uint32_t kFvfSpecular = 0x080;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfLastBetaUbyte4 = 0x1000;
constexpr uint32_t kFvfLastBetaColour = 0x8000;

// Declaration usages.
constexpr uint8_t kUsagePosition = 0;
constexpr uint8_t kUsageBlendWeight = 1;
constexpr uint8_t kUsageBlendIndices = 2;
constexpr uint8_t kUsageNormal = 3;
constexpr uint8_t kUsagePointSize = 4;
constexpr uint8_t kUsageTexCoord = 5;
constexpr uint8_t kUsagePositionT = 9;
constexpr uint8_t kUsageColour = 10;

// How GL reads one element, in the terms glVertexAttribPointer takes.
struct TypeForm
{
    // A component count from 1 to 4, or the enum GL_BGRA, so it cannot be used as a number without
    // testing for that value.
    GLint size;
    GLenum type;
    GLboolean normalized;
    uint32_t bytes;
};

// Declaration types 0 to 16.
bool DescribeType(uint8_t type, TypeForm& form)
{
    // Indexed directly by the declaration type, so the order of rows matters. Type 4 is a colour
    // stored blue first: GL_BGRA swaps it to red first, and GL accepts that size only with
    // normalized set.
    static const TypeForm kForms[] = {
        {1, GL_FLOAT, GL_FALSE, 4},
        {2, GL_FLOAT, GL_FALSE, 8},
        {3, GL_FLOAT, GL_FALSE, 12},
        {4, GL_FLOAT, GL_FALSE, 16},
        {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4},
        {4, GL_UNSIGNED_BYTE, GL_FALSE, 4},
        {2, GL_SHORT, GL_FALSE, 4},
        {4, GL_SHORT, GL_FALSE, 8},
        {4, GL_UNSIGNED_BYTE, GL_TRUE, 4},
        {2, GL_SHORT, GL_TRUE, 4},
        {4, GL_SHORT, GL_TRUE, 8},
        {2, GL_UNSIGNED_SHORT, GL_TRUE, 4},
        {4, GL_UNSIGNED_SHORT, GL_TRUE, 8},
        {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, 4},
        {4, GL_INT_2_10_10_10_REV, GL_TRUE, 4},
        {2, GL_HALF_FLOAT, GL_FALSE, 4},
        {4, GL_HALF_FLOAT, GL_FALSE, 8},
    };
    if (type >= sizeof kForms / sizeof kForms[0])
        return false;
    form = kForms[type];
    return true;
}

// Does not advance any offset; FromFvf keeps its own running total after each call.
void Add(GlVertexLayout& layout, uint32_t location, const TypeForm& form, uint32_t stream, uint32_t offset)
{
    GlVertexAttribute attribute;
    attribute.location = location;
    attribute.size = form.size;
    attribute.type = form.type;
    attribute.normalized = form.normalized;
    attribute.stream = stream;
    attribute.offset = offset;
    layout.attributes.push_back(attribute);
}

// All elements come from stream 0, packed in the fixed order of the blocks below, so moving a
// block would shift every later offset. For example 0x152 gives position at 0, normal at 12,
// diffuse at 24 and one two-float coordinate set at 28, ending at 36. A code with no recognised
// position type is refused.
bool FromFvf(uint32_t fvf, GlVertexLayout& layout)
{
    uint32_t offset = 0;
    const uint32_t position = fvf & kFvfPositionMask;
    const TypeForm colour{GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    if (position == kFvfXyzRhw)
    {
        Add(layout, kGlLocationPosition, {4, GL_FLOAT, GL_FALSE, 16}, 0, 0);
        layout.transformed = true;
        offset = 16;
    }
    else if (position == kFvfXyzw)
    {
        Add(layout, kGlLocationPosition, {4, GL_FLOAT, GL_FALSE, 16}, 0, 0);
        offset = 16;
    }
    else if (position == kFvfXyz || (position >= kFvfXyzB1 && position <= kFvfXyzB5))
    {
        Add(layout, kGlLocationPosition, {3, GL_FLOAT, GL_FALSE, 12}, 0, 0);
        offset = 12;
        // 0x006 gives 1 beta, 0x00A gives 3 and 0x00E gives 5.
        uint32_t betas = position == kFvfXyz ? 0 : (position - kFvfXyzB1) / 2 + 1;
        // Either flag means the last beta is four packed bytes of blend indices, not a float
        // weight.
        const bool packedLast = (fvf & (kFvfLastBetaUbyte4 | kFvfLastBetaColour)) != 0;
        uint32_t weights = packedLast && betas > 0 ? betas - 1 : betas;
        // An attribute holds at most four components, so with five float betas the fifth is not
        // read.
        if (weights > 4)
            weights = 4;
        if (weights > 0)
            Add(layout, kGlLocationBlendWeight, {GLint(weights), GL_FLOAT, GL_FALSE, 0}, 0, offset);
        layout.blendWeights = weights;
        // Counts the betas present, not the clamped weights, so an unread fifth one is still
        // stepped over. Five betas with a packed last one put the indices at 12 + 16 = 28 and the
        // next element at 32.
        offset += 4 * (packedLast && betas > 0 ? betas - 1 : betas);
        if (packedLast && betas > 0)
        {
            // The colour form reaches the shader reordered and scaled to 0..1, the byte form as
            // plain values 0 to 255.
            const bool asColour = (fvf & kFvfLastBetaColour) != 0;
            Add(layout, kGlLocationBlendIndices,
                asColour ? colour : TypeForm{4, GL_UNSIGNED_BYTE, GL_FALSE, 4}, 0, offset);
            layout.blendIndices = true;
            offset += 4;
        }
    }
    else
        return false;
    if (fvf & kFvfNormal)
    {
        Add(layout, kGlLocationNormal, {3, GL_FLOAT, GL_FALSE, 12}, 0, offset);
        layout.normal = true;
        offset += 12;
    }
    if (fvf & kFvfPointSize)
    {
        Add(layout, kGlLocationPointSize, {1, GL_FLOAT, GL_FALSE, 4}, 0, offset);
        offset += 4;
    }
    if (fvf & kFvfDiffuse)
    {
        Add(layout, kGlLocationColour0, colour, 0, offset);
        layout.colour0 = true;
        offset += 4;
    }
    if (fvf & kFvfSpecular)
    {
        Add(layout, kGlLocationColour1, colour, 0, offset);
        layout.colour1 = true;
        offset += 4;
    }
    const uint32_t sets = (fvf >> kFvfTexCountShift) & 0xF;
    // The count field can say up to 15; refusing more than kGfxStageCount also bounds the index
    // into texCoordSizes below.
    if (sets > kGfxStageCount)
        return false;
    for (uint32_t set = 0; set < sets; ++set)
    {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static const uint8_t kSizes[] = {2, 3, 4, 1};
        // With 0x0004 in the upper half, set 0 has code 0 and takes two floats, while set 1 has
        // code 1 and takes three.
        const uint8_t size = kSizes[(fvf >> (16 + 2 * set)) & 3];
        Add(layout, kGlLocationTexCoord0 + set, {size, GL_FLOAT, GL_FALSE, 0}, 0, offset);
        layout.texCoordSizes[set] = size;
        offset += 4u * size;
    }
    return true;
}

// Offsets and streams are taken from the elements as given. An unknown type or a stream of 16 or
// more fails the whole layout, even on an element whose usage would have been skipped.
bool FromDeclaration(const GfxVertexDeclaration& declaration, GlVertexLayout& layout)
{
    for (const GfxVertexElement& element : declaration.Elements())
    {
        TypeForm form{};
        // Tested before the type lookup, so an unused entry is passed over instead of failing the
        // layout.
        if (element.type == kGfxDeclarationTypeUnused)
            continue;
        if (!DescribeType(element.type, form) || element.stream >= 16)
            return false;
        // GL_BGRA is a large enum value, so it is turned into the four components it stands for
        // before being stored as a size.
        const uint32_t components = form.size == GL_BGRA ? 4 : uint32_t(form.size);
        // kGlLocationCount means no location: a usage or usage index that the switch does not
        // place keeps it, and the element is dropped after the switch.
        uint32_t location = kGlLocationCount;
        switch (element.usage)
        {
        case kUsagePosition:
        case kUsagePositionT:
            if (element.usageIndex == 0)
            {
                location = kGlLocationPosition;
                layout.transformed = element.usage == kUsagePositionT;
            }
            break;
        case kUsageBlendWeight:
            location = element.usageIndex == 0 ? kGlLocationBlendWeight : kGlLocationCount;
            // A second weight set has no location, so it must leave the count recorded for set 0
            // alone.
            layout.blendWeights = location == kGlLocationBlendWeight ? components : layout.blendWeights;
            break;
        case kUsageBlendIndices:
            location = element.usageIndex == 0 ? kGlLocationBlendIndices : kGlLocationCount;
            layout.blendIndices = layout.blendIndices || location == kGlLocationBlendIndices;
            break;
        case kUsageNormal:
            location = element.usageIndex == 0 ? kGlLocationNormal : kGlLocationCount;
            layout.normal = layout.normal || location == kGlLocationNormal;
            break;
        case kUsagePointSize:
            location = kGlLocationPointSize;
            break;
        case kUsageColour:
            if (element.usageIndex < 2)
            {
                location = element.usageIndex == 0 ? kGlLocationColour0 : kGlLocationColour1;
                (element.usageIndex == 0 ? layout.colour0 : layout.colour1) = true;
            }
            break;
        case kUsageTexCoord:
            if (element.usageIndex < kGfxStageCount)
            {
                location = kGlLocationTexCoord0 + element.usageIndex;
                layout.texCoordSizes[element.usageIndex] = uint8_t(components);
            }
            break;
        default:
            break;
        }
        // Elements the fixed pipeline does not read (tangents and the like) stay out of the layout.
        if (location < kGlLocationCount)
            Add(layout, location, form, element.stream, element.offset);
    }
    return true;
}
} // namespace

// A declaration takes precedence, and the format code is then ignored.
bool BuildGlVertexLayout(const GfxDeviceState& state, GlVertexLayout& layout)
{
    layout = GlVertexLayout{};
    if (state.declaration)
        return FromDeclaration(*state.declaration, layout);
    return FromFvf(state.fvf, layout);
}

// Fills in the attributes alone; the flags and sizes that describe fixed pipeline inputs keep
// their defaults. Elements are first collected with their usage keys, then handed out to the
// registers.
bool BuildGlShaderVertexLayout(const GfxDeviceState& state, const uint16_t (&inputs)[16], GlVertexLayout& layout)
{
    layout = GlVertexLayout{};
    std::pair<uint16_t, GlVertexAttribute> found[GlVertexAttributes::kCapacity]; // by usage | index << 8
    uint32_t foundCount = 0;
    if (state.declaration)
    {
        for (const GfxVertexElement& element : state.declaration->Elements())
        {
            TypeForm form{};
            if (element.type == kGfxDeclarationTypeUnused)
                continue;
            if (!DescribeType(element.type, form) || element.stream >= 16)
                return false;
            GlVertexAttribute attribute;
            attribute.size = form.size;
            attribute.type = form.type;
            attribute.normalized = form.normalized;
            attribute.stream = element.stream;
            attribute.offset = element.offset;
            // The key has the same form as the entries of inputs: texture coordinate 2 is 5 | 2 <<
            // 8, or 0x205. Elements beyond the capacity are left out, though their type and stream
            // are still checked.
            if (foundCount < GlVertexAttributes::kCapacity)
                found[foundCount++] = {uint16_t(element.usage | (element.usageIndex << 8)), attribute};
        }
    }
    else
    {
        // The format code is decoded by the fixed pipeline path, then each location is mapped back
        // to the usage it came from. A transformed position therefore gets the key of usage 0,
        // whereas a declaration's usage 9 keeps its own.
        GlVertexLayout fixed;
        if (!FromFvf(state.fvf, fixed))
            return false;
        for (const GlVertexAttribute& attribute : fixed.attributes)
        {
            const uint32_t l = attribute.location;
            const uint16_t usage = l == kGlLocationPosition       ? kUsagePosition
                                   : l == kGlLocationBlendWeight  ? kUsageBlendWeight
                                   : l == kGlLocationBlendIndices ? kUsageBlendIndices
                                   : l == kGlLocationNormal       ? kUsageNormal
                                   : l == kGlLocationPointSize    ? kUsagePointSize
                                   : l == kGlLocationColour0      ? kUsageColour
                                   : l == kGlLocationColour1      ? uint16_t(kUsageColour | 1 << 8)
                                                                  : uint16_t(kUsageTexCoord | (l - kGlLocationTexCoord0) << 8);
            found[foundCount++] = {usage, attribute};
        }
    }
    // Each register takes the first element with its key, and its number becomes the attribute
    // location. One element may feed several registers if they declare the same key. A register
    // marked 0xFFFF (kGlNoInput), or one with no match, gets no attribute, and that is not treated
    // as a failure.
    for (uint32_t k = 0; k < 16; ++k)
        for (uint32_t i = 0; i < foundCount; ++i)
            if (inputs[k] != 0xFFFF && found[i].first == inputs[k])
            {
                GlVertexAttribute placed = found[i].second;
                placed.location = k;
                layout.attributes.push_back(placed);
                break;
            }
    return true;
}
} // namespace Platform
