// The editor's image record as the terrain uses it for tile images and atlas pages: a width, a height
// and a block of 32-bit ARGB pixels, rows top to bottom, owned or lent. Only what the tiles need of the
// editor is here; the editor issues bring the rest.
#pragma once

#include <cstdint>

struct tImageRecord
{
    tImageRecord() = default;
    ~tImageRecord() { Free(); }
    tImageRecord(const tImageRecord&) = delete;
    tImageRecord& operator=(const tImageRecord&) = delete;

    // Owned pixels of the size, not initialised; false (and empty) for a size that is not positive or
    // past kMaxPixels.
    bool Allocate(int32_t width, int32_t height);
    void Free();
    // Takes the other record's pixels; the other is left empty.
    void TakeFrom(tImageRecord& other);
    // Copies the rectangle of the source at (sourceX, sourceY) to (x, y), clipped to both images.
    void CopyRect(const tImageRecord& source, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                  int32_t x, int32_t y);
    void Fill(uint32_t color);
    bool IsEmpty() const { return Pixels == nullptr; }

    // 4096 x 4096: far more than a tile or a page needs.
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;

    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t* Pixels = nullptr;
    bool Owned = false;
};

// The editor's active terrain brush as the terrain renderer asks it.
class cTerrainHighlight
{
public:
    virtual ~cTerrainHighlight() = default;
    // All 0 means no tint.
    virtual void GetTint(float tint[3]) const = 0;
    // x0, y0, x1, y1 in cells.
    virtual void GetRect(float rect[4]) const = 0;
    // From 0 to 1.
    virtual float GetWeight(float x, float y) const = 0;
};
