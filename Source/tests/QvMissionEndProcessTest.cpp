// The sample level's script decides its battle: the built program, run headless and on OpenGL in a fresh
// folder holding the sample data, prints the mission's result when the script ends it, and the run goes on
// to its last frame with the game blocked.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr int32_t kExitCodeNoVideo = 3;

class QvMissionEndProcess : public SampleDataRun
{
protected:
    // The first match of `pattern` in the output, or empty.
    static std::string Line(const std::string& output, const char* pattern)
    {
        std::smatch match;
        return std::regex_search(output, match, std::regex(pattern)) ? match.str() : std::string();
    }
    static std::string EndLine(const std::string& output)
    {
        return Line(output, "Qv: mission ended: [a-z]+, state [0-9]+, in frame [0-9]+, game time [0-9.]+ s");
    }
    static std::string ChecksumLine(const std::string& output)
    {
        return Line(output, "Qv: world checksum [0-9A-F]{8} after [0-9]+ frames, [0-9]+ entities, game time [0-9.]+ s");
    }
    static std::string GameTime(const std::string& line) { return line.substr(line.rfind("game time ")); }
    static int32_t Count(const std::string& text, const std::string& part)
    {
        int32_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
};

// Blue (team 3) has lost half its units in the first 500 frames: the behaviour tells the script, which ends
// the mission as won. Two runs and the picture drawn or not agree on the frame and on the world; from the end
// on the game stands (its clock too) while the run plays out its frames and exits as it should.
TEST_F(QvMissionEndProcess, TheSampleBattleEndsInVictoryInOneFrameOverTwoRunsAndDrawnOrNot)
{
    std::string first;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "500"}, first), 0) << first;
    const std::string end = EndLine(first);
    ASSERT_FALSE(end.empty()) << first;
    EXPECT_EQ(end.rfind("Qv: mission ended: victory, state 1, in frame ", 0), 0u) << end;
    EXPECT_EQ(Count(first, "Qv: mission ended:"), 1) << first;
    const std::string checksum = ChecksumLine(first);
    ASSERT_FALSE(checksum.empty()) << first;
    EXPECT_EQ(GameTime(checksum), GameTime(end)) << first;
    // The end line comes before the last frame's report.
    EXPECT_LT(first.find(end), first.find(checksum)) << first;

    std::string second;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "500"}, second), 0) << second;
    EXPECT_EQ(EndLine(second), end) << second;
    EXPECT_EQ(ChecksumLine(second), checksum) << second;

    std::string drawn;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "500"}, drawn);
    if (exitCode == kExitCodeNoVideo && drawn.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << drawn;
    EXPECT_EQ(EndLine(drawn), end) << drawn;
    EXPECT_EQ(ChecksumLine(drawn), checksum) << drawn;
}

// The script reads which behaviour spoke, not which team fell: with the two behaviours' Ids swapped, blue's
// fall reaches it as red's, and the same frame ends the mission as lost.
TEST_F(QvMissionEndProcess, WhenTheScriptHearsThatRedFellTheMissionEndsInDefeat)
{
    std::string won;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "450"}, won), 0) << won;
    const std::string victory = EndLine(won);
    ASSERT_NE(victory.find("victory, state 1"), std::string::npos) << won;

    ReplaceInLevel("Id = 2", "Id = 9");
    ReplaceInLevel("Id = 3", "Id = 2");
    ReplaceInLevel("Id = 9", "Id = 3");
    std::string lost;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "450"}, lost), 0) << lost;
    const std::string defeat = EndLine(lost);
    ASSERT_EQ(defeat.rfind("Qv: mission ended: defeat, state 2, in frame ", 0), 0u) << lost;
    EXPECT_EQ(defeat.substr(defeat.find(", in frame")), victory.substr(victory.find(", in frame")));
}
} // namespace

namespace
{
// A game saved after its mission ended comes back ended in a new process: blocked with its clock where it
// stood, and its end shown again, as the live game did.
TEST_F(QvMissionEndProcess, AGameSavedAfterItsEndIsLoadedEndedWithItsClockStill)
{
    std::string saving;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "420", "-save-at", "410"}, saving), 0)
        << saving;
    const std::string end = EndLine(saving);
    ASSERT_NE(end.find("victory, state 1"), std::string::npos) << saving;

    std::string loaded;
    ASSERT_EQ(Run({"-gfx", "null", "-load", "Save/Save01.desc", "-frames", "100"}, loaded), 0) << loaded;
    const std::string again = EndLine(loaded);
    ASSERT_FALSE(again.empty()) << loaded;
    EXPECT_EQ(again.rfind("Qv: mission ended: victory, state 1, in frame ", 0), 0u) << loaded;
    EXPECT_EQ(GameTime(again), GameTime(end)) << loaded;
    EXPECT_EQ(GameTime(ChecksumLine(loaded)), GameTime(end)) << loaded;
}
} // namespace
