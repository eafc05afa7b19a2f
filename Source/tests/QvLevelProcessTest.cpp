// Runs the built program on the sample level as a user would: headless, in a fresh folder holding the sample
// data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
class QvLevelProcess : public SampleDataRun
{
protected:
    // The checksum line of a run, or empty.
    static std::string ChecksumLine(const std::string& output)
    {
        std::smatch match;
        static const std::regex line(
            "Qv: world checksum [0-9A-F]{8} after [0-9]+ frames, [0-9]+ entities, game time [0-9.]+ s");
        return std::regex_search(output, match, line) ? match.str() : std::string();
    }
};

TEST_F(QvLevelProcess, PlaysTheSampleLevelForTwoHundredFramesAndMakesItsTerrainCache)
{
    std::string output;
    EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "200", "-screenshot", "last.bmp"}, output), 0)
        << output;
    const std::string line = ChecksumLine(output);
    ASSERT_FALSE(line.empty()) << output;
    // The game plays: 200 frames of 1/25 second of game time each; the west's tank2 has burnt out by then
    // and left its crater, one entity more than the level holds.
    EXPECT_NE(line.find("after 200 frames, 105 entities, game time 8.00 s"), std::string::npos) << line;
    EXPECT_EQ(output.find("Level load error"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(Folder() / "last.bmp"));
    // The cache holds the optimised terrain after its version and tile checksum.
    ASSERT_TRUE(fs::exists(Folder() / "levels" / "Sample.opt"));
    EXPECT_GT(fs::file_size(Folder() / "levels" / "Sample.opt"), 5u);
}

TEST_F(QvLevelProcess, TwoRunsOfThreeHundredFiftyFramesEndWithTheSameWorldAndARunWhoseClockWentOtherwiseDoesNot)
{
    // Before the level's script ends the mission, whose end blocks the game and its clock.
    std::string first;
    std::string second;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "350"}, first), 0) << first;
    // The second run finds the terrain cache the first one wrote.
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "350"}, second), 0) << second;
    ASSERT_FALSE(ChecksumLine(first).empty()) << first;
    EXPECT_NE(ChecksumLine(first).find("game time 14.00 s"), std::string::npos) << first;
    EXPECT_EQ(ChecksumLine(first), ChecksumLine(second));

    // The same level and frames with the game clock running a little faster: only the game time differs,
    // and the checksum must tell.
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(),
                                  "[: cNumberSetting]\n{\n\tStringID = \"DefaultGameSpeed\"\n"
                                  "\tEditorHierarchyPath = \"GameLogic\"\n\tValue = 1.01\n}\n");
    std::string perturbed;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "350"}, perturbed), 0) << perturbed;
    const std::string line = ChecksumLine(perturbed);
    ASSERT_FALSE(line.empty()) << perturbed;
    EXPECT_NE(line.find("game time 14.14 s"), std::string::npos) << line;
    EXPECT_NE(line.substr(0, 28), ChecksumLine(first).substr(0, 28)) << line;
}

// What the game decides does not depend on how it is drawn: driving trucks and tank end where they end, and
// the two armies' fight (whom each side sees, hits and kills) ends as it ends, with or without OpenGL.
TEST_F(QvLevelProcess, TheWorldEndsTheSameDrawnOnOpenGlAndOnNothing)
{
    std::string drawn;
    std::string undrawn;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "500"}, drawn);
    if (exitCode == 3 && drawn.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << drawn;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "500"}, undrawn), 0) << undrawn;
    ASSERT_FALSE(ChecksumLine(drawn).empty()) << drawn;
    EXPECT_EQ(ChecksumLine(drawn), ChecksumLine(undrawn));
    const size_t tally = undrawn.find("Qv: units alive:");
    ASSERT_NE(tally, std::string::npos) << undrawn;
    EXPECT_NE(drawn.find(undrawn.substr(tally, undrawn.find('\n', tally) - tally)), std::string::npos) << drawn;
}

// Effects are looks: the sample's battle (dust, muzzle flashes, explosions, burning wrecks, each drawing on
// the looks' random stream) played on OpenGL ends with the world and the tally it ends with when the
// engine's plain effect server runs no effect at all.
TEST_F(QvLevelProcess, TheBattleEndsTheSameWithTheEffectsAndWithout)
{
    std::string drawn;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "700"}, drawn);
    if (exitCode == 3 && drawn.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << drawn;
    std::string plain;
    ASSERT_EQ(Run({"-gfx", "gl", "-effects", "off", "-level", "levels/Sample.level", "-frames", "700"}, plain), 0)
        << plain;
    ASSERT_FALSE(ChecksumLine(drawn).empty()) << drawn;
    EXPECT_EQ(ChecksumLine(drawn), ChecksumLine(plain));
    const size_t tally = plain.find("Qv: units alive:");
    ASSERT_NE(tally, std::string::npos) << plain;
    EXPECT_NE(drawn.find(plain.substr(tally, plain.find('\n', tally) - tally)), std::string::npos) << drawn;
}

// Where the player looks and how big the picture is decide nothing: the sample's battle played from three
// cameras, one of them in a narrow window of another shape, ends with one world (its checksum leaves the
// camera out) and one tally. Models out of view still move their poses, which the line of fire reads.
TEST_F(QvLevelProcess, ThreeCamerasAndTwoWindowSizesPlayOneBattle)
{
    AddCamera("CameraBattle", "48, 80, 16");
    const auto play = [&](std::vector<std::string> arguments, std::string& output) {
        std::vector<std::string> all{"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "1500"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return Run(all, output);
    };
    std::string first;
    const int32_t exitCode = play({}, first);
    if (exitCode == 3 && first.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << first;
    const std::string line = ChecksumLine(first);
    ASSERT_FALSE(line.empty()) << first;
    const size_t tally = first.find("Qv: units alive:");
    ASSERT_NE(tally, std::string::npos) << first;
    const std::string alive = first.substr(tally, first.find('\n', tally) - tally);

    std::string trees;
    ASSERT_EQ(play({"-camera", "CameraTrees"}, trees), 0) << trees;
    WorkFolderTest::WriteCrLfFile((Folder() / "Local Settings.ini").string(),
                                  "[: cNumberSetting]\n{\n\tStringID = \"SizeX\"\n\tEditorHierarchyPath = \"Stub/ScreenSize\"\n"
                                  "\tValue = 320\n}\n[: cNumberSetting]\n{\n\tStringID = \"SizeY\"\n"
                                  "\tEditorHierarchyPath = \"Stub/ScreenSize\"\n\tValue = 96\n}\n");
    std::string battle;
    ASSERT_EQ(play({"-camera", "CameraBattle", "-screenshot", "narrow.bmp"}, battle), 0) << battle;
    // The window took the size asked for: the picture (its inside, less the frame) is small and wide.
    const std::string picture = WorkFolderTest::ReadBytes((Folder() / "narrow.bmp").string());
    ASSERT_GE(picture.size(), 26u);
    const auto word = [&](size_t at) {
        return int32_t(uint32_t(uint8_t(picture[at])) | uint32_t(uint8_t(picture[at + 1])) << 8 |
                       uint32_t(uint8_t(picture[at + 2])) << 16 | uint32_t(uint8_t(picture[at + 3])) << 24);
    };
    EXPECT_LE(word(18), 320);
    EXPECT_LE(std::abs(word(22)), 96);
    EXPECT_GT(word(18), 3 * std::abs(word(22)));
    for (const std::string* other : {&trees, &battle})
    {
        EXPECT_EQ(ChecksumLine(*other), line) << *other;
        EXPECT_NE(other->find(alive), std::string::npos) << alive << "\n" << *other;
    }
}

// The tanks destroyed by frame 600 leave craters, which join the world's entities, only while the player's
// "DynamicDecals" option is on; with no value in the profile it is on.
TEST_F(QvLevelProcess, DestroyedTanksLeaveCratersOnlyWhileThePlayersDecalsOptionIsOn)
{
    const auto entities = [](const std::string& line) {
        std::smatch match;
        static const std::regex count("([0-9]+) entities");
        return std::regex_search(line, match, count) ? std::stoi(match[1].str()) : -1;
    };
    std::string on;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "600"}, on), 0) << on;
    fs::create_directories(Folder() / "config" / "Zelmor");
    WorkFolderTest::WriteCrLfFile((Folder() / "config" / "Zelmor" / "Qv.profile").string(),
                                  "[Options]\nDynamicDecals=0\n");
    std::string off;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "600"}, off), 0) << off;
    ASSERT_GT(entities(ChecksumLine(off)), 0) << off;
    EXPECT_GE(entities(ChecksumLine(on)), entities(ChecksumLine(off)) + 1) << on << off;
    // The craters are looks: two players whose options differ still agree on the world.
    const auto checksum = [](const std::string& line) { return line.substr(0, line.find(" after ")); };
    EXPECT_EQ(checksum(ChecksumLine(on)), checksum(ChecksumLine(off))) << on << off;
}

// Sixty seconds in, the sample's script calls red's support once of each kind. Each call that arrives spends
// one of its kind (a refused one spends nothing): saved just before the calls, red's record holds one of
// each; saved after them, none, and the two planes of the flight and the strike are on their way.
TEST_F(QvLevelProcess, SixtySecondsInTheScriptCallsAFlightAStrikeAndABarrageAndEachArrives)
{
    PlayOnPastTheMissionsEnd();
    std::string output;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "1600", "-save-at", "1480", "-save-at", "1600", "-gfx",
                   "null"},
                  output),
              0)
        << output;
    // The counts and the planes of team 2's support in a save.
    const auto support = [&](const char* slot) {
        std::string save = WorkFolderTest::ReadBytes((Folder() / "Save" / slot).string());
        std::erase(save, '\r');
        const size_t record = save.find("\t\t\t\tTeam = 2\n");
        const size_t end = save.find("\n\t\t\t}\n", record);
        EXPECT_NE(record, std::string::npos) << slot;
        const std::string text = record == std::string::npos ? std::string() : save.substr(record, end - record);
        const size_t planes = text.find("[Planes *]");
        int32_t planeCount = 0;
        for (size_t at = text.find("[- ", planes); planes != std::string::npos && at != std::string::npos;
             at = text.find("[- ", at + 1))
            ++planeCount;
        const auto has = [&](const char* line) { return text.find(line) != std::string::npos; };
        return std::vector<bool>{has("NAirStrikes = 1\n"), has("NRecons = 1\n"), has("NArtilleryAttacks = 1\n"),
                                 has("NAirStrikes = 0\n"), has("NRecons = 0\n"), has("NArtilleryAttacks = 0\n"),
                                 planeCount == 2};
    };
    EXPECT_EQ(support("Save01.save"), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_EQ(support("Save02.save"), (std::vector<bool>{false, false, false, true, true, true, true}));
    EXPECT_EQ(output.find("Sample.level:"), std::string::npos) << output;
}

TEST_F(QvLevelProcess, AMissingLevelIsShownAsTheLoadsErrorAndTheRunEndsWithItsOwnCodeAndNoChecksum)
{
    // Two runs whose level failed must not agree on a world they never played.
    constexpr int32_t kExitCodeLevelNotLoaded = 7;
    std::string output;
    EXPECT_EQ(Run({"-level", "levels/NoSuchLevel.lvl", "-frames", "5"}, output), kExitCodeLevelNotLoaded) << output;
    EXPECT_NE(output.find("Level load error!"), std::string::npos) << output;
    EXPECT_EQ(ChecksumLine(output), "") << output;
    std::string bad;
    EXPECT_EQ(Run({"-level"}, bad), 2) << bad;
}
} // namespace
