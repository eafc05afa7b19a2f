/*
 * Measures how strongly a brush acts on each map cell and carries one application of it to an
 * editing tool. Apply turns the brush rectangle into cells, asks GetRowStrengths for the strengths
 * in short runs, and hands each run to the tool between the map's two change announcements. The
 * row versions must give the same values as GetStrength, since Apply takes the rows from the one
 * and the centre cell from the other.
 */
#include "Source/Editor/Terrain/TerrainBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Source/Editor/Terrain/TerrainMapModifier.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
constexpr int32_t kBrushRowPiece = 64;

// The strengths of a row through the brush's own GetStrength, called directly so that it inlines.
template <class TBrush>
void BrushRowStrengths(const TBrush& brush, float y, int32_t x0, float step, int32_t count, float scale, float* out)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = brush.TBrush::GetStrength(float(int64_t(x0) + i) * step, y) * scale;
}

// Toward zero, saturated: a brush far off the map must not turn into an undefined conversion.
int32_t TruncateBrushCell(float value)
{
    // These are the outermost floats strictly inside the int32_t range, so the cast below cannot
    // overflow. NaN fails the first comparison and becomes 0.
    if (!(value > -2147483520.0f))
        return value != value ? 0 : INT32_MIN;
    if (value > 2147483520.0f)
        return INT32_MAX;
    return int32_t(value);
}
} // namespace

tBrushBounds cTerrainBrush::GetBounds() const
{
    return {m_Position.x - m_HalfSize.x, m_Position.y - m_HalfSize.y, m_Position.x + m_HalfSize.x,
            m_Position.y + m_HalfSize.y};
}

float cTerrainBrush::GetStrength(float, float) const { return 1.0f; }

struct tBrushCircle
{
    float x, y, z, r, pressure, hardness;
};

namespace
{
float CircleStrength(const tBrushCircle& c, float x, float y)
{
    const float dx = c.x - x;
    const float dy = c.y - y;
    const float d = std::sqrt(dx * dx + dy * dy + c.z * c.z);
    if (!(d <= c.r))
        return 0.0f;
    // A zero radius would make 0 / 0 of the position itself.
    if (c.r <= 0.0f)
        return c.pressure;
    // With radius 10, hardness 0.5 and pressure 0.5, a point 7.5 away has t 0.75 and gets 0.5 x (1
    // - 0.25 / 0.5) = 0.25. A hardness of 1 returns at the next test, because t is at most 1, and
    // so never divides by zero.
    const float t = d / c.r;
    if (t <= c.hardness)
        return c.pressure;
    return c.pressure * (1.0f - (t - c.hardness) / (1.0f - c.hardness));
}
} // namespace

tBrushCircle cCircularBrush::Circle() const
{
    // A diameter of 1 still reaches the cell at the position.
    const float r = m_HalfSize.x == 1.0f ? 1.0f - 0.95f : m_HalfSize.x;
    return {m_Position.x, m_Position.y, m_Position.z, r, m_Pressure, m_Hardness};
}

float cCircularBrush::GetStrength(float x, float y) const { return CircleStrength(Circle(), x, y); }

// The fallback makes a virtual GetStrength call per point, so a brush that overrides only
// GetStrength still works.
void cTerrainBrush::GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = GetStrength(float(int64_t(x0) + i) * step, y) * scale;
}

void cCircularBrush::GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const
{
    // The brush's values taken once: the row's writes could alias them.
    const tBrushCircle circle = Circle();
    for (int32_t i = 0; i < count; ++i)
        out[i] = CircleStrength(circle, float(int64_t(x0) + i) * step, y) * scale;
}

void cRectangularBrush::GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const
{
    BrushRowStrengths(*this, y, x0, step, count, scale, out);
}

void cSingleTileBrush::GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const
{
    BrushRowStrengths(*this, y, x0, step, count, scale, out);
}

void cTerrainBrush::FollowCursor(const tVec3& ground)
{
    SetPosition(std::trunc(ground.x + 0.5f), std::trunc(ground.y + 0.5f), 0.0f);
}

void cTerrainBrush::ShowProperties()
{
    if (m_Window != nullptr)
        m_Window->Show();
}

void cTerrainBrush::HideProperties()
{
    if (m_Window != nullptr)
        m_Window->Hide();
}

void cTerrainBrush::SaveState()
{
    if (m_Window != nullptr)
        m_Window->SaveState();
}

void cTerrainBrush::LoadState()
{
    if (m_Window != nullptr)
        m_Window->LoadState();
}

void cTerrainBrush::Apply(cTerrainMapModifier& tool, float sign) const
{
    cTerrainMap* map = tool.GetMap();
    if (m_Position.x < 0.0f || m_Position.y < 0.0f || map == nullptr)
        return;
    const tBrushBounds bounds = GetBounds();
    const tVec2 cell = tool.GetCellSize();
    // With position 20, half size 10 and cells of 4, 10 / 4 and 30 / 4 truncate to 2 and 7: cells
    // 2 to 6, the upper end being left out. Nothing is clipped to the map here, so near its edge
    // the tool is handed negative cells.
    const int32_t x0 = TruncateBrushCell(bounds.MinX / cell.x);
    const int32_t y0 = TruncateBrushCell(bounds.MinY / cell.y);
    const int32_t x1 = TruncateBrushCell(bounds.MaxX / cell.x);
    const int32_t y1 = TruncateBrushCell(bounds.MaxY / cell.y);
    const int32_t w = int32_t(int64_t(x1) - x0);
    const int32_t h = int32_t(int64_t(y1) - y0);
    map->NotifyChanging(x0, y0, w, h);
    // Row by row in pieces: one call of the brush and one of the tool for each piece, not each cell.
    float strengths[kBrushRowPiece];
    // Each run overwrites the one buffer, so a pass must use the strengths before it returns. x is
    // 64 bits wide because adding 64 near the int32_t limit would overflow.
    const auto rows = [&](float scale, auto&& pass) {
        for (int32_t y = y0; y < y1; ++y)
            for (int64_t x = x0; x < x1; x += kBrushRowPiece)
            {
                const int32_t count = int32_t(std::min<int64_t>(kBrushRowPiece, int64_t(x1) - x));
                GetRowStrengths(float(y) * cell.y, int32_t(x), cell.x, count, scale, strengths);
                pass(y, int32_t(x), count);
            }
    };
    // The gather pass covers the whole rectangle, without the sign, before the first cell changes,
    // so the tool can collect from untouched values.
    tool.BeginGather();
    if (tool.Gathers())
        rows(1.0f, [&](int32_t y, int32_t x, int32_t count) { tool.GatherRow(y, x, count, strengths); });
    tool.EndGather();
    const int32_t cx = int32_t((int64_t(x0) + x1) / 2);
    const int32_t cy = int32_t((int64_t(y0) + y1) / 2);
    // INT64_MIN matches no column, so only the middle row names a centre cell to the tool; that
    // cell gets its own ApplyCell below.
    rows(sign, [&](int32_t y, int32_t x, int32_t count) {
        tool.ApplyRow(y, x, count, strengths, y == cy ? int64_t(cx) : INT64_MIN);
    });
    // The centre last: a tool that picks or reads neighbours sees the rest changed.
    if (x1 > x0 && y1 > y0)
        tool.ApplyCell(cx, cy, GetStrength(float(cx) * cell.x, float(cy) * cell.y) * sign);
    map->NotifyChanged(x0, y0, w, h);
}

void cTerrainBrush::GetTint(float tint[3]) const
{
    tint[0] = 0.0f;
    tint[1] = 1.0f;
    tint[2] = 0.0f;
}

void cTerrainBrush::GetRect(float rect[4]) const
{
    const tBrushBounds bounds = GetBounds();
    rect[0] = bounds.MinX;
    rect[1] = bounds.MinY;
    rect[2] = bounds.MaxX;
    rect[3] = bounds.MaxY;
}


float cRectangularBrush::GetStrength(float x, float y) const
{
    const float dx = std::fabs(m_Position.x - x);
    const float dy = std::fabs(m_Position.y - y);
    if (dx > m_HalfSize.x || dy > m_HalfSize.y)
        return 0.0f;
    if (m_Hardness == 1.0f)
        m_Hardness = 0.99f;
    const float ix = m_Hardness * m_HalfSize.x;
    const float iy = m_Hardness * m_HalfSize.y;
    if (dx < ix && dy < iy)
        return m_Pressure;
    // At least one of the two ratios is 0 or more here, and the larger one wins. With half size 5,
    // hardness 0.5 and pressure 1, a point at dx 4 and dy 0 gives 0.6 and -1, so the strength is
    // 0.4.
    const float fx = (dx - ix) / ((1.0f - m_Hardness) * m_HalfSize.x);
    const float fy = (dy - iy) / ((1.0f - m_Hardness) * m_HalfSize.y);
    return (1.0f - std::max(fx, fy)) * m_Pressure;
}

float cSingleTileBrush::GetStrength(float x, float y) const
{
    // With cells of 4, a brush at 12 meets cell 3 and one at 13 meets none.
    return x == m_Position.x && y == m_Position.y && m_Position.z == 0.0f ? m_Pressure : 0.0f;
}
