// The level editor's table windows at a real window under a private X server, as a person opens them: the
// designers' key enters the editor, "&View" / "Entity Stats" shows the entity statistics bar and "&View" /
// "Query Table" the query table; the desktop at the last frame holds both, shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kTablesDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                              "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

constexpr int32_t kTablesExitCodeNoVideo = 3;

// What a previous session left in the profile: every docked tool bar of the level editor at the top site's
// top left, so that they come back in one row (the Camera bar, never docked, is not kept).
std::string ToolBarsInOneRow()
{
    std::string profile = "; tool bars of a previous session\n";
    for (int32_t bar : {0, 1, 2, 3, 5, 6})
        profile += "[Toolbars\\Toolbar " + std::to_string(bar) +
                   "]\nStyle=8240\nTop=44\nLeft=6\nBottom=118\nRight=794\nVisible=1\n";
    return profile;
}

struct tTurn
{
    std::string name;
    float x = 0, y = 0, z = 0, w = 0;
};

// The entities of the step's report lines ("Qv: editor: STEP WHAT: NAME at X Y Z rotation X Y Z W") in order.
std::vector<tTurn> TurnsOf(const std::string& output, const std::string& step, const std::string& what)
{
    std::vector<tTurn> turns;
    const std::string start = "Qv: editor: " + step + " " + what + ": ";
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1))
    {
        char name[64] = "";
        float px = 0, py = 0, pz = 0;
        tTurn turn;
        if (std::sscanf(output.c_str() + at + start.size(), "%63s at %f %f %f rotation %f %f %f %f", name, &px, &py,
                        &pz, &turn.x, &turn.y, &turn.z, &turn.w) == 8)
        {
            turn.name = name;
            turns.push_back(turn);
        }
    }
    return turns;
}

class QvEditorTablesProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kTablesDesignerSwitch);
    }
};
} // namespace

TEST_F(QvEditorTablesProcess, InARealWindowAPersonShowsTheStatisticsBarAndTheQueryTable)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    // Frames enough for the level to load and the two items to be chosen at the window's real pace, also on
    // a loaded machine.
    const std::string output = RunUnderXvfb("editor-tables-under-xvfb.sh", {"3600"});
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t entered = output.find("Qv: input: key 0x6a scan 0x37 down\n");
    const size_t stats = output.find("Qv: input: button 1 down at 150,294\n");
    const size_t query = output.find("Qv: input: button 1 down at 150,243\n");
    const size_t desktop = output.find("Qv: desktop at frame 3600:\n");
    for (size_t at : {entered, stats, query, desktop})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(entered, stats);
    EXPECT_LT(stats, query);
    const std::string tree = output.substr(desktop);
    // Shown: each window's line without " hidden".
    for (const char* start : {"FrameworkWindow \"Table editor\" [", "FrameworkWindow \"Entity Statistics\" id 998 ["})
    {
        const size_t at = tree.find(start);
        ASSERT_NE(at, std::string::npos) << start << "\n" << tree;
        const std::string line = tree.substr(at, tree.find('\n', at) - at);
        EXPECT_EQ(line.find(" hidden"), std::string::npos) << line;
    }
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}

// A person places the default army, types 1 into a cell of the damage table and goes back into the game:
// the one cell typed is what changed in "inf/damagetable.dat" when the program ends.
TEST_F(QvEditorTablesProcess, InARealWindowATypedDamageCellReachesTheTablesFileAfterTheArmyIsPlaced)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string table = (Folder() / "inf" / "damagetable.dat").string();
    const std::string before = WorkFolderTest::ReadBytes(table);
    const std::string output = RunUnderXvfb("editor-damage-table-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    const size_t army = output.find("Qv: editor: default army of 5 placed\n");
    const size_t view = output.find("Qv: opened: menu \"&View\"\n");
    const size_t typed = output.find("Qv: input: char 0x31\n");
    for (size_t at : {army, view, typed})
        ASSERT_NE(at, std::string::npos) << output;
    EXPECT_LT(army, view);
    EXPECT_LT(view, typed);
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
    const std::string after = WorkFolderTest::ReadBytes(table);
    ASSERT_EQ(after.size(), before.size());
    int32_t changed = 0;
    for (size_t at = 0; at + 4 <= after.size(); at += 4)
    {
        if (after.compare(at, 4, before, at, 4) == 0)
            continue;
        ++changed;
        float value = 0;
        std::memcpy(&value, after.data() + at, 4);
        EXPECT_EQ(value, 1.0f) << "cell " << at / 4;
    }
    EXPECT_EQ(changed, 1) << output;
}

// A designer's second session (the tool bars come back in one row, which wraps at the window's 788 pixels):
// the two trucks chosen in "Entities", only Z checked on the Random bar, Random Rotate, Ctrl+Z. Each truck
// turned about the world's z alone and the undo turned it back; the Edit menu then offers the redo.
TEST_F(QvEditorTablesProcess, AReplayedRandomRotateAboutZOfTwoTrucksIsUndoneAndTheEditMenuOffersItsRedo)
{
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::filesystem::create_directories(Folder() / "config" / "Zelmor");
    std::ofstream(Folder() / "config" / "Zelmor" / "Qv.profile", std::ios::binary) << ToolBarsInOneRow();
    std::string output;
    const int32_t exitCode =
        Run({"-window", "-level", "levels/Sample.level", "-frames", "50", "-gfx", "gl", "-sound", "off",
             "-input-replay", std::string(QV_SOURCE_TESTS) + "/editor-random-rotate.txt", "-report-input",
             "-report-desktop", "-report-entity", "truck1", "-report-entity", "truck2"},
            output);
    if (exitCode == kTablesExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    size_t at = 0;
    for (const char* line :
         {"Qv: tree: Entities: /Root/truck1 selected\n", "Qv: tree: Entities: /Root/truck2 selected\n",
          "Qv: input: button 1 down at 141,76\n", "Qv: editor: Random rotate entity done: truck1 at ",
          "Qv: input: key 0x5a scan 0x2c down\n", "Qv: editor: Random rotate entity undone: truck1 at ",
          "Qv: desktop at frame 50:\n"})
    {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
    }
    // The step holds the two trucks and nothing else.
    const std::vector<tTurn> done = TurnsOf(output, "Random rotate entity", "done");
    const std::vector<tTurn> undone = TurnsOf(output, "Random rotate entity", "undone");
    ASSERT_EQ(done.size(), 2u) << output;
    ASSERT_EQ(undone.size(), 2u) << output;
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(done[i].name);
        EXPECT_EQ(done[i].name, i == 0 ? "truck1" : "truck2");
        EXPECT_EQ(undone[i].name, done[i].name);
        // The turn is the rotation done times the inverse of the one the undo gave back: about z only, and
        // by an angle that shows.
        const tTurn& a = done[i];
        const tTurn& b = undone[i];
        const float tx = -a.w * b.x + a.x * b.w - a.y * b.z + a.z * b.y;
        const float ty = -a.w * b.y + a.x * b.z + a.y * b.w - a.z * b.x;
        const float tz = -a.w * b.z - a.x * b.y + a.y * b.x + a.z * b.w;
        EXPECT_LT(std::abs(tx), 0.002f) << "turned about x";
        EXPECT_LT(std::abs(ty), 0.002f) << "turned about y";
        EXPECT_GT(std::abs(tz), 0.05f) << "not turned, or not turned back";
    }
    // The Edit menu at the last frame, and both trucks where they stood.
    const std::string tree = output.substr(at);
    EXPECT_NE(
        tree.find("    \"&Edit\"\n      [ ] \"Can't undo\" 57643\n      [ ] \"Redo Random rotate entity\" 57644\n"),
        std::string::npos)
        << tree;
    EXPECT_NE(output.find("Qv: entity truck1 at 58.02 36.00, alive\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: entity truck2 at 69.98 104.00, alive\n"), std::string::npos) << output;
}
