// The level editor's speech-actor pane at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, "&View" / "Speech Actors" shows the pane with its root folder open, a
// right click on the selected root offers "New Actor", and the root's button closes the folder, now that it
// holds the new actor, and opens it again.
#include <gtest/gtest.h>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kTreeDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorTreeProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTreeDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorTreeProcess, InARealWindowAPersonOpensTheSpeechActorPaneAndAFolderInIt)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-tree-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t view = output.find("Qv: opened: menu \"&View\"\n");
    const size_t shown = output.find("Qv: tree: Speech Actors shown: Root at ");
    const size_t closed = output.find("Qv: tree: Speech Actors: /Root closed\n");
    const size_t opened = output.find("Qv: tree: Speech Actors: /Root opened\n", closed == std::string::npos ? 0 : closed);
    for (size_t at : {entered, view, shown, closed, opened})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, view);
    EXPECT_LT(view, shown);
    // The root has a button to press only once the new actor lies in it: nothing opened or closed it before.
    EXPECT_LT(shown, closed);
    EXPECT_EQ(output.find("Qv: tree: Speech Actors: /Root opened\n"), opened) << output;
    EXPECT_LT(closed, opened);
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
