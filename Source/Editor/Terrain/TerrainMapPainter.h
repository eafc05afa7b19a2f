// The current brush and editing tool of the terrain window, neither owned. The brush is the renderer's
// highlight while it is current; a tool of a map with a palette shows that map as the overlay.
#pragma once

#include "Libs/Runtime/Vector.h"
#include "Source/Editor/Terrain/TerrainEditContext.h"

class cTerrainBrush;
class cTerrainMapModifier;

class cTerrainMapPainter
{
public:
    explicit cTerrainMapPainter(tTerrainEditContext& context) : m_Context(context) {}
    cTerrainMapPainter(const cTerrainMapPainter&) = delete;
    cTerrainMapPainter& operator=(const cTerrainMapPainter&) = delete;

    void SetBrush(cTerrainBrush* brush);
    cTerrainBrush* GetBrush() const { return m_Brush; }
    void SetModifier(cTerrainMapModifier* tool);
    cTerrainMapModifier* GetModifier() const { return m_Modifier; }
    // One application of the current brush with the current tool; sign +1 or -1.
    void Apply(float sign);
    // The brush follows the cursor's ground point; the renderer redraws its outline.
    void Track(const tVec3& ground);

private:
    tTerrainEditContext& m_Context;
    cTerrainBrush* m_Brush = nullptr;
    cTerrainMapModifier* m_Modifier = nullptr;
};
