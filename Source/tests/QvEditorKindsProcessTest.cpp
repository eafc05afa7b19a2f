// The level editor's property window reached at a real window under a private X server, as a person
// reaches it: the designers' key enters the editor, "&View" / "&Entities" shows the pane, a click on the
// row "tank1" selects the tank and Enter opens its property window, whose rows the desktop report lists;
// a Name typed into its row shows there and is an undoable step. Through the rows' menus, opened by a
// right-click, a person copies one of the tank's components and pastes it at the end of their list, then
// adds one more through the class chooser. The window with the typed Name, drawn on OpenGL, is compared
// with a committed reference (QV_LEVEL_WRITE_REFERENCE=<folder> writes it anew).
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "Source/tests/PropertyWindowPicture.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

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

    // The property window's part of the picture below the editor's bars, with the typed Name.
    TestSupport::tPicture whole;
    if (!TestSupport::ReadPicture((Folder() / "kinds.bmp").string(), whole) &&
        output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context under Xvfb";
    ASSERT_GE(whole.width, kPropertyPictureWidth) << output;
    ASSERT_GE(whole.height, kPropertyPictureTop + kPropertyPictureHeight) << output;
    TestSupport::CompareWithReference(TankPropertyWindowPart(whole), std::string(QV_SOURCE_TESTS) + "/references",
                                      "editor-property-kinds", "QV_LEVEL_WRITE_REFERENCE", {16, 0.004});
}

TEST_F(QvEditorKindsProcess, InARealWindowAPersonCopiesPastesAndAddsATanksComponentsThroughTheRowsMenus)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-rows-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t list = output.find("Qv: property window: row \"ComponentArray(12)\" at ");
    ASSERT_NE(list, std::string::npos) << output;
    // The component the copy was taken from: the row after the list's.
    const std::string told = "Qv: property window: row \"";
    const size_t part = output.find(told + "<", list);
    ASSERT_NE(part, std::string::npos) << output;
    const size_t nameEnd = output.find('"', part + told.size());
    const std::string copied = output.substr(part + told.size(), nameEnd - part - told.size());
    // The element's menu, then the list's.
    const size_t elementMenu = output.find("Qv: opened: pop-up menu: \"&Delete\" at ", part);
    ASSERT_NE(elementMenu, std::string::npos) << output;
    EXPECT_NE(output.find("\"&Copy\" at ", elementMenu), std::string::npos) << output;
    const size_t listMenu = output.find("Qv: opened: pop-up menu: \"&Add\" at ", elementMenu);
    ASSERT_NE(listMenu, std::string::npos) << output;
    EXPECT_NE(output.find("\"&Paste Last\" at ", listMenu), std::string::npos) << output;
    // The list grew by one, and the desktop's rows show the copy after the component it came from.
    EXPECT_NE(output.find("Qv: property window: row \"ComponentArray(13)\" at ", listMenu), std::string::npos) << output;
    // "&Add" drew the class chooser, and the class typed into its search field came at the end.
    const size_t chooser = output.find("Qv: opened: dialog \"Select a class\" at ", listMenu);
    ASSERT_NE(chooser, std::string::npos) << output;
    EXPECT_NE(output.find("Qv: property window: row \"ComponentArray(14)\" at ", chooser), std::string::npos) << output;
    const size_t desktop = output.find("Qv: desktop at the close request:\n", chooser);
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    EXPECT_NE(tree.find(": \"ComponentArray(14)\""), std::string::npos) << tree;
    for (const std::string& twice : {copied, std::string("<cCarController>")})
    {
        const std::string row = "\"" + twice + "\" \"\" \"\"";
        const size_t first = tree.find(row);
        ASSERT_NE(first, std::string::npos) << twice << "\n" << tree;
        EXPECT_NE(tree.find(row, first + 1), std::string::npos) << "no second " << twice << "\n" << tree;
    }
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
