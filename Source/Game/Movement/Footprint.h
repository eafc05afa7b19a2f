// Obstacle footprints: the triangles (world units) that a pathfinder object builds from its model, and
// the one scan converter that stamps them into a movement grid. Every covered cell gets the stamp value
// added and, for owners that can be run over, the owner's side counter too. A shape is stamped once in
// each winding, so stamping and unstamping cover the same cells. Main thread only; the rasteriser is
// shared and not reentrant.
#pragma once

#include <cstdint>
#include <vector>

#include "Libs/Runtime/Vector.h"

class cMovementGrid;

// What a footprint needs of its owner.
class cFootprintOwner
{
public:
    virtual ~cFootprintOwner() = default;
    virtual bool CanBeRunOver() const = 0;
    virtual int32_t GetSide() const = 0;
};

class cFootprintShape
{
public:
    explicit cFootprintShape(const cFootprintOwner* owner);

    void AddTriangle(const tVec2& p0, const tVec2& p1, const tVec2& p2);
    int32_t GetPointCount() const { return int32_t(m_Points.size()); }
    const tVec2& GetPoint(int32_t i) const { return m_Points[size_t(i)]; }
    // Minimum x, minimum y, maximum x, maximum y; (1000, 1000, -1000, -1000) while empty.
    const float* GetBounds() const { return m_Bounds; }

    // Every triangle, moved by (dx, dy) world units, into the grid with the signed value.
    void Stamp(cMovementGrid& grid, int32_t value, float dx = 0.0f, float dy = 0.0f) const;

private:
    std::vector<tVec2> m_Points;
    const cFootprintOwner* m_Owner;
    float m_Bounds[4] = {1000.0f, 1000.0f, -1000.0f, -1000.0f};
};

class cFootprintRasterizer
{
public:
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        int32_t Outcode = 0;
    };

    // Coordinates beyond this many cells are refused: footprints come from model files, and the edge
    // walk of a far vertex would run for as many steps as it is far.
    static constexpr float kMaxCoordinate = 65536.0f;

    static cFootprintRasterizer& Get();

    void SetTarget(cMovementGrid* grid, int32_t rowLength);
    void SetClip(float minX, float maxX, float minY, float maxY);
    // Cell coordinates. Nothing is stamped for a triangle wound the other way, or one with a vertex
    // that is not finite or lies beyond kMaxCoordinate.
    void StampTriangle(const tVec2& p0, const tVec2& p1, const tVec2& p2, int32_t value, bool countSide, int32_t side);

private:
    static constexpr int32_t kMaxPolygon = 16;

    int32_t Outcode(float x, float y) const;
    void Plot(int32_t x, int32_t y);
    void FillConvex(const Vertex* polygon, int32_t count);

    cMovementGrid* m_Grid = nullptr;
    int32_t m_RowLength = 0;
    float m_Clip[4] = {0.0f, 640.0f, 0.0f, 480.0f};
    bool m_CountSide = false;
    int32_t m_Side = 0;
    int32_t m_Value = 0;
};
