/*
 * Maps each pixel format of the layer to what OpenGL needs for storing, uploading and reading it,
 * through one switch that fills a single description. Formats that lack channels get a swizzle, so
 * shaders can sample them all alike. A format without a case keeps internal at 0, which callers
 * have to check before creating a texture.
 */
#include "Platform/Gfx/Gl/GlFormats.h"

#include "Platform/Gfx/GfxFormats.h"

namespace Platform
{
namespace
{
// The default swizzle passes the channels through unchanged; only formats with missing channels
// name their own.
GlFormat Make(GLenum internal, GLenum format, GLenum type, GLint r = GL_RED, GLint g = GL_GREEN, GLint b = GL_BLUE,
              GLint a = GL_ALPHA)
{
    GlFormat result;
    result.internal = internal;
    result.format = format;
    result.type = type;
    result.swizzle[0] = r;
    result.swizzle[1] = g;
    result.swizzle[2] = b;
    result.swizzle[3] = a;
    return result;
}
} // namespace

GlFormat DescribeGlFormat(GfxFormat format, bool compressedOk) noexcept
{
    GlFormat result;
    switch (format)
    {
    // The reversed packed type reads each pixel as one 32-bit word with alpha on top: 0x80FF0000
    // is alpha 0x80 and red 0xFF.
    case GfxFormat::A8R8G8B8:
        result = Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case GfxFormat::X8R8G8B8:
        result = Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case GfxFormat::R8G8B8:
        result = Make(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE);
        break;
    case GfxFormat::R5G6B5:
        result = Make(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        break;
    case GfxFormat::A1R5G5B5:
        result = Make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        break;
    case GfxFormat::X1R5G5B5:
        result = Make(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case GfxFormat::A4R4G4B4:
        result = Make(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        break;
    case GfxFormat::A2R10G10B10:
        result = Make(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
        break;
    case GfxFormat::A16B16G16R16:
        result = Make(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
        break;
    // The one channel is stored as red, and the swizzle hands it to shaders as alpha.
    case GfxFormat::A8:
        result = Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        break;
    case GfxFormat::L8:
        result = Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    case GfxFormat::R16F:
        result = Make(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        break;
    case GfxFormat::A16B16G16R16F:
        result = Make(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
        break;
    case GfxFormat::R32F:
        result = Make(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
        break;
    case GfxFormat::Dxt1:
    case GfxFormat::Dxt5:
        // For compressed data format and type stay 0, since a compressed upload is given only the
        // internal format and a byte size.
        if (compressedOk)
        {
            result.internal =
                format == GfxFormat::Dxt1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            result.compressed = true;
        }
        else
            // Decoded to A8R8G8B8 at upload.
            result = Make(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        break;
    case GfxFormat::D16:
    case GfxFormat::D16Lockable:
        result = Make(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        result.depth = true;
        break;
    case GfxFormat::D32:
        result = Make(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        result.depth = true;
        break;
    case GfxFormat::D24S8:
    case GfxFormat::D24X8:
        // Depth in the top 24 bits, stencil in the low byte: the layer's order too.
        result = Make(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        result.depth = true;
        result.stencil = true;
        break;
    default:
        break;
    }
    // Always describes the layer's own bytes. For a DXT format that is decoded on upload it is
    // still the size of a block, not the 4 bytes of a decoded pixel.
    result.pixelBytes = DescribeGfxFormat(format).blockBytes;
    return result;
}
} // namespace Platform
