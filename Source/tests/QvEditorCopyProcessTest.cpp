// The level editor's move tool at a real window under a private X server, as a person copies with it: the
// designers' key enters the editor, the letter M chooses the move tool, a click selects the truck, and a
// drag from it with Alt held places a copy of the truck where it stands and moves the copy, not the truck.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kCopyDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorCopyProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kCopyDesignerSwitch);
    }
};

// The names of the entities of the report's lines with that start, in their order.
std::vector<std::string> CopyReportNames(const std::string& output, const char* prefix)
{
    std::vector<std::string> found;
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
    {
        const size_t start = at + std::strlen(prefix);
        found.push_back(output.substr(start, output.find(" at ", start) - start));
    }
    return found;
}
} // namespace

TEST_F(QvEditorCopyProcess, InARealWindowAnAltDragFromTheTruckMovesACopyAndLeavesTheTruck)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-copy-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    ASSERT_NE(output.find("Qv: editor: first selected truck1\n"), std::string::npos) << output;
    const std::vector<std::string> copies = CopyReportNames(output, "Qv: editor: Place entity done: ");
    const std::vector<std::string> moved = CopyReportNames(output, "Qv: editor: Move entity done: ");
    ASSERT_EQ(copies.size(), 1u) << output;
    EXPECT_NE(copies[0], "truck1");
    EXPECT_EQ(moved, copies) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
