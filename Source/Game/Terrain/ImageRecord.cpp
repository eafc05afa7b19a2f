/*
 * Keeps a block of 32-bit pixels and its size in step while it is allocated, moved, copied into or
 * filled. Free is the common way back to an empty record, and both Allocate and TakeFrom pass
 * through it before they set new values.
 */
#include "Source/Game/Terrain/ImageRecord.h"

#include <algorithm>

bool tImageRecord::Allocate(int32_t width, int32_t height)
{
    Free();
    // The product is taken in 64 bits, as 65536 x 65536 would wrap to 0 in 32 bits; exactly 4096 x
    // 4096 still passes. A refused size leaves the record empty, since the old pixels are already
    // gone.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return false;
    Pixels = new uint32_t[size_t(width) * size_t(height)];
    Width = width;
    Height = height;
    Owned = true;
    return true;
}

void tImageRecord::Free()
{
    // Lent pixels are only forgotten, because their lender still has them.
    if (Owned)
        delete[] Pixels;
    Pixels = nullptr;
    Owned = false;
    Width = 0;
    Height = 0;
}

void tImageRecord::TakeFrom(tImageRecord& other)
{
    // Without this test Free would drop the very pixels about to be taken.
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

void tImageRecord::CopyRect(const tImageRecord& source, int32_t sourceX, int32_t sourceY, int32_t width,
                            int32_t height, int32_t x, int32_t y)
{
    if (Pixels == nullptr || source.Pixels == nullptr)
        return;
    // Clip against both images in 64 bits, so that no offset can wrap.
    for (int64_t row = 0; row < height; ++row)
    {
        const int64_t sy = int64_t(sourceY) + row;
        const int64_t dy = int64_t(y) + row;
        if (sy < 0 || sy >= source.Height || dy < 0 || dy >= Height)
            continue;
        for (int64_t column = 0; column < width; ++column)
        {
            const int64_t sx = int64_t(sourceX) + column;
            const int64_t dx = int64_t(x) + column;
            if (sx < 0 || sx >= source.Width || dx < 0 || dx >= Width)
                continue;
            Pixels[dy * Width + dx] = source.Pixels[sy * source.Width + sx];
        }
    }
}

void tImageRecord::Fill(uint32_t color)
{
    if (Pixels != nullptr)
        std::fill(Pixels, Pixels + size_t(Width) * size_t(Height), color);
}
