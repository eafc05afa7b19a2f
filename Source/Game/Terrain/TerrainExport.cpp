// Export of the editable terrain's patches in welded form and their conversion into the optimised
// terrain. Corners at one grid point share position and normal; those that also share texture
// coordinates become one vertex.

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/EnvironmentWorld.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMap.h"

namespace
{

int32_t TileTypeOf(const cString& name)
{
    try
    {
        // A name the table does not hold falls through to the final 0. The exception is thrown as
        // a pointer, so the handler owns it and deletes it.
        if (const cTileDataTable::tTileData* data = cTileDataTable::GetInstance().Find(name))
            return data->Type;
    }
    catch (cException* error)
    {
        // Without a tile data file every tile is of type 0.
        delete error;
    }
    return 0;
}
} // namespace

// Both halves get the same vector. Each leaf writes the slot of its own grid position, so the
// order of the two calls does not matter.
void cMapVisualization::cPatchSplit::ExportGeometry(std::vector<cTerrainPatchRecord>& records)
{
    m_First->ExportGeometry(records);
    m_Second->ExportGeometry(records);
}

// Welds one patch into its record. The early returns come before anything is written, so such a
// record keeps its null Model, and CreateOptimized passes over it.
void cMapVisualization::cPatchLeaf::ExportGeometry(std::vector<cTerrainPatchRecord>& records)
{
    const cTerrainMap* heights = m_Owner->GetHeightMap();
    if (!m_Model || heights == nullptr)
        return;
    // Slots run row by row, the same numbering CreateOptimized uses to read them: with 4 patches
    // across, the patch in column 3 of row 2 gets 2 * 4 + 3 = 11.
    const size_t index = size_t(m_Y / kPatchCells) * size_t(heights->GetWidth() / kPatchCells) + size_t(m_X / kPatchCells);
    if (index >= records.size())
        return;
    cTerrainPatchRecord& record = records[index];
    cTPositionBuffer* positionBuffer = m_Model->m_Streams.GetPositions(0);
    cTNormalBuffer* normalBuffer = m_Model->m_Streams.GetNormals(0);
    cTVector2Buffer* uvBuffer = m_Model->m_Streams.GetTexCoords(0);
    if (positionBuffer == nullptr || normalBuffer == nullptr || uvBuffer == nullptr || !m_Model->m_Triangles ||
        !m_Model->m_TriangleSets)
        return;
    const tVec3* positions = positionBuffer->GetElements();
    const tVec3* normals = normalBuffer->GetElements();
    const tVec2* uvs = uvBuffer->GetElements();
    const tTriangleIndices* triangles = m_Model->m_Triangles->GetElements();
    const tTriangleSet* batches = m_Model->m_TriangleSets->GetElements();
    if (positions == nullptr || normals == nullptr || uvs == nullptr || triangles == nullptr || batches == nullptr)
        return;

    // Old vertex -> kept vertex, and the kept vertices by old number.
    std::vector<int32_t> remap(size_t(kVertexCount), -1);
    std::vector<int32_t> kept;
    kept.reserve(size_t(kVertexCount));
    record.VertexMap.clear();
    record.VertexMap.reserve(size_t(kPatchCells + 1) * size_t(kPatchCells + 1));
    // Walks grid points, not cells, so there is one more point than cells each way. Every cell
    // owns four vertices, numbered cell * 4 + corner, with corner 1 one step along x, corner 2 one
    // step along y and corner 3 both.
    for (int32_t gy = 0; gy <= kPatchCells; ++gy)
        for (int32_t gx = 0; gx <= kPatchCells; ++gx)
        {
            int32_t candidates[4];
            int32_t count = 0;
            // Collects the vertices of the up to four cells that meet at this point. Point (1, 1)
            // takes corner 0 of cell (1, 1), corner 1 of cell (0, 1), corner 2 of cell (1, 0) and
            // corner 3 of cell (0, 0); a point on the patch edge has two, a patch corner one.
            if (gx < kPatchCells && gy < kPatchCells)
                candidates[count++] = (gy * kPatchCells + gx) * 4 + 0;
            if (gx > 0 && gy < kPatchCells)
                candidates[count++] = (gy * kPatchCells + gx - 1) * 4 + 1;
            if (gx < kPatchCells && gy > 0)
                candidates[count++] = ((gy - 1) * kPatchCells + gx) * 4 + 2;
            if (gx > 0 && gy > 0)
                candidates[count++] = ((gy - 1) * kPatchCells + gx - 1) * 4 + 3;
            // Vertices kept for one point get consecutive numbers from here on, which the packed
            // VertexMap entry relies on.
            const int32_t first = int32_t(kept.size());
            for (int32_t i = 0; i < count; ++i)
            {
                if (remap[size_t(candidates[i])] >= 0)
                    continue;
                const int32_t k = int32_t(kept.size());
                remap[size_t(candidates[i])] = k;
                kept.push_back(candidates[i]);
                const tVec2& uv = uvs[candidates[i]];
                // Later candidates with exactly equal coordinates join vertex k. With coordinates
                // A, B, A, B the first pass takes candidates 0 and 2, the second 1 and 3, and two
                // vertices remain.
                for (int32_t j = i + 1; j < count; ++j)
                    if (remap[size_t(candidates[j])] < 0 && uvs[candidates[j]].x == uv.x &&
                        uvs[candidates[j]].y == uv.y)
                        remap[size_t(candidates[j])] = k;
            }
            // Packs the first vertex number and, in the low two bits, how many more follow. A
            // point has one to four vertices, so the remainder is 0 to 3: first 10 with three
            // vertices gives 10 * 4 + 2 = 42.
            record.VertexMap.push_back(uint32_t(first) * 4u + uint32_t(int32_t(kept.size()) - first - 1));
        }

    const int32_t batchCount = m_Model->m_TriangleSets->GetCount();
    int32_t used = 0;
    // Counts the batches that have triangles; the new model gets just that many sets, and the loop
    // that fills them must skip the same ones.
    for (int32_t b = 0; b < batchCount; ++b)
        if (batches[b].triangleCount != 0)
            ++used;
    const int32_t triangleCount = m_Model->m_Triangles->GetCount();

    tRefPtr<cTModel> model = new cTModel();
    model->Register();
    // Welding reduces the vertices only; the triangle count stays as it was.
    model->CreateBuffers(int32_t(kept.size()), 0, triangleCount, used, kBufferMask);
    record.Model = model;
    cTPositionBuffer* newPositions = model->m_Streams.GetPositions(0);
    cTNormalBuffer* newNormals = model->m_Streams.GetNormals(0);
    cTVector2Buffer* newUvs = model->m_Streams.GetTexCoords(0);
    if (tVec3* out = newPositions->Lock())
    {
        for (size_t i = 0; i < kept.size(); ++i)
            out[i] = positions[kept[i]];
        newPositions->Unlock();
    }
    if (tVec3* out = newNormals->Lock())
    {
        for (size_t i = 0; i < kept.size(); ++i)
            out[i] = normals[kept[i]];
        newNormals->Unlock();
    }
    if (tVec2* out = newUvs->Lock())
    {
        for (size_t i = 0; i < kept.size(); ++i)
            out[i] = uvs[kept[i]];
        newUvs->Unlock();
    }
    if (tTriangleIndices* out = model->m_Triangles->Lock())
    {
        // Triangles keep their order and their corner order and only get new vertex numbers, so
        // the batches still cover consecutive runs.
        for (int32_t t = 0; t < triangleCount; ++t)
            for (int32_t c = 0; c < 3; ++c)
            {
                const int32_t mapped = remap[triangles[t].vertex[c]];
                // An old vertex without a kept one becomes 0, since -1 would turn into 65535 in
                // the 16-bit index.
                out[t].vertex[c] = uint16_t(mapped < 0 ? 0 : mapped);
            }
        model->m_Triangles->Unlock();
    }
    if (tTriangleSet* out = model->m_TriangleSets->Lock())
    {
        int32_t k = 0;
        uint32_t running = 0;
        for (int32_t b = 0; b < batchCount; ++b)
        {
            if (batches[b].triangleCount == 0)
                continue;
            // Each set spans all kept vertices and starts where the triangles before it end.
            // Batches of 6, 0 and 4 triangles become set 0 with start 0 and count 6, and set 1
            // with start 6 and count 4.
            out[k] = tTriangleSet{0, uint32_t(kept.size()), running, batches[b].triangleCount, uint32_t(k)};
            running += batches[b].triangleCount;
            // The material moves from the old batch number b to the closed-up number k, in step
            // with the set.
            if (model->m_Materials.IsValidIndex(k) && m_Model->m_Materials.IsValidIndex(b))
                model->m_Materials.SetAt(k, m_Model->m_Materials[b]);
            ++k;
        }
        model->m_TriangleSets->Unlock();
    }
    // The requests come after the buffers are filled and unlocked; the bounds likewise need the
    // new positions.
    model->RequestLoad(kRequestMaterials);
    model->m_Triangles->RequestLoad(kRequestReload);
    newPositions->RequestLoad(kRequestReload);
    newNormals->RequestLoad(kRequestReload);
    newUvs->RequestLoad(kRequestReload);
    newPositions->SetBoundsFromElements();
}

// Builds a separate terrain object from this one and hands the caller the raw pointer. Without a
// patch tree, height map or tile server it returns null before anything is allocated.
cMapVisualization2* cMapVisualization::CreateOptimized()
{
    if (m_PatchTree == nullptr || m_HeightMap == nullptr || m_TileServer == nullptr)
        return nullptr;
    auto* optimized = new cMapVisualization2();
    optimized->m_TotalWidth = m_HeightMap->GetWidth();
    optimized->m_TotalHeight = m_HeightMap->GetHeight();
    optimized->m_PatchWidth = kPatchCells;
    optimized->m_PatchHeight = kPatchCells;

    // Textures are added in page order, so an index into m_Textures is the page number.
    for (int32_t p = 0; p < m_TileServer->GetPageCount(); ++p)
    {
        // The page's own texture, with the pixel array it carries.
        tTerrainTexture texture;
        texture.Texture = m_TileServer->GetPage(p)->GetTexture();
        optimized->m_Textures.push_back(std::move(texture));
    }

    const int32_t across = optimized->m_TotalWidth / kPatchCells;
    const int32_t down = optimized->m_TotalHeight / kPatchCells;
    // Sized before the walk because the leaves only fill existing slots and ignore an index past
    // the end.
    std::vector<cTerrainPatchRecord> records(size_t(across) * size_t(down));
    m_PatchTree->ExportGeometry(records);

    // Holds addresses of the new object's members, not their values, so vertex colours assigned
    // further down land in the very member the patches were pointed to.
    const cMapVisualization2::cPatch::tShared shared{&optimized->m_PatchWidth,   &optimized->m_PatchHeight,
                                                     &optimized->m_VertexColours, &optimized->m_FOWMap,
                                                     &optimized->m_StaticFOWMap, &optimized->m_FogDisplay};
    for (int32_t py = 0; py < down; ++py)
        for (int32_t px = 0; px < across; ++px)
        {
            cTerrainPatchRecord& record = records[size_t(py) * size_t(across) + size_t(px)];
            // Skipped records leave no gap in m_Patches, so a position there is not always py *
            // across + px.
            if (!record.Model)
                continue;
            auto patch = std::make_unique<cMapVisualization2::cPatch>(record.Model, kPatchCells * px,
                                                                      kPatchCells * py, record.VertexMap, shared);
            optimized->m_Group->AddChild(record.Model);
            optimized->m_Patches.push_back(std::move(patch));
        }
    // Follows the loop so that every patch model is already a child of the group.
    optimized->m_Group->UpdateBoundingBox();
    optimized->m_Group->SetModelFlags(ReadTerrainRenderFlags());

    std::vector<int32_t> types;
    for (int32_t i = 0; i < m_TileServer->GetTileCount(); ++i)
    {
        const cTileHolder* holder = m_TileServer->GetTile(i);
        cString name;
        // A missing holder still adds an empty name and a type, which keeps both lists in step
        // with the tile numbers.
        if (holder != nullptr)
        {
            const cString& file = holder->GetFilename();
            // Cuts at the last dot only: "grass.01.tga" becomes "grass.01". The name is put in
            // lower case before it is both stored and looked up.
            const int32_t dot = file.ReverseFind('.');
            name = dot >= 0 ? file.Left(dot) : file;
        }
        name.MakeLower();
        optimized->m_TileNames.Add(name);
        types.push_back(TileTypeOf(name));
    }
    optimized->FillTerrainTypes(types);
    optimized->m_VertexColours = m_VertexColours;
    return optimized;
}
