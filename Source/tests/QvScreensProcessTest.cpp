// The screens as the built program shows them: a run that reports its screens sees the sample battle's
// victory bring up the message window two seconds later, and, with nobody to answer it, the window stays
// and no results screen comes; the menus' screens stay hidden while the battle runs.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
class QvScreensProcess : public SampleDataRun
{
};

TEST_F(QvScreensProcess, TheVictoryBringsUpTheMessageWindowWhichWaitsForItsAnswer)
{
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "470", "-report-screens"}, output), 0)
        << output;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(output, shown, std::regex("Qv: screen MessageWindow shown at frame ([0-9]+)"))) << output;
    const int32_t frame = std::stoi(shown[1].str());
    EXPECT_GT(frame, 404) << "after the victory of frame 404";
    EXPECT_LE(frame, 404 + 2 * 25 + 1) << "two seconds of game time later";
    EXPECT_EQ(output.find("Qv: screen MessageWindow left"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: screen MissionEndDialog2 shown"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: screen MainMenu shown"), std::string::npos) << "the front end left before the first frame";
    // The world stays until the results screen unloads it.
    EXPECT_NE(output.find("Qv: world checksum"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: world checksum 00000000"), std::string::npos) << output;
}
} // namespace
