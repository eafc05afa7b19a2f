// The level editor's panes at a real window under a private X server, as a person uses them: the
// designers' key enters the editor, "&View" / "&Entities" shows the pane with the level's entities in
// their folders, and the root's first folder opens by its button; the tank chosen there opens by Enter,
// and a template chosen in "Entity Bases" is placed by a click in the view, undone and redone. Replayed
// on OpenGL, the chosen template's translucent preview follows the mouse beside the placed entity (against
// a committed PNG reference, within the level pictures' tolerance; QV_LEVEL_WRITE_REFERENCE=<folder>
// writes it anew).
#include <gtest/gtest.h>
#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kPanesDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                             "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";
// As the level pictures are compared.
constexpr int kPanesChannelTolerance = 16;
constexpr double kPanesShareAllowed = 0.002;
constexpr int kPanesNoVideo = 3;

// The pointer rests in the view; the keypad's multiply enters the editor and P chooses the placing tool,
// which shows "Entity Bases" (its root at 552,233, the rows 16 pixels apart, each level 19 further right):
// the "Objects" folder's button opens it and its fourth template, "Tree", is chosen. Over the ground the
// preview follows the mouse, a click places the tree, Ctrl+Z and Ctrl+Y take it out and place it again,
// and the mouse moves on.
constexpr const char* kPanesPlacing = "0 motion 400 300 0 0\n"
                                      "10 key 0x6a 0x37 down\n10 key 0x6a 0x37 up\n"
                                      "12 key 0x50 0x19 down\n12 text 0x70\n12 key 0x50 0x19 up\n"
                                      "14 motion 537 265 137 -35\n"
                                      "15 button left down 537 265\n15 button left up 537 265\n"
                                      "17 motion 590 329 53 64\n"
                                      "18 button left down 590 329\n18 button left up 590 329\n"
                                      "20 motion 300 300 -301 125\n21 motion 290 320 -10 20\n"
                                      "22 motion 280 330 -10 10\n"
                                      "23 button left down 280 330\n23 button left up 280 330\n"
                                      "25 key 0x11 0x1d down\n25 key 0x5a 0x2c down\n"
                                      "25 key 0x5a 0x2c up\n25 key 0x11 0x1d up\n"
                                      "27 key 0x11 0x1d down\n27 key 0x59 0x15 down\n"
                                      "27 key 0x59 0x15 up\n27 key 0x11 0x1d up\n"
                                      "29 motion 380 400 100 70\n30 motion 390 410 10 10\n";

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

// P shows "Entity Bases", where the tree template is chosen; a click on the ground places "tree3" (the level
// has tree1 and tree2), Ctrl+Z takes it out and Ctrl+Y places it again under the same name, where the
// run's end finds it. The tank selected in "Entities" opens by Enter and takes a new Name.
TEST_F(QvEditorPanesProcess, InARealWindowATemplateChosenInItsPaneIsPlacedByAClickUndoneAndRedone)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-place-under-xvfb.sh", {"-report-entity", "tree3"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    size_t at = 0;
    for (const char* line : {"Qv: tree: Entity Bases shown: ", "Qv: tree: Entity Bases: /Root/Objects opened",
                             "Qv: tree: Entity Bases: /Root/Objects/Tree selected",
                             "Qv: editor: Place entity done: tree3 at ", "Qv: editor: Place entity undone: tree3\n",
                             "Qv: editor: Place entity redone: tree3 at ", "Qv: tree: Entities: /Root/tank1 selected",
                             "Qv: property window: Properties - tank1 shown", "Qv: undo step: Property change done",
                             "Qv: entity tree3 at "})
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

TEST_F(QvEditorPanesProcess, ATemplateChosenInItsPaneFollowsTheMouseTranslucentAndIsPlacedUndoneAndRedone)
{
    std::ofstream(Folder() / "keys.txt", std::ios::binary | std::ios::trunc) << kPanesPlacing;
    std::string output;
    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "34", "-gfx", "gl", "-sound", "off",
                                  "-input-replay", "keys.txt", "-report-input", "-report-entity", "tree3",
                                  "-screenshot", "panes.bmp"},
                                 output);
    if (exitCode == kPanesNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    size_t at = 0;
    for (const char* line : {"Qv: tree: Entity Bases shown: Root at 552,233 button 518,233\n",
                             "Qv: tree: Entity Bases: /Root/Objects opened\n",
                             "Qv: tree: Entity Bases: /Root/Objects/Tree selected\n",
                             "Qv: editor: Place entity done: tree3 at ", "Qv: editor: Place entity undone: tree3\n",
                             "Qv: entity tree3 at "})
    {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
    }
    EXPECT_NE(output.find(", alive\n", at), std::string::npos) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "panes.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "editor-panes-bases",
                                      "QV_LEVEL_WRITE_REFERENCE", {kPanesChannelTolerance, kPanesShareAllowed});
}
