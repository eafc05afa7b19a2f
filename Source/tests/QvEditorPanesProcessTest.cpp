// The level editor's panes at a real window under a private X server, as a person uses them: the
// designers' key enters the editor, "&View" / "&Entities" shows the pane with the level's entities in
// their folders, and the root's first folder opens by its button; the tank chosen there opens by Enter,
// and a template chosen in "Entity Bases" is placed by a click in the view, undone and redone.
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

// The tank selected in "Entities" opens by Enter and takes a new Name; P shows "Entity Bases", where the
// tree template is chosen; a click by the truck places "tree3" (the level has tree1 and tree2), Ctrl+Z
// takes it out and Ctrl+Y places it again under the same name, where the run's end finds it.
TEST_F(QvEditorPanesProcess, InARealWindowATemplateChosenInItsPaneIsPlacedByAClickUndoneAndRedone)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-place-under-xvfb.sh", {"-report-entity", "tree3"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    size_t at = 0;
    for (const char* line : {"Qv: tree: Entities: /Root/tank1 selected", "Qv: property window: Properties - tank1 shown",
                             "Qv: undo step: Property change done", "Qv: tree: Entity Bases shown: ",
                             "Qv: tree: Entity Bases: /Root/Objects opened",
                             "Qv: tree: Entity Bases: /Root/Objects/Tree selected",
                             "Qv: editor: Place entity done: tree3 at ", "Qv: editor: Place entity undone: tree3\n",
                             "Qv: editor: Place entity redone: tree3 at ", "Qv: entity tree3 at "})
    {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
    }
    // Placed once: the click made one tree, and it stands where the redo put it.
    EXPECT_EQ(output.find("Qv: editor: Place entity done: ", output.find("Place entity done: ") + 1), std::string::npos)
        << output;
    EXPECT_NE(output.find(", alive\n", at), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
