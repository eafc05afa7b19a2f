// A level saved by the level editor without a change is the same battle as the level it opened: Ctrl+S,
// pressed as a person presses it in the editor over the sample level, writes the level in its place; the
// program then plays the written level to the sample's checksum at frame 400 and its victory in frame 404.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
constexpr const char* kSavedLevelEditorMode =
    "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 1\n}\n";

class QvEditorSavedLevelPlayProcess : public SampleDataRun
{
protected:
    void SetUp() override
    {
        SampleDataRun::SetUp();
        fs::create_directories(Folder() / "config" / "Zelmor");
        std::ofstream(Folder() / "config" / "Zelmor" / "Qv.profile", std::ios::binary)
            << "[Editor]\nLevelFileName=\"levels/Sample.level\"\n";
        fs::copy_file(std::string(QV_SOURCE_TESTS) + "/editor-save.txt", Folder() / "editor-save.txt");
    }

    // Ctrl+S in the editor; the start mode goes again so that the next run plays.
    void SaveInTheEditor()
    {
        const std::string before = WorkFolderTest::ReadBytes((Folder() / "levels/Sample.level").string());
        WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kSavedLevelEditorMode);
        std::string output;
        ASSERT_EQ(Run({"-frames", "40", "-gfx", "null", "-sound", "off", "-input-replay", "editor-save.txt"}, output), 0)
            << output;
        fs::remove(Folder() / "Settings.ini");
        ASSERT_NE(WorkFolderTest::ReadBytes((Folder() / "levels/Sample.level").string()), before) << output;
    }
};
} // namespace

TEST_F(QvEditorSavedLevelPlayProcess, ALevelSavedUnchangedInTheEditorPlaysTheSameBattle)
{
    SaveInTheEditor();
    const std::string level = WorkFolderTest::ReadBytes((Folder() / "levels/Sample.level").string());
    // What the load itself gave out is not written: the next load gives it out again as the first did.
    EXPECT_EQ(level.find("\tId = \"4"), std::string::npos);
    // The designer's own values come back as they were written: the wounded soldier's health.
    EXPECT_NE(level.find("Health = 0.4\r\n"), std::string::npos);
    const struct
    {
        const char* frames;
        const char* expected;
    } runs[] = {
        {"400", "Qv: world checksum D8A9E6C3 after 400 frames"},
        {"404", "Qv: mission ended: victory, state 1, in frame 404"},
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.frames);
        std::string output;
        ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", run.frames, "-gfx", "null", "-sound", "off"}, output), 0)
            << output;
        EXPECT_NE(output.find(run.expected), std::string::npos) << output;
    }
}
