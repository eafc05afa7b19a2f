// The level editor as the start mode, on the level the last run left in the profile: Ctrl+S, pressed as a
// person presses it, writes the level and its companions whole in their places, the title names the level,
// and no temporary file stays behind. On OpenGL the editor's picture after the save is compared with its
// committed reference (QV_LEVEL_WRITE_REFERENCE=<folder> writes it anew).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEditorStartMode =
    "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 1\n}\n";
constexpr int kEditorSaveChannelTolerance = 16;
constexpr double kEditorSaveShareAllowed = 0.002;
constexpr int kEditorSaveNoVideo = 3;

class QvEditorSaveProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kEditorStartMode);
        fs::create_directories(Folder() / "config" / "Zelmor");
        std::ofstream(Folder() / "config" / "Zelmor" / "Qv.profile", std::ios::binary)
            << "[Editor]\nLevelFileName=\"levels/Sample.level\"\n";
        fs::copy_file(std::string(QV_SOURCE_TESTS) + "/editor-save.txt", Folder() / "editor-save.txt");
    }

    std::string Read(const char* name) { return WorkFolderTest::ReadBytes((Folder() / name).string()); }
};
} // namespace

TEST_F(QvEditorSaveProcess, CtrlSInTheEditorWritesTheLevelItOpenedWholeInItsPlace)
{
    // Files the save writes again, each marked so that a save shows.
    for (const char* name : {"levels/Sample.level", "levels/Sample.res"})
        std::ofstream(Folder() / name, std::ios::binary | std::ios::app) << "\r\n";
    const std::string before = Read("levels/Sample.level");
    const std::string listBefore = Read("levels/Sample.res");
    const struct
    {
        const char* what;
        const char* replay;
        bool saved;
    } cases[] = {{"no key", nullptr, false}, {"Ctrl+S", "editor-save.txt", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"-frames", "40", "-gfx", "null", "-sound", "off", "-report-desktop"};
        if (c.replay != nullptr)
            arguments.insert(arguments.end(), {"-input-replay", c.replay});
        std::string output;
        ASSERT_EQ(Run(arguments, output), 0) << output;
        // The editor's hidden query table may be listed before the main window.
        const size_t desktop = output.find("Qv: desktop at frame 40:\n");
        ASSERT_NE(desktop, std::string::npos) << output;
        EXPECT_NE(output.find("\nFrameworkWindow \"Qvandor - levels/Sample.level\"", desktop), std::string::npos)
            << output;
        const std::string level = Read("levels/Sample.level");
        EXPECT_EQ(level != before, c.saved);
        if (c.saved)
        {
            // The world's own save, with what only it writes.
            EXPECT_NE(level.find("GameStarted"), std::string::npos);
            EXPECT_NE(Read("levels/Sample.res"), listBefore);
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder() / "levels"))
            EXPECT_EQ(entry.path().filename().string().find("~"), std::string::npos) << entry.path();
    }
}

// The editor's picture after Ctrl+S on OpenGL: the menu, the bars, the view with its "Last save" line.
TEST_F(QvEditorSaveProcess, TheEditorAfterASaveIsDrawnOnOpenGl)
{
    std::string output;
    const int32_t exitCode = Run({"-frames", "40", "-gfx", "gl", "-sound", "off", "-input-replay", "editor-save.txt",
                                  "-screenshot", "editor.bmp"},
                                 output);
    if (exitCode == kEditorSaveNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;
    TestSupport::tPicture actual;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "editor.bmp").string(), actual)) << output;
    TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", "editor-frame",
                                      "QV_LEVEL_WRITE_REFERENCE", {kEditorSaveChannelTolerance, kEditorSaveShareAllowed});
}

