// The sample script setup as a player meets it: the setup files of GameLogic/ScriptSetups are read when the
// level loads, and the setup sample's tank, whose template names "Patrol", is sent east by the setup's timer.
// And a setup made as a designer makes one: in the level editor's "Script Setup" pane, edited by its
// property rows' lists and compiled there (the script assembler stands in for the compiler).
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace fs = std::filesystem;

namespace
{
class QvScriptSetupProcess : public SampleDataRun
{
protected:
    // The x of the reported tank, or -1 without its line.
    static double ReportedX(const std::string& output)
    {
        std::smatch match;
        static const std::regex line("Qv: entity scripted1 at ([0-9.]+) ([0-9.]+), alive");
        return std::regex_search(output, match, line) ? std::stod(match[1].str()) : -1.0;
    }

    std::string RunSetupSample()
    {
        std::string output;
        EXPECT_EQ(
            Run({"-level", "levels/SetupSample.level", "-frames", "300", "-gfx", "null", "-report-entity", "scripted1"},
                output),
            0)
            << output;
        return output;
    }
};

TEST_F(QvScriptSetupProcess, TheSetupsTimerSendsItsTankEastAndAMissingSetupLeavesItStanding)
{
    const std::string played = RunSetupSample();
    EXPECT_GT(ReportedX(played), 66.0) << played;
    EXPECT_EQ(played.find("Cannot Create"), std::string::npos) << played;

    ASSERT_TRUE(fs::remove(Folder() / "GameLogic" / "ScriptSetups" / "Patrol.inf"));
    const std::string missing = RunSetupSample();
    EXPECT_EQ(ReportedX(missing), 54.0) << missing;
    const std::string told = "Qv: the script setup \"Patrol\" is not there: its entity runs none\n";
    ASSERT_NE(missing.find(told), std::string::npos) << missing;
    EXPECT_EQ(missing.find(told, missing.find(told) + 1), std::string::npos) << missing;
}

TEST_F(QvScriptSetupProcess, ABrokenSetupFileIsToldWithItsLineAndTheOthersStillRun)
{
    std::ofstream(Folder() / "GameLogic" / "ScriptSetups" / "Broken.inf", std::ios::binary)
        << "[: cScriptSetup]\n{\n\tStringID = \"Broken\"\n\t[Elements *]\n";
    const std::string output = RunSetupSample();
    EXPECT_GT(ReportedX(output), 66.0) << output;
    static const std::regex told("Qv: GameLogic\\\\ScriptSetups\\\\Broken\\.inf:[0-9]+: ");
    EXPECT_TRUE(std::regex_search(output, told)) << output;
}
} // namespace

namespace
{
// The designers' switch, the setups written when the program ends, the assembler as the compiler and the
// Small sources in Scripts\Source\.
std::string SetupPaneSettings()
{
    const auto setting = [](const char* kind, const char* id, const char* section, const std::string& value) {
        return std::string("[: ") + kind + "]\n{\n\tStringID = \"" + id + "\"\n\tEditorHierarchyPath = \"" + section +
               "\"\n\tValue = " + value + "\n}\n";
    };
    return setting("cNumberSetting", "FoldenWicker", "debug", "1") +
           setting("cNumberSetting", "SaveScriptSetups", "Editor", "1") +
           setting("cStringSetting", "Compiler", "Script\\Setup", std::string("\"") + QV_TEST_AMXASM + "\"") +
           setting("cStringSettingDir", "SourcePath", "Script", "\"Scripts\\Source\\\"");
}

constexpr int kSetupPaneExitCodeNoVideo = 3;
// The replay's frames count those drawn inside its menus and boxes; the program's do not.
constexpr int kSetupPaneFrames = 160;
// After the compile, before the key leaves the editor.
constexpr int kSetupPanePictureFrame = 80;
// The pane's corner and size in the window's picture (its dock site beside the view, the status bar below).
constexpr int kSetupPaneLeft = 509;
constexpr int kSetupPaneTop = 225;
constexpr int kSetupPaneWidth = 279;
constexpr int kSetupPaneHeight = 324;

TestSupport::tPicture CutOut(const TestSupport::tPicture& whole, int left, int top, int width, int height)
{
    TestSupport::tPicture part;
    part.width = width;
    part.height = height;
    for (int y = top; y < top + height; ++y)
    {
        const auto row = whole.rgb.begin() + (ptrdiff_t(y) * whole.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + ptrdiff_t(width) * 3);
    }
    return part;
}
} // namespace

// The replay (editor-script-setup.txt) is a designer's hands: the designers' key, "&View" / "Script Setup",
// the root's "New Setup", "Gate" typed into "Create Script Setup", Return opens the new setup's property
// window; "Element(0)" takes a "ScriptEvent" from the class chooser, its ScriptName and FunctionName are
// the first of their lists (the source folder's scripts, the script's publics), its one event the first
// message class and number offered; then the setup's "Compile", and the key again.
TEST_F(QvScriptSetupProcess, ASetupMadeInThePaneAndEditedByItsListsCompilesAndIsSaved)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), SetupPaneSettings());
    fs::create_directories(Folder() / "Scripts" / "Source");
    std::ofstream(Folder() / "Scripts" / "Source" / "script.inc")
        << ".public main\nmain:\n  proc\n  zero.pri\n  retn\n";
    std::ofstream(Folder() / "Scripts" / "Source" / "Gate.sma")
        << ".public OnOpen\nOnOpen:\n  proc\n  zero.pri\n  retn\n";
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string output;
    const int32_t exitCode =
        Run({"-window", "-level", "levels/Sample.level", "-frames", std::to_string(kSetupPaneFrames), "-gfx", "gl",
             "-sound", "off", "-input-replay", std::string(QV_SOURCE_TESTS) + "/editor-script-setup.txt",
             "-report-input", "-screenshot-at", std::to_string(kSetupPanePictureFrame), "setup-pane.bmp"},
            output);
    if (exitCode == kSetupPaneExitCodeNoVideo && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(exitCode, 0) << output;

    // Each step in the order a person takes them, the compile last.
    size_t at = 0;
    for (const char* step :
         {"Qv: tree: Script Setup shown: ", "Qv: opened: pop-up menu: \"New Setup\"",
          "Qv: opened: dialog \"Create Script Setup\"", "Qv: tree: Script Setup: /Root/Gate selected",
          "Qv: property window: Properties - Gate shown", "Qv: opened: dialog \"Select a class\"",
          "Qv: property window: row \"ScriptName\"", "Qv: undo step: Property change done",
          "Qv: property window: row \"FunctionName\"", "Qv: undo step: Property change done",
          "Qv: opened: dialog \"Select a class\"", "Qv: property window: row \"ClassName\"",
          "Qv: undo step: Property change done", "Qv: property window: row \"ClassMessageType\"",
          "Qv: undo step: Property change done", "\"Compile\" at ", "Qv: editor: status \"Compile No Errors:Gate\"\n"})
    {
        at = output.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << output;
    }
    EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;

    // The setup's file, written when the program ended, holds what the lists gave.
    const std::string file = WorkFolderTest::ReadBytes((Folder() / "GameLogic" / "ScriptSetups" / "Gate.inf").string());
    // The first class with a message number the registry offers, and its first number.
    for (const char* held :
         {"StringID = Gate\r\n", "[: cScriptSetupElement]", "ScriptName = Gate\r\n", "FunctionName = OnOpen\r\n",
          "[: cScriptSetupCodeEvent]", "ClassName = cAISquad\r\n", "ClassMessageType = 0\r\n"})
        EXPECT_NE(file.find(held), std::string::npos) << held << "\n" << file;
    // The setup's program was compiled; the script compiled for its function list was taken away again.
    EXPECT_GT(fs::file_size(Folder() / "Scripts" / "Bins" / "Gate_SETUP.amx"), 0u);
    EXPECT_FALSE(fs::exists(Folder() / "Scripts" / "Bins" / "Gate.amx"));

    TestSupport::tPicture window;
    ASSERT_TRUE(TestSupport::ReadPicture((Folder() / "setup-pane.bmp").string(), window)) << output;
    ASSERT_GE(window.width, kSetupPaneLeft + kSetupPaneWidth);
    ASSERT_GE(window.height, kSetupPaneTop + kSetupPaneHeight);
    TestSupport::CompareWithReference(CutOut(window, kSetupPaneLeft, kSetupPaneTop, kSetupPaneWidth, kSetupPaneHeight),
                                      std::string(QV_SOURCE_TESTS) + "/references", "editor-script-setup",
                                      "QV_LEVEL_WRITE_REFERENCE", {16, 0.002});
}
