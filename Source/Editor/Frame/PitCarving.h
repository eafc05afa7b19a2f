// The level editor's pits and its path-finding overlay, over the terrain maps of the open level: the
// meshes named "PF_CARVING" that models carry lower the height map under their vertices, and the
// passable cells of a mover size class are written into the overlay map "PathfinderMap".
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Source/Game/Terrain/TerrainMap.h"
#include "Libs/Runtime/Matrix.h"
#include "Libs/Scene/TGeometryBuffer.h"
#include "Libs/Runtime/String.h"

inline constexpr const char* kPitCarvingMeshName = "PF_CARVING";
inline constexpr const char* kPathfinderMapName = "PathfinderMap";

// Exact, case and all: a mesh merely named alike carves nothing.
bool IsPitCarvingMesh(const cString& name);

struct tPitCarvingWork
{
    uint64_t visits = 0;  // triangle corners looked at
    uint64_t writes = 0;  // cells lowered
    uint64_t skipped = 0; // corners whose index is past the vertices, or whose cell is off the map
};

// For each triangle corner in order: p = world x position; cell (trunc(p.x + 0.5), trunc(p.y + 0.5));
// the cell's height (in world units) becomes p.z where it was higher. Never raises a cell, so carving
// again changes nothing. A corner whose index is not below vertexCount is skipped (a model file may
// name one past its vertices), and so is a cell off the map. No allocation; no announcement (the
// caller announces the map once).
tPitCarvingWork CarvePitTriangles(cTerrainMap& heights, const tVec3* positions, size_t vertexCount,
                                  const tTriangleIndices* triangles, size_t triangleCount, const tMatrix4& world);

class cTModel;
// The model's first position stream and its triangles carved at its world matrix, the renderer's
// copies preferred; nothing when either is missing.
tPitCarvingWork CarveModelPits(cTerrainMap& heights, cTModel& model);

// Writes raw 1 into the overlay's cell (x, y) where the movement grid's cell is above 0, else 0, for
// every whole x below width and y below length (world units). Grid cells are (trunc(x x scale),
// trunc(y x scale)) clamped into the grid; cells past the overlay's own extent are left out. TGrid has
// GetWidth(), GetHeight() and GetCell(x, y).
template <typename TGrid>
void FillPathfinderCells(cTerrainMap& overlay, const TGrid& grid, float width, float length, float scale)
{
    const int32_t gridWidth = grid.GetWidth();
    const int32_t gridHeight = grid.GetHeight();
    if (gridWidth <= 0 || gridHeight <= 0 || !(width > 0.0f) || !(length > 0.0f))
        return;
    const int32_t rows = int32_t(std::ceil(std::fmin(length, float(overlay.GetHeight()))));
    const int32_t columns = int32_t(std::ceil(std::fmin(width, float(overlay.GetWidth()))));
    for (int32_t y = 0; y < rows && float(y) < length; ++y)
    {
        int32_t gy = int32_t(float(y) * scale);
        gy = gy < 0 ? 0 : (gy >= gridHeight ? gridHeight - 1 : gy);
        for (int32_t x = 0; x < columns && float(x) < width; ++x)
        {
            int32_t gx = int32_t(float(x) * scale);
            gx = gx < 0 ? 0 : (gx >= gridWidth ? gridWidth - 1 : gx);
            overlay.SetValue(x, y, grid.GetCell(gx, gy) > 0 ? 1u : 0u);
        }
    }
}
