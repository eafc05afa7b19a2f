/*
 * Runs whole command lines through ParseCommandLine and compares the three things that come out of
 * it: the fields of cGameStartOptions, the actions asked for, and the messages. The actions go to
 * a recorder that turns them into text, so nothing on the machine is changed and their order can
 * be compared. One table covers the keywords and how their values are read; the other tests take
 * the error messages, the address parser by itself, and the list of steps behind /Safe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/Game/Game/GameStartOptions.h"
#include "Source/Win32Sys/App/CommandLine.h"

namespace
{
// Keeps every action in the order it was asked for.
class cRecordingActions : public ICommandLineActions
{
public:
    // Actions become short lines of text in one shared list, so a test compares kind, values and
    // order in a single step.
    void SetDifficulty(int32_t level) override { journal.push_back("difficulty " + std::to_string(level)); }
    void SetScreenSize(int32_t sizeX, int32_t sizeY) override
    {
        journal.push_back("screen " + std::to_string(sizeX) + "x" + std::to_string(sizeY));
    }
    void PlaceMainWindow() override { journal.push_back("place"); }
    void WriteProfileInt(const char* section, const char* key, int32_t value) override
    {
        // The first word tells a profile write from a setting write, which may carry similar keys.
        journal.push_back(std::string("profile ") + section + "/" + key + "=" + std::to_string(value));
    }
    void SetNumberSettingIfPresent(const char* section, const char* key, float value) override
    {
        // Cut to a whole number so that 0.0f reads "0" and not "0.000000"; a fraction would be
        // lost here.
        journal.push_back(std::string("setting ") + section + "/" + key + "=" + std::to_string(int(value)));
    }
    // Reports and warnings have lists of their own. The journal therefore stays empty when a value
    // is only complained about.
    void Report(const cString& text) override { reports.push_back(text.GetText()); }
    void Warn(const cString& text) override { warnings.push_back(text.GetText()); }

    std::vector<std::string> journal;
    std::vector<std::string> reports;
    std::vector<std::string> warnings;
};

constexpr const char* kProgram = "C:\\Games\\Qv\\Qv.exe";

// One command line with the state expected after it. The arguments leave out the program's path,
// which the loop puts in front.
struct Case
{
    const char* arguments;
    bool host;
    bool client;
    const char* name;
    uint32_t address;
    std::vector<std::string> journal;
    // Only the number of reports is compared here; their wording has a test of its own.
    int reports;
};

TEST(CommandLine, EachKeywordSetsItsFieldAndValuesAreNeverReadAsKeywords)
{
    const Case cases[] = {
        {"", false, false, "", 0, {}, 0},
        {"/host /client", true, true, "", 0, {}, 0},
        {"/ip 192.168.1.20", false, false, "", 0xC0A80114u, {}, 0},
        {"/ip<10.0.0.1>", false, false, "", 0x0A000001u, {}, 0},
        {"/name=Red7 /Difficulty=1", false, false, "Red7", 0, {"difficulty 1"}, 0},
        {"/Difficulty=2", false, false, "", 0, {"difficulty 2"}, 0},
        {"/name \"Red Baron 7\" /host", true, false, "Red Baron 7", 0, {}, 0},
        // The value of /name is never tested as a keyword.
        {"/name /Safe", false, false, "/Safe", 0, {}, 0},
        {"/name /host /client", false, true, "/host", 0, {}, 0},
        {"/difficulty 1 /Host /SAFE", false, false, "", 0, {}, 0},
        // The last value wins; flags stay set.
        {"/name A /host /name B /ip 1.2.3.4 /ip 5.6.7.8 /host", true, false, "B", 0x05060708u, {}, 0},
        {"/Difficulty 7 /host /Difficulty 0", true, false, "", 0, {"difficulty 0"}, 1},
        {"/Difficulty", false, false, "", 0, {}, 1},
        {"/name", false, false, "", 0, {}, 0},
        {"  ==<<>>  /host", true, false, "", 0, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        cGameStartOptions options;
        // The fields start with values that differ from most expected results, so a pass shows
        // that the parser resets host, name and address when the line doesn't give them. The start
        // level must survive, as the command line doesn't set it.
        options.host = true;
        options.playerName = "old";
        options.serverAddress = 99;
        options.startLevel = "levels/kept.lvl";
        cRecordingActions actions;
        ParseCommandLine(cString((std::string(kProgram) + " " + c.arguments).c_str()), options, actions);
        EXPECT_EQ(options.host, c.host);
        EXPECT_EQ(options.client, c.client);
        EXPECT_EQ(options.playerName, c.name);
        EXPECT_EQ(options.serverAddress, c.address);
        EXPECT_EQ(options.startLevel, "levels/kept.lvl");
        EXPECT_EQ(actions.journal, c.journal);
        EXPECT_EQ(int(actions.reports.size()), c.reports);
    }
}

TEST(CommandLine, ABadDifficultyIsReportedToTheDiscardingReportAndParsingGoesOn)
{
    cGameStartOptions options;
    cRecordingActions actions;
    // 3 is the first value above the range, and /client behind it shows that the parser goes on
    // with the next word.
    ParseCommandLine("Qv /Difficulty 3 /client", options, actions);
    EXPECT_TRUE(options.client);
    EXPECT_TRUE(actions.journal.empty());
    ASSERT_EQ(actions.reports.size(), 1u);
    // The report is compared to the letter, with the place in the source it names, so a change to
    // any part of it fails here.
    EXPECT_EQ(actions.reports[0], "Error at line 294\nIn file Source/Win32Sys/App/CommandLine.cpp\n\n"
                                  "Invalid command line parameter for /Difficulty");
}

TEST(CommandLine, AnAddressThatIsNotFourNumbersOfAByteLeavesTheAddressAlone)
{
    // Too few and too many numbers, one above 255, letters, a sign, trailing text, empty parts at
    // the start, middle and end, and a number too large for 32 bits.
    const char* const bad[] = {"10.0.0",     "10.0.0.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", "-1.2.3.4",
                               "1.2.3.4x",   "",           "1.2.3.",    "99999999999.1.1.1", ".1.2.3"};
    for (const char* text : bad)
    {
        SCOPED_TRACE(text);
        // Set anew for each text to a value none of them could give, so that a partly written
        // result would show.
        uint32_t address = 0x01020304u;
        EXPECT_FALSE(ParseServerAddress(text, address));
        EXPECT_EQ(address, 0x01020304u);
    }
    cGameStartOptions options;
    cRecordingActions actions;
    // A good address followed by a short one and by /ip without a value: the good one has to stay.
    ParseCommandLine("Qv /ip 10.0.0.1 /ip 10.0.0 /ip", options, actions);
    EXPECT_EQ(options.serverAddress, 0x0A000001u);
    uint32_t address = 0;
    EXPECT_TRUE(ParseServerAddress("255.255.255.255", address));
    EXPECT_EQ(address, 0xFFFFFFFFu);
}

TEST(CommandLine, EveryValueThatCannotBeUsedIsToldToThePersonAndTheRestStillCounts)
{
    cGameStartOptions options;
    cRecordingActions actions;
    ParseCommandLine("Qv /ip 10.0.0.1 /ip 10.0.0.300 /host /Difficulty x /ip", options, actions);
    EXPECT_TRUE(options.host);
    EXPECT_EQ(options.serverAddress, 0x0A000001u);
    // The warnings come in the order of the words. An /ip with nothing after it gets the shorter
    // text, as there is no value to quote.
    EXPECT_EQ(actions.warnings,
              (std::vector<std::string>{
                  "the command line's /ip needs an address of four numbers from 0 to 255, not \"10.0.0.300\": it is "
                  "ignored",
                  "the command line's /Difficulty needs 0, 1 or 2, not \"x\": it is ignored",
                  "the command line's /ip needs an address of four numbers from 0 to 255: it is ignored"}));
    cRecordingActions good;
    // Uses the same options but a new recorder, so the warnings from before can't be mistaken for
    // new ones.
    ParseCommandLine("Qv /ip 1.2.3.4 /name Red /Difficulty 2 /Safe", options, good);
    EXPECT_TRUE(good.warnings.empty());
    cRecordingActions nameless;
    ParseCommandLine("Qv /name", options, nameless);
    EXPECT_EQ(nameless.warnings, std::vector<std::string>{"the command line's /name needs a player name: it is ignored"});
}

TEST(CommandLine, SafeWritesTheScreenSizeTheSettingsAndTheProfileKeysInOrder)
{
    cGameStartOptions options;
    cRecordingActions actions;
    ParseCommandLine("Qv /Safe", options, actions);
    // The whole list is compared, so a step added, left out or moved fails. The new screen size
    // comes before the window is placed, and shadows are switched off twice, in the profile and in
    // the setting.
    EXPECT_EQ(actions.journal, (std::vector<std::string>{
                                   "screen 800x600",
                                   "place",
                                   "profile Options/Shadows=0",
                                   "setting Stub/GFX/EnableShadow=0",
                                   "profile Options/DynamicDecals=0",
                                   "profile Options/Fog=0",
                                   "profile Options/TextureDetail=0",
                                   "profile Options/ModelDetail=0",
                                   "profile Options/ParticleDetail=0",
                               }));
}
} // namespace
