// The sample level drawn by the built program on OpenGL, from its start camera, against a committed PNG
// reference: within a tolerance per channel and a small share of pixels that may differ (rasterisers round
// differently). The share is below what the level's entities cover, so a level without them fails as
// one without its terrain does. On a mismatch the test writes the actual picture and a difference picture
// into the current folder. The reference is made by this test: run it with
// QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kChannelTolerance = 16;
constexpr double kShareAllowed = 0.002;
constexpr int kExitCodeNoVideo = 3;

class QvLevelImage : public SampleDataRun
{
public:
    using SampleDataRun::Folder;
    using SampleDataRun::Run;
};

// The copied level's start camera moved to another place, looking the same way.
void MoveStartCamera(QvLevelImage& run, const char* place)
{
    const fs::path level = run.Folder() / "levels" / "Sample.lvl";
    std::string text = WorkFolderTest::ReadBytes(level.string());
    const std::string from = "Pos = 64, 44, 14";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), std::string("Pos = ") + place);
    std::ofstream(level, std::ios::binary) << text;
}

void DrawsAsItsReferenceAfter(QvLevelImage& run, const char* frames, const char* reference)
{
    std::string output;
    const int32_t exitCode =
        run.Run({"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", frames, "-screenshot", "level.bmp"}, output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((run.Folder() / "level.bmp").string(), actual)) << output;

    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", reference,
                                      "QV_LEVEL_WRITE_REFERENCE", {kChannelTolerance, kShareAllowed});
}

TEST_F(QvLevelImage, TheSampleLevelsTerrainAndEntitiesAreDrawnOnOpenGlFromTheStartCamera)
{
    DrawsAsItsReferenceAfter(*this, "10", "sample-level");
}

// Two and a half seconds in the tank has set off on its round: it swings wide on its turning circle, and its
// body rocks on its springs as it speeds up and turns.
TEST_F(QvLevelImage, AfterSixtyFramesTheTankSwingsWideAndItsBodyRocks)
{
    DrawsAsItsReferenceAfter(*this, "60", "sample-level-60");
}

// Four seconds of play later the tank has driven on along its stored round, tilted by the ground it
// stands on, with the marks of its tracks behind it.
TEST_F(QvLevelImage, AfterAHundredFramesTheTankHasDrivenOnWithItsMarksBehind)
{
    DrawsAsItsReferenceAfter(*this, "100", "sample-level-100");
}

// Twelve seconds in, the two trucks have driven the moves queued in their executors round the towers and
// crates, each on the path the movement manager found for it.
TEST_F(QvLevelImage, AfterTwelveSecondsTheTrucksHaveDrivenTheirQueuedMoves)
{
    DrawsAsItsReferenceAfter(*this, "300", "sample-level-300");
}

// Twenty-five seconds in, in the west, from above: the crater on the slope, the headquarters' flag, the
// friendly mine and the gunner tank, with tank1's tracks from its round across the enemy's hidden mine.
TEST_F(QvLevelImage, InTheWestTheCraterTheFlagAndTheGunnerStandBesideTank1sTracks)
{
    MoveStartCamera(*this, "25, 45, 26");
    DrawsAsItsReferenceAfter(*this, "640", "sample-level-west-640");
}
} // namespace
