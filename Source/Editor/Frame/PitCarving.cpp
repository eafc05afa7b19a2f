#include "Source/Editor/Frame/PitCarving.h"

#include <cstring>

#include "Libs/Scene/TModel.h"

bool IsPitCarvingMesh(const cString& name)
{
    return std::strcmp(name.GetText(), kPitCarvingMeshName) == 0;
}

tPitCarvingWork CarvePitTriangles(cTerrainMap& heights, const tVec3* positions, size_t vertexCount,
                                  const tTriangleIndices* triangles, size_t triangleCount, const tMatrix4& world)
{
    tPitCarvingWork work;
    const int32_t width = heights.GetWidth();
    const int32_t height = heights.GetHeight();
    const float scale = heights.GetScale();
    const float translation = heights.GetTranslation();
    const int32_t cellBits = heights.GetCellSize() * 8;
    const double maxRaw = cellBits >= 32 ? 4294967295.0 : double((uint64_t(1) << cellBits) - 1);
    if (positions == nullptr || triangles == nullptr || scale == 0.0f || !std::isfinite(scale))
        return work;
    const size_t corners = triangleCount * 3;
    for (size_t i = 0; i < corners; ++i)
    {
        ++work.visits;
        const size_t vertex = triangles[i / 3].vertex[i % 3];
        if (vertex >= vertexCount)
        {
            ++work.skipped;
            continue;
        }
        const tVec3 p = world.TransformPoint(positions[vertex]);
        const float fx = std::trunc(p.x + 0.5f);
        const float fy = std::trunc(p.y + 0.5f);
        // Compared as floats first: a vertex far off (or not finite) names no cell.
        if (!(fx >= 0.0f && fx < float(width) && fy >= 0.0f && fy < float(height)) || !std::isfinite(p.z))
        {
            ++work.skipped;
            continue;
        }
        const int32_t x = int32_t(fx);
        const int32_t y = int32_t(fy);
        if (!(heights.GetValueScaled(x, y) > p.z))
            continue;
        // Clamped to the cell's range rather than narrowed: a vertex below the lowest storable height
        // would otherwise wrap round to a peak.
        double raw = std::trunc((double(p.z) - double(translation)) / double(scale));
        raw = raw < 0.0 ? 0.0 : (raw > maxRaw ? maxRaw : raw);
        const uint32_t newRaw = uint32_t(raw);
        if (newRaw == heights.GetValue(x, y) || !(float(newRaw) * scale + translation < heights.GetValueScaled(x, y)))
            continue;
        heights.SetValue(x, y, newRaw);
        ++work.writes;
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
    if (points == nullptr || corners == nullptr || positions->GetCount() <= 0 || triangles->GetCount() <= 0)
        return {};
    return CarvePitTriangles(heights, points, size_t(positions->GetCount()), corners, size_t(triangles->GetCount()),
                             model.GetWorldMatrix());
}
