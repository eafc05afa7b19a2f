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

void DrawsAsItsReferenceAfter(QvLevelImage& run, const char* frames, const char* reference, const char* camera = nullptr)
{
    std::string output;
    std::vector<std::string> arguments{"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", frames, "-screenshot", "level.bmp"};
    if (camera != nullptr)
        arguments.insert(arguments.end(), {"-camera", camera});
    const int32_t exitCode = run.Run(arguments, output);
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
// Eight seconds in, seen from beside the trees: the heavy tank has driven over the tree in its way, which
// lies squashed behind it, fallen away from it; the tree beside its way still stands.
TEST_F(QvLevelImage, AfterEightSecondsTheHeavyTankHasFlattenedTheTreeInItsWay)
{
    DrawsAsItsReferenceAfter(*this, "200", "sample-level-trees", "CameraTrees");
}
} // namespace
