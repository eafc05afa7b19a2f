// Runs the built program as a user would: headless, in a fresh folder holding the sample data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace
{
// The program's exit codes.
constexpr int32_t kExitOk = 0;
constexpr int32_t kExitBadCommandLine = 2;
constexpr int32_t kExitVideoError = 3;

std::string ReadAll(const fs::path& path) { return WorkFolderTest::ReadBytes(path.string()); }

class QvProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        fs::copy(QV_SAMPLE_DATA, m_Folder.GetPath(), fs::copy_options::recursive);
    }

    // The program's exit code; its output is kept in Output().
    int32_t Run(std::vector<std::string> arguments)
    {
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = std::move(arguments);
        run.folder = m_Folder.GetPath();
        run.outputFile = (Folder() / "qv-output.txt").string();
        int32_t exitCode = -1;
        std::string failure;
        EXPECT_TRUE(Platform::RunChildProcess(run, exitCode, &failure)) << failure;
        m_Output = ReadAll(run.outputFile);
        return exitCode;
    }

    fs::path Folder() const { return m_Folder.GetPath(); }
    const std::string& Output() const { return m_Output; }

private:
    Platform::TemporaryDirectory m_Folder;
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
    // The second start reads what the first one saved.
    EXPECT_EQ(Run({"-frames", "1"}), kExitOk) << Output();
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
} // namespace
