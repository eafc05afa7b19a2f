/*
 * Lowers a terrain height map to the mesh laid over it. CarveModelPits takes a model's vertex and
 * triangle arrays and its world matrix to CarvePitTriangles, which picks the integer type of the
 * map's cells. The template then visits the triangle corners one by one and writes straight into
 * the cell memory. One work record is passed down by reference and returned, so a call that gives
 * up early still yields valid counts, all zero.
 */
#include "Source/Editor/Frame/PitCarving.h"

#include <cstring>

#include "Libs/Scene/TModel.h"

bool IsPitCarvingMesh(const cString& name)
{
    return std::strcmp(name.GetText(), kPitCarvingMeshName) == 0;
}

namespace
{
// The carve over the map's own cells: a corner costs one read and at most one write, with no call
// through the map.
template <typename TCell>
void CarvePitCells(TCell* cells, int32_t width, int32_t height, float scale, float translation, const tVec3* positions,
                   size_t vertexCount, const tTriangleIndices* triangles, size_t triangleCount, const tMatrix4& world,
                   tPitCarvingWork& work)
{
    // The largest raw value of the cell type: 255, 65535 or 4294967295. It is a double because a
    // float would round the last one up to 4294967296, which no longer fits the cell.
    constexpr double kMaxRaw = double(TCell(~TCell(0)));
    const float limitX = float(width), limitY = float(height);
    for (size_t t = 0; t < triangleCount; ++t)
        for (const uint16_t vertex : triangles[t].vertex)
        {
            ++work.visits;
            // Corners shared by several triangles are visited again each time; the repeat finds
            // the cell already lowered and writes nothing.
            if (vertex >= vertexCount)
            {
                ++work.skipped;
                continue;
            }
            const tVec3 p = world.TransformPoint(positions[vertex]);
            // Rounds to the nearest cell for positive positions: 2.6 becomes 3.1, then column 3.
            // Truncation goes towards zero, so -0.4 lands in column 0.
            const float fx = std::trunc(p.x + 0.5f);
            const float fy = std::trunc(p.y + 0.5f);
            // Compared as floats first: a vertex far off (or not finite) names no cell.
            if (!(fx >= 0.0f && fx < limitX && fy >= 0.0f && fy < limitY) || !std::isfinite(p.z))
            {
                ++work.skipped;
                continue;
            }
            TCell& cell = cells[size_t(int32_t(fy)) * size_t(width) + size_t(int32_t(fx))];
            const float current = float(cell) * scale + translation;
            if (!(current > p.z))
                continue;
            // Clamped to the cell's range rather than narrowed: a vertex below the lowest storable
            // height would otherwise wrap round to a peak.
            double raw = std::trunc((double(p.z) - double(translation)) / double(scale));
            raw = raw < 0.0 ? 0.0 : (raw > kMaxRaw ? kMaxRaw : raw);
            const TCell lowered = TCell(raw);
            // Guards against a write that lowers nothing. With raw 0 already stored and a vertex
            // below the lowest height, the clamp gives 0 again and the cell stays uncounted.
            if (lowered == cell || !(float(lowered) * scale + translation < current))
                continue;
            cell = lowered;
            ++work.writes;
        }
}
} // namespace

tPitCarvingWork CarvePitTriangles(cTerrainMap& heights, const tVec3* positions, size_t vertexCount,
                                  const tTriangleIndices* triangles, size_t triangleCount, const tMatrix4& world)
{
    tPitCarvingWork work;
    const float scale = heights.GetScale();
    const float translation = heights.GetTranslation();
    void* cells = heights.GetCells();
    // The carve divides by the scale, so a zero or non-finite one has to stop here.
    if (positions == nullptr || triangles == nullptr || cells == nullptr || scale == 0.0f || !std::isfinite(scale))
        return work;
    const int32_t width = heights.GetWidth(), height = heights.GetHeight();
    switch (heights.GetCellSize())
    {
    case 1:
        CarvePitCells(static_cast<uint8_t*>(cells), width, height, scale, translation, positions, vertexCount,
                      triangles, triangleCount, world, work);
        break;
    case 2:
        CarvePitCells(static_cast<uint16_t*>(cells), width, height, scale, translation, positions, vertexCount,
                      triangles, triangleCount, world, work);
        break;
    case 4:
        CarvePitCells(static_cast<uint32_t*>(cells), width, height, scale, translation, positions, vertexCount,
                      triangles, triangleCount, world, work);
        break;
    default:
        break;
    }
    return work;
}

tPitCarvingWork CarveModelPits(cTerrainMap& heights, cTModel& model)
{
    cTPositionBuffer* positions = model.m_Streams.GetPositions(0);
    cTTriBuffer* triangles = model.m_Triangles.Get();
    if (positions == nullptr || triangles == nullptr)
        return {};
    const tVec3* points = positions->GetElements();
    const tTriangleIndices* corners = triangles->GetElements();
    // Counts are checked as signed values first; a negative one turned into size_t would become a
    // huge length.
    if (points == nullptr || corners == nullptr || positions->GetCount() <= 0 || triangles->GetCount() <= 0)
        return {};
    return CarvePitTriangles(heights, points, size_t(positions->GetCount()), corners, size_t(triangles->GetCount()),
                             model.GetWorldMatrix());
}
