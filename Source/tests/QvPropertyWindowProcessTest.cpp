// A designer in the game opens a unit's property window as a person does: in the window, a click on an
// allied rifleman selects him and the designers' Ctrl+F10 opens the real property window on him, which the
// desktop report shows with his name and class. Without the click nothing is selected and no window
// opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
constexpr const char* kPropertyDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                                "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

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
