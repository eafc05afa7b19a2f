#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/System/FileSystem.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/MapVisualization.h"
#include "Source/Game/Terrain/PatchTree.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"
#include "tools/terrain/SampleLevel.h"

namespace TerrainTest
{
namespace
{
// The program's data folder, from this folder's test data path.
std::string DataFolder()
{
    const std::string testData = QV_TEST_DATA_DIR;
    return testData.substr(0, testData.rfind("Source/Game/Terrain/tests/data")) + "data";
}

using SampleLevelTest = EngineFolderTest;

TEST_F(SampleLevelTest, CommittedFilesAreWhatTheToolMakes)
{
    SampleLevel::Write(m_Folder->GetPath());
    for (const std::string& name : SampleLevel::GetFileNames())
    {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> committed = ReadFileBytes(DataFolder() + "/" + name);
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(committed == ReadFileBytes(Path(name))) << "run tools/terrain/make-sample-level.sh";
    }
}

// The committed level loads as the world would load it and carries patches, water and the alliances.
TEST_F(SampleLevelTest, CommittedLevelLoadsIntoMapsTilesAndPatches)
{
    ASSERT_TRUE(Platform::SetCurrentDirectory(DataFolder()));
    cTerrainMapTable table{float(SampleLevel::kPoints), float(SampleLevel::kPoints)};
    tAllianceTable alliances;
    alliances.Relations[0] = 5;
    ReadLevelMapFile(GetLevelMapFileName("levels/Sample.level"), table, alliances);
    EXPECT_TRUE(alliances == tAllianceTable());
    cTerrainMap& heights = *table.FindMap("HeightMap");
    ASSERT_EQ(heights.GetWidth(), 129);
    EXPECT_EQ(table.FindMap("StaticFOWMap")->GetWidth(), 65);
    EXPECT_EQ(table.FindMap("FOWMap")->GetWidth(), 65);
    EXPECT_GT(heights.SampleBilinear(64.5f, 64.5f), 0.0f);

    cTileServer tiles;
    for (const std::string& file : SampleLevel::GetTileFiles())
        tiles.InsertTile(new cTileHolder(file.c_str()), -1);
    cMapVisualization owner(table, tiles);
    tiles.ValidateTiles(&owner);
    ASSERT_EQ(tiles.GetTile(3)->GetFilename(), cString("water1.tga"));
    EXPECT_EQ(tiles.GetTile(3)->GetType(), 7);
    EXPECT_EQ(tiles.GetTile(0)->GetFilename(), cString("sand1.tga"));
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
    root->Release();
    root.reset();
    Platform::SetCurrentDirectory(m_Folder->GetPath());
}
} // namespace
} // namespace TerrainTest
