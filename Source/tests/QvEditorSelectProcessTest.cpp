// The level editor's select mode at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the "&Mode" menu's "&Select" (or its letter S, after Move's M) makes the
// select mode current, a click on the ground selects the node under it, a band dragged over the view's middle
// selects every node whose position lies inside, and a click on the sky empties the selection.
#include <gtest/gtest.h>
#include <algorithm>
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
    // Once the select mode was chosen: a click on the ground selects one node, the band more than one,
    // the sky none, and the program stops cleanly.
    static void SelectsByAClickAndByABandAfter(const std::string& output, size_t chosen)
    {
        const size_t click = output.find("Qv: editor: 1 selected\n");
        const size_t sky = output.find("Qv: editor: 0 selected\n", click == std::string::npos ? 0 : click);
        ASSERT_NE(click, std::string::npos) << output;
        ASSERT_NE(sky, std::string::npos) << output;
        EXPECT_LT(chosen, click);
        // Between the click and the sky the band took more than the one node.
        const std::string between = output.substr(click, sky - click);
        int32_t most = 0;
        for (size_t at = between.find("Qv: editor: "); at != std::string::npos;
             at = between.find("Qv: editor: ", at + 1))
            most = std::max(most, std::stoi(between.substr(at + 12)));
        EXPECT_GT(most, 1) << output;
        EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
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
    ASSERT_NE(entered, std::string::npos) << output;
    ASSERT_NE(menu, std::string::npos) << output;
    EXPECT_LT(entered, menu);
    SelectsByAClickAndByABandAfter(output, menu);
}

TEST_F(QvEditorSelectProcess, InARealWindowTheSelectItemsLetterChoosesTheSelectModeAsTheItemDoes)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-select-under-xvfb.sh", {"keys"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t move = output.find("Qv: input: key 0x4d scan 0x32 down\n");
    const size_t select = output.find("Qv: input: key 0x53 scan 0x1f down\n");
    ASSERT_NE(entered, std::string::npos) << output;
    ASSERT_NE(move, std::string::npos) << output;
    ASSERT_NE(select, std::string::npos) << output;
    EXPECT_LT(entered, move);
    EXPECT_LT(move, select);
    EXPECT_EQ(output.find("Qv: opened: menu"), std::string::npos) << output;
    SelectsByAClickAndByABandAfter(output, select);
}
