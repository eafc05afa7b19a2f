/*
 * Turns a format and plain values into layout facts and stored bytes, keeping no state between
 * calls. The layout functions rest on one table in DescribeGfxFormat, so a row pitch or row count
 * follows from the block size and compressed flag given there. The encoders instead switch on the
 * format themselves, pack the value into an integer and hand it to StoreLittleEndian with a byte
 * count that has to agree with that table. A new format therefore needs an entry in several
 * switches.
 */
#include "Platform/Gfx/GfxFormats.h"

#include <initializer_list>

#include <algorithm>
#include <bit>
#include <cmath>

#include "Platform/System/LittleEndian.h"

namespace Platform
{
namespace
{
// Keeps the top bits of an 8-bit channel, so it truncates rather than rounds: 0x87 at 5 bits gives
// 16, and 0xFF gives 31. The bits argument must lie between 1 and 8, or the shift count is out of
// range.
uint32_t Channel(uint32_t argb, int shift, int bits) { return ((argb >> shift) & 0xFFu) >> (8 - bits); }

uint16_t ToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const int32_t exponent = int32_t((bits >> 23) & 0xFFu) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Magnitudes below the smallest normal half become a zero that keeps its sign; no subnormal
    // halves are produced.
    if (exponent <= 0)
        return uint16_t(sign);
    // An exponent of 31 is reserved in a half, so values too large for the type become infinity.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}
} // namespace

uint32_t GfxChannelWidths(GfxFormat format, uint8_t (&widths)[4]) noexcept
{
    // Writes only as many entries as the list holds; the rest of the caller's array stays as it
    // was, so read no further than the returned count.
    const auto set = [&](std::initializer_list<uint8_t> list) {
        uint32_t count = 0;
        for (uint8_t width : list)
            widths[count++] = width;
        return count;
    };
    switch (format)
    {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
        return set({8, 8, 8, 8});
    case GfxFormat::R8G8B8:
        return set({8, 8, 8});
    case GfxFormat::R5G6B5:
        return set({5, 6, 5});
    case GfxFormat::X1R5G5B5:
    case GfxFormat::A1R5G5B5:
        return set({5, 5, 5, 1});
    case GfxFormat::A4R4G4B4:
        return set({4, 4, 4, 4});
    case GfxFormat::A2R10G10B10:
        return set({10, 10, 10, 2});
    case GfxFormat::A16B16G16R16:
        return set({16, 16, 16, 16});
    case GfxFormat::A8:
    case GfxFormat::L8:
        return set({8});
    case GfxFormat::A4L4:
        return set({4, 4});
    default:
        return 0;
    }
}

// The braces fill GfxFormatInfo by position, so reordering its fields would silently change the
// meaning of these rows.
GfxFormatInfo DescribeGfxFormat(GfxFormat format) noexcept
{
    switch (format)
    {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
    case GfxFormat::A2R10G10B10:
    case GfxFormat::R32F:
        return {4, false, false, false, false};
    case GfxFormat::R8G8B8:
        return {3, false, false, false, false};
    case GfxFormat::R5G6B5:
    case GfxFormat::X1R5G5B5:
    case GfxFormat::A1R5G5B5:
    case GfxFormat::A4R4G4B4:
    case GfxFormat::R16F:
        return {2, false, false, false, false};
    case GfxFormat::A8:
    case GfxFormat::L8:
    case GfxFormat::A4L4:
        return {1, false, false, false, false};
    case GfxFormat::A16B16G16R16:
    case GfxFormat::A16B16G16R16F:
        return {8, false, false, false, false};
    case GfxFormat::Dxt1:
        return {8, true, false, false, false};
    case GfxFormat::Dxt5:
        return {16, true, false, false, false};
    case GfxFormat::D16Lockable:
        return {2, false, true, false, true};
    case GfxFormat::D16:
        return {2, false, true, false, false};
    case GfxFormat::D32:
        return {4, false, true, false, false};
    case GfxFormat::D24S8:
        return {4, false, true, true, false};
    case GfxFormat::D24X8:
        return {4, false, true, false, false};
    default:
        return {};
    }
}

uint32_t GfxRowPitch(GfxFormat format, uint32_t width) noexcept
{
    const GfxFormatInfo info = DescribeGfxFormat(format);
    // Partial blocks count as whole ones: a Dxt1 row 5 pixels wide takes (5 + 3) / 4 = 2 blocks,
    // or 16 bytes. A compressed width of 0 still yields one block, while an unknown format yields
    // 0.
    return info.compressed ? std::max(1u, (width + 3) / 4) * info.blockBytes : width * info.blockBytes;
}

uint32_t GfxRowCount(GfxFormat format, uint32_t height) noexcept
{
    return DescribeGfxFormat(format).compressed ? std::max(1u, (height + 3) / 4) : height;
}

bool EncodeGfxColour(GfxFormat format, uint32_t argb, uint8_t* pixel) noexcept
{
    switch (format)
    {
    case GfxFormat::A8R8G8B8:
        StoreLittleEndian(pixel, argb, 4);
        return true;
    case GfxFormat::X8R8G8B8:
        // The unused top byte is stored as 0xFF whatever alpha came in, so 0x00123456 is written
        // as 0xFF123456.
        StoreLittleEndian(pixel, argb | 0xFF000000u, 4);
        return true;
    case GfxFormat::R5G6B5:
        // For 0xFFFF8000 the channels become 31, 32 and 0, which pack to 0xFC00.
        StoreLittleEndian(pixel, (Channel(argb, 16, 5) << 11) | (Channel(argb, 8, 6) << 5) | Channel(argb, 0, 5), 2);
        return true;
    case GfxFormat::X1R5G5B5:
    case GfxFormat::A1R5G5B5:
    {
        // A single alpha bit is the top bit of the 8-bit value: 0x80 gives 1 and 0x7F gives 0.
        // X1R5G5B5 sets the bit regardless.
        const uint32_t alpha = format == GfxFormat::X1R5G5B5 ? 1u : Channel(argb, 24, 1);
        StoreLittleEndian(pixel,
                          (alpha << 15) | (Channel(argb, 16, 5) << 10) | (Channel(argb, 8, 5) << 5) |
                              Channel(argb, 0, 5),
                          2);
        return true;
    }
    case GfxFormat::A4R4G4B4:
        StoreLittleEndian(pixel,
                          (Channel(argb, 24, 4) << 12) | (Channel(argb, 16, 4) << 8) | (Channel(argb, 8, 4) << 4) |
                              Channel(argb, 0, 4),
                          2);
        return true;
    case GfxFormat::R16F:
        // The float formats store red alone, scaled from 0..255 to 0..1; green, blue and alpha are
        // dropped.
        StoreLittleEndian(pixel, ToHalf(float((argb >> 16) & 0xFFu) / 255.0f), 2);
        return true;
    case GfxFormat::R32F:
        StoreLittleEndian(pixel, std::bit_cast<uint32_t>(float((argb >> 16) & 0xFFu) / 255.0f), 4);
        return true;
    default:
        return false;
    }
}

bool EncodeGfxDepth(GfxFormat format, float z, uint32_t stencil, uint8_t* pixel) noexcept
{
    // Widened to double because a float cannot hold 4294967295 exactly; it would round up to 2^32
    // and overflow the 32-bit field at depth 1.
    const double depth = std::clamp(double(z), 0.0, 1.0);
    switch (format)
    {
    case GfxFormat::D16:
    case GfxFormat::D16Lockable:
        StoreLittleEndian(pixel, uint64_t(std::lround(depth * 65535.0)), 2);
        return true;
    case GfxFormat::D32:
        // Needs llround, since long is 32 bits and signed on some platforms and could not hold the
        // upper half of this range.
        StoreLittleEndian(pixel, uint64_t(std::llround(depth * 4294967295.0)), 4);
        return true;
    case GfxFormat::D24S8:
    case GfxFormat::D24X8:
    {
        const uint32_t low = format == GfxFormat::D24S8 ? (stencil & 0xFFu) : 0u;
        // Depth fills the upper 24 bits and stencil the low byte: depth 1 with stencil 0x5A gives
        // 0xFFFFFF5A.
        StoreLittleEndian(pixel, (uint64_t(std::lround(depth * 16777215.0)) << 8) | low, 4);
        return true;
    }
    default:
        return false;
    }
}

uint32_t GfxFullMipCount(uint32_t width, uint32_t height) noexcept
{
    uint32_t count = 1;
    while (width > 1 || height > 1)
    {
        // Each side stops at 1 while the other goes on halving, so 5 x 2 runs through 2 x 1 to 1 x
        // 1 and counts 3 levels.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        ++count;
    }
    return count;
}
} // namespace Platform
