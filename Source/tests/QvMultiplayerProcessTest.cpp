// Plays multiplayer games of several copies of the built program over loopback: one hosts, the others join
// 127.0.0.1, each in a fresh folder holding its own copy of the sample data. Every wait is bounded; a
// child still running at the end is killed by its own id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"
#include "Platform/System/Thread.h"
#include "Source/tests/StrangerPeer.h"

namespace fs = std::filesystem;

namespace
{
// The children give up by themselves after this; the test waits a little longer. Four sanitized copies on a
// loaded machine take well over a minute.
constexpr int kChildTimeoutS = 240;
constexpr uint32_t kWaitMs = 300000;
constexpr uint32_t kHostWaitMs = 120000;
// The duel's bound: its rule decides it long before.
constexpr int32_t kDuelFrames = 3000;

struct Player
{
    std::unique_ptr<Platform::TemporaryDirectory> folder = std::make_unique<Platform::TemporaryDirectory>();
    Platform::ChildProcessId id = 0;
    int32_t exitCode = -1;
    std::string output;
    std::string OutputFile() const { return (fs::path(folder->GetPath()) / "qv-output.txt").string(); }
};

class QvMultiplayerProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (Player& player : m_Players)
            Platform::KillChildProcess(player.id);
    }

    void Start(std::vector<std::string> arguments)
    {
        Player& player = m_Players.emplace_back();
        ASSERT_FALSE(player.folder->GetPath().empty());
        fs::copy(QV_SAMPLE_DATA, player.folder->GetPath(), fs::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", (fs::path(player.folder->GetPath()) / "config").c_str(), 1);
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        arguments.insert(arguments.end(), {"-gfx", "null", "-sound", "off", "-mp-timeout",
                                           std::to_string(kChildTimeoutS)});
        run.arguments = std::move(arguments);
        run.folder = player.folder->GetPath();
        run.outputFile = player.OutputFile();
        std::string failure;
        player.id = Platform::StartChildProcess(run, &failure);
        ASSERT_NE(player.id, 0) << failure;
    }

    void WaitForAll()
    {
        for (Player& player : m_Players)
        {
            const bool ended = Platform::WaitChildProcess(player.id, kWaitMs, player.exitCode);
            if (!ended)
                Platform::KillChildProcess(player.id);
            player.id = 0;
            player.output = WorkFolderTest::ReadBytes(player.OutputFile());
            EXPECT_TRUE(ended) << player.output;
        }
    }

    // Whether the player's output came to hold the text within the time.
    static bool WaitForOutput(const Player& player, const std::string& text, uint32_t timeoutMs)
    {
        for (uint32_t waited = 0; waited < timeoutMs; waited += 500)
        {
            if (WorkFolderTest::ReadBytes(player.OutputFile()).find(text) != std::string::npos)
                return true;
            Platform::SleepThreadMs(500);
        }
        return false;
    }

    // Starts the host on a port the system chooses and answers that port once the host has printed it
    // (empty when it did not in time).
    std::string StartHost(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "/host");
        arguments.insert(arguments.end(), {"-mp-port", "0"});
        Start(std::move(arguments));
        const std::string start = "Qv: multiplayer hosting on port ";
        if (m_Players.empty() || !WaitForOutput(m_Players.front(), start, kHostWaitMs))
            return std::string();
        const std::string line = Line(WorkFolderTest::ReadBytes(m_Players.front().OutputFile()), start);
        static const std::regex number("Qv: multiplayer hosting on port ([1-9][0-9]*)");
        std::smatch found;
        return std::regex_match(line, found, number) ? found[1].str() : std::string();
    }

    // Frame -> checksum of the "Qv: multiplayer frame F checksum X" lines.
    static std::map<int, std::string> SyncPoints(const std::string& output)
    {
        std::map<int, std::string> points;
        static const std::regex line("Qv: multiplayer frame ([0-9]+) checksum ([0-9A-F]{8})");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
            points[std::stoi((*it)[1])] = (*it)[2];
        return points;
    }

    // The "Qv: multiplayer order at frame F: command C, N units" lines, in order.
    static std::vector<std::string> OrderLines(const std::string& output)
    {
        std::vector<std::string> lines;
        static const std::regex line("Qv: multiplayer order at frame [0-9]+: command [0-9]+, [0-9]+ units");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }

    static std::string Line(const std::string& output, const std::string& start)
    {
        const size_t at = output.find(start);
        return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
    }

    void PlayAndAgree(int32_t players)
    {
        const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players",
                                            std::to_string(players), "-mp-autoplay", "-frames", "100"});
        ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
        const char* names[] = {"B", "C", "D"};
        for (int32_t i = 1; i < players; ++i)
            Start({"/client", "/ip", "127.0.0.1", "/name", names[i - 1], "-mp-autoplay", "-frames", "100", "-mp-port",
                   port});
        WaitForAll();
        const std::map<int, std::string> first = SyncPoints(m_Players.front().output);
        EXPECT_EQ(first.size(), 20u) << m_Players.front().output;
        // Every player's two orders, carried out by every copy at one frame: the move its interface's router
        // built from the selection, the attack on a position.
        const std::vector<std::string> orders = OrderLines(m_Players.front().output);
        EXPECT_EQ(orders.size(), size_t(2 * players)) << m_Players.front().output;
        for (const Player& player : m_Players)
        {
            EXPECT_EQ(player.exitCode, 0) << player.output;
            EXPECT_EQ(SyncPoints(player.output), first) << player.output;
            EXPECT_EQ(OrderLines(player.output), orders) << player.output;
            EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
            EXPECT_EQ(Line(player.output, "Qv: units alive:"), Line(m_Players.front().output, "Qv: units alive:"));
            // Every player's greeting, to everybody, reaches every screen.
            const char* const senders[] = {"A", "B", "C", "D"};
            for (int32_t i = 0; i < players; ++i)
                EXPECT_NE(player.output.find(std::string("#c0,255,0#<") + senders[i] + ">#c255,255,255# ready"),
                          std::string::npos)
                    << senders[i] << "\n" << player.output;
        }
        EXPECT_FALSE(Line(m_Players.front().output, "Qv: units alive:").empty()) << m_Players.front().output;
    }

    // The host of a 100-frame unattended duel, its refusals of peers' datagrams and messages in its output.
    std::string StartDuelHostShowingRefusals(int32_t players)
    {
        ::setenv("QV_DEBUG_OUTPUT", "1", 1);
        const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players",
                                            std::to_string(players), "-mp-autoplay", "-frames", "100"});
        ::unsetenv("QV_DEBUG_OUTPUT");
        return port;
    }

    // Our own hostile player (Source/tests/peer) joins the game on the port and plays up to the frames.
    void StartHostilePlayer(const std::string& port, int32_t frames)
    {
        Player& player = m_Players.emplace_back();
        ASSERT_FALSE(player.folder->GetPath().empty());
        Platform::ChildProcessRun run;
        run.program = QV_HOSTILE_PLAYER;
        run.arguments = {(fs::path(QV_SAMPLE_DATA) / "inf" / "mplayer.inf").string(), port, "C",
                         std::to_string(frames), std::to_string(kChildTimeoutS)};
        run.folder = player.folder->GetPath();
        run.outputFile = player.OutputFile();
        std::string failure;
        player.id = Platform::StartChildProcess(run, &failure);
        ASSERT_NE(player.id, 0) << failure;
    }

    std::vector<Player> m_Players;
};
} // namespace

TEST_F(QvMultiplayerProcess, TwoPlayersPlayOneGameAndAgreeAtEverySyncPoint)
{
    PlayAndAgree(2);
}

TEST_F(QvMultiplayerProcess, FourPlayersPlayOneGameAndAgreeAtEverySyncPoint)
{
    PlayAndAgree(4);
}

// Each copy's fog is its own player's: the enemy is hidden on one copy while it is seen on the other. The
// duel's script brings the armies together, so lines of fire cross soldiers one copy does not see; the two
// copies once parted at frame 125, when a hidden soldier kept a stale pose on one of them.
TEST_F(QvMultiplayerProcess, TwoCopiesEachUnderItsOwnFogAgreeWhileTheArmiesMeet)
{
    const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2",
                                        "-mp-autoplay", "-frames", "300"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "300", "-mp-port", port});
    WaitForAll();
    const Player& host = m_Players.front();
    const std::map<int, std::string> points = SyncPoints(host.output);
    EXPECT_EQ(points.size(), 60u) << host.output;
    const std::string alive = Line(host.output, "Qv: units alive:");
    // The armies met: some fell.
    EXPECT_NE(alive, "Qv: units alive: team 0 2/2 team 1 25/25 team 4 11/11 team 5 10/10") << host.output;
    for (const Player& player : m_Players)
    {
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
        EXPECT_EQ(SyncPoints(player.output), points) << player.output;
        EXPECT_EQ(Line(player.output, "Qv: units alive:"), alive) << player.output;
    }
}

// Unattended, the default rule (every enemy unit destroyed) decides the duel long before its bound: every
// unit of the duel is one the enemy's unit AIs find, and its script brings the armies together and then
// hunts the last units of a side down wherever they stand. Once, frozen units kept both sides alive to the end.
TEST_F(QvMultiplayerProcess, TheDuelEndsByItsDefaultRuleWithOneTableOnBothCopies)
{
    const std::string frames = std::to_string(kDuelFrames);
    const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2",
                                        "-mp-autoplay", "-frames", frames});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", frames, "-mp-port", port});
    WaitForAll();
    const Player& host = m_Players.front();
    const std::string table = Line(host.output, "Qv: multiplayer results at frame");
    // Every team decided; one side won (its teams without units lost long before), the other lost whole.
    static const std::regex decided("Qv: multiplayer results at frame ([0-9]+): 0:lost 1:(won|lost) 2:(won|lost) "
                                    "3:(won|lost) 4:(won|lost) 5:(won|lost) 6:(won|lost);.*");
    std::smatch found;
    ASSERT_TRUE(std::regex_match(table, found, decided)) << host.output;
    EXPECT_LT(std::stoi(found[1].str()), kDuelFrames) << table;
    bool won[2] = {false, false};
    for (size_t team = 1; team <= 6; ++team)
        won[team <= 3 ? 0 : 1] = won[team <= 3 ? 0 : 1] || found[team + 1].str() == "won";
    EXPECT_NE(won[0], won[1]) << table;
    const std::map<int, std::string> points = SyncPoints(host.output);
    EXPECT_FALSE(points.empty()) << host.output;
    for (const Player& player : m_Players)
    {
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
        EXPECT_EQ(Line(player.output, "Qv: multiplayer results at frame"), table) << player.output;
        EXPECT_EQ(SyncPoints(player.output), points) << player.output;
        EXPECT_EQ(player.output.find("Qv: multiplayer end after " + frames + " frames"), std::string::npos)
            << player.output;
    }
    // The evaluation counts the battle's deaths, alike on both copies: each side lost some, and killed some.
    static const std::regex figures("Qv: multiplayer evaluation row [12]: team [14] [AB], [^\n]* ([0-9]+) killed, ([0-9]+) lost");
    std::vector<std::string> rows;
    for (auto it = std::sregex_iterator(host.output.begin(), host.output.end(), figures); it != std::sregex_iterator(); ++it)
    {
        rows.push_back(it->str());
        EXPECT_GT(std::stoi((*it)[1].str()), 0) << it->str();
        EXPECT_GT(std::stoi((*it)[2].str()), 0) << it->str();
    }
    EXPECT_EQ(rows.size(), 2u) << host.output;
    for (const std::string& line : rows)
        EXPECT_NE(m_Players[1].output.find(line), std::string::npos) << m_Players[1].output;
}

TEST_F(QvMultiplayerProcess, AUnitMovedOutsideTheLockStepIsADesyncThatEveryPlayerReports)
{
    const std::string port =
        StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2", "-frames", "100"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-frames", "100", "-mp-port", port, "-mp-desync-at", "30"});
    WaitForAll();
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const Player& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 5) << player.output;
        // Each names itself and the other, whose sum differed.
        const std::string names = i == 0 ? ": client 0 has [0-9A-F]{8}, client 1 has" : ": client 1 has [0-9A-F]{8}, client 0 has";
        EXPECT_TRUE(std::regex_search(player.output, std::regex("Qv: DESYNC at frame 30" + names))) << player.output;
    }
    // Each copy wrote its objects of that frame beside its run: the two differ in the moved unit alone.
    std::vector<std::vector<std::string>> reports;
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const std::string text = WorkFolderTest::ReadBytes(
            (fs::path(m_Players[i].folder->GetPath()) / ("desync-frame30-client" + std::to_string(i) + ".txt")).string());
        std::vector<std::string> lines;
        for (size_t at = 0, end = 0; at < text.size(); at = end + 1)
        {
            end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(at, end - at));
        }
        reports.push_back(lines);
    }
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_FALSE(reports[0].empty());
    ASSERT_EQ(reports[0].size(), reports[1].size());
    size_t differing = 0;
    for (size_t line = 0; line < reports[0].size(); ++line)
        differing += reports[0][line] != reports[1][line] ? 1 : 0;
    EXPECT_EQ(differing, 1u);
}

TEST_F(QvMultiplayerProcess, TheTimeLimitEndsTheGameAtOneFrameWithOneTableForEveryPlayer)
{
    // Rule 3: the map's one headquarters is team 1's, so when the time runs out the allied side wins.
    const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2",
                                        "-mp-autoplay", "-frames", "400", "-mp-conquer", "3", "-mp-time-limit", "2"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "400", "-mp-port", port,
           "-mp-time-limit", "2"});
    WaitForAll();
    const char* const results[] = {"team 1: #iMULTIPLAYER_YOU_ARE_VICTORIOUS#", "team 4: #iMULTIPLAYER_YOU_LOST#"};
    const std::string table = Line(m_Players.front().output, "Qv: multiplayer results at frame");
    EXPECT_NE(table.find(" 0:lost 1:won 2:won 3:won 4:lost 5:lost 6:lost;"), std::string::npos)
        << m_Players.front().output;
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const Player& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_EQ(Line(player.output, "Qv: multiplayer results at frame"), table) << player.output;
        EXPECT_EQ(Line(player.output, "Qv: multiplayer result for "), std::string("Qv: multiplayer result for ") + results[i])
            << player.output;
        EXPECT_NE(player.output.find(std::string("Qv: multiplayer result window: ") + (results[i] + 8)),
                  std::string::npos)
            << player.output;
        // The host's player hears of the enemy's defeat in the language's words; the beaten player's own
        // defeat is its result.
        EXPECT_EQ(player.output.find("Qv: multiplayer message: #c0,255,0#The enemy B is defeated") != std::string::npos,
                  i == 0)
            << player.output;
        // The game ended there, long before its last frame.
        EXPECT_EQ(player.output.find("Qv: multiplayer end after 400 frames"), std::string::npos) << player.output;
    }
}

TEST_F(QvMultiplayerProcess, APlayerWhoLeavesIsReportedAndTheOthersPlayOnAlike)
{
    const std::string port = StartHost(
        {"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "4", "-mp-autoplay", "-frames", "100"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "100", "-mp-port", port});
    Start({"/client", "/ip", "127.0.0.1", "/name", "C", "-mp-autoplay", "-frames", "50", "-mp-port", port});
    Start({"/client", "/ip", "127.0.0.1", "/name", "D", "-mp-autoplay", "-frames", "100", "-mp-port", port});
    WaitForAll();
    // The joiners' ids, and so their sides, follow the order in which they came in: C's team is the one
    // it was given. Its team goes to the first other team of its side (allied 1-3, axis 4-6).
    const std::string started = Line(m_Players[2].output, "Qv: multiplayer game started: 4 players, team ");
    static const std::regex teamOf("Qv: multiplayer game started: 4 players, team ([2-6]),.*");
    std::smatch found;
    ASSERT_TRUE(std::regex_match(started, found, teamOf)) << m_Players[2].output;
    const int32_t team = std::stoi(found[1].str());
    const int32_t ally = team <= 3 ? 1 : team == 4 ? 5 : 4;
    const std::map<int, std::string> first = SyncPoints(m_Players.front().output);
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const Player& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 0) << player.output;
        if (i == 2)
            continue;
        EXPECT_EQ(SyncPoints(player.output), first) << player.output;
        // Every screen says so in the language's words.
        EXPECT_NE(player.output.find("Qv: multiplayer message: C has left the game"), std::string::npos) << player.output;
        const std::string alive = Line(player.output, "Qv: units alive:");
        EXPECT_EQ(alive, Line(m_Players.front().output, "Qv: units alive:"));
        EXPECT_EQ(alive.find(" team " + std::to_string(team) + " "), std::string::npos) << team << ": " << alive;
        EXPECT_NE(alive.find(" team " + std::to_string(ally) + " "), std::string::npos) << ally << ": " << alive;
    }
    EXPECT_EQ(first.size(), 20u);
}

TEST_F(QvMultiplayerProcess, AJoinerThatHearsNothingMoreFromTheHostSaysTheConnectionIsLostAndEnds)
{
    const std::string port =
        StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2", "-frames", "100000"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-frames", "100000", "-mp-port", port});
    ASSERT_TRUE(WaitForOutput(m_Players[1], "Qv: multiplayer frame 20 checksum", kWaitMs))
        << WorkFolderTest::ReadBytes(m_Players[1].OutputFile());
    Platform::KillChildProcess(m_Players[0].id);
    m_Players[0].id = 0;
    Player& joiner = m_Players[1];
    const bool ended = Platform::WaitChildProcess(joiner.id, kWaitMs, joiner.exitCode);
    joiner.output = WorkFolderTest::ReadBytes(joiner.OutputFile());
    ASSERT_TRUE(ended) << joiner.output;
    joiner.id = 0;
    EXPECT_EQ(joiner.exitCode, 6) << joiner.output;
    EXPECT_NE(joiner.output.find("Qv: multiplayer: the connection to the game is lost"), std::string::npos)
        << joiner.output;
    EXPECT_NE(joiner.output.find("Qv: multiplayer disconnect window: #iMP_YOUDISCONNECTED#"), std::string::npos)
        << joiner.output;
}

TEST_F(QvMultiplayerProcess, AStrangersHelloTrickleAndFloodNeitherStallTheGameNorShiftItsSides)
{
    // The host's refusals reach its output: their lines show the flood's reports kept short.
    const std::string port = StartDuelHostShowingRefusals(2);
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    // The stranger comes first (client 1) and says nothing a player says; another floods garbage.
    QvStranger::cStrangerPeer stranger(uint16_t(std::stoi(port)));
    QvStranger::cStrangerPeer flooder(uint16_t(std::stoi(port)));
    ASSERT_TRUE(stranger.IsOpen() && flooder.IsOpen());
    stranger.Hello();
    Platform::SleepThreadMs(500);
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "100", "-mp-port", port});
    // At most 600 rounds of 200 ms while B plays: a trickle from the stranger, a flood from the other.
    for (int32_t round = 0; round < 600; ++round)
    {
        if (WorkFolderTest::ReadBytes(m_Players[1].OutputFile()).find("Qv: multiplayer end after") != std::string::npos)
            break;
        stranger.Trickle();
        flooder.Flood(200);
        Platform::SleepThreadMs(200);
    }
    WaitForAll();
    const Player& host = m_Players[0];
    const Player& joiner = m_Players[1];
    EXPECT_NE(host.output.find("Qv: multiplayer: client 1 sent no player record and is dropped at the start"),
              std::string::npos)
        << host.output;
    // B is the second player, so the host's enemy (axis, team 4), whatever id the stranger took.
    EXPECT_NE(joiner.output.find("Qv: multiplayer game started: 2 players, team 4,"), std::string::npos) << joiner.output;
    const std::map<int, std::string> points = SyncPoints(host.output);
    EXPECT_EQ(points.size(), 20u) << host.output;
    for (const Player& player : m_Players)
    {
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_EQ(SyncPoints(player.output), points) << player.output;
    }
    // Thousands of refused datagrams, a line a second per sender.
    size_t lines = 0;
    for (size_t at = host.output.find("Network: dropped"); at != std::string::npos;
         at = host.output.find("Network: dropped", at + 1))
        ++lines;
    EXPECT_GT(lines, 0u) << host.output;
    EXPECT_LT(lines, 400u) << host.output.substr(0, 4000);
}

TEST_F(QvMultiplayerProcess, AJoinerThatSearchesListsTheAnnouncedGameAndJoinsIt)
{
    // A port pair the system has free now: the session's, and the search's one above (the sample's
    // announcement goes to 127.255.255.255).
    uint16_t port = 0;
    for (int32_t tries = 0; tries < 20 && port == 0; ++tries)
    {
        QvStranger::cStrangerPeer probe(0);
        const uint16_t candidate = probe.GetLocalPort();
        QvStranger::cStrangerPeer above(uint16_t(candidate + 1), uint16_t(candidate + 1));
        if (candidate > 1024 && candidate < 65000 && above.GetLocalPort() == uint16_t(candidate + 1))
            port = candidate;
    }
    ASSERT_NE(port, 0);
    const std::string text = std::to_string(port);
    Start({"/host", "/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2", "-mp-autoplay",
           "-frames", "100", "-mp-port", text});
    ASSERT_TRUE(WaitForOutput(m_Players.front(), "Qv: multiplayer hosting on port " + text, kHostWaitMs))
        << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/name", "B", "-mp-search", "-mp-autoplay", "-frames", "100", "-mp-port", text});
    WaitForAll();
    const Player& joiner = m_Players[1];
    const std::string found = Line(joiner.output, "Qv: multiplayer found game 0: ");
    // The announcement names the game, its number and its map.
    EXPECT_EQ(found.rfind("Qv: multiplayer found game 0: Qvandor||23|Duel.level|", 0), 0u) << joiner.output;
    EXPECT_NE(found.find(" at 127.0.0.1"), std::string::npos) << joiner.output;
    const std::map<int, std::string> points = SyncPoints(m_Players.front().output);
    EXPECT_EQ(points.size(), 20u) << m_Players.front().output;
    for (const Player& player : m_Players)
    {
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_EQ(SyncPoints(player.output), points) << player.output;
    }
}

// A third player, a real one by every sign the session sees, puts a hand-over of the host's team into its
// own frame: once, every copy handed the host's army to another team at that frame, alike, so no check
// noticed. Only the host may hand a team over; the copies refuse it alike and play on.
TEST_F(QvMultiplayerProcess, AJoinersHandOverOfTheHostsTeamIsRefusedAndTheHostsArmyPlaysOn)
{
    const std::string port = StartDuelHostShowingRefusals(3);
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "100", "-mp-port", port});
    StartHostilePlayer(port, 100);
    WaitForAll();
    const Player& hostile = m_Players[2];
    EXPECT_EQ(hostile.exitCode, 0) << hostile.output;
    EXPECT_NE(hostile.output.find("hostile player: sent a hand-over of team 1"), std::string::npos) << hostile.output;
    const Player& host = m_Players[0];
    EXPECT_TRUE(std::regex_search(host.output, std::regex("Multiplayer: refused a cMsgClientDropped of client [12],")))
        << host.output;
    const std::map<int, std::string> points = SyncPoints(host.output);
    EXPECT_EQ(points.size(), 20u) << host.output;
    const std::string alive = Line(host.output, "Qv: units alive:");
    // The host's army is still its own: a hand-over would have left team 1 nobody. How many fell by the
    // last frame depends on when the copies' orders came in, so it is not counted.
    EXPECT_TRUE(std::regex_search(alive, std::regex(" team 1 [1-9][0-9]*/14 "))) << host.output;
    for (size_t i = 0; i < 2; ++i)
    {
        const Player& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_NE(player.output.find("Qv: multiplayer game started: 3 players"), std::string::npos) << player.output;
        EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
        EXPECT_EQ(SyncPoints(player.output), points) << player.output;
        EXPECT_EQ(Line(player.output, "Qv: units alive:"), alive) << player.output;
    }
}

// The time limit ends the duel: the allied host holds the map's headquarters and wins, the axis joiner loses;
// each copy shows the evaluation screen with the same two rows, each counting its headquarters at the end.
TEST_F(QvMultiplayerProcess, BothCopiesOfAnUnattendedDuelShowTheEvaluationWithARowPerTeam)
{
    const std::string port = StartHost({"/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2",
                                        "-mp-autoplay", "-frames", "400", "-mp-conquer", "3", "-mp-time-limit", "2",
                                        "-report-screens"});
    ASSERT_FALSE(port.empty()) << WorkFolderTest::ReadBytes(m_Players.front().OutputFile());
    Start({"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-autoplay", "-frames", "400", "-mp-port", port,
           "-mp-time-limit", "2", "-report-screens"});
    WaitForAll();
    const char* const results[] = {"#iMPEVALUATION_WON#", "#iMPEVALUATION_LOST#"};
    static const std::regex row("Qv: multiplayer evaluation row [0-9]+: [^\n]*");
    std::vector<std::string> hostRows;
    const std::string& hostOutput = m_Players.front().output;
    for (auto it = std::sregex_iterator(hostOutput.begin(), hostOutput.end(), row); it != std::sregex_iterator(); ++it)
        hostRows.push_back(it->str());
    ASSERT_EQ(hostRows.size(), 2u) << hostOutput;
    EXPECT_EQ(hostRows[0].rfind("Qv: multiplayer evaluation row 1: team 1 A, ", 0), 0u) << hostRows[0];
    EXPECT_EQ(hostRows[1].rfind("Qv: multiplayer evaluation row 2: team 4 B, ", 0), 0u) << hostRows[1];
    EXPECT_NE(hostRows[0].find(", 1/"), std::string::npos) << hostRows[0];
    // Counted in the world once both armies stand: the map's units with the default army, and the one
    // headquarters the allied side holds from the start to the end, nobody killed in two seconds.
    EXPECT_NE(hostRows[0].find(": team 1 A, 14 at start, 14 largest, 0 MP, 0 reinforcements, 0 killed, 0 lost, 1/1 HQs"),
              std::string::npos)
        << hostRows[0];
    EXPECT_NE(hostRows[1].find(": team 4 B, 8 at start, 8 largest, 0 MP, 0 reinforcements, 0 killed, 0 lost, 0/0 HQs"),
              std::string::npos)
        << hostRows[1];
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        const Player& player = m_Players[i];
        EXPECT_EQ(player.exitCode, 0) << player.output;
        EXPECT_NE(player.output.find(std::string("Qv: multiplayer evaluation shown: ") + results[i] + ", 2 rows"),
                  std::string::npos)
            << player.output;
        // The screen itself came up, after its rows were written.
        const size_t shown = player.output.find("Qv: screen MPEvaluationDialog shown at frame ");
        EXPECT_NE(shown, std::string::npos) << player.output;
        EXPECT_LT(player.output.find("Qv: multiplayer evaluation row 2: "), shown) << player.output;
        for (const std::string& line : hostRows)
            EXPECT_NE(player.output.find(line), std::string::npos) << player.output;
        EXPECT_EQ(player.output.find("DESYNC"), std::string::npos) << player.output;
    }
}
