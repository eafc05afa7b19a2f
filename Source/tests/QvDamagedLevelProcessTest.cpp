// Damaged copies of the sample level run as a user would run them: each either plays with what was wrong
// on standard error (the file, the line, the fault) or is refused with the exit code of a level not loaded
// and no checksum line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr int32_t kExitCodeLevelNotLoaded = 7;

class QvDamagedLevel : public SampleDataRun
{
protected:
    std::string LevelPath() const { return (Folder() / "levels" / "Sample.level").string(); }
    std::string ReadLevel() const { return WorkFolderTest::ReadBytes(LevelPath()); }
    void WriteLevel(const std::string& text) const
    {
        std::ofstream file(LevelPath(), std::ios::binary | std::ios::trunc);
        file << text;
    }
};

// The line (from 1) holding the byte at `at`.
int32_t LineOf(const std::string& text, size_t at)
{
    return 1 + int32_t(std::count(text.begin(), text.begin() + std::min(at, text.size()), '\n'));
}

// The level text with the first `from` replaced by `to`; the line of the replacement in `line`.
std::string Replaced(const std::string& text, const std::string& from, const std::string& to, int32_t& line)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos)
        return text;
    line = LineOf(text, at);
    std::string out = text;
    out.replace(at, from.size(), to);
    return out;
}

// The top-level section that begins at the first `header` moved behind the next top-level section.
std::string SwappedWithNext(const std::string& text, const std::string& header)
{
    const size_t first = text.find(header);
    const size_t second = text.find("\n[", first + 1);
    const size_t third = text.find("\n[", second + 1);
    EXPECT_TRUE(first != std::string::npos && second != std::string::npos && third != std::string::npos);
    if (third == std::string::npos)
        return text;
    return text.substr(0, first) + text.substr(second + 1, third - second) + text.substr(first, second + 1 - first) +
           text.substr(third + 1);
}

TEST_F(QvDamagedLevel, EachDamagedLevelPlaysWithItsReportOnStandardErrorOrIsRefusedWithItsCode)
{
    const std::string sample = ReadLevel();
    const size_t worldAt = sample.find("[World : cQVWorld]");
    ASSERT_NE(worldAt, std::string::npos);
    const int32_t worldLine = LineOf(sample, worldAt);
    struct sCase
    {
        const char* name;
        std::function<std::string(int32_t& line)> damage;
        int32_t exitCode;
        const char* report; // on standard error after "Sample.level:<line>: ", or anywhere when no line is known
    };
    const sCase cases[] = {
        {"cut in the middle", [&](int32_t&) { return sample.substr(0, sample.size() / 2); }, kExitCodeLevelNotLoaded,
         "is not closed"},
        {"cut to 558 bytes", [&](int32_t&) { return sample.substr(0, 558); }, kExitCodeLevelNotLoaded, "is not closed"},
        {"an actor of a class that does not exist",
         [&](int32_t& line) { return Replaced(sample, "[: cActorEntity]", "[: cNoSuchActor]", line); }, 0,
         "names the class cNoSuchActor, which does not exist"},
        {"a stray '=' in an entity",
         [&](int32_t& line) { return Replaced(sample, "[: cStartLocation]\n{\n", "[: cStartLocation]\n{\n= 5\n", line); },
         0, "'=' without a key"},
        {"a size of 0, 0", [&](int32_t& line) { return Replaced(sample, "Size = 129, 129", "Size = 0, 0", line); },
         kExitCodeLevelNotLoaded, "it has no map"},
        {"a huge size", [&](int32_t& line) { return Replaced(sample, "Size = 129, 129", "Size = 99999, 99999", line); },
         kExitCodeLevelNotLoaded, "is out of range"},
        {"the world's block start flipped to its end",
         [&](int32_t& line) { return Replaced(sample, "[World : cQVWorld]\n{", "[World : cQVWorld]\n}", line); },
         kExitCodeLevelNotLoaded, "is not followed by '{'"},
        {"the world swapped with the first entity", [&](int32_t&) { return SwappedWithNext(sample, "[World : cQVWorld]"); },
         kExitCodeLevelNotLoaded, "it has no map"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t line = 0;
        WriteLevel(c.damage(line));
        std::string output;
        const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output);
        EXPECT_EQ(exitCode, c.exitCode) << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << output;
        // Every report names the level file; one placed in it names the line too.
        EXPECT_NE(output.find("Sample.level"), std::string::npos) << output;
        if (line > 0)
        {
            // The fault's own line (the damage spans up to three), or the header of the section holding it.
            bool named = output.find("Sample.level:" + std::to_string(worldLine) + ": ") != std::string::npos;
            for (int32_t at = line; at <= line + 2; ++at)
                named = named || output.find("Sample.level:" + std::to_string(at) + ": ") != std::string::npos;
            EXPECT_TRUE(named) << output;
        }
        const bool checksum = output.find("Qv: world checksum") != std::string::npos;
        EXPECT_EQ(checksum, c.exitCode == 0) << output;
        if (c.exitCode != 0)
        {
            EXPECT_NE(output.find("cannot be played"), std::string::npos) << output;
        }
    }
    // The sample itself says nothing of its files.
    WriteLevel(sample);
    std::string output;
    EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output), 0) << output;
    EXPECT_EQ(output.find("Sample.level:"), std::string::npos) << output;
}
// Damaged copies of the level's script: each is refused, naming the script. A flipped byte inside its code
// or data (another number, another jump that stays on an instruction) makes another program the machine
// cannot tell from a sound one: no case of the table.
TEST_F(QvDamagedLevel, ALevelWhoseScriptIsMissingCutOrNotAProgramIsRefusedNamingTheScript)
{
    const std::string path = (Folder() / "levels" / "Sample.amx").string();
    const std::string script = WorkFolderTest::ReadBytes(path);
    ASSERT_GT(script.size(), 64u);
    struct sCase
    {
        const char* name;
        bool remove;
        std::string bytes;
        const char* report;
    };
    std::string badMagic = script;
    badMagic[4] = char(badMagic[4] ^ 0x10);
    std::string longer = script;
    longer[0] = char(uint8_t(longer[0]) + 4); // its header claims four bytes more than the file holds
    const sCase cases[] = {
        {"missing", true, "", "cannot be read"},
        {"empty", false, "", "is refused (error 17"},
        {"cut to its header's first bytes", false, script.substr(0, 20), "is refused (error 17"},
        {"cut in the middle", false, script.substr(0, script.size() / 2), "is refused (error 17"},
        {"cut by one byte", false, script.substr(0, script.size() - 1), "is refused (error 17"},
        {"its magic flipped", false, badMagic, "is refused (error 17"},
        {"its size past its end", false, longer, "is refused (error 17"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.remove)
            std::filesystem::remove(path);
        else
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output), kExitCodeLevelNotLoaded)
            << output;
        EXPECT_NE(output.find("Qv: levels\\Sample.amx: the level script " + std::string(c.report)), std::string::npos)
            << output;
        EXPECT_NE(output.find("cannot be played: its script or army cannot be loaded"), std::string::npos) << output;
        EXPECT_EQ(output.find("Qv: world checksum"), std::string::npos) << output;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    std::string output;
    EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output), 0) << output;
    EXPECT_EQ(output.find("Sample.amx"), std::string::npos) << output;
}
// Damaged copies of the level's description: a count or level the army cannot give is named with its file and
// line and the level plays; a description cut off refuses the level. A changed count within its range, or a
// template name changed into another template's, gives another army the files cannot tell from the one meant.
TEST_F(QvDamagedLevel, ADamagedDescriptionIsNamedOrRefusesTheLevel)
{
    const std::string path = (Folder() / "levels" / "Sample.desc").string();
    const std::string description = WorkFolderTest::ReadBytes(path);
    struct sCase
    {
        const char* from;
        const char* to;
        size_t cutTo; // when not 0, the file cut to this many bytes instead
        int32_t exitCode;
        const char* report;
    };
    const sCase cases[] = {
        {"Level1Amount = 2", "Level1Amount = -5", 0, 0, "is not a count of units"},
        {"Level1Amount = 2", "Level1Amount = 1000000000000000000000000000000000000000", 0, 0,
         "is not a count of units"},
        {"Level1Amount = 2", "Level1Amount = 1000000000", 0, 0, "is more than 200; 200 are made"},
        {"Level = 2", "Level = 100000", 0, 0, "has the Level 100000, not 1 to 3"},
        {"Level = 2", "Level = -2147483648", 0, 0, "has the Level -2147483648, not 1 to 3"},
        {"", "", description.size() / 2, kExitCodeLevelNotLoaded, "is not closed"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.to) + std::to_string(c.cutTo));
        std::string damaged = description;
        if (c.cutTo > 0)
            damaged = description.substr(0, c.cutTo);
        else
        {
            const size_t at = damaged.find(c.from);
            ASSERT_NE(at, std::string::npos);
            damaged.replace(at, std::string(c.from).size(), c.to);
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output), c.exitCode) << output;
        EXPECT_NE(output.find("Qv: levels/Sample.desc:"), std::string::npos) << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << output;
        EXPECT_EQ(output.find("Qv: world checksum") != std::string::npos, c.exitCode == 0) << output;
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << description;
}

// The level's other files, damaged as a disk or a careless hand damages them: a binary file cut or padded,
// or a file of a size it cannot have, refuses the level, naming the file and what is wrong; a value a key
// cannot hold is named with its file and line, and the level plays with the value held as said.
TEST_F(QvDamagedLevel, EachDamagedFileTheLevelReadsIsNamedOrRefusesTheLevel)
{
    const auto bytesOf = [&](const char* file) { return WorkFolderTest::ReadBytes((Folder() / file).string()); };
    const std::string tank = bytesOf("Models/Tank.bmod");
    const std::string damageTable = bytesOf("inf/damagetable.dat");
    const std::string maps = bytesOf("levels/Sample.maps");
    const std::string terrainMaps = bytesOf("inf/TerrainMaps.inf");
    const std::string crewman = bytesOf("inf/bases/Crewman.base");
    const std::string level = ReadLevel();
    ASSERT_EQ(tank.size(), 4155u);
    const size_t heightMapSize = maps.find(std::string("HeightMap") + '\0') + 10;
    ASSERT_LT(heightMapSize + 4, maps.size());
    std::string mapWidthZero = maps;
    mapWidthZero.replace(heightMapSize, 4, std::string(4, '\0'));
    std::string mapTagFlipped = maps;
    mapTagFlipped[0] = 't';
    std::string mapNameFlipped = maps;
    mapNameFlipped[11] = 'h';
    int32_t line = 0;
    struct sCase
    {
        const char* name;
        const char* file;
        std::string bytes;
        int32_t exitCode;
        const char* report; // on standard error after "Qv: "
    };
    const std::string modelRefused = "Models\\Tank.bmod: the model cannot be loaded: ";
    const std::string tableRefused = "inf/damagetable.dat: the damage table needs exactly 2500 values";
    const sCase cases[] = {
        {"a model cut at 356", "Models/Tank.bmod", tank.substr(0, 356), kExitCodeLevelNotLoaded, modelRefused.c_str()},
        {"a model cut at 708", "Models/Tank.bmod", tank.substr(0, 708), kExitCodeLevelNotLoaded, modelRefused.c_str()},
        {"a model cut at 936", "Models/Tank.bmod", tank.substr(0, 936), kExitCodeLevelNotLoaded, modelRefused.c_str()},
        {"a model cut by a byte", "Models/Tank.bmod", tank.substr(0, tank.size() - 1), kExitCodeLevelNotLoaded,
         modelRefused.c_str()},
        {"an empty model", "Models/Tank.bmod", "", kExitCodeLevelNotLoaded, modelRefused.c_str()},
        {"a damage table cut", "inf/damagetable.dat", damageTable.substr(0, 1000), kExitCodeLevelNotLoaded,
         tableRefused.c_str()},
        {"a damage table a byte long", "inf/damagetable.dat", damageTable + "x", kExitCodeLevelNotLoaded,
         tableRefused.c_str()},
        {"an empty damage table", "inf/damagetable.dat", "", kExitCodeLevelNotLoaded, tableRefused.c_str()},
        {"an empty map file", "levels/Sample.maps", "", kExitCodeLevelNotLoaded, "does not begin with \"TerrainMaps\""},
        {"a map file's tag flipped", "levels/Sample.maps", mapTagFlipped, kExitCodeLevelNotLoaded,
         "does not begin with \"TerrainMaps\""},
        {"a map file cut to its tag", "levels/Sample.maps", maps.substr(0, 11), kExitCodeLevelNotLoaded,
         "Terrain map \"HeightMap\": the file holds no block of it in its place"},
        {"a map's name flipped", "levels/Sample.maps", mapNameFlipped, kExitCodeLevelNotLoaded,
         "Terrain map \"HeightMap\": the file holds no block of it in its place"},
        {"a map's width of 0.0", "levels/Sample.maps", mapWidthZero, kExitCodeLevelNotLoaded,
         "Terrain map \"HeightMap\": its block holds 0 x 129 cells, not the level's 129 x 129"},
        {"a map file cut in its cells", "levels/Sample.maps", maps.substr(0, maps.size() / 2), kExitCodeLevelNotLoaded,
         "the stored cells run past the end of the file"},
        {"a map file cut in its alliance table", "levels/Sample.maps", maps.substr(0, maps.size() - 2),
         kExitCodeLevelNotLoaded, "the alliance table after the maps has 254 bytes, not 256"},
        {"a map file without its alliance table", "levels/Sample.maps", maps.substr(0, maps.size() - 256),
         kExitCodeLevelNotLoaded, "the alliance table after the maps has 0 bytes, not 256"},
        {"a map file a byte long", "levels/Sample.maps", maps + "x", kExitCodeLevelNotLoaded,
         "the alliance table after the maps has 257 bytes, not 256"},
        {"a block size no level size divides", "inf/TerrainMaps.inf",
         Replaced(terrainMaps, "BlockSize = 1, 1", "BlockSize = 2147483647, 1", line), kExitCodeLevelNotLoaded,
         "Terrain map \"HeightMap\": its block holds 129 x 129 cells, not the level's 1 x 129"},
        {"a block size of 0", "inf/TerrainMaps.inf", Replaced(terrainMaps, "BlockSize = 1, 1", "BlockSize = 0, 1", line),
         kExitCodeLevelNotLoaded, "inf/TerrainMaps.inf:3: Terrain map \"HeightMap\" has a BlockSize that is not positive"},
        {"a map type in other case", "inf/TerrainMaps.inf", Replaced(terrainMaps, "type = WordMap", "type = wordmap", line),
         kExitCodeLevelNotLoaded,
         "inf/TerrainMaps.inf:3: Terrain map \"HeightMap\" has the type \"wordmap\", none of ByteMap, WordMap and "
         "ColorMap: no map is made"},
        {"hit points of -1", "inf/bases/Crewman.base", Replaced(crewman, "HP = 30", "HP = -1", line), 0,
         "inf/bases/Crewman.base:18: the template's Body has HP = -1, below 0; 0 is taken"},
        {"a seat's flag of 2^32", "levels/Sample.level", Replaced(level, "Mounted = 1", "Mounted = 4294967296", line), 0,
         ": Mounted = 4.29497e+09 is not 0 or 1; it reads as 0"},
        {"a seat's flag as a word", "levels/Sample.level", Replaced(level, "Mounted = 1", "Mounted = yes", line), 0,
         ": Mounted = \"yes\" is not 0 or 1; it reads as 0"},
        {"a team past the whole numbers", "levels/Sample.level", Replaced(level, "Team = 2", "Team = 1000000000000000000000000000000000000000", line), 0,
         ": Team = inf is past the range of a whole number; it reads as -2147483648"},
        {"a behaviour's key renamed by a flipped byte", "levels/Sample.level",
         Replaced(level, "\t\t\tTeam = 3", "\t\t\t\xc3\x96" "eam = 3", line), 0,
         // The text form's names hold no bytes past 127: the report names what was read.
         "Sample.level:25: the key eam is none of cLBTeamEliminated's: it is not read"},
        {"an entity's key misspelt", "levels/Sample.level", Replaced(level, "StringID = \"tank1\"", "StrinGID = \"tank1\"", line),
         0, ": the key StrinGID is none of cVehicle's: it is not read"},
        {"a health past the numbers", "levels/Sample.level", Replaced(level, "Health = 0.4", "Health = -1000000000000000000000000000000000000000", line), 0,
         ": Health = -inf is not a finite number"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = (Folder() / c.file).string();
        const std::string sound = WorkFolderTest::ReadBytes(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string output;
        const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null"}, output);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sound;
        EXPECT_EQ(exitCode, c.exitCode) << output;
        EXPECT_NE(output.find(c.report), std::string::npos) << output;
        EXPECT_EQ(output.find("Qv: world checksum") != std::string::npos, c.exitCode == 0) << output;
        if (c.exitCode != 0)
        {
            EXPECT_NE(output.find("cannot be played"), std::string::npos) << output;
        }
    }
}

} // namespace
