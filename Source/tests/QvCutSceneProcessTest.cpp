// The tutorial's opening cut scene as the built program plays it: its script switches the scene on at the
// start and off after six seconds of game time, so the "CutScene" screen leaves two seconds later, once the
// bars are out. A person's Escape (recorded, in the window on SDL's offscreen video) skips it: the screen
// goes black, the game runs at 64 times the speed until the script ends the scene, and the screen leaves
// long before it would have. In the sample battle the "Hints" key (H) opens the hints dialog over the game.
// The main menu's Credits rolls the credits; Escape fades them out and the main menu comes back.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "Source/tests/SampleDataRun.h"

namespace
{
class QvCutSceneProcess : public SampleDataRun
{
protected:
    // The frame the line "Qv: screen CutScene WHAT at frame F" names; -1 without one.
    static int32_t CutSceneFrame(const std::string& output, const char* what)
    {
        std::smatch found;
        if (!std::regex_search(output, found, std::regex(std::string("Qv: screen CutScene ") + what + " at frame ([0-9]+)")))
            return -1;
        return std::stoi(found[1].str());
    }
};

TEST_F(QvCutSceneProcess, TheTutorialOpensWithACutSceneThatEscapeSkips)
{
    {
        std::ofstream replay(Folder() / "skip.txt", std::ios::binary | std::ios::trunc);
        replay << "# Escape, once the bars are in\n40 key 0x1b 0x01 down\n41 key 0x1b 0x01 up\n";
    }
    std::string watched;
    ASSERT_EQ(Run({"-gfx", "null", "-sound", "off", "-level", "levels/campaign/tutorial.level", "-frames", "240",
                   "-report-screens"},
                  watched),
              0)
        << watched;
    EXPECT_EQ(CutSceneFrame(watched, "shown"), 1) << watched;
    // Six seconds of the scene and two of the bars sliding out, at 25 frames a second.
    const int32_t left = CutSceneFrame(watched, "left");
    EXPECT_GE(left, 195) << watched;
    EXPECT_LE(left, 210) << watched;

    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string skipped;
    ASSERT_EQ(Run({"-window", "-gfx", "null", "-sound", "off", "-level", "levels/campaign/tutorial.level", "-frames",
                   "240", "-report-screens", "-input-replay", "skip.txt"},
                  skipped),
              0)
        << skipped;
    EXPECT_EQ(CutSceneFrame(skipped, "shown"), 1) << skipped;
    // A second of fading to black, the rest of the scene at 64 times, then the fade and the bars go out.
    const int32_t skippedLeft = CutSceneFrame(skipped, "left");
    EXPECT_GT(skippedLeft, 41 + 25) << skipped;
    EXPECT_LT(skippedLeft, 150) << skipped;
}

TEST_F(QvCutSceneProcess, TheHintsKeyOpensTheHintsDialogOverTheBattle)
{
    {
        std::ofstream replay(Folder() / "hints.txt", std::ios::binary | std::ios::trunc);
        replay << "# H, in the battle\n30 key 0x48 0x23 down\n31 key 0x48 0x23 up\n";
    }
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string output;
    ASSERT_EQ(Run({"-window", "-gfx", "null", "-sound", "off", "-level", "levels/Sample.level", "-frames", "60",
                   "-report-screens", "-input-replay", "hints.txt"},
                  output),
              0)
        << output;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(output, shown, std::regex("Qv: screen HintsDialog shown at frame ([0-9]+)"))) << output;
    EXPECT_GE(std::stoi(shown[1].str()), 30) << output;
    EXPECT_LE(std::stoi(shown[1].str()), 32) << output;
    EXPECT_NE(output.find("Qv: screen InGameMenuBackground shown"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: screen HintsDialog left"), std::string::npos) << output;
}

TEST_F(QvCutSceneProcess, CreditsRollFromTheMainMenuAndEscapeBringsTheMenuBack)
{
    // The window's client pixels of the menu's Credits button (412, 500, 200 x 36 of the 1024 x 768 screen;
    // the picture is 788 x 569), the pointer there two frames before the click.
    const int x = 512 * 788 / 1024;
    const int y = 518 * 569 / 768;
    {
        std::ofstream replay(Folder() / "credits.txt", std::ios::binary | std::ios::trunc);
        replay << SkippingStartFilms("") << "7 motion " << x << " " << y << " 0 0\n9 button left down " << x << " " << y << "\n10 button left up " << x
               << " " << y << "\n60 key 0x1b 0x01 down\n61 key 0x1b 0x01 up\n";
    }
    const EnvironmentVariable video("SDL_VIDEODRIVER", "offscreen");
    std::string output;
    ASSERT_EQ(Run({"-window", "-gfx", "null", "-sound", "off", "-frames", std::to_string(200 + kStartFilmsSkipFrames),
                   "-report-screens", "-input-replay", "credits.txt"},
                  output),
              0)
        << output;
    output = FramesFromTheMenu(output);
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(output, shown, std::regex("Qv: screen CreditsScreen shown at frame ([0-9]+)"))) << output;
    EXPECT_EQ(std::stoi(shown[1].str()), 10) << output;
    EXPECT_NE(output.find("Qv: screen MainMenu left at frame 10"), std::string::npos) << output;
    std::smatch left;
    ASSERT_TRUE(std::regex_search(output, left, std::regex("Qv: screen CreditsScreen left at frame ([0-9]+)"))) << output;
    // The fade-out after Escape takes at most a second.
    EXPECT_GT(std::stoi(left[1].str()), 60) << output;
    const std::string back = "Qv: screen MainMenu shown at frame " + left[1].str();
    EXPECT_NE(output.find(back), std::string::npos) << output;
}
} // namespace
