// Roads as a regular grid mesh: each road quad (2.0 units of path) is rasterised onto the unit grid of
// the ground plane, every overlapped cell becomes one mesh quad on integer grid points, corners shared
// by cells are one vertex, and each vertex takes texture coordinates and alpha from a road quad by
// barycentric interpolation (extrapolated past the quad's edges). Grid keys are 64-bit: every integer
// grid point has its own key, negative coordinates and coordinates of 2000 and above included.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Libs/Runtime/Vector.h"

using tGridKey = uint64_t;
// The key of the cell or grid point whose lower-left corner holds (x, y) (floor of each coordinate).
tGridKey GridKey(float x, float y);
tGridKey GridKeyOfCell(int32_t x, int32_t y);

struct tRoadCorner
{
    tVec3 Position;
    float U = 0.0f;
    float V = 0.0f;
    uint32_t Color = 0xFFFFFFFFu;
};

// Whether p lies in the triangle (a, b, c), edges included; a triangle of zero orientation holds nothing.
bool PointInTriangle(const tVec2& p, const tVec2& a, const tVec2& b, const tVec2& c);
// Two triangles of the plane overlap unless one lies strictly outside an edge of the other.
bool TrianglesOverlap(const std::array<tVec2, 3>& a, const std::array<tVec2, 3>& b);
// The unsigned area from the three side lengths (Heron).
float TriangleArea(const tVec2& a, const tVec2& b, const tVec2& c);

class cRoadQuad
{
public:
    // A quad too big for the grid (a width gone wild) stops filling at this many cells.
    static constexpr size_t kMaxCells = 1u << 18;
    // The largest grid coordinate the grid holds: beyond it a float no longer tells a cell from its
    // neighbour. A quad with a corner farther out (or not a number) covers no cells.
    static constexpr float kMaxGridCoordinate = 16777216.0f;

    std::array<tRoadCorner, 4> Corners;
    std::vector<tVec2> Cells;

    // Fills Cells depth first from the centroid's cell, neighbours in the order E, NE, N, NW, W, SW, S, SE.
    void Rasterise();
    bool OverlapsCell(float x, float y) const;
    bool Contains(const tVec2& p) const;
    tVec2 TexCoordsAt(const tVec2& p) const;
    uint32_t ColorAt(const tVec2& p) const;

private:
    tVec2 Corner(int i) const { return {Corners[static_cast<size_t>(i)].Position.x, Corners[static_cast<size_t>(i)].Position.y}; }
    // Barycentric weights of p over the enlarged quad's chosen triangle, and the corners used.
    void Weights(const tVec2& p, std::array<int, 3>& corners, std::array<float, 3>& weights) const;
};

struct tRoadMeshVertex
{
    float X = 0.0f;
    float Y = 0.0f;
    float U = 0.0f;
    float V = 0.0f;
    uint32_t Color = 0xFFFFFFFFu;
    bool Inside = false;
};

struct tRoadMeshQuad
{
    std::array<uint32_t, 4> Indices{};
};

class cRoadMesh
{
public:
    std::vector<tRoadMeshVertex> Vertices;
    std::unordered_map<uint64_t, uint32_t> VertexIndex;
    std::vector<tRoadMeshQuad> GridQuads;
    std::unordered_map<tGridKey, uint32_t> CellIndex;

    void AddCell(const cRoadQuad& quad, const tVec2& cell);
    void RefreshVertex(const cRoadQuad& quad, uint32_t i);
    uint32_t CopyVertex(uint32_t sourceIndex, const cRoadMesh& source);
};
