// Each kind of play written to a slot's ".game" and read back through the save games.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Libs/Objects/BoxedValue.h"
#include "Libs/Objects/InfFile.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/KnownUnits.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/SaveGameModes.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"
#include "TestSupport/ExceptionTest.h"

namespace
{
using cSurvivorUnit = cGameMode::cSurvivorUnit;

// The text form ends a bare word at CR, not at LF.
void WriteCrLf(const char* path, const std::string& text)
{
    // Turns each LF into CR LF, so the texts in the tests can be written with plain "\n".
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Binary mode keeps the stream from translating the line ends a second time on Windows.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << crlf;
}

// Sets up small act files and a level description, and holds the three steps the round-trip tests
// share: Fill gives a mode known values, SaveAndLoad sends it through a save slot, and
// ExpectFilled compares the result with what Fill put in.
class GameModeSaveTest : public WorldTest::cSampleLevelTest
{
protected:
    void SetUp() override
    {
        cSampleLevelTest::SetUp();
        InstallGameModes();
        std::filesystem::create_directories("inf");
        // Five acts, counted from 0, so the campaign test's act 4 is the last entry,
        // levels/C4.lvl.
        WriteCrLf(kCampaignsFile, "[Allied]\n{\nA = levels/C0.lvl\nA = levels/C1.lvl\nA = levels/C2.lvl\n"
                                  "A = levels/C3.lvl\nA = levels/C4.lvl\n}\n");
        WriteCrLf(kStoryModeFile, "[StoryMode]\n{\nA = levels/S0.lvl\nA = levels/S1.lvl\n}\n");
        std::filesystem::create_directories("levels");
        // The story's act 1 and the scenario both use levels/S1.lvl, and take the side Allied and
        // the name Coast from here.
        WriteCrLf("levels/S1.desc", "[Info]\n{\nSide = Allied\nName = Coast\n}\n");
    }
    void TearDown() override
    {
        // The mode goes before the game modes are uninstalled, and both before the base fixture
        // takes down the game.
        Game()->SetGameMode(nullptr);
        UninstallGameModes();
        cSampleLevelTest::TearDown();
    }

    // What every kind keeps beside its own property.
    static void Fill(cGameMode& mode)
    {
        // The three numbers differ, and so do the base names in the three unit lists below, so a
        // value read back into the wrong property shows up.
        mode.SetPP(120);
        mode.SetActLevelPP(20);
        mode.SetMP(7);
        auto* truck = new cSurvivorUnit;
        truck->SetBase("Truck");
        truck->SetLevel(2);
        auto* crew = new cSurvivorUnit;
        crew->SetBase("Crewman");
        // A record inside a record checks that nested units are saved too, not just the top of the
        // list.
        truck->InsertMountedUnit(crew, -1);
        mode.InsertSurvivorUnit(truck, -1);
        auto* rifleman = new cSurvivorUnit;
        rifleman->SetBase("Rifleman");
        mode.InsertRemainingXPUnit(rifleman, -1);
        auto* last = new cSurvivorUnit;
        last->SetBase("Medic");
        mode.InsertLastManagementUnit(last, -1);
        mode.SetMedals(new cStringo("medals"));
        // Units 2 and 3 each change one value; the others keep their defaults, so ExpectFilled can
        // also tell a change that landed on the wrong unit.
        mode.GetSpecialUnits()->GetUnit(2)->SetAlive(false);
        mode.GetSpecialUnits()->GetUnit(3)->SetLevel(2);
        mode.GetKnownUnits()->InsertUnit(new cStringo("Tiger"), -1);
        mode.GetAutoHints()->InsertShownHint(new cStringo("Select,Truck"), -1);
    }
    static void ExpectFilled(cGameMode& mode)
    {
        EXPECT_EQ(mode.GetPP(), 120);
        EXPECT_EQ(mode.GetActLevelPP(), 20);
        EXPECT_EQ(mode.GetMP(), 7);
        // The counts are asserted, not just expected, because the lines after them index into the
        // lists.
        ASSERT_EQ(mode.GetSurvivorUnitCount(), 1);
        EXPECT_EQ(mode.GetSurvivorUnit(0)->GetBase(), cString("Truck"));
        EXPECT_EQ(mode.GetSurvivorUnit(0)->GetLevel(), 2);
        ASSERT_EQ(mode.GetSurvivorUnit(0)->GetMountedUnitCount(), 1);
        EXPECT_EQ(mode.GetSurvivorUnit(0)->GetMountedUnit(0)->GetBase(), cString("Crewman"));
        ASSERT_EQ(mode.GetRemainingXPUnitCount(), 1);
        EXPECT_EQ(mode.GetRemainingXPUnit(0)->GetBase(), cString("Rifleman"));
        ASSERT_EQ(mode.GetLastManagementUnitCount(), 1);
        EXPECT_EQ(mode.GetLastManagementUnit(0)->GetBase(), cString("Medic"));
        // The medals are held as a general object, so the cast checks that the class came back as
        // well as the text.
        auto* medals = dynamic_cast<cStringo*>(mode.GetMedals());
        ASSERT_NE(medals, nullptr);
        EXPECT_EQ(medals->GetValue(), cString("medals"));
        ASSERT_EQ(mode.GetSpecialUnits()->GetUnitCount(), 4);
        for (int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(mode.GetSpecialUnits()->GetUnit(i)->GetAlive(), i != 2) << i;
            EXPECT_EQ(mode.GetSpecialUnits()->GetUnit(i)->GetLevel(), i == 3 ? 2 : 0) << i;
        }
        ASSERT_EQ(mode.GetKnownUnits()->GetUnitCount(), 1);
        EXPECT_EQ(mode.GetKnownUnits()->GetUnit(0)->GetValue(), cString("Tiger"));
        EXPECT_TRUE(mode.GetAutoHints()->WasShown("Select,Truck"));
        EXPECT_NE(mode.GetMission(), nullptr);
    }
    // Saved, a tutorial put in its place, and loaded: the loaded mode.
    template <class T>
    T* SaveAndLoad(cGameMode* mode, const char* kind)
    {
        Game()->SetGameMode(mode);
        EXPECT_TRUE(Game()->SaveGame("round trip", kSavePlayer)) << QvTest::ToStdString(GetLastSaveGameError());
        std::ifstream in("Save/Save01.game");
        std::string first;
        // Skips blank lines before the first section. getline removes only the LF, so an empty
        // line of a CR LF file arrives as "\r".
        while (in && (first.empty() || first == "\r"))
            std::getline(in, first);
        // rfind from position 0 tests for a prefix: "[Campaign" accepts "[Campaign : cCampaign]"
        // whatever follows the kind.
        EXPECT_EQ(first.rfind(std::string("[") + kind, 0), 0u) << first;
        // An unfilled mode takes the place of the saved one, so a load that did nothing cannot
        // pass. For a campaign, story or tutorial the cast below gives null; for a scenario the
        // cast succeeds, and the level name and ExpectFilled tell the two apart.
        Game()->SetGameMode(new cScenario);
        EXPECT_TRUE(Game()->LoadGame("Save/Save01.desc")) << QvTest::ToStdString(GetLastSaveGameError());
        auto* loaded = dynamic_cast<T*>(Game()->GetGameMode());
        EXPECT_NE(loaded, nullptr);
        // Frees the slot, as a second call in the same test again expects its save to be Save01.
        Game()->DeleteSave("Save01.desc");
        return loaded;
    }
};
} // namespace

TEST_F(GameModeSaveTest, ACampaignComesBackAtItsActWithItsSideAndRecords)
{
    auto* campaign = new cCampaign(kSideAllied);
    Fill(*campaign);
    campaign->SetActLevel(4);
    campaign->GetMission()->GetObjectives();
    cCampaign* loaded = SaveAndLoad<cCampaign>(campaign, "Campaign");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetSide(), kSideAllied);
    EXPECT_EQ(loaded->GetActLevel(), 4);
    // The act's setter ran on reading: the fifth entry of the side's section.
    EXPECT_EQ(loaded->GetLevelFileName(), cString("levels/C4.lvl"));
    EXPECT_TRUE(loaded->GetAutoHints()->GetActive());
    ExpectFilled(*loaded);
}

TEST_F(GameModeSaveTest, AStoryComesBackAtItsActWithTheActsSide)
{
    auto* story = new cStoryMode;
    Fill(*story);
    story->SetActLevel(1);
    // Nothing here sets a side: it comes from S1.desc through the act. Asserting it before the
    // save makes the check after loading meaningful.
    ASSERT_EQ(story->GetSide(), kSideAllied);
    cStoryMode* loaded = SaveAndLoad<cStoryMode>(story, "Story");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetActLevel(), 1);
    EXPECT_EQ(loaded->GetLevelFileName(), cString("levels/S1.lvl"));
    EXPECT_EQ(loaded->GetSide(), kSideAllied);
    ExpectFilled(*loaded);
}

TEST_F(GameModeSaveTest, AScenarioAndATutorialComeBackWithTheirLevels)
{
    auto* scenario = new cScenario("levels/S1.lvl");
    Fill(*scenario);
    // The save's description carries the level's name.
    Game()->SetGameMode(scenario);
    ASSERT_TRUE(Game()->SaveGame("named", kSavePlayer));
    const tArray<sSaveRecord> records = ScanSaveGames();
    // The save made above must be the only one, since its record is then taken by index 0.
    ASSERT_EQ(records.GetCount(), 1);
    cInfFile desc(cString("Save/") + records[0].FileName);
    EXPECT_EQ(desc.GetRoot().FindSection("Info")->FindEntry("Name")->GetValue(0).Text, cString("Coast"));
    Game()->DeleteSave(records[0].FileName);
    Game()->SetGameMode(nullptr);

    scenario = new cScenario("levels/S1.lvl");
    Fill(*scenario);
    cScenario* loaded = SaveAndLoad<cScenario>(scenario, "Scenario");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetActLevelFileName(), cString("levels/S1.lvl"));
    EXPECT_EQ(loaded->GetSide(), kSideAllied);
    // The last set-up recorded is the one made by loading; it must name the level and the side
    // read from its description.
    EXPECT_EQ(m_Sound.setUp[m_Sound.setUp.GetCount() - 1], cString("level levels/S1.lvl Allied"));
    ExpectFilled(*loaded);

    // A tutorial is given no level here, so only the values shared by all kinds are compared.
    auto* tutorial = new cTutorial;
    Fill(*tutorial);
    cTutorial* back = SaveAndLoad<cTutorial>(tutorial, "Tutorial");
    ASSERT_NE(back, nullptr);
    ExpectFilled(*back);
}

TEST_F(GameModeSaveTest, AGameSectionOfNoKnownKindIsRefusedWholeAndTheRunningModeStays)
{
    auto* running = new cCampaign(kSideAllied);
    Game()->SetGameMode(running);
    // A real save first, so that Save01.desc is valid and each refusal below comes from the
    // ".game" text alone.
    ASSERT_TRUE(Game()->SaveGame("slot", kSavePlayer));
    struct sCase
    {
        const char* name;
        const char* game;
    };
    // In turn: a kind that is not known though its class is; a known kind with another kind's
    // class; a right header with a wrong class in a nested record; and a section whose closing
    // brace is missing.
    const sCase cases[] = {
        {"another kind", "[Multiplayer : cScenario]\n{\nPP = 5\n}\n"},
        {"a kind of another class", "[Campaign : cScenario]\n{\nPP = 5\n}\n"},
        {"a record of the wrong class", "[Scenario : cScenario]\n{\n[SpecialUnits : cKnownUnits]\n{\n}\n}\n"},
        {"cut off", "[Story : cStoryMode]\n{\nPP = 5\n"},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteCrLf("Save/Save01.game", c.game);
        EXPECT_FALSE(Game()->LoadGame("Save/Save01.desc"));
        // The same object must still be in place, so a new mode may replace the running one only
        // after its file was read without error.
        EXPECT_EQ(Game()->GetGameMode(), running);
    }
}
