/*
 * A gather pass first records the rectangle around the brush's cells, then the apply pass treats
 * each cell by the sign of its strength. Positive strength writes the current tile and moves the
 * use counts by the difference; negative strength picks, using the gathered rectangle. These steps
 * stay right only if the counts matched the map beforehand, which a full recount establishes.
 */
#include "Source/Editor/Terrain/TileMapTool.h"

#include <algorithm>

#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TileServer.h"

cTileMapModifier::cTileMapModifier(tTerrainEditContext& context) : cTerrainMapModifier(context)
{
    BindMap("TileMap");
}

void cTileMapModifier::Activate()
{
    ShowWindow();
    BindMap("TileMap");
}

cTileServer* cTileMapModifier::GetTiles() const
{
    // The context's own tiles win over the renderer's; the result is null when neither exists.
    if (m_Context.Tiles != nullptr)
        return m_Context.Tiles;
    return m_Context.Renderer != nullptr ? m_Context.Renderer->GetTileServer() : nullptr;
}

void cTileMapModifier::Gather(int32_t x, int32_t y, float)
{
    // The first cell seeds both corners, so bounds left from an earlier gather can't stretch this
    // one.
    if (m_FirstCell)
    {
        m_Least[0] = m_Greatest[0] = x;
        m_Least[1] = m_Greatest[1] = y;
        m_FirstCell = false;
        return;
    }
    m_Least[0] = std::min(m_Least[0], x);
    m_Least[1] = std::min(m_Least[1], y);
    m_Greatest[0] = std::max(m_Greatest[0], x);
    m_Greatest[1] = std::max(m_Greatest[1], y);
}

void cTileMapModifier::ApplyCell(int32_t x, int32_t y, float strength)
{
    if (m_Map == nullptr || strength == 0.0f)
        return;
    // Off the grid the map drops the write, so no count may move either.
    if (x < 0 || y < 0 || x >= m_Map->GetWidth() || y >= m_Map->GetHeight())
        return;
    cTileServer* tiles = GetTiles();
    const int32_t shown = int32_t(m_Map->GetValue(x, y));
    if (strength > 0.0f)
    {
        m_Map->SetValue(x, y, uint32_t(m_CurrentTile));
        // Read back because the counts follow what the map holds, not what was asked for.
        const int32_t stored = int32_t(m_Map->GetValue(x, y));
        if (tiles == nullptr || stored == shown)
            return;
        // Raw values that name no tile of the set are counted by no tile.
        if (cTileHolder* before = tiles->GetTile(shown))
            --before->m_UseCount;
        if (cTileHolder* after = tiles->GetTile(stored))
            ++after->m_UseCount;
        return;
    }
    // Summed in 64 bits so large coordinates can't overflow; columns 3 to 6 give 4.
    const int32_t cx = int32_t((int64_t(m_Least[0]) + m_Greatest[0]) / 2);
    const int32_t cy = int32_t((int64_t(m_Least[1]) + m_Greatest[1]) / 2);
    if (x != cx || y != cy || shown == m_CurrentTile)
        return;
    // Without a tile server, any raw value can be picked.
    if (tiles != nullptr && tiles->GetTile(shown) == nullptr)
        return;
    m_CurrentTile = shown;
    if (m_View != nullptr)
        m_View->OnTilePicked(shown);
}

void cTileMapModifier::Recount()
{
    cTileServer* tiles = GetTiles();
    if (m_Map == nullptr || tiles == nullptr)
        return;
    // Cleared first, since the walk below only adds.
    for (int32_t t = 0; t < tiles->GetTileCount(); ++t)
        if (cTileHolder* tile = tiles->GetTile(t))
            tile->m_UseCount = 0;
    for (int32_t y = 0; y < m_Map->GetHeight(); ++y)
        for (int32_t x = 0; x < m_Map->GetWidth(); ++x)
            if (cTileHolder* tile = tiles->GetTile(int32_t(m_Map->GetValue(x, y))))
                ++tile->m_UseCount;
}
