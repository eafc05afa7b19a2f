// The level editor's orders and camera keys at a real window under a private X server, as a person gives
// them: the designers' key enters the editor, a click selects the truck, "&Tools" / "D&ig in selected"
// orders it (a vehicle) and "&Lie down selected" does not (soldiers only); U looks straight down on the
// level's centre and Alt+Z switches the zoom limits to the game's and back.
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kOrdersDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                              "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorOrdersProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kOrdersDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorOrdersProcess, InARealWindowAPersonDigsInTheTruckAndTurnsTheCamera)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-orders-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t selected = output.find("Qv: editor: first selected truck1\n");
    const size_t dug = output.find("Qv: editor: orders: dig in, 1 of 1\n");
    const size_t lying = output.find("Qv: editor: orders: lie down, 0 of 1\n");
    const size_t top = output.find("Qv: editor: camera: yaw 0, pitch ");
    const size_t game = output.find("Qv: editor: zoom limits: 15 to 50\n");
    const size_t unlimited = output.find("Qv: editor: zoom limits: 0 to 1e+16\n");
    for (size_t at : {selected, dug, lying, top, game, unlimited})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(selected, dug);
    EXPECT_LT(dug, lying);
    EXPECT_LT(game, unlimited) << "the editor starts without the game's limits";
    // Straight down as far as the level editor's pitch limits allow, from 80 away.
    const std::string line = output.substr(top, output.find('\n', top) - top);
    EXPECT_EQ(line.find("pitch -45"), std::string::npos) << line;
    EXPECT_NE(line.find(", distance 80"), std::string::npos) << line;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
