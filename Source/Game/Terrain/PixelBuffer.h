// A rectangle of 32-bit pixels, rows top to bottom without padding, owned or lent: tile images, atlas
// pages and the editor's tile pictures. A pixel is one value, copied and filled unchanged.
#pragma once

#include <cstdint>

// The tile a terrain without tiles of its own gets.
inline constexpr char kDefaultTileFileName[] = "sand1.tga";

class cPixelBuffer
{
public:
    cPixelBuffer() = default;
    ~cPixelBuffer() { Free(); }
    cPixelBuffer(const cPixelBuffer&) = delete;
    cPixelBuffer& operator=(const cPixelBuffer&) = delete;

    // Owned pixels of the size, not initialised; false (and empty) for a size that is not positive or
    // past kMaxPixels.
    bool Allocate(int32_t width, int32_t height);
    void Free();
    // Lends the pixels: they are not released by this buffer. A size past kMaxPixels lends nothing.
    bool Wrap(int32_t width, int32_t height, uint32_t* pixels);
    // Takes the other buffer's pixels; the other is left empty.
    void TakeFrom(cPixelBuffer& other);
    // Copies the rectangle of the source at (sourceX, sourceY) to (x, y), clipped to both buffers. A
    // width or height of 0 stands for the source's.
    void CopyRect(const cPixelBuffer& source, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                  int32_t x, int32_t y);
    // Fills the rectangle, clipped to the buffer. A width or height of 0 stands for the buffer's, and
    // the size given receives it.
    void Fill(uint32_t value, int32_t x, int32_t y, int32_t& width, int32_t& height);
    void Fill(uint32_t value);
    bool IsEmpty() const { return Pixels == nullptr; }

    // 4096 x 4096: far more than a tile or a page needs.
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t* Pixels = nullptr;
    bool Owned = false;
};
