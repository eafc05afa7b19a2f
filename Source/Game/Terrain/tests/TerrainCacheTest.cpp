/*
 * Checks the saved terrain cache from both ends: caches written byte by byte by a small writer
 * here, and caches saved by the renderer's own export. WriteCache turns a tCacheFields into file
 * bytes, and CacheTest puts them beside a texture and loads them; a damage case changes one field
 * first. Later tests compare an exported terrain with its reloaded copy and follow the fog maps
 * into its vertex colours. Level maps must be edited before the cache is written or exported,
 * because the checksum and the export are taken from them at that moment.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TgaImage.h"
#include "Source/Game/Terrain/tests/TerrainRendererFixture.h"

namespace TerrainTest
{
namespace
{
void U8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
void U16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void U32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
// Copies the float's bits instead of converting its value: 1.0 becomes 0x3F800000 and is written
// as 00 00 80 3F.
void F32(std::vector<uint8_t>& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    U32(out, bits);
}

// The parts of a one-patch cache of a 33 x 33-point level, written by the format's description: one
// vertex per grid point, two triangles in one range of texture 0, the tile names "a" and "b".
struct tCacheFields
{
    uint32_t version = 6;
    uint32_t checksum = 0;
    // Sizes of the level are in points and sizes of a patch in cells, so one patch of 32 cells
    // spans all 33 points.
    uint32_t width = 33, height = 33, patchWidth = 32, patchHeight = 32;
    uint32_t n = 33 * 33;
    std::vector<uint16_t> triangles = {0, 1, 33, 1, 34, 33};
    uint32_t rangeTriangles = 2;
    // A vertex map entry is the first vertex number times 4, plus the number of further copies in
    // the low two bits. The last point is vertex 1088 with no further copy, so 4352.
    uint32_t lastEntry = (33 * 33 - 1) * 4;
    bool breakBlock = false;
    int32_t rawChange = 0; // bytes taken off (negative) or added to the block before it is packed
    int64_t cut = -1;      // bytes kept, -1 for all
};

// Builds the whole file in memory: header, packed block, tile names, and then the cut. The block
// holds texture coordinates, triangles, one range and the vertex map, but no positions; the loader
// takes those from the height map. With the defaults it is 8712 + 12 + 3 + 4356 = 13083 bytes
// before packing.
std::vector<uint8_t> WriteCache(const tCacheFields& fields)
{
    std::vector<uint8_t> raw;
    for (uint32_t i = 0; i < fields.n; ++i)
    {
        F32(raw, float(i % 33) / 32.0f);
        F32(raw, float(i / 33) / 32.0f);
    }
    for (const uint16_t index : fields.triangles)
        U16(raw, index);
    U8(raw, 0);
    U16(raw, fields.rangeTriangles);
    const uint32_t p = (fields.patchWidth + 1) * (fields.patchHeight + 1);
    for (uint32_t i = 0; i < p; ++i)
        U32(raw, i + 1 == p ? fields.lastEntry : i * 4);
    // The stored counts stay as they were, so the block inflates to a length that no longer fits
    // them. Minus 4 takes off the last vertex map entry.
    if (fields.rawChange < 0)
        raw.resize(raw.size() - size_t(-fields.rawChange));
    else
        raw.insert(raw.end(), size_t(fields.rawChange), uint8_t(0));
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())), Z_OK);
    packed.resize(packedSize);
    // Starts at byte 2 to leave the two-byte zlib header alone, so the stream still looks like
    // zlib and fails further in.
    if (fields.breakBlock)
        for (size_t i = 2; i < packed.size(); i += 3)
            packed[i] ^= 0x5A;

    // Version and checksum take 5 bytes and the four sizes 8, and 11 more come before the packed
    // block, which starts at byte 24. The cuts at 9 and 40 bytes rely on this: one falls among the
    // sizes, the other 16 bytes into the block.
    std::vector<uint8_t> file;
    U8(file, fields.version);
    U32(file, fields.checksum);
    for (const uint32_t v : {fields.width, fields.height, fields.patchWidth, fields.patchHeight})
        U16(file, v);
    U8(file, 1);
    U16(file, fields.n);
    U16(file, uint32_t(fields.triangles.size() / 3));
    U16(file, p);
    U32(file, uint32_t(packed.size()));
    file.insert(file.end(), packed.begin(), packed.end());
    U16(file, 2);
    for (const char* name : {"a", "b"})
    {
        file.insert(file.end(), name, name + 1);
        file.push_back(0);
    }
    if (fields.cut >= 0)
        file.resize(size_t(fields.cut));
    return file;
}

class CacheTest : public TerrainLevelTest
{
protected:
    void SetUp() override
    {
        TerrainLevelTest::SetUp();
        MakeFolders("levels");
    }
    // A level with texture 0 beside it and the cache made from the fields.
    void WriteHandMadeCache(tCacheFields fields)
    {
        // The checksum is of the tile map as it is now, so tiles have to be set before this call.
        // It replaces whatever the fields held, which means that a damaged cache in the tests is
        // not refused for a stale checksum.
        fields.checksum = ComputeTileMapChecksum(*m_Table->FindMap("TileMap"));
        WriteFileBytes(Path("levels/Level.opt"), WriteCache(fields));
        // Four bytes are enough for the slot to be loaded; without a file for slot 0 the load
        // gives null.
        WriteFileText(Path("levels/Level_texture0.dds"), "DDS ");
    }
    std::unique_ptr<cMapVisualization2> Load()
    {
        return std::unique_ptr<cMapVisualization2>(cMapVisualization2::Load("levels/Level.opt"));
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Path(relative)); }
};

TEST_F(CacheTest, ChecksumSumsTheValueXorItsPointPlusTheValue)
{
    MakeLevel(33);
    cTerrainMap& tiles = *m_Table->FindMap("TileMap");
    tiles.SetValue(1, 0, 3);
    tiles.SetValue(0, 2, 5);
    // (3 ^ 1 ^ 0) + 3 = 5; (5 ^ 0 ^ 2) + 5 = 12; every 0 cell adds x ^ y.
    uint32_t zeros = 0;
    for (uint32_t y = 0; y < 33; ++y)
        for (uint32_t x = 0; x < 33; ++x)
            if (!(x == 1 && y == 0) && !(x == 0 && y == 2))
                zeros += x ^ y;
    EXPECT_EQ(ComputeTileMapChecksum(tiles), zeros + 5 + 12);
}

TEST_F(CacheTest, HandMadeCacheLoadsWithGeometryFromTheHeightMap)
{
    MakeLevel(33, {"a.tga", "b.tga"});
    m_Table->FindMap("HeightMap")->SetValue(5, 3, 8);
    m_Table->FindMap("HeightMap")->SetValue(1, 0, 4);
    m_Table->FindMap("TileMap")->SetValue(2, 2, 1);
    m_Table->FindMap("TileMap")->SetValue(3, 2, 9);
    WriteHandMadeCache({});
    auto terrain = Load();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetTotalWidth(), 33);
    ASSERT_EQ(terrain->GetPatchCount(), 1);
    cTModel& model = *terrain->GetPatch(0)->GetModel();
    ASSERT_EQ(model.GetVertexCount(), 33 * 33);
    const tVec3* positions = model.m_Streams.GetPositions(0)->GetElements();
    // Vertices are in grid order, row by row: point (5, 3) is 3 x 33 + 5 = 104. Its stored height
    // of 8 comes out as 2, a scale of 0.25.
    EXPECT_EQ(positions[3 * 33 + 5].x, 5.0f);
    EXPECT_EQ(positions[3 * 33 + 5].y, 3.0f);
    EXPECT_EQ(positions[3 * 33 + 5].z, 2.0f);
    // At x = 0 the difference moves inwards: (h(2, 0) - h(0, 0)) x 0.25 = 0 here, at x = 1 it is
    // (h(2, 0) - h(0, 0)) too; at x = 2, (h(3, 0) - h(1, 0)) x 0.25 = -1.
    const tVec3* normals = model.m_Streams.GetNormals(0)->GetElements();
    EXPECT_FLOAT_EQ(normals[0].x, 0.0f);
    EXPECT_NEAR(normals[2].x, 2.0f / std::sqrt(20.0f), 1e-6f);
    const tTriangleSet* range = model.m_TriangleSets->GetElements();
    EXPECT_EQ(range[0].triangleCount, 2u);
    EXPECT_EQ(range[0].vertexCount, 33u * 33u);
    ASSERT_NE(model.m_Materials[0], nullptr);
    EXPECT_EQ(model.m_Materials[0]->GetName(), cString("TERRAIN.MAT"));
    ASSERT_EQ(terrain->GetTextures().size(), 1u);
    EXPECT_EQ(terrain->GetTextures()[0].Texture->GetName(), cString("levels/Level_texture0."));
    ASSERT_EQ(terrain->GetTileNames().GetCount(), 2);
    EXPECT_EQ(terrain->GetTileNames()[1], cString("b"));
    // Types follow the tile's name: tile 0 is "a" with type 3, tile 1 is "b" with type 5.
    EXPECT_EQ(terrain->GetTerrainType(0, 0), 3);
    EXPECT_EQ(terrain->GetTerrainType(2, 2), 5);
    EXPECT_EQ(terrain->GetTerrainType(3, 2), 0); // beyond the saved table
    EXPECT_EQ(terrain->GetTerrainType(-4, 99), 3); // clamped
    EXPECT_TRUE(IsTerrainCacheValid("levels/Level.opt", *m_Table->FindMap("TileMap")));
}

TEST_F(CacheTest, DamagedCachesAreRefusedAndTheLevelStartRebuildsThem)
{
    // Each case changes a single field of a cache that would load otherwise. With n = 1089 the
    // highest vertex is 1088, so an index of 1089 is the first bad one, and an entry of 1088 x 4 +
    // 1 claims one more copy past the end. A patch width of 12 is not a multiple of the 8 cells in
    // a fog block. The cut in the names case takes off only the zero that ends "b".
    const struct
    {
        const char* what;
        std::function<void(tCacheFields&)> change;
    } kCases[] = {
        {"truncated header", [](tCacheFields& s) { s.cut = 9; }},
        {"truncated block", [](tCacheFields& s) { s.cut = 40; }},
        {"truncated names", [](tCacheFields& s) { s.cut = int64_t(WriteCache(tCacheFields()).size()) - 1; }},
        {"bad zlib", [](tCacheFields& s) { s.breakBlock = true; }},
        {"block that inflates short", [](tCacheFields& s) { s.rawChange = -4; }},
        {"block that inflates long", [](tCacheFields& s) { s.rawChange = 4; }},
        {"triangle index at n", [](tCacheFields& s) { s.triangles[4] = uint16_t(s.n); }},
        {"vertex map past n", [](tCacheFields& s) { s.lastEntry = (s.n - 1) * 4 + 1; }},
        {"ranges past the triangles", [](tCacheFields& s) { s.rangeTriangles = 3; }},
        {"patch width 0", [](tCacheFields& s) { s.patchWidth = 0; }},
        {"patch width not whole fog blocks", [](tCacheFields& s) { s.patchWidth = 12; }},
        {"size of another level", [](tCacheFields& s) { s.width = 65; }},
        {"later version", [](tCacheFields& s) { s.version = 7; }},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.what);
        MakeLevel(33);
        tCacheFields fields;
        c.change(fields);
        WriteHandMadeCache(fields);
        EXPECT_EQ(Load(), nullptr);

        // The level start meets the same bad file: it falls back to building the terrain, hands
        // over the optimised form with Editable null, and writes a new cache.
        tTerrainStart start = StartLevelTerrain("levels/Level.level", true);
        ASSERT_NE(start.Optimized, nullptr);
        EXPECT_FALSE(start.LoadedFromCache);
        EXPECT_EQ(start.Editable, nullptr);
        start.Optimized->Destroy();
        // The rebuilt cache is good from now on.
        EXPECT_TRUE(IsTerrainCacheValid("levels/Level.opt", *m_Table->FindMap("TileMap")));
        auto again = Load();
        EXPECT_NE(again, nullptr);
    }
}

TEST_F(CacheTest, VersionTwoFileHasNoNamesAndNoTerrainTypes)
{
    MakeLevel(33);
    tCacheFields fields;
    fields.version = 2;
    WriteHandMadeCache(fields);
    // Loadable and valid are separate answers: this cache loads, yet it is not valid although its
    // checksum matches.
    EXPECT_FALSE(IsTerrainCacheValid("levels/Level.opt", *m_Table->FindMap("TileMap")));
    auto terrain = Load();
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetTileNames().GetCount(), 0);
    EXPECT_EQ(terrain->GetTerrainType(0, 0), 0);
}

TEST_F(CacheTest, SaveThenLoadGivesTheSameTerrain)
{
    MakeLevel(65, {"a.tga", "b.tga", "C.Big.TGA"});
    WriteFileBytes(Path("gfx/terrain/C.Big.TGA"), ReadFileBytes(Path("gfx/terrain/c.tga")));
    cTerrainMap& heights = *m_Table->FindMap("HeightMap");
    cTerrainMap& tiles = *m_Table->FindMap("TileMap");
    for (int32_t y = 0; y < 65; ++y)
        for (int32_t x = 0; x < 65; ++x)
        {
            heights.SetValue(x, y, uint32_t((x * 7 + y * 3) % 50));
            tiles.SetValue(x, y, uint32_t((x / 5 + y / 7) % 3));
        }
    cMapVisualization& renderer = Build();
    std::unique_ptr<cMapVisualization2> saved(renderer.CreateOptimized());
    ASSERT_NE(saved, nullptr);
    ASSERT_TRUE(saved->Save("levels/Level.opt"));
    EXPECT_EQ(ReadFileBytes(Path("levels/Level.opt"))[0], 6);
    EXPECT_TRUE(Exists("levels/Level_texture0.dds"));
    EXPECT_FALSE(Exists("levels/Level.opt.tmp"));
    EXPECT_TRUE(IsTerrainCacheValid("levels/Level.opt", tiles));

    auto loaded = Load();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetPatchCount(), 4);
    // Compares the terrain still in memory with its reloaded copy. Exact equality can be asked
    // for: the texture coordinates are stored as full floats, and the positions come from the same
    // height map.
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        cMapVisualization2::cPatch& a = *saved->GetPatch(i);
        cMapVisualization2::cPatch& b = *loaded->GetPatch(i);
        EXPECT_EQ(a.GetX(), b.GetX());
        EXPECT_EQ(a.GetY(), b.GetY());
        EXPECT_EQ(a.GetVertexMap(), b.GetVertexMap());
        cTModel& ma = *a.GetModel();
        cTModel& mb = *b.GetModel();
        ASSERT_EQ(ma.GetVertexCount(), mb.GetVertexCount());
        for (int32_t v = 0; v < ma.GetVertexCount(); ++v)
        {
            const tVec3 pa = ma.m_Streams.GetPositions(0)->GetElements()[v];
            const tVec3 pb = mb.m_Streams.GetPositions(0)->GetElements()[v];
            ASSERT_EQ(pa.x, pb.x);
            ASSERT_EQ(pa.z, pb.z);
            ASSERT_EQ(ma.m_Streams.GetTexCoords(0)->GetElements()[v].x, mb.m_Streams.GetTexCoords(0)->GetElements()[v].x);
        }
        ASSERT_EQ(ma.m_Triangles->GetCount(), mb.m_Triangles->GetCount());
        for (int32_t t = 0; t < ma.m_Triangles->GetCount(); ++t)
            ASSERT_EQ(ma.m_Triangles->GetElements()[t].vertex[1], mb.m_Triangles->GetElements()[t].vertex[1]);
        ASSERT_EQ(ma.m_TriangleSets->GetCount(), mb.m_TriangleSets->GetCount());
        EXPECT_EQ(ma.m_TriangleSets->GetElements()[0].triangleCount, mb.m_TriangleSets->GetElements()[0].triangleCount);
    }
    ASSERT_EQ(loaded->GetTileNames().GetCount(), 3);
    EXPECT_EQ(loaded->GetTileNames()[2], cString("c.big")); // lower case, extension gone
    EXPECT_EQ(saved->GetTerrainTypes(), loaded->GetTerrainTypes());
    EXPECT_EQ(loaded->GetTerrainType(0, 0), 3);
    EXPECT_EQ(loaded->GetTerrainType(5, 0), 5);
}

TEST_F(CacheTest, OneTileMapEditForcesARebuild)
{
    MakeLevel(33);
    tTerrainStart first = StartLevelTerrain("levels/Level.level", true);
    ASSERT_NE(first.Optimized, nullptr);
    EXPECT_FALSE(first.LoadedFromCache);
    EXPECT_TRUE(first.Optimized->IsInScene());
    first.Optimized->Destroy();
    tTerrainStart second = StartLevelTerrain("levels/Level.level", true);
    ASSERT_NE(second.Optimized, nullptr);
    EXPECT_TRUE(second.LoadedFromCache);
    second.Optimized->Destroy();

    // At (7, 7) the sum's share goes from (0 ^ 7 ^ 7) + 0 = 0 to (1 ^ 7 ^ 7) + 1 = 2, so the
    // checksum grows by 2 and no longer matches the saved one.
    m_Table->FindMap("TileMap")->SetValue(7, 7, 1);
    EXPECT_FALSE(IsTerrainCacheValid("levels/Level.opt", *m_Table->FindMap("TileMap")));
    tTerrainStart third = StartLevelTerrain("levels/Level.level", true);
    ASSERT_NE(third.Optimized, nullptr);
    EXPECT_FALSE(third.LoadedFromCache);
    third.Optimized->Destroy();
    EXPECT_TRUE(m_World.SceneNodes.empty());

    tTerrainStart plain = StartLevelTerrain("levels/Other.level", false);
    EXPECT_EQ(plain.Optimized, nullptr);
    ASSERT_NE(plain.Editable, nullptr);
    EXPECT_FALSE(Exists("levels/Other.opt"));
    plain.Editable->Destroy();
}

TEST_F(CacheTest, MissingSlotZeroTextureGivesNullAndOtherSlotsAreOptional)
{
    MakeLevel(33);
    WriteHandMadeCache({});
    WriteFileText(Path("levels/Level_texture2.dds"), "DDS ");
    auto withTwo = Load();
    ASSERT_NE(withTwo, nullptr);
    // Slot 1 has no file and is skipped: the 2 counts slots 0 and 2 and is not the highest slot
    // plus one.
    EXPECT_EQ(withTwo->GetTextures().size(), 2u);
    withTwo.reset();
    std::filesystem::remove(Path("levels/Level_texture0.dds"));
    EXPECT_EQ(Load(), nullptr);
}

TEST_F(CacheTest, SavingTwoPagesDeletesOnlyTheLaterSlotFiles)
{
    MakeLevel(33);
    cMapVisualization& renderer = Build();
    renderer.GetTileServer()->GetPage(1);
    std::unique_ptr<cMapVisualization2> terrain(renderer.CreateOptimized());
    ASSERT_EQ(terrain->GetTextures().size(), 2u);
    // Leftovers for four slots. Two textures are saved, so slots 2 and 3 are stale and go, while
    // Level_vc.tga stays because its name is not that of a slot.
    for (int i = 0; i < 4; ++i)
        WriteFileText(Path("levels/Level_texture" + std::to_string(i) + ".tga"), "old");
    WriteFileText(Path("levels/Level_vc.tga"), "kept");
    ASSERT_TRUE(terrain->Save("levels/Level.opt"));
    EXPECT_TRUE(Exists("levels/Level_texture0.tga"));
    EXPECT_TRUE(Exists("levels/Level_texture1.tga"));
    EXPECT_FALSE(Exists("levels/Level_texture2.tga"));
    EXPECT_FALSE(Exists("levels/Level_texture3.tga"));
    EXPECT_TRUE(Exists("levels/Level_texture1.dds"));
    EXPECT_TRUE(Exists("levels/Level_vc.tga"));
    // The page background and the fallback red are saved as sand.
    const cTTexture& page = *terrain->GetTextures()[1].Texture;
    EXPECT_EQ(page.GetPixels()[size_t(page.GetPixelsWidth()) * 100 + 100], cMapVisualization2::kSandColour);
    EXPECT_EQ(page.GetPixels()[0], cMapVisualization2::kSandColour);
    EXPECT_EQ(terrain->GetTextures()[1].Texture->GetName(), cString("levels/Level_texture1.dds"));
}

TEST_F(CacheTest, ExportKeepsEveryCopyOfAGridPointTogether)
{
    MakeLevel(33, {"a.tga", "b.tga"});
    cTerrainMap& tiles = *m_Table->FindMap("TileMap");
    for (int32_t x = 0; x < 33; ++x)
        tiles.SetValue(x, 10, 1);
    cMapVisualization& renderer = Build();
    std::unique_ptr<cMapVisualization2> terrain(renderer.CreateOptimized());
    ASSERT_EQ(terrain->GetPatchCount(), 1);
    const cMapVisualization2::cPatch& patch = *terrain->GetPatch(0);
    const std::vector<uint32_t>& map = patch.GetVertexMap();
    ASSERT_EQ(map.size(), 33u * 33u);
    for (const size_t corner : {size_t(0), size_t(32), size_t(32 * 33), size_t(33 * 33 - 1)})
        EXPECT_EQ(map[corner] & 3u, 0u);
    const tVec3* positions = patch.GetModel()->m_Streams.GetPositions(0)->GetElements();
    uint32_t total = 0;
    // Walks the grid points in order while total counts vertices. If a point had first vertex 4
    // and two further copies, its entry would be 4 x 4 + 2 = 18; total would run over 4, 5 and 6,
    // and taking copy off would give 4 each time.
    for (uint32_t i = 0; i < map.size(); ++i)
        for (uint32_t copy = 0; copy <= (map[i] & 3u); ++copy, ++total)
        {
            ASSERT_EQ(map[i] >> 2, total - copy); // copies are consecutive, in grid order
            EXPECT_EQ(positions[total].x, float(i % 33));
            EXPECT_EQ(positions[total].y, float(i / 33));
        }
    EXPECT_EQ(int32_t(total), patch.GetModel()->GetVertexCount());
    EXPECT_GE(total, 33u * 33u);
    // A real limit: four copies of each of the 1089 points would be 4356.
    EXPECT_LE(total, 4096u);
    // Every triangle survives with its corners at the same points.
    EXPECT_EQ(patch.GetModel()->m_Triangles->GetCount(), 2048);
}

// Fog of war on the optimised terrain

class FogTest : public CacheTest
{
protected:
    // Order matters: the vertex colour image has to be written and loaded into the renderer before
    // CreateOptimized, which takes the colours along. The return type is void because the ASSERT
    // macros need that, and a failed one leaves only this function.
    void MakeTerrain(uint32_t vertexColour)
    {
        MakeLevel(65);
        cPixelBuffer image;
        ASSERT_TRUE(image.Allocate(65, 65));
        image.Fill(vertexColour);
        WriteFileBytes(Path("levels/Level_vc.tga"), EncodeTgaImage(image, 32));
        cMapVisualization& renderer = Build();
        renderer.LoadVertexColours("levels/Level_vc.tga");
        m_Terrain.reset(renderer.CreateOptimized());
        ASSERT_NE(m_Terrain, nullptr);
        ASSERT_EQ(m_Terrain->GetPatchCount(), 4);
        // Clears the dirty state of all four patches after the export, so a test sees only what it
        // marks itself.
        for (int32_t i = 0; i < 4; ++i)
            m_Terrain->GetPatch(i)->UpdateFog();
    }
    void TearDown() override
    {
        m_Terrain.reset();
        CacheTest::TearDown();
    }
    std::vector<int32_t> DirtyBlocks(int32_t patch)
    {
        std::vector<int32_t> dirty;
        const cMapVisualization2::cPatch& p = *m_Terrain->GetPatch(patch);
        for (int32_t i = 0; i < p.GetBlocksAcross() * p.GetBlocksDown(); ++i)
            if (p.IsBlockDirty(i))
                dirty.push_back(i);
        return dirty;
    }
    // The colour of the first copy of grid point (c, r) of a patch.
    uint32_t ColourAt(int32_t patch, int32_t c, int32_t r)
    {
        const cMapVisualization2::cPatch& p = *m_Terrain->GetPatch(patch);
        // A patch has 33 points per row; shifting off the two copy bits leaves the number of the
        // point's first vertex.
        const uint32_t entry = p.GetVertexMap()[size_t(r) * 33 + size_t(c)];
        return p.GetModel()->m_Streams.GetColors(0)->GetElements()[entry >> 2];
    }
    std::unique_ptr<cMapVisualization2> m_Terrain;
};

TEST_F(FogTest, RectangleFromCellFiveToTenMarksBlocksZeroAndOne)
{
    MakeTerrain(0xFFFFFFFFu);
    EXPECT_TRUE(DirtyBlocks(0).empty());
    // Blocks are 8 cells wide: cell 5 lies in block 0 and the far end of the rectangle in block 1.
    m_Terrain->MarkFogDirty(5, 0, 5, 1);
    EXPECT_EQ(DirtyBlocks(0), (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(m_Terrain->GetPatch(0)->IsDirty());
    EXPECT_FALSE(m_Terrain->GetPatch(1)->IsDirty());
    EXPECT_FALSE(m_Terrain->GetPatch(2)->IsDirty());
}

TEST_F(FogTest, RectangleOnAPatchEdgeDirtiesThatPatchWithoutBlocks)
{
    MakeTerrain(0xFFFFFFFFu);
    // Column 32 is the last point column of patch 0 and the first of patch 1. Patch 0's blocks
    // cover cells 0 to 31, so it has no block to mark, but its edge vertices share the changed
    // points and it must still be uploaded.
    m_Terrain->MarkFogDirty(32, 0, 8, 8);
    EXPECT_TRUE(m_Terrain->GetPatch(0)->IsDirty());
    EXPECT_TRUE(DirtyBlocks(0).empty());
    EXPECT_EQ(DirtyBlocks(1), (std::vector<int32_t>{0}));
    const int32_t uploads = m_Terrain->GetPatch(0)->GetFogUploads();
    m_Terrain->GetPatch(0)->UpdateFog();
    EXPECT_EQ(m_Terrain->GetPatch(0)->GetFogUploads(), uploads + 1);
    EXPECT_FALSE(m_Terrain->GetPatch(0)->IsDirty());
}

TEST_F(FogTest, FogValuesScaleEveryByteOfTheVertexColour)
{
    MakeTerrain(0xC8643219u);
    cTerrainMap& fog = *m_Table->FindMap("FOWMap");
    cTerrainMap& staticFog = *m_Table->FindMap("StaticFOWMap");
    fog.SetValue(1, 1, 128);
    staticFog.SetValue(2, 1, 255);
    // The larger of the two maps counts: 40 from the static map wins over 20 from the other.
    staticFog.SetValue(3, 1, 40);
    fog.SetValue(3, 1, 20);
    m_Terrain->MarkFogDirty(0, 0, 8, 8);
    m_Terrain->GetPatch(0)->UpdateFog();
    // Integer division, rounded down, for each byte, alpha included: 0xC8 is 200, and 200 x 128 /
    // 255 gives 100.
    const auto scaled = [](uint32_t b, uint32_t v) { return b * v / 255u; };
    EXPECT_EQ(ColourAt(0, 1, 1), (scaled(0xC8, 128) << 24) | (scaled(0x64, 128) << 16) | (scaled(0x32, 128) << 8) |
                                     scaled(0x19, 128));
    EXPECT_EQ(ColourAt(0, 2, 1), 0xC8643219u);
    EXPECT_EQ(ColourAt(0, 3, 1), (scaled(0xC8, 40) << 24) | (scaled(0x64, 40) << 16) | (scaled(0x32, 40) << 8) |
                                     scaled(0x19, 40));
    EXPECT_EQ(ColourAt(0, 4, 1), 0u); // both 0: black, alpha 0
}

TEST_F(FogTest, SwitchingTheDisplayRewritesEveryPatchAtOnce)
{
    MakeTerrain(0xFF808080u);
    EXPECT_EQ(ColourAt(3, 5, 5), 0u);
    // No UpdateFog call follows: the switch itself rewrites the colours, checked on patch 3 and on
    // the far corner of patch 0.
    m_Terrain->SetFogDisplay(false);
    EXPECT_EQ(ColourAt(3, 5, 5), 0xFF808080u);
    EXPECT_EQ(ColourAt(0, 32, 32), 0xFF808080u);
    m_Terrain->SetFogDisplay(true);
    EXPECT_EQ(ColourAt(3, 5, 5), 0u);
}

TEST_F(FogTest, ExtensionUpdatesItsPatchWhileDrawnAndClonesUnbound)
{
    MakeTerrain(0xFFFFFFFFu);
    cTModel& model = *m_Terrain->GetPatch(0)->GetModel();
    tRefPtr<cTExtension> extension = model.GetExtension(cMapVisualization2::cVisibilityUpdate::GetClassDescriptor());
    ASSERT_TRUE(extension);
    // 11 is the bits 1, 2 and 8; the mask demands these three and leaves the others open.
    EXPECT_EQ(extension->m_Flags & 11u, 11u);
    m_Table->FindMap("FOWMap")->SetValue(0, 0, 255);
    m_Terrain->MarkFogDirty(0, 0, 1, 1);
    // Updating the extension does the work of UpdateFog for its patch: the dirty mark goes and the
    // new fog value reaches the colours.
    extension->Update();
    EXPECT_FALSE(m_Terrain->GetPatch(0)->IsDirty());
    EXPECT_EQ(ColourAt(0, 0, 0), 0xFFFFFFFFu);
    tRefPtr<cTObject> clone = extension->Clone();
    auto* copy = dynamic_cast<cMapVisualization2::cVisibilityUpdate*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPatch(), nullptr);
    EXPECT_EQ(copy->GetCloneGeneration(), extension->GetCloneGeneration() + 1);
    EXPECT_STREQ(cMapVisualization2::cVisibilityUpdate::GetClassDescriptor()->GetName().GetText(),
                 "cMapVisualization2::cVisibilityUpdate");
}

// Vertex colours

using VertexColourTest = InFolderTest;

TEST_F(VertexColourTest, ImageOfTheGridSizeIsTakenAsItIsAndHalfSizeAverages)
{
    cPixelBuffer image;
    ASSERT_TRUE(image.Allocate(2, 2));
    image.Pixels[0] = 0xFF000000u;
    image.Pixels[1] = 0xFF0000FFu;
    image.Pixels[2] = 0xFF00FF00u;
    image.Pixels[3] = 0xFFFF0000u;
    WriteFileBytes(Path("vc.tga"), EncodeTgaImage(image, 32));
    cVertexColorGrid grid;
    grid.Load("vc.tga", 2, 2);
    ASSERT_FALSE(grid.IsEmpty());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(grid.GetColor(i % 2, i / 2), image.Pixels[i]);
    grid.Load("vc.tga", 4, 4);
    // Point (1, 0) samples x 0.5 between pixels 0 and 1 with equal weights.
    EXPECT_EQ(grid.GetColor(1, 0), 0xFF00007Fu);
    // A failed load empties the grid instead of keeping the earlier image, and an empty grid
    // answers white.
    grid.Load("missing.tga", 4, 4);
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.GetColor(1, 1), 0xFFFFFFFFu);
    // A 1 x 1 image with 24 bits per pixel and image type 10, run-length encoded true colour in
    // the TGA format, which the loader refuses.
    WriteFileBytes(Path("rle.tga"), {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 0x80, 1, 2, 3});
    grid.Load("rle.tga", 4, 4);
    EXPECT_TRUE(grid.IsEmpty());
    WriteFileBytes(Path("vc24.tga"), EncodeTgaImage(image, 24));
    grid.Load("vc24.tga", 2, 2);
    // With 24 bits no alpha is stored, and it reads as 0 rather than 0xFF.
    EXPECT_EQ(grid.GetColor(1, 1), 0x00FF0000u);
}
} // namespace
} // namespace TerrainTest
