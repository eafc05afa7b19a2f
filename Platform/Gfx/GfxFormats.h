// What the layer knows of each format: its storage (bytes per pixel, or per 4 x 4 block for the
// compressed formats), whether it holds depth or stencil, and how a 32-bit ARGB colour or a depth
// value is stored in it. Back ends and tests read surfaces' bytes through these.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform
{
struct GfxFormatInfo
{
    uint32_t blockBytes = 0; // bytes of one pixel, or of one 4 x 4 block; 0 for unknown formats
    bool compressed = false;
    bool depth = false;
    bool stencil = false;
    bool lockableDepth = false;
};

GfxFormatInfo DescribeGfxFormat(GfxFormat format) noexcept;
// Bytes of one row (of blocks) and the number of rows (of blocks) of a width x height level.
uint32_t GfxRowPitch(GfxFormat format, uint32_t width) noexcept;
uint32_t GfxRowCount(GfxFormat format, uint32_t height) noexcept;
// The pixel of colour argb (alpha in the top byte) as the format stores it, little-endian, in
// DescribeGfxFormat(format).blockBytes bytes; false for formats without a colour encoding here.
bool EncodeGfxColour(GfxFormat format, uint32_t argb, uint8_t* pixel) noexcept;
// Depth z (0 to 1) and stencil as a depth format stores them; false for other formats.
bool EncodeGfxDepth(GfxFormat format, float z, uint32_t stencil, uint8_t* pixel) noexcept;
// The bit widths of the integer channels of a pixel, from the lowest bit up (blue, green, red, alpha
// for the ARGB formats); the count, or 0 for formats whose channels are not unsigned integers (float,
// depth, compressed).
uint32_t GfxChannelWidths(GfxFormat format, uint8_t (&widths)[4]) noexcept;
// The highest number of mip levels of a width x height texture (down to 1 x 1).
uint32_t GfxFullMipCount(uint32_t width, uint32_t height) noexcept;
} // namespace Platform
