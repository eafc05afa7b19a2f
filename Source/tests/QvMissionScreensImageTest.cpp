// The screens of the player's road into and out of the sample scenario, drawn by the built program on OpenGL
// in a window whose client area is the whole 1024 x 768 interface, against committed PNG references (within
// a tolerance per channel and a small share of pixels): the army screen, the objectives opened during the
// battle, and the results of its victory. On a mismatch the test writes the actual picture and a difference
// picture into the current folder; run it with QV_MISSION_SCREENS_WRITE_REFERENCE=<folder> to make the
// references, and look at them before committing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kMissionScreensChannelTolerance = 16;
constexpr double kMissionScreensShareAllowed = 0.002;
constexpr int kMissionScreensNoVideo = 3;

std::string MissionScreensClick(int frame, int x, int y)
{
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return std::to_string(frame - 2) + " motion " + at + " 0 0\n" + std::to_string(frame) + " button left down " + at +
           "\n" + std::to_string(frame + 1) + " button left up " + at + "\n";
}

std::string MissionScreensKey(int frame, const char* code, const char* scan)
{
    return std::to_string(frame) + " key " + code + " " + scan + " down\n" + std::to_string(frame) + " key " + code +
           " " + scan + " up\n";
}

// New, Scenario, Enter on the list's first row ("Sample"), the briefing's Next, and the army screen shown at
// frame 40, whose Start (Enter) begins the battle at frame 60.
std::string ToTheArmyScreen()
{
    return MissionScreensClick(9, 512, 268) + MissionScreensClick(19, 512, 368) + MissionScreensKey(29, "0x0d", "0x1c") +
           MissionScreensKey(39, "0x0d", "0x1c");
}
const std::string kStartTheBattle = MissionScreensKey(59, "0x0d", "0x1c");

class QvMissionScreensImage : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WholeInterfaceWindow();
    }

    // Plays the replay for the frames given and compares the pictures taken at their frames.
    void DrawAsTheirReferences(const std::string& replay, int frames,
                               const std::vector<std::pair<int, const char*>>& pictures)
    {
        std::ofstream(Folder() / "replay.txt", std::ios::binary | std::ios::trunc) << SkippingStartFilms(replay);
        std::vector<std::string> arguments = {"-gfx", "gl", "-sound", "off", "-frames",
                                              std::to_string(frames + kStartFilmsSkipFrames), "-input-replay", "replay.txt"};
        for (const auto& [frame, name] : pictures)
            arguments.insert(arguments.end(), {"-screenshot-at", std::to_string(frame + kStartFilmsSkipFrames),
                                               std::string(name) + ".bmp"});
        std::string output;
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == kMissionScreensNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ASSERT_EQ(exitCode, 0) << output;
        for (const auto& [frame, name] : pictures)
        {
            SCOPED_TRACE(name);
            TestSupport::tPicture actual;
            ASSERT_TRUE(TestSupport::ReadPicture((Folder() / (std::string(name) + ".bmp")).string(), actual)) << output;
            TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", name,
                                              "QV_MISSION_SCREENS_WRITE_REFERENCE",
                                              {kMissionScreensChannelTolerance, kMissionScreensShareAllowed});
        }
    }
};

TEST_F(QvMissionScreensImage, TheArmyScreenOfTheSampleAndTheResultsOfItsVictory)
{
    // The victory's window shows at frame 665; Enter on it brings the results at 691.
    DrawAsTheirReferences(ToTheArmyScreen() + kStartTheBattle + MissionScreensKey(690, "0x0d", "0x1c"), 705,
                          {{50, "sample-management"}, {700, "sample-results"}});
}

TEST_F(QvMissionScreensImage, TheObjectivesOpenedDuringTheBattle)
{
    // O, the objectives' key, at frame 200.
    DrawAsTheirReferences(ToTheArmyScreen() + kStartTheBattle + MissionScreensKey(200, "0x4f", "0x18"), 215,
                          {{210, "sample-objectives"}});
}
} // namespace
