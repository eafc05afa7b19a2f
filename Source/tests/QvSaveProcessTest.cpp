// A battle saved by one run of the built program and loaded by another plays on as the first run went on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Libs/Objects/tests/WorkFolderTestSupport.h"
#include "Source/tests/CrowdedSample.h"
#include "Source/tests/SampleDataRun.h"

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kExitCodeLoadFailed = 7;
constexpr int32_t kExitCodeSaveFailed = 8;

class QvSaveProcess : public SampleDataRun
{
protected:
    static std::string Match(const std::string& output, const char* pattern, int group = 0)
    {
        std::smatch match;
        return std::regex_search(output, match, std::regex(pattern)) ? match.str(group) : std::string();
    }
    static constexpr const char* kChecksumLine =
        "Qv: world checksum ([0-9A-F]{8}) after [0-9]+ frames, [0-9]+ entities, (game time [0-9.]+ s)";
    // The world's checksum at the last frame, and its game time.
    static std::string ChecksumAtEnd(const std::string& output) { return Match(output, kChecksumLine, 1); }
    static std::string GameTimeAtEnd(const std::string& output) { return Match(output, kChecksumLine, 2); }
    static std::string SavedSlot(const std::string& output)
    {
        return Match(output, "Qv: saved frame 300 to (Save/Save[0-9]+\\.desc)", 1);
    }

    // The sample level with `extra` riflemen more, as "levels/<name>.lvl" beside the sample's companions.
    void WriteCrowdedLevel(const std::string& name, int extra)
    {
        const fs::path levels = Folder() / "levels";
        std::ofstream(levels / (name + ".lvl"), std::ios::binary)
            << CrowdedSample::WithRiflemen(WorkFolderTest::ReadBytes((levels / "Sample.lvl").string()), extra);
        for (const char* companion : {"maps", "res", "desc"})
            fs::copy_file(levels / (std::string("Sample.") + companion), levels / (name + "." + companion),
                          fs::copy_options::overwrite_existing);
    }

    // The slot ("Save/SaveNN") a run of the program saved frame `frame` to.
    std::string SaveOf(const std::vector<std::string>& arguments, const std::string& frame)
    {
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0) << output;
        const std::string slot = Match(output, ("Qv: saved frame " + frame + " to (Save/Save[0-9]+)\\.desc").c_str(), 1);
        EXPECT_FALSE(slot.empty()) << output;
        return slot;
    }

    // Plays 300 frames, saves, plays 300 more; a new process loads the save and plays 300. Both end at the same
    // game time, and with `sameWorld` on the same world.
    void ExpectSaveLoadPlaysOn(const std::string& level, bool sameWorld)
    {
        std::string straight;
        ASSERT_EQ(Run({"-gfx", "null", "-level", level, "-frames", "600", "-save-at", "300"}, straight), 0) << straight;
        const std::string slot = SavedSlot(straight);
        ASSERT_FALSE(slot.empty()) << straight;
        ASSERT_TRUE(fs::exists(Folder() / slot)) << slot;
        std::string resumed;
        ASSERT_EQ(Run({"-gfx", "null", "-load", slot, "-frames", "300"}, resumed), 0) << resumed;
        ASSERT_FALSE(GameTimeAtEnd(straight).empty()) << straight;
        EXPECT_EQ(GameTimeAtEnd(resumed), GameTimeAtEnd(straight)) << straight << resumed;
        if (sameWorld)
            EXPECT_EQ(ChecksumAtEnd(resumed), ChecksumAtEnd(straight)) << straight << resumed;
    }

    // The slot (without its extension) a run saved frame `frame` to.
    std::string RunSavingFrame(const std::vector<std::string>& arguments, const std::string& frame)
    {
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0) << output;
        const std::string slot = Match(output, ("Qv: saved frame " + frame + " to (Save/Save[0-9]+)\\.desc").c_str(), 1);
        EXPECT_FALSE(slot.empty()) << output;
        return slot;
    }
    // A hidden entry of the slot's world section.
    std::string WorldEntry(const std::string& slot, const char* name)
    {
        const std::string text = WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
        return Match(text, (std::string("\\n\\t") + name + " = \"([^\"]*)\"").c_str(), 1);
    }
};

// The clocks come back: the loaded game goes on from the saved game time, and its process ends whole (the
// unit AIs' roles of a retreat once came back owned by nobody).
TEST_F(QvSaveProcess, TheSampleBattleSavedAfterThreeHundredFramesPlaysOnInANewProcessOnTheSameClock)
{
    PlayOnPastTheMissionsEnd();
    ExpectSaveLoadPlaysOn("levels/Sample.lvl", false);
}

TEST_F(QvSaveProcess, ABattleOfThreeHundredUnitsSavedAndLoadedInANewProcessPlaysOnOnTheSameClock)
{
    PlayOnPastTheMissionsEnd();
    // The sample's 43 units and 258 riflemen.
    WriteCrowdedLevel("Crowd", 258);
    ExpectSaveLoadPlaysOn("levels/Crowd.lvl", false);
}

// Where a loaded battle must come to: the same world as the run that saved it, 300 frames on.
TEST_F(QvSaveProcess, TheSampleBattleSavedAndLoadedInANewProcessPlaysOnToTheSameWorld)
{
    PlayOnPastTheMissionsEnd();
    ExpectSaveLoadPlaysOn("levels/Sample.lvl", true);
}

// The battle saved before the script decides it and loaded in a new process: its weapons fire again, its
// behaviours count the teams' units again and the script goes on from its globals, so the battle fights on
// and the mission ends with the result the unbroken run printed.
TEST_F(QvSaveProcess, TheSampleBattleSavedBeforeItsEndAndLoadedEndsWithTheSameResult)
{
    std::string straight;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "600", "-save-at", "200"}, straight), 0)
        << straight;
    const std::string saved = Match(straight, "Qv: saved frame 200 to (Save/Save[0-9]+\\.desc)", 1);
    ASSERT_FALSE(saved.empty()) << straight;
    const char* kEnd = "Qv: mission ended: ([a-z]+, state [0-9]+)";
    const std::string result = Match(straight, kEnd, 1);
    ASSERT_FALSE(result.empty()) << straight;
    // Saved while the battle was still undecided.
    ASSERT_LT(straight.find("Qv: saved frame"), straight.find("Qv: mission ended:")) << straight;

    std::string resumed;
    ASSERT_EQ(Run({"-gfx", "null", "-load", saved, "-frames", "1200"}, resumed), 0) << resumed;
    EXPECT_EQ(Match(resumed, kEnd, 1), result) << straight << resumed;
}

// The shots a save holds in flight fly on in the loaded game and land: none of them is left hanging where
// it was saved a second later.
TEST_F(QvSaveProcess, AShotInFlightWhenTheBattleIsSavedFliesOnAndLandsInTheLoadedGame)
{
    const auto shotsIn = [this](const std::string& slot) {
        std::string save = slot;
        save.replace(save.size() - 5, 5, ".save");
        const std::string text = WorkFolderTest::ReadBytes((Folder() / save).string());
        std::vector<std::string> shots;
        const std::regex shot("\\[: cDirectShot\\][^\\[]*InitPosition = ([^\\r\\n]*)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), shot); it != std::sregex_iterator(); ++it)
            shots.push_back((*it)[1].str());
        return shots;
    };
    std::string saving;
    // Frame 301 of the sample has a rifle shot on its way.
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "301"}, saving), 0)
        << saving;
    const std::string slot = Match(saving, "Qv: saved frame 301 to (Save/Save[0-9]+\\.desc)", 1);
    ASSERT_FALSE(slot.empty()) << saving;
    const std::vector<std::string> inFlight = shotsIn(slot);
    ASSERT_FALSE(inFlight.empty());
    std::string resumed;
    ASSERT_EQ(Run({"-gfx", "null", "-load", slot, "-frames", "25", "-save-at", "25"}, resumed), 0) << resumed;
    const std::string later = Match(resumed, "Qv: saved frame 25 to (Save/Save[0-9]+\\.desc)", 1);
    ASSERT_FALSE(later.empty()) << resumed;
    for (const std::string& shot : shotsIn(later))
        EXPECT_EQ(std::find(inFlight.begin(), inFlight.end(), shot), inFlight.end()) << shot;
}

// One frame after a load the movement service and the timers are where the unbroken run has them: the
// movers, requests, group movements and their searches, every timer's place and previous call (the
// computer players' too). Shots fired in that frame and groups left without timers are not compared.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedOneFrameHasTheMovementAndTimersOfTheUnbrokenRun)
{
    const auto savedAt = [this](const std::vector<std::string>& arguments, const std::string& frame) {
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0) << output;
        const std::string slot = Match(output, ("Qv: saved frame " + frame + " to (Save/Save[0-9]+)\\.desc").c_str(), 1);
        EXPECT_FALSE(slot.empty()) << output;
        return slot;
    };
    const std::string saved = savedAt({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "300"}, "300");
    const std::string straight =
        savedAt({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "301"}, "301");
    ASSERT_FALSE(saved.empty());
    const std::string resumed = savedAt({"-gfx", "null", "-load", saved + ".desc", "-frames", "1", "-save-at", "1"}, "1");
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const auto entry = [this](const std::string& slot, const char* name) {
        const std::string text = WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
        return Match(text, (std::string("\\n\\t") + name + " = \"([^\"]*)\"").c_str(), 1);
    };
    const std::string movement = entry(straight, "Movement");
    ASSERT_FALSE(movement.empty());
    EXPECT_EQ(entry(resumed, "Movement"), movement);
    // Each group's timers, less the shots and the groups without timers.
    const auto timers = [&entry](const std::string& slot) {
        std::vector<std::string> groups;
        std::stringstream all(entry(slot, "TimerCalls"));
        for (std::string group; std::getline(all, group, ';');)
        {
            std::stringstream words(group);
            std::string kept, word;
            int32_t count = 0;
            for (; words >> word; ++count)
            {
                if (count >= 4 && count % 2 == 0 && word.find("cDirectShot") != std::string::npos)
                {
                    words >> word;
                    ++count;
                    continue;
                }
                kept += word + " ";
            }
            if (std::count(kept.begin(), kept.end(), ' ') > 4)
                groups.push_back(kept);
        }
        return groups;
    };
    const std::vector<std::string> straightTimers = timers(straight);
    ASSERT_GT(straightTimers.size(), 20u);
    EXPECT_EQ(timers(resumed), straightTimers);
}

// The computer players go on with the squads, tasks and plans they had: a loaded game's squads once had no
// members (bound before the loaded units started), so their tasks ended at once.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedOneFrameHasTheComputerPlayersOfTheUnbrokenRun)
{
    const std::string saved =
        RunSavingFrame({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "300"}, "300");
    const std::string straight =
        RunSavingFrame({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "301"}, "301");
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(straight.empty());
    const std::string resumed = RunSavingFrame({"-gfx", "null", "-load", saved + ".desc", "-frames", "1", "-save-at", "1"}, "1");
    ASSERT_FALSE(resumed.empty());
    const std::string players = WorldEntry(straight, "ComputerPlayers");
    // Four squads with their members, then the help tasks the battle gave by frame 300.
    ASSERT_NE(Match(players, "^players1 4 ([0-9a-f]+ [0-9]+ 1( [0-9a-f]+){5} [1-9][0-9]*( [0-9a-f]+)+ ){4}[1-9]"), "") << players;
    EXPECT_EQ(WorldEntry(resumed, "ComputerPlayers"), players);
}

TEST_F(QvSaveProcess, ASaveThatCannotBeLoadedOrWrittenEndsTheRunWithItsOwnCodeAndNoChecksum)
{
    std::string missing;
    EXPECT_EQ(Run({"-gfx", "null", "-load", "Save/Save01.desc", "-frames", "5"}, missing), kExitCodeLoadFailed)
        << missing;
    EXPECT_NE(missing.find("Qv: the saved game Save/Save01.desc cannot be loaded"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("Qv: world checksum"), std::string::npos) << missing;

    // A file where the save folder belongs: nothing can be written.
    std::ofstream(Folder() / "Save") << "not a folder";
    std::string unsaved;
    EXPECT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "5", "-save-at", "3"}, unsaved),
              kExitCodeSaveFailed)
        << unsaved;
    EXPECT_NE(unsaved.find("Qv: the game cannot be saved after frame 3"), std::string::npos) << unsaved;
    EXPECT_EQ(unsaved.find("Qv: world checksum"), std::string::npos) << unsaved;

    std::string refused;
    EXPECT_EQ(Run({"-level", "levels/Sample.lvl", "-load", "Save/Save01.desc"}, refused), 2) << refused;
    EXPECT_EQ(Run({"-level", "levels/Sample.lvl", "-frames", "5", "-save-at", "6"}, refused), 2) << refused;
    EXPECT_EQ(Run({"-frames", "5", "-save-at", "3"}, refused), 2) << refused;
}
} // namespace

// The crowd's movement service one frame after a load is the unbroken run's: 300 movers and the map's
// obstacles in their saved order, their footprints, requests, group movements and searches.
TEST_F(QvSaveProcess, ACrowdedBattleLoadedAndPlayedOneFrameHasTheMovementOfTheUnbrokenRun)
{
    WriteCrowdedLevel("Crowd", 258);
    const std::string saved = SaveOf({"-gfx", "null", "-level", "levels/Crowd.lvl", "-frames", "301", "-save-at", "300"}, "300");
    const std::string straight =
        SaveOf({"-gfx", "null", "-level", "levels/Crowd.lvl", "-frames", "301", "-save-at", "301"}, "301");
    ASSERT_FALSE(saved.empty());
    const std::string resumed = SaveOf({"-gfx", "null", "-load", saved + ".desc", "-frames", "1", "-save-at", "1"}, "1");
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const auto movement = [this](const std::string& slot) {
        // Found by hand: a regular expression recurses once a character and the crowd's entry is long.
        const std::string text = WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
        const std::string key = "\n\tMovement = \"";
        const size_t start = text.find(key);
        const size_t end = start != std::string::npos ? text.find('"', start + key.size()) : std::string::npos;
        return end != std::string::npos ? text.substr(start + key.size(), end - start - key.size()) : std::string();
    };
    const std::string unbroken = movement(straight);
    // Every unit of the crowd is a mover of the service.
    ASSERT_GT(std::count(unbroken.begin(), unbroken.end(), ' '), 10000);
    EXPECT_EQ(movement(resumed), unbroken);
}

// Where the crowd must come to, as the sample: the same world as the run that saved it.
TEST_F(QvSaveProcess, DISABLED_ABattleOfThreeHundredUnitsSavedAndLoadedInANewProcessPlaysOnToTheSameWorld)
{
    PlayOnPastTheMissionsEnd();
    WriteCrowdedLevel("Crowd", 258);
    ExpectSaveLoadPlaysOn("levels/Crowd.lvl", true);
}

// One frame after a load every unit sees what it saw in the unbroken run: the sight server's lists and the
// actors' records (the world's "Sight") are the same, and so is every entity's section, the unit AIs' verdicts
// on their targets included (a verdict once read "not seen" for a target the unbroken run saw). The id
// counters are the unbroken run's too: the load's own objects once left the shared counter 49 ahead, and an
// obstacle's id places it in the movement map's table. The level script's self is the world again.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedOneFrameSeesWhatTheUnbrokenRunSeesAndNumbersAsItDoes)
{
    // The slot a run saved its last frame to.
    const auto slotOf = [this](const std::vector<std::string>& arguments) {
        std::string output;
        EXPECT_EQ(Run(arguments, output), 0) << output;
        const std::string slot = Match(output, "Qv: saved frame [0-9]+ to (Save/Save[0-9]+)\\.desc", 1);
        EXPECT_FALSE(slot.empty()) << output;
        return slot;
    };
    const auto textOf = [this](const std::string& slot) {
        return WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
    };
    // A run that builds the level's caches gives out ids of its own while doing so: the runs compared find them.
    std::string warming;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "1"}, warming), 0) << warming;
    const std::string saved =
        slotOf({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "300", "-save-at", "300"});
    ASSERT_FALSE(saved.empty());
    const std::string straight =
        textOf(slotOf({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "301", "-save-at", "301"}));
    const std::string resumed =
        textOf(slotOf({"-gfx", "null", "-load", saved + ".desc", "-frames", "1", "-save-at", "1"}));
    const std::string sight = Match(straight, "\\n\\tSight = \"([^\"]*)\"", 1);
    ASSERT_FALSE(sight.empty());
    EXPECT_EQ(Match(resumed, "\\n\\tSight = \"([^\"]*)\"", 1), sight);
    // The level script names the world as itself again (it once read back empty).
    EXPECT_NE(resumed.find("[Selfptr - 1]"), std::string::npos);
    const std::string counters = Match(straight, "\\n\\tIdCounters = \"([^\"]*)\"", 1);
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(Match(resumed, "\\n\\tIdCounters = \"([^\"]*)\"", 1), counters);
    // The sections of the level's entities, less the archive's numbering.
    const auto entities = [](const std::string& text) {
        std::vector<std::string> sections;
        const std::regex numbering("\\n\\t*_RefID = [0-9]+\\r?");
        for (size_t at = text.find("\n[: "); at != std::string::npos;)
        {
            const size_t next = text.find("\n[", at + 1);
            const std::string section = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (section.find("[: cGameScript]") == std::string::npos)
                sections.push_back(std::regex_replace(section, numbering, ""));
            at = next;
        }
        return sections;
    };
    const std::vector<std::string> straightEntities = entities(straight);
    const std::vector<std::string> resumedEntities = entities(resumed);
    ASSERT_GT(straightEntities.size(), 90u);
    ASSERT_EQ(resumedEntities.size(), straightEntities.size());
    for (size_t i = 0; i < straightEntities.size(); ++i)
        EXPECT_EQ(resumedEntities[i], straightEntities[i]) << "entity section " << i;
}

// Fifty frames after a load the battle still moves, sees and decides as the unbroken run: the movement service,
// the sight, the fog of war's pass clock, the decisions' random stream and every entity's section are the same.
// A move halted to fight once asked for a group of none after the load (its request grouped at once), and the
// fog of war's passes, and so the sight updates they ask for, once came a frame apart.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedFiftyFramesMovesSeesAndDecidesAsTheUnbrokenRun)
{
    const auto textOf = [this](const std::vector<std::string>& arguments, const std::string& frame) {
        const std::string slot = RunSavingFrame(arguments, frame);
        return slot.empty() ? std::string() : WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
    };
    const auto entry = [](const std::string& text, const char* name) {
        const std::string key = std::string("\n\t") + name + " = \"";
        const size_t start = text.find(key);
        const size_t end = start != std::string::npos ? text.find('"', start + key.size()) : std::string::npos;
        return end != std::string::npos ? text.substr(start + key.size(), end - start - key.size()) : std::string();
    };
    std::string warming;
    ASSERT_EQ(Run({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "1"}, warming), 0) << warming;
    const std::string saved =
        RunSavingFrame({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "300", "-save-at", "300"}, "300");
    ASSERT_FALSE(saved.empty());
    const std::string straight =
        textOf({"-gfx", "null", "-level", "levels/Sample.lvl", "-frames", "350", "-save-at", "350"}, "350");
    const std::string resumed = textOf({"-gfx", "null", "-load", saved + ".desc", "-frames", "50", "-save-at", "50"}, "50");
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    for (const char* name : {"Movement", "Sight", "FogPass"})
    {
        ASSERT_FALSE(entry(straight, name).empty()) << name;
        EXPECT_EQ(entry(resumed, name), entry(straight, name)) << name;
    }
    // The decisions' stream is the second; the first, the looks', parts as long as the effects start anew.
    const std::string decisions = Match(entry(straight, "RandomStates"), " ([0-9a-f]+)$", 1);
    ASSERT_FALSE(decisions.empty());
    EXPECT_EQ(Match(entry(resumed, "RandomStates"), " ([0-9a-f]+)$", 1), decisions);
    const std::regex numbering("\\n\\t*_RefID = [0-9]+\\r?");
    const auto entities = [&numbering](const std::string& text) {
        std::vector<std::string> sections;
        for (size_t at = text.find("\n[: "); at != std::string::npos;)
        {
            const size_t next = text.find("\n[", at + 1);
            const std::string section = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (section.find("[: cGameScript]") == std::string::npos)
                sections.push_back(std::regex_replace(section, numbering, ""));
            at = next;
        }
        return sections;
    };
    const std::vector<std::string> straightEntities = entities(straight);
    const std::vector<std::string> resumedEntities = entities(resumed);
    ASSERT_GT(straightEntities.size(), 90u);
    ASSERT_EQ(resumedEntities.size(), straightEntities.size());
    for (size_t i = 0; i < straightEntities.size(); ++i)
        EXPECT_EQ(resumedEntities[i], straightEntities[i]) << "entity section " << i;
}
