// Two copies of the built program play the duel unattended over loopback to its end, and each shows the
// evaluation screen with a row for each of the two teams. Each copy plays in a fresh folder holding its own
// copy of the sample data; the host's port is the system's choice, so parallel tests never share one.
// Every wait is bounded; a child still running at the end is killed by its own id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/System/Thread.h"

namespace fs = std::filesystem;

namespace
{
constexpr int kEvaluationChildTimeoutS = 240;
constexpr uint32_t kEvaluationWaitMs = 300000;
constexpr uint32_t kEvaluationHostWaitMs = 120000;

struct tEvaluationPlayer
{
    std::unique_ptr<Platform::TemporaryDirectory> folder = std::make_unique<Platform::TemporaryDirectory>();
    Platform::ChildProcessId id = 0;
    int32_t exitCode = -1;
    std::string output;
    std::string OutputFile() const { return (fs::path(folder->GetPath()) / "qv-output.txt").string(); }
};

class QvMultiplayerEvaluationProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (tEvaluationPlayer& player : m_Players)
            Platform::KillChildProcess(player.id);
    }

    void Start(std::vector<std::string> arguments)
    {
        tEvaluationPlayer& player = m_Players.emplace_back();
        ASSERT_FALSE(player.folder->GetPath().empty());
        fs::copy(QV_SAMPLE_DATA, player.folder->GetPath(), fs::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (fs::path(player.folder->GetPath()) / "config").c_str(), 1);
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        arguments.insert(arguments.end(), {"-gfx", "null", "-sound", "off", "-report-screens", "-mp-timeout",
                                           std::to_string(kEvaluationChildTimeoutS)});
        run.arguments = std::move(arguments);
        run.folder = player.folder->GetPath();
        run.outputFile = player.OutputFile();
        std::string failure;
        player.id = Platform::StartChildProcess(run, &failure);
        ASSERT_NE(player.id, 0) << failure;
    }

    // The port the host printed, empty when it did not in time.
    std::string WaitForHostPort()
    {
        static const std::regex port("Qv: multiplayer hosting on port ([1-9][0-9]*)");
        for (uint32_t waited = 0; waited < kEvaluationHostWaitMs; waited += 500)
        {
            const std::string output = WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
            std::smatch found;
            if (std::regex_search(output, found, port))
                return found[1].str();
            Platform::SleepThreadMs(500);
        }
        return std::string();
    }

    void WaitForAll()
    {
        for (tEvaluationPlayer& player : m_Players)
        {
            const bool ended = Platform::WaitChildProcess(player.id, kEvaluationWaitMs, player.exitCode);
            if (!ended)
                Platform::KillChildProcess(player.id);
            player.id = 0;
            player.output = WorkFolderTest::ReadBytes(player.OutputFile());
            EXPECT_TRUE(ended) << player.output;
        }
    }

    static std::vector<std::string> Lines(const std::string& output, const std::regex& pattern)
    {
        std::vector<std::string> lines;
        for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }

    std::vector<tEvaluationPlayer> m_Players;
};
} // namespace

// The time limit ends the duel: the allied host holds the map's headquarters and wins, the axis joiner loses;
// both see the same two rows, each of them counting its headquarters at the end.
TEST_F(QvMultiplayerEvaluationProcess, BothCopiesOfAnUnattendedDuelShowTheEvaluationWithARowPerTeam)
{
    Start({"/host", "/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2", "-mp-autoplay",
           "-frames", "400", "-mp-conquer", "3", "-mp-time-limit", "2", "-mp-port", "0"});
    const std::string port = WaitForHostPort();
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "400", "-mp-port", port,
           "-mp-time-limit", "2"});
    WaitForAll();
    const char* const results[] = {"#iMPEVALUATION_WON#", "#iMPEVALUATION_LOST#"};
    static const std::regex row("Qv: multiplayer evaluation row [0-9]+: [^\n]*");
    const std::vector<std::string> hostRows = Lines(m_Players.front().output, row);
    ASSERT_EQ(hostRows.size(), 2u) << m_Players.front().output;
    EXPECT_EQ(hostRows[0].rfind("Qv: multiplayer evaluation row 1: team 1 A, ", 0), 0u) << hostRows[0];
    EXPECT_EQ(hostRows[1].rfind("Qv: multiplayer evaluation row 2: team 4 B, ", 0), 0u) << hostRows[1];
    EXPECT_NE(hostRows[0].find(", 1/"), std::string::npos) << hostRows[0];
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const tEvaluationPlayer& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_NE(player.output.find(std::string("Qv: multiplayer evaluation shown: ") + results[i] + ", 2 rows"),
                  std::string::npos)
            << player.output;
        // The screen itself came up over the front end's background, after the rows were written.
        const size_t shown = player.output.find("Qv: screen MPEvaluationDialog shown at frame ");
        EXPECT_NE(shown, std::string::npos) << player.output;
        EXPECT_LT(player.output.find("Qv: multiplayer evaluation row 2: "), shown) << player.output;
        EXPECT_EQ(Lines(player.output, row), hostRows) << player.output;
        EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
    }
}
