// The tutorial's cut scene and the hints dialog drawn by the built program on OpenGL, against committed PNG
// references (within a tolerance per channel and a small share of pixels): the tutorial three seconds in,
// its bars fully in (79 rows at the top and the bottom), and the sample battle a second after the "Hints" key
// (recorded) opened the dialog on its first hint. On a mismatch the test writes the actual picture and a
// difference picture into the current folder; run it with QV_CUT_SCENE_WRITE_REFERENCE=<folder> to make
// the references, and look at them before committing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kCutSceneChannelTolerance = 16;
constexpr double kCutSceneShareAllowed = 0.002;
constexpr int kCutSceneNoVideo = 3;

class QvCutSceneImage : public SampleDataRun
{
protected:
    void DrawsAsItsReference(const char* level, const std::string& replay, int frames, const char* reference)
    {
        std::vector<std::string> arguments = {"-gfx", "gl", "-sound", "off", "-level", level, "-frames", std::to_string(frames),
                                              "-screenshot", "shot.bmp"};
        if (!replay.empty())
        {
            std::ofstream(Folder() / "replay.txt", std::ios::binary | std::ios::trunc) << replay;
            arguments.insert(arguments.end(), {"-input-replay", "replay.txt"});
        }
        std::string output;
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == kCutSceneNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ASSERT_EQ(exitCode, 0) << output;
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "shot.bmp").string(), actual)) << output;
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", reference,
                                          "QV_CUT_SCENE_WRITE_REFERENCE", {kCutSceneChannelTolerance, kCutSceneShareAllowed});
    }
};

TEST_F(QvCutSceneImage, TheTutorialsOpeningCutSceneWithItsBarsIn)
{
    DrawsAsItsReference("levels/campaign/tutorial.level", "", 75, "sample-cutscene");
}

TEST_F(QvCutSceneImage, TheHintsDialogOverTheBattle)
{
    DrawsAsItsReference("levels/Sample.level", "30 key 0x48 0x23 down\n31 key 0x48 0x23 up\n", 55, "sample-hints");
}
} // namespace
