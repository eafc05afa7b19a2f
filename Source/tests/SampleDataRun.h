// Runs the built program as a user would: in a fresh folder holding a copy of the sample data, with the
// maker's profile in that folder rather than the user's.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"

// An environment variable set (or, for null, unset) for the runs of one scope, unset after it.
struct EnvironmentVariable
{
    EnvironmentVariable(const char* name, const char* value) : m_Name(name)
    {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentVariable() { ::unsetenv(m_Name); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    const char* m_Name;
};

class SampleDataRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        std::filesystem::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), std::filesystem::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    }

    // The program's exit code; what it wrote goes to `output`.
    int32_t Run(std::vector<std::string> arguments, std::string& output)
    {
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = m_Folder.GetPath();
        run.outputFile = (Folder() / "qv-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        output = WorkFolderTest::ReadBytes(run.outputFile);
        return exitCode;
    }

    std::filesystem::path Folder() const { return m_Folder.GetPath(); }

    // A run that starts at the front end meets the start films first, and skips them as a person does:
    // Escape on the film screen, then the replay waits for the main menu and its later lines count their
    // frames from there. The skip takes the film screen's second of black.
    static constexpr int kStartFilmsSkipFrames = 27;
    static std::string SkippingStartFilms(const std::string& replay)
    {
        return "1 key 0x1b 0x01 down\n1 key 0x1b 0x01 up\n1 wait-screen MainMenu\n" + replay;
    }
    // The output of such a run with its screens' frames counted from the main menu, as its replay counts
    // them; the film screen's lines of the skip are checked and left out.
    static std::string FramesFromTheMenu(const std::string& output)
    {
        const std::string shown = "Qv: screen DummyMovie shown at frame 1\n";
        const std::string left = "Qv: screen DummyMovie left at frame " + std::to_string(kStartFilmsSkipFrames + 1) + "\n";
        const size_t shownAt = output.find(shown);
        const size_t leftAt = output.find(left);
        EXPECT_TRUE(shownAt != std::string::npos && leftAt != std::string::npos) << "the start films were not skipped\n"
                                                                                 << output;
        std::string result;
        const std::string prefix = "Qv: screen ";
        const std::string frame = " at frame ";
        size_t from = 0;
        while (from < output.size())
        {
            size_t end = output.find('\n', from);
            end = end == std::string::npos ? output.size() : end + 1;
            std::string line = output.substr(from, end - from);
            const size_t number = line.find(frame);
            if (from == shownAt || from == leftAt)
                line.clear();
            else if (line.rfind(prefix, 0) == 0 && number != std::string::npos)
                line = line.substr(0, number + frame.size()) +
                       std::to_string(std::atoi(line.c_str() + number + frame.size()) - kStartFilmsSkipFrames) + "\n";
            result += line;
            from = end;
        }
        return result;
    }

    // The window's size in the run folder's local settings, so that its client area is the whole 1024 x 768 of
    // the interface, pixel for pixel (the default window's 788 x 569 shows it scaled).
    void WholeInterfaceWindow()
    {
        std::string settings;
        int32_t number = 1;
        for (const auto& [key, value] : {std::pair{"sizex", 1036}, std::pair{"sizey", 799}})
            settings += "[: cNumberSetting]\r\n{\r\n_RefID = " + std::to_string(number++) + "\r\nStringID = \"" + key +
                        "\"\r\nEditorHierarchyPath = \"stub\\screensize\\\"\r\nViewState = 1\r\nLocalState = 0\r\n"
                        "Comment = \"\"\r\nValue = " + std::to_string(value) + "\r\n}\r\n";
        std::ofstream file(Folder() / "Local Settings.ini", std::ios::binary | std::ios::trunc);
        file << settings;
        ASSERT_TRUE(file.good());
    }

    // The first `from` of the copied sample level becomes `to`.
    void ReplaceInLevel(const std::string& from, const std::string& to)
    {
        const std::string path = (Folder() / "levels" / "Sample.level").string();
        std::string level = WorkFolderTest::ReadBytes(path);
        const size_t at = level.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        level.replace(at, from.size(), to);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << level;
        ASSERT_TRUE(file.good()) << path;
    }

    // The copied sample level's blue behaviour waits for the whole team, which never falls: the script does
    // not end the mission (whose end blocks the game) and the battle plays on, as pictures of its later
    // scenes need.
    void PlayOnPastTheMissionsEnd() { ReplaceInLevel("KillPercent = 50", "KillPercent = 100"); }

    // A start camera entry named `name` appended to the copied sample level at `position` ("x, y, z"),
    // looking along +y: the program starts over it when run with `-camera name`.
    void AddCamera(const std::string& name, const std::string& position)
    {
        std::ofstream level(Folder() / "levels" / "Sample.level", std::ios::binary | std::ios::app);
        level << "[: cEntity]\n{\n\t_RefID = " << m_NextCameraId++ << "\n\tStringID = \"" << name << "\"\n"
              << "\tEntityBaseName = StartCamera\n\tName = StartCamera\n\tOverrideModelName = \"\"\n\tActive = 1\n"
              << "\tPos = " << position << "\n\tRot = 0, 0, 0, 1\n\tScale = 1, 1, 1\n\tEditorHierarchyPath = \"\"\n"
              << "\n\t[ComponentArray *]\n\t{\n\t}\n}\n";
        ASSERT_TRUE(level.good()) << name;
    }

    // Whether the window scripts can run: they start a private X server and send it a person's input.
    static bool HasXvfb() { return std::filesystem::exists("/usr/bin/Xvfb") && std::filesystem::exists("/usr/bin/xdotool"); }

    // What a window script of Source/tests (ARGUMENTS after the program) printed, run in the run's folder.
    std::string RunUnderXvfb(const std::string& script, const std::vector<std::string>& arguments = {})
    {
        // The session bus library keeps a buffer to the end, and Mesa's software driver some blocks in
        // some runs; nothing of ours is in them.
        std::ofstream(Folder() / "leaks.supp") << "leak:libdbus-1.so\nleak:swrast_dri.so\n";
        ::setenv("LSAN_OPTIONS", ("suppressions=" + (Folder() / "leaks.supp").string()).c_str(), 1);
        Platform::ChildProcessRun run;
        run.program = "/bin/bash";
        run.arguments = {std::string(QV_SOURCE_TESTS) + "/" + script, QV_PROGRAM};
        run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
        run.folder = Folder().string();
        run.outputFile = (Folder() / "xvfb-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        ::unsetenv("LSAN_OPTIONS");
        return WorkFolderTest::ReadBytes(run.outputFile);
    }

private:
    Platform::TemporaryDirectory m_Folder;
    // Clear of the ids the level's own objects take.
    int32_t m_NextCameraId = 990;
};
