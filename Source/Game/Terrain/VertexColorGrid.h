// The per-level vertex colours of the terrain: one ARGB colour per height-map point, read from the
// level's "_vc.tga" image (any size, resampled to the grid). An empty grid means the level has none;
// every point is then opaque white.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/String.h"

class cVertexColorGrid
{
public:
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    // Sizes the grid and fills it from the TGA file; empty when the file is missing or is not an
    // uncompressed 24- or 32-bit true-colour image, or when the size is not positive.
    void Load(const cString& fileName, int32_t width, int32_t height);
    // The colour of a point, clamped to the grid; white for an empty grid.
    uint32_t GetColor(int32_t x, int32_t y) const
    {
        if (m_Colors.empty())
            return kWhite;
        x = x < 0 ? 0 : (x >= m_Width ? m_Width - 1 : x);
        y = y < 0 ? 0 : (y >= m_Height ? m_Height - 1 : y);
        return m_Colors[size_t(y) * size_t(m_Width) + size_t(x)];
    }
    // Stores the colour when the grid is not empty and the point lies on it.
    void SetColor(int32_t x, int32_t y, uint32_t color);
    void Clear();
    // Sizes the grid and gives every point the colour; empty when the size is not positive or too big.
    void Reset(int32_t width, int32_t height, uint32_t color);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    bool IsEmpty() const { return m_Colors.empty(); }
    const std::vector<uint32_t>& GetColors() const { return m_Colors; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<uint32_t> m_Colors;
};
