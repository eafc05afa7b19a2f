// The optimised terrain a running game draws: one group of welded patch models of 32 by 32 cells, up
// to four composed terrain textures, the tile-name table, the terrain type per "TileMap" cell and the
// vertex colours. It is made from the editable renderer (CreateOptimized) and kept in the level's
// ".opt" cache with its texture files beside it (docs/formats/TerrainCache.md); the fog of war darkens
// its vertex colours block by block. The cache file is outside input: a damaged one is refused and the
// caller rebuilds from the maps. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Objects/ReferencedObject.h"
#include "Libs/Runtime/Array.h"
#include "Libs/Runtime/String.h"
#include "Libs/Scene/TExtension.h"
#include "Libs/Scene/TGroup.h"
#include "Libs/Scene/TMaterial.h"
#include "Libs/Scene/TModel.h"
#include "Libs/Scene/TTexture.h"
#include "Source/Game/Terrain/FOWSectorMap.h"
#include "Source/Game/Terrain/PixelBuffer.h"
#include "Source/Game/Terrain/VertexColorGrid.h"

class cFile;
class cTerrainMap;
class cMapVisualization;

// One exported patch: its welded model and, per grid point row by row, first vertex x 4 + copies - 1.
struct cTerrainPatchRecord
{
    tRefPtr<cTModel> Model;
    std::vector<uint32_t> VertexMap;
};

// A composed terrain texture: an atlas page's texture with its pixel array, or one read from the
// cache's texture file (no pixel array).
struct tTerrainTexture
{
    tRefPtr<cTTexture> Texture;
};

// The tile-map checksum the cache is tied to: over y outer, x inner, sum += (v ^ x ^ y) + v, unsigned
// with wrap-around.
uint32_t ComputeTileMapChecksum(const cTerrainMap& tileMap);
// Whether the cache file can stand for the level: it opens, its version is the current one and its
// checksum is that of the map.
bool IsTerrainCacheValid(const cString& fileName, const cTerrainMap& tileMap);

// Also the fog of war's overlay whenever the world holds it.
class cMapVisualization2 : public cReferencedObject, public cFOWOverlayTarget
{
public:
    class cPatch;
    class cVisibilityUpdate;

    static constexpr uint8_t kVersion = 6;
    // From this version on the file carries the tile-name table.
    static constexpr uint8_t kFirstVersionWithNames = 3;
    static constexpr int32_t kTextureSlots = 4;
    static constexpr int32_t kFogBlock = 8;
    // Pixels that a saved page must not show (the page background and the fallback entry).
    static constexpr uint32_t kSandColour = 0xFFE4B570u;

    // Makes the group, finds "FOWMap" and "StaticFOWMap" in the world; fog display on.
    cMapVisualization2();
    ~cMapVisualization2() override;
    cMapVisualization2(const cMapVisualization2&) = delete;
    cMapVisualization2& operator=(const cMapVisualization2&) = delete;

    // Reads the cache and the texture and colour files beside it. Null when the file is missing, the
    // texture of slot 0 is missing, or the file is damaged or does not fit the level's "HeightMap".
    static cMapVisualization2* Load(const cString& fileName);
    // Writes the cache under a temporary name and moves it into place, then the texture files; false
    // (nothing replaced) when a patch cannot be written.
    bool Save(const cString& fileName);
    void AttachToScene();

    // Marks the 8 x 8-cell blocks that the cell rectangle touches; the fog of war calls it with each
    // changed rectangle.
    void MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h) override;
    // Nothing to do: marked blocks are rewritten when their patch is drawn.
    void FlushFogChanges() override {}
    void SetFogDisplay(bool on);
    // The whole terrain always: every patch is rewritten.
    void SetFogDisplay(bool on, int32_t, int32_t) override { SetFogDisplay(on); }
    bool GetFogDisplay() const { return m_FogDisplay; }
    // The terrain type of a cell, clamped to the terrain.
    int32_t GetTerrainType(int32_t x, int32_t y) const;

    const tRefPtr<cTGroup>& GetGroup() const { return m_Group; }
    int32_t GetTotalWidth() const { return m_TotalWidth; }
    int32_t GetTotalHeight() const { return m_TotalHeight; }
    int32_t GetPatchWidth() const { return m_PatchWidth; }
    int32_t GetPatchHeight() const { return m_PatchHeight; }
    int32_t GetPatchCount() const { return int32_t(m_Patches.size()); }
    cPatch* GetPatch(int32_t index) const { return m_Patches[size_t(index)].get(); }
    const tArray<cString>& GetTileNames() const { return m_TileNames; }
    const std::vector<uint8_t>& GetTerrainTypes() const { return m_TerrainTypes; }
    const std::vector<tTerrainTexture>& GetTextures() const { return m_Textures; }
    const cVertexColorGrid& GetVertexColours() const { return m_VertexColours; }
    bool IsInScene() const { return m_InScene; }

private:
    friend class cMapVisualization;

    // Types of the names from the tile data table, then one per "TileMap" cell.
    void FillTerrainTypes(const std::vector<int32_t>& types);

    tRefPtr<cTGroup> m_Group;
    int32_t m_TotalWidth = 0;
    int32_t m_TotalHeight = 0;
    int32_t m_PatchWidth = 0;
    int32_t m_PatchHeight = 0;
    std::vector<std::unique_ptr<cPatch>> m_Patches;
    tArray<cString> m_TileNames;
    std::vector<uint8_t> m_TerrainTypes;
    std::vector<tTerrainTexture> m_Textures;
    cVertexColorGrid m_VertexColours;
    cTerrainMap* m_FOWMap = nullptr;
    cTerrainMap* m_StaticFOWMap = nullptr;
    bool m_FogDisplay = true;
    bool m_InScene = false;
};

class cMapVisualization2::cPatch
{
public:
    // What a patch reads of its owner.
    struct tShared
    {
        const int32_t* PatchWidth;
        const int32_t* PatchHeight;
        const cVertexColorGrid* VertexColours;
        cTerrainMap* const* FOWMap;
        cTerrainMap* const* StaticFOWMap;
        const bool* FogDisplay;
    };

    // From a converted model; every block dirty.
    cPatch(const tRefPtr<cTModel>& model, int32_t x, int32_t y, std::vector<uint32_t> vertexMap, const tShared& shared);
    // Empty: filled by Read.
    cPatch(int32_t x, int32_t y, const tShared& shared);
    ~cPatch();
    cPatch(const cPatch&) = delete;
    cPatch& operator=(const cPatch&) = delete;

    // One patch record of the cache from its counts and its compressed block: false for a damaged
    // record (sizes, inflate result, indices or ranges that do not fit), leaving no model.
    bool Read(uint32_t m, uint32_t n, uint32_t t, uint32_t p, const uint8_t* block, uint32_t z,
              const std::vector<tRefPtr<cTMaterial>>& materials, const cTerrainMap& heights);
    // Appends one patch record; false when a range's texture is not in the list or a count does not fit.
    bool Write(std::vector<uint8_t>& out, const std::vector<tTerrainTexture>& textures) const;

    void MarkFogDirty(int32_t x, int32_t y, int32_t w, int32_t h);
    void UpdateFog();
    void AllocateFogBlocks();

    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    int32_t GetX() const { return m_X; }
    int32_t GetY() const { return m_Y; }
    const std::vector<uint32_t>& GetVertexMap() const { return m_VertexMap; }
    bool IsDirty() const { return m_Dirty; }
    int32_t GetBlocksAcross() const { return m_BlocksAcross; }
    int32_t GetBlocksDown() const { return m_BlocksDown; }
    bool IsBlockDirty(int32_t index) const { return m_BlockDirty[size_t(index)] != 0; }
    // Counts the colour buffer's uploads, for the fog's "at most once per update".
    int32_t GetFogUploads() const { return m_FogUploads; }

private:
    void Attach();
    void RebuildGeometry(const cTerrainMap& heights);

    tRefPtr<cTModel> m_Model;
    tRefPtr<cVisibilityUpdate> m_Extension;
    int32_t m_X;
    int32_t m_Y;
    tShared m_Shared;
    std::vector<uint32_t> m_VertexMap;
    bool m_Dirty = false;
    int32_t m_BlocksAcross = 0;
    int32_t m_BlocksDown = 0;
    std::vector<uint8_t> m_BlockDirty;
    int32_t m_FogUploads = 0;
};

// Rewrites its patch's fog blocks while the patch model is drawn.
class cMapVisualization2::cVisibilityUpdate : public cTExtension
{
public:
    QV_DECLARE_DESCRIPTOR(cVisibilityUpdate)

    tRefPtr<cTObject> Clone() override;
    void Update() override;
    void OnAttach() override;
    void SetPatch(cPatch* patch) { m_Patch = patch; }
    cPatch* GetPatch() const { return m_Patch; }

private:
    cPatch* m_Patch = nullptr;
};

// What a level start does with the world's editable renderer (null: none yet). Without the optimised
// terrain it builds the renderer (made when null) and hands it back. Otherwise it loads the cache when
// it is valid, else builds the renderer, converts it and saves the cache; once an optimised terrain
// exists the renderer is destroyed, and when none could be had the renderer is handed back.
struct tTerrainStart
{
    cMapVisualization2* Optimized = nullptr;
    cMapVisualization* Editable = nullptr;
    bool LoadedFromCache = false;
};
tTerrainStart StartLevelTerrain(const cString& levelFileName, bool useOptimized,
                                cMapVisualization* renderer = nullptr);
