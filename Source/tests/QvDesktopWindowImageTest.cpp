// The program's drawn front end over the game on OpenGL: a window opened on the desktop (the script
// debugger's, shown by the settings) is drawn into the picture at its place, and the game around it is
// drawn as it is without the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr int kExitCodeNoVideo = 3;

std::string DebuggerSetting(const char* key)
{
    return std::string("[: cNumberSetting]\n{\n\tStringID = \"") + key +
           "\"\n\tEditorHierarchyPath = \"Script/Debugger\"\n\tValue = 1\n}\n";
}

class QvDesktopWindowImage : public SampleDataRun
{
protected:
    // The picture of the sample level at frame 30, with these settings.
    bool Picture(const std::string& settings, TestSupport::tPicture& picture)
    {
        std::filesystem::remove(Folder() / "Settings.ini");
        if (!settings.empty())
            WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), settings);
        std::filesystem::remove(Folder() / "level.bmp");
        std::string output;
        const int32_t exitCode =
            Run({"-gfx", "gl", "-level", "levels/Sample.level", "-frames", "30", "-screenshot", "level.bmp"}, output);
        if (exitCode == kExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
            return false;
        EXPECT_EQ(exitCode, 0) << output;
        EXPECT_TRUE(TestSupport::ReadPicture((Folder() / "level.bmp").string(), picture)) << output;
        return true;
    }

    static uint32_t At(const TestSupport::tPicture& picture, int x, int y)
    {
        const uint8_t* p = &picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

TEST_F(QvDesktopWindowImage, TheScriptDebuggersWindowIsDrawnOverTheGameAtItsPlace)
{
    TestSupport::tPicture plain;
    if (!Picture("", plain))
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    TestSupport::tPicture shown;
    ASSERT_TRUE(Picture(DebuggerSetting("Enabled") + DebuggerSetting("Visible"), shown));
    ASSERT_EQ(plain.width, shown.width);
    ASSERT_EQ(plain.height, shown.height);
    ASSERT_GT(plain.width, 700);
    // The debugger's window covers the screen's 640 x 480 from its top-left; the picture is the render
    // window's client area, 6 and 25 pixels further on. Inside it the front end's panes, outside it the game.
    int inside = 0;
    int changedInside = 0;
    int outside = 0;
    int changedOutside = 0;
    for (int y = 0; y < plain.height; y += 4)
        for (int x = 0; x < plain.width; x += 4)
        {
            const bool covered = x + 6 < 640 && y + 25 < 480;
            const bool changed = At(plain, x, y) != At(shown, x, y);
            (covered ? inside : outside) += 1;
            (covered ? changedInside : changedOutside) += changed ? 1 : 0;
        }
    EXPECT_GT(changedInside, inside * 9 / 10) << changedInside << " of " << inside;
    EXPECT_LT(changedOutside, outside / 100 + 1) << changedOutside << " of " << outside;
    EXPECT_EQ(At(shown, 200, 200), 0xFFFFFFu) << "the debugger's pane";
}
} // namespace
