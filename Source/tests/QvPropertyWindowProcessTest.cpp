// A designer in the game opens a unit's property window as a person does: in the window, a click on an
// allied rifleman selects him and the designers' Ctrl+F10 opens the real property window on him, which the
// desktop report shows with his name and class. Without the click nothing is selected and no window
// opens. The same key over tank1, selected by a click as a person selects it, opens the tank's window over
// the game, drawn on OpenGL against a committed reference (QV_LEVEL_WRITE_REFERENCE=<folder> writes it
// anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
constexpr const char* kPropertyDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                                "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

// The view zoomed out and scrolled west, a click on tank1, then Ctrl+F10 (the window's pixels).
constexpr const char* kTankPropertyKeys = "0 motion 394 250 0 0\n40 key 0x22 0x51 down\n62 key 0x22 0x51 up\n"
                                          "70 key 0x25 0x4b down\n80 key 0x25 0x4b up\n83 motion 351 357 -43 107\n"
                                          "88 button left down 351 357\n88 button left up 351 357\n"
                                          "90 key 0x11 0x1d down\n91 key 0x79 0x44 down\n92 key 0x79 0x44 up\n"
                                          "93 key 0x11 0x1d up\n";
constexpr int kPropertyWindowNoVideo = 3;

class QvPropertyWindowProcess : public SampleDataRun
{
  protected:
    std::string Play(bool click)
    {
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kPropertyDesignerSwitch);
        AddCamera("CameraWide", "40, 24, 30");
        {
            std::ofstream file(Folder() / "keys.txt", std::ios::binary | std::ios::trunc);
            file << "0 motion 394 250 0 0\n8 motion 463 86 69 -164\n";
            if (click)
                file << "10 button left down 463 86\n10 button left up 463 86\n";
            file << "14 key 0x11 0x1d down\n15 key 0x79 0x44 down\n16 key 0x79 0x44 up\n17 key 0x11 0x1d up\n";
        }
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "24", "-window", "-gfx", "null", "-sound", "off",
                       "-camera", "CameraWide", "-input-replay", "keys.txt", "-report-desktop"},
                      output),
                  0)
            << output;
        const size_t desktop = output.find("Qv: desktop at frame 24:");
        EXPECT_NE(desktop, std::string::npos) << output;
        return desktop == std::string::npos ? std::string() : output.substr(desktop);
    }
};
} // namespace

TEST_F(QvPropertyWindowProcess, AClickedRiflemansCtrlF10OpensHisPropertyWindowInTheGame)
{
    const std::string clicked = Play(true);
    EXPECT_NE(clicked.find("\nFrameworkWindow \"Properties - redrifleman3\" ["), std::string::npos) << clicked;
    EXPECT_NE(clicked.find("  FrameworkWindow \"cSoldier ("), std::string::npos) << clicked;
    const std::string nothing = Play(false);
    EXPECT_EQ(nothing.find("\"Properties - "), std::string::npos) << nothing;
}

TEST_F(QvPropertyWindowProcess, TheSelectedTanksCtrlF10OpensItsWindowDrawnOverTheGameOnOpenGl)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kPropertyDesignerSwitch);
    std::ofstream(Folder() / "tank.txt", std::ios::binary) << kTankPropertyKeys;
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string output;
    ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", "100", "-window", "-gfx", "null", "-sound", "off",
                   "-input-replay", "tank.txt", "-report-desktop"},
                  output),
              0)
        << output;
    const size_t desktop = output.find("Qv: desktop at frame 100:");
    ASSERT_NE(desktop, std::string::npos) << output;
    const std::string tree = output.substr(desktop);
    for (const char* line : {"\nFrameworkWindow \"Properties - tank1\" [", "  FrameworkWindow \"cVehicle (",
                             "\"StringID\" \"\" \"tank1\" \"1\"\n", "\"Scale\" \"\" \"1,1,1\" \"1\"\n"})
        EXPECT_NE(tree.find(line), std::string::npos) << line << tree;

    const int32_t exitCode = Run({"-level", "levels/Sample.level", "-frames", "100", "-window", "-gfx", "gl", "-sound",
                                  "off", "-input-replay", "tank.txt", "-screenshot", "tank.bmp"},
                                 output);
    if (exitCode == kPropertyWindowNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture shown;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "tank.bmp").string(), shown)) << output;
    // The history line names the tank by its address, which differs between builds: its box is blanked.
    for (int32_t y = 0; y < std::min(shown.height, 22); ++y)
        for (int32_t x = 0; x < std::min(shown.width, 276); ++x)
            for (size_t channel = 0; channel < 3; ++channel)
                shown.rgb[(size_t(y) * size_t(shown.width) + size_t(x)) * 3 + channel] = 128;
    TestSupport::CompareWithReference(shown, std::string(QV_SOURCE_TESTS) + "/references", "property-window-tank1",
                                      "QV_LEVEL_WRITE_REFERENCE", {16, 0.002});
}
