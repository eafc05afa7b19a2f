// The front end as a person meets it in the window (SDL's offscreen video, the clicks and keys recorded):
// the main menu first; New, Campaign, Allied and Normal bring the allied warning once a profile, the
// campaign's film (Escape skips it) and the diary, whose pages lead to the briefing; Tutorial and Yes play the tutorial to its victory and come back
// to the main menu; Exit and Yes end the program with exit code 0. The player's whole road on a fresh profile:
// the scenario "Sample" from the menus, its briefing, the army screen, the battle its script wins, the results
// and back to the main menu, recorded at set frames and, on the real clock, driven by the screens it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/SampleDataRun.h"

namespace
{
// The window's client pixels of a point of the interface's 1024 x 768 (the picture is 788 x 569).
struct tFrontEndPoint
{
    int x;
    int y;
};
tFrontEndPoint FrontEndPixel(int x, int y) { return {x * 788 / 1024, y * 569 / 768}; }

// A click at frame F: the pointer comes two frames before. Without a drawn frame the interface finds the
// widget under the pointer only when the pointer moved, so clicks on one spot are moved a few pixels.
std::string FrontEndClick(int frame, int x, int y, int nudge)
{
    const tFrontEndPoint at = FrontEndPixel(x, y);
    const int px = at.x + nudge;
    return std::to_string(frame - 2) + " motion " + std::to_string(px) + " " + std::to_string(at.y) + " 0 0\n" +
           std::to_string(frame) + " button left down " + std::to_string(px) + " " + std::to_string(at.y) + "\n" +
           std::to_string(frame + 1) + " button left up " + std::to_string(px) + " " + std::to_string(at.y) + "\n";
}

std::string FrontEndKey(int frame, const char* code, const char* scan)
{
    return std::to_string(frame) + " key " + code + " " + scan + " down\n" + std::to_string(frame) + " key " + code +
           " " + scan + " up\n";
}

// The menus' buttons: a column from y 250, 50 apart, 36 high; the message window's Ok and Yes.
int FrontEndRow(int row) { return 268 + 50 * row; }

class QvFrontEndProcess : public SampleDataRun
{
protected:
    int32_t Play(const std::string& replay, int frames, std::string& output)
    {
        std::ofstream(Folder() / "replay.txt", std::ios::binary | std::ios::trunc) << SkippingStartFilms(replay);
        const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
        const int32_t exitCode = Run({"-window", "-gfx", "null", "-sound", "off", "-frames",
                                      std::to_string(frames + kStartFilmsSkipFrames), "-report-screens",
                                      "-report-desktop", "-input-replay", "replay.txt"},
                                     output);
        output = FramesFromTheMenu(output);
        return exitCode;
    }
    // The screen lines in the order the run printed them ("NAME shown at frame F").
    static std::vector<std::string> ScreenLines(const std::string& output)
    {
        std::vector<std::string> lines;
        const std::string prefix = "Qv: screen ";
        for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
            lines.push_back(output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size()));
        return lines;
    }
};

TEST_F(QvFrontEndProcess, ACampaignOnTheAlliedSideWarnsOnceAProfileAndItsDiaryLeadsToTheBriefing)
{
    const std::string replay = FrontEndClick(9, 512, FrontEndRow(0), 0) +   // New
                               FrontEndClick(19, 512, FrontEndRow(1), 6) +  // Campaign
                               FrontEndClick(29, 512, FrontEndRow(1), -6) + // Allied
                               FrontEndClick(39, 512, 446, 0) +             // the warning's Ok
                               FrontEndClick(49, 512, FrontEndRow(1), 6) +  // Normal
                               FrontEndKey(55, "0x1b", "0x01") +            // Escape skips the campaign's film
                               FrontEndClick(91, 914, 658, 0) +             // the diary's next page
                               FrontEndClick(101, 844, 718, 0);             // the diary's Next
    const std::vector<std::string> warned = {
        "MainMenuBackground shown at frame 1", "MainMenu shown at frame 1",     "MainMenu left at frame 10",
        "NewGameMenu shown at frame 10",       "NewGameMenu left at frame 20",  "CampaignModeMenu shown at frame 20",
        "CampaignModeMenu left at frame 30",   "DifficultyMenu shown at frame 30", "MessageWindow shown at frame 30",
        "MessageWindow left at frame 40",      "DummyMovie shown at frame 50",  "DifficultyMenu left at frame 50",
        // A second after the skip.
        "DummyMovie left at frame 82",         "Diary shown at frame 82",       "Diary left at frame 102",
        "Briefing shown at frame 102"};
    std::string output;
    ASSERT_EQ(Play(replay, 120, output), 0) << output;
    EXPECT_EQ(ScreenLines(output), warned) << output;
    // The same profile again: no warning; the Ok's click falls beside the difficulty buttons.
    std::vector<std::string> quiet;
    for (const std::string& line : warned)
        if (line.rfind("MessageWindow", 0) != 0)
            quiet.push_back(line);
    ASSERT_EQ(Play(replay, 120, output), 0) << output;
    EXPECT_EQ(ScreenLines(output), quiet) << output;
}

TEST_F(QvFrontEndProcess, TheTutorialIsPlayedToItsVictoryBackToTheMenuAndExitEndsTheProgram)
{
    const std::string replay = FrontEndClick(9, 512, FrontEndRow(3), 0) +  // Tutorial
                               FrontEndClick(19, 412, 446, 0) +            // Yes
                               FrontEndKey(480, "0x0d", "0x1c") +          // Enter on the victory's window
                               FrontEndClick(499, 512, FrontEndRow(6), 0) + // Exit
                               FrontEndClick(509, 412, 446, 6);            // Yes
    std::string output;
    ASSERT_EQ(Play(replay, 900, output), 0) << output;
    const std::vector<std::string> lines = ScreenLines(output);
    const std::vector<std::string> road = {"MainMenu shown at frame 1", "MessageWindow shown at frame 10",
                                           "MainMenu left at frame 20", "SoundMessage shown at frame 20",
                                           "MainMenu shown at frame 481", "MessageWindow shown at frame 500"};
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < road.size() && line == road[next])
            ++next;
    EXPECT_EQ(next, road.size()) << output;
    EXPECT_NE(output.find("MessageWindow shown at frame 4"), std::string::npos) << "the victory's window\n" << output;
    EXPECT_EQ(output.find("cannot be played"), std::string::npos) << output;
    // Ended by Exit's Yes, well before the last frame.
    EXPECT_NE(output.find("Qv: desktop at the end"), std::string::npos) << output;
}
TEST_F(QvFrontEndProcess, AFreshProfilePicksTheSampleScenarioWinsItsBattleAndComesBackToTheMainMenu)
{
    const std::string replay = WorkFolderTest::ReadBytes(std::string(QV_SOURCE_TESTS) + "/player-road.txt");
    ASSERT_FALSE(replay.empty());
    std::string output;
    ASSERT_EQ(Play(replay, 1200, output), 0) << output;
    // The loading screen comes and goes inside the briefing's Next, told of as it shows.
    const std::vector<std::string> road = {
        "MainMenuBackground shown at frame 1", "MainMenu shown at frame 1",           "MainMenu left at frame 10",
        "NewGameMenu shown at frame 10",       "NewGameMenu left at frame 20",        "ScenarioMenu shown at frame 20",
        "ScenarioMenu left at frame 30",       "Briefing shown at frame 30",          "LoadingScreen shown at frame 40",
        "Briefing left at frame 40",           "LoadingScreen left at frame 40",      "Management shown at frame 40",
        "MainMenuBackground left at frame 60", "Management left at frame 60",
        "SoundMessage shown at frame 60",      "MessageWindow shown at frame 665",
        "MissionEndDialog2 shown at frame 691", "MainMenuBackground shown at frame 691",
        "MessageWindow left at frame 691",     "SoundMessage left at frame 691",      "MissionEndDialog2 left at frame 711",
        "MainMenu shown at frame 711",         "MessageWindow shown at frame 731"};
    EXPECT_EQ(ScreenLines(output), road) << output;
    // The program's frame: the start films' skip comes before it.
    EXPECT_NE(output.find("Qv: mission ended: victory, state 1, in frame " + std::to_string(615 + kStartFilmsSkipFrames) + ","),
              std::string::npos)
        << output;
    // Ended by Exit's Yes, well before the last frame.
    EXPECT_NE(output.find("Qv: desktop at the end"), std::string::npos) << output;
}

// On the real clock in a real window (a private X server), each input sent once the screen before it shows.
TEST_F(QvFrontEndProcess, OnTheRealClockTheRoadToTheSamplesVictoryAndBackIsTakenScreenByScreen)
{
    if (!HasXvfb())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const std::string output = RunUnderXvfb("road-under-xvfb.sh");
    ASSERT_EQ(output.find("Xvfb did not"), std::string::npos) << output;
    EXPECT_EQ(output.find("did not show"), std::string::npos) << output;
    // The screens in their order; their frames are the clock's.
    const std::vector<std::string> road = {"MainMenu shown",      "NewGameMenu shown",       "ScenarioMenu shown",
                                           "Briefing shown",      "LoadingScreen shown",     "Management shown",
                                           "Management left",
                                           "MessageWindow shown", "MissionEndDialog2 shown", "MainMenu shown",
                                           "MessageWindow shown"};
    size_t next = 0;
    for (const std::string& line : ScreenLines(output))
        if (next < road.size() && line.rfind(road[next] + " at frame ", 0) == 0)
            ++next;
    EXPECT_EQ(next, road.size()) << output;
    EXPECT_NE(output.find("Qv: mission ended: victory"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 0\n"), std::string::npos) << output;
}
} // namespace
