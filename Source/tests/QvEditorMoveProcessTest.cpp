// The level editor's move mode at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the letter S makes the select mode current and a band over the view's
// middle selects the units there, the letter M makes the move mode current, and a drag over the ground
// from the left to the right moves the selection with the pointer.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kMoveDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

class QvEditorMoveProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kMoveDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorMoveProcess, InARealWindowAPersonSelectsUnitsByABandAndDragsThemAlongTheGround)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-move-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t select = output.find("Qv: input: key 0x53 scan 0x1f down\n");
    const size_t move = output.find("Qv: input: key 0x4d scan 0x32 down\n");
    ASSERT_NE(select, std::string::npos) << output;
    ASSERT_NE(move, std::string::npos) << output;
    // The band (after its press's click) took more than one node before the move mode came.
    const size_t band = output.rfind(" selected\n", move);
    ASSERT_NE(band, std::string::npos) << output;
    EXPECT_LT(select, band);
    const size_t count = output.rfind("Qv: editor: ", band);
    ASSERT_NE(count, std::string::npos) << output;
    const int32_t selected = std::stoi(output.substr(count + 12));
    EXPECT_GT(selected, 1) << output;
    const size_t moved = output.find(" moved by (", move);
    ASSERT_NE(moved, std::string::npos) << output;
    const size_t line = output.rfind("Qv: editor: ", moved);
    int32_t nodes = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    ASSERT_EQ(std::sscanf(output.c_str() + line, "Qv: editor: %d moved by (%f, %f, %f)", &nodes, &x, &y, &z), 4)
        << output;
    EXPECT_EQ(nodes, selected);
    // Seen from the game's camera the ground lies on the XY plane the drag slides in: the units went some
    // way along it and kept their height.
    EXPECT_GT(std::hypot(x, y), 1.0f) << output;
    EXPECT_NEAR(z, 0.0f, 1e-3f) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
