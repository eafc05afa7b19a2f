// The colour layer of the editable terrain's patches: an overlay map (any byte or colour map, the fog
// of war), else the level's vertex colours, then the editor brush's tint, then the tile view.
#include <algorithm>

#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainLoadRequests.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr int32_t kCells = cMapVisualization::kPatchCells;
// Four cells in a row have five corner points, so a grid of points needs one more row and column
// than the cells.
constexpr int32_t kPoints = kCells + 1;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct tRgb
{
    uint8_t r, g, b;
};

constexpr tRgb kPalette[cMapVisualization::kPaletteSize] = {
    {247, 148, 29}, {0, 114, 188},   {146, 39, 143},  {0, 116, 107},   {117, 76, 36},   {25, 123, 48},
    {252, 221, 9},  {251, 175, 93},  {0, 174, 239},   {168, 100, 168}, {0, 169, 157},   {166, 124, 82},
    {0, 166, 81},   {255, 242, 0},   {253, 198, 137}, {109, 207, 246}, {198, 140, 191}, {122, 204, 200},
    {216, 173, 124}, {130, 202, 156}, {252, 244, 139}};

// Index 0 is blue, 1 green, 2 red and 3 alpha, as colours are packed with alpha in the top byte.
uint32_t Byte(uint32_t colour, int32_t index) { return (colour >> (8 * index)) & 0xFFu; }

// Every byte times v / 255, truncated (exact in integers, so 255 keeps the colour).
uint32_t Scale(uint32_t colour, uint32_t v)
{
    // Alpha is scaled along with the colour. A byte of 200 with v = 128 gives 25600 / 255,
    // truncated to 100.
    uint32_t out = 0;
    for (int32_t b = 0; b < 4; ++b)
        out |= (Byte(colour, b) * v / 255u) << (8 * b);
    return out;
}

bool IsByteMap(const cTerrainMap* map) { return map != nullptr && map->GetCellSize() == 1; }
bool IsColourMap(const cTerrainMap* map) { return map != nullptr && map->GetCellSize() == 4; }

// The map's value at a height-grid point: maps of coarser blocks (the fog maps of a level may be of
// half resolution) are read at the cell that holds the point, clamped.
int32_t ValueAtPoint(const cTerrainMap& map, int32_t x, int32_t y)
{
    const tVec2& block = map.GetBlockSize();
    // With blocks of 2, point 5 falls in cell 2. Blocks of 1 or less use the point's own
    // coordinate as the cell.
    const int32_t cx = block.x > 1.0f ? int32_t(float(x) / block.x) : x;
    const int32_t cy = block.y > 1.0f ? int32_t(float(y) / block.y) : y;
    return map.GetValueClamped(cx, cy);
}
} // namespace

uint32_t cMapVisualization::GetPaletteColour(int32_t tile)
{
    // The remainder of a negative tile is negative in C++, so the size is added and the remainder
    // taken again: -1 gives kPaletteSize - 1, the last entry, and never an index below the array.
    const int32_t index = ((tile % kPaletteSize) + kPaletteSize) % kPaletteSize;
    const tRgb& c = kPalette[index];
    return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
}

// Works in two passes. First a colour is settled for every corner point of the patch, with x and y
// as the patch's first point in map coordinates; then each cell copies its corners into four
// vertices of its own. The brush tint is applied between the passes, so the tile view sees the
// tinted points.
void cMapVisualization::BuildPatchColours(cTModel& model, int32_t x, int32_t y)
{
    cTColorBuffer* colours = model.m_Streams.GetColors(0);
    // Each cell owns four colours and shares none with its neighbours. A smaller buffer is left
    // untouched, since the last loop writes all of them without further checks.
    if (colours == nullptr || colours->GetCount() < kCells * kCells * 4)
        return;
    tColor* out = colours->Lock();
    if (out == nullptr)
        return;

    uint32_t grid[kPoints * kPoints];
    const cTerrainMap* overlay = m_OverlayMap;
    // Word maps hold no byte cells and no colours: they show as no overlay at all.
    if (overlay != nullptr && !IsByteMap(overlay) && !IsColourMap(overlay))
        overlay = nullptr;
    // The second map matters only when the first is a byte map without named values; the other
    // branches ignore it.
    const cTerrainMap* second = IsByteMap(m_SecondOverlayMap) ? m_SecondOverlayMap : nullptr;
    for (int32_t gy = 0; gy < kPoints; ++gy)
        for (int32_t gx = 0; gx < kPoints; ++gx)
        {
            const int32_t mx = x + gx;
            const int32_t my = y + gy;
            uint32_t colour;
            if (overlay == nullptr)
                colour = m_VertexColours.GetColor(mx, my);
            else if (IsColourMap(overlay))
                colour = uint32_t(ValueAtPoint(*overlay, mx, my));
            else if (overlay->GetNamedValueCount() > 0)
            {
                const uint32_t v = uint32_t(ValueAtPoint(*overlay, mx, my)) & 0xFFu;
                // A linear map shows the number itself: v = 64 gives 0x40404080, with alpha, red
                // and green carrying the value and blue fixed.
                if (overlay->GetLinear())
                    colour = (v << 24) | (v << 16) | (v << 8) | 0x80u;
                else if (int32_t(v) < overlay->GetNamedValueCount())
                {
                    colour = overlay->GetNamedValue(int32_t(v)).Color;
                    if ((colour >> 24) == 0)
                        colour = kWhite;
                }
                else
                    // A value past the list has no colour of its own: white, as an entry without alpha.
                    colour = kWhite;
            }
            else
            {
                uint32_t v = uint32_t(ValueAtPoint(*overlay, mx, my)) & 0xFFu;
                // The larger value wins, so a point is as bright as the brighter of the two maps
                // makes it: 100 and 180 scale the vertex colour by 180 / 255.
                if (second != nullptr)
                    v = std::max(v, uint32_t(ValueAtPoint(*second, mx, my)) & 0xFFu);
                colour = Scale(m_VertexColours.GetColor(mx, my), v);
            }
            grid[gy * kPoints + gx] = colour;
        }

    if (m_Highlight != nullptr)
    {
        float tint[3];
        m_Highlight->GetTint(tint);
        // The tint only decides whether the brush has any effect. With all three parts zero the
        // weight stays 0 and the loop below writes the colours back unchanged.
        const bool active = tint[0] != 0.0f || tint[1] != 0.0f || tint[2] != 0.0f;
        float rect[4];
        m_Highlight->GetRect(rect);
        // The rectangle becomes relative to the patch. The subtraction is done in 64 bits, so it
        // cannot overflow the way a 32-bit one could.
        int64_t rx0 = int64_t(rect[0]) - x;
        int64_t ry0 = int64_t(rect[1]) - y;
        int64_t rx1 = int64_t(rect[2]) - x;
        int64_t ry1 = int64_t(rect[3]) - y;
        // Points run from 0 to kCells inclusive, so a rectangle that only touches the last row or
        // column still tints it. Adjoining patches then agree on the points they share.
        if (!(rx1 < 0 || rx0 > kCells || ry1 < 0 || ry0 > kCells))
        {
            rx0 = std::max<int64_t>(rx0, 0);
            ry0 = std::max<int64_t>(ry0, 0);
            rx1 = std::min<int64_t>(rx1, kCells);
            ry1 = std::min<int64_t>(ry1, kCells);
            for (int64_t gy = ry0; gy <= ry1; ++gy)
                for (int64_t gx = rx0; gx <= rx1; ++gx)
                {
                    const float w = active ? m_Highlight->GetWeight(float(x + gx), float(y + gy)) : 0.0f;
                    // Red and blue fade while green stays, which turns the brushed area green: at
                    // a weight of 0.25 a red of 200 becomes 150. The clamp keeps weights above 1
                    // from making the factor negative.
                    const float keep = std::clamp(1.0f - w, 0.0f, 1.0f);
                    uint32_t& c = grid[gy * kPoints + gx];
                    uint32_t red = uint32_t(float(Byte(c, 2)) * keep);
                    uint32_t green = Byte(c, 1);
                    const uint32_t blue = uint32_t(float(Byte(c, 0)) * keep);
                    if (w > 0.0f && w < 0.02f)
                        red = green = 0; // the rim of the brush shows blue
                    c = (c & 0xFF000000u) | (red << 16) | (green << 8) | blue;
                }
        }
    }

    // The corner order is top left, top right, bottom left, bottom right; the vertices of each
    // cell are written in it.
    static constexpr int32_t kCornerX[4] = {0, 1, 0, 1};
    static constexpr int32_t kCornerY[4] = {0, 0, 1, 1};
    for (int32_t cy = 0; cy < kCells; ++cy)
        for (int32_t cx = 0; cx < kCells; ++cx)
        {
            tColor* cell = out + (cy * kCells + cx) * 4;
            if (m_TileView && m_TileMap != nullptr)
            {
                const int32_t first = m_TileMap->GetValueClamped(x + cx, y + cy);
                // A cell counts as one tile only if all four of its corner points hold the same
                // value; a mixed cell is drawn red instead of in a palette colour.
                bool uniform = true;
                for (int32_t c = 1; c < 4 && uniform; ++c)
                    uniform = m_TileMap->GetValueClamped(x + cx + kCornerX[c], y + cy + kCornerY[c]) == first;
                const uint32_t cellColour = uniform ? GetPaletteColour(first) : 0xFFFF0000u;
                for (int32_t c = 0; c < 4; ++c)
                {
                    const uint32_t r = Byte(grid[(cy + kCornerY[c]) * kPoints + cx + kCornerX[c]], 2);
                    // The point's red channel shades the tile colour inversely: red 255 gives a
                    // factor of 160, red 0 gives 255. The result stays visible at either end.
                    const uint32_t k = 160u + (95u * (255u - r)) / 255u;
                    cell[c] = 0x80000000u | ((Byte(cellColour, 2) * k / 255u) << 16) |
                              ((Byte(cellColour, 1) * k / 255u) << 8) | (Byte(cellColour, 0) * k / 255u);
                }
            }
            else if (m_SmoothColours)
                for (int32_t c = 0; c < 4; ++c)
                    cell[c] = grid[(cy + kCornerY[c]) * kPoints + cx + kCornerX[c]];
            else
                for (int32_t c = 0; c < 4; ++c)
                    cell[c] = grid[cy * kPoints + cx];
        }
    // The buffer is released before the reload is requested, once all colours are in place.
    colours->Unlock();
    colours->RequestLoad(kRequestReload);
}
