/*
 * Exercises a world's level files: SaveLevel writes the map layers, the alliance table and the
 * input record next to the level, and SetSize reads the layers back when a level path was set
 * first. The byte builders U32, F32 and Block make files by hand, so that the tests can pin the
 * exact layout and feed in damaged files. A refused file arrives as a cFileException pointer,
 * which the catching test deletes. The last tests leave files aside and check the tile checksum
 * and what a size change rebuilds.
 */
#include <gtest/gtest.h>

#include <limits>
#include <cstring>
#include <filesystem>
#include <string>

#include "Libs/Interface/InputRecording.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Runtime/Exception.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/World/LevelCompanions.h"
#include "Source/Game/World/tests/WorldTestSupport.h"

namespace fs = std::filesystem;

namespace
{
using WorldLevelFiles = WorldTest::cWorldTest;

std::string Bytes(const std::string& path) { return WorkFolderTest::ReadBytes(path); }

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps a 0x0A byte from becoming two on Windows; the temporary stream closes at
    // the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string U32(uint32_t v)
{
    // Lowest byte first, whatever the host's byte order: 11 becomes 0B 00 00 00, with the zero
    // bytes kept.
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = char(uint8_t(v >> (8 * i)));
    return out;
}

std::string F32(float f)
{
    // The bits are copied, not converted: 5.0 is 0x40A00000 and leaves U32 as 00 00 A0 40.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return U32(bits);
}

// A block written by hand: name, zero, two float sizes and the cells.
std::string Block(const std::string& name, float w, float h, const std::string& cells)
{
    // The zero is built with a count, since appending the literal "\0" would add nothing. The
    // caller matches the cell width: a 3 x 3 HeightMap takes 18 bytes, a 3 x 3 TileMap 9.
    return name + std::string(1, '\0') + F32(w) + F32(h) + cells;
}

void Fill(cQVWorld& world)
{
    cTerrainMapTable& maps = *world.GetTerrainMaps();
    for (int32_t i = 0; i < maps.GetMapCount(); ++i)
    {
        cTerrainMap* map = maps.GetMap(i);
        // The value depends on column, row and map index, so a swapped axis or layer shows: in map
        // 0 cell (1, 0) holds 7 and cell (0, 1) holds 3.
        for (int32_t y = 0; y < map->GetHeight(); ++y)
            for (int32_t x = 0; x < map->GetWidth(); ++x)
                map->SetValue(x, y, uint32_t(7 * x + 3 * y + i));
    }
}

TEST_F(WorldLevelFiles, SavingWritesTheLevelWithItsMapsInputAndResourceCompanions)
{
    fs::create_directories("levels");
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(5.0f, 5.0f));
    Fill(world);
    world.GetAlliancesForEdit().Relations[9] = 1;
    GetInputRecording().GetValues().Add(11u);
    GetInputRecording().GetValues().Add(0xDEADBEEFu);
    world.SaveLevel("levels/Test.lvl");
    EXPECT_TRUE(fs::exists("levels/Test.lvl"));
    EXPECT_TRUE(fs::exists("levels/Test.res"));
    EXPECT_TRUE(world.GetLevelPath().IsEmpty());
    const std::string maps = Bytes("levels/Test.maps");
    // Tag, HeightMap (5 x 5 words), TileMap, Passability and StaticFOWMap (5 x 5 bytes), alliances.
    const size_t expected = 11 + (10 + 8 + 50) + (8 + 8 + 25) + (12 + 8 + 25) + (13 + 8 + 25) + 256;
    EXPECT_EQ(maps.size(), expected);
    EXPECT_EQ(maps.substr(0, 11), "TerrainMaps");
    EXPECT_EQ(maps.substr(11, 10), std::string("HeightMap\0", 10));
    EXPECT_EQ(maps.substr(21, 8), F32(5.0f) + F32(5.0f));
    // The alliance table is the last 256 bytes, with four bytes to a relation, so Relations[9]
    // sits at 9 * 4 = 36.
    EXPECT_EQ(maps.substr(maps.size() - 256 + 36, 4), U32(1));
    EXPECT_EQ(Bytes("levels/Test.inp"), U32(2) + U32(11) + U32(0xDEADBEEFu));
    world.DestroyContents();
}

TEST_F(WorldLevelFiles, AnEmptyInputRecordWritesNoFileAndLeavesAnOlderOne)
{
    fs::create_directories("levels");
    WriteBytes("levels/Old.inp", "old");
    cQVWorld world;
    world.Initialise();
    world.SetSize(tVec2(5.0f, 5.0f));
    world.SaveLevel("levels/Old.lvl");
    EXPECT_EQ(Bytes("levels/Old.inp"), "old");
    world.SaveLevel("levels/New.lvl");
    EXPECT_FALSE(fs::exists("levels/New.inp"));
    world.DestroyContents();
}

TEST_F(WorldLevelFiles, TheMapLayersRoundTripThroughSize)
{
    fs::create_directories("levels");
    cQVWorld saved;
    saved.Initialise();
    saved.SetSize(tVec2(5.0f, 5.0f));
    Fill(saved);
    saved.GetAlliancesForEdit().Relations[3] = 0;
    saved.SaveLevel("levels/Round.lvl");

    cQVWorld read;
    // The path comes before the size: SetSize is what reads the layers, and it looks for them
    // beside the level path.
    read.SetLevelPath("levels/Round.lvl");
    read.SetSize(tVec2(5.0f, 5.0f));
    for (int32_t i = 0; i < saved.GetTerrainMaps()->GetMapCount(); ++i)
    {
        const cTerrainMap* a = saved.GetTerrainMaps()->GetMap(i);
        const cTerrainMap* b = read.GetTerrainMaps()->GetMap(i);
        ASSERT_EQ(a->GetName(), b->GetName());
        if (a->GetTransfer() == 0)
            continue;
        for (int32_t y = 0; y < a->GetHeight(); ++y)
            for (int32_t x = 0; x < a->GetWidth(); ++x)
                EXPECT_EQ(a->GetValue(x, y), b->GetValue(x, y)) << a->GetName().GetText() << " " << x << ", " << y;
    }
    EXPECT_TRUE(read.GetAlliances() == saved.GetAlliances());
    // A read happens only while a level loads: the same size again reads nothing.
    read.SetSize(tVec2(5.0f, 5.0f));
    saved.DestroyContents();
}

// A level's map file is read whole: one that lacks a map's block, holds a block of another size or ends
// without the alliance table is refused, naming what is wrong, and the world keeps its maps and alliances.
TEST_F(WorldLevelFiles, AMapLayerFileThatIsNotTheLevelsWholeIsRefusedAndTheWorldKeepsItsMaps)
{
    fs::create_directories("levels");
    const std::string alliances(size_t(tAllianceTable::kByteSize), '\x01');
    // Both refusals name HeightMap, the layer expected first. In the second case 32 bytes are
    // right for 4 x 4 cells of two bytes, so the block disagrees only with the level's size.
    const struct
    {
        const char* name;
        std::string bytes;
        const char* refusal;
    } cases[] = {
        // The height map's block is missing: "TileMap" comes first.
        {"a map's block missing", "TerrainMaps" + Block("TileMap", 3.0f, 3.0f, std::string(9, '\x05')) + alliances,
         "Terrain map \"HeightMap\": the file holds no block of it in its place"},
        {"a block of another size",
         "TerrainMaps" + Block("HeightMap", 4.0f, 4.0f, std::string(32, '\x01')) +
             Block("TileMap", 3.0f, 3.0f, std::string(9, '\x02')),
         "Terrain map \"HeightMap\": its block holds 4 x 4 cells, not the level's 3 x 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes("levels/Other.maps", c.bytes);
        cQVWorld world;
        // A value set beforehand shows whether the table was touched. Taken from the first case's
        // file, whose table is all 01 bytes, the relation would read 0x01010101 and not 1.
        world.GetAlliancesForEdit().Relations[1] = 1;
        world.SetLevelPath("levels/Other.lvl");
        std::string refusal;
        try
        {
            world.SetSize(tVec2(3.0f, 3.0f));
        }
        catch (cFileException* error)
        {
            refusal = error->GetDetail().GetText();
            delete error;
        }
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(world.GetTerrainMaps()->FindMap("TileMap")->GetValue(2, 2), 0u);
        EXPECT_EQ(world.GetTerrainMaps()->FindMap("HeightMap")->GetValue(0, 0), 0u);
        EXPECT_EQ(world.GetAlliances().Relations[1], 1);
    }
}

struct DamagedCase
{
    const char* name;
    float width;
};

class WorldDamagedMaps : public WorldTest::cWorldTest, public ::testing::WithParamInterface<DamagedCase>
{
};

TEST_P(WorldDamagedMaps, ADamagedMapLayerFileIsRefusedAndTheMapsStayAsTheyWere)
{
    fs::create_directories("levels");
    // A good height map, then a tile map whose width cannot be real: nothing of the file is taken.
    WriteBytes("levels/Bad.maps", "TerrainMaps" + Block("HeightMap", 3.0f, 3.0f, std::string(18, '\x09')) +
                                      Block("TileMap", GetParam().width, 3.0f, std::string(9, '\x02')));
    cQVWorld world;
    world.GetAlliancesForEdit().Relations[2] = 1;
    world.SetLevelPath("levels/Bad.lvl");
    cFileException* caught = nullptr;
    try
    {
        world.SetSize(tVec2(3.0f, 3.0f));
    }
    catch (cFileException* error)
    {
        caught = error;
    }
    ASSERT_NE(caught, nullptr) << GetParam().name;
    delete caught;
    // The height block is well formed and precedes the damaged one, so a zero here shows that its
    // cells, which would read 0x0909, were not stored before the whole file had passed.
    EXPECT_EQ(world.GetTerrainMaps()->FindMap("HeightMap")->GetValue(1, 1), 0u) << GetParam().name;
    EXPECT_EQ(world.GetAlliances().Relations[2], 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorldDamagedMaps,
                         ::testing::Values(DamagedCase{"NaN", std::numeric_limits<float>::quiet_NaN()}, DamagedCase{"negative", -3.0f},
                                           DamagedCase{"huge", 3.0e38f}, DamagedCase{"fraction", 2.5f},
                                           DamagedCase{"past the end", 3000.0f}),
                         [](const ::testing::TestParamInfo<DamagedCase>& param) {
                             // Test names may hold only letters, digits and underscores, so "past
                             // the end" becomes "past_the_end".
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(WorldLevelFiles, TheInputRecordsCountIsCheckedAgainstTheFile)
{
    WriteBytes("good.inp", U32(2) + U32(5) + U32(6));
    tArray<uint32_t> entries(1);
    entries.Add(99u);
    ReadInputRecordFile("good.inp", entries);
    ASSERT_EQ(entries.GetCount(), 2);
    EXPECT_EQ(entries[1], 6u);
    // The first count asks for 3 * 4 = 12 bytes where 8 follow; the second is the largest
    // possible, with no entries behind it. Either is refused, and the array keeps the entries of
    // the good read.
    for (const std::string& bad : {U32(3) + U32(5) + U32(6), U32(0xFFFFFFFFu)})
    {
        WriteBytes("bad.inp", bad);
        cFileException* caught = nullptr;
        try
        {
            ReadInputRecordFile("bad.inp", entries);
        }
        catch (cFileException* error)
        {
            caught = error;
        }
        ASSERT_NE(caught, nullptr);
        delete caught;
        EXPECT_EQ(entries.GetCount(), 2);
    }
}

TEST_F(WorldLevelFiles, AnInputRecordShorterThanItsCountOrCountingZeroReadsAsNoEntries)
{
    // An empty file, three of the four count bytes, and a count of zero. The three-byte string
    // needs its length, or it would end at its first zero. Unlike a refusal, these clear the
    // array.
    for (const std::string& empty : {std::string(), std::string("\x01\x00\x00", 3), U32(0)})
    {
        WriteBytes("short.inp", empty);
        tArray<uint32_t> entries(1);
        entries.Add(99u);
        ReadInputRecordFile("short.inp", entries);
        EXPECT_EQ(entries.GetCount(), 0) << empty.size();
    }
}

TEST_F(WorldLevelFiles, TheTileChecksumAddsEachCellWithItsPlace)
{
    cQVWorld world;
    world.SetSize(tVec2(2.0f, 1.0f));
    cTerrainMap* tiles = world.GetTerrainMaps()->FindMap("TileMap");
    ASSERT_EQ(tiles->GetWidth(), 2);
    ASSERT_EQ(tiles->GetHeight(), 1);
    tiles->SetValue(0, 0, 5);
    tiles->SetValue(1, 0, 3);
    // A plain sum of the cells would be 8, so the expected 15 depends on more than the values. A
    // null map gives 0.
    EXPECT_EQ(cQVWorld::TileMapChecksum(tiles), 15u);
    EXPECT_EQ(cQVWorld::TileMapChecksum(nullptr), 0u);
}

TEST_F(WorldLevelFiles, ASizeChangeRebuildsOnceAndAnnouncesIt)
{
    cQVWorld world;
    world.SetSize(tVec2(65.0f, 65.0f));
    cTerrainMapTable* first = world.GetTerrainMaps();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(world.GetMapsCreated());
    EXPECT_NE(world.GetHeightMap(), nullptr);
    cMovementService* movement = world.GetMovementManager();
    // The log is emptied to judge the next call alone: an unchanged size must do no logged work.
    GetWorldSeamLog().clear();
    world.SetSize(tVec2(65.0f, 65.0f));
    EXPECT_TRUE(GetWorldSeamLog().empty());
    world.SetSize(tVec2(33.0f, 65.0f));
    // The movement service outlives the rebuild, while the old layers go before the other managers
    // are created anew.
    EXPECT_EQ(world.GetMovementManager(), movement);
    EXPECT_EQ(Calls({"Create", "DestroyMapLayers"}),
              (std::vector<std::string>{"DestroyMapLayers", "Create HitManager", "Create GadgetManager",
                                        "Create RangeManager"}));
    // The fog of war is made with the layers and bound to the new ones.
    ASSERT_NE(world.GetFOWManager(), nullptr);
    // The fog manager gives the address of its map pointer, so the pointer behind it is compared
    // with the rebuilt table's map.
    EXPECT_EQ(*world.GetFOWManager()->GetFOWMapAddress(), world.GetTerrainMaps()->FindMap("FOWMap"));
    EXPECT_NE(world.GetLOFManager(), nullptr);
    EXPECT_EQ(world.GetTerrainMaps()->FindMap("HeightMap")->GetWidth(), 33);
    ASSERT_TRUE(world.GetBoundingModel());
}
} // namespace
