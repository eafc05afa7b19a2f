#include "Source/Editor/Terrain/HeightTools.h"

#include <algorithm>

#include "Source/Game/Terrain/TerrainMap.h"

void cHeightToolBase::Activate()
{
    ShowWindow();
    BindMap("HeightMap");
}

bool cHeightToolBase::Refresh()
{
    m_Cells = nullptr;
    if (m_Map == nullptr)
        return false;
    const void* cells = m_Map->GetCells();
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
    const float a = translation;
    const float b = top * scale + translation;
    m_Lowest = std::min(a, b);
    m_Highest = std::max(a, b);
    return true;
}

float cHeightToolBase::SlowHeight(int32_t x, int32_t y) const { return m_Map->GetValueScaled(x, y); }

void cHeightToolBase::SetHeight(int32_t x, int32_t y, float height)
{
    if (m_Bytes <= 2)
        height = std::clamp(height, m_Lowest, m_Highest);
    m_Map->SetValueScaled(x, y, height);
}

void cHeightAirbrushModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
    SetHeight(x, y, Height(x, y) + strength * m_Strength);
}

void cHeightLevelModifier::BeginGather()
{
    cHeightToolBase::BeginGather();
    m_WeightedSum = 0.0f;
    m_WeightSum = 0.0f;
}

void cHeightLevelModifier::Gather(int32_t x, int32_t y, float strength)
{
    if (strength == 0.0f || !Prepare())
        return;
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
    struct tOffset
    {
        int32_t dx, dy;
        float weight;
    };
    static constexpr tOffset kNeighbours[] = {{0, 0, 1.0f},   {1, 0, 1.0f},   {0, 1, 1.0f},
                                              {-1, 0, 1.0f},  {0, -1, 1.0f},  {1, 1, 0.5f},
                                              {1, -1, 0.5f},  {-1, -1, 0.5f}, {-1, 1, 0.5f}};
    float sum = 0.0f;
    for (const tOffset& n : kNeighbours)
        sum += Height(int32_t(int64_t(x) + n.dx), int32_t(int64_t(y) + n.dy)) * n.weight;
    const float mean = sum * 0.142857149f;
    const float h = Height(x, y);
    SetHeight(x, y, h - (h - mean) * strength);
}
