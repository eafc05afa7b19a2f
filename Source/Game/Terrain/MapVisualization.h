// The editable terrain renderer of a level: turns "HeightMap", "TileMap" and "TileMapBlend" into a tree
// of patch meshes under one scene group, keeps them up to date when a map reports a change, shows an
// overlay through the vertex colours (a terrain map, the fog of war, the tile layout, the editor's
// brush), lets the editor change the tile set, and converts itself into the optimised terrain
// (MapVisualization2.h). It has no per-frame work: the scene draws the patch models. Main thread only.
#pragma once

#include <cstdint>

#include "Libs/Objects/Object.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TModel.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/PixelBuffer.h"
#include "Source/Game/Terrain/TerrainHighlight.h"
#include "Source/Game/Terrain/TileServer.h"
#include "Source/Game/Terrain/VertexColorGrid.h"

class cEventListener;
class cTerrainMap;
class cTerrainMapTable;
class cMapVisualization2;
struct cTerrainPatchRecord;

// 32, and 16 more when the setting "TerrainShadow" of "stub/gfx/" is not 0 (made with 0 when missing).
uint32_t ReadTerrainRenderFlags();

// Also the fog of war's overlay when the level runs without the optimised terrain.
class cMapVisualization : public cObject, public ITileRemover, public cFOWOverlayTarget
{
public:
    QV_DECLARE_DESCRIPTOR(cMapVisualization)

    class cPatchNode;
    class cPatchSplit;
    class cPatchSplitX;
    class cPatchSplitY;
    class cPatchLeaf;

    // Patches are 32 by 32 cells.
    static constexpr int32_t kPatchCells = 32;
    // Render flag bits of the patch models: always 32, 16 more with "TerrainShadow".
    static constexpr uint32_t kTerrainFlags = 32;
    static constexpr uint32_t kTerrainShadowFlags = 16;
    static constexpr int32_t kPaletteSize = 21;

    // Unbound: Build finds the maps in the world and makes a tile set when none was given.
    cMapVisualization();
    // Bound to the three maps of the table at once, drawing with a tile set it does not own; for code
    // that drives the patch tree by hand.
    cMapVisualization(cTerrainMapTable& maps, cTileServer& tiles);
    ~cMapVisualization() override;
    cMapVisualization(const cMapVisualization&) = delete;
    cMapVisualization& operator=(const cMapVisualization&) = delete;

    // The group, the maps and their subscriptions, the tile list completed, every patch built, the
    // pages uploaded and the render flags set. A second call gives up everything of the first.
    virtual void Build();
    // Rebuilds what is dirty and tells the editor windows.
    void Update();

    virtual void SetTileServer(cTileServer* tiles);
    cTileServer* GetTileServer() const { return m_TileServer; }
    virtual void SetSmoothColours(bool smooth) { m_SmoothColours = smooth; }
    virtual const bool& GetSmoothColours() const { return m_SmoothColours; }

    // Overlays through the vertex colours; an empty name (or an unknown map) shows none.
    void SetOverlayMap(const cString& name);
    cString GetOverlayMapName() const { return m_OverlayMapName; }
    void SetSecondOverlayMap(const cString& name);
    // The fog of war changed the cells of the rectangle: while an overlay is shown, the colours there
    // are marked and rebuilt by FlushFogChanges, once for all rectangles of a flush.
    void MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h) override;
    void FlushFogChanges() override;
    // On: "FOWMap" overlaid with "StaticFOWMap" as second map; off: no overlay. The cells
    // (0, 0, cellsX, cellsY) are rebuilt at once.
    void SetFogDisplay(bool on, int32_t cellsX, int32_t cellsY) override;
    void SetHighlight(cTerrainHighlight* highlight);
    cTerrainHighlight* GetHighlight() const { return m_Highlight; }
    void SetTileView(bool on);
    bool GetTileView() const { return m_TileView; }
    void LoadVertexColours(const cString& fileName);
    const cVertexColorGrid& GetVertexColours() const { return m_VertexColours; }
    cVertexColorGrid& GetVertexColours() { return m_VertexColours; }
    // The vertex colours were written from outside: every patch's colours are built again.
    void RefreshVertexColours();

    void UploadTilePages();
    // Enters the group into the world's scene.
    void AttachToScene();
    // A patch model joins the group.
    virtual void AddPatchModel(const tRefPtr<cTModel>& model);

    // The editor's tile-set commands; tiles are addressed by "Id".
    void AddTile(const cString& fileName, int32_t id);
    void ReplaceTile(const cString& fileName, int32_t id);
    void RemoveTile(int32_t id, int32_t replacementPosition, bool refresh);
    void SwapTiles(int32_t a, int32_t b);
    // Tile validation's removal: the tile at that list position.
    void RemoveTile(int32_t position, int32_t replacement) override;

    // A new optimised terrain made from the current patches; the caller owns it. Null when there is
    // nothing built.
    cMapVisualization2* CreateOptimized();

    // Whether the maps can carry patches: all three present, of one size, with a positive multiple of
    // 32 cells (points - 1) along each axis. False with the reason otherwise.
    bool CheckPatchMaps(cString* reason) const;
    // The tree over the cell rectangle, or null when its sides are not positive multiples of 32 or the
    // leaf limits are below 32 (the split would not end).
    static cPatchNode* BuildPatchTree(cMapVisualization* owner, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t maxWidth, int32_t maxHeight);

    // Writes a patch's colours from the overlay settings (TerrainOverlay.cpp).
    virtual void BuildPatchColours(cTModel& model, int32_t x, int32_t y);
    // The tile palette of the tile view, as ARGB.
    static uint32_t GetPaletteColour(int32_t tile);

    cTerrainMap* GetHeightMap() const { return m_HeightMap; }
    cTerrainMap* GetTileMap() const { return m_TileMap; }
    cTerrainMap* GetTileMapBlend() const { return m_TileMapBlend; }
    cTerrainMap* GetOverlayMap() const { return m_OverlayMap; }
    cTerrainMap* GetSecondOverlayMap() const { return m_SecondOverlayMap; }
    const tRefPtr<cTGroup>& GetGroup() const { return m_Group; }
    cPatchNode* GetPatchTree() const { return m_PatchTree; }
    const tRefPtrArray<cTModel>& GetPatchModels() const { return m_PatchModels; }
    // The world's scene holds the group.
    bool IsInScene() const { return m_InScene; }

    // Change handlers of the three maps.
    void OnHeightMapChanged();
    void OnTileMapChanged();
    void OnTileMapBlendChanged();

private:
    static void DescribeClass(cClassDescriptor& descriptor);

    // Gives up group, tree, subscriptions and use counts of an earlier Build.
    void TearDown();
    void Unsubscribe();
    void Refresh();
    void MarkHighlightColoursDirty();
    // The first holder with that "Id", or -1.
    int32_t FindPosition(int32_t id) const;
    void RemoveAtPosition(int32_t position, int32_t id, int32_t replacementPosition, bool refresh);
    void ReleaseAllEntries(int32_t keepPosition);

    cTileServer* m_TileServer = nullptr;
    bool m_OwnsTileServer = true;
    bool m_SmoothColours = true;
    tRefPtr<cTGroup> m_Group;
    cPatchNode* m_PatchTree = nullptr;
    cTerrainMap* m_HeightMap = nullptr;
    cTerrainMap* m_TileMap = nullptr;
    cTerrainMap* m_TileMapBlend = nullptr;
    cString m_OverlayMapName;
    cTerrainMap* m_OverlayMap = nullptr;
    cTerrainMap* m_SecondOverlayMap = nullptr;
    cTerrainHighlight* m_Highlight = nullptr;
    bool m_TileView = false;
    cVertexColorGrid m_VertexColours;
    bool m_InScene = false;
    tRefPtrArray<cTModel> m_PatchModels{1};
    // The subscriptions of this renderer: the map and its entry.
    tPtrArray<cTerrainMap*> m_Subscriptions{1};
};
