/*
 * Pins down how ParseRunOptions turns a list of words into a cRunOptions, or returns false with a
 * reason in the error string. Words starting with "-" are its own switches; the game's "/" words
 * are let through, though some of them decide whether a "-" switch is allowed. Each parse fills a
 * fresh cRunOptions, and one parsed without a switch often serves to show that switch's default.
 * The first tests cover what is taken; of the two tables of refusals, one asks only for some
 * reason and the other for its exact text.
 */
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
    // The game's words stand before and between the parser's own, and "Ann", which has no slash,
    // must not be refused as a stray word.
    ASSERT_TRUE(ParseRunOptions({"/host", "/name", "Ann", "-frames", "25", "-screenshot", "end.bmp", "/Safe", "-level",
                                 "levels\\Sample.level"},
                                options, error))
        << error;
    EXPECT_EQ(options.frames, 25);
    EXPECT_EQ(options.screenshot, "end.bmp");
    // No -gfx was given here, so this is the default; "null" below turns it off.
    EXPECT_TRUE(options.openGl);
    cRunOptions recording;
    ASSERT_TRUE(ParseRunOptions({"-gfx", "null"}, recording, error)) << error;
    // This object was given nothing but -gfx, so the checks on it further down show that the other
    // fields stay empty or false when their switches are absent.
    EXPECT_FALSE(recording.openGl);
    EXPECT_EQ(options.level, "levels\\Sample.level");
    EXPECT_FALSE(recording.window);
    cRunOptions shown;
    ASSERT_TRUE(ParseRunOptions({"-window", "-report-input", "-report-desktop"}, shown, error)) << error;
    EXPECT_TRUE(shown.window);
    EXPECT_TRUE(shown.reportInput);
    EXPECT_TRUE(shown.reportDesktop);
    EXPECT_FALSE(recording.reportDesktop);
    cRunOptions replayed;
    // The two files must differ: recording into the file being replayed is refused, as the last
    // table shows.
    ASSERT_TRUE(ParseRunOptions({"-input-replay", "in.txt", "-record-input", "out.txt", "-report-entity", "tank1"},
                                replayed, error))
        << error;
    EXPECT_EQ(replayed.inputReplay, "in.txt");
    EXPECT_EQ(replayed.recordInput, "out.txt");
    EXPECT_EQ(replayed.reportEntities, std::vector<std::string>{"tank1"});
    EXPECT_TRUE(recording.inputReplay.empty() && recording.recordInput.empty() && recording.reportEntities.empty());
    // Entities to report may be named again, a line each; the panels' report takes no value.
    cRunOptions several;
    ASSERT_TRUE(ParseRunOptions({"-report-entity", "tank1", "-report-hud", "-report-entity", "tank3"}, several, error))
        << error;
    EXPECT_EQ(several.reportEntities, (std::vector<std::string>{"tank1", "tank3"}));
    EXPECT_TRUE(several.reportHud);
    EXPECT_FALSE(recording.reportHud);
    // The screens' report takes no value: the switch after it is read as a switch.
    cRunOptions screens;
    ASSERT_TRUE(ParseRunOptions({"-report-screens", "-frames", "470"}, screens, error)) << error;
    EXPECT_TRUE(screens.reportScreens);
    EXPECT_EQ(screens.frames, 470);
    EXPECT_FALSE(recording.reportScreens);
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

    cRunOptions saving;
    ASSERT_TRUE(ParseRunOptions({"-level", "a.lvl", "-frames", "600", "-save-at", "300"}, saving, error)) << error;
    EXPECT_EQ(saving.saveAt, std::vector<int32_t>{300});
    cRunOptions loading;
    // A load stands in for -level here, and a save at frame 300 of 300 is accepted: the last frame
    // still counts.
    ASSERT_TRUE(ParseRunOptions({"-load", "Save/Save01.desc", "-frames", "300", "-save-at", "300"}, loading, error))
        << error;
    EXPECT_EQ(loading.load, "Save/Save01.desc");
    EXPECT_EQ(loading.saveAt, std::vector<int32_t>{300});
    cRunOptions twice;
    ASSERT_TRUE(ParseRunOptions({"-level", "a.lvl", "-frames", "400", "-save-at", "323", "-save-at", "300"}, twice,
                                error))
        << error;
    // Frames are kept in the order they were given, 323 before 300, and are not sorted.
    EXPECT_EQ(twice.saveAt, (std::vector<int32_t>{323, 300}));

    cRunOptions none;
    ASSERT_TRUE(ParseRunOptions({}, none, error));
    EXPECT_TRUE(none.load.empty());
    EXPECT_TRUE(none.saveAt.empty());
    // No frame limit reads as 0, which cannot be mistaken for a given one because "-frames 0" is
    // refused.
    EXPECT_EQ(none.frames, 0);
    EXPECT_TRUE(none.screenshot.empty());
    EXPECT_TRUE(none.level.empty());
    EXPECT_TRUE(none.effects);
    EXPECT_TRUE(none.effect.empty());

    cRunOptions pictures;
    // This switch takes two values, a frame and a file name, and may be repeated. Two pictures of
    // frame 60 are both kept, and frame 120 of 120 is still within the run.
    ASSERT_TRUE(ParseRunOptions({"-frames", "120", "-screenshot-at", "60", "film.png", "-screenshot-at", "60", "same.png",
                                 "-screenshot-at", "120", "last.png"},
                                pictures, error))
        << error;
    EXPECT_EQ(pictures.screenshotsAt, (std::vector<std::pair<int32_t, std::string>>{
                                          {60, "film.png"}, {60, "same.png"}, {120, "last.png"}}));
    EXPECT_TRUE(none.screenshotsAt.empty());

    // A real-time run takes its picture when it is asked to end.
    cRunOptions unlimited;
    ASSERT_TRUE(ParseRunOptions({"-level", "a.lvl", "-screenshot", "end.bmp"}, unlimited, error)) << error;
    EXPECT_EQ(unlimited.screenshot, "end.bmp");
}

TEST(RunOptions, TheHostsVictoryRuleAndTimeLimitAreTaken)
{
    cRunOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"/host", "-mp-conquer", "4", "-mp-time-limit", "3"}, options, error)) << error;
    // The highest value taken: 5 and -1 are refused in the table of bad words below.
    EXPECT_EQ(options.mpConquer, 4);
    EXPECT_EQ(options.mpTimeLimit, 3);
    cRunOptions none;
    ASSERT_TRUE(ParseRunOptions({"/host"}, none, error)) << error;
    EXPECT_EQ(none.mpConquer, 0);
    // Zero means that no limit was given; "-mp-time-limit 0" itself is refused, so the two cannot
    // be confused.
    EXPECT_EQ(none.mpTimeLimit, 0);
}

TEST(RunOptions, AJoinerMaySearchInPlaceOfAnAddress)
{
    cRunOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunOptions({"/client", "/name", "B", "-mp-search"}, options, error)) << error;
    EXPECT_TRUE(options.mpSearch);
    EXPECT_TRUE(options.multiplayer);
    cRunOptions none;
    ASSERT_TRUE(ParseRunOptions({"/client", "/ip", "127.0.0.1"}, none, error)) << error;
    EXPECT_FALSE(none.mpSearch);
}

TEST(RunOptions, TheHostAloneMayLetTheSystemChooseThePort)
{
    // A port of -1 stands for "not given", because 0 already has a meaning: the system picks the
    // port. A client may name port 2000 but not 0, which is refused in the next test.
    const struct
    {
        std::vector<std::string> arguments;
        int32_t port;
    } cases[] = {
        {{"/host"}, -1},
        {{"/host", "-mp-port", "0"}, 0},
        {{"/host", "-mp-port", "2000"}, 2000},
        {{"/client", "-mp-port", "2000"}, 2000},
        // The level editor's network dialog hosts there.
        {{"-level", "levels/Sample.level", "-mp-port", "0"}, 0},
    };
    for (const auto& c : cases)
    {
        cRunOptions options;
        std::string error;
        ASSERT_TRUE(ParseRunOptions(c.arguments, options, error)) << error;
        EXPECT_EQ(options.mpPort, c.port) << c.arguments.size();
    }
}

TEST(RunOptions, RefusesWhatItCannotFollow)
{
    // Besides missing, empty and malformed values, the table holds combinations. A save needs a
    // level or a load, and a frame limit that reaches it: with 4 frames, a save at 5 is refused
    // even when another at 3 would fit. A previewed effect excludes a level and "-effects off"; a
    // load excludes -level and /host. Port 0 is refused without a host or a level, and for a
    // client even with a level. Spelling counts: "off" is taken elsewhere, "OFF" is not.
    const std::vector<std::vector<std::string>> bad = {
        {"-frames"},       {"-frames", "0"},          {"-frames", "-1"},  {"-frames", "1e3"},
        {"-frames", ""},   {"-frames", "2000000000"}, {"-screenshot"},    {"-screenshot", ""},
        {"-frames", "5", "-screenshot", ""}, {"-gfx"}, {"-gfx", "GL"}, {"-gfx", "d3d"}, {"-level"}, {"-level", ""},
        {"-camera"}, {"-camera", ""}, {"-sound"}, {"-sound", "SDL"}, {"-sound", "miles"}, {"-soundcapture"},
        {"-soundcapture", ""}, {"-effects"}, {"-effects", "OFF"}, {"-effects", "0"},
        {"-effect"}, {"-effect", ""}, {"-effect", "Dust", "-level", "a.lvl"}, {"-effect", "Dust", "-effects", "off"},
        {"-load"}, {"-load", ""}, {"-load", "Save/Save01.desc", "-level", "a.lvl"}, {"/host", "-load", "Save/Save01.desc"},
        {"-save-at"}, {"-save-at", "0"}, {"-save-at", "x"}, {"-save-at", "5", "-frames", "5"},
        {"-level", "a.lvl", "-save-at", "5"}, {"-level", "a.lvl", "-frames", "4", "-save-at", "5"},
        {"-level", "a.lvl", "-frames", "4", "-save-at", "5", "-save-at", "3"},
        {"-mp-conquer"}, {"-mp-conquer", "5"}, {"-mp-conquer", "-1"}, {"-mp-time-limit", "0"}, {"-mp-time-limit", "x"},
        {"-mp-port"}, {"-mp-port", "-1"}, {"-mp-port", "65535"}, {"/client", "-mp-port", "0"}, {"-mp-port", "0"},
        {"/client", "-level", "a.lvl", "-mp-port", "0"},
        {"-screenshot-at"}, {"-screenshot-at", "5"}, {"-screenshot-at", "0", "a.png"}, {"-screenshot-at", "x", "a.png"},
        {"-screenshot-at", "5", ""}, {"-screenshot-at", "5", "-frames", "9"}, {"-frames", "4", "-screenshot-at", "5", "a.png"},
    };
    for (const std::vector<std::string>& arguments : bad)
    {
        // Both are made anew for each case, so a reason found afterwards cannot be left over from
        // the case before.
        cRunOptions options;
        std::string error;
        EXPECT_FALSE(ParseRunOptions(arguments, options, error)) << arguments.size();
        EXPECT_FALSE(error.empty());
    }
}
} // namespace

// Words that once passed in silence: a misspelt, unknown or bare "-" switch ran without it, a switch taken as
// the value of the one before (a picture named "-gfx") and a switch said twice keeping its last value. The
// game's own "/" switches and their values still pass.
TEST(RunOptions, NamesTheSwitchItCannotFollow)
{
    struct tCase
    {
        std::vector<std::string> arguments;
        std::string error; // empty: taken
    };
    // An unknown switch is quoted up to 40 characters: the dash and 39 of the 100000 letters, then
    // three dots. Bytes beyond ASCII come back unchanged. A word starting with "-" or "/" is not
    // accepted as a file name, yet "-1" after -frames is read as a value and gets the message
    // about the range. A missing file name and an empty one have different messages.
    const tCase cases[] = {
        {{"--frames", "5"}, "unknown switch \"--frames\""},
        {{"-\xC6\x92rames", "5"}, "unknown switch \"-\xC6\x92rames\""},
        {{"-frobnicate"}, "unknown switch \"-frobnicate\""},
        {{"-"}, "unknown switch \"-\""},
        {{"-" + std::string(100000, 'x')}, "unknown switch \"-" + std::string(39, 'x') + "...\""},
        {{"-frames", "5", "-screenshot", "-gfx", "null"}, "-screenshot needs a value, not the switch -gfx"},
        {{"-level", "-gfx", "null"}, "-level needs a value, not the switch -gfx"},
        {{"-load", "/host"}, "-load needs a value, not the switch /host"},
        {{"-frames", "5", "-frames", "6"}, "-frames is given twice"},
        {{"-window", "-window"}, "-window is given twice"},
        {{"-window", "-frames", "5"}, ""},
        {{"/host", "/name", "Ann", "/Difficulty", "2", "-frames", "5"}, ""},
        {{"-frames", "-1"}, "-frames needs a whole number from 1 to 1000000000, not \"-1\""},
        {{"-input-replay"}, "-input-replay needs a value"},
        {{"-input-replay", ""}, "-input-replay needs a file name"},
        {{"-record-input", "-window"}, "-record-input needs a value, not the switch -window"},
        {{"-report-entity", ""}, "-report-entity needs the name of an entity"},
        {{"-input-replay", "in.txt", "-record-input", "in.txt"},
         "-record-input must not write over the file -input-replay reads"},
        {{"-input-replay", "a.txt", "-input-replay", "b.txt"}, "-input-replay is given twice"},
        {{"-input-replay", "in.txt", "-record-input", "out.txt", "-report-entity", "tank1", "-window"}, ""},
    };
    for (const tCase& c : cases)
    {
        cRunOptions options;
        std::string error;
        const bool taken = ParseRunOptions(c.arguments, options, error);
        // The result and the text must agree: a taken line leaves the error empty, and a refused
        // one fills it with exactly the expected words. The failure message reads the first
        // argument, so a new case needs at least one word.
        EXPECT_EQ(taken, c.error.empty()) << c.arguments[0] << ": " << error;
        EXPECT_EQ(error, c.error) << c.arguments[0];
    }
}
