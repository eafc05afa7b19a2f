// The level editor's move tool at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the letter M chooses the move tool, a click on the truck selects it, a
// drag from it moves it, Ctrl+Z puts it back and Ctrl+Y moves it again; the program tells the truck's place
// at each step and, at its end, where the last frame left it.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "Libs/Runtime/Vector.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kToolsDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                             "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorToolsProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kToolsDesignerSwitch);
    }
    // The truck's place on the step's line, after the text given.
    static bool PlaceAfter(const std::string& output, const std::string& text, size_t from, tVec3& at, size_t& found)
    {
        found = output.find(text, from);
        if (found == std::string::npos)
            return false;
        return std::sscanf(output.c_str() + found + text.size(), "%f %f %f", &at.x, &at.y, &at.z) == 3;
    }
};
} // namespace

TEST_F(QvEditorToolsProcess, InARealWindowAPersonMovesATruckUndoesAndRedoesTheMove)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-tools-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t tool = output.find("Qv: input: key 0x4d scan 0x32 down\n");
    ASSERT_NE(tool, std::string::npos) << output;
    // The first click selected the truck, through the select mode.
    const size_t clicked = output.find("Qv: editor: first selected truck1\n", tool);
    ASSERT_NE(clicked, std::string::npos) << output;
    tVec3 moved;
    tVec3 restored;
    tVec3 again;
    size_t done = 0;
    size_t undone = 0;
    size_t redone = 0;
    ASSERT_TRUE(PlaceAfter(output, "Qv: editor: Move entity done: truck1 at ", clicked, moved, done)) << output;
    ASSERT_TRUE(PlaceAfter(output, "Qv: editor: Move entity undone: truck1 at ", done, restored, undone)) << output;
    ASSERT_TRUE(PlaceAfter(output, "Qv: editor: Move entity redone: truck1 at ", undone, again, redone)) << output;
    // The drag went some way; undo gave the old place, redo the new one.
    EXPECT_GT((moved - restored).Length(), 1.0f) << output;
    EXPECT_EQ(again, moved) << output;
    // One step each: no second move was recorded.
    EXPECT_EQ(output.find("Qv: editor: Move entity done: ", done + 1), std::string::npos) << output;
    // The program's last word on the truck: where the redo put it.
    float x = 0.0f;
    float y = 0.0f;
    const size_t last = output.find("Qv: entity truck1 at ");
    ASSERT_NE(last, std::string::npos) << output;
    ASSERT_EQ(std::sscanf(output.c_str() + last, "Qv: entity truck1 at %f %f", &x, &y), 2) << output;
    EXPECT_NEAR(x, moved.x, 0.01f) << output;
    EXPECT_NEAR(y, moved.y, 0.01f) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
