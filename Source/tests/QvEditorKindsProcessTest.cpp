// The level editor's property window reached at a real window under a private X server, as a person
// reaches it: the designers' key enters the editor, "&View" / "&Entities" shows the pane, a click on the
// row "tank1" selects the tank and Enter opens its property window, whose rows the desktop report lists;
// a Name typed into its row shows there and is an undoable step.
#include <gtest/gtest.h>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kKindsDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                             "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorKindsProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kKindsDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorKindsProcess, InARealWindowEnterOnTheTanksRowOpensItsPropertyWindowAndATypedNameIsAStep)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-kinds-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t selected = output.find("Qv: tree: Entities: /Root/tank1 selected\n");
    const size_t enter = output.find("Qv: input: key 0x0d scan 0x1c down\n", selected == std::string::npos ? 0 : selected);
    const size_t opened = output.find("Qv: property window: Properties - tank1 shown\n", enter == std::string::npos ? 0 : enter);
    for (size_t at : {entered, selected, enter, opened})
        ASSERT_NE(at, std::string::npos) << output;
    const size_t desktop = output.find("Qv: desktop at the close request:\n", enter);
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    EXPECT_NE(tree.find("\nFrameworkWindow \"Properties - tank1\" ["), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n  FrameworkWindow \"cVehicle ("), std::string::npos) << tree;
    // Its rows in their text form: the tank's own values, its components' list and one's nested rows.
    for (const char* row : {"\"StringID\" \"\" \"tank1\" \"1\"\n", "\"Name\" \"\" \"Tiger\" \"1\"\n",
                            "\"Scale\" \"\" \"1,1,1\" \"1\"\n", "\"<cCarController>\" \"\" \"\" \"0\"\n",
                            "\"RealMovementStyle\" \"\" \"1\" \"1\"\n"})
        EXPECT_NE(tree.find(row), std::string::npos) << row << tree;
    EXPECT_NE(tree.find(": \"ComponentArray("), std::string::npos) << tree;
    // The typed Name went back as one undoable step, which the level editor's Edit menu names.
    EXPECT_NE(tree.find("\"EntityBaseName\" \"\" \"Tank\" \"1\"\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("      [ ] \"Undo Property change\" 57643\n"), std::string::npos) << tree;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
