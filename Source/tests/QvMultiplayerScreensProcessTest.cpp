// Two people meet on the multiplayer screens, each in a program of his own (SDL's offscreen video, the
// clicks and keys recorded, each in a fresh folder with the sample data): Ann hosts "Duel night" with the
// password "pw", picks the map and writes a line; Bob waits for the game to be listed, joins it with the
// password, takes the Axis and greets her. Both end on the game setup screen with both rows; a third
// player typing the password in the wrong case is told so and stays out. Loopback only; every wait is
// bounded and a child still running at the end is killed by its own id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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
constexpr uint32_t kScreensWaitMs = 240000;
constexpr uint32_t kHostStartMs = 120000;

// A replay written as a person's steps: clicks on points of the interface's 1024 x 768 (the window's
// picture is 788 x 569), typed text, keys and the waits for the other program.
class cScreensReplay
{
public:
    void Click(int x, int y)
    {
        const int px = x * 788 / 1024;
        const int py = y * 569 / 768;
        // The pointer arrives and moves once more: without a drawn frame the widget under it is found on a move.
        Line("motion " + std::to_string(px) + " " + std::to_string(py) + " 0 0", 2);
        Line("motion " + std::to_string(px + 1) + " " + std::to_string(py) + " 0 0", 1);
        Line("button left down " + std::to_string(px + 1) + " " + std::to_string(py), 1);
        Line("button left up " + std::to_string(px + 1) + " " + std::to_string(py), 2);
    }
    // A press held while the pointer moves to the other point, let go there.
    void Drag(int x0, int y0, int x1, int y1)
    {
        const std::string from = std::to_string(x0 * 788 / 1024) + " " + std::to_string(y0 * 569 / 768);
        const std::string to = std::to_string(x1 * 788 / 1024) + " " + std::to_string(y1 * 569 / 768);
        Line("motion " + from + " 0 0", 2);
        Line("button left down " + from, 8);
        Line("motion " + to + " 0 0", 2);
        Line("button left up " + to, 4);
    }
    void Type(const std::string& text)
    {
        for (const char c : text)
        {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", unsigned(uint8_t(c)));
            Line(std::string("text ") + code, 1);
        }
    }
    void Key(const char* code, const char* scan)
    {
        Line(std::string("key ") + code + " " + scan + " down", 0);
        Line(std::string("key ") + code + " " + scan + " up", 1);
    }
    // The field's text goes and the new one comes, ended by Enter.
    void Retype(const std::string& text)
    {
        for (int i = 0; i < 30; ++i)
            Key("0x08", "0x0e");
        Type(text);
        Key("0x0d", "0x1c");
    }
    void WaitScreen(const char* screen) { Line(std::string("wait-screen ") + screen, 2); }
    void WaitWidget(const char* screen, const char* widget)
    {
        Line(std::string("wait-widget ") + screen + " " + widget, 2);
    }
    void WaitRows(const char* screen, const char* list, int rows)
    {
        Line(std::string("wait-rows ") + screen + " " + list + " " + std::to_string(rows), 2);
    }
    void Pause(int frames) { m_Frame += frames; }
    const std::string& Text() const { return m_Text; }

private:
    void Line(const std::string& event, int frames)
    {
        m_Text += std::to_string(m_Frame) + " " + event + "\n";
        m_Frame += frames;
    }
    int m_Frame = 7;
    std::string m_Text;
};

// The screens' buttons and fields, by their centres in the sample's layout.
void ToMultiplayerMenu(cScreensReplay& replay, const std::string& name)
{
    // Escape skips the start films.
    replay.Key("0x1b", "0x01");
    replay.WaitScreen("MainMenu");
    replay.Click(512, 368); // the main menu's Multiplayer
    replay.WaitScreen("MultiplayerMenu");
    replay.Click(512, 274); // the name
    replay.Retype(name);
}

std::string HostReplay()
{
    cScreensReplay replay;
    ToMultiplayerMenu(replay, "Ann");
    replay.Click(512, 328); // CreateGame
    replay.WaitScreen("StartServerDialog");
    replay.Click(512, 274);
    replay.Retype("Duel night");
    replay.Click(512, 314);
    replay.Retype("pw");
    replay.Click(512, 378); // Start
    replay.WaitScreen("GameSetupDialog");
    replay.Click(700, 128); // the map list's first row: the duel
    // The line goes once the others had time to come in; the host goes on until its frames are run.
    replay.Pause(2400);
    replay.Click(270, 680);
    replay.Type("hello Bob");
    replay.Key("0x0d", "0x1c");
    return replay.Text();
}

std::string JoinerReplay(const std::string& name, const std::string& password, bool joins)
{
    cScreensReplay replay;
    ToMultiplayerMenu(replay, name);
    replay.Click(512, 378); // JoinGame
    replay.WaitScreen("JoinGameDialog");
    replay.WaitRows("JoinGameDialog", "GameList", 1);
    replay.Click(300, 118); // the listed game
    replay.Click(840, 554); // Join
    replay.WaitScreen("PasswordDialog");
    replay.Click(512, 364);
    replay.Type(password);
    replay.Key("0x0d", "0x1c");
    if (!joins)
        return replay.Text();
    replay.WaitScreen("GameSetupDialog");
    replay.Click(285, 132); // the own side: to the Axis
    replay.Pause(30);
    replay.Click(270, 680);
    replay.Type("hi Ann");
    replay.Key("0x0d", "0x1c");
    return replay.Text();
}

// The army set-up on the map Hill: the host picks it, waits for the joiner and freezes; each buys the one
// unit of his side's pool on the army screen (the Allied a medic, the Axis a rifleman), is done there and
// says he is ready; the host, who chose the time limit before freezing, starts.
void BuyTheArmy(cScreensReplay& replay)
{
    replay.WaitScreen("Management");
    replay.Pause(60);
    replay.Drag(78, 161, 700, 620); // the pool's first unit, at its first level, into the army
    replay.Pause(30);
    replay.Click(911, 736); // the army screen's Done
    replay.WaitScreen("GameSetupDialog");
    replay.Pause(60);
    replay.Click(720, 668); // ready
}

std::string HillHostReplay()
{
    cScreensReplay replay;
    ToMultiplayerMenu(replay, "Ann");
    replay.Click(512, 328);
    replay.WaitScreen("StartServerDialog");
    replay.Click(512, 274);
    replay.Retype("Hill night");
    replay.Click(512, 314);
    replay.Retype("pw");
    replay.Click(512, 378);
    replay.WaitScreen("GameSetupDialog");
    replay.Click(700, 146); // the map list's second row: the hill
    // The victory condition is chosen while the setup is open: frozen, its button takes no click.
    replay.Pause(60);
    replay.Click(880, 402);
    replay.WaitScreen("ConquerMode");
    replay.Click(512, 430); // the time limit
    replay.Pause(2400);
    replay.Click(720, 618); // Freeze
    replay.Pause(60);
    replay.Click(900, 618); // SetupArmy
    BuyTheArmy(replay);
    // The joiner buys meanwhile; a start before he is ready is refused and tried again.
    for (int i = 0; i < 6; ++i)
    {
        replay.Pause(300);
        replay.Click(900, 718); // Start
    }
    return replay.Text();
}

std::string HillJoinerReplay()
{
    cScreensReplay replay;
    ToMultiplayerMenu(replay, "Bob");
    replay.Click(512, 378);
    replay.WaitScreen("JoinGameDialog");
    replay.WaitRows("JoinGameDialog", "GameList", 1);
    replay.Click(300, 118);
    replay.Click(840, 554);
    replay.WaitScreen("PasswordDialog");
    replay.Click(512, 364);
    replay.Type("pw");
    replay.Key("0x0d", "0x1c");
    replay.WaitScreen("GameSetupDialog");
    replay.Click(285, 132); // to the Axis
    // SetupArmy shows once the host froze the setup.
    replay.WaitWidget("GameSetupDialog", "SetupArmy");
    replay.Pause(30);
    replay.Click(900, 618);
    BuyTheArmy(replay);
    return replay.Text();
}

struct tScreensPlayer
{
    std::unique_ptr<Platform::TemporaryDirectory> folder = std::make_unique<Platform::TemporaryDirectory>();
    Platform::ChildProcessId id = 0;
    int32_t exitCode = -1;
    std::string output;
    std::string OutputFile() const { return (fs::path(folder->GetPath()) / "qv-output.txt").string(); }
};

class QvMultiplayerScreensProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (tScreensPlayer& player : m_Players)
            Platform::KillChildProcess(player.id);
    }

    // A port pair the system has free now: the session's and the search's one above it.
    static std::string FreePortPair()
    {
        for (int32_t tries = 0; tries < 20; ++tries)
        {
            QvStranger::cStrangerPeer probe(0);
            const uint16_t candidate = probe.GetLocalPort();
            QvStranger::cStrangerPeer above(uint16_t(candidate + 1), uint16_t(candidate + 1));
            if (candidate > 1024 && candidate < 65000 && above.GetLocalPort() == uint16_t(candidate + 1))
                return std::to_string(candidate);
        }
        return std::string();
    }

    tScreensPlayer& Start(const std::string& replay, int frames, const std::string& port,
                          const std::vector<std::string>& more = {})
    {
        tScreensPlayer& player = m_Players.emplace_back();
        EXPECT_FALSE(player.folder->GetPath().empty());
        fs::copy(QV_SAMPLE_DATA, player.folder->GetPath(), fs::copy_options::recursive);
        std::ofstream(fs::path(player.folder->GetPath()) / "replay.txt", std::ios::binary) << replay;
        ::setenv("XDG_CONFIG_HOME", (fs::path(player.folder->GetPath()) / "config").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Platform::ChildProcessRun run;
        run.program = QV_PROGRAM;
        run.arguments = {"-window", "-gfx", "null", "-sound", "off", "-frames", std::to_string(frames),
                         "-report-screens", "-input-replay", "replay.txt", "-mp-port", port};
        run.arguments.insert(run.arguments.end(), more.begin(), more.end());
        run.folder = player.folder->GetPath();
        run.outputFile = player.OutputFile();
        std::string failure;
        player.id = Platform::StartChildProcess(run, &failure);
        ::unsetenv("SDL_VIDEODRIVER");
        EXPECT_NE(player.id, 0) << failure;
        return player;
    }

    static bool WaitForOutput(const tScreensPlayer& player, const std::string& text, uint32_t timeoutMs)
    {
        for (uint32_t waited = 0; waited < timeoutMs; waited += 250)
        {
            if (WorkFolderTest::ReadBytes(player.OutputFile()).find(text) != std::string::npos)
                return true;
            Platform::SleepThreadMs(250);
        }
        return false;
    }

    static void WaitFor(tScreensPlayer& player)
    {
        const bool ended = Platform::WaitChildProcess(player.id, kScreensWaitMs, player.exitCode);
        if (!ended)
            Platform::KillChildProcess(player.id);
        player.id = 0;
        player.output = WorkFolderTest::ReadBytes(player.OutputFile());
        EXPECT_TRUE(ended) << player.output;
    }

    static bool Has(const tScreensPlayer& player, const std::string& text)
    {
        return player.output.find(text) != std::string::npos;
    }

    std::vector<tScreensPlayer> m_Players;
};
} // namespace

TEST_F(QvMultiplayerScreensProcess, AnnHostsWithAPasswordBobJoinsByTheListAndBothMeetOnTheSetupScreen)
{
    const std::string port = FreePortPair();
    ASSERT_FALSE(port.empty());
    m_Players.reserve(3);
    tScreensPlayer& host = Start(HostReplay(), 9000, port);
    ASSERT_TRUE(WaitForOutput(host, "Qv: multiplayer hosting on port " + port, kHostStartMs))
        << WorkFolderTest::ReadBytes(host.OutputFile());
    // One searcher at a time: the search listens on the one port above the session's.
    tScreensPlayer& bob = Start(JoinerReplay("Bob", "pw", true), 3000, port);
    WaitFor(bob);
    tScreensPlayer& cy = Start(JoinerReplay("Cy", "PW", false), 1500, port);
    WaitFor(cy);
    WaitFor(host);

    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_TRUE(Has(host, "Qv: screen GameSetupDialog shown")) << host.output;
    EXPECT_TRUE(Has(host, "Qv: setup players: Ann #iALLIED_DISPLAY# British, Bob #iAXIS_DISPLAY# German")) << host.output;
    EXPECT_TRUE(Has(host, "Qv: multiplayer chat: #c0,255,0#<Bob>#c255,255,255# hi Ann")) << host.output;
    EXPECT_TRUE(Has(host, "Qv: multiplayer chat: #c0,255,0#<Ann>#c255,255,255# hello Bob")) << host.output;

    EXPECT_EQ(bob.exitCode, 0) << bob.output;
    EXPECT_TRUE(Has(bob, "Qv: multiplayer found game 0: Duel night|pw|23|Duel|#iGAMESETUP_TYPE_DEATHMATCH# at 127.0.0.1"))
        << bob.output;
    EXPECT_TRUE(Has(bob, "Qv: screen GameSetupDialog shown")) << bob.output;
    // The joiner's screen shows the host's map.
    EXPECT_TRUE(Has(bob, "Qv: setup state: map Duel.level shown Duel.level")) << bob.output;
    EXPECT_TRUE(Has(bob, "Qv: setup players: Bob #iAXIS_DISPLAY# German, Ann #iALLIED_DISPLAY# British")) << bob.output;

    EXPECT_EQ(cy.exitCode, 0) << cy.output;
    EXPECT_TRUE(Has(cy, "Qv: join: #iJOINGAME_WRONGPASSWORD#")) << cy.output;
    EXPECT_TRUE(Has(cy, "Qv: screen MessageWindow shown")) << cy.output;
    EXPECT_FALSE(Has(cy, "Qv: screen GameSetupDialog shown")) << cy.output;
}

// The sync points' lines of a run, "frame N checksum X" each.
static std::vector<std::string> CheckLines(const std::string& output)
{
    std::vector<std::string> lines;
    const std::string mark = "Qv: multiplayer frame ";
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1))
        lines.push_back(output.substr(at + mark.size(), output.find('\n', at) - at - mark.size()));
    return lines;
}

TEST_F(QvMultiplayerScreensProcess, OnTheHillBothBuyTheirArmiesTheHostStartsAndBothPlayTheSameGameWithThem)
{
    const std::string port = FreePortPair();
    ASSERT_FALSE(port.empty());
    m_Players.reserve(2);
    tScreensPlayer& host = Start(HillHostReplay(), 10000, port, {"-report-entity", "army1_1"});
    ASSERT_TRUE(WaitForOutput(host, "Qv: multiplayer hosting on port " + port, kHostStartMs))
        << WorkFolderTest::ReadBytes(host.OutputFile());
    tScreensPlayer& bob = Start(HillJoinerReplay(), 9000, port, {"-report-entity", "army4_1"});
    WaitFor(bob);
    WaitFor(host);

    for (tScreensPlayer* player : {&host, &bob})
    {
        EXPECT_TRUE(Has(*player, "Qv: screen Management shown")) << player->output;
        EXPECT_TRUE(Has(*player, "Qv: multiplayer game started: 2 players")) << player->output;
        EXPECT_TRUE(Has(*player, "Qv: multiplayer team 1 bought: Medic")) << player->output;
        EXPECT_TRUE(Has(*player, "Qv: multiplayer team 4 bought: Rifleman")) << player->output;
    }
    EXPECT_EQ(host.exitCode, 0) << host.output;
    EXPECT_EQ(bob.exitCode, 0) << bob.output;
    // One start: the setup's Start is gone once the game began.
    const std::string started = "Qv: multiplayer game started";
    EXPECT_EQ(host.output.find(started), host.output.rfind(started)) << host.output;
    // Hill has no units of its own: each team starts with the one unit its player bought. The evaluation that
    // ends the game unloads the world, so its rows tell it.
    for (tScreensPlayer* player : {&host, &bob})
    {
        EXPECT_TRUE(Has(*player, "Qv: multiplayer evaluation row 1: team 1 Ann, 1 at start")) << player->output;
        EXPECT_TRUE(Has(*player, "Qv: multiplayer evaluation row 2: team 4 Bob, 1 at start")) << player->output;
    }
    // Every sync point both reached says the same.
    const std::vector<std::string> hostChecks = CheckLines(host.output);
    const std::vector<std::string> bobChecks = CheckLines(bob.output);
    const size_t common = std::min(hostChecks.size(), bobChecks.size());
    ASSERT_GT(common, 0u) << host.output << bob.output;
    for (size_t i = 0; i < common; ++i)
        EXPECT_EQ(hostChecks[i], bobChecks[i]) << i;
}

