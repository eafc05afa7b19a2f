/*
 * Changes terrain heights cell by cell under a brush. Refresh takes the map's cells, size and
 * conversion at the start of an application, and the tools then read and write through that view,
 * going back to the map for cells wider than two bytes. The level tool needs its gathering pass
 * finished before the first cell is applied, because that pass fixes the height it aims for.
 * Level, set and smooth share one step, h - (h - goal) * strength: strength 0 leaves the cell and
 * 1 brings it to the goal.
 */
#include "Source/Editor/Terrain/HeightTools.h"

#include <algorithm>
#include <cstddef>

#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
// A row through the tool's own ApplyCell, called directly so that it inlines.
template <class TTool>
void ApplyHeightRow(TTool& tool, int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    // Strengths are counted from the start of the row, while skip is an absolute x. The comparison
    // is made in 64 bits, so a skip outside the 32-bit range leaves no cell out.
    for (int32_t i = 0; i < count; ++i)
        if (int64_t(x0) + i != skip)
            tool.TTool::ApplyCell(x0 + i, y, strengths[i]);
}
} // namespace

void cHeightToolBase::Activate()
{
    ShowWindow();
    BindMap("HeightMap");
}

bool cHeightToolBase::Refresh()
{
    // Cleared before the map is tested, so that without a map Prepare fails instead of using old
    // cells.
    m_Cells = nullptr;
    if (m_Map == nullptr)
        return false;
    void* cells = m_Map->GetCells();
    const float scale = m_Map->GetScale();
    const float translation = m_Map->GetTranslation();
    m_Cells = cells;
    m_Width = m_Map->GetWidth();
    m_Height = m_Map->GetHeight();
    m_Bytes = m_Map->GetCellSize();
    m_Scale = scale;
    m_Translation = translation;
    // Kept inside the map's raw range: a word map would wrap a height pushed below 0 into a spike.
    const float top = m_Bytes == 1 ? 255.0f : 65535.0f;
    // A negative scale turns the range round, hence the min and max. A byte map with scale 0.5 and
    // translation -10 spans -10 to 117.5.
    const float a = translation;
    const float b = top * scale + translation;
    m_Lowest = std::min(a, b);
    m_Highest = std::max(a, b);
    return true;
}

float cHeightToolBase::SlowHeight(int32_t x, int32_t y) const { return m_Map->GetValueScaled(x, y); }

template <class TCell>
float cHeightToolBase::NeighbourSumOf(const TCell* cells, int32_t x, int32_t y,
                                      const tNeighbour (&list)[kNeighbours]) const
{
    float sum = 0.0f;
    // Away from the edges no neighbour needs its clamp.
    if (x >= 1 && y >= 1 && x < m_Width - 1 && y < m_Height - 1)
    {
        // The edge test above covers offsets of one cell only; a list reaching further would read
        // outside the grid. In a map 10 wide, cell (3, 2) is at 23 and its neighbour (-1, -1) at
        // 12.
        const TCell* centre = cells + size_t(y) * size_t(m_Width) + size_t(x);
        for (const tNeighbour& n : list)
            sum += (float(int32_t(centre[ptrdiff_t(n.dy) * m_Width + n.dx])) * m_Scale + m_Translation) * n.weight;
        return sum;
    }
    // At an edge the clamp reads border cells again, so all nine weights still count and the
    // divisor of the mean stays right.
    for (const tNeighbour& n : list)
        sum += Height(int32_t(int64_t(x) + n.dx), int32_t(int64_t(y) + n.dy)) * n.weight;
    return sum;
}

float cHeightToolBase::NeighbourSum(int32_t x, int32_t y, const tNeighbour (&list)[kNeighbours]) const
{
    // The cell type is chosen once per sum rather than once per neighbour.
    if (m_Bytes == 2 && m_Width > 0 && m_Height > 0)
        return NeighbourSumOf(static_cast<const uint16_t*>(m_Cells), x, y, list);
    if (m_Bytes == 1 && m_Width > 0 && m_Height > 0)
        return NeighbourSumOf(static_cast<const uint8_t*>(m_Cells), x, y, list);
    float sum = 0.0f;
    for (const tNeighbour& n : list)
        sum += Height(int32_t(int64_t(x) + n.dx), int32_t(int64_t(y) + n.dy)) * n.weight;
    return sum;
}

void cHeightToolBase::SlowSetHeight(int32_t x, int32_t y, float height)
{
    // SetHeight sends byte and word maps here only when the scale is 0, where both limits equal
    // the translation. Wider cells are not clamped, because the limits were worked out for at most
    // 16 bits.
    if (m_Bytes <= 2)
        height = std::clamp(height, m_Lowest, m_Highest);
    m_Map->SetValueScaled(x, y, height);
}

void cHeightAirbrushModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    // With the default strength of 5, a brush strength of 0.5 raises the cell by 2.5.
    SetHeight(x, y, Height(x, y) + strength * m_Strength);
}

void cHeightLevelModifier::BeginGather()
{
    // The base call renews the view of the map. The sums must restart as well, or the previous
    // application would pull on the new level.
    cHeightToolBase::BeginGather();
    m_WeightedSum = 0.0f;
    m_WeightSum = 0.0f;
}

void cHeightLevelModifier::Gather(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    // Heights 10 and 20 with strengths 1 and 0.5 add up to 20 over a weight of 1.5, a level of
    // about 13.3.
    m_WeightedSum += Height(x, y) * strength;
    m_WeightSum += strength;
}

void cHeightLevelModifier::EndGather()
{
    // A zero weighted sum (flat ground at 0, or nothing reached) levels to 0 and never divides.
    m_Level = m_WeightedSum != 0.0f ? m_WeightedSum / m_WeightSum : 0.0f;
}

void cHeightLevelModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    const float h = Height(x, y);
    // The level stays fixed while cells are written, so their order does not matter. Height 20
    // with level 10 and strength 0.25 becomes 17.5.
    SetHeight(x, y, h - (h - m_Level) * strength);
}

void cHeightSetModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    const float h = Height(x, y);
    SetHeight(x, y, h - (h - m_Target) * strength);
}

void cHeightSmoothModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    // The weights add up to 7 (five of 1, four of 0.5) and the factor below is 1/7; changing a
    // weight means changing the factor too.
    static constexpr tNeighbour kList[kNeighbours] = {{0, 0, 1.0f},   {1, 0, 1.0f},   {0, 1, 1.0f},
                                                      {-1, 0, 1.0f},  {0, -1, 1.0f},  {1, 1, 0.5f},
                                                      {1, -1, 0.5f},  {-1, -1, 0.5f}, {-1, 1, 0.5f}};
    const float mean = NeighbourSum(x, y, kList) * 0.142857149f;
    const float h = Height(x, y);
    SetHeight(x, y, h - (h - mean) * strength);
}

void cHeightAirbrushModifier::ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    ApplyHeightRow(*this, y, x0, count, strengths, skip);
}

void cHeightLevelModifier::ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    ApplyHeightRow(*this, y, x0, count, strengths, skip);
}

void cHeightSetModifier::ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    ApplyHeightRow(*this, y, x0, count, strengths, skip);
}

void cHeightSmoothModifier::ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip)
{
    // Cells run from left to right, so each one already sees the smoothed height of its left
    // neighbour.
    ApplyHeightRow(*this, y, x0, count, strengths, skip);
}
