// The four kinds of play over act files and level descriptions written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Libs/Objects/BoxedValue.h"
#include "Source/Game/Game/AutoHints.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/SaveGames.h"
#include "Source/Game/Missions/GameModes.h"
#include "Source/Game/Missions/SpecialUnits.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/World/tests/SampleLevelSupport.h"

namespace
{
// Writes a file in the form the readers expect, creating its folders first and replacing an older
// file of that name.
void WriteText(const std::string& path, const std::string& text)
{
    const std::filesystem::path at(path);
    if (at.has_parent_path())
        std::filesystem::create_directories(at.parent_path());
    // The text form ends a bare word at CR, not at LF.
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Binary mode keeps the stream from translating line ends again on Windows, where the "\n" of
    // each "\r\n" pair would otherwise gain a second CR.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << crlf;
}

// "[name]\n{\nAct = <prefix>0.lvl\n...}" with count entries.
std::string ActSection(const std::string& name, const std::string& prefix, int count)
{
    // The name goes in unchanged, so callers can vary its case. Numbering starts at 0: prefix "A"
    // with count 3 lists A0, A1 and A2, which makes act 2 the last.
    std::string text = "[" + name + "]\n{\n";
    for (int i = 0; i < count; ++i)
        text += "Act = levels/" + prefix + std::to_string(i) + ".lvl\n";
    return text + "}\n";
}

// Fixture for modes that are handed to the running game. The helpers look at the traces a mode
// leaves outside itself, namely save files and the stored profile value, so that a test can
// compare them before and after an advance.
class GameModesTest : public WorldTest::cSampleLevelTest
{
protected:
    void TearDown() override
    {
        // The mode must be detached while the game is still fully set up, before the base fixture
        // takes its part down.
        Game()->SetGameMode(nullptr);
        cSampleLevelTest::TearDown();
    }
    static int32_t SaveCount() { return ScanSaveGames().GetCount(); }
    // The save names of the automatic saves, in the folder's order.
    static std::vector<std::string> AutoSaveNames()
    {
        std::vector<std::string> names;
        for (const sSaveRecord& record : ScanSaveGames())
            if (record.Type == kSaveAutomatic)
                names.emplace_back(record.SaveName.GetText());
        // Sorting makes the comparison independent of the order in which the saves are scanned.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads the profile entry directly instead of through ReadProgressFlags, so a rewrite of the
    // stored value is noticed. The mask stands in when there is no entry.
    int32_t StoredFlags() { return Profile().GetInt("Game", "Flags", int32_t(kProgressFlagsMask)); }
};
} // namespace

TEST_F(GameModesTest, ACampaignPlaysItsSidesActsInOrderAndMarksItsCompletionOnce)
{
    // The axis section is written as "AXIS" on purpose: section names must be found in any case.
    WriteText(kCampaignsFile, ActSection("AXIS", "A", 3) + ActSection("Allied", "B", 1));
    auto* campaign = new cCampaign(kSideAxis);
    Game()->SetGameMode(campaign);
    EXPECT_EQ(campaign->GetSide(), kSideAxis);
    EXPECT_TRUE(campaign->GetAutoHints()->GetActive());
    EXPECT_EQ(campaign->GetLevelFileName(), cString("levels/A0.lvl"));
    EXPECT_EQ(m_Sound.setUp[m_Sound.setUp.GetCount() - 1], cString("level levels/A0.lvl Axis"));
    EXPECT_TRUE(campaign->IsCampaignOrStory());
    for (const auto& [act, last] : std::vector<std::pair<int32_t, bool>>{{0, false}, {1, false}, {2, true}})
    {
        campaign->SetActLevel(act);
        EXPECT_EQ(campaign->IsLastLevel(), last) << act;
    }

    campaign->SetActLevel(2);
    EXPECT_TRUE(campaign->IsLastLevel());
    // Bits 0 and 2 are set first to show that finishing only adds the top bit: 0x5 becomes
    // 0x80000005.
    WriteProgressFlags(0x5u);
    const int32_t saves = SaveCount();
    // Advancing from the last act returns false but still moves the index, from 2 to 3. No act has
    // that index, so the level file name becomes empty.
    EXPECT_FALSE(campaign->AdvanceLevel());
    EXPECT_EQ(campaign->GetActLevel(), 3);
    EXPECT_EQ(campaign->GetLevelFileName(), cString());
    EXPECT_EQ(ReadProgressFlags(), 0x80000005u);
    EXPECT_EQ(SaveCount(), saves); // no save past the last act
    const int32_t stored = StoredFlags();
    // A second finished campaign leaves the value as it is.
    EXPECT_FALSE(campaign->AdvanceLevel());
    EXPECT_EQ(StoredFlags(), stored);

    // The other side has its own acts; a side without a section has none.
    cCampaign allied(kSideAllied);
    EXPECT_EQ(allied.GetLevelFileName(), cString("levels/B0.lvl"));
    EXPECT_TRUE(allied.IsLastLevel());
    // Without any acts the mode has an empty level name and still counts as being at its last
    // level, so callers need not treat an empty list separately.
    cCampaign undefined(kSideUndefined);
    EXPECT_EQ(undefined.GetLevelFileName(), cString());
    EXPECT_TRUE(undefined.IsLastLevel());
}

TEST_F(GameModesTest, AnActAheadSavesAutomaticallyUnderTheNextLevelsNameOrItsTitle)
{
    // Three acts allow two advances, to A1 and A2, and each writes one save. A1 has no
    // description, so its file name without folder and extension is used; A2 shows the title from
    // its description. The "#i...#" tags stay unresolved in the stored name.
    WriteText(kCampaignsFile, ActSection("Axis", "A", 3));
    WriteText("levels/A2.desc", "[Info]\n{\nName = \"Hill 203\"\n}\n");
    auto* campaign = new cCampaign(kSideAxis);
    Game()->SetGameMode(campaign);
    EXPECT_TRUE(campaign->AdvanceLevel());
    EXPECT_TRUE(campaign->AdvanceLevel());
    const std::vector<std::string> expected = {
        "#iLOADSAVE_AUTOSAVE# - A1 - #iLOADSAVE_POSTFIX_BRIEFING#",
        "#iLOADSAVE_AUTOSAVE# - Hill 203 - #iLOADSAVE_POSTFIX_BRIEFING#",
    }; // in sorted order
    EXPECT_EQ(AutoSaveNames(), expected);
}

TEST_F(GameModesTest, TheStoryStartsItsSecondPartAfreshAndTakesEachActsSide)
{
    // Only acts 0 and 9 get a description, so a change of side can come from nowhere else.
    WriteText(kStoryModeFile, ActSection("storymode", "S", 12));
    WriteText("levels/S0.desc", "[Info]\n{\nSide = Allied\n}\n");
    WriteText("levels/S9.desc", "[Info]\n{\nSide = axis\n}\n");
    auto* story = new cStoryMode;
    Game()->SetGameMode(story);
    EXPECT_EQ(story->GetSide(), kSideAllied);
    EXPECT_TRUE(story->GetAutoHints()->GetActive());

    story->SetActLevel(8);
    EXPECT_TRUE(story->IsLastLevel()); // the first part's end, though the file goes on
    EXPECT_EQ(story->GetSide(), kSideAllied); // no description: the side stays
    // Points, survivors, a remaining unit, a dead special unit and a raised level are set up so
    // that the reset on entering act 9 has something to clear in each place.
    story->SetPP(500);
    for (int i = 0; i < 3; ++i)
        story->InsertSurvivorUnit(new cGameMode::cSurvivorUnit, -1);
    story->InsertRemainingXPUnit(new cGameMode::cSurvivorUnit, -1);
    story->GetSpecialUnits()->GetUnit(1)->SetAlive(false);
    story->GetSpecialUnits()->GetUnit(2)->SetLevel(3);
    // IsLastLevel was true at act 8, yet the advance succeeds, since the file goes on to act 11.
    // Being last here means the end of a part, not the end of the acts.
    EXPECT_TRUE(story->AdvanceLevel());
    EXPECT_EQ(story->GetActLevel(), 9);
    EXPECT_EQ(story->GetSide(), kSideAxis);
    EXPECT_EQ(story->GetPP(), 0);
    EXPECT_EQ(story->GetSurvivorUnitCount(), 0);
    EXPECT_EQ(story->GetRemainingXPUnitCount(), 0);
    ASSERT_EQ(story->GetSpecialUnits()->GetUnitCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(story->GetSpecialUnits()->GetUnit(i)->GetAlive()) << i;
        EXPECT_EQ(story->GetSpecialUnits()->GetUnit(i)->GetLevel(), 0) << i;
    }
    EXPECT_EQ(AutoSaveNames().size(), 1u);
    EXPECT_FALSE(story->IsLastLevel());

    // Twelve acts: the last is act 11, after which there is no save and no profile mark.
    story->SetActLevel(11);
    EXPECT_TRUE(story->IsLastLevel());
    const int32_t saves = SaveCount();
    const int32_t flags = StoredFlags();
    EXPECT_FALSE(story->AdvanceLevel());
    EXPECT_EQ(SaveCount(), saves);
    EXPECT_EQ(StoredFlags(), flags);
    // An index beyond the list also counts as the last level.
    story->SetActLevel(14);
    EXPECT_TRUE(story->IsLastLevel());
}

TEST_F(GameModesTest, AStoryFileWithoutItsSectionHasNoActs)
{
    // The file exists and lists acts, but under "Axis" instead of the story's own section, so none
    // of them may be picked up.
    WriteText(kStoryModeFile, ActSection("Axis", "S", 3));
    cStoryMode story;
    EXPECT_EQ(story.GetLevelFileName(), cString());
    EXPECT_EQ(story.GetSide(), kSideUndefined);
    EXPECT_TRUE(story.IsLastLevel());
}

TEST_F(GameModesTest, AScenarioTakesItsSideFromTheDescriptionOrStaysUndefined)
{
    WriteText("levels/Allied.desc", "[Info]\n{\nSide = ALLIED\n}\n");
    struct sCase
    {
        const char* level;
        int32_t side;
    };
    for (const sCase& c : {sCase{"levels/Allied.lvl", kSideAllied}, sCase{"levels/NoDescription.lvl", kSideUndefined}})
    {
        SCOPED_TRACE(c.level);
        // Taking the count first shows that the constructor sets up music exactly once, and makes
        // "before" the index of that new entry.
        const int32_t before = m_Sound.setUp.GetCount();
        cScenario scenario(c.level);
        EXPECT_EQ(scenario.GetSide(), c.side);
        EXPECT_EQ(scenario.GetLevelFileName(), cString(c.level));
        EXPECT_FALSE(scenario.GetAutoHints()->GetActive());
        EXPECT_FALSE(scenario.AdvanceLevel());
        EXPECT_TRUE(scenario.IsLastLevel());
        // The music is chosen once, while the side is still undefined.
        ASSERT_EQ(m_Sound.setUp.GetCount(), before + 1);
        EXPECT_EQ(m_Sound.setUp[before], cString("level ") + c.level + " Axis");
    }
    // A save's level file chooses that level's music again, for the side read before it.
    cScenario loaded;
    loaded.SetSide(kSideAllied);
    loaded.SetActLevelFileName("levels/Other.lvl");
    EXPECT_EQ(m_Sound.setUp[m_Sound.setUp.GetCount() - 1], cString("level levels/Other.lvl Allied"));
}

TEST_F(GameModesTest, ATutorialShowsEveryHintAgainWhenItsPlayStarts)
{
    cTutorial tutorial;
    EXPECT_EQ(tutorial.GetLevelFileName(), cString("levels/campaign/tutorial.level"));
    cAutoHints* hints = tutorial.GetAutoHints();
    EXPECT_TRUE(hints->GetActive());
    hints->InsertShownHint(new cStringo("Select,Rifleman"), -1);
    hints->InsertShownHint(new cStringo("Move,Truck"), -1);
    // Confirms that the hint was recorded, since the checks after StartPlay would prove nothing on
    // an empty list.
    ASSERT_TRUE(hints->WasShown("Select,Rifleman"));
    // StartPlay forgets the shown hints and puts the game into the playing state, even though this
    // tutorial was never handed to SetGameMode.
    tutorial.StartPlay();
    EXPECT_EQ(hints->GetShownHintCount(), 0);
    EXPECT_FALSE(hints->WasShown("Select,Rifleman"));
    EXPECT_EQ(Game()->GetGameState(), kGameStatePlaying);
    EXPECT_FALSE(tutorial.AdvanceLevel());
}
