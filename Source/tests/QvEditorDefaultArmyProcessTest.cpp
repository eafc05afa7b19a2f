// The level editor's Place default army at a real window under a private X server, as a person chooses it:
// the designers' key enters the editor over the running sample level and "&Tools" / "&Place default army"
// places the army of the level's ".desc" (two riflemen, a truck and its two crewmen).
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kArmyDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorDefaultArmyProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kArmyDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorDefaultArmyProcess, InARealWindowAPersonPlacesTheLevelsDefaultArmyFromTheToolsMenu)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-army-under-xvfb.sh", {});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t menu = output.find("Qv: opened: menu \"&Tools\"\n");
    const size_t placed = output.find("Qv: editor: default army of 5 placed\n");
    for (size_t at : {entered, menu, placed})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, menu);
    EXPECT_LT(menu, placed);
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
