/*
 * Saves a rectangle of a 32-bit colour surface as an uncompressed BMP file. SaveSurfaceToFile
 * settles the rectangle and refuses what it cannot write, has the back end read the surface back,
 * encodes the file in memory and writes it in one go. The result is noted with the host on success
 * and failure alike, provided there is a surface to reach the host through.
 */
#include "Platform/Gfx/GfxImageFile.h"

#include <vector>

#include "Platform/Gfx/GfxHost.h"
#include "Platform/System/LittleEndian.h"
#include "Platform/System/FileStream.h"

namespace Platform
{
namespace
{
constexpr uint32_t kBmpInfoHeaderBytes = 40;

// Stores the low bytes of value, lowest first, at the end of out. A size of 0 adds nothing, which
// the row padding relies on.
void Append(std::vector<uint8_t>& out, uint64_t value, size_t bytes)
{
    const size_t at = out.size();
    out.resize(at + bytes);
    StoreLittleEndian(out.data() + at, value, bytes);
}

// 24 bits a pixel, bottom row first, rows padded to 4 bytes; the alpha of the surface is dropped.
std::vector<uint8_t> EncodeBmp(GfxSurface& surface, const GfxRect& rect)
{
    const uint32_t width = uint32_t(rect.right - rect.left);
    const uint32_t height = uint32_t(rect.bottom - rect.top);
    // Rounds up to a multiple of 4: a width of 5 gives 15 bytes of pixels, (15 + 3) & ~3 = 16, and
    // so one byte of padding.
    const uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * height;
    std::vector<uint8_t> out;
    out.reserve(kBmpFileHeaderBytes + kBmpInfoHeaderBytes + imageBytes);
    Append(out, 'B', 1);
    Append(out, 'M', 1);
    Append(out, kBmpFileHeaderBytes + kBmpInfoHeaderBytes + imageBytes, 4);
    Append(out, 0, 2);
    Append(out, 0, 2);
    Append(out, kBmpFileHeaderBytes + kBmpInfoHeaderBytes, 4);
    Append(out, kBmpInfoHeaderBytes, 4);
    Append(out, width, 4);
    Append(out, height, 4); // positive: bottom-up
    Append(out, 1, 2);      // planes
    Append(out, 24, 2);     // bits per pixel
    Append(out, 0, 4);      // no compression
    Append(out, imageBytes, 4);
    Append(out, 0, 4); // pixels per metre, x and y: unstated
    Append(out, 0, 4);
    Append(out, 0, 4); // no palette
    Append(out, 0, 4);
    const uint8_t* bytes = surface.Bytes();
    // The test comes before the decrement, so row runs from height - 1 down to 0 without an
    // unsigned value having to go below zero.
    for (uint32_t row = height; row-- > 0;)
    {
        const uint8_t* pixel = bytes + size_t(rect.top + int32_t(row)) * surface.Pitch() + size_t(rect.left) * 4;
        for (uint32_t x = 0; x < width; ++x, pixel += 4)
            Append(out, LoadLittleEndian(pixel, 3), 3); // blue, green, red
        Append(out, 0, rowBytes - width * 3);
    }
    return out;
}
} // namespace

GfxResult SaveSurfaceToFile(std::string_view path, GfxImageFileFormat format, GfxSurface* surface,
                            const GfxRect* rect) noexcept
{
    GfxRect area;
    GfxResult result = kGfxOk;
    if (!surface || surface->IsLocked() ||
        (surface->Format() != GfxFormat::A8R8G8B8 && surface->Format() != GfxFormat::X8R8G8B8))
        result = kGfxInvalidCall;
    else
    {
        area = rect ? *rect : GfxRect{0, 0, int32_t(surface->Width()), int32_t(surface->Height())};
        // left and top are known to be at least 0 and below right and bottom by the time those are
        // cast, so the casts cannot turn a negative edge into a large one.
        if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
            uint32_t(area.right) > surface->Width() || uint32_t(area.bottom) > surface->Height())
            result = kGfxInvalidCall;
        else if (format != GfxImageFileFormat::Bmp)
            result = kGfxNotAvailable;
    }
    if (GfxSucceeded(result))
    {
        try
        {
            // Must come before the encoding, which reads the surface's memory and not what the
            // back end has drawn.
            surface->Host().Backend().ReadBack(*surface);
            const std::vector<uint8_t> file = EncodeBmp(*surface, area);
            if (!WriteWholeFile(path, file.data(), file.size()))
                result = kGfxFailed;
        }
        catch (...)
        {
            // The function is noexcept, so whatever is thrown while reading back, encoding or
            // writing has to end here as a result code.
            result = kGfxOutOfMemory;
        }
    }
    // The path is printed with its length because a string_view need not end in a zero.
    if (surface)
        surface->Host().Note("SaveSurfaceToFile", result, "%.*s, format %u", int(path.size()), path.data(),
                                     uint32_t(format));
    return result;
}
} // namespace Platform
