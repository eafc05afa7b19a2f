// The level editor's terrain tool at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the letter T chooses the terrain tool, a held press on the ground by the
// truck is one stroke of the airbrush, and Ctrl+Z takes it back.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kTerrainDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                               "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorTerrainProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTerrainDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorTerrainProcess, InARealWindowAHeldPressIsOneStrokeAndCtrlZTakesItBack)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-terrain-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t tool = output.find("Qv: input: key 0x54 scan 0x14 down\n");
    ASSERT_NE(tool, std::string::npos) << output;
    const size_t done = output.find("Qv: editor: terrain stroke ended: ground ", tool);
    ASSERT_NE(done, std::string::npos) << output;
    float raised = 0.0f;
    ASSERT_EQ(std::sscanf(output.c_str() + done, "Qv: editor: terrain stroke ended: ground %f", &raised), 1)
        << output;
    // One press, one stroke.
    EXPECT_EQ(output.find("Qv: editor: terrain stroke ended", done + 1), std::string::npos) << output;
    const size_t undone = output.find("Qv: editor: Terrain Map Editing undone: ground ", done);
    ASSERT_NE(undone, std::string::npos) << output;
    float restored = -1.0f;
    ASSERT_EQ(std::sscanf(output.c_str() + undone, "Qv: editor: Terrain Map Editing undone: ground %f", &restored), 1)
        << output;
    // About a second of the airbrush: ten applications of 5 at half pressure, taken back whole.
    EXPECT_GT(raised - restored, 10.0f) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
