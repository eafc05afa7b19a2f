// The level editor's entities pane at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, "&View" / "&Entities" shows the pane with the level's entities in
// their folders, and the root's first folder opens by its button.
#include <gtest/gtest.h>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kPanesDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                             "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorPanesProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kPanesDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorPanesProcess, InARealWindowAPersonOpensTheEntitiesPaneAndAFolderOfTheLevelInIt)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-panes-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t shown = output.find("Qv: tree: Entities shown: Root at ");
    const size_t opened = output.find("Qv: tree: Entities: /Root/", shown == std::string::npos ? 0 : shown);
    for (size_t at : {entered, shown, opened})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, shown);
    // One press on the button: the folder opened and stayed so.
    const size_t end = output.find('\n', opened);
    EXPECT_EQ(output.substr(end - 7, 7), " opened") << output;
    EXPECT_EQ(output.find("Qv: tree: Entities: /Root/", end), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
