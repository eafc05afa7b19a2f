// The level editor's terrain tool at a real window under a private X server, as a person uses it: the
// designers' key enters the editor, the letter T chooses the terrain tool, a held press on the ground by the
// truck is one stroke of the airbrush, and Ctrl+Z takes it back. Replayed, on OpenGL against committed
// references (QV_LEVEL_WRITE_REFERENCE=<folder> writes them anew): a stroke by the units raises a hill under
// the brush's outline (editor-terrain), the path-finding overlay (editor-pathfinder), painted passability
// (editor-passability), and a choice of the tile tool shows the terrain windows (editor-terrain-tiles).
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kTerrainDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                               "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

// As the level pictures are compared.
constexpr int kTerrainChannelTolerance = 16;
constexpr double kTerrainShareAllowed = 0.002;
constexpr int kTerrainNoVideo = 3;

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

// The tile tool chosen from the terrain window's list shows its "TileMap" window over the level: the
// level's one tile listed, the first sheet's free space, the other sheets' texts hidden. The world draws
// its editable terrain: the optimised one has no tile set to list.
TEST_F(QvEditorTerrainProcess, ChoosingTheTileToolShowsTheTileMapWindowOverTheLevel)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(),
                                  std::string(kTerrainDesignerSwitch) +
                                      "[: cNumberSetting]\n{\n\tStringID = \"UseOptimized\"\n"
                                      "\tEditorHierarchyPath = \"World\"\n\tValue = 0\n}\n");
    std::filesystem::copy_file(std::string(QV_SOURCE_TESTS) + "/editor-terrain.txt", Folder() / "editor-terrain.txt");
    std::string output;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "30", "-gfx", "null", "-sound", "off", "-input-replay",
                   "editor-terrain.txt", "-report-desktop"},
                  output),
              0)
        << output;
    const size_t desktop = output.find("Qv: desktop at frame 30:\n");
    ASSERT_NE(desktop, std::string::npos) << output;
    const size_t window = output.find("\nFrameworkWindow \"TileMap\" [", desktop);
    ASSERT_NE(window, std::string::npos) << output;
    const std::string line = output.substr(window + 1, output.find('\n', window + 1) - window - 1);
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
    EXPECT_NE(output.find("  FrameworkWindow \"100%\" id 2055 [", window), std::string::npos) << output;
    EXPECT_NE(output.find("  FrameworkWindow \"96%\" id 2053 [", window), std::string::npos) << output;
    EXPECT_NE(output.find("\nFrameworkWindow \"Terrain map editing\" [0,0 177x307]\n", desktop), std::string::npos)
        << output;

    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "30", "-gfx", "gl", "-sound", "off",
                                  "-input-replay", "editor-terrain.txt", "-screenshot", "editor.bmp"},
                                 output);
    if (exitCode == kTerrainNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "editor.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "editor-terrain-tiles",
                                      "QV_LEVEL_WRITE_REFERENCE", {kTerrainChannelTolerance, kTerrainShareAllowed});
}

// The sample plays on its optimised terrain, which shows neither painting nor overlays: the terrain tool and
// the overlay commands change the world over to the editable one. Replayed over it: a stroke by the units
// raises a hill, with the brush's outline where the pointer rests; Alt+1 shows where movers of the first size
// can go; "Passability set" with "Impassable" picked paints the overlay's red.
TEST_F(QvEditorTerrainProcess, OnTheOptimisedSampleTheEditorsTerrainWorkShows)
{
    struct tCase
    {
        const char* replay;
        const char* reference;
        const char* line;
    };
    const tCase cases[] = {
        {"editor-terrain-stroke.txt", "editor-terrain", "Qv: editor: terrain stroke ended: ground "},
        {"editor-pathfinder.txt", "editor-pathfinder", "Qv: input: key 0x31 scan 0x02 down\n"},
        {"editor-passability.txt", "editor-passability", "Qv: editor: terrain stroke ended: ground "},
    };
    for (const tCase& c : cases)
    {
        SCOPED_TRACE(c.reference);
        std::filesystem::copy_file(std::string(QV_SOURCE_TESTS) + "/" + c.replay, Folder() / c.replay,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string output;
        const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "40", "-gfx", "gl", "-sound", "off",
                                      "-input-replay", c.replay, "-report-input", "-screenshot", "editor.bmp"},
                                     output);
        if (exitCode == kTerrainNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
        ASSERT_EQ(exitCode, 0) << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "editor.bmp").string(), actual)) << output;
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", c.reference,
                                          "QV_LEVEL_WRITE_REFERENCE", {kTerrainChannelTolerance, kTerrainShareAllowed});
    }
}
