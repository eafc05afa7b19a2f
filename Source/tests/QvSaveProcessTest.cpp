// A battle saved by one run of the built program and loaded by another plays on as the first run went on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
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
// The sample level, as the runs name it.
constexpr const char* kSampleLevel = "levels/Sample.level";
// A level of the sample's folder and kind named `name`.
std::string LevelNamed(const std::string& name)
{
    return (fs::path(kSampleLevel).parent_path() / name).string() + fs::path(kSampleLevel).extension().string();
}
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

    // The sample level with `extra` riflemen more, as LevelNamed(name) beside the sample's companions.
    void WriteCrowdedLevel(const std::string& name, int extra)
    {
        const fs::path levels = Folder() / "levels";
        std::ofstream(Folder() / LevelNamed(name), std::ios::binary)
            << CrowdedSample::WithRiflemen(WorkFolderTest::ReadBytes((Folder() / kSampleLevel).string()), extra);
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
        {
            EXPECT_EQ(ChecksumAtEnd(resumed), ChecksumAtEnd(straight)) << straight << resumed;
        }
    }

    std::string SaveText(const std::string& slot)
    {
        return WorkFolderTest::ReadBytes((Folder() / (slot + ".save")).string());
    }
    // A hidden entry of a save's world section. Found by hand: a regular expression recurses once a
    // character and a crowd's entries are long.
    static std::string EntryIn(const std::string& text, const char* name)
    {
        const std::string key = std::string("\n\t") + name + " = \"";
        const size_t start = text.find(key);
        const size_t end = start != std::string::npos ? text.find('"', start + key.size()) : std::string::npos;
        return end != std::string::npos ? text.substr(start + key.size(), end - start - key.size()) : std::string();
    }
    std::string WorldEntry(const std::string& slot, const char* name) { return EntryIn(SaveText(slot), name); }
    // The sections of a save's entities, less the archive's numbering and what their effects show (looks: the
    // loaded effects go on at their ages, a frame apart, and a puff may start in one run only).
    static std::vector<std::string> EntitySections(const std::string& text)
    {
        std::vector<std::string> sections;
        const std::regex numbering("\\n\\t*(_RefID = [0-9]+|EffectState = \"[^\"]*\")\\r?");
        for (size_t at = text.find("\n[: "); at != std::string::npos;)
        {
            const size_t next = text.find("\n[", at + 1);
            const std::string section = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (section.find("[: cGameScript]") == std::string::npos)
                sections.push_back(std::regex_replace(section, numbering, ""));
            at = next;
        }
        return sections;
    }
    static void ExpectSameEntities(const std::string& straight, const std::string& resumed)
    {
        const std::vector<std::string> straightEntities = EntitySections(straight);
        const std::vector<std::string> resumedEntities = EntitySections(resumed);
        ASSERT_GT(straightEntities.size(), 90u);
        ASSERT_EQ(resumedEntities.size(), straightEntities.size());
        for (size_t i = 0; i < straightEntities.size(); ++i)
            EXPECT_EQ(resumedEntities[i], straightEntities[i]) << "entity section " << i;
    }

    // The slots of a level saved at frame 300, of the unbroken run `framesOn` later and of the save loaded and
    // played as long.
    struct tPlayedOn
    {
        std::string saved, straight, resumed;
    };
    tPlayedOn SaveAndPlayOn(const std::string& level, int framesOn)
    {
        const std::string on = std::to_string(framesOn);
        const std::string later = std::to_string(300 + framesOn);
        tPlayedOn slots;
        slots.saved = SaveOf({"-gfx", "null", "-level", level, "-frames", "300", "-save-at", "300"}, "300");
        slots.straight = SaveOf({"-gfx", "null", "-level", level, "-frames", later, "-save-at", later}, later);
        if (!slots.saved.empty())
            slots.resumed = SaveOf({"-gfx", "null", "-load", slots.saved + ".desc", "-frames", on, "-save-at", on}, on);
        return slots;
    }
    // Saves `level` at each of `frames` in one run of `end` frames, then loads each save in a new process of its
    // own folder, four at a time, and plays it to the same end: the frames whose loads end on another world
    // than the saving run's, which must itself end as a run that does not save.
    std::vector<int> FramesPartingAfterALoad(const std::string& level, const std::vector<int>& frames, int end)
    {
        std::vector<int> parting;
        WarmCaches(level);
        std::string unsaving;
        EXPECT_EQ(Run({"-gfx", "null", "-level", level, "-frames", std::to_string(end)}, unsaving), 0) << unsaving;
        std::vector<std::string> arguments = {"-gfx", "null", "-level", level, "-frames", std::to_string(end)};
        for (int frame : frames)
            arguments.insert(arguments.end(), {"-save-at", std::to_string(frame)});
        std::string saving;
        EXPECT_EQ(Run(arguments, saving), 0) << saving;
        const std::string unbroken = ChecksumAtEnd(saving);
        EXPECT_FALSE(unbroken.empty()) << saving;
        // Saving leaves the battle as it was, its checksum included.
        EXPECT_EQ(unbroken, ChecksumAtEnd(unsaving)) << unsaving << saving;
        struct tLoad
        {
            int frame = 0;
            std::unique_ptr<Platform::TemporaryDirectory> folder = std::make_unique<Platform::TemporaryDirectory>();
            Platform::ChildProcessId id = 0;
            std::string output;
        };
        std::vector<tLoad> loads(frames.size());
        const auto start = [&](tLoad& load, int frame) {
            load.frame = frame;
            const std::string slot = Match(saving, ("Qv: saved frame " + std::to_string(frame) + " to Save/(Save[0-9]+)\\.desc").c_str(), 1);
            ASSERT_FALSE(slot.empty()) << frame << saving;
            const fs::path folder = load.folder->GetPath();
            fs::copy(QV_SAMPLE_DATA, folder, fs::copy_options::recursive);
            fs::copy(Folder() / "levels", folder / "levels", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::create_directories(folder / "Save");
            for (const fs::directory_entry& file : fs::directory_iterator(Folder() / "Save"))
                if (file.path().filename().string().rfind(slot + ".", 0) == 0)
                    fs::copy_file(file.path(), folder / "Save" / file.path().filename());
            ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
            Platform::ChildProcessRun run;
            run.program = QV_PROGRAM;
            run.arguments = {"-gfx", "null", "-load", "Save/" + slot + ".desc", "-frames", std::to_string(end - frame)};
            run.folder = folder.string();
            run.outputFile = (folder / "qv-output.txt").string();
            std::string failure;
            load.id = Platform::StartChildProcess(run, &failure);
            ASSERT_NE(load.id, 0) << failure;
        };
        const auto finish = [&](tLoad& load) {
            int32_t exitCode = -1;
            // Bounded: a load that never ends is a fault of its own.
            const bool ended = Platform::WaitChildProcess(load.id, 600000, exitCode);
            if (!ended)
                Platform::KillChildProcess(load.id);
            load.id = 0;
            load.output = WorkFolderTest::ReadBytes((fs::path(load.folder->GetPath()) / "qv-output.txt").string());
            EXPECT_TRUE(ended && exitCode == 0) << load.frame << ": " << load.output;
            if (ChecksumAtEnd(load.output) != unbroken || GameTimeAtEnd(load.output) != GameTimeAtEnd(saving))
                parting.push_back(load.frame);
            load.folder.reset();
        };
        constexpr size_t kAtOnce = 4;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            if (i >= kAtOnce)
                finish(loads[i - kAtOnce]);
            start(loads[i], frames[i]);
        }
        for (size_t i = frames.size() > kAtOnce ? frames.size() - kAtOnce : 0; i < frames.size(); ++i)
            if (loads[i].id != 0)
                finish(loads[i]);
        ::setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
        return parting;
    }

    // The slot's description without the sums of its files, as a save from before them has it.
    void DropFileSums(const std::string& slot)
    {
        const fs::path desc = Folder() / (slot + ".desc");
        std::string text = WorkFolderTest::ReadBytes(desc.string());
        const size_t start = text.find("\tFiles = ");
        ASSERT_NE(start, std::string::npos) << text;
        text.erase(start, text.find('\n', start) + 1 - start);
        std::ofstream(desc, std::ios::binary | std::ios::trunc) << text;
    }

    // A run that builds the level's caches gives out ids of its own while doing so: the runs compared find them.
    void WarmCaches(const std::string& level)
    {
        std::string warming;
        ASSERT_EQ(Run({"-gfx", "null", "-level", level, "-frames", "1"}, warming), 0) << warming;
    }
};

// The clocks come back: the loaded game goes on from the saved game time, and its process ends whole (the
// unit AIs' roles of a retreat once came back owned by nobody).
TEST_F(QvSaveProcess, TheSampleBattleSavedAfterThreeHundredFramesPlaysOnInANewProcessOnTheSameClock)
{
    PlayOnPastTheMissionsEnd();
    ExpectSaveLoadPlaysOn(kSampleLevel, false);
}

TEST_F(QvSaveProcess, ABattleOfThreeHundredUnitsSavedAndLoadedInANewProcessPlaysOnOnTheSameClock)
{
    PlayOnPastTheMissionsEnd();
    // The sample's 43 units and 258 riflemen.
    WriteCrowdedLevel("Crowd", 258);
    ExpectSaveLoadPlaysOn(LevelNamed("Crowd"), false);
}

// Where a loaded battle must come to: the same world as the run that saved it, 300 frames on.
TEST_F(QvSaveProcess, TheSampleBattleSavedAndLoadedInANewProcessPlaysOnToTheSameWorld)
{
    PlayOnPastTheMissionsEnd();
    ExpectSaveLoadPlaysOn(kSampleLevel, true);
}

// The battle saved before the script decides it and loaded in a new process: its weapons fire again, its
// behaviours count the teams' units again and the script goes on from its globals, so the battle fights on
// and the mission ends with the result the unbroken run printed.
TEST_F(QvSaveProcess, TheSampleBattleSavedBeforeItsEndAndLoadedEndsWithTheSameResult)
{
    std::string straight;
    ASSERT_EQ(Run({"-gfx", "null", "-level", kSampleLevel, "-frames", "600", "-save-at", "200"}, straight), 0)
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
    ASSERT_EQ(Run({"-gfx", "null", "-level", kSampleLevel, "-frames", "301", "-save-at", "301"}, saving), 0)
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
    const auto [saved, straight, resumed] = SaveAndPlayOn(kSampleLevel, 1);
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const std::string movement = WorldEntry(straight, "Movement");
    ASSERT_FALSE(movement.empty());
    EXPECT_EQ(WorldEntry(resumed, "Movement"), movement);
    // Each group's timers, less the shots and the groups without timers.
    const auto timers = [this](const std::string& slot) {
        std::vector<std::string> groups;
        std::stringstream all(WorldEntry(slot, "TimerCalls"));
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
    const auto [saved, straight, resumed] = SaveAndPlayOn(kSampleLevel, 1);
    ASSERT_FALSE(straight.empty());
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
    EXPECT_EQ(Run({"-gfx", "null", "-level", kSampleLevel, "-frames", "5", "-save-at", "3"}, unsaved),
              kExitCodeSaveFailed)
        << unsaved;
    EXPECT_NE(unsaved.find("Qv: the game cannot be saved after frame 3"), std::string::npos) << unsaved;
    EXPECT_EQ(unsaved.find("Qv: world checksum"), std::string::npos) << unsaved;

    std::string refused;
    EXPECT_EQ(Run({"-level", kSampleLevel, "-load", "Save/Save01.desc"}, refused), 2) << refused;
    EXPECT_EQ(Run({"-level", kSampleLevel, "-frames", "5", "-save-at", "6"}, refused), 2) << refused;
    EXPECT_EQ(Run({"-frames", "5", "-save-at", "3"}, refused), 2) << refused;
}
} // namespace

// The crowd's movement service one frame after a load is the unbroken run's: 300 movers and the map's
// obstacles in their saved order, their footprints, requests, group movements and searches.
TEST_F(QvSaveProcess, ACrowdedBattleLoadedAndPlayedOneFrameHasTheMovementOfTheUnbrokenRun)
{
    WriteCrowdedLevel("Crowd", 258);
    const auto [saved, straight, resumed] = SaveAndPlayOn(LevelNamed("Crowd"), 1);
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const std::string unbroken = WorldEntry(straight, "Movement");
    // Every unit of the crowd is a mover of the service.
    ASSERT_GT(std::count(unbroken.begin(), unbroken.end(), ' '), 10000);
    EXPECT_EQ(WorldEntry(resumed, "Movement"), unbroken);
}

// In the crowd without its script the flamethrower streams at the transport when the battle is saved: five
// frames after a load its flames and the damage they did are the unbroken run's (the stream once stopped at
// the load, and the flames in flight went on from the map's corner).
TEST_F(QvSaveProcess, ACrowdedBattleLoadedWhileAFlamethrowerStreamsBurnsOnAsTheUnbrokenRun)
{
    WriteCrowdedLevel("Crowd", 258);
    // Without the level script, whose events send the flamethrower elsewhere, it is streaming at frame 300. A
    // level naming a script it cannot load is refused, so the crowd names none.
    {
        const std::string path = (Folder() / LevelNamed("Crowd")).string();
        std::string level = WorkFolderTest::ReadBytes(path);
        const std::string named = "LevelScriptName = \"levels\\Sample.amx\"";
        const size_t at = level.find(named);
        ASSERT_NE(at, std::string::npos);
        level.replace(at, named.size(), "LevelScriptName = \"\"");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << level;
    }
    WarmCaches(LevelNamed("Crowd"));
    const auto [saved, straight, resumed] = SaveAndPlayOn(LevelNamed("Crowd"), 5);
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const auto sectionOf = [this](const std::string& slot, const char* name) {
        const std::string text = SaveText(slot);
        const size_t start = text.find(std::string("StringID = \"") + name + "\"");
        const size_t end = start != std::string::npos ? text.find("\r\n[", start) : std::string::npos;
        return end != std::string::npos ? text.substr(start, end - start) : std::string();
    };
    const std::string savedFlamer = sectionOf(saved, "flamer1");
    ASSERT_NE(savedFlamer.find("Stream = \"1\""), std::string::npos) << savedFlamer;
    for (const char* name : {"flamer1", "transport1", "rider3"})
    {
        const std::string unbroken = sectionOf(straight, name);
        ASSERT_FALSE(unbroken.empty()) << name;
        EXPECT_EQ(sectionOf(resumed, name), unbroken) << name;
    }
}

// The crowd, as the sample, comes to the same world as the run that saved it. Its trucks once steered apart
// a frame after the load (the wheels' distances were taken again where they stood), a soldier walked on where
// he should have stopped to aim (his count of shot requests was lost), and the entity grid's cells listed
// the units in the load's order, so that unit AIs met their enemies in another order.
TEST_F(QvSaveProcess, ABattleOfThreeHundredUnitsSavedAndLoadedInANewProcessPlaysOnToTheSameWorld)
{
    PlayOnPastTheMissionsEnd();
    WriteCrowdedLevel("Crowd", 258);
    ExpectSaveLoadPlaysOn(LevelNamed("Crowd"), true);
}

// One frame after a load every unit sees what it saw in the unbroken run: the sight server's lists and the
// actors' records (the world's "Sight") are the same, and so is every entity's section, the unit AIs' verdicts
// on their targets included (a verdict once read "not seen" for a target the unbroken run saw). The id
// counters are the unbroken run's too: the load's own objects once left the shared counter 49 ahead, and an
// obstacle's id places it in the movement map's table. The level script's self is the world again.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedOneFrameSeesWhatTheUnbrokenRunSeesAndNumbersAsItDoes)
{
    WarmCaches(kSampleLevel);
    const tPlayedOn slots = SaveAndPlayOn(kSampleLevel, 1);
    ASSERT_FALSE(slots.straight.empty());
    ASSERT_FALSE(slots.resumed.empty());
    const std::string straight = SaveText(slots.straight);
    const std::string resumed = SaveText(slots.resumed);
    for (const char* name : {"Sight", "IdCounters"})
    {
        ASSERT_FALSE(EntryIn(straight, name).empty()) << name;
        EXPECT_EQ(EntryIn(resumed, name), EntryIn(straight, name)) << name;
    }
    // The level script names the world as itself again (it once read back empty).
    EXPECT_NE(resumed.find("[Selfptr - 1]"), std::string::npos);
    ExpectSameEntities(straight, resumed);
}

// A crowd's unit AIs know their hundreds of friends as rows, a few bytes a record: one frame after a load each
// AI holds the records of the unbroken run, row for row, enemies and mount targets included.
TEST_F(QvSaveProcess, ACrowdedBattleLoadedAndPlayedOneFrameHasEveryUnitAIsRecordsOfTheUnbrokenRun)
{
    WriteCrowdedLevel("Crowd", 258);
    const auto [saved, straight, resumed] = SaveAndPlayOn(LevelNamed("Crowd"), 1);
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    const auto rows = [this](const std::string& slot) {
        const std::string text = SaveText(slot);
        std::vector<std::string> found;
        const std::string key = "KnownUnits = \"";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size()))
            found.push_back(text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size()));
        return found;
    };
    const std::vector<std::string> unbroken = rows(straight);
    size_t bytes = 0;
    size_t enemies = 0;
    for (const std::string& row : unbroken)
    {
        bytes += row.size();
        enemies += row.find(" E ") != std::string::npos || row.rfind("E ", 0) == 0 ? 1 : 0;
    }
    ASSERT_GT(unbroken.size(), 250u);
    ASSERT_GT(enemies, 0u);
    EXPECT_EQ(rows(resumed), unbroken);
    // Not a section per record: all the crowd's records in less than 2 KB a unit AI.
    EXPECT_LT(bytes, unbroken.size() * 2048);
}

// Fifty frames after a load the battle still moves, sees and decides as the unbroken run: the movement service,
// the sight, the fog of war's pass clock, the decisions' random stream and every entity's section are the same.
// A move halted to fight once asked for a group of none after the load (its request grouped at once), and the
// fog of war's passes, and so the sight updates they ask for, once came a frame apart.
TEST_F(QvSaveProcess, ABattleLoadedAndPlayedFiftyFramesMovesSeesAndDecidesAsTheUnbrokenRun)
{
    WarmCaches(kSampleLevel);
    const tPlayedOn slots = SaveAndPlayOn(kSampleLevel, 50);
    ASSERT_FALSE(slots.straight.empty());
    ASSERT_FALSE(slots.resumed.empty());
    const std::string straight = SaveText(slots.straight);
    const std::string resumed = SaveText(slots.resumed);
    for (const char* name : {"Movement", "Sight", "FogPass"})
    {
        ASSERT_FALSE(EntryIn(straight, name).empty()) << name;
        EXPECT_EQ(EntryIn(resumed, name), EntryIn(straight, name)) << name;
    }
    // The decisions' stream is the second; the first, the looks', parts as long as the effects start anew.
    const std::string decisions = Match(EntryIn(straight, "RandomStates"), " ([0-9a-f]+)$", 1);
    ASSERT_FALSE(decisions.empty());
    EXPECT_EQ(Match(EntryIn(resumed, "RandomStates"), " ([0-9a-f]+)$", 1), decisions);
    ExpectSameEntities(straight, resumed);
}

// Two crowds 8 m apart on the player's team and on team 2, allies in the sample's alliance table, in reach of
// the sample's own team 3, the enemy they and it know of: one frame after a load every unit AI holds the enemy
// rows of the unbroken run, the fields a row leaves to the load (where the enemy stands, the way from the AI's
// last place of looking) made again bit for bit.
TEST_F(QvSaveProcess, TwoCrowdsInContactLoadedAndPlayedOneFrameKnowEachOtherAsTheUnbrokenRunDoes)
{
    const fs::path levels = Folder() / "levels";
    const std::string sample = WorkFolderTest::ReadBytes((Folder() / kSampleLevel).string());
    std::ofstream(Folder() / LevelNamed("Contact"), std::ios::binary)
        << CrowdedSample::OnTeams(CrowdedSample::InContact(CrowdedSample::WithRiflemen(sample, 120)), 1, 2);
    for (const char* companion : {"maps", "res", "desc"})
        fs::copy_file(levels / (std::string("Sample.") + companion), levels / (std::string("Contact.") + companion),
                      fs::copy_options::overwrite_existing);
    const auto [saved, straight, resumed] = SaveAndPlayOn(LevelNamed("Contact"), 1);
    ASSERT_FALSE(straight.empty());
    ASSERT_FALSE(resumed.empty());
    // Each AI's enemy part, from its tag on.
    const auto enemyParts = [this](const std::string& slot) {
        const std::string text = SaveText(slot);
        std::vector<std::string> parts;
        const std::regex entry("KnownUnits = \"(?:[^\"]* )?(E [^\"]*)\"");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it)
            parts.push_back((*it)[1].str());
        return parts;
    };
    const std::vector<std::string> unbroken = enemyParts(straight);
    size_t rows = 0;
    for (const std::string& part : unbroken)
        rows += std::stoul(part.substr(2, part.find(' ', 2) - 2), nullptr, 16);
    ASSERT_GT(rows, 150u) << unbroken.size() << " unit AIs know enemies";
    EXPECT_EQ(enemyParts(resumed), unbroken);
}

// The parts of a save read once the loaded game plays (its fog's pass clock, the sounds' turn) that do not read
// whole once went to the debug output only; they are the person's to know, as a damaged level's problems are.
TEST_F(QvSaveProcess, ASaveWhosePartsDoNotReadLoadsAndNamesThemOnStandardError)
{
    const std::string slot = SaveOf({"-gfx", "null", "-level", kSampleLevel, "-frames", "300", "-save-at", "300"}, "300");
    ASSERT_FALSE(slot.empty());
    std::string text = SaveText(slot);
    for (const char* name : {"FogPass", "Sounds"})
    {
        const std::string key = std::string("\n\t") + name + " = \"";
        const size_t start = text.find(key);
        ASSERT_NE(start, std::string::npos) << name;
        const size_t end = text.find('"', start + key.size());
        text.replace(start + key.size(), end - start - key.size(), "damaged");
    }
    std::ofstream(Folder() / (slot + ".save"), std::ios::binary) << text;
    // As a save from before its description summed its files: these parts are read as best they can be.
    DropFileSums(slot);
    std::string output;
    ASSERT_EQ(Run({"-gfx", "null", "-load", slot + ".desc", "-frames", "1"}, output), 0) << output;
    const std::string file = "Qv: " + slot + ".save: ";
    EXPECT_NE(output.find(file + "the saved fog of war pass cannot be read; the fog passes from its new start\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(file + "the saved sounds cannot be read; the sound sources are served from their new start\n"),
              std::string::npos)
        << output;
    std::istringstream lines(output);
    int reported = 0;
    for (std::string line; std::getline(lines, line);)
        reported += line.rfind(file, 0) == 0 ? 1 : 0;
    EXPECT_EQ(reported, 2) << output;
    EXPECT_FALSE(ChecksumAtEnd(output).empty()) << output;
}

// The looks' stream (0) once parted from the unbroken run at the first frame after a load: the sound sources
// were served from another turn of their group counter and of the sound system's timers, and so chose their
// samples on other frames. Still parts: the truck's standing engine loop chooses its sample at the first frame
// in the unbroken run only (the sets' voices and groups are not kept).
TEST_F(QvSaveProcess, DISABLED_ABattleLoadedAndPlayedOneFrameDrawsItsLooksAsTheUnbrokenRun)
{
    WarmCaches(kSampleLevel);
    const tPlayedOn slots = SaveAndPlayOn(kSampleLevel, 1);
    ASSERT_FALSE(slots.straight.empty());
    ASSERT_FALSE(slots.resumed.empty());
    const std::string straight = WorldEntry(slots.straight, "RandomStates");
    ASSERT_FALSE(straight.empty());
    EXPECT_EQ(WorldEntry(slots.resumed, "RandomStates"), straight);
    EXPECT_EQ(WorldEntry(slots.resumed, "Sounds"), WorldEntry(slots.straight, "Sounds"));
}

// Saving leaves the battle as it was: a run that saves along the way (at the rider's getting off, in the
// fight, at frame 300) and one that saves only at the end write the same world there, the hidden entries,
// both random streams and every entity's section included; only the count of saves and the script's slot
// name tell them apart. A level with the crowd plays on alike after a save too.
TEST_F(QvSaveProcess, ARunThatSavesAlongTheWayPlaysTheBattleOfTheRunThatDoesNot)
{
    const auto compared = [](const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);)
            if (line.find("SaveCounter = ") == std::string::npos && line.find("SaveName = ") == std::string::npos)
                lines.push_back(line);
        return lines;
    };
    const auto expectSameWorld = [&](const std::string& level, std::vector<std::string> alongTheWay,
                                     const std::string& end) {
        WarmCaches(level);
        const std::string unsaving = SaveOf({"-gfx", "null", "-level", level, "-frames", end, "-save-at", end}, end);
        ASSERT_FALSE(unsaving.empty());
        // Read before the next run, whose save of the same frame takes this slot again.
        const std::string unsavingText = SaveText(unsaving);
        std::vector<std::string> arguments = {"-gfx", "null", "-level", level, "-frames", end, "-save-at", end};
        for (const std::string& frame : alongTheWay)
            arguments.insert(arguments.end(), {"-save-at", frame});
        const std::string saving = SaveOf(arguments, end);
        ASSERT_FALSE(saving.empty());
        const std::string savingText = SaveText(saving);
        ASSERT_FALSE(Match(EntryIn(unsavingText, "RandomStates"), "^[0-9a-f]+ [0-9a-f]+$").empty()) << level;
        ASSERT_NE(savingText.find("SaveCounter = " + std::to_string(alongTheWay.size() + 1)), std::string::npos);
        const std::vector<std::string> expected = compared(unsavingText);
        const std::vector<std::string> found = compared(savingText);
        ASSERT_GT(expected.size(), 1000u) << level;
        const auto [first, second] = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
        EXPECT_TRUE(first == expected.end() && second == found.end())
            << level << ": line " << (first - expected.begin()) << " reads \""
            << (second != found.end() ? *second : std::string()) << "\" in place of \""
            << (first != expected.end() ? *first : std::string()) << "\"";
    };
    expectSameWorld(kSampleLevel, {"56", "150", "300"}, "403");
    WriteCrowdedLevel("Crowd", 258);
    expectSameWorld(LevelNamed("Crowd"), {"100"}, "150");
}

// A battle saved at any frame and loaded in a new process comes to the world of the run that saved it: the
// sample saved every tenth frame to its last before the end, and a crowd of three hundred at five frames. A
// towed gun once took its bar's length again where the loaded gun stood, a few last bits off, and every
// place it was towed to parted; a wounded soldier's hit points came back as his health times the template's,
// and each heal after the load parted in the last bits. A car braking for a turn point forgot it and stopped
// short (10), a unit AI began its combat again and thought at another rate (150), a flamer's flames took one
// another's timers back and a truck heated a frame apart (330-360), and a tank judged its lines of fire
// from a turret turned back to rest (the crowd at 170).
TEST_F(QvSaveProcess, ABattleSavedAtAnyFrameAndLoadedInANewProcessComesToTheWorldOfTheUnbrokenRun)
{
    std::vector<int> frames;
    for (int frame = 10; frame <= 400; frame += 10)
        frames.push_back(frame);
    EXPECT_EQ(FramesPartingAfterALoad(kSampleLevel, frames, 403), std::vector<int>());
    WriteCrowdedLevel("Crowd", 258);
    EXPECT_EQ(FramesPartingAfterALoad(LevelNamed("Crowd"), {50, 110, 170, 230, 290}, 300), std::vector<int>());
}

// A slot whose files are not the ones its save wrote is refused and the file named, whatever the damage: the
// map layers cut to nothing or short by a byte, a flipped byte in them, the level script's image or the game
// mode's file, a cut of the game mode's file inside its section, and the level file of another save (each once
// loaded another world, or the same one with other maps, without a word).
TEST_F(QvSaveProcess, ASaveWhoseFilesAreDamagedOrAnothersIsRefusedAndTheFileNamed)
{
    const std::string other = SaveOf({"-gfx", "null", "-level", kSampleLevel, "-frames", "60", "-save-at", "60"}, "60");
    const std::string slot = SaveOf({"-gfx", "null", "-level", kSampleLevel, "-frames", "30", "-save-at", "30"}, "30");
    ASSERT_FALSE(other.empty());
    ASSERT_FALSE(slot.empty());
    ASSERT_NE(other, slot);
    const fs::path save = Folder() / "Save";
    const std::string base = fs::path(slot).filename().string();
    std::string image;
    for (const fs::directory_entry& file : fs::directory_iterator(save))
        if (file.path().filename().string().rfind(base + ".", 0) == 0 &&
            file.path().filename().string().find(".SCVM.") != std::string::npos)
            image = file.path().filename().string();
    ASSERT_FALSE(image.empty());
    std::vector<std::pair<std::string, std::string>> kept;
    for (const fs::directory_entry& file : fs::directory_iterator(save))
        if (file.path().filename().string().rfind(base + ".", 0) == 0)
            kept.emplace_back(file.path().filename().string(), WorkFolderTest::ReadBytes(file.path().string()));
    const auto bytesOf = [&](const std::string& name) {
        for (const auto& [file, bytes] : kept)
            if (file == name)
                return bytes;
        return std::string();
    };
    const std::string maps = bytesOf(base + ".maps");
    const std::string game = bytesOf(base + ".game");
    ASSERT_GT(maps.size(), 64u);
    ASSERT_GT(game.size(), 8u);
    const auto flipped = [](std::string bytes, size_t at) {
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    struct tCase
    {
        const char* name;
        std::string file;
        std::string bytes;
    };
    const tCase cases[] = {
        {"maps cut to nothing", base + ".maps", std::string()},
        {"maps cut to one byte", base + ".maps", maps.substr(0, 1)},
        {"maps cut to 16 bytes", base + ".maps", maps.substr(0, 16)},
        {"maps short by a byte", base + ".maps", maps.substr(0, maps.size() - 1)},
        {"a byte of the maps flipped", base + ".maps", flipped(maps, maps.size() / 2)},
        {"a byte of the script's image flipped", image, flipped(bytesOf(image), bytesOf(image).size() / 2)},
        {"the game mode cut inside its section", base + ".game", game.substr(0, game.size() / 2)},
        {"another save's level", base + ".save",
         WorkFolderTest::ReadBytes((Folder() / (other + ".save")).string())},
    };
    for (const tCase& c : cases)
    {
        for (const auto& [file, bytes] : kept)
            std::ofstream(save / file, std::ios::binary | std::ios::trunc) << bytes;
        std::ofstream(save / c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string output;
        EXPECT_EQ(Run({"-gfx", "null", "-load", slot + ".desc", "-frames", "1"}, output), kExitCodeLoadFailed)
            << c.name << ": " << output;
        EXPECT_NE(output.find("File Error: Save/" + c.file + "\n"), std::string::npos) << c.name << ": " << output;
        EXPECT_EQ(output.find("Qv: world checksum"), std::string::npos) << c.name << ": " << output;
    }
    // Whole again, the slot loads.
    for (const auto& [file, bytes] : kept)
        std::ofstream(save / file, std::ios::binary | std::ios::trunc) << bytes;
    std::string output;
    EXPECT_EQ(Run({"-gfx", "null", "-load", slot + ".desc", "-frames", "1"}, output), 0) << output;
}
