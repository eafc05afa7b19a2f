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

// Sixteen seconds in, teams 2 and 3 have marched their queued moves at each other, seen each other in the
// free ground west of the rocks and fought: each side has lost a rifleman.
TEST_F(QvLevelBattleImage, AfterSixteenSecondsTheTwoArmiesHaveMetAndEachLostAMan)
{
    AddCamera("CameraBattle", "48, 80, 16");
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", "400", "-camera", "CameraBattle",
                                  "-screenshot", "battle.bmp"},
                                 output);
    if (exitCode == kBattleExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    // Each army has lost someone: fewer of its units live than it has.
    for (const char* team : {"team 2 ", "team 3 "}) {
        std::smatch tally;
        ASSERT_TRUE(std::regex_search(output, tally, std::regex(std::string(team) + "([0-9]+)/([0-9]+)"))) << output;
        EXPECT_LT(std::stoi(tally[1].str()), std::stoi(tally[2].str())) << team << output;
    }
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "battle.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-battle-400",
                                      "QV_LEVEL_WRITE_REFERENCE", {kBattleChannelTolerance, kBattleShareAllowed});
}

// Fourteen seconds in, the shelled tank of team 3 is below its smoke threshold: its smoke rises in puffs
// that the wind leans and the noise stirs.
TEST_F(QvLevelBattleImage, AfterFourteenSecondsTheShelledTankSmokesInTheWind)
{
    AddCamera("CameraBattle", "48, 80, 16");
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", "350", "-camera", "CameraBattle",
                                  "-screenshot", "smoke.bmp"},
                                 output);
    if (exitCode == kBattleExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "smoke.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-battle-350",
                                      "QV_LEVEL_WRITE_REFERENCE", {kBattleChannelTolerance, kBattleShareAllowed});
}
} // namespace
