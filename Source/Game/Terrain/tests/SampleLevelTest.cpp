/*
 * Checks the sample level in the data folder from its files to a running terrain. The first test
 * makes the files anew and compares them byte by byte with the committed ones. The second reads
 * the level into maps and builds the patch tree by hand. The third goes through the level start
 * twice, first converting the terrain and then loading the cache that conversion wrote. The last
 * two make the data folder current while they load, and go back to the test's folder at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/System/FileSystem.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/MapVisualization2.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/tests/EnvironmentTestWorld.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"
#include "tools/terrain/SampleLevel.h"

namespace TerrainTest
{
namespace
{
// The program's data folder, from this folder's test data path.
std::string DataFolder()
{
    // Cuts the path at the last place the test folder's name occurs, which leaves the program's
    // root with its closing slash, and adds "data" to it.
    const std::string testData = QV_TEST_DATA_DIR;
    return testData.substr(0, testData.rfind("Source/Game/Terrain/tests/data")) + "data";
}

using SampleLevelTest = EngineFolderTest;

TEST_F(SampleLevelTest, CommittedFilesAreWhatTheToolMakes)
{
    // The tool writes into the test's own folder, under the same relative names the committed
    // files have below the data folder.
    SampleLevel::Write(m_Folder->GetPath());
    for (const std::string& name : SampleLevel::GetFileNames())
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> committed = ReadFileBytes(DataFolder() + "/" + name);
        // An empty file fails here, so two empty results can't pass as equal.
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == ReadFileBytes(Path(name))) << "run tools/terrain/make-sample-level.sh";
    }
}

// The committed level loads as the world would load it and carries patches, water and the alliances.
TEST_F(SampleLevelTest, CommittedLevelLoadsIntoMapsTilesAndPatches)
{
    // The level and the tiles are named relative to the data folder, so it has to be current
    // before anything is read.
    ASSERT_TRUE(Platform::SetCurrentDirectory(DataFolder()));
    cTerrainMapTable table{float(SampleLevel::kPoints), float(SampleLevel::kPoints)};
    tAllianceTable alliances;
    // A wrong relation is planted first; the tables can be equal only if reading the level
    // replaces it.
    alliances.Relations[0] = 5;
    ReadLevelMapFile(GetLevelMapFileName("levels/Sample.level"), table, alliances);
    EXPECT_TRUE(alliances == SampleLevel::GetAlliances());
    EXPECT_EQ(alliances.Get(1, 2), 1);
    EXPECT_EQ(alliances.Get(2, 3), -1);
    cTerrainMap& heights = *table.FindMap("HeightMap");
    // 129 points are 128 cells, or 4 x 4 patches of 32, hence the 16 models below.
    ASSERT_EQ(heights.GetWidth(), 129);
    // One fog cell per world unit, as the fog of war writes them.
    EXPECT_EQ(table.FindMap("StaticFOWMap")->GetWidth(), 129);
    EXPECT_EQ(table.FindMap("FOWMap")->GetWidth(), 129);
    EXPECT_GT(heights.SampleBilinear(64.5f, 64.5f), 0.0f);

    cTileServer tiles;
    for (const std::string& file : SampleLevel::GetTileFiles())
        tiles.InsertTile(new cTileHolder(file.c_str()), -1);
    cMapVisualization owner(table, tiles);
    // The types are asked for after this call. Tile numbers follow the order of insertion, so tile
    // 3 is the water tile and has type 7.
    tiles.ValidateTiles(&owner);
    ASSERT_EQ(tiles.GetTile(3)->GetFilename(), cString("water1.tga"));
    EXPECT_EQ(tiles.GetTile(3)->GetType(), 7);
    EXPECT_EQ(tiles.GetTile(0)->GetFilename(), cString("sand1.tga"));
    // Counts the map points whose tile has the water type, to show that the level uses the tile
    // and doesn't just list it.
    int water = 0;
    cTerrainMap& tileMap = *table.FindMap("TileMap");
    for (int y = 0; y < tileMap.GetHeight(); ++y)
        for (int x = 0; x < tileMap.GetWidth(); ++x)
            water += tiles.GetTile(int32_t(tileMap.GetValue(x, y)))->GetType() == 7 ? 1 : 0;
    EXPECT_GT(water, 0);

    ASSERT_TRUE(owner.CheckPatchMaps(nullptr));
    std::unique_ptr<cMapVisualization::cPatchNode> root(
        cMapVisualization::BuildPatchTree(&owner, 0, 0, 128, 128, 32, 32));
    ASSERT_TRUE(root);
    root->Create();
    EXPECT_EQ(owner.GetPatchModels().GetCount(), 16);
    // The patches are given up while the owner and the tile server, both locals of this test,
    // still exist.
    root->Release();
    root.reset();
    Platform::SetCurrentDirectory(m_Folder->GetPath());
}

// The level start converts the sample terrain, caches it beside the level file (here in the test's
// folder) and loads it back; its fog maps of half resolution darken the grid points they cover.
TEST_F(SampleLevelTest, SampleTerrainIsCachedAndLoadedBack)
{
    // The level path lies in the test's folder while the data folder is current, so tiles are read
    // from the one and the cache is written to the other.
    const std::string level = Path("Sample.level");
    ASSERT_TRUE(Platform::SetCurrentDirectory(DataFolder()));
    {
        ScriptedWorld world;
        world.HasScene = true;
        world.Maps = std::make_unique<cTerrainMapTable>(float(SampleLevel::kPoints), float(SampleLevel::kPoints));
        tAllianceTable alliances;
        ReadLevelMapFile(GetLevelMapFileName("levels/Sample.level"), *world.Maps, alliances);
        // Each start gets a new renderer and tile server, so the second can't draw on objects of
        // the first. The result must be the optimized terrain, with no editable one beside it.
        const auto start = [&](bool expectCache) {
            auto* renderer = new cMapVisualization();
            auto* tiles = new cTileServer();
            for (const std::string& file : SampleLevel::GetTileFiles())
                tiles->InsertTile(new cTileHolder(file.c_str()), -1);
            renderer->SetTileServer(tiles);
            tTerrainStart result = StartLevelTerrain(level.c_str(), true, renderer);
            EXPECT_EQ(result.LoadedFromCache, expectCache);
            EXPECT_EQ(result.Editable, nullptr);
            return std::unique_ptr<cMapVisualization2>(result.Optimized);
        };
        std::unique_ptr<cMapVisualization2> built = start(false);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->GetPatchCount(), 16);
        EXPECT_TRUE(std::filesystem::exists(Path("Sample.opt")));
        EXPECT_TRUE(std::filesystem::exists(Path("Sample_texture0.dds")));
        // Kept as a copy, because the terrain it comes from is destroyed before the loaded one is
        // compared with it.
        const std::vector<uint8_t> types = built->GetTerrainTypes();
        EXPECT_NE(std::count(types.begin(), types.end(), uint8_t(7)), 0); // water
        // The converted terrain is gone before the second start, so the world holds one terrain at
        // a time.
        built.reset();

        std::unique_ptr<cMapVisualization2> loaded = start(true);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetPatchCount(), 16);
        EXPECT_EQ(loaded->GetTerrainTypes(), types);
        ASSERT_TRUE(loaded->IsInScene());

        cTerrainMap& fog = *world.Maps->FindMap("FOWMap");
        // Only this fog value is raised. Point (22, 22) lies in the same dirty rectangle, which
        // runs from 16 to 24, but its own fog stays 0, so its colour must come out as 0.
        fog.SetValue(20, 20, 255);
        loaded->MarkFogDirty(16, 16, 8, 8);
        cMapVisualization2::cPatch& patch = *loaded->GetPatch(0);
        // Marking only notes the change; the colours read below are renewed by this call.
        patch.UpdateFog();
        const auto colourAt = [&](int32_t x, int32_t y) {
            // A patch of 32 cells has 33 points a row, so (20, 20) is entry 20 x 33 + 20 = 680.
            // The vertex index is in the entry above its two low bits.
            const uint32_t entry = patch.GetVertexMap()[size_t(y) * 33 + size_t(x)];
            return patch.GetModel()->m_Streams.GetColors(0)->GetElements()[entry >> 2];
        };
        EXPECT_EQ(colourAt(20, 20), loaded->GetVertexColours().GetColor(20, 20));
        EXPECT_EQ(colourAt(22, 22), 0u);
    }
    Platform::SetCurrentDirectory(m_Folder->GetPath());
}
} // namespace
} // namespace TerrainTest
