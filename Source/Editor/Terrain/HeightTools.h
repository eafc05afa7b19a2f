// The editing tools of the height map "HeightMap": raise and lower, level toward the weighted mean
// under the brush, set toward a target, smooth toward the neighbours' mean. Heights are raw x Scale +
// Translation, read with the cell clamped into the grid; writes outside the grid are dropped by the map.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Source/Editor/Terrain/TerrainMapModifier.h"

class cHeightToolBase : public cTerrainMapModifier
{
public:
    explicit cHeightToolBase(tTerrainEditContext& context) : cTerrainMapModifier(context) {}
    void SetMap(cTerrainMap* map) override
    {
        m_Cells = nullptr;
        cTerrainMapModifier::SetMap(map);
    }
    void Activate() override;
    void Deactivate() override { HideWindow(); }

protected:
    void BeginGather() override { Refresh(); }
    // The cached view of the map: taken anew at the start of each application (BeginGather), and on
    // the first cell after SetMap; false without a map.
    bool Prepare() { return m_Cells != nullptr || Refresh(); }
    bool Refresh();
    // The height of the cell clamped into the grid, as the map's GetValueScaled gives it; read here
    // from the cells for byte and word maps, since every cell of an application reads up to nine.
    float Height(int32_t x, int32_t y) const
    {
        if (m_Bytes > 2 || m_Width <= 0 || m_Height <= 0)
            return SlowHeight(x, y);
        x = x < 0 ? 0 : (x >= m_Width ? m_Width - 1 : x);
        y = y < 0 ? 0 : (y >= m_Height ? m_Height - 1 : y);
        const size_t at = size_t(y) * size_t(m_Width) + size_t(x);
        const int32_t raw = m_Bytes == 1 ? int32_t(static_cast<const uint8_t*>(m_Cells)[at])
                                         : int32_t(static_cast<const uint16_t*>(m_Cells)[at]);
        return float(raw) * m_Scale + m_Translation;
    }
    float SlowHeight(int32_t x, int32_t y) const;
    // The weighted sum of the heights of the cell and its eight neighbours (clamped into the grid), added
    // in the order of the list, as Height gives them.
    struct tNeighbour
    {
        int32_t dx, dy;
        float weight;
    };
    static constexpr int32_t kNeighbours = 9;
    float NeighbourSum(int32_t x, int32_t y, const tNeighbour (&list)[kNeighbours]) const;
    // The height clamped into the map's raw range and stored as the map's SetValueScaled stores it;
    // written straight into the cells of byte and word maps, dropped outside the grid.
    void SetHeight(int32_t x, int32_t y, float height)
    {
        if (m_Bytes > 2 || m_Scale == 0.0f)
        {
            SlowSetHeight(x, y, height);
            return;
        }
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return;
        height = height < m_Lowest ? m_Lowest : (height > m_Highest ? m_Highest : height);
        const size_t at = size_t(y) * size_t(m_Width) + size_t(x);
        const uint32_t raw = RawOf(height);
        if (m_Bytes == 1)
            static_cast<uint8_t*>(m_Cells)[at] = uint8_t(raw);
        else
            static_cast<uint16_t*>(m_Cells)[at] = uint16_t(raw);
    }
    void SlowSetHeight(int32_t x, int32_t y, float height);

private:
    template <class TCell>
    float NeighbourSumOf(const TCell* cells, int32_t x, int32_t y, const tNeighbour (&list)[kNeighbours]) const;
    // The map's conversion of a height inside the raw range: the nearest raw value when it reads back
    // as the height, else the truncated quotient.
    uint32_t RawOf(float height) const
    {
        const float quotient = (height - m_Translation) / m_Scale;
        const float nearest = std::round(quotient);
        const float raw = nearest * m_Scale + m_Translation == height ? nearest : std::trunc(quotient);
        return raw > 0.0f ? uint32_t(raw) : 0u;
    }

    // What every cell of an application reads of the map, taken once: the cells move only when the map
    // is resized and the conversion only when its settings change, both checked by Prepare.
    void* m_Cells = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Bytes = 0;
    float m_Scale = 1.0f;
    float m_Translation = 0.0f;
    float m_Lowest = 0.0f;
    float m_Highest = 0.0f;
};

class cHeightAirbrushModifier final : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    // Negative to sink (the window's "Sink terrain").
    void SetStrength(float strength) { m_Strength = strength; }
    float GetStrength() const { return m_Strength; }
    void ApplyCell(int32_t x, int32_t y, float strength) override;
    void ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip) override;

private:
    float m_Strength = 5.0f;
};

class cHeightLevelModifier final : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    bool Gathers() const override { return true; }
    void BeginGather() override;
    void Gather(int32_t x, int32_t y, float strength) override;
    void EndGather() override;
    void ApplyCell(int32_t x, int32_t y, float strength) override;
    void ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip) override;
    float GetLevel() const { return m_Level; }

private:
    float m_WeightedSum = 0.0f;
    float m_WeightSum = 0.0f;
    float m_Level = 0.0f;
};

class cHeightSetModifier final : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    void SetTarget(float target) { m_Target = target; }
    float GetTarget() const { return m_Target; }
    void ApplyCell(int32_t x, int32_t y, float strength) override;
    void ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip) override;

private:
    float m_Target = 0.0f;
};

class cHeightSmoothModifier final : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    // In place: the neighbours passed earlier in the same application give their new heights.
    void ApplyCell(int32_t x, int32_t y, float strength) override;
    void ApplyRow(int32_t y, int32_t x0, int32_t count, const float* strengths, int64_t skip) override;
};
