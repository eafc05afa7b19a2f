// The level editor's game view as the program draws it on OpenGL: the designers' key (the keypad's
// multiply, replayed as a person presses it) enters the editor, and the 3D view's pane of the screenshot
// shows the sample level from the game's camera with the view's name "Game" in its top left corner and
// the axis indicator in its bottom left corner. The pane, found by the program's desktop report, is
// compared with a committed PNG reference within the level pictures' tolerance
// (QV_LEVEL_WRITE_REFERENCE=<folder> writes it anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kGameViewDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                                "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";
constexpr int kGameViewChannelTolerance = 16;
constexpr double kGameViewShareAllowed = 0.002;
constexpr int kGameViewExitCodeNoVideo = 3;

struct tGameViewPane
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class QvEditorViewGameProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kGameViewDesignerSwitch);
        std::ofstream keys(Folder() / "keys.txt", std::ios::binary | std::ios::trunc);
        keys << "10 key 0x6a 0x37 down\n10 key 0x6a 0x37 up\n";
    }

    // The main pane's rectangle as the desktop report gives it.
    static bool FindPane(const std::string& output, tGameViewPane& pane)
    {
        const size_t at = output.find("    main pane [");
        if (at == std::string::npos)
            return false;
        return std::sscanf(output.c_str() + at, "    main pane [%d,%d %dx%d]", &pane.left, &pane.top, &pane.width,
                           &pane.height) == 4;
    }

    static TestSupport::tPicture Crop(const TestSupport::tPicture& whole, const tGameViewPane& pane)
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
    static int CountNear(const TestSupport::tPicture& picture, int cx, int cy, int half, int r, int g, int b)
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
};
} // namespace

TEST_F(QvEditorViewGameProcess, TheGameViewShowsItsNameAndItsAxisIndicatorOverTheLevel)
{
    std::string output;
    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "20", "-gfx", "gl", "-sound", "off",
                                  "-input-replay", "keys.txt", "-screenshot", "view.bmp", "-report-desktop"},
                                 output);
    if (exitCode == kGameViewExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture whole;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "view.bmp").string(), whole)) << output;
    tGameViewPane pane;
    ASSERT_TRUE(FindPane(output, pane)) << output;
    ASSERT_GT(pane.width, 100);
    ASSERT_GT(pane.height, 100);
    ASSERT_LE(pane.left + pane.width, whole.width);
    ASSERT_LE(pane.top + pane.height, whole.height);
    const TestSupport::tPicture view = Crop(whole, pane);

    // The name's glyphs start at 0.025 of the pane and are 16 pixels high, in 0xC3C3C3.
    const int labelX = int(0.025 * view.width);
    const int labelY = int(0.025 * view.height);
    EXPECT_GT(CountNear(view, labelX + 16, labelY + 8, 16, 0xC3, 0xC3, 0xC3), 20) << "the label \"Game\"";
    // The indicator's axes leave from 0.075, 0.925 of the pane, a twentieth of its width long at most.
    const int axisX = int(0.075 * view.width);
    const int axisY = int(0.925 * view.height);
    const int reach = view.width / 20 + 2;
    EXPECT_GT(CountNear(view, axisX, axisY, reach, 0xFF, 0x00, 0x00), 5) << "the red axis";
    EXPECT_GT(CountNear(view, axisX, axisY, reach, 0x00, 0xFF, 0x00), 5) << "the green axis";
    EXPECT_GT(CountNear(view, axisX, axisY, reach, 0x00, 0x00, 0xFF), 5) << "the blue axis";

    TestSupport::CompareWithReference(view, std::string(QV_SOURCE_TESTS) + "/references", "editor-view-game",
                                      "QV_LEVEL_WRITE_REFERENCE", {kGameViewChannelTolerance, kGameViewShareAllowed});
}
