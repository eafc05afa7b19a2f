// A value typed into tank1's property window in the level editor, at a real window under a private X
// server as a person types it: "1,2,3" into the Scale row is one undoable "Property change" that the
// desktop's rows show, and Ctrl+Z takes it back, whether the keyboard focus is still in the property window
// or in the editor's frame. The window with the typed value, drawn on OpenGL, is compared with a committed
// reference (QV_LEVEL_WRITE_REFERENCE=<folder> writes it anew). A model file chosen there with the file
// dialog of the row's button is stored relative and lower case.
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/PropertyWindowPicture.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kPropertiesDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                                  "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorPropertiesProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kPropertiesDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorPropertiesProcess, AVectorTypedIntoItsRowIsOneStepThatCtrlZTakesBackFromEitherWindow)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const struct
    {
        const char* mode;
        const char* scale;
        const char* edit; // the Edit menu's first item afterwards
    } cases[] = {
        {"none", "1,2,3", "      [ ] \"Undo Property change\" 57643\n"},
        {"window", "1,1,1", "      [ ] \"Can't undo\" 57643\n      [ ] \"Redo Property change\" 57644\n"},
        {"editor", "1,1,1", "      [ ] \"Can't undo\" 57643\n      [ ] \"Redo Property change\" 57644\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::string output = RunUnderXvfb("editor-properties-under-xvfb.sh", {c.mode});
        ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
        const size_t scale = output.find("Qv: property window: row \"Scale\" at ");
        ASSERT_NE(scale, std::string::npos) << output;
        const size_t done = output.find("Qv: undo step: Property change done\n", scale);
        ASSERT_NE(done, std::string::npos) << output;
        EXPECT_EQ(output.find("Qv: undo step: Property change undone\n", done) != std::string::npos,
                  std::string(c.mode) != "none")
            << output;
        const size_t desktop = output.find("Qv: desktop at the close request:\n", done);
        ASSERT_NE(desktop, std::string::npos) << output;
        const std::string tree = output.substr(desktop);
        EXPECT_NE(tree.find("\nFrameworkWindow \"Properties - tank1\" ["), std::string::npos) << tree;
        EXPECT_NE(tree.find(std::string("\"Scale\" \"\" \"") + c.scale + "\" \"1\"\n"), std::string::npos) << tree;
        EXPECT_NE(tree.find(c.edit), std::string::npos) << tree;
        EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
        if (std::string(c.mode) != "none")
            continue;
        // The property window's part of the picture below the editor's bars, with the typed Scale.
        TestSupport::tPicture whole;
        if (!TestSupport::ReadPicture((Folder() / "rows.bmp").string(), whole) &&
            output.find("OpenGL cannot start") != std::string::npos)
            continue;
        ASSERT_GE(whole.width, kPropertyPictureWidth) << output;
        ASSERT_GE(whole.height, kPropertyPictureTop + kPropertyPictureHeight) << output;
        TestSupport::CompareWithReference(TankPropertyWindowPart(whole), std::string(QV_SOURCE_TESTS) + "/references",
                                          "editor-property-rows", "QV_LEVEL_WRITE_REFERENCE", {16, 0.004});
    }
}

// The file dialog of the OverrideModelName row, opened by a double click on its button: the name typed there
// and Return store the file relative to the program's folder, lower case, and the row shows it.
TEST_F(QvEditorPropertiesProcess, TheFileDialogOfTheModelRowStoresTheChosenFileRelativeAndLowerCase)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-file-chooser-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t row = output.find("Qv: property window: row \"OverrideModelName\" at ");
    ASSERT_NE(row, std::string::npos) << output;
    const size_t opened = output.find("Qv: opened: open-file dialog\n", row);
    ASSERT_NE(opened, std::string::npos) << output;
    // Inside the folder: no question is asked.
    EXPECT_EQ(output.find("[Error] Cannot convert", opened), std::string::npos) << output;
    const size_t desktop = output.find("Qv: desktop at the close request:\n", opened);
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    EXPECT_NE(tree.find("\nFrameworkWindow \"Properties - tank1\" ["), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"OverrideModelName\" \"\" \"models\\tank.bmod\""), std::string::npos) << tree;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
