// The level editor's edit-info and log windows as a person opens them, through the program: in a window on
// SDL's offscreen video a replayed session of set frames enters the editor by the designers' key,
// picks the move tool by M, clicks the tank (where the editor said it shows) and opens "Edit Info" from the
// "&View" menu; another opens "&Log window" there. The desktop the run leaves shows each window with what it
// should hold, and each picture, drawn on OpenGL, is compared with a committed PNG reference
// (QV_LEVEL_WRITE_REFERENCE=<folder> writes them anew; look at them before committing).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kInfoDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                            "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";
// As the level pictures are compared.
constexpr int kInfoChannelTolerance = 16;
constexpr double kInfoShareAllowed = 0.002;
constexpr int kInfoExitCodeNoVideo = 3;

// The pointer rests in the view; the keypad's multiply enters the editor and M picks the move tool, whose
// idle frames tell where the tank's foot shows.
constexpr const char* kEnterAndMove = "0 motion 400 300 0 0\n"
                                      "10 key 0x6a 0x37 down\n10 key 0x6a 0x37 up\n"
                                      "12 key 0x4d 0x32 down\n12 text 0x6d\n12 key 0x4d 0x32 up\n";
// The "&View" menu's title and, 17 pixels apart below it, its items "&Log window" and "Edit Info".
constexpr int kViewMenuX = 97;
constexpr int kViewMenuY = 9;
constexpr int kItemX = 137;
constexpr int kLogWindowY = 207;
constexpr int kEditInfoY = 224;

class QvEditorInfoProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kInfoDesignerSwitch);
    }

    // A click as a person's: the pointer comes a frame before the press, the release a frame after it (a
    // press and a release in one frame select nothing in the move tool).
    static std::string Click(int frame, int x, int y)
    {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return std::to_string(frame) + " motion " + at + " 0 0\n" + std::to_string(frame + 1) + " button left down " +
               at + "\n" + std::to_string(frame + 2) + " button left up " + at + "\n";
    }

    // The session in a window until its last frame; false when the machine has no OpenGL (the run then
    // draws nothing to compare).
    bool RunSession(const std::string& replay, int frames, const std::vector<std::string>& more, std::string& output)
    {
        std::ofstream(Folder() / "session.txt", std::ios::binary | std::ios::trunc) << replay;
        std::vector<std::string> arguments = {
            "-window", "-level", "levels/Sample.level", "-frames",     std::to_string(frames), "-gfx", "gl",
            "-sound",  "off",    "-input-replay",       "session.txt", "-report-input"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == kInfoExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            return false;
        EXPECT_EQ(exitCode, 0) << output;
        return true;
    }

    void ComparePicture(const char* file, const char* reference, const std::string& output)
    {
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / file).string(), actual)) << output;
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", reference,
                                          "QV_LEVEL_WRITE_REFERENCE", {kInfoChannelTolerance, kInfoShareAllowed});
    }
};
} // namespace

// The tank clicked in the move tool is what "Edit Info" shows: its place, turn and scale in the Entity group
// and its name, beside the camera and the cursor; then the run ends by itself, without the quit question.
TEST_F(QvEditorInfoProcess, EditInfoFromTheViewMenuShowsTheClickedTank)
{
    std::string output;
    if (!RunSession(kEnterAndMove, 16, {"-report-entity", "tank1"}, output))
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    // The first place it shows in: leaving the editor at the end gives the view the whole window.
    const size_t shows = output.find("Qv: editor: tank1 shows at ");
    ASSERT_NE(shows, std::string::npos) << output;
    int footX = 0;
    int footY = 0;
    ASSERT_EQ(std::sscanf(output.c_str() + shows, "Qv: editor: tank1 shows at %d %d", &footX, &footY), 2) << output;

    // The run saved its bars' places in the profile, and a start from a saved profile lays them out apart
    // from a first start: the session starts as the look did.
    std::filesystem::remove_all(Folder() / "config");
    // The body stands a little above its foot.
    const std::string session =
        kEnterAndMove + Click(14, footX, footY - 8) + Click(18, kViewMenuX, kViewMenuY) + Click(22, kItemX, kEditInfoY);
    ASSERT_TRUE(
        RunSession(session, 32, {"-report-entity", "tank1", "-report-desktop", "-screenshot", "info.bmp"}, output));
    size_t at = 0;
    for (const char* line : {"Qv: editor: first selected tank1\n", "Qv: opened: menu \"&View\"\n",
                             "Qv: input: button 1 up at 137,224\n", "Qv: desktop at frame 32:\n"})
    {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
    }
    const std::string desktop = output.substr(at);
    for (const char* line : {"      [x] \"Edit Info\" 32835\n", "\"54.033", "\"50.000", "\"Tank\""})
        EXPECT_NE(desktop.find(line), std::string::npos) << line << "\n" << desktop;
    EXPECT_EQ(output.find("Are you sure you want to quit?"), std::string::npos) << output;
    ComparePicture("info.bmp", "editor-info-tank", output);
}

// "&Log window" shows the docked log window on the program's channel, its lines at the bottom.
TEST_F(QvEditorInfoProcess, TheLogWindowFromTheViewMenuIsDockedOnTheProgramsChannel)
{
    const std::string session =
        std::string(kEnterAndMove) + Click(14, kViewMenuX, kViewMenuY) + Click(18, kItemX, kLogWindowY);
    std::string output;
    if (!RunSession(session, 28, {"-report-desktop", "-screenshot", "log.bmp"}, output))
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    const size_t desktop = output.find("Qv: desktop at frame 28:\n");
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    EXPECT_NE(tree.find("      [x] \"&Log window\" 32832\n"), std::string::npos) << tree;
    const size_t window = tree.find("  FrameworkWindow \"Log\" id 12005 [");
    ASSERT_NE(window, std::string::npos) << tree;
    const std::string line = tree.substr(window, tree.find('\n', window) - window);
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
    ComparePicture("log.bmp", "editor-log-window", output);
}
