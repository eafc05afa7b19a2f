/*
 * Keeps the terrain meshes in step with the tile, height and colour maps by rebuilding just what
 * was marked. A mark travels down from the root, clearing a layer's flag in each split it passes
 * and in the leaves it reaches; UpdateDirty later follows the cleared flags down the same path.
 * Marks must therefore enter at the root, since a leaf marked directly stays hidden behind parents
 * that count as up to date. Leaves also hold counted atlas entries, which Release must give back
 * before the tree is destroyed.
 */
#include "Source/Game/Terrain/PatchTree.h"

#include <cmath>

#include "Source/Game/Terrain/TerrainMap.h"

namespace
{
// Indexes m_UpToDate. The leaf's inline Mark methods use the literals 0, 1 and 2, so these values
// must not be reordered.
enum eLayer
{
    kTiles = 0,
    kHeights = 1,
    kColours = 2,
};
} // namespace

using cPatchNode = cMapVisualization::cPatchNode;
using cPatchLeaf = cMapVisualization::cPatchLeaf;

// Split nodes

void cMapVisualization::cPatchSplit::Create()
{
    m_First->Create();
    m_Second->Create();
    m_UpToDate[kTiles] = m_UpToDate[kHeights] = m_UpToDate[kColours] = true;
}

void cMapVisualization::cPatchSplit::UpdateDirty()
{
    // A clean split ends the descent, so an update costs little when few patches changed.
    if (m_UpToDate[kTiles] && m_UpToDate[kHeights] && m_UpToDate[kColours])
        return;
    m_First->UpdateDirty();
    m_Second->UpdateDirty();
    m_UpToDate[kTiles] = m_UpToDate[kHeights] = m_UpToDate[kColours] = true;
}

void cMapVisualization::cPatchSplit::Release()
{
    m_First->Release();
    m_Second->Release();
    // Only the tiles depend on atlas entries. Without clearing this flag the next UpdateDirty
    // would stop here and never reach the released leaves.
    m_UpToDate[kTiles] = false;
}

void cMapVisualization::cPatchSplit::Mark(cPatchNode& node, int32_t layer, int32_t x, int32_t y, int32_t width,
                                          int32_t height)
{
    switch (layer)
    {
    case kTiles:
        node.MarkTilesDirty(x, y, width, height);
        break;
    case kHeights:
        node.MarkHeightsDirty(x, y, width, height);
        break;
    default:
        node.MarkColoursDirty(x, y, width, height);
        break;
    }
}

void cMapVisualization::cPatchSplit::Route(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t start = m_Axis == 0 ? x : y;
    const int32_t extent = m_Axis == 0 ? width : height;
    // An extent of 0 reaches both halves; a rectangle that touches the split reaches both as well, so
    // the shared edge's vertices stay the same on both sides. The sum in 64 bits: the rectangle is the
    // caller's and may be anything.
    if (extent == 0 || start <= m_Split)
        Mark(*m_First, layer, x, y, width, height);
    // With the split at 32, a rectangle at 30 of extent 2 ends on 32 and so marks both halves;
    // with extent 1 it marks the first half only.
    if (extent == 0 || int64_t(start) + extent >= m_Split)
        Mark(*m_Second, layer, x, y, width, height);
    m_UpToDate[layer] = false;
}

void cMapVisualization::cPatchSplit::MarkTilesDirty(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Route(kTiles, x, y, width, height);
}

void cMapVisualization::cPatchSplit::MarkHeightsDirty(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Route(kHeights, x, y, width, height);
}

void cMapVisualization::cPatchSplit::MarkColoursDirty(int32_t x, int32_t y, int32_t width, int32_t height)
{
    Route(kColours, x, y, width, height);
}

void cMapVisualization::cPatchSplit::FindLeaves(int32_t x, int32_t y, cPatchLeaf** leaves)
{
    // The search is for grid point x + 1. With the split at 32, x = 31 gives 32 and visits both
    // children, x = 30 only the first. Under a y split and then an x split the offsets add up, 2 +
    // 1, so the upper-right leaf lands in element 3. Elements no leaf fills keep what the caller
    // put there.
    const int64_t point = int64_t(m_Axis == 0 ? x : y) + 1;
    if (point <= m_Split)
        m_First->FindLeaves(x, y, leaves);
    if (point >= m_Split)
        // On the split the second child fills the element right of (x) or above (y) the first's.
        m_Second->FindLeaves(x, y, point == m_Split ? leaves + (m_Axis == 0 ? 1 : 2) : leaves);
}

// Leaves

void cMapVisualization::cPatchLeaf::Create()
{
    m_Model = new cTModel();
    m_Model->Register();
    m_Model->CreateBuffers(kVertexCount, 0, kTriangleCount, kBatchCount, kBufferMask);
    if (cTTrisetBuffer* sets = m_Model->m_TriangleSets.Get())
        if (tTriangleSet* batch = sets->Lock())
        {
            // One batch per atlas page. BuildTiles later rewrites only firstTriangle and
            // triangleCount, so the other fields keep the values given here.
            for (int32_t i = 0; i < kBatchCount; ++i)
                batch[i] = tTriangleSet{0, kVertexCount, 0, 0, uint32_t(i)};
            sets->Unlock();
        }
    m_Owner->AddPatchModel(m_Model);
    // All three flags start false, so this first update attempts every layer.
    UpdateDirty();
}

void cMapVisualization::cPatchLeaf::UpdateDirty()
{
    if (!m_UpToDate[kTiles])
        BuildTiles();
    if (!m_UpToDate[kHeights])
        BuildHeights();
    if (!m_UpToDate[kColours])
        BuildColours();
}

void cMapVisualization::cPatchLeaf::Release()
{
    // Taken by reference so that the slot itself is cleared; a second Release then finds null and
    // does not lower a count twice.
    for (cTileAtlasEntry*& entry : m_TileEntries)
        if (entry != nullptr)
        {
            --entry->UseCount;
            entry = nullptr;
        }
    m_UpToDate[kTiles] = false;
}

void cMapVisualization::cPatchLeaf::BuildTiles()
{
    cTerrainMap& tileMap = *m_Owner->GetTileMap();
    cTerrainMap& blendMap = *m_Owner->GetTileMapBlend();
    cTileServer& server = *m_Owner->GetTileServer();
    cTVector2Buffer* texCoords = m_Model ? m_Model->m_Streams.GetTexCoords(0) : nullptr;
    tVec2* uvs = texCoords != nullptr ? texCoords->Lock() : nullptr;
    // Leaves before any atlas entry is touched, with the tiles still marked dirty.
    if (uvs == nullptr)
        return;
    int8_t pages[kCells];
    for (int32_t cy = 0; cy < kPatchCells; ++cy)
        for (int32_t cx = 0; cx < kPatchCells; ++cx)
        {
            const int32_t cell = cy * kPatchCells + cx;
            const int32_t x = m_X + cx;
            const int32_t y = m_Y + cy;
            const uint8_t corner[4] = {uint8_t(tileMap.GetValue(x, y)), uint8_t(tileMap.GetValue(x + 1, y)),
                                       uint8_t(tileMap.GetValue(x, y + 1)), uint8_t(tileMap.GetValue(x + 1, y + 1))};
            tTileCombination combination;
            combination.x = x;
            combination.y = y;
            // Group 0 means no group. If tiles 5 and 7 share a nonzero group and 9 does not,
            // corners 5, 5, 7, 9 become 5, 5, 5, 9.
            const int32_t group = server.GetTileGroup(corner[0]);
            for (int32_t c = 0; c < 4; ++c)
            {
                // Tiles of one group never blend against each other; a blended cell takes its first tile.
                const bool first = blendMap.GetValue(x, y) != 0 || c == 0 ||
                                   (group != 0 && server.GetTileGroup(corner[c]) == group);
                combination.tiles[c] = first ? corner[0] : corner[c];
            }
            // Each held pointer stands for one use, so it is given back before the slot is
            // overwritten below.
            if (cTileAtlasEntry*& held = m_TileEntries[cell])
            {
                --held->UseCount;
                held = nullptr;
            }
            // Has to come before the lookup, so that searching and creating both work with the
            // same normalised form.
            server.NormaliseCombination(combination);
            // The atlas writes the cell's coordinates straight into the locked buffer, so tCellUV
            // must have the layout of four consecutive tVec2, in the corner order used for the
            // vertices.
            tCellUV& uv = *reinterpret_cast<tCellUV*>(uvs + size_t(cell) * 4);
            pages[cell] = -1;
            // An existing combination is reused from any page before a new one is created.
            for (int32_t p = 0; p < server.GetPageCount() && pages[cell] < 0; ++p)
                if ((m_TileEntries[cell] = server.GetPage(p)->FindCombination(combination, uv)) != nullptr)
                    pages[cell] = int8_t(p);
            // Pages are tried in order and the last argument is true for the final page alone. A
            // cell that no page accepts keeps -1 and gets no triangles.
            for (int32_t p = 0; p < cTileServer::kMaxPages && pages[cell] < 0; ++p)
                if ((m_TileEntries[cell] = server.GetPage(p)->CreateCombination(combination, uv, p == kBatchCount - 1)) !=
                    nullptr)
                    pages[cell] = int8_t(p);
        }

    // Read only after the cells are placed, because the creation loop runs past the count used for
    // searching.
    const int32_t pagesInUse = server.GetPageCount();
    tTriangleIndices* triangles = m_Model->m_Triangles ? m_Model->m_Triangles->Lock() : nullptr;
    tTriangleSet* batches = m_Model->m_TriangleSets ? m_Model->m_TriangleSets->Lock() : nullptr;
    if (triangles != nullptr && batches != nullptr)
    {
        // Triangles are grouped by page, so each batch is one contiguous range. With 1000 cells on
        // page 0 and 24 on page 1, batch 0 starts at 0 with 2000 triangles and batch 1 at 2000
        // with 48. Unused pages get a count of 0, which overwrites a range left from an earlier
        // build.
        int32_t running = 0;
        for (int32_t p = 0; p < kBatchCount; ++p)
        {
            batches[p].firstTriangle = uint32_t(running);
            if (p < pagesInUse)
                for (int32_t cell = 0; cell < kCells; ++cell)
                {
                    if (pages[cell] != p)
                        continue;
                    // The highest vertex index is 4095, so 16 bits are enough.
                    const uint16_t i = uint16_t(cell * 4);
                    // Both triangles share the edge between corners 1 and 2 and wind the same way:
                    // cell 1 gives 4, 5, 6 and 5, 7, 6.
                    triangles[running++] = tTriangleIndices{{i, uint16_t(i + 1), uint16_t(i + 2)}};
                    triangles[running++] = tTriangleIndices{{uint16_t(i + 1), uint16_t(i + 3), uint16_t(i + 2)}};
                }
            batches[p].triangleCount = uint32_t(running) - batches[p].firstTriangle;
        }
    }
    if (triangles != nullptr)
        m_Model->m_Triangles->Unlock();
    if (batches != nullptr)
        m_Model->m_TriangleSets->Unlock();
    texCoords->Unlock();
    if (m_Model->m_Triangles)
        m_Model->m_Triangles->RequestLoad(kRequestReload);
    texCoords->RequestLoad(kRequestReload);

    for (int32_t p = 0; p < kBatchCount; ++p)
    {
        // Batches past the pages in use get a null material, so none stays assigned from an
        // earlier build.
        cTMaterial* material = p < pagesInUse ? server.GetPage(p)->GetMaterial().Get() : nullptr;
        if (m_Model->m_Materials.IsValidIndex(p))
            m_Model->m_Materials.SetAt(p, material);
        m_Model->RequestLoad(kRequestMaterials);
    }
    m_UpToDate[kTiles] = true;
}

void cMapVisualization::cPatchLeaf::BuildHeights()
{
    cTerrainMap& heights = *m_Owner->GetHeightMap();
    cTPositionBuffer* positionBuffer = m_Model ? m_Model->m_Streams.GetPositions(0) : nullptr;
    cTNormalBuffer* normalBuffer = m_Model ? m_Model->m_Streams.GetNormals(0) : nullptr;
    tVec3* positions = positionBuffer != nullptr ? positionBuffer->Lock() : nullptr;
    tVec3* normals = normalBuffer != nullptr ? normalBuffer->Lock() : nullptr;
    const float scale = heights.GetScale();
    const float offset = heights.GetTranslation();
    const int32_t width = heights.GetWidth();
    const int32_t height = heights.GetHeight();
    // The patch's 33 x 33 grid points with a ring of neighbours around them, read once: every point
    // serves up to four cells. A point outside the map counts 0.
    constexpr int32_t kSide = kPatchCells + 3;
    // 35 values a side: 33 grid points plus one neighbour at each end. Index 0 is therefore map
    // coordinate m_X - 1 or m_Y - 1.
    float raw[kSide * kSide];
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
        {
            const int32_t p = m_X + i - 1;
            const int32_t q = m_Y + j - 1;
            raw[j * kSide + i] = p >= 0 && q >= 0 && p < width && q < height ? float(heights.GetValue(p, q)) : 0.0f;
        }
    constexpr int32_t kPoints = kPatchCells + 1;
    tVec3 pointPosition[kPoints * kPoints];
    tVec3 pointNormal[kPoints * kPoints];
    for (int32_t j = 0; j < kPoints; ++j)
        for (int32_t i = 0; i < kPoints; ++i)
        {
            // Skipping the ring by one row and one column keeps the four neighbour reads below
            // inside the array, even for points on the patch's border.
            const float* at = raw + (j + 1) * kSide + (i + 1);
            const float dX = (at[1] - at[-1]) * scale;
            const float dY = (at[kSide] - at[-kSide]) * scale;
            // dX and dY span two cells, so the slope is half of each, and (-dX / 2, -dY / 2, 1)
            // times 4 gives the vector normalised here. A dX of 2 with dY 0 is a slope of 1: the
            // length is about 5.66 and the normal about (-0.71, 0, 0.71). The translation cancels
            // out in the differences.
            const float length = std::sqrt(4.0f * dX * dX + 4.0f * dY * dY + 16.0f);
            const float k = length != 0.0f ? 1.0f / length : 0.0f;
            pointPosition[j * kPoints + i] = tVec3(float(m_X + i), float(m_Y + j), *at * scale + offset);
            pointNormal[j * kPoints + i] = tVec3(-2.0f * dX * k, -2.0f * dY * k, 4.0f * k);
        }
    // Corner order: lower-left, lower-right, upper-left, upper-right. BuildTiles reads its corners
    // and builds its triangles in the same order, so the two must change together.
    static constexpr int32_t kCornerX[4] = {0, 1, 0, 1};
    static constexpr int32_t kCornerY[4] = {0, 0, 1, 1};
    for (int32_t cy = 0; cy < kPatchCells; ++cy)
        for (int32_t cx = 0; cx < kPatchCells; ++cx)
            for (int32_t c = 0; c < 4; ++c)
            {
                // Points are shared between cells, vertices are not. Corner 2 of cell (1, 0) reads
                // point 34 and writes vertex 6.
                const int32_t point = (cy + kCornerY[c]) * kPoints + cx + kCornerX[c];
                const int32_t vertex = (cy * kPatchCells + cx) * 4 + c;
                if (positions != nullptr)
                    positions[vertex] = pointPosition[point];
                if (normals != nullptr)
                    normals[vertex] = pointNormal[point];
            }
    if (positions != nullptr)
    {
        positionBuffer->Unlock();
        // New heights change the patch's extent, so the bounds are taken again from the new
        // positions.
        positionBuffer->SetBoundsFromElements();
        positionBuffer->RequestLoad(kRequestReload);
    }
    if (normals != nullptr)
    {
        normalBuffer->Unlock();
        normalBuffer->RequestLoad(kRequestReload);
    }
    m_UpToDate[kHeights] = true;
}

void cMapVisualization::cPatchLeaf::BuildColours()
{
    // The owner does the colouring; the leaf supplies its model and the patch's first cell.
    if (m_Model)
        m_Owner->BuildPatchColours(*m_Model, m_X, m_Y);
    m_UpToDate[kColours] = true;
}
