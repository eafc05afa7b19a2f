// Runs the built program as a user would: headless, in a fresh folder holding the sample data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
// The program's exit codes.
constexpr int32_t kExitOk = 0;
constexpr int32_t kExitBadCommandLine = 2;
constexpr int32_t kExitVideoError = 3;
constexpr int32_t kExitScreenshotFailed = 4;

std::string ReadAll(const fs::path& path) { return WorkFolderTest::ReadBytes(path.string()); }

class QvProcess : public SampleDataRun
{
protected:
    // The program's exit code; its output is kept in Output().
    int32_t Run(std::vector<std::string> arguments) { return SampleDataRun::Run(std::move(arguments), m_Output); }

    const std::string& Output() const { return m_Output; }

private:
    std::string m_Output;
};

TEST_F(QvProcess, RunsTenFramesAndSavesTheSettingsItMade)
{
    ASSERT_FALSE(fs::exists(Folder() / "Settings.ini"));
    EXPECT_EQ(Run({"-frames", "10", "-screenshot", "last.bmp"}), kExitOk) << Output();
    EXPECT_TRUE(fs::exists(Folder() / "Settings.ini"));
    EXPECT_TRUE(fs::exists(Folder() / "Local Settings.ini"));
    EXPECT_NE(ReadAll(Folder() / "Local Settings.ini").find("enablebump"), std::string::npos);
    EXPECT_TRUE(fs::exists(Folder() / "last.bmp"));
    // The renderer is taken down by the engine at exit.
    EXPECT_NE(ReadAll(Folder() / "logs" / "d3drender.log").find("- INFO: Closewindow OK\n"), std::string::npos);
}

TEST_F(QvProcess, StartsTheGameFromItsCommandLineAndRunsAHundredFrames)
{
    EXPECT_EQ(Run({"-frames", "100", "/Safe", "/Difficulty=2", "/name", "Red7", "/ip<10.0.0.1>"}), kExitOk)
        << Output();
    const std::string profile = ReadAll(Folder() / "config" / "Zelmor" / "Qv.profile");
    EXPECT_NE(profile.find("Difficulty=2"), std::string::npos) << profile;
    for (const char* key : {"Shadows=0", "DynamicDecals=0", "Fog=0", "TextureDetail=0", "ModelDetail=0",
                            "ParticleDetail=0"})
        EXPECT_NE(profile.find(key), std::string::npos) << key << "\n" << profile;
    EXPECT_EQ(Output().find("command line"), std::string::npos) << Output();
}

TEST_F(QvProcess, AGameSwitchWithAValueItCannotUseIsToldAndTheRunGoesOn)
{
    EXPECT_EQ(Run({"-frames", "3", "/ip", "10.0.0", "/Difficulty", "5"}), kExitOk) << Output();
    EXPECT_NE(Output().find("the command line's /ip needs an address of four numbers from 0 to 255, not \"10.0.0\""),
              std::string::npos)
        << Output();
    EXPECT_NE(Output().find("the command line's /Difficulty needs 0, 1 or 2, not \"5\""), std::string::npos)
        << Output();
}

// A setting that no code of the program makes: only the store's reading and writing carry it on.
constexpr const char* kMarkerSetting = "[: cNumberSetting]\n{\n\tStringID = \"CarriedMarker\"\n"
                                       "\tEditorHierarchyPath = \"Test\"\n\tValue = 7\n}\n";

TEST_F(QvProcess, ReportsTheDesktopAsTheLastFrameLeavesIt)
{
    const struct
    {
        const char* what;
        const char* settings; // null: none written
        std::vector<const char*> lines;
        const char* absent;
    } cases[] = {
        // The level editor as the start mode, which dresses the main frame with its menu, tool bars and status
        // bar; the render window is the main pane below the bars. The title names the level, none here. The
        // editor's query table, a hidden top-level window of its own, may be listed before the main window.
        {"the level editor as the start mode",
         "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 1\n}\n",
         {"Qv: desktop at frame 3:\n", "\nFrameworkWindow \"Qvandor - \" [", "  menu:\n    \"&File\"\n", "  dock:\n    main pane [0,225 ",
          "      row 0: \"File\"\n", "    status bar [", "  ZmRenderWindow \"RenderWindow\" id 59648 [6,250 "},
         nullptr},
        // The game, the player's front end: the render window over the whole client area as the main pane; the
        // program's own default, and a settings file may say so as well.
        {"the game as the start mode",
         "[: cNumberSetting]\n{\n\tStringID = \"StartAppMode\"\n\tEditorHierarchyPath = \"Stub/System\"\n\tValue = 0\n}\n",
         {"Qv: desktop at frame 3:\nFrameworkWindow \"Qv\" [", "  dock:\n    main pane [0,0 ", "    site left [0,0 0x",
          "  ZmRenderWindow \"RenderWindow\" id 59648 [6,25 "},
         "  menu:\n"},
        {"the game, the start mode's default",
         nullptr,
         {"Qv: desktop at frame 3:\nFrameworkWindow \"Qv\" [", "  dock:\n    main pane [0,0 ", "    site left [0,0 0x",
          "  ZmRenderWindow \"RenderWindow\" id 59648 [6,25 "},
         "  menu:\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove(Folder() / "Settings.ini");
        fs::remove(Folder() / "Local Settings.ini");
        if (c.settings != nullptr)
            WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), c.settings);
        EXPECT_EQ(Run({"-frames", "3", "-gfx", "null", "-report-desktop"}), kExitOk) << Output();
        for (const char* line : c.lines)
            EXPECT_NE(Output().find(line), std::string::npos) << line << "\n" << Output();
        if (c.absent != nullptr)
        {
            EXPECT_EQ(Output().find(c.absent), std::string::npos) << Output();
        }
        EXPECT_EQ(Output().find("desktop at the end"), std::string::npos) << Output();
    }
}

TEST_F(QvProcess, TheSecondStartReadsWhatTheFirstSaved)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Local Settings.ini").string(), kMarkerSetting);
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
    // Saved in the binary form by the first run, so the text written here is gone.
    const std::string first = ReadAll(Folder() / "Local Settings.ini");
    EXPECT_EQ(first.find("CarriedMarker"), std::string::npos);
    ASSERT_NE(first.find("carriedmarker"), std::string::npos);
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
    // Only the binary file the first run wrote can have handed the marker on.
    EXPECT_NE(ReadAll(Folder() / "Local Settings.ini").find("carriedmarker"), std::string::npos);
}

// The weapon settings are registered by the program's class lists before the game starts: they live through
// the start-up's load of the settings files, so the program plays with them and saves them, beside one that the
// file gave.
TEST_F(QvProcess, TheSettingsItsClassListsRegisterSurviveTheStartUpAndAreSaved)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(),
                                  "[: cNumberSetting]\n{\n\tStringID = \"LockDecayTime\"\n"
                                  "\tEditorHierarchyPath = \"GameLogic/WeaponSystem\"\n\tLocalState = 1\n\tValue = 7\n}\n");
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
    const std::string saved = ReadAll(Folder() / "Settings.ini");
    for (const char* key : {"minhitaccuracy", "randompeakaccuracymodifier", "rndmin", "rndmax", "enemyhpmult",
                            "lockdecaytime"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
}

TEST_F(QvProcess, ADamagedSettingsFileIsReportedAndKeptAndTheLocalFileStillCounts)
{
    const std::string damaged("\xAD\xA5\xFF\xFF", 4);
    std::ofstream(Folder() / "Settings.ini", std::ios::binary) << damaged;
    WorkFolderTest::WriteCrLfFile((Folder() / "Local Settings.ini").string(), kMarkerSetting);
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
    EXPECT_NE(Output().find("Settings.ini"), std::string::npos) << Output();
    EXPECT_NE(Output().find("kept as it is"), std::string::npos) << Output();
    EXPECT_EQ(ReadAll(Folder() / "Settings.ini"), damaged);
    EXPECT_NE(ReadAll(Folder() / "Local Settings.ini").find("carriedmarker"), std::string::npos);
}

TEST_F(QvProcess, FailuresToWriteAreReportedAndAMissingScreenshotEndsTheRunWithItsCode)
{
    // Saving the settings goes to a folder that does not exist: reported, the run itself is fine.
    fs::create_symlink("no-such-folder/Settings.ini", Folder() / "Settings.ini");
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
    EXPECT_NE(Output().find("the settings could not be saved"), std::string::npos) << Output();
    fs::remove(Folder() / "Settings.ini");

    EXPECT_EQ(Run({"-frames", "1", "-screenshot", "no-such-folder/last.bmp"}), kExitScreenshotFailed) << Output();
    EXPECT_NE(Output().find("the screenshot \"no-such-folder/last.bmp\" could not be written"), std::string::npos)
        << Output();
    // Something of that name that the picture cannot replace does not pass for it.
    fs::create_directories(Folder() / "taken.bmp" / "inside");
    EXPECT_EQ(Run({"-frames", "1", "-screenshot", "taken.bmp"}), kExitScreenshotFailed) << Output();
    EXPECT_NE(Output().find("could not be written"), std::string::npos) << Output();
}

TEST_F(QvProcess, AScreenshotTheDiskCannotHoldLeavesNoPieceOfAPicture)
{
    // A limit on the size of a file stands in for a full disk: writes beyond 256 KiB fail (the signal
    // such a write raises is ignored, so the program sees the failed write a full disk gives). The
    // settings, the logs and the output stay far below it; the picture of 800 x 600 does not.
    Platform::ChildProcessRun run;
    run.program = "/bin/bash";
    run.arguments = {"-c", "trap '' XFSZ; ulimit -f 256; exec \"$0\" -frames 1 -screenshot last.bmp", QV_PROGRAM};
    run.folder = Folder().string();
    run.outputFile = (Folder() / "full-disk-output.txt").string();
    int32_t exitCode = -1;
    std::string failure;
    ASSERT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
    const std::string output = ReadAll(run.outputFile);
    EXPECT_EQ(exitCode, kExitScreenshotFailed) << output;
    EXPECT_NE(output.find("the screenshot \"last.bmp\" could not be written"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(Folder() / "last.bmp"));
    EXPECT_FALSE(fs::exists(Folder() / "last.bmp.part"));
    EXPECT_TRUE(fs::exists(Folder() / "Settings.ini"));
}

TEST_F(QvProcess, EndsOnTheVideoErrorWithoutSavingSettingsWhenNoDeviceOpens)
{
    // An adapter the machine does not have: the renderer cannot start.
    std::ofstream(Folder() / "inf" / "td3doptions.inf", std::ios::binary) << "[OPTIONS]\r\n{\r\n\tAdapter = 7\r\n}\r\n";
    EXPECT_EQ(Run({"-frames", "10"}), kExitVideoError);
    EXPECT_NE(Output().find("[Error!] Unable to initialize video subsystem! \n Please update the driver of your "
                            "display adapter!"),
              std::string::npos)
        << Output();
    EXPECT_FALSE(fs::exists(Folder() / "Settings.ini"));
    EXPECT_FALSE(fs::exists(Folder() / "Local Settings.ini"));
}

TEST_F(QvProcess, RefusesAFrameCountItCannotUse)
{
    for (const char* bad : {"0", "-3", "ten", "12x"})
    {
        EXPECT_EQ(Run({"-frames", bad}), kExitBadCommandLine) << bad;
        EXPECT_NE(Output().find("-frames needs a whole number"), std::string::npos) << Output();
    }
    EXPECT_EQ(Run({"-frames"}), kExitBadCommandLine);
    EXPECT_FALSE(fs::exists(Folder() / "Settings.ini"));
}

// A command line the program cannot follow ends the run before a frame, with the reason: an unknown switch,
// a switch taken for a value, one given twice and a start camera the level does not have (which once
// started over the default camera with exit code 0). No picture is left named after a switch.
TEST_F(QvProcess, ACommandLineItCannotFollowIsNamedAndEndsTheRunWithItsCode)
{
    const std::string level = "levels/Sample.level";
    struct tCase
    {
        std::vector<std::string> arguments;
        const char* report;
    };
    const tCase cases[] = {
        {{"-frobnicate", "-frames", "5"}, "Qv: unknown switch \"-frobnicate\""},
        {{"-frames", "5", "-screenshot", "-gfx", "null"}, "Qv: -screenshot needs a value, not the switch -gfx"},
        {{"-frames", "5", "-frames", "6"}, "Qv: -frames is given twice"},
        {{"-gfx", "null", "-level", level, "-frames", "5", "-camera", "NoSuchCamera"},
         "Qv: the level has no camera entry named \"NoSuchCamera\" (-camera)"},
    };
    for (const tCase& c : cases)
    {
        EXPECT_EQ(Run(c.arguments), kExitBadCommandLine) << c.report << Output();
        EXPECT_NE(Output().find(c.report), std::string::npos) << Output();
        EXPECT_EQ(Output().find("Qv: world checksum"), std::string::npos) << Output();
    }
    EXPECT_FALSE(fs::exists(Folder() / "-gfx"));
}
} // namespace

TEST_F(QvProcess, WithoutADrawingDriverOpenGlTakesTheVideoErrorPath)
{
    // Mesa finds no driver to load: EGL has no display, so no context and no device.
    ::setenv("LIBGL_DRIVERS_PATH", (Folder() / "no-drivers").c_str(), 1);
    const int32_t code = Run({"-frames", "10"});
    ::unsetenv("LIBGL_DRIVERS_PATH");
    EXPECT_EQ(code, kExitVideoError) << Output();
    EXPECT_NE(Output().find("Qv: OpenGL cannot start: "), std::string::npos) << Output();
    EXPECT_NE(Output().find("[Error!] Unable to initialize video subsystem!"), std::string::npos) << Output();
    EXPECT_FALSE(fs::exists(Folder() / "Settings.ini"));

    // The recording device needs no driver.
    ::setenv("LIBGL_DRIVERS_PATH", (Folder() / "no-drivers").c_str(), 1);
    const int32_t recording = Run({"-frames", "1", "-gfx", "null"});
    ::unsetenv("LIBGL_DRIVERS_PATH");
    EXPECT_EQ(recording, kExitOk) << Output();
}

TEST_F(QvProcess, AWindowUnderXvfbTakesKeysClicksAndAResizeAndAnEndRequestEndsTheRunWithTheSettingsSaved)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("window-under-xvfb.sh");
    // A server that did not come up is no fault of the program's, but the run shows nothing then.
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: input: window "), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: input: button 1 down at 30,40"), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: input: key 0x42 scan 0x30 down"), std::string::npos) << output;
    EXPECT_NE(output.find("Qv: input: char 0xfc"), std::string::npos) << "an accented letter is typed" << output;
    EXPECT_NE(output.find("Qv: input: char 0x08"), std::string::npos) << "Backspace types its character" << output;
    EXPECT_NE(output.find("Qv: input: size 500x300"), std::string::npos) << output;
    const size_t inactive = output.find("Qv: application inactive at frame ");
    EXPECT_NE(inactive, std::string::npos) << "the focus went to another window" << output;
    EXPECT_NE(output.find("Qv: application active at frame ", inactive), std::string::npos) << "and came back" << output;
    // The window opened at the size it keeps unless someone resizes it: the one device reset is the
    // person's resize.
    const std::string log = ReadAll(Folder() / "logs" / "d3drender.log");
    EXPECT_NE(log.find("- INFO: Openwindow OK\n\n- INFO: Resizewindow\n"), std::string::npos) << log;
    EXPECT_NE(output.find("Qv: input: close"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(Folder() / "Settings.ini"));
}
