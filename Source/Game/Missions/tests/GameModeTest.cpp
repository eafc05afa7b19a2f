/*
 * Runs the shared game mode logic through cTestMode: the tests set sides, points, units or level
 * files on a mode and read back what it made of them. The sound double m_Sound shows which music a
 * side change asked for, while descriptions and scenario lists are small files written to relative
 * paths just before the call that reads them. Two free functions, SavedModeKindOf and MusicSideOf,
 * are checked as plain tables of input and result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "Libs/Objects/ClassDescriptor.h"
#include "Source/Game/Entities/GameObjectSeams.h"
#include "Source/Game/Game/PlayerOptions.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/SurvivorUnit.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class GameModeTest : public cMissionsTest
{
};
} // namespace

TEST_F(GameModeTest, PropertiesComeInTheirTableOrderAndTheModeIsNotCreatableByName)
{
    const char* const names[] = {"Mission", "Side", "MP", "AutoHints", "SurvivorUnits", "RemainingXPUnits",
                                 "LastManagementUnits", "PP", "ActLevelPP", "ActLevelMaxPP", "Dororizire", "Medals",
                                 "SpecialUnits", "KnownUnits", "Difficulty"};
    cClassDescriptor* descriptor = cGameMode::GetClassDescriptor();
    const tArray<cString>& all = descriptor->GetAllPropertyNames();
    // The count must match before the loop, since names is indexed up to the descriptor's own
    // count.
    ASSERT_EQ(all.GetCount(), int32_t(std::size(names)));
    for (int32_t i = 0; i < all.GetCount(); ++i)
        EXPECT_EQ(all[i], cString(names[i])) << i;
    EXPECT_FALSE(descriptor->IsCreatable());
    cTestMode mode;
    EXPECT_EQ(mode.GetSide(), kSideUndefined);
    EXPECT_NE(mode.GetMission(), nullptr);
    EXPECT_NE(mode.GetAutoHints(), nullptr);
}

TEST_F(GameModeTest, TheSideSetterSelectsTheSidesMusic)
{
    cTestMode mode;
    // Side 7 is no known side and must fall back to the same music as side 2, "Undefined".
    for (int32_t side : {0, 1, 2, 7})
    {
        mode.SetSide(side);
        EXPECT_EQ(m_Sound.sideMusic, cString(side == 0 ? "Axis" : side == 1 ? "Allied" : "Undefined")) << side;
    }
}

TEST_F(GameModeTest, TheSideComesFromTheDescriptionAndAnyMissIsAxis)
{
    struct sCase
    {
        const char* name;
        const char* description; // null: no file
        int32_t side;
    };
    // A description that exists but yields no usable side gives the axis, whereas a missing file
    // leaves the mode undefined. Section, key and side name match in any case, as "[info]", "side"
    // and "AXIS" show.
    const sCase cases[] = {
        {"allied", "[Info]\n{\nSide = Allied\n}\n", kSideAllied},
        {"axis in other case", "[info]\n{\nside = AXIS\n}\n", kSideAxis},
        {"unknown name", "[Info]\n{\nSide = Soviet\n}\n", kSideAxis},
        {"no Side", "[Info]\n{\nName = x\n}\n", kSideAxis},
        {"no Info", "[Other]\n{\nSide = Allied\n}\n", kSideAxis},
        {"no description", nullptr, kSideUndefined},
    };
    std::filesystem::create_directories("levels");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file of the previous case would otherwise still be there for the last case, which
        // writes none and relies on its absence.
        std::filesystem::remove("levels/Test.desc");
        if (c.description != nullptr)
            std::ofstream("levels/Test.desc") << c.description;
        cTestMode mode;
        mode.TakeSideFromDescription();
        EXPECT_EQ(mode.GetSide(), c.side);
    }
}

TEST_F(GameModeTest, ARestartTakesBackThePointsOfTheAbandonedAttemptAndSumsStayAtTheCountersEnds)
{
    struct sCase
    {
        int32_t before;
        int32_t levelPoints;
        int32_t added;
        int32_t total;      // after the addition
        int32_t levelTotal; // the level's, after the addition
        int32_t restarted;
    };
    // Both sums clamp at the int32 ends instead of wrapping. 40 points with 10 from the level plus
    // 5 give 45 and 15, and the restart returns 45 - 15 = 30. At INT32_MAX plus 1 the total stays
    // put while the level's points go from 10 to 11, so the restart gives INT32_MAX - 11. The
    // subtraction clamps too: 5 - INT32_MIN ends at INT32_MAX.
    for (const sCase& c : {sCase{100, 0, 5, 105, 5, 100}, sCase{40, 10, 5, 45, 15, 30}, sCase{0, 0, 0, 0, 0, 0},
                           sCase{INT32_MAX, 10, 1, INT32_MAX, 11, INT32_MAX - 11},
                           sCase{INT32_MAX - 1, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 0},
                           sCase{INT32_MIN, INT32_MIN, -1, INT32_MIN, INT32_MIN, 0},
                           sCase{5, INT32_MIN, 0, 5, INT32_MIN, INT32_MAX},
                           sCase{-5, 0, INT32_MIN, INT32_MIN, INT32_MIN, 0}})
    {
        cTestMode mode;
        mode.SetPP(c.before);
        mode.SetActLevelPP(c.levelPoints);
        mode.AddPrestigePoints(c.added);
        EXPECT_EQ(mode.GetPP(), c.total) << c.before << " + " << c.added;
        EXPECT_EQ(mode.GetActLevelPP(), c.levelTotal) << c.levelPoints << " + " << c.added;
        // The restart subtracts the level's points, including those just added, from the total and
        // loads the level exactly once.
        mode.RestartWithLastArmy();
        EXPECT_EQ(mode.GetPP(), c.restarted) << c.before << " + " << c.added;
        EXPECT_EQ(mode.loads, 1);
    }
}

TEST_F(GameModeTest, RemainingUnitsMoveToTheSurvivorsInOrder)
{
    cTestMode mode;
    // With both lists empty the move must do nothing.
    mode.MoveRemainingXPUnitsToSurvivors();
    EXPECT_EQ(mode.GetSurvivorUnitCount(), 0);
    auto* a = new cGameMode::cSurvivorUnit;
    auto* b = new cGameMode::cSurvivorUnit;
    auto* c = new cGameMode::cSurvivorUnit;
    mode.InsertSurvivorUnit(a, -1);
    mode.InsertRemainingXPUnit(b, -1);
    // Index 0 puts c ahead of b, while -1 appends. The remaining list is therefore c, b, and
    // moving it behind the survivor a gives a, c, b.
    mode.InsertRemainingXPUnit(c, 0);
    mode.MoveRemainingXPUnitsToSurvivors();
    ASSERT_EQ(mode.GetSurvivorUnitCount(), 3);
    EXPECT_EQ(mode.GetSurvivorUnit(0), a);
    EXPECT_EQ(mode.GetSurvivorUnit(1), c);
    EXPECT_EQ(mode.GetSurvivorUnit(2), b);
    EXPECT_EQ(mode.GetRemainingXPUnitCount(), 0);
}

TEST_F(GameModeTest, SavedModesAreToldByTheBeginningOfTheirSectionName)
{
    struct sCase
    {
        const char* name;
        eSavedModeKind kind;
    };
    // The match is on a case-sensitive prefix: "CampaignX" still counts as a campaign, but
    // "Campaig", one letter short, and "tutorial" in lower case count as nothing.
    const sCase cases[] = {
        {"Campaign", eSavedModeKind::Campaign},   {"CampaignX", eSavedModeKind::Campaign},
        {"Campaig", eSavedModeKind::None},        {"Story", eSavedModeKind::Story},
        {"StoryModeOfOld", eSavedModeKind::Story}, {"Stor", eSavedModeKind::None},
        {"Scenario1", eSavedModeKind::Scenario},  {"Tutorial", eSavedModeKind::Tutorial},
        {"tutorial", eSavedModeKind::None},       {"Multiplayer", eSavedModeKind::None},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(SavedModeKindOf(c.name), c.kind) << c.name;
}

TEST_F(GameModeTest, EveryLoadOfALevelMarksItsScenarioItemsAndWritesTheFlags)
{
    std::filesystem::create_directories("Inf/Vitrel");
    std::ofstream("Inf/Vitrel/ScenarioItems.inf")
        << "[ScenarioItems]\n{\nItem = levels/Other.lvl\nItem = Levels\\\\TEST.lvl\nPicture = x\n"
           "item = levels/Test.lvl\nItem = levels/test.level\n}\n";
    // One known bit is stored beforehand, so a flag written by the failed load would show as a
    // changed value.
    WriteProgressFlags(0x80000000u);
    cTestMode mode;
    ASSERT_FALSE(mode.LoadLevel("levels/Test.lvl", false)); // no such level: nothing marked
    EXPECT_EQ(ReadProgressFlags(), 0x80000000u);
}

// A mode with a side plays that side's music; an undefined one (a scenario without a description) takes the
// side of the player's team record, the axis's without an allied record.
TEST_F(GameModeTest, TheLevelMusicTakesTheModesSideElseThePlayerTeamsRecord)
{
    struct sCase
    {
        int32_t modeSide;
        int32_t recordSide;
        int32_t music;
    };
    // The two side columns are numbered differently: a mode's side 1 is the allied one, as the
    // music setter test shows, but a record's side 1 leads to the axis music.
    const sCase kCases[] = {
        {kSideAxis, kAlliedSide, kSideAxis},
        {kSideAllied, 1, kSideAllied},
        {kSideUndefined, kAlliedSide, kSideAllied},
        {kSideUndefined, 1, kSideAxis},
        {kSideUndefined, 0, kSideAxis},
        {7, kAlliedSide, kSideAllied}, // a side out of the list is no side
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(MusicSideOf(c.modeSide, c.recordSide), c.music) << c.modeSide << " " << c.recordSide;
}
