// The level editor's Place default army at a real window under a private X server, as a person chooses it:
// the designers' key enters the editor over the running sample level and "&Tools" / "&Place default army"
// places the army of the level's ".desc" (two riflemen, a truck and its two crewmen). Replayed in the window
// on SDL's offscreen video and drawn on OpenGL, the editor then shows "SAVING IS NOT ADVISED!" (against a
// committed PNG reference; QV_LEVEL_WRITE_REFERENCE=<folder> writes it anew: look at it before committing).
#include <gtest/gtest.h>

#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kArmyDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

// As the level pictures are compared.
constexpr int kArmyChannelTolerance = 16;
constexpr double kArmyShareAllowed = 0.002;
constexpr int kArmyExitCodeNoVideo = 3;

class QvEditorDefaultArmyProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kArmyDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorDefaultArmyProcess, InARealWindowAPersonPlacesTheLevelsDefaultArmyFromTheToolsMenu)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-army-under-xvfb.sh", {});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t menu = output.find("Qv: opened: menu \"&Tools\"\n");
    const size_t placed = output.find("Qv: editor: default army of 5 placed\n");
    for (size_t at : {entered, menu, placed})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, menu);
    EXPECT_LT(menu, placed);
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}

// The same choice replayed: the item's click comes in the menu's own frames, the army is placed and the
// editor's view says that saving is not advised; the key then gives the game back with the army in it.
TEST_F(QvEditorDefaultArmyProcess, AReplayedChoiceOfTheMenuPlacesTheArmyAndTheEditorAdvisesAgainstSaving)
{
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string output;
    const int32_t exitCode = Run({"-window", "-level", "levels/Sample.level", "-frames", "40", "-gfx", "gl", "-sound",
                                  "off", "-input-replay", std::string(QV_SOURCE_TESTS) + "/editor-army.txt",
                                  "-report-input", "-screenshot-at", "26", "army.bmp"},
                                 output);
    if (exitCode == kArmyExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    const size_t menu = output.find("Qv: opened: menu \"&Tools\"\n");
    const size_t item = output.find("Qv: input: button 1 down at 200,135\n");
    const size_t placed = output.find("Qv: editor: default army of 5 placed\n");
    for (size_t at : {menu, item, placed})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(menu, item);
    EXPECT_LT(item, placed);
    EXPECT_NE(output.find("after 40 frames, 109 entities"), std::string::npos) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "army.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "editor-default-army",
                                      "QV_LEVEL_WRITE_REFERENCE", {kArmyChannelTolerance, kArmyShareAllowed});
}
