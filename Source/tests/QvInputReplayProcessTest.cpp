// A person's recorded input played back into the program: through the window's own event queue (SDL's
// offscreen video, no display needed) or straight into the desktop without a window, at fixed frames and on
// the real clock. The keypad's multiply, with the designers' switch on, takes the game into the level editor
// and back, so the game clock stops in between: that the key arrived shows in the game time. Recording the
// replay gives the same file back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/System/ChildProcess.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
// The designers' keys act only with this setting on.
constexpr const char* kDesignerSwitch = "[: cNumberSetting]\n{\n\tStringID = \"FoldenWicker\"\n"
                                        "\tEditorHierarchyPath = \"debug\"\n\tValue = 1\n}\n";

// As a person's session would record it: the pointer, clicks, a held key typing, the wheel, and the keypad's
// multiply after frame 10 and after frame 30.
constexpr const char* kSession = "0 motion 200 150 4 -3\n"
                                 "4 motion 210 160 10 10\n"
                                 "5 button left down 210 160\n"
                                 "6 button left up 210 160\n"
                                 "10 key 0x6a 0x37 down\n"
                                 "10 key 0x6a 0x37 up\n"
                                 "12 key 0x41 0x1e down\n"
                                 "12 text 0x61\n"
                                 "13 key 0x41 0x1e repeat\n"
                                 "13 text 0x61\n"
                                 "14 key 0x41 0x1e up\n"
                                 "15 wheel -2\n"
                                 "16 text 0xe9\n"
                                 "20 button right down 300 200\n"
                                 "20 button right up 300 200\n"
                                 "30 key 0x6a 0x37 down\n"
                                 "30 key 0x6a 0x37 up\n";


class QvInputReplayProcess : public SampleDataRun
{
  protected:
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream file(Folder() / name, std::ios::binary | std::ios::trunc);
        file << text;
        ASSERT_TRUE(file.good()) << name;
    }
    std::string ReadFile(const std::string& name) { return WorkFolderTest::ReadBytes((Folder() / name).string()); }
};
} // namespace

TEST_F(QvInputReplayProcess, ARecordedSessionReachesTheProgramAsTheSameInputWithAWindowOrWithout)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* videoDriver; // SDL_VIDEODRIVER, or null
        bool designerSwitch;
        const char* gameTime; // as the last frame's line says it
    };
    const Case kCases[] = {
        {"the window on SDL's offscreen video, drawn by OpenGL", {"-window", "-gfx", "gl"}, "offscreen", true,
         "game time 0.80 s"},
        {"no window, drawn on nothing", {"-gfx", "null"}, nullptr, true, "game time 0.80 s"},
        {"the window, drawn on nothing, the switch off: the key does nothing", {"-window", "-gfx", "null"},
         "offscreen", false, "game time 1.60 s"},
    };
    Write("session.txt", std::string("# a person's session\n") + kSession);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The settings the run before saved hold the switch as well.
        fs::remove(Folder() / "Settings.ini");
        fs::remove(Folder() / "Local Settings.ini");
        fs::remove(Folder() / "record.txt");
        if (c.designerSwitch)
            WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kDesignerSwitch);
        const EnvironmentVariable video("SDL_VIDEODRIVER", c.videoDriver);
        std::vector<std::string> arguments = {"-level", "levels/Sample.level", "-frames", "40", "-sound", "off",
                                              "-input-replay", "session.txt", "-record-input", "record.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string output;
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == 3 && output.find("OpenGL cannot start") != std::string::npos)
        {
            std::printf("no OpenGL 4.5 context on this machine: the case is left out\n");
            continue;
        }
        ASSERT_EQ(exitCode, 0) << output;
        if (c.videoDriver != nullptr)
        {
            EXPECT_EQ(output.find("Qv: no window"), std::string::npos) << output;
        }
        EXPECT_NE(output.find("after 40 frames, 104 entities, " + std::string(c.gameTime)), std::string::npos) << output;
        EXPECT_EQ(ReadFile("record.txt"), kSession);
    }
}

// On the real clock (no -frames to fix the game's step) a replay is handed out as the frames come and the
// game plays on around it.
TEST_F(QvInputReplayProcess, ARealTimeRunInAWindowTakesTheReplayAndItsClockRuns)
{
    WorkFolderTest::WriteCrLfFile((Folder() / "Settings.ini").string(), kDesignerSwitch);
    Write("session.txt", kSession);
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    Platform::ChildProcessRun run;
    run.program = QV_PROGRAM;
    run.arguments = {"-level", "levels/Sample.level", "-gfx", "null", "-window", "-sound", "off",
                     "-input-replay", "session.txt", "-record-input", "record.txt"};
    run.folder = Folder().string();
    run.outputFile = (Folder() / "qv-output.txt").string();
    std::string failure;
    const Platform::ChildProcessId child = Platform::StartChildProcess(run, &failure);
    ASSERT_NE(child, 0) << failure;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    // The replay's last event is out once the record holds it; a loaded machine may take long to load.
    bool whole = false;
    int32_t exitCode = -1;
    bool ended = false;
    while (!whole && !ended && Clock::now() - started < std::chrono::seconds(180))
    {
        ended = Platform::WaitChildProcess(child, 100, exitCode);
        whole = ReadFile("record.txt") == kSession;
    }
    ASSERT_FALSE(ended) << "ended before the replay was out, code " << exitCode << "\n" << ReadFile("qv-output.txt");
    // Then two seconds more of play.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Platform::AskChildProcessToStop(child, false);
    ended = Platform::WaitChildProcess(child, 60000, exitCode);
    if (!ended)
        Platform::KillChildProcess(child);
    const std::string output = ReadFile("qv-output.txt");
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(exitCode, 0) << output;
    EXPECT_TRUE(whole) << ReadFile("record.txt");
    static const std::regex end("Qv: game time ([0-9.]+) s after ([0-9]+) frames");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(output, match, end)) << output;
    EXPECT_GT(std::stoi(match.str(2)), 30) << output;
    EXPECT_GT(std::stod(match.str(1)), 1.0) << "the clock ran on after the editor gave the game back\n" << output;
}

TEST_F(QvInputReplayProcess, ABadLineEndsTheRunBeforeItBeginsNamingTheFileAndLine)
{
    const struct
    {
        const char* text;
        const char* error;
    } kCases[] = {
        {"10 key 0x6a 0x37 down\n5 key 0x6a 0x37 up\n",
         "Qv: bad.txt:2: frame 5 comes after frame 10: the frames must not go back\n"},
        {"# fine\n1 motion 1 2 3\n", "Qv: bad.txt:2: \"motion\" takes X Y DX DY\n"},
        {"1 wheel 1000\n", "Qv: bad.txt:1: the wheel turns from -100 to 100 notches\n"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.text);
        Write("bad.txt", c.text);
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "5", "-gfx", "null", "-input-replay", "bad.txt"},
                      output),
                  2)
            << output;
        EXPECT_NE(output.find(c.error), std::string::npos) << output;
        EXPECT_EQ(output.find("world checksum"), std::string::npos) << output;
    }
    std::string output;
    EXPECT_EQ(Run({"-frames", "5", "-gfx", "null", "-input-replay", "missing.txt"}, output), 2) << output;
    EXPECT_NE(output.find("Qv: missing.txt: cannot be opened"), std::string::npos) << output;
}

TEST_F(QvInputReplayProcess, TheReportedEntityIsWhereTheLastFrameLeftItAliveOrDead)
{
    const struct
    {
        const char* name;
        const char* frames;
        const char* line;
    } kCases[] = {
        {"tank1", "40", "Qv: entity tank1 at 54.03 50.00, alive\n"},
        {"blueTank", "400", "Qv: entity blueTank at 56.09 105.36, dead\n"},
        {"nobody", "5", "Qv: entity nobody is not in the world\n"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.name);
        std::string output;
        ASSERT_EQ(Run({"-level", "levels/Sample.level", "-frames", c.frames, "-gfx", "null", "-report-entity", c.name},
                      output),
                  0)
            << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
    }
}
