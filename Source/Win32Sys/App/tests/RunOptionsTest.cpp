#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Win32Sys/App/RunOptions.h"

namespace
{
TEST(RunOptions, ReadsItsSwitchesAndLeavesTheGamesCommandLineAlone)
{
    cRunOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"/host", "/name", "Ann", "-frames", "25", "-screenshot", "end.bmp", "/Safe", "-level",
                                 "levels\\Sample.lvl"},
                                options, error))
        << error;
    EXPECT_EQ(options.frames, 25);
    EXPECT_EQ(options.screenshot, "end.bmp");
    EXPECT_TRUE(options.openGl);
    cRunOptions recording;
    ASSERT_TRUE(ParseRunOptions({"-gfx", "null"}, recording, error)) << error;
    EXPECT_FALSE(recording.openGl);
    EXPECT_EQ(options.level, "levels\\Sample.lvl");
    EXPECT_FALSE(recording.window);
    cRunOptions shown;
    ASSERT_TRUE(ParseRunOptions({"-window", "-report-input"}, shown, error)) << error;
    EXPECT_TRUE(shown.window);
    EXPECT_TRUE(shown.reportInput);
    cRunOptions placed;
    ASSERT_TRUE(ParseRunOptions({"-camera", "Camera400"}, placed, error)) << error;
    EXPECT_EQ(placed.camera, "Camera400");
    cRunOptions heard;
    ASSERT_TRUE(ParseRunOptions({"-sound", "headless", "-soundcapture", "mix.wav"}, heard, error)) << error;
    EXPECT_EQ(heard.sound, "headless");
    EXPECT_EQ(heard.soundCapture, "mix.wav");
    cRunOptions plain;
    ASSERT_TRUE(ParseRunOptions({"-effects", "off"}, plain, error)) << error;
    EXPECT_FALSE(plain.effects);
    cRunOptions previewed;
    ASSERT_TRUE(ParseRunOptions({"-effect", "TankExplosion", "-frames", "25"}, previewed, error)) << error;
    EXPECT_EQ(previewed.effect, "TankExplosion");

    cRunOptions none;
    ASSERT_TRUE(ParseRunOptions({}, none, error));
    EXPECT_EQ(none.frames, 0);
    EXPECT_TRUE(none.screenshot.empty());
    EXPECT_TRUE(none.level.empty());
    EXPECT_TRUE(none.effects);
    EXPECT_TRUE(none.effect.empty());
}

TEST(RunOptions, RefusesWhatItCannotFollow)
{
    const std::vector<std::vector<std::string>> bad = {
        {"-frames"},       {"-frames", "0"},          {"-frames", "-1"},  {"-frames", "1e3"},
        {"-frames", ""},   {"-frames", "2000000000"}, {"-screenshot"},    {"-screenshot", "a.bmp"},
        {"-frames", "5", "-screenshot", ""}, {"-gfx"}, {"-gfx", "GL"}, {"-gfx", "d3d"}, {"-level"}, {"-level", ""},
        {"-camera"}, {"-camera", ""}, {"-sound"}, {"-sound", "SDL"}, {"-sound", "miles"}, {"-soundcapture"},
        {"-soundcapture", ""}, {"-effects"}, {"-effects", "OFF"}, {"-effects", "0"},
        {"-effect"}, {"-effect", ""}, {"-effect", "Dust", "-level", "a.lvl"}, {"-effect", "Dust", "-effects", "off"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        cRunOptions options;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(arguments, options, error)) << arguments.size();
        EXPECT_FALSE(error.empty());
    }
}
} // namespace
