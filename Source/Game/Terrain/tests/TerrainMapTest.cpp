/*
 * Checks single terrain maps and the map file that stores them. The first half works in memory:
 * sampling, raw against scaled values, resizing, backup and change notifications. The second half
 * builds files byte by byte or through the writer, reads them into a fresh table and checks the
 * cells, the notifications and the refusals. A read walks the table's maps in order against one
 * file position, so many cases place a second block behind the one under test to show where the
 * first read stopped. The alliance table follows the last map block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Event.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/LevelMapFile.h"
#include "Source/Game/Terrain/TerrainMap.h"
#include "Source/Game/Terrain/TerrainMapTable.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"
#include "TestSupport/ExceptionTest.h"

namespace TerrainTest
{
namespace
{
// Counts the phases of a map's change notifications.
class cChangeCounter : public cObject
{
public:
    // The two counts stay separate so that a test can see a changing phase left without its
    // changed phase.
    void OnChanging() { ++changing; }
    void OnChanged() { ++changed; }
    // Call this after any setup whose notifications should not be counted, since the counts start
    // at zero and are never reset.
    void Listen(cTerrainMap& map)
    {
        map.AddChangeListener(cTerrainMap::kPhaseChanging,
                              new cEvent::cCallBackVoid(this, cEvent::Function<&cChangeCounter::OnChanging>()));
        map.AddChangeListener(cTerrainMap::kPhaseChanged,
                              new cEvent::cCallBackVoid(this, cEvent::Function<&cChangeCounter::OnChanged>()));
    }
    int changing = 0;
    int changed = 0;
};

// A map file written byte by byte after its description.
class MapFileBytes
{
public:
    MapFileBytes& Tag()
    {
        // The count of 11 leaves out the literal's closing zero: the tag has no terminator in the
        // file, unlike a map's name.
        Append("TerrainMaps", 11);
        return *this;
    }
    MapFileBytes& Name(const std::string& name)
    {
        // One byte more than the size takes in the string's closing zero, which ends the name in
        // the file.
        Append(name.c_str(), name.size() + 1);
        return *this;
    }
    MapFileBytes& Float(float value)
    {
        uint32_t bits;
        // Copying the bits avoids reading a float through an integer pointer. The shifts below
        // then put the low byte first whatever the byte order of the machine.
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (8 * i)));
        return *this;
    }
    // Takes raw cells, and also deliberately broken content such as a name without its terminator.
    MapFileBytes& Bytes(std::vector<uint8_t> more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    void Append(const char* text, size_t count) { bytes.insert(bytes.end(), text, text + count); }
};

// With a block of 1 by 1 the level size passed to MakeTable is also the cell count, so tests can
// use small sizes directly.
MapSpec Byte(const std::string& name, std::vector<std::string> lines = {})
{
    return MapSpec{name, "ByteMap", "1, 1", std::move(lines)};
}

// Reads the table from a file holding the bytes.
void ReadTable(cTerrainMapTable& table, const std::string& path)
{
    // The file lives only for this call, so a test can rewrite the same path afterwards. An
    // exception from the read passes on to the caller.
    cFile file(path.c_str(), cFile::kAccessRead);
    table.Serialize(file, eMapFileDirection::Read);
}

using TerrainMapTest = InFolderTest;

TEST(TerrainMap, SampleAtTheFarEdgeWeighsTheLastTwoColumnsAsGiven)
{
    // The level is one row high, so y has no influence and the four columns hold 0, 50, 100 and
    // 150.
    auto table = MakeTable({Byte("Ramp")}, 4.0f, 1.0f);
    cTerrainMap& map = *table->FindMap("Ramp");
    ASSERT_EQ(map.GetWidth(), 4);
    for (int x = 0; x < 4; ++x)
        map.SetValue(x, 0, uint32_t(x * 50));
    // fx = 3 - 0.00001: 0.99999 of column 3 and 0.00001 of column 2.
    EXPECT_NEAR(map.SampleBilinear(3.0f, 0.0f), 0.99999f * 150.0f + 0.00001f * 100.0f, 1e-4f);
    // The exact value 150 would mean that the small share of column 2 was lost. The expected
    // result is 149.9985 + 0.001 = 149.9995.
    EXPECT_NE(map.SampleBilinear(3.0f, 0.0f), 150.0f);
    // Halfway between columns 1 and 2: (50 + 100) / 2 = 75.
    EXPECT_FLOAT_EQ(map.SampleBilinear(1.5f, 0.0f), 75.0f);
    // Positions past either end are clamped, so 100 samples like the last column and -5 like the
    // first.
    EXPECT_NEAR(map.SampleBilinear(100.0f, 0.0f), map.SampleBilinear(3.0f, 0.0f), 1e-6f);
    EXPECT_FLOAT_EQ(map.SampleBilinear(-5.0f, -5.0f), 0.0f);

    // The same in y: the last row 0.99999, the row before it 0.00001, at the edge and beyond it.
    auto tall = MakeTable({Byte("Ramp")}, 2.0f, 4.0f);
    cTerrainMap& column = *tall->FindMap("Ramp");
    ASSERT_EQ(column.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            column.SetValue(x, y, uint32_t(y * 50));
    for (const float y : {3.0f, 40.0f})
    {
        EXPECT_NEAR(column.SampleBilinear(0.0f, y), 0.99999f * 150.0f + 0.00001f * 100.0f, 1e-4f) << y;
        EXPECT_NE(column.SampleBilinear(0.0f, y), 150.0f) << y;
    }
    // Not a number lands on cell 0, never on an undefined index.
    EXPECT_FLOAT_EQ(map.SampleBilinear(std::nanf(""), std::numeric_limits<float>::infinity()), 0.0f);
}

// Sampled bilinearly, indexes 0 and 2 give 1 halfway: a value neither cell holds. Index maps are read
// with SampleNearest; SampleBilinear keeps its interpolation for the callers that rely on it.
TEST(TerrainMap, IndexMapsAreReadWithoutInterpolation)
{
    auto table = MakeTable({Byte("Passability")}, 2.0f, 1.0f);
    cTerrainMap& map = *table->FindMap("Passability");
    // Cell 0 keeps its starting value 0, so the two cells hold 0 and 2.
    map.SetValue(1, 0, 2);
    EXPECT_FLOAT_EQ(map.SampleBilinear(0.5f, 0.0f), 1.0f);
    // Position 0.5 still belongs to cell 0 and 1.0 to cell 1. A huge x is clamped to the last cell
    // and a negative one to the first.
    EXPECT_FLOAT_EQ(map.SampleNearest(0.5f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(map.SampleNearest(1.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(map.SampleNearest(1e30f, std::nanf("")), 2.0f);
    EXPECT_FLOAT_EQ(map.SampleNearest(-3.0f, 0.0f), 0.0f);
}

TEST(TerrainMap, OneCellAlongAnAxisSamplesThatCellEverywhere)
{
    // A width of 1 leaves no second column to blend with, so a sampler that always takes two
    // neighbours would index outside the row. The rows hold equal values, which keeps y out of the
    // result.
    auto table = MakeTable({Byte("Line")}, 1.0f, 3.0f);
    cTerrainMap& map = *table->FindMap("Line");
    map.SetValue(0, 0, 10);
    map.SetValue(0, 1, 10);
    map.SetValue(0, 2, 10);
    for (float x : {-1.0f, 0.0f, 0.5f, 7.0f})
        EXPECT_NEAR(map.SampleBilinear(x, 1.0f), 10.0f, 1e-3f) << x;
}

TEST(TerrainMap, WordMapWithScaleAndTranslationStartsAtTheRawValueOfZero)
{
    // The scaled value is raw x Scale + Translation. A new map should read as 0, so its raw cells
    // start at (0 + 50) / 0.5 = 100.
    auto table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.5", "Translation = -50"}}}, 3.0f, 3.0f);
    cTerrainMap& map = *table->FindMap("HeightMap");
    EXPECT_EQ(map.GetValue(0, 0), 100u);
    EXPECT_EQ(map.GetValue(2, 2), 100u);
    // Sampling returns scaled values: 100 x 0.5 - 50 = 0 at any position while all cells are
    // equal.
    EXPECT_FLOAT_EQ(map.SampleBilinear(1.3f, 0.7f), 0.0f);
    // The way back is (25 + 50) / 0.5 = 150.
    map.SetValueScaled(1, 1, 25.0f);
    EXPECT_EQ(map.GetValue(1, 1), 150u);
    EXPECT_FLOAT_EQ(map.GetValueScaled(1, 1), 25.0f);
}

TEST(TerrainMap, AReadHeightWrittenBackKeepsEveryRawValue)
{
    // Scale 0.01 is the height map's: a value converted in another width than the read changes half
    // of the raw values by one.
    auto table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.01", "Translation = 0"}}}, 256.0f,
                           256.0f);
    cTerrainMap& map = *table->FindMap("HeightMap");
    for (uint32_t raw = 0; raw < 65536; ++raw)
        map.SetValue(int32_t(raw % 256), int32_t(raw / 256), raw);
    int changed = 0;
    for (uint32_t raw = 0; raw < 65536; ++raw)
    {
        const int32_t x = int32_t(raw % 256);
        const int32_t y = int32_t(raw / 256);
        // Reading and writing back must be exact inverses. Otherwise an edit that merely puts a
        // height back would lower it by one raw step.
        map.SetValueScaled(x, y, map.GetValueScaled(x, y));
        changed += map.GetValue(x, y) != raw ? 1 : 0;
    }
    EXPECT_EQ(changed, 0);
    // A value between two read values is still truncated.
    map.SetValueScaled(0, 0, 0.0375f);
    EXPECT_EQ(map.GetValue(0, 0), 3u);
    map.SetValueScaled(0, 0, 0.0299f);
    EXPECT_EQ(map.GetValue(0, 0), 2u);
}

TEST(TerrainMap, ScaleZeroNeverDividesByZero)
{
    // With a scale of 0 no raw value can stand for a wanted height, so both the starting value and
    // the scaled write give raw 0. Reading still adds the translation: 0 x 0 + 7 = 7.
    auto table = MakeTable({MapSpec{"Flat", "WordMap", "1, 1", {"Scale = 0", "Translation = 7"}}}, 2.0f, 2.0f);
    cTerrainMap& map = *table->FindMap("Flat");
    EXPECT_EQ(map.GetValue(0, 0), 0u);
    map.SetValueScaled(0, 0, 1000.0f);
    EXPECT_EQ(map.GetValue(0, 0), 0u);
    EXPECT_FLOAT_EQ(map.SampleBilinear(0.5f, 0.5f), 7.0f);
}

TEST(TerrainMap, SetValueScaledNarrowsWithoutClampingAndIgnoresCellsOutside)
{
    auto table = MakeTable({Byte("Bytes")}, 2.0f, 2.0f);
    cTerrainMap& map = *table->FindMap("Bytes");
    map.SetValueScaled(0, 0, 300.0f);
    // 300 does not fit a byte: its low eight bits are 300 - 256 = 44, where clamping would have
    // given 255.
    EXPECT_EQ(map.GetValue(0, 0), 300u & 0xFF);
    map.SetValueScaled(1, 0, 1e30f); // past every integer: no undefined conversion
    // Column 2 is one past the last and column -1 one before the first; both writes must be
    // dropped.
    map.SetValue(2, 0, 9);
    map.SetValue(-1, 0, 9);
    // Column 5 and row -3 clamp to cell (1, 0). The value left there by 1e30 is not pinned, so the
    // cell is compared with itself.
    EXPECT_EQ(map.GetValueClamped(5, -3), int32_t(map.GetValue(1, 0)));
}

TEST(TerrainMap, ColourMapStartsWhiteAndIsTheOnlyKindWithItsOwnDescriptor)
{
    // Byte and word maps share the base class and differ in cell size, so their descriptors are
    // equal; the colour map has a class of its own.
    auto table = MakeTable({MapSpec{"VertexColor", "ColorMap"}, Byte("TileMap"), MapSpec{"HeightMap", "WordMap"}}, 2.0f,
                           2.0f);
    EXPECT_EQ(table->FindMap("VertexColor")->GetValue(1, 1), 0xFFFFFFFFu);
    EXPECT_TRUE(table->FindMap("VertexColor")->GetDescriptor()->IsKindOf(cColorTerrainMap::GetClassDescriptor()));
    EXPECT_EQ(table->FindMap("TileMap")->GetDescriptor(), cTerrainMap::GetClassDescriptor());
    EXPECT_EQ(table->FindMap("HeightMap")->GetDescriptor(), cTerrainMap::GetClassDescriptor());
}

TEST(TerrainMap, NamedValuesComeFromTheValuesChild)
{
    // Colours are written red, green, blue and optionally alpha, but stored with alpha in the top
    // byte. Without a fourth number alpha is 255, so 0, 255, 0 becomes 0xFF00FF00, and 255, 0, 0,
    // 128 becomes 0x80FF0000.
    auto table = MakeTable({Byte("Passability", {"[Values]", "{", "[Free]", "{", "Value = 0", "Color = 0, 255, 0", "}",
                                                 "[Blocked]", "{", "Value = 1", "Color = 255, 0, 0, 128", "}", "}"})},
                           2.0f, 2.0f);
    cTerrainMap& map = *table->FindMap("Passability");
    ASSERT_EQ(map.GetNamedValueCount(), 2);
    EXPECT_EQ(map.GetNamedValue(0).Name, cString("Free"));
    EXPECT_EQ(map.GetNamedValue(0).Color, 0xFF00FF00u);
    EXPECT_EQ(map.GetNamedValue(1).Value, 1);
    EXPECT_EQ(map.GetNamedValue(1).Color, 0x80FF0000u);
}

TEST(TerrainMap, ResizingFourByFourToSixBySixKeepsTheContentAtTheOffset)
{
    auto table = MakeTable({Byte("Grid")}, 4.0f, 4.0f);
    cTerrainMap& map = *table->FindMap("Grid");
    // Each cell gets a value of its own from 10 to 25, so a shifted or swapped cell shows up.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            map.SetValue(x, y, uint32_t(10 + y * 4 + x));
    map.Resize(6, 6, 1, 1);
    ASSERT_EQ(map.GetWidth(), 6);
    ASSERT_EQ(map.GetHeight(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // Old cell (x, y) moves to (x + 1, y + 1), so columns and rows 1 to 4 hold the old
            // grid. The border repeats the old cell (0, 0), which is 10.
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            EXPECT_EQ(map.GetValue(x, y), inside ? uint32_t(10 + (y - 1) * 4 + (x - 1)) : 10u) << x << "," << y;
        }
    // Shrinking back with the opposite offset restores the old grid.
    map.Resize(4, 4, -1, -1);
    // The old corner (3, 3) held 10 + 3 x 4 + 3 = 25.
    EXPECT_EQ(map.GetValue(3, 3), 25u);
    // Offsets outside what the copy rules allow stay inside both grids.
    map.Resize(3, 3, 100, -100);
    EXPECT_EQ(map.GetValue(2, 2), 10u);
}

TEST(TerrainMap, BackupAndRestoreAnnounceTheWholeMap)
{
    auto table = MakeTable({Byte("Grid")}, 3.0f, 2.0f);
    cTerrainMap& map = *table->FindMap("Grid");
    cChangeCounter counter;
    // Listening starts before the edits, so the final count of one also shows that SetValue and
    // Backup announce nothing themselves.
    counter.Listen(map);
    map.SetValue(1, 1, 5);
    map.Backup();
    map.SetValue(1, 1, 6);
    map.Restore();
    EXPECT_EQ(map.GetValue(1, 1), 5u);
    EXPECT_EQ(counter.changing, 1);
    EXPECT_EQ(counter.changed, 1);
    // Restoring announces the full 3 x 2 cells, although a single cell differs from the backup.
    EXPECT_EQ(map.GetChangedRect().width, 3);
    EXPECT_EQ(map.GetChangedRect().height, 2);
    // An explicit notification replaces the changed rectangle with its own, here starting at
    // column 1.
    map.NotifyChanging(1, 0, 1, 1);
    EXPECT_EQ(map.GetChangedRect().x, 1);
}

// An undo on a map that no stroke backed up must not write the zeroed backup over the heights.
TEST(TerrainMap, RestoreWithoutHeldBackupChangesNothing)
{
    // The expected value is 5 when the backup is put back and 7 when the later write stays.
    struct Case
    {
        const char* name;
        bool backUp;
        bool resize;
        uint32_t expected;
        int announcements;
    };
    const Case cases[] = {
        {"never backed up", false, false, 7u, 0},
        {"backup dropped by a resize", true, true, 7u, 0},
        {"backup held", true, false, 5u, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = MakeTable({Byte("Grid")}, 3.0f, 2.0f);
        cTerrainMap& map = *table->FindMap("Grid");
        map.SetValue(1, 1, 5);
        if (c.backUp)
            map.Backup();
        // The size stays 3 x 2, yet even such a resize drops the backup.
        if (c.resize)
            map.Resize(3, 2, 0, 0);
        EXPECT_EQ(map.HasBackup(), c.backUp && !c.resize);
        map.SetValue(1, 1, 7);
        // The counter is attached this late so that it sees nothing but what Restore announces.
        cChangeCounter counter;
        counter.Listen(map);
        map.Restore();
        EXPECT_EQ(map.GetValue(1, 1), c.expected);
        EXPECT_EQ(counter.changing, c.announcements);
        EXPECT_EQ(counter.changed, c.announcements);
    }
}

TEST_F(TerrainMapTest, MapFileWrittenAndReadBackGivesEqualMaps)
{
    // The three specs cover cells of two, one and four bytes, and the colour map has a coarser
    // grid than the others.
    const std::vector<MapSpec> specs = {MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 0.5"}}, Byte("TileMap"),
                                        MapSpec{"VertexColor", "ColorMap", "2, 2"}};
    auto written = MakeTable(specs, 9.0f, 9.0f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
        {
            written->FindMap("HeightMap")->SetValue(x, y, uint32_t(x * 1000 + y));
            written->FindMap("TileMap")->SetValue(x, y, uint32_t(x ^ y));
            // The colour map has 9 / 2 rounded up = 5 cells a side, so writes from column or row 5
            // on fall outside it and are ignored.
            written->FindMap("VertexColor")->SetValue(x, y, 0x80000000u | uint32_t(x << 8 | y));
        }
    tAllianceTable alliances;
    // Relations are stored in rows of eight, so index 10 is what Get(1, 2) reads.
    alliances.Relations[1 * 8 + 2] = 1;
    WriteLevelMapFile(Path("Level.maps").c_str(), *written, alliances);

    auto read = MakeTable(specs, 9.0f, 9.0f);
    tAllianceTable readAlliances;
    ReadLevelMapFile(Path("Level.maps").c_str(), *read, readAlliances);
    for (int i = 0; i < written->GetMapCount(); ++i)
    {
        cTerrainMap& a = *written->GetMap(i);
        cTerrainMap& b = *read->GetMap(i);
        ASSERT_EQ(a.GetWidth(), b.GetWidth());
        // Comparing raw cells needs the cell size in the product: 9 x 9 x 2 = 162 bytes for the
        // height map and 5 x 5 x 4 = 100 for the colour map.
        const size_t bytes = size_t(a.GetWidth()) * a.GetHeight() * a.GetCellSize();
        EXPECT_EQ(std::memcmp(a.GetCells(), b.GetCells(), bytes), 0) << a.GetName().GetText();
    }
    EXPECT_TRUE(readAlliances == alliances);
    EXPECT_EQ(readAlliances.Get(1, 2), 1);
    // These two relations were never set, so 0 and -1 are the values a new alliance table starts
    // with.
    EXPECT_EQ(readAlliances.Get(0, 3), 0);
    EXPECT_EQ(readAlliances.Get(2, 3), -1);
    EXPECT_EQ(GetLevelMapFileName("levels/Sample.level"), cString("levels/Sample.maps"));
}

TEST_F(TerrainMapTest, MapFileLayoutIsTagThenNameSizesAndCellsLittleEndian)
{
    auto table = MakeTable({MapSpec{"W", "WordMap"}}, 2.0f, 1.0f);
    table->FindMap("W")->SetValue(0, 0, 0x1234);
    table->FindMap("W")->SetValue(1, 0, 0xABCD);
    {
        cFile file(Path("W.maps").c_str(), cFile::kAccessWrite);
        table->Serialize(file, eMapFileDirection::Write);
    }
    // Sizes are stored as floats, counted in cells. A word goes low byte first, so 0x1234 becomes
    // 34 12.
    const std::vector<uint8_t> expected =
        MapFileBytes().Tag().Name("W").Float(2.0f).Float(1.0f).Bytes({0x34, 0x12, 0xCD, 0xAB}).bytes;
    EXPECT_EQ(ReadFileBytes(Path("W.maps")), expected);
}

TEST_F(TerrainMapTest, TransferZeroWritesNothingAndReadsNothing)
{
    // The untransferred map stands between two stored ones, so any trace of it would move the
    // block of B.
    const std::vector<MapSpec> specs = {Byte("A"), Byte("FOWMap", {"Transfer = 0"}), Byte("B")};
    auto table = MakeTable(specs, 2.0f, 2.0f);
    table->FindMap("FOWMap")->SetValue(0, 0, 77);
    {
        cFile file(Path("T.maps").c_str(), cFile::kAccessWrite);
        table->Serialize(file, eMapFileDirection::Write);
    }
    // The tag stands once at the start of the file, not before each block.
    const std::vector<uint8_t> expected = MapFileBytes()
                                              .Tag()
                                              .Name("A")
                                              .Float(2)
                                              .Float(2)
                                              .Bytes({0, 0, 0, 0})
                                              .Name("B")
                                              .Float(2)
                                              .Float(2)
                                              .Bytes({0, 0, 0, 0})
                                              .bytes;
    EXPECT_EQ(ReadFileBytes(Path("T.maps")), expected);

    auto other = MakeTable(specs, 2.0f, 2.0f);
    // A value unlike the starting one shows that the read leaves the cells alone instead of
    // clearing them.
    other->FindMap("FOWMap")->SetValue(1, 1, 3);
    cChangeCounter counter;
    counter.Listen(*other->FindMap("FOWMap"));
    ReadTable(*other, Path("T.maps"));
    EXPECT_EQ(other->FindMap("FOWMap")->GetValue(1, 1), 3u);
    // A map that is not transferred stays silent, whereas a transferred map whose block is missing
    // still announces both phases.
    EXPECT_EQ(counter.changing + counter.changed, 0);
}

TEST_F(TerrainMapTest, BlockOfAnotherMapIsLeftInPlaceWithOneNotificationEach)
{
    // The file holds no block for A, the first map in the table.
    WriteFileBytes(Path("Other.maps"), MapFileBytes().Tag().Name("B").Float(1).Float(1).Bytes({9}).bytes);
    auto table = MakeTable({Byte("A"), Byte("B")}, 1.0f, 1.0f);
    cChangeCounter counter;
    counter.Listen(*table->FindMap("A"));
    ReadTable(*table, Path("Other.maps"));
    EXPECT_FALSE(table->FindMap("A")->IsBlockMatched());
    EXPECT_EQ(counter.changing, 1);
    EXPECT_EQ(counter.changed, 1);
    // B is found only if the failed attempt on A puts the file position back to the start of the
    // block.
    EXPECT_EQ(table->FindMap("B")->GetValue(0, 0), 9u);
}

TEST_F(TerrainMapTest, ANameThatOnlyBeginsWithTheMapsOrLacksItsTerminatorIsAnotherBlock)
{
    // The first name merely starts with A, the second ends with the file before its terminator,
    // and the third has other bytes where the terminator belongs.
    const std::vector<std::vector<uint8_t>> files = {
        MapFileBytes().Tag().Name("AB").Float(1).Float(1).Bytes({9}).bytes,
        MapFileBytes().Tag().Bytes({'A'}).bytes,
        MapFileBytes().Tag().Bytes({'A', 'A', 'A'}).bytes,
    };
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(i);
        WriteFileBytes(Path("Near.maps"), files[i]);
        auto table = MakeTable({Byte("A")}, 1.0f, 1.0f);
        table->FindMap("A")->SetValue(0, 0, 4);
        ReadTable(*table, Path("Near.maps"));
        EXPECT_FALSE(table->FindMap("A")->IsBlockMatched());
        // The value 4 was set before the read, so a mismatch must leave the cells as they were.
        EXPECT_EQ(table->FindMap("A")->GetValue(0, 0), 4u);
    }
}

// A map whose last read met another map's block still writes its whole block afterwards.
TEST_F(TerrainMapTest, WritingAfterAMismatchedReadWritesTheWholeBlock)
{
    WriteFileBytes(Path("Other.maps"), MapFileBytes().Tag().Name("B").Float(1).Float(1).Bytes({9}).bytes);
    auto table = MakeTable({Byte("A")}, 1.0f, 1.0f);
    table->FindMap("A")->SetValue(0, 0, 4);
    ReadTable(*table, Path("Other.maps"));
    // The unmatched state belongs to the last read and must not make the following write skip or
    // shorten the block.
    ASSERT_FALSE(table->FindMap("A")->IsBlockMatched());
    {
        cFile file(Path("A.maps").c_str(), cFile::kAccessWrite);
        table->Serialize(file, eMapFileDirection::Write);
    }
    EXPECT_EQ(ReadFileBytes(Path("A.maps")), MapFileBytes().Tag().Name("A").Float(1).Float(1).Bytes({4}).bytes);
}

TEST_F(TerrainMapTest, ByteMapWithNamedValuesDropsIndexesPastThePaletteUnlessLinear)
{
    // Three named values make 0 to 2 the valid indexes. The stored bytes are 3, one past the end,
    // and 2, the last valid one.
    const std::string palette = "[Values]\r\n{\r\n[a]\r\n{\r\nValue = 0\r\nColor = 1, 2, 3\r\n}\r\n[b]\r\n{\r\nValue = 1\r\n"
                                "Color = 1, 2, 3\r\n}\r\n[c]\r\n{\r\nValue = 2\r\nColor = 1, 2, 3\r\n}\r\n}";
    WriteFileBytes(Path("V.maps"), MapFileBytes().Tag().Name("P").Float(2).Float(1).Bytes({3, 2}).bytes);
    for (const bool linear : {false, true})
    {
        auto table = MakeTable({Byte("P", {palette, linear ? "Linear = 1" : "Linear = 0"})}, 2.0f, 1.0f);
        ReadTable(*table, Path("V.maps"));
        // Without Linear the 3 is replaced by 0. With Linear the cells are plain quantities rather
        // than palette indexes, so 3 stays.
        EXPECT_EQ(table->FindMap("P")->GetValue(0, 0), linear ? 3u : 0u);
        EXPECT_EQ(table->FindMap("P")->GetValue(1, 0), 2u);
    }
}

// Stored sizes that cannot be real are refused with the file's error and the map keeps its cells;
// another real size is skipped by its own bytes.
TEST_F(TerrainMapTest, UntrustedStoredSizesAreRefusedAndTheMapKeepsItsCells)
{
    struct Case
    {
        const char* what;
        float width;
        float height;
        // The number of cell bytes really written, which may differ from what width x height
        // claims.
        size_t cellBytes;
        const char* refusal; // null: read
    };
    const char* const kNotASize = "Terrain map \"A\": the stored size is not a whole number of cells";
    // The size 100 x 100 claims 10000 bytes where only 4 cells and the 14 bytes of B's block
    // follow. The mismatched 3 x 1 is consistent with its 3 bytes, so it can be skipped.
    const Case kCases[] = {
        {"negative", -2.0f, 2.0f, 4, kNotASize},
        {"not a number", std::nanf(""), 2.0f, 4, kNotASize},
        {"infinite", 2.0f, std::numeric_limits<float>::infinity(), 4, kNotASize},
        {"huge", 1e9f, 1e9f, 4, kNotASize},
        {"not whole", 1.5f, 2.0f, 4, kNotASize},
        {"past the bytes left", 100.0f, 100.0f, 4, "Terrain map \"A\": the stored cells run past the end of the file"},
        {"mismatched, skipped", 3.0f, 1.0f, 3, nullptr},
        {"mismatched empty", 0.0f, 0.0f, 0, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> cells(c.cellBytes, 0xEE);
        // B follows directly, so it reads as 42 only if exactly A's stored cells were skipped.
        WriteFileBytes(Path("Bad.maps"), MapFileBytes().Tag().Name("A").Float(c.width).Float(c.height).Bytes(cells)
                                             .Name("B").Float(2).Float(2).Bytes({42, 42, 42, 42}).bytes);
        auto table = MakeTable({Byte("A"), Byte("B")}, 2.0f, 2.0f);
        table->FindMap("A")->SetValue(1, 1, 5);
        cChangeCounter counter;
        counter.Listen(*table->FindMap("A"));
        if (c.refusal != nullptr)
        {
            EXPECT_TRUE(QvTest::ThrowsException<cFileException>([&] { ReadTable(*table, Path("Bad.maps")); },
                                                                "FileException", c.refusal, QvTest::TextMatch::Contains));
        }
        else
        {
            ReadTable(*table, Path("Bad.maps"));
            EXPECT_EQ(table->FindMap("B")->GetValue(0, 0), 42u);
        }
        EXPECT_EQ(table->FindMap("A")->GetValue(1, 1), 5u);
        EXPECT_EQ(table->FindMap("A")->GetWidth(), 2);
        // Even when the read throws, each changing phase must be matched by a changed phase, or
        // listeners would wait for an end that never comes.
        EXPECT_EQ(counter.changing, counter.changed);
    }
}

// Truncated and bit-flipped copies of a real map file: each read completes or throws the file's
// error, and the sanitizers see no fault.
TEST_F(TerrainMapTest, TruncatedAndBitFlippedMapFilesNeverCrash)
{
    const std::vector<MapSpec> specs = {MapSpec{"HeightMap", "WordMap"}, Byte("TileMap"), MapSpec{"VC", "ColorMap", "2, 2"}};
    auto source = MakeTable(specs, 8.0f, 8.0f);
    for (int i = 0; i < 8; ++i)
        source->FindMap("HeightMap")->SetValue(i, i, uint32_t(i * 999));
    WriteLevelMapFile(Path("Good.maps").c_str(), *source, tAllianceTable());
    const std::vector<uint8_t> good = ReadFileBytes(Path("Good.maps"));
    uint32_t seed = 2024;
    // A fixed seed and plain 32-bit wrapping arithmetic give the same mutations on every run, so a
    // failing round can be repeated.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> bytes = good;
        // The first 100 rounds cut the file to a random shorter length, possibly 0. The other 200
        // keep the length and flip one to four bits.
        if (round < 100)
            bytes.resize(next() % bytes.size());
        else
            for (int flips = 1 + int(next() % 4); flips > 0; --flips)
                bytes[next() % bytes.size()] ^= uint8_t(1u << (next() % 8));
        WriteFileBytes(Path("Mutated.maps"), bytes);
        auto table = MakeTable(specs, 8.0f, 8.0f);
        tAllianceTable alliances;
        try
        {
            ReadLevelMapFile(Path("Mutated.maps").c_str(), *table, alliances);
        }
        catch (cException* error)
        {
            ++refused;
            delete error;
        }
    }
    // Guards against a run in which no mutation reached the error paths.
    EXPECT_GT(refused, 0);
}

TEST_F(TerrainMapTest, AllianceTableIsReadOnlyWhenTheFileGoesOn)
{
    auto table = MakeTable({Byte("A")}, 1.0f, 1.0f);
    WriteFileBytes(Path("NoAlliance.maps"), MapFileBytes().Tag().Name("A").Float(1).Float(1).Bytes({1}).bytes);
    tAllianceTable alliances;
    alliances.Relations[5] = 1;
    ReadLevelMapFile(Path("NoAlliance.maps").c_str(), *table, alliances);
    // The file ends after the last map, so the relation set beforehand stays.
    EXPECT_EQ(alliances.Relations[5], 1);
    // A table cut short is not half taken.
    WriteFileBytes(Path("Short.maps"), MapFileBytes().Tag().Name("A").Float(1).Float(1).Bytes({1, 0xFF, 0xFF}).bytes);
    ReadLevelMapFile(Path("Short.maps").c_str(), *table, alliances);
    EXPECT_EQ(alliances.Relations[0], 1);
}

// A level's or a save's map file is read whole: every stored map's block of its own size, in its place,
// then the whole alliance table and nothing after it. Anything else refuses the file, naming what is wrong
// (the level's maps are read into a scratch table first, so a refused file changes none of them).
TEST_F(TerrainMapTest, AWholeReadRefusesAMapFileThatIsNotTheLevelsWhole)
{
    const std::vector<uint8_t> alliances(size_t(tAllianceTable::kByteSize), 0);
    // Builds the tag, one block named A and the first allianceBytes bytes of a zeroed alliance
    // table. The count must not exceed the table's size, so the case with an extra byte appends it
    // separately.
    const auto file = [&](float width, float height, std::vector<uint8_t> cells, size_t allianceBytes) {
        MapFileBytes bytes;
        bytes.Tag().Name("A").Float(width).Float(height).Bytes(std::move(cells));
        bytes.Bytes(std::vector<uint8_t>(alliances.begin(), alliances.begin() + std::ptrdiff_t(allianceBytes)));
        return bytes.bytes;
    };
    const size_t whole = alliances.size();
    std::vector<uint8_t> untagged = file(2, 1, {7, 8}, whole);
    untagged[0] = 't';
    std::vector<uint8_t> padded = file(2, 1, {7, 8}, whole);
    padded.push_back(0);
    std::vector<uint8_t> otherName = file(2, 1, {7, 8}, whole);
    // The tag takes bytes 0 to 10, so byte 11 is the one letter of the map's name.
    otherName[11] = 'B';
    struct sCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* refusal; // null: read
    };
    // The level's map is 2 x 1. A block of another size, which a normal read skips, is refused
    // here, as are 255 or 257 bytes where the alliance table needs 256.
    const sCase cases[] = {
        {"the level's whole", file(2, 1, {7, 8}, whole), nullptr},
        {"empty", {}, "it does not begin with \"TerrainMaps\""},
        {"its tag flipped", untagged, "it does not begin with \"TerrainMaps\""},
        {"its tag alone", MapFileBytes().Tag().bytes, "Terrain map \"A\": the file holds no block of it in its place"},
        {"another map's block", otherName, "Terrain map \"A\": the file holds no block of it in its place"},
        {"a width of 0.0", file(0, 1, {}, whole), "Terrain map \"A\": its block holds 0 x 1 cells, not the level's 2 x 1"},
        {"a smaller level's block", file(1, 1, {7}, whole),
         "Terrain map \"A\": its block holds 1 x 1 cells, not the level's 2 x 1"},
        {"a larger level's block", file(2, 2, {7, 8, 9, 10}, whole),
         "Terrain map \"A\": its block holds 2 x 2 cells, not the level's 2 x 1"},
        {"its alliance table cut", file(2, 1, {7, 8}, whole - 1), "the alliance table after the maps has 255 bytes, not 256"},
        {"no alliance table", file(2, 1, {7, 8}, 0), "the alliance table after the maps has 0 bytes, not 256"},
        {"a byte after the alliance table", padded, "the alliance table after the maps has 257 bytes, not 256"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = MakeTable({Byte("A")}, 2.0f, 1.0f);
        WriteFileBytes(Path("Whole.maps"), c.bytes);
        tAllianceTable read;
        // Stays empty when the read succeeds, so one comparison below covers both outcomes and
        // matches the refusal text in full.
        std::string refusal;
        try
        {
            ReadLevelMapFile(Path("Whole.maps").c_str(), *table, read, eLevelMapRead::Whole);
        }
        catch (cFileException* error)
        {
            refusal = error->GetDetail().GetText();
            delete error;
        }
        EXPECT_EQ(refusal, c.refusal != nullptr ? c.refusal : "");
        if (c.refusal == nullptr)
        {
            // Cell (1, 0) is the second stored byte, 8, which shows that the accepted file was
            // really taken over.
            EXPECT_EQ(table->FindMap("A")->GetValue(1, 0), 8u);
        }
    }
}

TEST_F(TerrainMapTest, ExportImageWritesGreyLevelsBottomRowFirst)
{
    auto table = MakeTable({MapSpec{"HeightMap", "WordMap", "1, 1", {"Scale = 2"}}, MapSpec{"VC", "ColorMap"}}, 2.0f, 2.0f);
    cTerrainMap& heights = *table->FindMap("HeightMap");
    heights.SetValue(0, 0, 10);
    heights.SetValue(1, 0, 20);
    heights.SetValue(0, 1, 30);
    heights.SetValue(1, 1, 40);
    // The result is the scaled height range: (40 - 10) x 2 = 60.
    EXPECT_FLOAT_EQ(heights.ExportImage(Path("h.tga").c_str()), 60.0f);
    const std::vector<uint8_t> expectedHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 8};
    const std::vector<uint8_t> grey = ReadFileBytes(Path("h.tga"));
    // An 18-byte header is followed by four pixels of three bytes; the colour image below uses
    // four bytes a pixel and so has 16.
    ASSERT_EQ(grey.size(), 18u + 12u);
    EXPECT_EQ(std::vector<uint8_t>(grey.begin(), grey.begin() + 18), expectedHeader);
    // Row 1 (30, 40) first: (30 - 10) x 255 / 30 = 170, then 255; row 0: 0, 85.
    EXPECT_EQ(std::vector<uint8_t>(grey.begin() + 18, grey.end()),
              (std::vector<uint8_t>{170, 170, 170, 255, 255, 255, 0, 0, 0, 85, 85, 85}));
    // Row 1 is written first, so this cell becomes the first pixel after the header.
    table->FindMap("VC")->SetValue(0, 1, 0x11223344u);
    EXPECT_FLOAT_EQ(table->FindMap("VC")->ExportImage(Path("c.tga").c_str()), 1.0f);
    const std::vector<uint8_t> colour = ReadFileBytes(Path("c.tga"));
    ASSERT_EQ(colour.size(), 18u + 16u);
    EXPECT_EQ(colour[16], 32);
    // The colour's low byte comes first, and its top byte is kept as the fourth.
    EXPECT_EQ(std::vector<uint8_t>(colour.begin() + 18, colour.begin() + 22), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
}
} // namespace
} // namespace TerrainTest
