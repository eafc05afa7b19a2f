/*
 * Checks saving, loading, quick loading and deleting of save slots on real files below the
 * relative folder "Save/", by file names, bytes and world checksums. The fixture fixes the clock
 * and installs test game modes, so descriptions and mode files can be foretold to the byte. A test
 * either plays the sample level and saves it, or writes bare descriptions by hand where slots,
 * names and numbers are all that counts. The failure tests damage files, run the disk full or make
 * moves fail, then require the folder and the running game to be as before; Snapshot() reads the
 * folder for that and WriteBytes() puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Libs/Engine/World/WorldRegistry.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/Random.h"
#include "Libs/Objects/Property.h"
#include "Platform/System/FileStream.h"
#include "Platform/System/FileSystem.h"
#include "Platform/System/LocalTime.h"
#include "Source/Game/Game/GameSeams.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"
#include "TestSupport/ExceptionTest.h"

namespace fs = std::filesystem;

// The state a campaign keeps, as the missions library's game modes will hold it.
class cTestCampaignState : public cObject
{
public:
    QV_DECLARE_DESCRIPTOR(cTestCampaignState)
    cString GetMission() const { return m_Mission; }
    virtual void SetMission(cString mission) { m_Mission = mission; }
    int32_t GetStage() const { return m_Stage; }
    virtual void SetStage(int32_t stage) { m_Stage = stage; }
    static void DescribeClass(cClassDescriptor& d)
    {
        // The texts given here are the keys in the mode file, and they are written in the order of
        // these calls: "Mission" before "Stage". Renaming or swapping them changes the bytes that
        // the first test compares.
        d.AddProperty(cProperty::InitString<&cTestCampaignState::GetMission, &cTestCampaignState::SetMission>("Mission"));
        d.AddProperty(cProperty::InitInt<&cTestCampaignState::GetStage, &cTestCampaignState::SetStage>("Stage"));
    }

private:
    cString m_Mission;
    int32_t m_Stage = 0;
};
// The class name entered here is the one that stands after the colon of a mode section, as in
// "[Campaign : cTestCampaignState]".
QV_DEFINE_DESCRIPTOR(cTestCampaignState, cObject, Creatable, &cTestCampaignState::DescribeClass)

namespace
{
std::string Bytes(const std::string& path) { return WorkFolderTest::ReadBytes(path); }

// Binary mode keeps "\r\n" and cut-off files as given. Opening truncates, so writing over a longer
// file leaves nothing of it behind, and the temporary stream closes the file at the end of the
// statement. The folder must exist already, since a failed open goes unreported here.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A description without the sums of its slot's files, as a save from before them wrote it.
std::string WithoutFileSums(std::string desc)
{
    // Erases from the tab up to and including the line feed, so the carriage return goes too and
    // no blank line remains. If no line feed follows, npos + 1 wraps to 0 and the count becomes
    // huge, which erase() cuts to the end of the text.
    const size_t start = desc.find("\tFiles = ");
    if (start != std::string::npos)
        desc.erase(start, desc.find('\n', start) + 1 - start);
    return desc;
}

// The sum the description keeps of a file: FNV-1a over its bytes, in eight lower-case hex digits.
std::string FileSum(const std::string& bytes)
{
    // The start value is also the sum of an empty file: "811c9dc5". For each byte the exclusive or
    // comes before the multiplication, which is what sets FNV-1a apart from FNV-1; a file holding
    // just "a" gives "e40c292c".
    uint32_t hash = 2166136261u;
    // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise be
    // sign-extended and flip the upper 24 bits of the hash as well.
    for (char byte : bytes)
        hash = (hash ^ uint8_t(byte)) * 16777619u;
    // Eight digits and the closing zero. The "%08x" keeps leading zeros, so the text has the same
    // length for any hash.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// A game mode that carries its kind as plain text and its campaign state as a member. The state
// lives and dies with the mode, so a pointer from GetSavedObject() must not be used after the game
// has dropped the mode.
class cTestMode : public cGameModeSeam
{
public:
    explicit cTestMode(const cString& kindName) : cGameModeSeam(false, true), kind(kindName) {}
    cString kind;
    cTestCampaignState state;
};

// The four kinds, each a cTestMode of that name.
class cTestSaveModes : public cSaveGameModes
{
public:
    // Asks for the state's class descriptor as soon as the modes exist, before a test reads a mode
    // file that names the class. The result itself is not needed.
    cTestSaveModes() { cTestCampaignState::GetClassDescriptor(); }
    cString GetKindName(cGameModeSeam* mode) override
    {
        // A dynamic_cast of a null pointer gives null, so a game without a mode and a mode of
        // another type both end in the empty kind. The other lookups below rest on the same rule.
        auto* test = dynamic_cast<cTestMode*>(mode);
        return test != nullptr ? test->kind : cString();
    }
    cObject* GetSavedObject(cGameModeSeam* mode) override
    {
        auto* test = dynamic_cast<cTestMode*>(mode);
        return test != nullptr ? &test->state : nullptr;
    }
    cGameModeSeam* CreateMode(const cString& sectionName) override
    {
        // Compares just the beginning of the section's name, so "Campaign" and a longer name
        // starting with it both give a campaign. None of the four names begins another, so their
        // order does not matter. "Multiplayer" matches none and gives null, which the damaged-save
        // test relies on. A mode that is returned belongs to the caller.
        for (const char* kind : {"Campaign", "Story", "Scenario", "Tutorial"})
            if (sectionName.Left(cString(kind).GetLength()) == kind)
                return new cTestMode(kind);
        return nullptr;
    }
    cString GetMissionName(cGameModeSeam* mode) override
    {
        // This text ends up as the description's "Name" entry when a mode is set.
        auto* test = dynamic_cast<cTestMode*>(mode);
        return test != nullptr ? test->state.GetMission() : cString();
    }
};

// A description written by hand.
std::string Desc(const std::string& saveName, int number, int type)
{
    // Holds just the three entries that slot choice and numbering need, without a time, a "Name"
    // or a "Files" line. The name is put between the quotes as it is, so it must not hold a quote
    // or a line break itself.
    return "\r\n[Info]\r\n{\r\n\tSaveName = \"" + saveName + "\"\r\n\tNumber = " + std::to_string(number) +
           "\r\n\tType = " + std::to_string(type) + "\r\n\r\n}\r\n";
}

// Gives each test the sample level's surroundings with a fixed local time and the test modes
// installed. What it sets globally is taken back in TearDown(), so that the next test starts from
// the defaults.
class SaveGames : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        cSampleLevelTest::SetUp();
        // The time goes into the description field by field, so a running clock would make the
        // byte comparison in the first test fail from one minute to the next.
        Platform::LocalDateTime moment;
        moment.Year = 2026;
        moment.Month = 12;
        moment.Day = 5;
        moment.Hour = 9;
        moment.Minute = 7;
        Platform::SetFixedLocalDateTime(&moment);
        SetSaveGameModes(&m_Modes);
    }
    void TearDown() override
    {
        // The modes are a member of this fixture, so the global pointer to them has to go before
        // the fixture does. The order is that of SetUp() reversed, with the base class last.
        SetSaveGameModes(nullptr);
        Platform::SetFixedLocalDateTime(nullptr);
        cSampleLevelTest::TearDown();
    }

    // Loads and starts the sample level. A failed ASSERT_TRUE leaves just this helper, not the
    // test that called it, so the test's own checks still run afterwards.
    void PlaySample()
    {
        ASSERT_TRUE(Game()->LoadLevel(WorldTest::kSampleLevel, false));
        World()->Activate();
        Run(5);
    }

    // Occupies a slot with a description and nothing else. The slot and the Number are
    // independent: SlotFile(1, "a", 4, kSavePlayer) puts Number 4 into slot 1.
    void SlotFile(int slot, const std::string& saveName, int number, int type)
    {
        fs::create_directories("Save");
        WriteBytes("Save/" + std::string(MakeSaveDescName(slot).GetText()), Desc(saveName, number, type));
    }

    // The files of "Save/", names only.
    static std::vector<std::string> SaveFolder()
    {
        // Folders get a trailing "/", so a leftover working folder shows up in comparisons. The
        // order in which a directory is iterated is unspecified, hence the sort. Without "Save/"
        // the list is empty rather than an error.
        std::vector<std::string> names;
        if (fs::exists("Save"))
            for (const auto& entry : fs::directory_iterator("Save"))
                names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }
    // The same without the level script's machine images, which a slot holds only when its level has a
    // script (one per slot).
    static std::vector<std::string> SaveFolderBesideImages()
    {
        std::vector<std::string> names = SaveFolder();
        std::erase_if(names, [](const std::string& name) { return name.find(".SCVM.") != std::string::npos; });
        return names;
    }

    // Every file of the folder with its bytes.
    static std::map<std::string, std::string> Snapshot()
    {
        // A folder is entered with empty bytes, so its presence counts but its contents do not.
        // Two equal snapshots therefore mean the same names and the same bytes of all files
        // directly in "Save/".
        std::map<std::string, std::string> files;
        for (const std::string& name : SaveFolder())
            files[name] = name.back() == '/' ? "" : Bytes("Save/" + name);
        return files;
    }

    // Must outlive its installation by SetSaveGameModes(), which holds from SetUp() to TearDown().
    cTestSaveModes m_Modes;
};

// With no level loaded the slot consists of the mode file and the description alone. The expected
// "Files" entry is calculated from the mode file found on disk, which ties the description to the
// bytes really written.
TEST_F(SaveGames, TheFirstSaveWithoutAWorldWritesTheModeAndTheDescriptionOfSlotOne)
{
    auto* mode = new cTestMode("Campaign");
    mode->state.SetMission("Bridge at Dawn");
    mode->state.SetStage(3);
    Game()->SetGameMode(mode);
    ASSERT_TRUE(Game()->SaveGame("My game", kSavePlayer));
    EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"Save01.desc", "Save01.game"}));
    // The "Info" entries in their order; integral numbers bare, texts with a blank quoted.
    EXPECT_EQ(Bytes("Save/Save01.desc"), "\r\n[Info]\r\n{\r\n"
                                         "\tSaveName = \"My game\"\r\n"
                                         "\tNumber = 1\r\n"
                                         "\tType = 0\r\n"
                                         "\tYear = 2026\r\n"
                                         "\tMonth = 12\r\n"
                                         "\tDay = 5\r\n"
                                         "\tHour = 9\r\n"
                                         "\tMinute = 7\r\n"
                                         "\tName = \"Bridge at Dawn\"\r\n"
                                         "\tFiles = \"Save01.game\", \"" +
                                             FileSum(Bytes("Save/Save01.game")) + "\"\r\n"
                                         "\r\n}\r\n");
    // The section's name is the mode's kind and the class is that of the object from
    // GetSavedObject(), whose properties follow one to a line.
    EXPECT_EQ(Bytes("Save/Save01.game"), "\r\n[Campaign : cTestCampaignState]\r\n{\r\n"
                                         "\tMission = \"Bridge at Dawn\"\r\n"
                                         "\tStage = 3\r\n"
                                         "\r\n}\r\n");
}

// Slot numbers have at least two digits and grow a third at 100, so names must not be cut or
// compared at a fixed width. Two real saves, 97 filler descriptions and one more real save reach
// slot 100 without writing a hundred levels.
TEST_F(SaveGames, SlotsOneTwoAndOneHundredAreSavedLoadedAndDeleted)
{
    PlaySample();
    // Taken before the first save, because each save raises the world's counter, and the checksum
    // depends on that.
    const uint32_t before = World()->ComputeChecksum();
    ASSERT_TRUE(Game()->SaveGame("first", kSavePlayer));
    ASSERT_TRUE(Game()->SaveGame("second", kSavePlayer));
    EXPECT_EQ(SaveFolderBesideImages(), (std::vector<std::string>{"Save01.desc", "Save01.game", "Save01.maps", "Save01.res",
                                                       "Save01.save", "Save02.desc", "Save02.game", "Save02.maps",
                                                       "Save02.res", "Save02.save"}));
    // Each save counted itself before it was written.
    EXPECT_EQ(World()->GetSaveCounter(), 2);
    EXPECT_EQ(QvTest::ToStdString(World()->GetLevelFileName()), "Save/Save02.save");
    // Each filler's Number equals its slot, so the highest is 99 and the next save gets both slot
    // 100 and Number 100.
    for (int slot = 3; slot <= 99; ++slot)
        SlotFile(slot, "filler", slot, kSavePlayer);
    ASSERT_TRUE(Game()->SaveGame("hundredth", kSavePlayer));
    ASSERT_TRUE(fs::exists("Save/Save100.desc"));
    EXPECT_TRUE(fs::exists("Save/Save100.save"));
    const std::string desc = Bytes("Save/Save100.desc");
    EXPECT_NE(desc.find("\tNumber = 100\r\n"), std::string::npos) << desc;

    for (const char* slot : {"Save/Save01.desc", "Save/Save02.desc", "Save/Save100.desc"})
    {
        SCOPED_TRACE(slot);
        // A load puts a different world object in place, so the test fetches World() again
        // afterwards instead of keeping a pointer across it.
        cWorld* previous = Game()->GetWorld();
        ASSERT_TRUE(Game()->LoadGame(slot));
        ASSERT_NE(World(), nullptr);
        EXPECT_NE(Game()->GetWorld(), previous);
        // The saved counter and file name aside, the level is the one saved.
        World()->SetSaveCounter(0);
        EXPECT_EQ(World()->ComputeChecksum(), before);
    }

    // DeleteSave() takes the bare file name, while LoadGame() takes the path with its folder. The
    // second call is written in another case to show that case does not matter.
    Game()->DeleteSave("Save02.desc");
    Game()->DeleteSave("save100.DESC");
    // Loading made the terrain cache beside each level; it goes with its slot.
    for (const std::string& name : SaveFolder())
        EXPECT_TRUE(name.rfind("Save02", 0) != 0 && name.rfind("Save100", 0) != 0) << name;
    // "Save01.opt" was not among the files after saving; the load of slot 1 above made it.
    // Deleting slots 2 and 100 must leave it alone, and "Save01" must not be caught by a match
    // that is too wide.
    for (const char* kept : {"Save01.desc", "Save01.game", "Save01.maps", "Save01.res", "Save01.save", "Save01.opt"})
        EXPECT_TRUE(fs::exists(std::string("Save/") + kept)) << kept;
    // The freed slot is the next one taken.
    ASSERT_TRUE(Game()->SaveGame("again", kSavePlayer));
    EXPECT_TRUE(fs::exists("Save/Save02.desc"));
}

// Slot and Number are chosen separately. Slots 1, 2 and 4 are taken, so the save goes to slot 3;
// the Numbers 4, 11 and 7 have 11 as their highest, whatever kind of save holds it, so the new one
// is 12.
TEST_F(SaveGames, TheFirstFreeSlotIsTakenAndNumbersRunOnOverAllSlots)
{
    SlotFile(1, "a", 4, kSavePlayer);
    SlotFile(2, "b", 11, kSaveAutomatic);
    SlotFile(4, "c", 7, kSaveQuick);
    ASSERT_TRUE(Game()->SaveGame("d", kSavePlayer));
    const std::string desc = Bytes("Save/Save03.desc");
    EXPECT_NE(desc.find("\tNumber = 12\r\n"), std::string::npos) << desc;
    // Without a game mode the mission's name is the save's.
    EXPECT_NE(desc.find("\tName = d\r\n"), std::string::npos) << desc;
}

// Four quick saves are kept at a time. Here they have the Numbers 8, 3, 9 and 5, so the one with 3
// in slot 2 goes, and the new save takes that slot with Number 9 + 1 = 10. The player's save with
// Number 4 neither counts towards the four nor is replaced.
TEST_F(SaveGames, AFifthQuickSaveReplacesTheOldestQuickSaveOnly)
{
    SlotFile(1, "q", 8, kSaveQuick);
    SlotFile(2, "q", 3, kSaveQuick);
    SlotFile(3, "mine", 4, kSavePlayer);
    SlotFile(4, "q", 9, kSaveQuick);
    SlotFile(5, "q", 5, kSaveQuick);
    ASSERT_TRUE(Game()->SaveGame("#iLOADSAVE_QUICKSAVE# - Sample", kSaveQuick));
    // The records come in the order of their slots, not of their Numbers, so the new save in slot
    // 2 is records[1].
    const tArray<sSaveRecord> records = ScanSaveGames();
    std::vector<std::string> seen;
    for (const sSaveRecord& record : records)
        seen.push_back(std::string(record.FileName.GetText()) + " " + std::to_string(record.Type) + " " +
                       std::to_string(record.Number));
    // The one with Number 3 went; its slot holds the new save.
    EXPECT_EQ(seen, (std::vector<std::string>{"Save01.desc 2 8", "Save02.desc 2 10", "Save03.desc 0 4",
                                              "Save04.desc 2 9", "Save05.desc 2 5"}));
    EXPECT_EQ(QvTest::ToStdString(records[1].SaveName), "#iLOADSAVE_QUICKSAVE# - Sample");
}

// Names are compared with their case, so "dawn" in slot 2 stays, while both saves called "Dawn"
// go, the automatic one included. The new save lands in slot 1, the first one freed, and the stale
// level file of slot 4 goes with its description.
TEST_F(SaveGames, APlayerSaveReplacesEverySaveOfItsNameWhateverItsKind)
{
    SlotFile(1, "Dawn", 1, kSaveAutomatic);
    SlotFile(2, "dawn", 2, kSavePlayer);
    SlotFile(3, "", 3, kSavePlayer);
    SlotFile(4, "Dawn", 4, kSavePlayer);
    WriteBytes("Save/Save04.save", "stale");
    ASSERT_TRUE(Game()->SaveGame("Dawn", kSavePlayer));
    EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"Save01.desc", "Save01.game", "Save02.desc", "Save03.desc"}));
    // The highest Number was 4, in a slot that this very save removes. It still counts, which
    // gives 5.
    EXPECT_NE(Bytes("Save/Save01.desc").find("\tNumber = 5\r\n"), std::string::npos);
    // An empty name is a name like any other: it replaces the save in slot 3, which has one too,
    // and leaves "Dawn" as it is.
    ASSERT_TRUE(Game()->SaveGame("", kSavePlayer));
    EXPECT_EQ(SaveFolder(), (std::vector<std::string>{"Save01.desc", "Save01.game", "Save02.desc", "Save03.desc",
                                                       "Save03.game"}));
}

// The saves get the Numbers 1 to 3 in slots 1 to 3. After slot 1 is freed, "latest" takes it with
// Number 4. Choosing by slot would load "newest" from slot 2, choosing by Number alone could hit a
// player's save, so the short info set before each save tells which one was loaded.
TEST_F(SaveGames, AQuickLoadTakesTheQuickSaveWithTheHighestNumber)
{
    // With no save at all a quick load reports failure.
    EXPECT_FALSE(Game()->QuickLoad());
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("older", kSaveQuick));
    World()->SetShortInfo("newest");
    ASSERT_TRUE(Game()->SaveGame("newer", kSaveQuick));
    World()->SetShortInfo("player");
    ASSERT_TRUE(Game()->SaveGame("player's", kSavePlayer));
    // A freed first slot is taken by the next quick save, whose Number is still the highest.
    Game()->DeleteSave("Save01.desc");
    World()->SetShortInfo("latest");
    ASSERT_TRUE(Game()->SaveGame("latest", kSaveQuick));
    ASSERT_TRUE(fs::exists("Save/Save01.desc"));
    World()->SetShortInfo("elsewhere");
    cWorld* previous = Game()->GetWorld();
    ASSERT_TRUE(Game()->QuickLoad());
    EXPECT_NE(Game()->GetWorld(), previous);
    EXPECT_EQ(QvTest::ToStdString(World()->GetShortInfo()), "latest");
}

TEST_F(SaveGames, AGameModeComesBackWithItsKindAndState)
{
    auto* mode = new cTestMode("Story");
    mode->state.SetMission("Crossing");
    mode->state.SetStage(2);
    Game()->SetGameMode(mode);
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("story", kSaveAutomatic));
    // A mode of another kind with default state is set first, so kind, mission and stage can match
    // afterwards only if the load built a new mode from the file.
    Game()->SetGameMode(new cTestMode("Tutorial"));
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc"));
    auto* loaded = dynamic_cast<cTestMode*>(Game()->GetGameMode());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(QvTest::ToStdString(loaded->kind), "Story");
    EXPECT_EQ(QvTest::ToStdString(loaded->state.GetMission()), "Crossing");
    EXPECT_EQ(loaded->state.GetStage(), 2);
    EXPECT_NE(World(), nullptr);
}

// No mode is written as a file of one empty line, which is valid and means that the mode is to be
// removed. In the same way a slot without any level files means no world, so a load that succeeds
// ends the running level.
TEST_F(SaveGames, ASaveWithoutAWorldEndsTheLevelWhenLoadedAndAnEmptyModeFileRemovesTheMode)
{
    ASSERT_TRUE(Game()->SaveGame("menu", kSavePlayer));
    EXPECT_EQ(Bytes("Save/Save01.game"), "\r\n");
    PlaySample();
    Game()->SetGameMode(new cTestMode("Scenario"));
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc"));
    EXPECT_EQ(Game()->GetWorld(), nullptr);
    EXPECT_EQ(Game()->GetGameMode(), nullptr);
}

// Loading must check the whole slot before it touches the running game. Each damaged slot is
// therefore loaded while a level and a mode are active, and the same objects must be there
// afterwards, unchanged.
TEST_F(SaveGames, ADamagedSaveIsRefusedAndTheGameGoesOnAsItWas)
{
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("good", kSavePlayer));
    const std::string level = Bytes("Save/Save01.save");
    const std::string maps = Bytes("Save/Save01.maps");
    const std::string entity = "[: cEntity]";
    ASSERT_NE(level.find(entity), std::string::npos);
    // Works on a copy and changes the first occurrence only. If the text to replace is not in the
    // level, replace() throws std::out_of_range, so a changed file format fails the test instead
    // of loading an undamaged file.
    auto replaced = [&](const std::string& what, const std::string& with) {
        std::string out = level;
        out.replace(out.find(what), what.size(), with);
        return out;
    };
    // The extension picks the one file of slot 1 that the bytes overwrite; the others stay good.
    struct Case
    {
        const char* name;
        const char* extension;
        std::string bytes;
    };
    const Case cases[] = {
        {"an unknown class", "save", replaced(entity, "[: cNoSuchClass]")},
        {"a class that is not an entity", "save", replaced(entity, "[: cSettings]")},
        {"a component list holding a non-component", "save",
         replaced("[ComponentArray *]\r\n\t{\r\n", "[ComponentArray *]\r\n\t{\r\n\t\t[: cTestCampaignState]\r\n\t\t{\r\n\t\t}\r\n")},
        {"an object section that no property takes", "save",
         replaced("[ComponentArray *]", "[Cargo : cTestCampaignState]\r\n\t{\r\n\t}\r\n\t[ComponentArray *]")},
        {"a cut-off level", "save", level.substr(0, level.size() / 2)},
        {"a cut-off map file", "maps", maps.substr(0, maps.size() / 2)},
        {"a game mode of no known kind", "game", "[Multiplayer : cTestCampaignState]\r\n{\r\n}\r\n"},
        {"a game mode of the wrong class", "game", "[Campaign : cSettings]\r\n{\r\n}\r\n"},
        {"a cut-off game mode", "game", "[Campaign : cTestCampaignState]\r\n{\r\n\tStage = 4\r\n"},
        {"a size no level has", "save", replaced("\tSize = 129, 129\r\n", "\tSize = 100000, 100000\r\n")},
        {"a negative size", "save", replaced("\tSize = 129, 129\r\n", "\tSize = -3, 129\r\n")},
        {"a level without its world", "save", level.substr(level.find(entity))},
        {"a size of 0, 0", "save", replaced("\tSize = 129, 129\r\n", "\tSize = 0, 0\r\n")},
        {"a size that is not a number", "save", replaced("\tSize = 129, 129\r\n", "\tSize = NaN, 129\r\n")},
        {"a size of 1, 1", "save", replaced("\tSize = 129, 129\r\n", "\tSize = 1, 1\r\n")},
        {"a size of one number", "save", replaced("\tSize = 129, 129\r\n", "\tSize = 129\r\n")},
        {"no size", "save", replaced("\tSize = 129, 129\r\n", "")},
        {"32 bytes of the level", "save", level.substr(0, 32)},
        // Whole sections only, the level script among those lost.
        {"a level cut before its last entity", "save", level.substr(0, level.rfind(entity))},
        {"an empty description", "desc", ""},
    };
    // Set after the save, whose mode file is thus empty. A load that went too far would remove
    // this mode, and stage 7 differs from the default 0 and from the 4 in the cut-off mode file.
    auto* mode = new cTestMode("Campaign");
    mode->state.SetStage(7);
    Game()->SetGameMode(mode);
    cQVWorld* world = World();
    const uint32_t checksum = world->ComputeChecksum();
    std::map<std::string, std::string> good = Snapshot();
    // Each rule of the strict reading shows on a save from before its files were summed (the sums refuse all
    // of these first).
    good["Save01.desc"] = WithoutFileSums(good["Save01.desc"]);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The whole slot is written afresh before each case, so the damage of one case does not
        // carry over into the next.
        for (const auto& [name, bytes] : good)
            WriteBytes("Save/" + name, bytes);
        WriteBytes(std::string("Save/Save01.") + c.extension, c.bytes);
        EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
        EXPECT_FALSE(GetLastSaveGameError().IsEmpty());
        // The pointer shows that the world was not replaced, the checksum that it was not altered,
        // and IsActive() that it was not halted.
        EXPECT_EQ(World(), world);
        EXPECT_EQ(world->ComputeChecksum(), checksum);
        EXPECT_TRUE(world->IsActive());
        EXPECT_EQ(Game()->GetGameMode(), mode);
        EXPECT_EQ(mode->state.GetStage(), 7);
    }
    // A slot whose world's files stand without its level.
    for (const auto& [name, bytes] : good)
        WriteBytes("Save/" + name, bytes);
    // The map and resource files still stand, so the slot cannot pass for a save without a world,
    // and the error has to name the level.
    fs::remove("Save/Save01.save");
    EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
    EXPECT_NE(QvTest::ToStdString(GetLastSaveGameError()).find("level is missing"), std::string::npos);
    EXPECT_EQ(World(), world);
    EXPECT_EQ(world->ComputeChecksum(), checksum);
    // Every file of the slot emptied, and a slot without its description.
    for (const bool withDescription : {true, false})
    {
        // In the first pass an empty description is present, in the second there is none. Neither
        // may be taken for a save without a world or mode, although its level file is empty.
        SCOPED_TRACE(withDescription);
        for (const auto& [name, bytes] : good)
            WriteBytes("Save/" + name, "");
        if (!withDescription)
            fs::remove("Save/Save01.desc");
        EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
        EXPECT_FALSE(GetLastSaveGameError().IsEmpty());
        EXPECT_EQ(World(), world);
        EXPECT_EQ(world->ComputeChecksum(), checksum);
        EXPECT_EQ(Game()->GetGameMode(), mode);
    }
    Run(3);
    // The good files still load.
    for (const auto& [name, bytes] : good)
        WriteBytes("Save/" + name, bytes);
    // Shows that the refusals above came from the damage and not from the "Files" line taken out
    // of the description, which is still absent here.
    EXPECT_TRUE(Game()->LoadGame("Save/Save01.desc"));
}

// A save writes its files into the working folder "~Save01" first and moves them into place
// afterwards, so a failure while writing leaves the older slot untouched.
TEST_F(SaveGames, ASaveThatFailsPartWayLeavesEverySlotAsItWas)
{
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("Dawn", kSavePlayer));
    const std::map<std::string, std::string> before = Snapshot();
    // The counter rises before the level is written, so a failed save has to put it back, and the
    // level's file name as well.
    const int32_t counter = World()->GetSaveCounter();
    // The level's files are written, then the game mode's file cannot be: a folder has its name.
    fs::create_directories("Save/~Save01/Save01.game");
    EXPECT_FALSE(Game()->SaveGame("Dawn", kSavePlayer));
    fs::remove_all("Save/~Save01");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(World()->GetSaveCounter(), counter);
    EXPECT_EQ(QvTest::ToStdString(World()->GetLevelFileName()), "Save/Save01.save");
    // The next save that can be written replaces the old one.
    ASSERT_TRUE(Game()->SaveGame("Dawn", kSavePlayer));
    // Number 1 still counts although its save is being replaced, so the new one gets 2; the failed
    // attempt in between used up no Number.
    EXPECT_NE(Bytes("Save/Save01.desc").find("\tNumber = 2\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists("Save/~Save01"));
}

// The files of slot 1 as one save: the description and each companion hold the same SaveCounter.
std::string SlotOneSave(const std::map<std::string, std::string>& files)
{
    std::string all;
    for (const char* name : {"Save01.desc", "Save01.game", "Save01.maps", "Save01.res", "Save01.save"})
    {
        const auto found = files.find(name);
        all += std::string(name) + "=" + (found != files.end() ? found->second : "<none>") + "\n";
    }
    return all;
}

TEST_F(SaveGames, ASaveOverAnOlderOneOnAFullDiskFailsAndTheOlderOneStillLoads)
{
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("Dawn", kSavePlayer));
    const std::map<std::string, std::string> before = Snapshot();
    // The size of the older save serves as the measure for the new one: no game time passes
    // between them, and the counter and Number go from 1 to 2 without a further digit. One byte
    // less than this is thus just too little.
    size_t total = 0;
    for (const auto& [name, bytes] : before)
        total += bytes.size();
    const int32_t counter = World()->GetSaveCounter();
    // Nothing free, a few files' worth, all but the description's last byte.
    for (const int64_t space : {int64_t(0), int64_t(48 * 1024), int64_t(total / 2), int64_t(total - 1)})
    {
        SCOPED_TRACE(space);
        Platform::SetDiskSpaceForTests(space);
        const bool saved = Game()->SaveGame("Dawn", kSavePlayer);
        // A value of -1 lifts the limit again, before the results are checked.
        Platform::SetDiskSpaceForTests(-1);
        EXPECT_FALSE(saved);
        EXPECT_NE(QvTest::ToStdString(GetLastSaveGameError()).find("Save/Save01.desc"), std::string::npos)
            << QvTest::ToStdString(GetLastSaveGameError());
        // Folder names belong to the snapshot, so this also shows that no working folder was left
        // behind.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(World()->GetSaveCounter(), counter);
    }
    const uint32_t checksum = World()->ComputeChecksum();
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc"));
    // The counter needs no reset here, unlike after a successful save: the failed ones put it back
    // to the value stored in the older save.
    EXPECT_EQ(World()->ComputeChecksum(), checksum);
}

// With N files in the slot a save makes 2 * N moves, N to put the old files aside and N to bring
// the new ones in; five files make ten. Failing move 0, 1, 2 and so on covers each step until the
// index lies past the last move and the save succeeds.
TEST_F(SaveGames, AFailedMoveLeavesTheOlderSaveWholeAndLoadable)
{
    PlaySample();
    ASSERT_TRUE(Game()->SaveGame("Dawn", kSavePlayer));
    const std::map<std::string, std::string> before = Snapshot();
    const std::string older = SlotOneSave(before);
    // Each file of the slot put aside, each moved in: every one of the moves fails once in turn.
    int failures = 0;
    // The bound of 20 merely ends the loop if saving keeps failing; the count of failures below
    // would then be wrong too.
    for (int32_t move = 0; move < 20; ++move)
    {
        SCOPED_TRACE(move);
        Platform::FailRenameForTests(move);
        const bool saved = Game()->SaveGame("Dawn", kSavePlayer);
        Platform::FailRenameForTests(-1);
        if (saved)
            break;
        ++failures;
        EXPECT_NE(QvTest::ToStdString(GetLastSaveGameError()).find("could not be moved"), std::string::npos);
        // Just one move fails here, so the moves back succeed and the slot must be whole again.
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(QvTest::ToStdString(World()->GetLevelFileName()), "Save/Save01.save");
    }
    EXPECT_EQ(failures, 2 * int(before.size()));
    EXPECT_NE(SlotOneSave(Snapshot()), older);
    EXPECT_NE(Bytes("Save/Save01.desc").find("\tNumber = 2\r\n"), std::string::npos);
    EXPECT_EQ(SaveFolderBesideImages(), (std::vector<std::string>{"Save01.desc", "Save01.game", "Save01.maps", "Save01.res",
                                                       "Save01.save"}));

    // When no move back succeeds either, the slot's description still stands only beside its own files:
    // the older one goes aside first and the new one comes in last.
    const std::string newer = SlotOneSave(Snapshot());
    const std::map<std::string, std::string> whole = Snapshot();
    for (int32_t move = 0; move < 2 * int(whole.size()); ++move)
    {
        SCOPED_TRACE(move);
        for (const auto& [name, bytes] : whole)
            WriteBytes("Save/" + name, bytes);
        fs::remove_all("Save/~Save01.old");
        // The second argument makes the following moves fail too, so what was already moved cannot
        // be put back. The slot may then be incomplete, but it must not look like a valid save.
        Platform::FailRenameForTests(move, 1000);
        EXPECT_FALSE(Game()->SaveGame("Dawn", kSavePlayer));
        Platform::FailRenameForTests(-1);
        const std::map<std::string, std::string> after = Snapshot();
        // If the description could not be put aside, nothing else has been moved and the slot is
        // still the whole earlier save. If it is gone, the slot no longer counts as a save, and
        // the error must tell the player the folder that holds the older files.
        if (after.count("Save01.desc") != 0)
        {
            EXPECT_EQ(SlotOneSave(after), newer) << "a description beside files of another save";
        }
        else
        {
            EXPECT_NE(QvTest::ToStdString(GetLastSaveGameError()).find("~Save01.old"), std::string::npos)
                << "where the older files are";
        }
    }
    Platform::FailRenameForTests(-1);
}

// The second round saves a world that itself came from a save, so anything lost or altered by
// loading shows at the latest there. The name stays "round", so both rounds use slot 1.
TEST_F(SaveGames, TheSampleLevelSavedTornDownAndReloadedTwiceIsTheSameLevel)
{
    PlaySample();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        Run(10);
        const uint32_t before = World()->ComputeChecksum();
        const int32_t counter = World()->GetSaveCounter();
        ASSERT_TRUE(Game()->SaveGame("round", kSavePlayer));
        // The world is destroyed before the load, so nothing of the restored level can come from
        // the running one.
        Game()->DestroyWorld();
        ASSERT_EQ(Game()->GetWorld(), nullptr);
        ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc"));
        ASSERT_NE(World(), nullptr);
        EXPECT_EQ(World()->GetSaveCounter(), counter + 1);
        // The save stored the counter raised by one. Setting it back makes the checksum comparable
        // with the one taken before saving.
        World()->SetSaveCounter(counter);
        EXPECT_EQ(World()->ComputeChecksum(), before);
        World()->Activate();
    }
    Run(5);
}
// Each entity's place and turn, bit by bit, in the registry's order.
std::vector<uint32_t> PlacesAndTurns(cQVWorld& world)
{
    // Comparing bit patterns is stricter than comparing floats: 0.0f and -0.0f are equal as
    // numbers but differ here. Each entity adds seven values and no name, so a change in the
    // registry's order shows as well.
    std::vector<uint32_t> bits;
    for (const tObjectRef<cEntity>& entity : world.GetRegistry()->GetEntities())
        if (entity.Get() != nullptr)
        {
            const tVec3 pos = entity->GetPos();
            const tQuat rot = entity->GetRot();
            for (float value : {pos.x, pos.y, pos.z, rot.x, rot.y, rot.z, rot.w})
                bits.push_back(std::bit_cast<uint32_t>(value));
        }
    return bits;
}

// What the saving game would draw and where its entities stand come back to the last bit: random states no
// float holds, draws the load makes, and fractions that seven decimals do not give back.
TEST_F(SaveGames, ALoadedGameDrawsOnFromTheSavedStreamsWithItsEntitiesWhereTheyStood)
{
    PlaySample();
    cEntity* turned = World()->GetRegistry()->GetEntities()[0].Get();
    ASSERT_NE(turned, nullptr);
    // Sine and cosine of the same angle give a quaternion of unit length, so normalising has next
    // to nothing to correct, while neither value is a short decimal.
    turned->SetRot(tQuat(0.0f, 0.0f, std::sin(1.0f / 3.0f), std::cos(1.0f / 3.0f)));
    turned->SetPos(turned->GetPos() + tVec3(1.0f / 3.0f, 0.0f, 0.0f));
    // As an int32_t this is -1640531527, so the sign has to survive as well as all the digits.
    SetRandomSeed(0, int32_t(0x9E3779B9u));
    // This is 2^24 + 1, the smallest positive whole number that a float cannot hold; passing
    // through one would turn it into 16777216.
    SetRandomSeed(1, 16777217);
    const std::vector<uint32_t> places = PlacesAndTurns(*World());
    ASSERT_TRUE(Game()->SaveGame("streams", kSavePlayer));
    // Read after the save and before the draws below, so these are the states that the loaded game
    // has to continue from.
    const int32_t states[2] = {GetRandomSeed(0), GetRandomSeed(1)};
    // One draw from each stream moves it on, so the saved states can return only through the load.
    GetRandomInt(1, 0, 10);
    GetRandomInt(0, 0, 10);
    ASSERT_TRUE(Game()->LoadGame("Save/Save01.desc"));
    World()->Activate();
    EXPECT_EQ(GetRandomSeed(0), states[0]);
    EXPECT_EQ(GetRandomSeed(1), states[1]);
    EXPECT_EQ(PlacesAndTurns(*World()), places);
}
} // namespace
