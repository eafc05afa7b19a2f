// A person plays the sample level in the program's window (SDL's offscreen video, no display needed): the
// recorded session sample-play-session.txt clicks and boxes tank1, keeps it as group 1 and calls it back,
// sends it at the enemy tank and across the ground, stops it by the Stop button's key, pauses and speeds the
// game up. Each step shows in what the run prints: the same session without the step ends differently.
// sample-play-panels.txt works the head-up panels (tank3's sheet, the riflemen's slots, the firing
// selector), sample-play-orders.txt clicks a rifleman and boxes two tanks to the ground, and the duel's
// Duel-host-orders.txt plays the README's multiplayer pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Platform/System/Thread.h"
#include "Platform/System/ChildProcess.h"
#include "Platform/System/TemporaryDirectory.h"

#include "Source/tests/SampleDataRun.h"
#include "TestSupport/ImageReference.h"

namespace
{
struct sPlayed
{
    int32_t victoryFrame = -1; // -1: no victory in the run
    float x = 0.0f;
    float y = 0.0f;
    std::string output;
};

class QvPlayProcess : public SampleDataRun
{
protected:
    static std::vector<std::string> SessionLines(const char* name)
    {
        std::ifstream file(std::string(QV_SOURCE_TESTS) + "/" + name, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // The session with the lines of those frames left out (comments kept) and the replacements made.
    static std::string Session(const std::vector<int32_t>& without, const std::vector<std::pair<std::string, std::string>>& replaced = {},
                               const char* name = "sample-play-session.txt")
    {
        std::string text;
        for (std::string line : SessionLines(name))
        {
            const bool event = !line.empty() && line[0] != '#';
            if (event && std::find(without.begin(), without.end(), std::stoi(line)) != without.end())
                continue;
            for (const auto& [from, to] : replaced)
                if (line == from)
                    line = to;
            text += line + "\n";
        }
        return text;
    }
    sPlayed Play(const std::string& session)
    {
        {
            std::ofstream file(Folder() / "session.txt", std::ios::binary | std::ios::trunc);
            file << session;
        }
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        sPlayed played;
        const int32_t exitCode =
            Run({"-level", "levels/Sample.level", "-frames", "404", "-window", "-gfx", "null", "-sound", "off",
                 "-input-replay", "session.txt", "-report-input", "-report-entity", "tank1"},
                played.output);
        EXPECT_EQ(exitCode, 0) << played.output;
        // The session's places are in this window's pixels.
        EXPECT_NE(played.output.find("Qv: input: window 788x569\n"), std::string::npos) << played.output;
        std::smatch match;
        if (std::regex_search(played.output, match, std::regex("Qv: mission ended: victory, state 1, in frame ([0-9]+)")))
            played.victoryFrame = std::stoi(match.str(1));
        if (std::regex_search(played.output, match, std::regex("Qv: entity tank1 at ([0-9.]+) ([0-9.]+), alive")))
        {
            played.x = std::stof(match.str(1));
            played.y = std::stof(match.str(2));
        }
        else
            ADD_FAILURE() << "tank1 is not reported alive\n" << played.output;
        return played;
    }
    static float Apart(const sPlayed& played, float x, float y) { return std::hypot(played.x - x, played.y - y); }

    // The panels' session in the default window from a camera west of the start, what the panels showed
    // printed; on OpenGL with pictures taken at `pictures` (frame, file).
    std::string PlayPanels(const std::string& session, const std::vector<std::pair<int32_t, std::string>>& pictures = {})
    {
        if (m_PanelsCameraAdded == false)
        {
            AddCamera("CameraPlay", "30, 38, 14");
            m_PanelsCameraAdded = true;
        }
        {
            std::ofstream file(Folder() / "panels.txt", std::ios::binary | std::ios::trunc);
            file << session;
        }
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        std::vector<std::string> arguments{"-level", "levels/Sample.level", "-frames", "130", "-window", "-gfx",
                                           pictures.empty() ? "null" : "gl", "-sound", "off", "-camera", "CameraPlay",
                                           "-input-replay", "panels.txt", "-report-hud"};
        for (const auto& [frame, file] : pictures)
            arguments.insert(arguments.end(), {"-screenshot-at", std::to_string(frame), file});
        std::string output;
        m_PanelsExit = Run(arguments, output);
        return output;
    }
    static std::string PanelsSession(const std::vector<int32_t>& without) { return Session(without, {}, "sample-play-panels.txt"); }
    // The frame of the first hud line holding `text`, -1 if none does.
    static int32_t HudFrame(const std::string& output, const std::string& text)
    {
        std::smatch match;
        const std::regex line("Qv: hud at frame ([0-9]+): ([^\n]*)");
        for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
            if ((*it)[2].str().find(text) != std::string::npos)
                return std::stoi((*it)[1].str());
        return -1;
    }
    // The last hud line about the selectors.
    static std::string LastSelectorLine(const std::string& output)
    {
        const size_t at = output.rfind(": selectors ");
        return at == std::string::npos ? std::string() : output.substr(at + 2, output.find('\n', at) - at - 2);
    }

    int32_t m_PanelsExit = -1;
    bool m_PanelsCameraAdded = false;
};

// Where the Move button's right-click sends tank1, and where the attack on tank2 leaves it.
constexpr float kMoveX = 58.56f, kMoveY = 52.55f;
constexpr float kAttackX = 49.44f, kAttackY = 52.72f;
} // namespace

TEST_F(QvPlayProcess, ARecordedSessionPlaysTheSampleToVictoryBeforeFrame404AndEachStepCounts)
{
    const sPlayed whole = Play(Session({}));
    // The speed doubled at frame 270: the battle ends before the frame it ends in when nobody plays.
    ASSERT_GT(whole.victoryFrame, 0) << whole.output;
    EXPECT_LT(whole.victoryFrame, 404) << whole.output;
    // Halted by Q on its way from where the attack left it to where it was sent.
    EXPECT_GT(Apart(whole, kMoveX, kMoveY), 3.0f) << whole.output;
    EXPECT_GT(Apart(whole, kAttackX, kAttackY), 3.0f) << whole.output;
    // The enemy tank tank1 went for is dead.
    EXPECT_NE(whole.output.find("team 3 4/9"), std::string::npos) << whole.output;

    // Without Q it arrives where the Move button's right-click sent it, and stands there.
    const sPlayed unstopped = Play(Session({225, 226}));
    EXPECT_LT(Apart(unstopped, kMoveX, kMoveY), 0.3f) << unstopped.output;

    // The Stop button clicked in place of its key halts it as well.
    const sPlayed clicked = Play(Session({225, 226}, {{"# Q, the Stop button's key, halts tank1 on its way",
                                                       "215 motion 454 550 24 220\n225 button left down 454 550\n"
                                                       "225 button left up 454 550"}}));
    EXPECT_GT(Apart(clicked, kMoveX, kMoveY), 3.0f) << clicked.output;
    EXPECT_LT(Apart(clicked, whole.x, whole.y), 1.5f) << clicked.output;

    // Without Ctrl+1, 1 calls back an empty group: nothing is selected after the click on the ground, and
    // tank1 stays where the attack left it.
    const sPlayed ungrouped = Play(Session({150, 151}));
    EXPECT_LT(Apart(ungrouped, kAttackX, kAttackY), 0.3f) << ungrouped.output;

    // Ten frames paused are five frames at double speed: without the pause the victory comes five frames
    // earlier; without the speed there is none before frame 404.
    const sPlayed unpaused = Play(Session({250, 251, 260, 261}));
    EXPECT_EQ(unpaused.victoryFrame, whole.victoryFrame - 5) << unpaused.output;
    const sPlayed slow = Play(Session({270, 271}));
    EXPECT_EQ(slow.victoryFrame, -1) << slow.output;
    EXPECT_NE(slow.output.find("game time 15.76 s"), std::string::npos) << slow.output;
}

// The head-up panels by a person's hand: a click on tank3 opens its sheet, a box round the army's riflemen
// lists them in the slots by kind, and the firing selector's areas set their behaviour (first area 0, third
// 2). The objective's and the attack warning's lines stand in the short messages. Each step shows in what
// the panels report, and only when it was taken.
TEST_F(QvPlayProcess, ARecordedSessionOpensTank3sSheetListsTheBoxedRiflemenAndSetsTheirFiring)
{
    const std::string whole = PlayPanels(PanelsSession({}));
    ASSERT_EQ(m_PanelsExit, 0) << whole;
    const int32_t sheet = HudFrame(whole, "sheet of tank3: name \"Tank\", health \"300/300\", armour \"Light/Light/Light\", "
                                          "weapon \"TankGun\"");
    EXPECT_EQ(sheet, 21) << whole;
    // The riflemen of the army have no names of their own: one slot each, side by side, no sheet.
    const int32_t slots = HudFrame(whole, "slots 0 Rifleman x1, 1 Rifleman x1");
    EXPECT_EQ(slots, 89) << whole;
    EXPECT_EQ(HudFrame(whole, "no sheet"), 1) << whole;
    EXPECT_NE(whole.find("Qv: hud at frame 89: no sheet\n"), std::string::npos) << whole;
    const int32_t first = HudFrame(whole, "FiringBehaviour lit 0, MovementBehaviour lit 0; selected firing/movement: - 0/0 - 0/0");
    EXPECT_EQ(first, 96) << whole;
    EXPECT_EQ(LastSelectorLine(whole),
              "selectors FiringBehaviour lit 2, MovementBehaviour lit 0; selected firing/movement: - 2/0 - 2/0")
        << whole;
    EXPECT_NE(whole.find("Qv: hud at frame 106: selectors FiringBehaviour lit 2, MovementBehaviour lit 0; selected "
                         "firing/movement: - 2/0 - 2/0\n"),
              std::string::npos)
        << whole;
    for (const char* line : {"Qv: message line: #iNEW_PRIMARY_OBJECTIVE#: #c128,255,128##iOBJECTIVE_CONQUER#\n",
                             "Qv: message line: #c255,128,128##iUNIT_UNDER_ATTACK#\n"})
        EXPECT_NE(whole.find(line), std::string::npos) << line << whole;

    // Without the click on tank3 no sheet opens.
    const std::string unclicked = PlayPanels(PanelsSession({20}));
    EXPECT_EQ(HudFrame(unclicked, "sheet of"), -1) << unclicked;
    EXPECT_EQ(HudFrame(unclicked, "slots 0 Rifleman x1, 1 Rifleman x1"), 89) << unclicked;
    // Without the box the sheet stays and no slot fills; the selector's areas act on tank3 alone.
    const std::string unboxed = PlayPanels(PanelsSession({80, 82, 84, 86, 88}));
    EXPECT_EQ(HudFrame(unboxed, "slots 0"), -1) << unboxed;
    EXPECT_EQ(LastSelectorLine(unboxed),
              "selectors FiringBehaviour lit 2, MovementBehaviour lit 0; selected firing/movement: tank3 2/0")
        << unboxed;
    // Without the third area the riflemen keep the first area's behaviour.
    const std::string third = PlayPanels(PanelsSession({105}));
    EXPECT_EQ(LastSelectorLine(third),
              "selectors FiringBehaviour lit 0, MovementBehaviour lit 0; selected firing/movement: - 0/0 - 0/0")
        << third;
}

// The panels' strip along the window's bottom (sheet, slots, minimap, selectors, buttons), from row `top` down:
// the panels' thin text is too small a share of the whole picture to tell a missing sheet.
TestSupport::tPicture PlayBottomStrip(const TestSupport::tPicture& picture, int top)
{
    TestSupport::tPicture strip;
    strip.width = picture.width;
    strip.height = std::max(0, picture.height - top);
    strip.rgb.assign(picture.rgb.begin() + std::ptrdiff_t(size_t(picture.height - strip.height) * size_t(picture.width) * 3),
                     picture.rgb.end());
    return strip;
}

// The same session drawn on OpenGL in the window, against committed references (made by this test with
// QV_LEVEL_WRITE_REFERENCE=<folder>, looked at before committing): the box mid-drag over the army with the
// command buttons and the minimap's view frame, whole; tank3's sheet beside the minimap, and the riflemen's two
// slots with the firing selector lit at its third value, as the panels' strip.
TEST_F(QvPlayProcess, TheRecordedPanelsSessionDrawsTheSheetTheBoxAndTheSlotsOnOpenGl)
{
    constexpr int kPlayChannelTolerance = 16;
    constexpr double kPlayShareAllowed = 0.004;
    constexpr int kPanelsTop = 380;
    const std::vector<std::pair<int32_t, std::string>> pictures{
        {30, "sample-hud-play-sheet"}, {87, "sample-hud-orders"}, {125, "sample-hud-play-slots"}};
    std::vector<std::pair<int32_t, std::string>> files;
    for (const auto& [frame, name] : pictures)
        files.emplace_back(frame, name + ".bmp");
    const std::string output = PlayPanels(PanelsSession({}), files);
    if (m_PanelsExit == 3 && output.find("OpenGL cannot start") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 4.5 context on this machine";
    ASSERT_EQ(m_PanelsExit, 0) << output;
    for (const auto& [frame, name] : pictures)
    {
        TestSupport::tPicture actual;
        ASSERT_TRUE(TestSupport::ReadPicture((Folder() / (name + ".bmp")).string(), actual)) << name << output;
        if (name != "sample-hud-orders")
            actual = PlayBottomStrip(actual, kPanelsTop);
        TestSupport::CompareWithReference(actual, std::string(QV_SOURCE_TESTS) + "/references", name,
                                          "QV_LEVEL_WRITE_REFERENCE", {kPlayChannelTolerance, kPlayShareAllowed});
    }
}

// A person orders from a high camera south of the start: a click on a rifleman opens his sheet, a box takes
// tank1 and tank3 (two slots), a right-click on the ground sends both there, where they stand at the end.
// Without the box neither tank goes there; without the click no sheet opens.
TEST_F(QvPlayProcess, ARecordedSessionClicksARiflemanBoxesTwoTanksAndSendsBothToTheGround)
{
    AddCamera("CameraWide", "40, 24, 30");
    const auto play = [this](const std::vector<int32_t>& without) {
        {
            std::ofstream file(Folder() / "orders.txt", std::ios::binary | std::ios::trunc);
            file << Session(without, {}, "sample-play-orders.txt");
        }
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        std::string output;
        EXPECT_EQ(Run({"-level", "levels/Sample.level", "-frames", "300", "-window", "-gfx", "null", "-sound", "off",
                       "-camera", "CameraWide", "-input-replay", "orders.txt", "-report-hud", "-report-entity", "tank1",
                       "-report-entity", "tank3"},
                      output),
                  0)
            << output;
        return output;
    };
    // Where the two tanks stand at the end: -1 when the line is missing.
    const auto at = [](const std::string& output, const char* name) {
        std::smatch match;
        const std::regex line(std::string("Qv: entity ") + name + " at ([0-9.]+) ([0-9.]+), alive");
        return std::regex_search(output, match, line) ? std::pair{std::stof(match.str(1)), std::stof(match.str(2))}
                                                       : std::pair{-1.0f, -1.0f};
    };
    // The ground point the right-click names, between the tanks' starts (54, 50) and (20, 54).
    constexpr float kGroundX = 35.51f, kGroundY = 51.53f;
    const auto apart = [&](const std::pair<float, float>& p) { return std::hypot(p.first - kGroundX, p.second - kGroundY); };

    const std::string whole = play({});
    EXPECT_EQ(HudFrame(whole, "sheet of redrifleman3: name \"Rifleman\""), 11) << whole;
    EXPECT_EQ(HudFrame(whole, "slots 0 Tank x1, 1 Tank x1"), 29) << whole;
    EXPECT_NE(whole.find("selected firing/movement: tank1 2/0 tank3 2/0\n"), std::string::npos) << whole;
    EXPECT_LT(apart(at(whole, "tank1")), 3.0f) << whole;
    EXPECT_LT(apart(at(whole, "tank3")), 3.0f) << whole;

    const std::string unboxed = play({20, 22, 24, 26, 28});
    EXPECT_EQ(HudFrame(unboxed, "slots 0"), -1) << unboxed;
    EXPECT_GT(apart(at(unboxed, "tank1")), 10.0f) << unboxed;
    EXPECT_GT(apart(at(unboxed, "tank3")), 10.0f) << unboxed;

    const std::string unclicked = play({10});
    EXPECT_EQ(HudFrame(unclicked, "sheet of"), -1) << unclicked;
    EXPECT_EQ(HudFrame(unclicked, "slots 0 Tank x1, 1 Tank x1"), 29) << unclicked;
}

namespace
{
// One copy of a multiplayer pair in a folder of its own, with its own copy of the sample data.
struct sPlayCopy
{
    Platform::TemporaryDirectory folder;
    Platform::ChildProcessId id = 0;
    int32_t exitCode = -1;
    std::string output;
    std::string OutputFile() const { return (std::filesystem::path(folder.GetPath()) / "qv-output.txt").string(); }
    ~sPlayCopy() { Platform::KillChildProcess(id); }
};

bool StartPlayCopy(sPlayCopy& copy, std::vector<std::string> arguments)
{
    std::filesystem::copy(QV_SAMPLE_DATA, copy.folder.GetPath(), std::filesystem::copy_options::recursive);
    ::setenv("XDG_CONFIG_HOME", (std::filesystem::path(copy.folder.GetPath()) / "config").c_str(), 1);
    Platform::ChildProcessRun run;
    run.program = QV_PROGRAM;
    arguments.insert(arguments.end(), {"-frames", "100", "-gfx", "null", "-sound", "off", "-mp-timeout", "240"});
    run.arguments = std::move(arguments);
    run.folder = copy.folder.GetPath();
    run.outputFile = copy.OutputFile();
    copy.id = Platform::StartChildProcess(run);
    return copy.id != 0;
}

std::string PlayCopyText(const sPlayCopy& copy)
{
    std::ifstream file(copy.OutputFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The lines of the output that match the pattern, in order.
std::vector<std::string> PlayLines(const std::string& output, const char* pattern)
{
    std::vector<std::string> lines;
    const std::regex line(pattern);
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(it->str());
    return lines;
}
} // namespace

// The host of a duel plays in its window from the recorded file the README names (SDL's offscreen video):
// Ctrl+A and a right-click on the ground move its army, P pauses and P again lifts the pause. Both copies
// carry out the move and the pause at the same frames, both lift the pause, and their checksums agree.
TEST(QvPlayMultiplayerProcess, TheHostsReplayedOrdersAndPauseRunOnBothCopies)
{
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    sPlayCopy host;
    ASSERT_TRUE(StartPlayCopy(host, {"/host", "/name", "A", "-level", "levels/multiplayer/Duel.level", "-mp-players", "2",
                                     "-mp-port", "0", "-window", "-input-replay",
                                     "levels/multiplayer/Duel-host-orders.txt"}));
    std::string port;
    for (int32_t waited = 0; waited < 120000 && port.empty(); waited += 250)
    {
        std::smatch found;
        const std::string text = PlayCopyText(host);
        if (std::regex_search(text, found, std::regex("Qv: multiplayer hosting on port ([1-9][0-9]*)")))
            port = found[1].str();
        else
            Platform::SleepThreadMs(250);
    }
    ASSERT_FALSE(port.empty()) << PlayCopyText(host);
    sPlayCopy joiner;
    ASSERT_TRUE(StartPlayCopy(joiner, {"/client", "/ip", "127.0.0.1", "/name", "B", "-mp-port", port}));
    for (sPlayCopy* copy : {&host, &joiner})
    {
        EXPECT_TRUE(Platform::WaitChildProcess(copy->id, 300000, copy->exitCode));
        copy->id = 0;
        copy->output = PlayCopyText(*copy);
        EXPECT_EQ(copy->exitCode, 0) << copy->output;
    }
    const std::vector<std::string> orders = PlayLines(host.output, "Qv: multiplayer order at frame [0-9]+: command [0-9]+, [0-9]+ units");
    ASSERT_EQ(orders.size(), 2u) << host.output;
    EXPECT_NE(orders[0].find(": command 2, 16 units"), std::string::npos) << host.output;
    EXPECT_NE(orders[1].find(": command 38, 0 units"), std::string::npos) << host.output;
    const std::vector<std::string> points = PlayLines(host.output, "Qv: multiplayer frame [0-9]+ checksum [0-9A-F]{8}");
    EXPECT_EQ(points.size(), 20u) << host.output;
    for (const sPlayCopy* copy : {&host, &joiner})
    {
        EXPECT_EQ(PlayLines(copy->output, "Qv: multiplayer order at frame [0-9]+: command [0-9]+, [0-9]+ units"), orders)
            << copy->output;
        EXPECT_EQ(PlayLines(copy->output, "Qv: multiplayer frame [0-9]+ checksum [0-9A-F]{8}"), points) << copy->output;
        EXPECT_EQ(PlayLines(copy->output, "Qv: multiplayer pause lifted").size(), 1u) << copy->output;
        EXPECT_EQ(copy->output.find("DESYNC"), std::string::npos) << copy->output;
    }
}
