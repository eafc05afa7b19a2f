/*
 * Fills and edits a row-by-row array of terrain vertex colours, either with one constant colour or
 * from an image resampled to the grid. Both ways of filling store the requested size first and
 * empty the array, so a refused size or a failed read leaves an empty grid that still reports that
 * size. Readers and writers therefore test the array for emptiness before they use the width and
 * height.
 */
#include "Source/Game/Terrain/VertexColorGrid.h"

#include <cmath>

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/PixelBuffer.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TgaImage.h"

void cVertexColorGrid::Clear() { m_Colors.clear(); }

void cVertexColorGrid::Reset(int32_t width, int32_t height, uint32_t color)
{
    m_Width = width;
    m_Height = height;
    m_Colors.clear();
    // The product is taken in 64 bits because two large int32_t sizes could overflow before the
    // limit is checked.
    if (width > 0 && height > 0 && int64_t(width) * height <= cTerrainMap::kMaxCellCount)
        m_Colors.assign(size_t(width) * size_t(height), color);
}

void cVertexColorGrid::SetColor(int32_t x, int32_t y, uint32_t color)
{
    if (!m_Colors.empty() && x >= 0 && y >= 0 && x < m_Width && y < m_Height)
        m_Colors[size_t(y) * size_t(m_Width) + size_t(x)] = color;
}

void cVertexColorGrid::Load(const cString& fileName, int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    m_Colors.clear();
    if (width <= 0 || height <= 0 || int64_t(width) * height > cTerrainMap::kMaxCellCount || !FileExists(fileName))
        return;
    cPixelBuffer image;
    try
    {
        cFile file(fileName, cFile::kAccessRead);
        if (!ReadTgaImage(file, image))
            return;
    }
    catch (cException* error)
    {
        // Exceptions arrive as pointers, so the handler frees them; the grid stays empty.
        delete error;
        return;
    }
    m_Colors.resize(size_t(width) * size_t(height));
    const int32_t iw = image.Width;
    const int32_t ih = image.Height;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
        {
            const double fx = double(i) / double(width) * double(iw);
            const double fy = double(j) / double(height) * double(ih);
            const int32_t x0 = int32_t(fx);
            const int32_t x1 = std::min(iw - 1, int32_t(std::ceil(fx)));
            const int32_t y0 = int32_t(fy);
            const int32_t y1 = std::min(ih - 1, int32_t(std::ceil(fy)));
            const int32_t xs[4] = {x0, x1, x0, x1};
            const int32_t ys[4] = {y0, y0, y1, y1};
            double sums[4] = {0, 0, 0, 0};
            double total = 0.0;
            for (int32_t s = 0; s < 4; ++s)
            {
                // Nearer texels weigh more: at fx = 1.25 and fy = 0, texel 1 weighs 1.75 and texel
                // 2 weighs 1.25; both are counted twice as y0 equals y1, so the total is 6.
                const double weight = 2.0 - std::fabs(fx - xs[s]) - std::fabs(fy - ys[s]);
                const uint32_t pixel = image.Pixels[size_t(ys[s]) * size_t(iw) + size_t(xs[s])];
                for (int32_t b = 0; b < 4; ++b)
                    sums[b] += weight * double((pixel >> (8 * b)) & 0xFFu);
                total += weight;
            }
            uint32_t colour = 0;
            for (int32_t b = 0; b < 4; ++b)
            {
                const double value = total > 0.0 ? sums[b] / total : 0.0;
                colour |= uint32_t(std::min(255.0, value)) << (8 * b);
            }
            m_Colors[size_t(j) * size_t(width) + size_t(i)] = colour;
        }
}
