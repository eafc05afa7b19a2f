// The level editor's speech-actor pane at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, "&View" / "Speech Actors" shows the pane, a right click on the root
// folder offers "New Actor", and choosing it lists the new actor, whose row a click then selects. The
// desktop report at the close request shows the pane's rows.
#include <gtest/gtest.h>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kListsDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                             "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorListsProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kListsDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorListsProcess, InARealWindowAPersonAddsASpeechActorByThePanesMenu)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-lists-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t offered = output.find("Qv: opened: pop-up menu: \"New Actor\" at ");
    const size_t selected = output.find("Qv: tree: Speech Actors: /Root/NewActor selected\n");
    const size_t desktop = output.find("Qv: desktop at the close request:\n");
    for (size_t at : {offered, selected, desktop})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(offered, selected);
    // The pane's window in the report, its rows below it: the root open, the new actor selected in it.
    const size_t pane = output.find("FrameworkWindow \"Speech Actors\" id 12007 [", desktop);
    ASSERT_NE(pane, std::string::npos) << output;
    const size_t root = output.find("item \"-Root\"\n", pane);
    ASSERT_NE(root, std::string::npos) << output;
    EXPECT_EQ(output.find("item \"   *NewActor\"\n", root), output.find("item \"", root + 1)) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
