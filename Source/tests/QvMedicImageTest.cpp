// The sample level's medic drawn by the built program on OpenGL while he heals, from the camera entry
// "CameraMedic", against a committed PNG reference (the reference is made by this test: run it with
// QV_LEVEL_WRITE_REFERENCE=<folder> and look at the picture before committing it).
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kMedicChannelTolerance = 16;
constexpr double kMedicShareAllowed = 0.002;
constexpr int kMedicExitCodeNoVideo = 3;

class QvMedicImage : public SampleDataRun
{
};

// Eleven seconds in, the medic has walked up to the wounded rifleman and heals him: the red cross stands over him.
TEST_F(QvMedicImage, AfterElevenSecondsTheMedicHealsTheWoundedRiflemanUnderTheRedCross)
{
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "275", "-screenshot", "medic.bmp",
                                  "-camera", "CameraMedic"},
                                 output);
    if (exitCode == kMedicExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "medic.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "sample-medic-275",
                                      "QV_LEVEL_WRITE_REFERENCE", {kMedicChannelTolerance, kMedicShareAllowed});
}
} // namespace
