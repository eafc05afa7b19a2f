// The sample level drawn by the built program on OpenGL, from its start camera, against a committed PNG
// reference: within a tolerance per channel and a small share of pixels that may differ (rasterisers round
// differently). The share is below what the level's four entities cover, so a level without them fails as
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
};

TEST_F(QvLevelImage, TheSampleLevelsTerrainAndEntitiesAreDrawnOnOpenGlFromTheStartCamera)
{
    std::string output;
    const int32_t exitCode =
        Run({"-gfx", "gl", "-level", "levels/Sample.lvl", "-frames", "10", "-screenshot", "level.bmp"}, output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "level.bmp").string(), actual)) << output;

    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-level",
                                      "QV_LEVEL_WRITE_REFERENCE", {kChannelTolerance, kShareAllowed});
}
} // namespace
