// The terrain brushes: a position on the ground that follows the editor cursor, a half size, and a
// strength for each point. One application (Apply) hands the cells of the brush rectangle to an
// editing tool. The current brush is also the renderer's highlight, whose outline it draws.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Vector.h"
#include "Source/Game/Terrain/TerrainHighlight.h"

class cTerrainMapModifier;
class ITerrainToolWindow;
struct tBrushCircle;

struct tBrushBounds
{
    float MinX = 0.0f;
    float MinY = 0.0f;
    float MaxX = 0.0f;
    float MaxY = 0.0f;
};

class cTerrainBrush : public cTerrainHighlight
{
public:
    cTerrainBrush() = default;
    cTerrainBrush(const cTerrainBrush&) = delete;
    cTerrainBrush& operator=(const cTerrainBrush&) = delete;

    virtual void SetPosition(float x, float y, float z) { m_Position = tVec3(x, y, z); }
    const tVec3& GetPosition() const { return m_Position; }
    virtual void SetSize(float x, float y, float z) { m_HalfSize = tVec3(x, y, z); }
    const tVec3& GetSize() const { return m_HalfSize; }
    tBrushBounds GetBounds() const;
    // From 0 to the pressure at a point in world units.
    virtual float GetStrength(float x, float y) const;
    // GetStrength x scale at the points (x0 + i) x step, y for i below count.
    virtual void GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const;
    // The cursor's ground point, x and y rounded to whole units, z 0.
    void FollowCursor(const tVec3& ground);
    void ShowProperties();
    void HideProperties();
    void SaveState();
    void LoadState();
    void SetWindow(ITerrainToolWindow* window) { m_Window = window; }

    // One application with the tool: the tool's map sees the before and after announcements of the
    // cell rectangle, even an empty one; nothing at all for a position below 0 or a tool without a map.
    void Apply(cTerrainMapModifier& tool, float sign) const;

    void GetTint(float tint[3]) const override;
    void GetRect(float rect[4]) const override;
    float GetWeight(float x, float y) const override { return GetStrength(x, y); }

protected:
    tVec3 m_Position;
    tVec3 m_HalfSize{10.0f, 10.0f, 0.0f};
    ITerrainToolWindow* m_Window = nullptr;
};

// The circle's and the rectangle's pressure and hardness, from 0 to 1.
class cShapedBrush : public cTerrainBrush
{
public:
    void SetPressure(float pressure) { m_Pressure = pressure; }
    float GetPressure() const { return m_Pressure; }
    void SetHardness(float hardness) { m_Hardness = hardness; }
    float GetHardness() const { return m_Hardness; }

protected:
    cShapedBrush(float pressure, float halfSize) : m_Pressure(pressure) { SetSize(halfSize, halfSize, 0.0f); }

    float m_Pressure;
    // The rectangle changes it on a query (below).
    mutable float m_Hardness = 0.5f;
};

class cCircularBrush : public cShapedBrush
{
public:
    cCircularBrush() : cShapedBrush(0.5f, 10.0f) {}
    float GetStrength(float x, float y) const override;
    void GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const override;

private:
    tBrushCircle Circle() const;
};

class cRectangularBrush : public cShapedBrush
{
public:
    cRectangularBrush() : cShapedBrush(1.0f, 5.0f) {}
    // A hardness of exactly 1 becomes 0.99 on the first query and stays so: the fall-off divides by
    // 1 - hardness.
    float GetStrength(float x, float y) const override;
    void GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const override;
};

class cSingleTileBrush : public cTerrainBrush
{
public:
    cSingleTileBrush() { SetSize(10.0f, 10.0f, 0.0f); }
    void SetPressure(float pressure) { m_Pressure = pressure; }
    float GetPressure() const { return m_Pressure; }
    // Exact comparisons: the cell whose corner lies at the position, none where no corner meets it.
    float GetStrength(float x, float y) const override;
    void GetRowStrengths(float y, int32_t x0, float step, int32_t count, float scale, float* out) const override;

private:
    float m_Pressure = 0.5f;
};
