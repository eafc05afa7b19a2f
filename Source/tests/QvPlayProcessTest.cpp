// A person plays the sample level in the program's window (SDL's offscreen video, no display needed): the
// recorded session sample-play-session.txt clicks and boxes tank1, keeps it as group 1 and calls it back,
// sends it at the enemy tank and across the ground, stops it by the Stop button's key, pauses and speeds the
// game up. Each step shows in what the run prints: the same session without the step ends differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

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
    static std::vector<std::string> SessionLines()
    {
        std::ifstream file(std::string(QV_SOURCE_TESTS) + "/sample-play-session.txt", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    // The session with the lines of those frames left out (comments kept) and the replacements made.
    static std::string Session(const std::vector<int32_t>& without, const std::vector<std::pair<std::string, std::string>>& replaced = {})
    {
        std::string text;
        for (std::string line : SessionLines())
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
