// Pictures taken part-way through a run (`-screenshot-at F FILE`, as often as wanted): each after its frame,
// the one at the last frame the same as the run's own `-screenshot`, and one that cannot be written ends the
// run with the screenshot's exit code, naming the file.
#include <gtest/gtest.h>

#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr int kExitCodeNoVideo = 3;
constexpr int kExitCodeScreenshotFailed = 4;

class QvScreenshotAtProcess : public SampleDataRun
{
};

TEST_F(QvScreenshotAtProcess, PicturesComeAfterTheirFramesAndTheLastOneIsTheRunsOwn)
{
    std::string output;
    const int32_t exitCode = Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "40", "-sound", "off",
                                  "-screenshot-at", "5", "early.bmp", "-screenshot-at", "40", "last.bmp",
                                  "-screenshot-at", "5", "early-again.bmp", "-screenshot", "end.bmp"},
                                 output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    const std::string early = WorkFolderTest::ReadBytes((Folder() / "early.bmp").string());
    const std::string last = WorkFolderTest::ReadBytes((Folder() / "last.bmp").string());
    const std::string end = WorkFolderTest::ReadBytes((Folder() / "end.bmp").string());
    ASSERT_GT(early.size(), 54u) << output;
    EXPECT_EQ(early.size(), end.size());
    EXPECT_EQ(WorkFolderTest::ReadBytes((Folder() / "early-again.bmp").string()), early);
    EXPECT_TRUE(last == end) << "the last frame's picture is the run's own";
    EXPECT_FALSE(early == end) << "the battle moved on between frame 5 and frame 40";
}

TEST_F(QvScreenshotAtProcess, APictureThatCannotBeWrittenEndsTheRunWithTheScreenshotsCode)
{
    std::string output;
    const int32_t exitCode =
        Run({"-gfx", "null", "-frames", "6", "-sound", "off", "-screenshot-at", "3", "no-such-folder/at.bmp"}, output);
    EXPECT_EQ(exitCode, kExitCodeScreenshotFailed) << output;
    EXPECT_NE(output.find("no-such-folder/at.bmp"), std::string::npos) << output;
}
} // namespace
