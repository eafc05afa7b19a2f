// The terrain's patch tree: a binary tree whose inner nodes split a rectangle of cells along x or y and
// whose leaves are patches of 32 by 32 cells, each with one mesh (4096 vertices, four per cell so that
// every cell carries texture coordinates of its own; 2048 triangles; 4 batches, one per atlas page).
// Each leaf keeps its tile, height and colour layers separately; marking dirties a layer where a
// rectangle touches, UpdateDirty rebuilds only dirty layers. Operations reach the children first to
// second, so leaves are always visited in the same order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Libs/Scene/TModel.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"

class cMapVisualization::cPatchNode
{
public:
    virtual ~cPatchNode() = default;
    virtual void Create() = 0;
    virtual void UpdateDirty() = 0;
    virtual void MarkTilesDirty(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void MarkHeightsDirty(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void MarkColoursDirty(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The leaves that hold the grid point (x + 1, y + 1): lower-left, lower-right, upper-left,
    // upper-right.
    virtual void FindLeaves(int32_t x, int32_t y, cPatchLeaf** leaves) = 0;
    // Gives back every atlas entry; the tiles are built again at the next update.
    virtual void Release() = 0;
    // Writes each leaf's welded mesh into its record (patch row x patches per row + patch column).
    virtual void ExportGeometry(std::vector<cTerrainPatchRecord>& records) = 0;

    // Tiles, heights, colours; true means up to date.
    bool m_UpToDate[3] = {false, false, false};
};

// Splits along x (axis 0) or y (axis 1); the first child covers the cells below the split coordinate.
class cMapVisualization::cPatchSplit : public cPatchNode
{
public:
    void Create() override;
    void UpdateDirty() override;
    void MarkTilesDirty(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void MarkHeightsDirty(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void MarkColoursDirty(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void FindLeaves(int32_t x, int32_t y, cPatchLeaf** leaves) override;
    void Release() override;
    void ExportGeometry(std::vector<cTerrainPatchRecord>& records) override;

    cPatchNode* GetFirst() const { return m_First.get(); }
    cPatchNode* GetSecond() const { return m_Second.get(); }
    int32_t GetSplit() const { return m_Split; }

protected:
    cPatchSplit(int32_t axis, cPatchNode* first, cPatchNode* second, int32_t split)
        : m_First(first), m_Second(second), m_Split(split), m_Axis(axis)
    {
    }

private:
    void Route(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height);
    static void Mark(cPatchNode& node, int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height);

    std::unique_ptr<cPatchNode> m_First;
    std::unique_ptr<cPatchNode> m_Second;
    int32_t m_Split;
    int32_t m_Axis;
};

class cMapVisualization::cPatchSplitX : public cPatchSplit
{
public:
    cPatchSplitX(cPatchNode* first, cPatchNode* second, int32_t split) : cPatchSplit(0, first, second, split) {}
};

class cMapVisualization::cPatchSplitY : public cPatchSplit
{
public:
    cPatchSplitY(cPatchNode* first, cPatchNode* second, int32_t split) : cPatchSplit(1, first, second, split) {}
};

class cMapVisualization::cPatchLeaf : public cPatchNode
{
public:
    static constexpr int32_t kCells = kPatchCells * kPatchCells;
    static constexpr int32_t kVertexCount = kCells * 4;
    static constexpr int32_t kTriangleCount = kCells * 2;
    static constexpr int32_t kBatchCount = cTileServer::kMaxPages;
    static constexpr uint32_t kBufferMask = 0xEF;
    static constexpr uint32_t kRequestReload = 1;
    static constexpr uint32_t kRequestMaterials = 0x1000;

    cPatchLeaf(cMapVisualization* owner, int32_t x, int32_t y) : m_Owner(owner), m_X(x), m_Y(y) {}
    // Releases the model only; the atlas entries are given back through Release.
    ~cPatchLeaf() override = default;

    void Create() override;
    void UpdateDirty() override;
    void MarkTilesDirty(int32_t x, int32_t y, int32_t width, int32_t height) override { m_UpToDate[0] = false; }
    void MarkHeightsDirty(int32_t x, int32_t y, int32_t width, int32_t height) override { m_UpToDate[1] = false; }
    void MarkColoursDirty(int32_t x, int32_t y, int32_t width, int32_t height) override { m_UpToDate[2] = false; }
    void FindLeaves(int32_t x, int32_t y, cPatchLeaf** leaves) override { leaves[0] = this; }
    void Release() override;
    void ExportGeometry(std::vector<cTerrainPatchRecord>& records) override;

    void BuildTiles();
    void BuildHeights();
    void BuildColours();

    int32_t GetX() const { return m_X; }
    int32_t GetY() const { return m_Y; }
    const tRefPtr<cTModel>& GetModel() const { return m_Model; }
    cTileAtlasEntry* GetTileEntry(int32_t cell) const { return m_TileEntries[cell]; }

private:
    cMapVisualization* m_Owner;
    int32_t m_X;
    int32_t m_Y;
    tRefPtr<cTModel> m_Model;
    cTileAtlasEntry* m_TileEntries[kCells] = {};
};
