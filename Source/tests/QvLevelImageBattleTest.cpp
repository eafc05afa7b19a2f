// The sample level's two armies drawn by the built program on OpenGL after they have met, from a
// camera placed over the field between them, against a committed PNG reference (the reference is made by
// this test: run it with QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture before committing it).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kBattleChannelTolerance = 16;
constexpr double kBattleShareAllowed = 0.002;
constexpr int kBattleExitCodeNoVideo = 3;

class QvLevelBattleImage : public SampleDataRun
{
};

// Sixteen seconds in, teams 2 and 3 have marched at each other on their script's orders, seen each other in
// the free ground west of the rocks and fought: team 3 has lost more units than team 2.
TEST_F(QvLevelBattleImage, AfterSixteenSecondsTheTwoArmiesHaveMetAndTeamThreeHasLostItsTankAndMen)
{
    PlayOnPastTheMissionsEnd();
    AddCamera("CameraBattle", "48, 80, 16");
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "400", "-camera", "CameraBattle",
                                  "-screenshot", "battle.bmp"},
                                 output);
    if (exitCode == kBattleExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    // Team 3 has lost more than team 2: the living and all of a team's units.
    const auto tally = [&](const char* team) {
        std::smatch found;
        EXPECT_TRUE(std::regex_search(output, found, std::regex(std::string(team) + " ([0-9]+)/([0-9]+)"))) << output;
        return found.empty() ? std::pair<int, int>(-1, -1) : std::pair<int, int>(std::stoi(found[1].str()), std::stoi(found[2].str()));
    };
    const auto [blueAlive, blueAll] = tally("team 3");
    const auto [redAlive, redAll] = tally("team 2");
    EXPECT_LT(blueAlive, blueAll) << output;
    EXPECT_GT(blueAll - blueAlive, redAll - redAlive) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "battle.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-battle-400",
                                      "QV_LEVEL_WRITE_REFERENCE", {kBattleChannelTolerance, kBattleShareAllowed});
}

// Eight and a half seconds in, the shelled tank of team 3 is below its smoke threshold: its smoke rises in
// puffs that the level's wind carries off to the east of the tank (without the wind they stay over it).
TEST_F(QvLevelBattleImage, AfterEightSecondsTheShelledTankSmokesInTheWind)
{
    AddCamera("CameraSmoke", "48, 88, 14");
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "215", "-camera", "CameraSmoke",
                                  "-screenshot", "smoke.bmp"},
                                 output);
    if (exitCode == kBattleExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "smoke.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-smoke-215",
                                      "QV_LEVEL_WRITE_REFERENCE", {kBattleChannelTolerance, kBattleShareAllowed});
}
} // namespace
