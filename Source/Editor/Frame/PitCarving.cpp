#include "Source/Editor/Frame/PitCarving.h"

#include <cstring>

bool IsPitCarvingMesh(const cString& name)
{
    return std::strcmp(name.GetText(), kPitCarvingMeshName) == 0;
}

tPitCarvingWork CarvePitTriangles(cTerrainMap& heights, const float* positions, size_t vertexCount,
                                  const uint16_t* indices, size_t indexCount, const tMatrix4& world)
{
    tPitCarvingWork work;
    const int32_t width = heights.GetWidth();
    const int32_t height = heights.GetHeight();
    const float scale = heights.GetScale();
    const float translation = heights.GetTranslation();
    const int32_t cellBits = heights.GetCellSize() * 8;
    const double maxRaw = cellBits >= 32 ? 4294967295.0 : double((uint64_t(1) << cellBits) - 1);
    if (positions == nullptr || indices == nullptr || scale == 0.0f || !std::isfinite(scale))
        return work;
    const size_t corners = indexCount - indexCount % 3;
    for (size_t i = 0; i < corners; ++i)
    {
        ++work.visits;
        const size_t vertex = indices[i];
        if (vertex >= vertexCount)
        {
            ++work.skipped;
            continue;
        }
        const float* v = positions + vertex * 3;
        const tVec3 p = world.TransformPoint(tVec3(v[0], v[1], v[2]));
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
