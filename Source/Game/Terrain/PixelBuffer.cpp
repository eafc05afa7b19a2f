/*
 * Manages a block of pixels that is either owned or borrowed, with Owned deciding whether Free
 * deletes it. Allocate, Wrap and TakeFrom drop the current pixels before taking new ones, so a
 * refused size leaves the buffer empty. Copies and rectangle fills are clipped in 64-bit
 * arithmetic before any pixel is touched.
 */
#include "Source/Game/Terrain/PixelBuffer.h"

#include <algorithm>

bool cPixelBuffer::Allocate(int32_t width, int32_t height)
{
    Free();
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the limit.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return false;
    Pixels = new uint32_t[size_t(width) * size_t(height)];
    Width = width;
    Height = height;
    Owned = true;
    return true;
}

void cPixelBuffer::Free()
{
    if (Owned)
        delete[] Pixels;
    // Cleared for owned and lent pixels alike, so a repeated Free, such as the destructor's,
    // deletes nothing twice.
    Pixels = nullptr;
    Owned = false;
    Width = 0;
    Height = 0;
}

void cPixelBuffer::TakeFrom(cPixelBuffer& other)
{
    // Without this, Free would discard the very pixels about to be taken.
    if (&other == this)
        return;
    Free();
    Width = other.Width;
    Height = other.Height;
    Pixels = other.Pixels;
    Owned = other.Owned;
    other.Pixels = nullptr;
    other.Owned = false;
    other.Width = 0;
    other.Height = 0;
}

bool cPixelBuffer::Wrap(int32_t width, int32_t height, uint32_t* pixels)
{
    Free();
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels || pixels == nullptr)
        return false;
    Width = width;
    Height = height;
    Pixels = pixels;
    // Owned is still false from Free, so the caller keeps the pixels and must outlive this
    // buffer's use of them.
    return true;
}

void cPixelBuffer::CopyRect(const cPixelBuffer& source, int32_t sourceX, int32_t sourceY, int32_t width,
                            int32_t height, int32_t x, int32_t y)
{
    if (Pixels == nullptr || source.Pixels == nullptr)
        return;
    // In 64 bits, so that no offset or size can wrap.
    int64_t w = width == 0 ? source.Width : width;
    int64_t h = height == 0 ? source.Height : height;
    int64_t sx = sourceX, sy = sourceY, dx = x, dy = y;
    // Cutting one side shifts the other: a source x of -3 with width 10 and target x 0 becomes
    // source 0, width 7, target 3.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({w, int64_t(Width) - dx, int64_t(source.Width) - sx});
    h = std::min({h, int64_t(Height) - dy, int64_t(source.Height) - sy});
    if (w <= 0 || h <= 0)
        return;
    for (int64_t row = 0; row < h; ++row)
    {
        const uint32_t* from = source.Pixels + (sy + row) * source.Width + sx;
        std::copy(from, from + w, Pixels + (dy + row) * Width + dx);
    }
}

void cPixelBuffer::Fill(uint32_t value, int32_t x, int32_t y, int32_t& width, int32_t& height)
{
    // The sizes are written back before the check for pixels, so an empty buffer reports 0.
    if (width == 0)
        width = Width;
    if (height == 0)
        height = Height;
    if (Pixels == nullptr)
        return;
    // Clipped like CopyRect: a caller's rectangle past the edge never writes outside.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // A negative size puts the end before the start, and nothing is filled.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, Width), y1 = std::min<int64_t>(int64_t(y) + height, Height);
    for (int64_t row = y0; row < y1; ++row)
        if (x1 > x0)
            std::fill(Pixels + row * Width + x0, Pixels + row * Width + x1, value);
}

void cPixelBuffer::Fill(uint32_t value)
{
    if (Pixels != nullptr)
        std::fill(Pixels, Pixels + size_t(Width) * size_t(Height), value);
}
