// The special-effect editor run as a person runs it: "-effect TankExplosion" with replayed keys. F5 goes on
// to the level editor, Space opens the effect system's property window, and leaving the effect editor (by F5
// or at the run's end) writes its settings file ("Gfx/Effects/EffectEditor.inf"), which a later run that
// starts in the effect editor (StartAppMode 2) reads back: its menu, its time slider over the tank
// explosion's two seconds and the property window that was open when the run before left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEffectWindowClosed = "[EffectEditor : cEffectAppMode]\r\n{\r\n\tVisibleEffectProperty = 0\r\n}\r\n";
constexpr const char* kStartInTheEffectEditor =
    "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 2\n}\n";

class QvEffectEditorProcess : public SampleDataRun
{
  protected:
    fs::path SettingsFile() const { return Folder() / "gfx" / "Effects" / "EffectEditor.inf"; }

    // Virtual key and scan code pressed and let go at each frame.
    void WriteReplay(const std::vector<std::pair<int32_t, const char*>>& presses)
    {
        std::ofstream file(Folder() / "keys.txt", std::ios::binary | std::ios::trunc);
        for (const auto& [frame, key] : presses)
            file << frame << " key " << key << " down\n" << frame << " key " << key << " up\n";
        ASSERT_TRUE(file.good());
    }

    static std::string Desktop(const std::string& output, int32_t frame)
    {
        const size_t at = output.find("Qv: desktop at frame " + std::to_string(frame) + ":\n");
        return at == std::string::npos ? std::string() : output.substr(at);
    }
};

constexpr const char* kSpace = "0x20 0x39";
constexpr const char* kF5 = "0x74 0x3f";
} // namespace

TEST_F(QvEffectEditorProcess, SpaceOpensTheEffectsWindowAndTheSettingsALaterRunReadsKeepIt)
{
    {
        std::ofstream(SettingsFile(), std::ios::binary) << kEffectWindowClosed;
    }
    // F5 alone: the level editor's menu; leaving, the effect editor wrote its settings, the window closed.
    WriteReplay({{10, kF5}});
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-effect", "TankExplosion", "-frames", "15", "-input-replay",
                   "keys.txt", "-report-desktop"},
                  output),
              0)
        << output;
    std::string desktop = Desktop(output, 15);
    ASSERT_FALSE(desktop.empty()) << output;
    EXPECT_NE(desktop.find("      [ ] \"&New\\tCtrl+N\" 57600"), std::string::npos) << desktop;
    EXPECT_EQ(desktop.find("\"&New\" 29506"), std::string::npos) << desktop;
    EXPECT_EQ(desktop.find("Properties - (cEffectSystem)"), std::string::npos) << desktop;
    std::string settings = WorkFolderTest::ReadBytes(SettingsFile().string());
    for (const char* line : {"[EffectEditor : cEffectAppMode]\r\n", "\tVisibleEffectProperty = 0\r\n",
                             "\t[EditorCtrl : cEditorCtrl]\r\n", "[EffectPreview : cEffectPreview]\r\n",
                             "\tName = TankExplosion\r\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;

    // Space: the window opens over the preview, and the run's end records it open.
    WriteReplay({{10, kSpace}});
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-effect", "TankExplosion", "-frames", "15", "-input-replay",
                   "keys.txt", "-report-desktop"},
                  output),
              0)
        << output;
    desktop = Desktop(output, 15);
    for (const char* line : {"  menu:\n    \"&File\"\n      [ ] \"&New\" 29506\n", "    \"Panel\"\n",
                             "    site bottom [", "      row 0: \"TimeSlider\"\n",
                             "    Vorn::CTimeSlider \"TimeSlider\" id 29900 [", "FrameworkWindow \"Properties - (cEffectSystem)\""})
        EXPECT_NE(desktop.find(line), std::string::npos) << line << "\n" << desktop;
    settings = WorkFolderTest::ReadBytes(SettingsFile().string());
    EXPECT_NE(settings.find("\tVisibleEffectProperty = 1\r\n"), std::string::npos) << settings;

    // A run that starts in the effect editor reads them: the tank explosion's two seconds on the slider and
    // the property window that was open.
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kStartInTheEffectEditor);
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-frames", "5", "-report-desktop"}, output), 0) << output;
    desktop = Desktop(output, 5);
    for (const char* line : {"      [ ] \"&New\" 29506\n", "      FrameworkWindow \"2.0000\" id 2 [",
                             "FrameworkWindow \"Properties - (cEffectSystem)\""})
        EXPECT_NE(desktop.find(line), std::string::npos) << line << "\n" << desktop;
}
