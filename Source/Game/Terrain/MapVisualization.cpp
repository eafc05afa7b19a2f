#include "Source/Game/Terrain/MapVisualization.h"

#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMapTable.h"

cMapVisualization::cMapVisualization(cTerrainMapTable& maps, cTileServer& tiles)
    : m_HeightMap(maps.FindMap("HeightMap")),
      m_TileMap(maps.FindMap("TileMap")),
      m_TileMapBlend(maps.FindMap("TileMapBlend")),
      m_TileServer(&tiles)
{
}

cMapVisualization::~cMapVisualization() = default;

bool cMapVisualization::CheckPatchMaps(cString* reason) const
{
    const char* fault = nullptr;
    if (m_HeightMap == nullptr || m_TileMap == nullptr || m_TileMapBlend == nullptr)
        fault = "The terrain needs the maps HeightMap, TileMap and TileMapBlend";
    else if (m_TileMap->GetWidth() != m_HeightMap->GetWidth() || m_TileMap->GetHeight() != m_HeightMap->GetHeight() ||
             m_TileMapBlend->GetWidth() != m_HeightMap->GetWidth() ||
             m_TileMapBlend->GetHeight() != m_HeightMap->GetHeight())
        fault = "HeightMap, TileMap and TileMapBlend differ in size";
    else
    {
        const int32_t cellsX = m_HeightMap->GetWidth() - 1;
        const int32_t cellsY = m_HeightMap->GetHeight() - 1;
        if (cellsX <= 0 || cellsY <= 0 || cellsX % kPatchCells != 0 || cellsY % kPatchCells != 0)
            fault = "The terrain's cells are not a positive multiple of 32 along each axis";
    }
    if (fault != nullptr && reason != nullptr)
        *reason = fault;
    return fault == nullptr;
}

cMapVisualization::cPatchNode* cMapVisualization::BuildPatchTree(cMapVisualization* owner, int32_t x, int32_t y,
                                                                 int32_t width, int32_t height, int32_t maxWidth,
                                                                 int32_t maxHeight)
{
    // With sides of whole patches and leaves of at least one patch, every split leaves two halves of
    // at least 32 cells, so the recursion ends; 33 to 63 cells would split off an empty half forever.
    if (width <= 0 || height <= 0 || width % kPatchCells != 0 || height % kPatchCells != 0 ||
        maxWidth < kPatchCells || maxHeight < kPatchCells)
        return nullptr;
    if (width < height)
    {
        if (height <= maxHeight)
            return new cPatchLeaf(owner, x, y);
        const int32_t s = kPatchCells * (height / (2 * kPatchCells));
        return new cPatchSplitY(BuildPatchTree(owner, x, y, width, s, maxWidth, maxHeight),
                                BuildPatchTree(owner, x, y + s, width, height - s, maxWidth, maxHeight), y + s);
    }
    if (width <= maxWidth)
        return new cPatchLeaf(owner, x, y);
    const int32_t s = kPatchCells * (width / (2 * kPatchCells));
    return new cPatchSplitX(BuildPatchTree(owner, x, y, s, height, maxWidth, maxHeight),
                            BuildPatchTree(owner, x + s, y, width - s, height, maxWidth, maxHeight), x + s);
}

void cMapVisualization::AddPatchModel(const tRefPtr<cTModel>& model) { m_PatchModels.Add(model.Get()); }

void cMapVisualization::BuildPatchColours(cTModel& model, int32_t x, int32_t y)
{
    cTColorBuffer* colours = model.m_Streams.GetColors(0);
    if (colours == nullptr)
        return;
    if (tColor* out = colours->Lock())
    {
        for (int32_t i = 0; i < colours->GetCount(); ++i)
            out[i] = 0xFFFFFFFFu;
        colours->Unlock();
    }
}

void cMapVisualization::RemoveTile(int32_t position, int32_t replacement)
{
    if (m_TileMap != nullptr)
        for (int32_t y = 0; y < m_TileMap->GetHeight(); ++y)
            for (int32_t x = 0; x < m_TileMap->GetWidth(); ++x)
                if (m_TileMap->GetValue(x, y) == uint32_t(position))
                    m_TileMap->SetValue(x, y, uint32_t(replacement));
    m_TileServer->RemoveTileAt(position);
}
