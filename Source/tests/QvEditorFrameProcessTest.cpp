// The level editor entered from a running level by the designers' key (the keypad's multiply, replayed as
// a person would press it): the editor's menu, status bar, tool bars and dock sites dress the main window,
// and the game's clock stands still until the key takes the game back. On OpenGL the furniture is drawn
// around the 3D view into the picture and the game view shows its name and axis indicator (against committed
// PNG references, within the level pictures' tolerance; QV_LEVEL_WRITE_REFERENCE=<folder> writes them anew),
// and in a real window under a private X server a click on the drawn menu bar opens the "&View" menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                        "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";
// As the level pictures are compared.
constexpr int kChannelTolerance = 16;
constexpr double kShareAllowed = 0.002;
constexpr int kExitCodeNoVideo = 3;

class QvEditorFrameProcess : public SampleDataRun
{
  protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kDesignerSwitch);
    }

    void WriteReplay(const std::vector<int32_t>& frames)
    {
        std::ofstream file(Folder() / "keys.txt", std::ios::binary | std::ios::trunc);
        for (const int32_t frame : frames)
            file << frame << " key 0x6a 0x37 down\n" << frame << " key 0x6a 0x37 up\n";
        ASSERT_TRUE(file.good());
    }

    int32_t Play(int32_t frames, std::vector<std::string> more, std::string& output)
    {
        std::vector<std::string> arguments = {"-level", "levels/Sample.level", "-frames", std::to_string(frames),
                                              "-gfx", "null", "-sound", "off", "-input-replay", "keys.txt"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Run(arguments, output);
    }
};
} // namespace

TEST_F(QvEditorFrameProcess, TheDesignersKeyDressesTheMainWindowWithTheEditorsMenuBarsAndDockSites)
{
    WriteReplay({10});
    std::string output;
    ASSERT_EQ(Play(20, {"-report-desktop"}, output), 0) << output;
    // The frame's query table is a window of its own, made hidden before the main window's tree, whose
    // title names the level the editor shows; its client area is its template's 522 x 314.
    const size_t query = output.find("Qv: desktop at frame 20:\nFrameworkWindow \"Table editor\" [0,0 534x345] hidden\n");
    ASSERT_NE(query, std::string::npos) << output;
    const size_t desktop = output.find("\nFrameworkWindow \"Qvandor - levels/Sample.level\"", query);
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    for (const char* line : {
             "  menu:\n    \"&File\"\n      [ ] \"&New\\tCtrl+N\" 57600\n",
             // The Edit menu names the step Undo would take, or says there is none.
             "    \"&Edit\"\n      [ ] \"Can't undo\" 57643\n      [ ] \"Can't redo\" 57644\n",
             "      \"&Toolbar\"\n        [x] \"&File\" 32021\n        [x] \"&Tools\" 32022\n",
             "        [ ] \"&Camera\" 32025\n",
             "      [x] \"&Status Bar\" 59393\n",
             "    \"&Mode\"\n      [ ] \"&Place\\tP\" 32019\n",
             "  dock:\n",
             "    site top [",
             "      row 0: \"File\"\n      row 1: \"Tools\"\n      row 2: \"Direction\"\n",
             "    site bottom [",
             "    site left [",
             "    site right [",
             "    unplaced \"Camera\"\n",
             "    status bar [",
             "  FrameworkWindow \"Status\" id 59393 [",
         })
        EXPECT_NE(tree.find(line), std::string::npos) << line << "\n" << tree;
    // In the game no editor furniture is there.
    WriteReplay({});
    std::string plain;
    ASSERT_EQ(Play(20, {"-report-desktop"}, plain), 0) << plain;
    EXPECT_EQ(plain.find("  menu:\n"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("FrameworkWindow \"Status\""), std::string::npos) << plain;
}

// The clock stands still from frame 10 to frame 30: 20 of the 40 frames' 1/25 s are played. Entered and
// left twice, the editor gives the game back as often.
TEST_F(QvEditorFrameProcess, TheGamesClockStandsStillWhileTheEditorIsCurrent)
{
    const struct
    {
        std::vector<int32_t> frames;
        const char* gameTime;
    } cases[] = {
        {{10, 30}, "after 40 frames, 104 entities, game time 0.80 s"},
        {{5, 10, 20, 35}, "after 40 frames, 104 entities, game time 0.80 s"},
        {{}, "after 40 frames, 104 entities, game time 1.60 s"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gameTime);
        WriteReplay(c.frames);
        std::string output;
        ASSERT_EQ(Play(40, {}, output), 0) << output;
        EXPECT_NE(output.find(c.gameTime), std::string::npos) << output;
    }
}

// The sample level in the editor on OpenGL: the menu bar in its strip, the File, Tools and Direction bars
// docked along the top, the status bar at the bottom, and the 3D view's picture in the pane between.
TEST_F(QvEditorFrameProcess, TheEditorsFurnitureIsDrawnAroundTheThreeDViewOnOpenGl)
{
    WriteReplay({10});
    std::string output;
    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "20", "-gfx", "gl", "-sound", "off",
                                  "-input-replay", "keys.txt", "-screenshot", "editor.bmp"},
                                 output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "editor.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "editor-frame-sample",
                                      "QV_LEVEL_WRITE_REFERENCE", {kChannelTolerance, kShareAllowed});
}

// A person at a real window: the keypad's multiply enters the editor and a click on the drawn title opens the
// "&View" menu in the window's nested frames; Escape closes it and an end request ends the run.
TEST_F(QvEditorFrameProcess, InARealWindowAClickOnTheDrawnMenuBarOpensTheViewMenu)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("editor-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    for (const char* line : {"Qv: input: key 0x6a scan 0x37 down\n", "Qv: input: button 1 down at 93,9\n",
                             "Qv: opened: menu \"&View\"\n", "Qv: input: key 0x1b scan 0x01 down\n", "exit 0\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    // The menu opened in the editor, after the key.
    EXPECT_LT(output.find("Qv: input: key 0x6a"), output.find("Qv: opened: menu"));
}

namespace
{
// The main pane's rectangle as the desktop report gives it.
struct tEditorPane
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

bool FindEditorPane(const std::string& output, tEditorPane& pane)
{
    const size_t at = output.find("    main pane [");
    if (at == std::string::npos)
        return false;
    return std::sscanf(output.c_str() + at, "    main pane [%d,%d %dx%d]", &pane.left, &pane.top, &pane.width,
                       &pane.height) == 4;
}

TestSupport::tPicture CropToEditorPane(const TestSupport::tPicture& whole, const tEditorPane& pane)
{
    TestSupport::tPicture part;
    part.width = pane.width;
    part.height = pane.height;
    part.rgb.resize(size_t(pane.width) * size_t(pane.height) * 3);
    for (int y = 0; y < pane.height; ++y)
        for (int x = 0; x < pane.width * 3; ++x)
            part.rgb[(size_t(y) * size_t(pane.width)) * 3 + size_t(x)] =
                whole.rgb[(size_t(pane.top + y) * size_t(whole.width) + size_t(pane.left)) * 3 + size_t(x)];
    return part;
}

// Pixels within the box around (cx, cy) whose colour lies within 24 of (r, g, b) in every channel.
int CountEditorPixelsNear(const TestSupport::tPicture& picture, int cx, int cy, int half, int r, int g, int b)
{
    int count = 0;
    for (int y = std::max(cy - half, 0); y < std::min(cy + half, picture.height); ++y)
        for (int x = std::max(cx - half, 0); x < std::min(cx + half, picture.width); ++x)
        {
            const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
            count += std::abs(p[0] - r) <= 24 && std::abs(p[1] - g) <= 24 && std::abs(p[2] - b) <= 24 ? 1 : 0;
        }
    return count;
}
} // namespace

// The game view as the program draws it: the 3D view's pane of the screenshot (found by the desktop report)
// shows the level from the game's camera with the view's name "Game" in its top left corner and the axis
// indicator in its bottom left corner, against its own reference.
TEST_F(QvEditorFrameProcess, TheGameViewShowsItsNameAndItsAxisIndicatorOverTheLevel)
{
    WriteReplay({10});
    std::string output;
    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "20", "-gfx", "gl", "-sound", "off",
                                  "-input-replay", "keys.txt", "-screenshot", "view.bmp", "-report-desktop"},
                                 output);
    if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture whole;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "view.bmp").string(), whole)) << output;
    tEditorPane pane;
    ASSERT_TRUE(FindEditorPane(output, pane)) << output;
    ASSERT_GT(pane.width, 100);
    ASSERT_GT(pane.height, 100);
    ASSERT_LE(pane.left + pane.width, whole.width);
    ASSERT_LE(pane.top + pane.height, whole.height);
    const TestSupport::tPicture view = CropToEditorPane(whole, pane);

    // The name's glyphs start at 0.025 of the pane and are 16 pixels high, in 0xC3C3C3.
    const int labelX = int(0.025 * view.width);
    const int labelY = int(0.025 * view.height);
    EXPECT_GT(CountEditorPixelsNear(view, labelX + 16, labelY + 8, 16, 0xC3, 0xC3, 0xC3), 20) << "the label \"Game\"";
    // The indicator's axes leave from 0.075, 0.925 of the pane, a twentieth of its width long at most.
    const int axisX = int(0.075 * view.width);
    const int axisY = int(0.925 * view.height);
    const int reach = view.width / 20 + 2;
    EXPECT_GT(CountEditorPixelsNear(view, axisX, axisY, reach, 0xFF, 0x00, 0x00), 5) << "the red axis";
    EXPECT_GT(CountEditorPixelsNear(view, axisX, axisY, reach, 0x00, 0xFF, 0x00), 5) << "the green axis";
    EXPECT_GT(CountEditorPixelsNear(view, axisX, axisY, reach, 0x00, 0x00, 0xFF), 5) << "the blue axis";
    // The level's pictures' tolerance lets a name or an indicator go missing: the counts above catch that.
    TestSupport::CompareWithReference(view, std::string(QV_SOURCE_TESTS) + "/references", "editor-view-game",
                                      "QV_LEVEL_WRITE_REFERENCE", {kChannelTolerance, kShareAllowed});
}
