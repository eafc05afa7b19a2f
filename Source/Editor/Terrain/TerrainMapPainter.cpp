#include "Source/Editor/Terrain/TerrainMapPainter.h"

#include "Source/Editor/Terrain/TerrainBrush.h"
#include "Source/Editor/Terrain/TerrainMapModifier.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"

void cTerrainMapPainter::SetBrush(cTerrainBrush* brush)
{
    if (m_Brush != nullptr)
        m_Brush->HideProperties();
    m_Brush = brush;
    if (m_Brush != nullptr)
        m_Brush->ShowProperties();
    if (m_Context.Renderer != nullptr)
        m_Context.Renderer->SetHighlight(m_Brush);
}

void cTerrainMapPainter::SetModifier(cTerrainMapModifier* tool)
{
    if (m_Modifier != nullptr)
        m_Modifier->Deactivate();
    m_Modifier = tool;
    if (m_Modifier == nullptr)
        return;
    m_Modifier->Activate();
    cTerrainMap* map = m_Modifier->GetMap();
    if (map == nullptr || m_Context.Renderer == nullptr)
        return;
    const int32_t named = map->GetNamedValueCount();
    // Setting the overlay switches the smooth colours on: a map of named values shows them cell by cell.
    m_Context.Renderer->SetOverlayMap(named >= 1 && named <= 254 ? map->GetName() : cString());
    if (named >= 1 && named <= 254)
        m_Context.Renderer->SetSmoothColours(false);
    if (dynamic_cast<cColorTerrainMap*>(map) != nullptr)
        m_Context.Renderer->SetSmoothColours(true);
    // Shown now, not at the first stroke.
    m_Context.Renderer->Update();
}

void cTerrainMapPainter::Apply(float sign)
{
    if (m_Brush != nullptr && m_Modifier != nullptr)
        m_Brush->Apply(*m_Modifier, sign);
}

void cTerrainMapPainter::Track(const tVec3& ground)
{
    if (m_Brush == nullptr)
        return;
    // Off and on again: the renderer marks the old outline's area and then the new one.
    if (m_Context.Renderer != nullptr)
        m_Context.Renderer->SetHighlight(nullptr);
    m_Brush->FollowCursor(ground);
    if (m_Context.Renderer == nullptr)
        return;
    m_Context.Renderer->SetHighlight(m_Brush);
    // The renderer tints only what it rebuilds: without this the outline shows again at the next change
    // of the map, not where the pointer is.
    m_Context.Renderer->Update();
}
