// A model file chosen for tank1 with the file dialog in the level editor, at a real window under a private
// X server as a person chooses it: the double click on the OverrideModelName row's button opens the file
// dialog, the name typed there and Return store the file relative to the program's folder, lower case, and
// the property window's row shows it.
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kChooserDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                               "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorFileChooserProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kChooserDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorFileChooserProcess, TheFileDialogOfTheModelRowStoresTheChosenFileRelativeAndLowerCase)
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
