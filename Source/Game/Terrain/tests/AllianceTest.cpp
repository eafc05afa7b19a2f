/*
 * Checks the 8 x 8 table of relations between teams 0 to 7 that cAlliance holds: its defaults, its
 * setter and getter, the colours derived from it and its file block. A relation is stored row by
 * row as a 32-bit number at viewer x 8 + other, so the tests can address single entries and bytes
 * by index. Block builds file images whose entries are known, and the folder fixture holds the
 * files that SerializeFile reads or writes. The direction of SerializeFile follows the access mode
 * the cFile was opened with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Runtime/File.h"
#include "Source/Game/Terrain/Alliance.h"
#include "Source/Game/Terrain/tests/TerrainTestSupport.h"

using namespace TerrainTest;

namespace
{
class AllianceTest : public InFolderTest
{
};

// 64 little-endian entries, each the value given for its index, or only `size` bytes of them.
std::vector<uint8_t> Block(int32_t (*value)(int32_t), size_t size = cAlliance::kByteSize)
{
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < 64; ++i)
    {
        // Shifting an unsigned copy keeps the split into bytes well defined for negative values
        // too.
        const uint32_t v = uint32_t(value(i));
        for (int32_t b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(v >> (8 * b)));
    }
    // Cuts after any byte, also inside an entry: a size of 255 drops just the top byte of entry
    // 63.
    bytes.resize(size);
    return bytes;
}

int32_t Index(int32_t i) { return i; }
} // namespace

TEST_F(AllianceTest, DefaultsAlliedWithSelfNeutralAtZeroAndSevenEnemiesBetween)
{
    const cAlliance alliance;
    struct sCase
    {
        int32_t viewer, other, relation;
    };
    // Teams 1 to 6 are enemies of each other, while 0 and 7 are neutral to everyone but
    // themselves. The last two cases ask for teams -1 and 8, which must read as neutral instead of
    // indexing outside the table.
    for (const sCase& c : {sCase{3, 3, 1}, sCase{0, 0, 1}, sCase{7, 7, 1}, sCase{2, 5, -1}, sCase{1, 6, -1},
                           sCase{6, 1, -1}, sCase{0, 4, 0}, sCase{4, 0, 0}, sCase{6, 7, 0}, sCase{7, 1, 0},
                           sCase{0, 7, 0}, sCase{-1, 2, 0}, sCase{2, 8, 0}})
        EXPECT_EQ(alliance.Get(c.viewer, c.other), c.relation) << c.viewer << "," << c.other;
    EXPECT_TRUE(cAlliance::GetClassDescriptor()->IsKindOf(cObject::GetClassDescriptor()));
}

TEST_F(AllianceTest, ReadersTakeTheLowByteSignedAndTeamsOutsideChangeNothing)
{
    cAlliance alliance;
    // The low byte 0xFF read as a signed byte is -1; 0x101 below has the low byte 0x01 and reads
    // as 1.
    alliance.Set(1, 2, 255);
    EXPECT_EQ(alliance.Get(1, 2), -1);
    alliance.Set(1, 2, 0x101);
    EXPECT_EQ(alliance.Get(1, 2), 1);
    EXPECT_EQ(alliance.Get(2, 1), -1); // one direction only
    const cAlliance before = alliance;
    alliance.Set(8, 1, 1);
    // Unchecked, viewer 1 with team -1 would give index 1 x 8 - 1 = 7, the entry of teams 0 and 7,
    // so the range check has to look at both teams and not at the index alone.
    alliance.Set(1, -1, 1);
    EXPECT_TRUE(alliance == before);
}

TEST_F(AllianceTest, TeamColoursAsThePlayersTeamSeesThem)
{
    cAlliance alliance;
    alliance.Set(1, 3, 1);
    struct sCase
    {
        int32_t team;
        uint32_t argb;
    };
    // Seen from team 1: 2 is an enemy, 1 the player's own team and 3 the ally set above. Neutral
    // teams 0 and 7 share their black with team 9, which lies outside the table.
    for (const sCase& c : {sCase{2, 0xFFFF0000u}, sCase{1, 0xFFA0FF50u}, sCase{3, 0xFF0000FFu}, sCase{0, 0xFF000000u},
                           sCase{7, 0xFF000000u}, sCase{9, 0xFF000000u}})
        EXPECT_EQ(alliance.GetTeamRelationColor(c.team, 1), c.argb) << c.team;
}

TEST_F(AllianceTest, TheFileBlockIsReadWholeOrNotAtAll)
{
    WriteFileBytes(Path("Whole.bin"), Block(&Index));
    {
        cFile file(Path("Whole.bin").c_str(), cFile::kAccessRead);
        cAlliance alliance;
        alliance.SerializeFile(file);
        EXPECT_EQ(alliance.Relations[0], 0);
        EXPECT_EQ(alliance.Relations[63], 63);
        // Entry 1 x 8 + 2 = 10 holds its own index, which fixes the viewer as the row.
        EXPECT_EQ(alliance.Get(1, 2), 10);
        EXPECT_TRUE(file.IsEof());
    }
    const cAlliance defaults;
    // Even 255 bytes, one short of the block, must leave all defaults in place; a half-filled
    // table would mix both.
    for (size_t size : {size_t(0), size_t(1), size_t(100), size_t(255)})
    {
        WriteFileBytes(Path("Short.bin"), Block(&Index, size));
        cFile file(Path("Short.bin").c_str(), cFile::kAccessRead);
        cAlliance alliance;
        alliance.SerializeFile(file);
        EXPECT_TRUE(alliance == defaults) << size;
    }
}

TEST_F(AllianceTest, AWrittenBlockIsLittleEndianRowByRow)
{
    cAlliance written;
    written.Set(2, 5, 1);
    // Differs from the entry for (2, 5), so a block written with rows and columns swapped would
    // fail below.
    written.Set(5, 2, 0);
    {
        cFile file(Path("Out.bin").c_str(), cFile::kAccessWrite);
        written.SerializeFile(file);
        // The file has to be closed before its bytes are read back from the folder.
        ASSERT_TRUE(file.Close());
    }
    const std::vector<uint8_t> bytes = ReadFileBytes(Path("Out.bin"));
    ASSERT_EQ(bytes.size(), size_t(cAlliance::kByteSize));
    EXPECT_EQ(bytes[4 * (2 * 8 + 5)], 1);
    EXPECT_EQ(bytes[4 * (2 * 8 + 3) + 3], 0xFF); // -1 (enemy)
    EXPECT_EQ(bytes[4 * (3 * 8 + 3)], 1);
    cAlliance read;
    ASSERT_TRUE(read.ReadBlock(bytes.data(), bytes.size()));
    EXPECT_TRUE(read == written);
}
