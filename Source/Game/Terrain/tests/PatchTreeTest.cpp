/*
 * Checks how a terrain's maps are cut into a tree of 32 x 32 cell patches, and what each patch's
 * model, dirty flags and tile entries hold. The fixture writes three small tiles to a test folder,
 * then makes a map table, a tile server and the visualization that joins them. A test changes map
 * values between Build and MakeTree, because creating the tree turns the maps into vertices and
 * tile entries. Later changes reach the patches by marking a rectangle dirty and updating.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

namespace TerrainTest
{
namespace
{
using cPatchNode = cMapVisualization::cPatchNode;
using cPatchLeaf = cMapVisualization::cPatchLeaf;

// A level of points x points height-map points with three tiles: "a" and "b" of group 1, "c" alone.
class PatchTest : public EngineFolderTest
{
protected:
    void Build(int32_t points)
    {
        MakeFolders("gfx/terrain");
        WriteFileText(Path("gfx/terrain/tiledata.inf"),
                      "[a]\r\n{\r\n\tGroup = 1\r\n}\r\n[b]\r\n{\r\n\tGroup = 1\r\n}\r\n[c]\r\n{\r\n\tType = 7\r\n}\r\n");
        for (const char* name : {"a", "b", "c"})
        {
            cPixelBuffer image;
            ASSERT_TRUE(image.Allocate(32, 32));
            // The letter's code goes into the low byte, so the three tiles differ in colour: 0x61
            // for a, 0x62 for b, 0x63 for c.
            image.Fill(0xFF000000u | uint32_t(name[0]));
            WriteFileBytes(Path(std::string("gfx/terrain/") + name + ".tga"), EncodeTgaImage(image, 24));
        }
        // With a scale of 0.25 a stored height of 40 stands 10 units high; the tests' expected
        // positions and normals rest on this.
        m_Table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.25"}}, MapSpec{"TileMap", "ByteMap"},
                             MapSpec{"TileMapBlend", "ByteMap"}},
                            float(points), float(points));
        m_Tiles = std::make_unique<cTileServer>();
        // The order sets the numbers the TileMap uses: 0 is a, 1 is b and 2 is c.
        for (const char* name : {"a.tga", "b.tga", "c.tga"})
            m_Tiles->InsertTile(new cTileHolder(name), -1);
        m_Owner = std::make_unique<cMapVisualization>(*m_Table, *m_Tiles);
    }
    void MakeTree()
    {
        ASSERT_TRUE(m_Owner->CheckPatchMaps(nullptr));
        // Cells lie between points, so 65 points give 64 cells, which is two patches each way.
        const int32_t cells = m_Owner->GetHeightMap()->GetWidth() - 1;
        m_Root.reset(cMapVisualization::BuildPatchTree(m_Owner.get(), 0, 0, cells, cells, 32, 32));
        ASSERT_TRUE(m_Root);
        m_Root->Create();
    }
    // Needs MakeTree first. Given a patch's own corner, the first leaf found is that patch: (32,
    // 0) gives the one starting at x 32. A point nearer the edge, such as (31, 31), finds several
    // leaves, of which this returns just the first.
    cPatchLeaf* LeafAt(int32_t x, int32_t y)
    {
        cPatchLeaf* leaves[4] = {};
        m_Root->FindLeaves(x, y, leaves);
        return leaves[0];
    }
    void TearDown() override
    {
        // Some tests never build a tree, so the root may be null. The tree is released while its
        // owner and the tile server still exist, and the rest goes in the reverse of the order it
        // was made in, since the visualization was given references to the table and the tiles.
        if (m_Root)
            m_Root->Release();
        m_Root.reset();
        m_Owner.reset();
        m_Tiles.reset();
        m_Table.reset();
        EngineFolderTest::TearDown();
    }

    std::unique_ptr<cTerrainMapTable> m_Table;
    std::unique_ptr<cTileServer> m_Tiles;
    std::unique_ptr<cMapVisualization> m_Owner;
    std::unique_ptr<cPatchNode> m_Root;
};

TEST_F(PatchTest, TwoHundredFiftySevenPointsGiveSixtyFourFullPatches)
{
    Build(257);
    MakeTree();
    // 256 cells / 32 = 8 patches each way, so 8 x 8 = 64.
    ASSERT_EQ(m_Owner->GetPatchModels().GetCount(), 64);
    for (int32_t i = 0; i < 64; ++i)
    {
        cTModel* model = m_Owner->GetPatchModels()[i];
        // Cells don't share vertices: 32 x 32 cells x 4 corners = 4096, and two triangles a cell
        // make 2048.
        ASSERT_EQ(model->GetVertexCount(), 4096);
        ASSERT_EQ(model->m_Triangles->GetCount(), 2048);
        ASSERT_EQ(model->m_TriangleSets->GetCount(), 4);
        const tTriangleSet* batches = model->m_TriangleSets->GetElements();
        EXPECT_EQ(batches[0].triangleCount, 2048u); // one page holds every cell's entry
        EXPECT_EQ(batches[1].triangleCount, 0u);
        EXPECT_EQ(batches[0].vertexCount, 4096u);
        // A batch's material comes from the atlas page of the same number; the batches without
        // triangles have none.
        EXPECT_EQ(model->m_Materials[0], m_Tiles->GetPage(0)->GetMaterial().Get());
        EXPECT_EQ(model->m_Materials[1], nullptr);
    }
    // The tree's halves alternate: the root splits x at 128, its children y at 128.
    auto* root = dynamic_cast<cMapVisualization::cPatchSplitX*>(m_Root.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSplit(), 128);
    EXPECT_NE(dynamic_cast<cMapVisualization::cPatchSplitY*>(root->GetFirst()), nullptr);
}

TEST_F(PatchTest, VerticesLieOnTheCellCornersWithTheirTrianglesAndBox)
{
    Build(65);
    // Map point (33, 2) is the third corner of cell (1, 1) in the patch that starts at x 32. Its
    // height is 40 x 0.25 = 10.
    m_Table->FindMap("HeightMap")->SetValue(33, 2, 40);
    MakeTree();
    cPatchLeaf* leaf = LeafAt(32, 0);
    ASSERT_EQ(leaf->GetX(), 32);
    cTModel& model = *leaf->GetModel();
    const tVec3* positions = model.m_Streams.GetPositions(0)->GetElements();
    // Cell (1, 1) of the patch: vertices 4 x 33 to 4 x 33 + 3 at (33, 1), (34, 1), (33, 2), (34, 2).
    const int32_t i = (1 * 32 + 1) * 4;
    EXPECT_EQ(positions[i].x, 33.0f);
    EXPECT_EQ(positions[i + 1].x, 34.0f);
    EXPECT_EQ(positions[i + 2].y, 2.0f);
    EXPECT_EQ(positions[i + 2].z, 10.0f);
    const tTriangleIndices* triangles = model.m_Triangles->GetElements();
    // Triangles run in the same cell order as vertices, two a cell: cell 33 has triangles 66 and
    // 67, which use vertices 132 to 135.
    EXPECT_EQ(triangles[2 * 33].vertex[0], i);
    EXPECT_EQ(triangles[2 * 33 + 1].vertex[1], i + 3);
    ASSERT_NE(model.m_Streams.GetPositions(0)->GetBounds(), nullptr);
    // The one raised point is the top of the box, so the bounds must have been taken from the
    // scaled heights.
    EXPECT_EQ(model.m_Streams.GetPositions(0)->GetBounds()->max.z, 10.0f);
}

TEST_F(PatchTest, NormalOnTheBorderCountsTheMissingNeighbourAsZero)
{
    Build(65);
    // Both points are raised to tell the border rules apart. Were the edge height repeated outside
    // the map, dX would be 8 - 8 = 0 and the normal would point straight up.
    m_Table->FindMap("HeightMap")->SetValue(0, 0, 8);
    m_Table->FindMap("HeightMap")->SetValue(1, 0, 8);
    MakeTree();
    const tVec3* normals = LeafAt(0, 0)->GetModel()->m_Streams.GetNormals(0)->GetElements();
    // At (0, 0): dX = (8 - 0) x 0.25 = 2, dY = 0: (-4, 0, 4) / sqrt(32).
    EXPECT_NEAR(normals[0].x, -4.0f / std::sqrt(32.0f), 1e-6f);
    EXPECT_NEAR(normals[0].z, 4.0f / std::sqrt(32.0f), 1e-6f);
    EXPECT_FLOAT_EQ(normals[0].y, 0.0f);
}

TEST_F(PatchTest, MapsThatAreNotWholePatchesAreRefusedWithoutRecursion)
{
    // 48 halves to 24 without meeting 32, so such sizes have to be turned down before any
    // splitting starts. 33 and 63 miss a multiple by one, and 31 is less than a single patch.
    for (const int32_t cells : {48, 33, 63, 31})
    {
        SCOPED_TRACE(cells);
        Build(cells + 1);
        cString reason;
        EXPECT_FALSE(m_Owner->CheckPatchMaps(&reason));
        EXPECT_NE(reason.Find("multiple of 32"), -1);
        // Each axis is tried alone, with a valid 64 on the other, so a check of just one side
        // would fail here.
        EXPECT_EQ(cMapVisualization::BuildPatchTree(m_Owner.get(), 0, 0, cells, 64, 32, 32), nullptr);
        EXPECT_EQ(cMapVisualization::BuildPatchTree(m_Owner.get(), 0, 0, 64, cells, 32, 32), nullptr);
    }
    EXPECT_EQ(cMapVisualization::BuildPatchTree(nullptr, 0, 0, 64, 64, 16, 32), nullptr);
}

TEST_F(PatchTest, MapsOfDifferentSizesOrMissingAreRefused)
{
    Build(65);
    // One column fewer than the other maps is enough for a refusal.
    m_Table->FindMap("TileMapBlend")->Resize(64, 65, 0, 0);
    cString reason;
    EXPECT_FALSE(m_Owner->CheckPatchMaps(&reason));
    auto empty = MakeTable({MapSpec{"HeightMap", "WordMap"}}, 65.0f, 65.0f);
    cMapVisualization without(*empty, *m_Tiles);
    EXPECT_FALSE(without.CheckPatchMaps(&reason));
}

TEST_F(PatchTest, ChangeEndingOnAPatchEdgeDirtiesBothPatches)
{
    Build(65);
    MakeTree();
    // The rectangle ends at x 32, where the second patch begins, so both hold the changed edge. In
    // y it ends at 1, well short of the patches at 32. Flag 1 stands for heights and flag 2 for
    // colours; each kind of change clears its own flag and leaves the others set.
    m_Root->MarkHeightsDirty(0, 0, 32, 1);
    EXPECT_FALSE(LeafAt(0, 0)->m_UpToDate[1]);
    EXPECT_FALSE(LeafAt(32, 0)->m_UpToDate[1]);
    EXPECT_TRUE(LeafAt(0, 32)->m_UpToDate[1]);
    EXPECT_TRUE(LeafAt(0, 0)->m_UpToDate[0]);
    m_Root->UpdateDirty();
    EXPECT_TRUE(LeafAt(32, 0)->m_UpToDate[1]);
    // The empty rectangle reaches every patch.
    m_Root->MarkColoursDirty(0, 0, 0, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, {32, 0}, {0, 32}, {32, 32}})
        EXPECT_FALSE(LeafAt(x, y)->m_UpToDate[2]);
}

TEST_F(PatchTest, PointSharedByFourPatchesFindsAllFourInOrder)
{
    Build(65);
    MakeTree();
    cPatchLeaf* leaves[4] = {};
    // (31, 31) is the last cell of the first patch and touches its three neighbours. The slots are
    // filled row by row, with x changing fastest.
    m_Root->FindLeaves(31, 31, leaves);
    ASSERT_TRUE(leaves[0] && leaves[1] && leaves[2] && leaves[3]);
    EXPECT_EQ(leaves[0]->GetX(), 0);
    EXPECT_EQ(leaves[0]->GetY(), 0);
    EXPECT_EQ(leaves[1]->GetX(), 32);
    EXPECT_EQ(leaves[1]->GetY(), 0);
    EXPECT_EQ(leaves[2]->GetX(), 0);
    EXPECT_EQ(leaves[2]->GetY(), 32);
    EXPECT_EQ(leaves[3]->GetX(), 32);
    EXPECT_EQ(leaves[3]->GetY(), 32);
}

TEST_F(PatchTest, TilesOfOneGroupNeverBlendAndABlendedCellTakesItsFirstTile)
{
    Build(65);
    cTerrainMap& tiles = *m_Table->FindMap("TileMap");
    // Cell (0, 0): a, b, b, a of group 1 -> a alone. Cell (2, 0): a, c, a, c -> kept. Cell (4, 0) the same
    // but blended -> a alone.
    const uint8_t kRow0[] = {0, 1, 0, 2, 0, 2};
    const uint8_t kRow1[] = {1, 0, 0, 2, 0, 2};
    for (int x = 0; x < 6; ++x)
    {
        tiles.SetValue(x, 0, kRow0[x]);
        tiles.SetValue(x, 1, kRow1[x]);
    }
    m_Table->FindMap("TileMapBlend")->SetValue(4, 0, 1);
    MakeTree();
    cPatchLeaf* leaf = LeafAt(0, 0);
    // Lists the cell's four corner tiles row by row: (x, y), (x + 1, y), (x, y + 1), (x + 1, y +
    // 1). Cells 0, 2 and 4 lie in the patch's first row, so the index equals x.
    const auto tilesOf = [&](int cell) {
        const uint8_t* t = leaf->GetTileEntry(cell)->Combination.tiles;
        return std::vector<int>{t[0], t[1], t[2], t[3]};
    };
    EXPECT_EQ(tilesOf(0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(tilesOf(2), (std::vector<int>{0, 2, 0, 2}));
    EXPECT_EQ(tilesOf(4), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(PatchTest, ReleasedPatchesTakeNewEntriesAtTheNextUpdate)
{
    Build(65);
    MakeTree();
    cTileAtlasEntry* entry = LeafAt(0, 0)->GetTileEntry(0);
    ASSERT_NE(entry, nullptr);
    // The TileMap holds tile 0 everywhere, so the 64 x 64 cells of all four patches share one
    // entry, and 64 x 64 = 4096 uses.
    EXPECT_EQ(entry->UseCount, 4096);
    m_Root->Release();
    EXPECT_EQ(entry->UseCount, 0);
    EXPECT_EQ(LeafAt(0, 0)->GetTileEntry(0), nullptr);
    // Entries without users are dropped here, so the old pointer must not be read from now on. The
    // update below has to ask the tile server for an entry again.
    m_Tiles->ReleaseUnusedEntries(-1);
    m_Root->UpdateDirty();
    ASSERT_NE(LeafAt(0, 0)->GetTileEntry(0), nullptr);
    EXPECT_EQ(LeafAt(0, 0)->GetTileEntry(0)->UseCount, 4096);
}
} // namespace
} // namespace TerrainTest
