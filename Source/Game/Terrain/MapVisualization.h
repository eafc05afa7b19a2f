// The editable terrain renderer as far as the patches need it: the maps they are built from
// ("HeightMap", "TileMap", "TileMapBlend"), the tile set, the group that holds the patch models, and
// the colour layer. The renderer proper (attaching to the scene, change handlers, editing commands,
// overlay colours) builds on this class; until it comes, AddPatchModel keeps the models in a list and
// the colour layer is white.
#pragma once

#include <cstdint>

#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Terrain/TileServer.h"

class cTerrainMap;
class cTerrainMapTable;

class cMapVisualization : public ITileRemover
{
public:
    class cPatchNode;
    class cPatchSplit;
    class cPatchSplitX;
    class cPatchSplitY;
    class cPatchLeaf;

    // Patches are 32 by 32 cells.
    static constexpr int32_t kPatchCells = 32;

    // Binds the three maps of the table; the table and the tile set outlive the renderer.
    cMapVisualization(cTerrainMapTable& maps, cTileServer& tiles);
    virtual ~cMapVisualization();
    cMapVisualization(const cMapVisualization&) = delete;
    cMapVisualization& operator=(const cMapVisualization&) = delete;

    // Whether the maps can carry patches: all three present, of one size, with a positive multiple of
    // 32 cells (points - 1) along each axis. False with the reason otherwise.
    bool CheckPatchMaps(cString* reason) const;
    // The tree over the cell rectangle, or null when its sides are not positive multiples of 32 or the
    // leaf limits are below 32 (the split would not end).
    static cPatchNode* BuildPatchTree(cMapVisualization* owner, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t maxWidth, int32_t maxHeight);

    virtual void AddPatchModel(const tRefPtr<cTModel>& model);
    // Fills a patch's colours (the overlay colours' part); white here.
    virtual void BuildPatchColours(cTModel& model, int32_t x, int32_t y);
    // Replaces the tile in the "TileMap" and empties its slot.
    void RemoveTile(int32_t position, int32_t replacement) override;

    cTerrainMap* GetHeightMap() const { return m_HeightMap; }
    cTerrainMap* GetTileMap() const { return m_TileMap; }
    cTerrainMap* GetTileMapBlend() const { return m_TileMapBlend; }
    cTileServer* GetTileServer() const { return m_TileServer; }
    const tRefPtrArray<cTModel>& GetPatchModels() const { return m_PatchModels; }

    int32_t TileView = -1;
    bool SmoothColours = false;

private:
    cTerrainMap* m_HeightMap;
    cTerrainMap* m_TileMap;
    cTerrainMap* m_TileMapBlend;
    cTileServer* m_TileServer;
    tRefPtrArray<cTModel> m_PatchModels{1};
};
