// The level editor's select mode at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the "&Mode" menu's "&Select" makes the select mode current, a click on
// the ground selects the node under it, a band dragged over the view's middle selects every node whose
// position lies inside, and a click on the sky empties the selection.
#include <gtest/gtest.h>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kSelectDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                              "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorSelectProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kSelectDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorSelectProcess, InARealWindowAPersonSelectsByAClickAndByABand)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-select-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t menu = output.find("Qv: opened: menu \"&Mode\"\n");
    const size_t click = output.find("Qv: editor: 1 selected\n");
    const size_t sky = output.find("Qv: editor: 0 selected\n", click == std::string::npos ? 0 : click);
    ASSERT_NE(entered, std::string::npos) << output;
    ASSERT_NE(menu, std::string::npos) << output;
    ASSERT_NE(click, std::string::npos) << output;
    ASSERT_NE(sky, std::string::npos) << output;
    EXPECT_LT(entered, menu);
    EXPECT_LT(menu, click);
    // Between the click and the sky the band took more than the one node.
    const std::string between = output.substr(click, sky - click);
    int32_t most = 0;
    for (size_t at = between.find("Qv: editor: "); at != std::string::npos; at = between.find("Qv: editor: ", at + 1))
        most = std::max(most, std::stoi(between.substr(at + 12)));
    EXPECT_GT(most, 1) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
