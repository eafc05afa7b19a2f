// The front end drawn by the built program on OpenGL, against committed PNG references (within a tolerance
// per channel and a small share of pixels): the main menu 300 frames after the start films, the diary of an axis campaign
// reached by recorded clicks and a key past its film, and the scenario list with every item listed by the designers' switch. On a
// mismatch the test writes the actual picture and a difference picture into the current folder; run it
// with QV_FRONT_END_WRITE_REFERENCE=<folder> to make the references, and look at them before committing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kFrontEndChannelTolerance = 16;
constexpr double kFrontEndShareAllowed = 0.002;
constexpr int kFrontEndNoVideo = 3;

// A click on a point of the interface's 1024 x 768 at frame F (the picture is 788 x 569).
std::string FrontEndImageClick(int frame, int x, int y)
{
    const std::string at = std::to_string(x * 788 / 1024) + " " + std::to_string(y * 569 / 768);
    return std::to_string(frame - 2) + " motion " + at + " 0 0\n" + std::to_string(frame) + " button left down " + at +
           "\n" + std::to_string(frame + 1) + " button left up " + at + "\n";
}

class QvFrontEndImage : public SampleDataRun
{
protected:
    void DrawsAsItsReference(const std::string& replay, int frames, const char* reference)
    {
        std::vector<std::string> arguments = {"-gfx", "gl", "-sound", "off", "-frames",
                                              std::to_string(frames + kStartFilmsSkipFrames), "-screenshot", "front.bmp",
                                              "-input-replay", "replay.txt"};
        std::ofstream(Folder() / "replay.txt", std::ios::binary | std::ios::trunc) << SkippingStartFilms(replay);
        std::string output;
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == kFrontEndNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ASSERT_EQ(exitCode, 0) << output;
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "front.bmp").string(), actual)) << output;
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", reference,
                                          "QV_FRONT_END_WRITE_REFERENCE",
                                          {kFrontEndChannelTolerance, kFrontEndShareAllowed});
    }
};

TEST_F(QvFrontEndImage, TheMainMenuWithItsBackgroundAndVersion) { DrawsAsItsReference("", 300, "sample-main-menu"); }

TEST_F(QvFrontEndImage, TheDiaryOfAnAxisCampaignOnItsOpeningSpread)
{
    // New, Campaign, Axis, Normal, Escape over the campaign's film: the diary of the campaign's first act,
    // twenty frames after it shows (a second after the skip).
    DrawsAsItsReference(FrontEndImageClick(9, 512, 268) + FrontEndImageClick(19, 506, 318) +
                            FrontEndImageClick(29, 518, 268) + FrontEndImageClick(39, 512, 318) +
                            "45 key 0x1b 0x01 down\n45 key 0x1b 0x01 up\n",
                        92, "sample-diary");
}

TEST_F(QvFrontEndImage, TheScenarioListWithItsFirstItemShown)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(),
                                  "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                  "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n");
    // New, Scenario.
    DrawsAsItsReference(FrontEndImageClick(9, 512, 268) + FrontEndImageClick(19, 506, 368), 40, "sample-scenarios");
}
} // namespace
