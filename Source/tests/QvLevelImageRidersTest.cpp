// The sample level's east drawn by the built program on OpenGL from the camera entry "CameraRiders",
// against a committed PNG reference (made by this test: run it with QV_LEVEL_WRITE_REFERENCE=<folder> and
// look at the picture before committing it).
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kRidersChannelTolerance = 16;
constexpr double kRidersShareAllowed = 0.002;
constexpr int kRidersExitCodeNoVideo = 3;

class QvLevelRidersImage : public SampleDataRun
{
};

// Twenty-four seconds in: the riders got into their transport when the flamethrower came up the east bank,
// and got out again when his flames set it burning; they stand round it, he stands off to the north.
TEST_F(QvLevelRidersImage, AfterTwentyFourSecondsTheRidersStandOutsideTheirBurningTransport)
{
    PlayOnPastTheMissionsEnd();
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "600", "-screenshot",
                                  "riders.bmp", "-camera", "CameraRiders"},
                                 output);
    if (exitCode == kRidersExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    // The transport, left by all its riders, stands empty: on no side.
    EXPECT_NE(output.find("team 0 1/1"), std::string::npos) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "riders.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-level-riders",
                                      "QV_LEVEL_WRITE_REFERENCE", {kRidersChannelTolerance, kRidersShareAllowed});
}
} // namespace
