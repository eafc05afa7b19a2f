// The editing tools of the height map "HeightMap": raise and lower, level toward the weighted mean
// under the brush, set toward a target, smooth toward the neighbours' mean. Heights are raw x Scale +
// Translation, read with the cell clamped into the grid; writes outside the grid are dropped by the map.
#pragma once

#include "Source/Editor/Terrain/TerrainMapModifier.h"

class cHeightToolBase : public cTerrainMapModifier
{
public:
    explicit cHeightToolBase(tTerrainEditContext& context) : cTerrainMapModifier(context) {}
    void Activate() override;
    void Deactivate() override;
    void SaveState() override;
    void LoadState() override;
    void SetWindow(ITerrainToolWindow* window) { m_Window = window; }

protected:
    float Height(int32_t x, int32_t y) const;
    void SetHeight(int32_t x, int32_t y, float height);

    ITerrainToolWindow* m_Window = nullptr;
};

class cHeightAirbrushModifier : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    // Negative to sink (the window's "Sink terrain").
    void SetStrength(float strength) { m_Strength = strength; }
    float GetStrength() const { return m_Strength; }
    void ApplyCell(int32_t x, int32_t y, float strength) override;

private:
    float m_Strength = 5.0f;
};

class cHeightLevelModifier : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    bool Gathers() const override { return true; }
    void BeginGather() override;
    void Gather(int32_t x, int32_t y, float strength) override;
    void EndGather() override;
    void ApplyCell(int32_t x, int32_t y, float strength) override;
    float GetLevel() const { return m_Level; }

private:
    float m_WeightedSum = 0.0f;
    float m_WeightSum = 0.0f;
    float m_Level = 0.0f;
};

class cHeightSetModifier : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    void SetTarget(float target) { m_Target = target; }
    float GetTarget() const { return m_Target; }
    void ApplyCell(int32_t x, int32_t y, float strength) override;

private:
    float m_Target = 0.0f;
};

class cHeightSmoothModifier : public cHeightToolBase
{
public:
    using cHeightToolBase::cHeightToolBase;
    // In place: the neighbours passed earlier in the same application give their new heights.
    void ApplyCell(int32_t x, int32_t y, float strength) override;
};
