// The screens as the built program shows them: a run that reports its screens sees the sample battle's
// victory bring up the message window two seconds later, and, with nobody to answer it, the window stays
// and no results screen comes; the menus' screens stay hidden while the battle runs. A person's Enter on
// the window, recorded, brings up the results screen, in the window as without one.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "Source/tests/SampleDataRun.h"

namespace
{
class QvScreensProcess : public SampleDataRun
{
};

TEST_F(QvScreensProcess, TheVictoryBringsUpTheMessageWindowWhichWaitsForItsAnswer)
{
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.level", "-frames", "470", "-report-screens"}, output), 0)
        << output;
    std::smatch shown;
    ASSERT_TRUE(std::regex_search(output, shown, std::regex("Qv: screen MessageWindow shown at frame ([0-9]+)"))) << output;
    const int32_t frame = std::stoi(shown[1].str());
    EXPECT_GT(frame, 404) << "after the victory of frame 404";
    EXPECT_LE(frame, 404 + 2 * 25 + 1) << "two seconds of game time later";
    EXPECT_EQ(output.find("Qv: screen MessageWindow left"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: screen MissionEndDialog2 shown"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: screen MainMenu shown"), std::string::npos) << "the front end left before the first frame";
    // The world stays until the results screen unloads it.
    EXPECT_NE(output.find("Qv: world checksum"), std::string::npos) << output;
    EXPECT_EQ(output.find("Qv: world checksum 00000000"), std::string::npos) << output;
}

TEST_F(QvScreensProcess, AnEnterOnTheVictoryWindowBringsUpTheResultsScreenWhichUnloadsTheWorld)
{
    {
        std::ofstream replay(Folder() / "victory-ok.txt", std::ios::binary | std::ios::trunc);
        replay << "# Enter, once the victory's window shows\n460 key 0x0d 0x1c down\n460 key 0x0d 0x1c up\n";
    }
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* videoDriver;
    };
    const Case kCases[] = {
        {"in the window on SDL's offscreen video, drawn by OpenGL", {"-window", "-gfx", "gl", "-screenshot", "end.bmp"},
         "offscreen"},
        {"without a window", {"-gfx", "null"}, nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const EnvironmentVariable video("SDL_VIDEODRIVER", c.videoDriver);
        std::vector<std::string> arguments = {"-level", "levels/Sample.level", "-frames", "470", "-report-screens",
                                              "-sound", "off", "-input-replay", "victory-ok.txt"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::string output;
        const int32_t exitCode = Run(arguments, output);
        if (exitCode == 3 && output.find("OpenGL cannot start") != std::string::npos)
        {
            std::printf("no OpenGL 4.5 context on this machine: the case is left out\n");
            continue;
        }
        ASSERT_EQ(exitCode, 0) << output;
        std::smatch window;
        ASSERT_TRUE(std::regex_search(output, window, std::regex("Qv: screen MessageWindow shown at frame ([0-9]+)")))
            << output;
        ASSERT_LT(std::stoi(window[1].str()), 460) << "the window is up before the key comes";
        std::smatch results;
        ASSERT_TRUE(std::regex_search(output, results, std::regex("Qv: screen MissionEndDialog2 shown at frame ([0-9]+)")))
            << output;
        EXPECT_EQ(std::stoi(results[1].str()), 461) << "in the frame after the key";
        EXPECT_NE(output.find("Qv: screen MessageWindow left at frame 461"), std::string::npos) << output;
        // The results screen unloads the world, which says its last checksum then.
        EXPECT_NE(output.find("Qv: world checksum 218AEAD5 after 460 frames"), std::string::npos) << output;
    }
}
} // namespace
