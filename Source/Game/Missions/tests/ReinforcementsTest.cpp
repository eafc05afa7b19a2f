// The reinforcement rules' records, the arrival's placement on and off the map, and the support's
// count-down lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Engine/Entities/BaseHolder.h"
#include "Libs/Engine/Entities/EntityBase.h"
#include "Libs/Objects/ClassDescriptor.h"
#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/Scheduler.h"
#include "Libs/Objects/Settings.h"
#include "Source/Game/Game/SupportParameters.h"
#include "Source/Game/Missions/ReinforcementArrival.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"
#include "Source/Game/Movement/MovementGrid.h"

using namespace MissionsTest;

namespace
{
// The search also takes the square round the spot it returns, so asking again for the same point
// gives a different answer.
tVec2 Spot(tArrivalGrid& grid, float x, float y, int32_t sizeClass) { return grid.FindFreeGridSpot(x, y, sizeClass); }

// The grid an off-map arrival starts with at the deploy point.
tArrivalGrid GridAt(float x, float y)
{
    // The origin is first set to the deploy point itself, while the grid is still empty. Resizing
    // then grows it evenly to both sides, which moves the origin by half the size: from (-20, 300)
    // to (-70, 250).
    tArrivalGrid grid;
    grid.OriginX = int32_t(x);
    grid.OriginY = int32_t(y);
    grid.ResizeGrid(100, 100);
    return grid;
}

// Cuts each character down to a char, which suits the plain ASCII texts compared here and would
// garble others.
std::string Narrow(const cWString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += char(text[i]);
    return out;
}
} // namespace

TEST(ArrivalPlacementTest, OffTheMapUnitsSpreadRoundTheDeployPointOnAGridCentredThere)
{
    tArrivalGrid grid = GridAt(-20.0f, 300.0f);
    EXPECT_EQ(grid.OriginX, -70);
    EXPECT_EQ(grid.OriginY, 250);
    // The same request is made three times; as each answer takes its square, the units move on
    // from (-20, 301) to (-18, 297) and then (-22, 297).
    const tVec2 expected[] = {{-20.0f, 301.0f}, {-18.0f, 297.0f}, {-22.0f, 297.0f}};
    for (const tVec2& at : expected)
    {
        const tVec2 spot = Spot(grid, -20.0f, 300.0f, 1);
        EXPECT_FLOAT_EQ(spot.x, at.x);
        EXPECT_FLOAT_EQ(spot.y, at.y);
    }
    // The first unit's square of side 7 is taken, the cell beyond it is not.
    EXPECT_TRUE(grid.IsGridCellTaken(-23, 304));
    // The first spot is (-20, 301) and its square reaches 3 cells each way, so x runs from -23 to
    // -17 and y from 298 to 304. The cell tested as taken is a corner of it, and this one lies
    // just outside.
    EXPECT_FALSE(grid.IsGridCellTaken(-24, 304));
    // Three small units near the centre need no more room, so the search must leave the size and
    // the origin alone.
    EXPECT_EQ(grid.Width, 100);
    EXPECT_EQ(grid.Height, 100);
    EXPECT_EQ(grid.OriginX, -70);
    EXPECT_EQ(grid.OriginY, 250);
}

TEST(ArrivalPlacementTest, ResizingCentresTheOldCellsAndCoveringGrowsEachSideByItsShortfall)
{
    tArrivalGrid grid = GridAt(0.0f, 0.0f);
    // The taken cell is a landmark in map coordinates. Growing the grid changes its index in the
    // cell array, so the mark survives only if the old cells are moved along with the origin.
    grid.MarkGridSquare(0, 0, 0);
    ASSERT_TRUE(grid.IsGridCellTaken(0, 0));
    grid.ResizeGrid(110, 100);
    // The width grew by 10, half of it on each side, so the origin went from -50 to -55; the
    // height did not change.
    EXPECT_EQ(grid.OriginX, -55);
    EXPECT_TRUE(grid.IsGridCellTaken(0, 0));
    // Covering 60 round the origin needs the left edge at -60. As resizing splits the growth
    // between both sides, a shortfall on one side has to be asked for twice over: 110 + 2 * 5 =
    // 120 columns, and 100 + 2 * 10 = 120 rows.
    grid.EnsureGridCovers(0, 0, 60);
    // Left grew by twice its shortfall of 5, top by twice 10; the far sides were then covered.
    EXPECT_EQ(grid.OriginX, -60);
    EXPECT_EQ(grid.OriginY, -60);
    EXPECT_GE(grid.OriginX + grid.Width, 60);
    EXPECT_GE(grid.OriginY + grid.Height, 60);
    EXPECT_TRUE(grid.IsGridCellTaken(0, 0));
    // The array must match the size exactly, since cells are found in it by row and column.
    EXPECT_EQ(grid.Cells.size(), size_t(grid.Width) * size_t(grid.Height));
}

TEST(ArrivalPlacementTest, ASpotNearTheGridsEdgeGrowsTheGridSoItsSquareIsWrittenInside)
{
    // Fill every cell the walk reaches near the centre, so the spot found lies at the grid's edge.
    tArrivalGrid grid;
    grid.OriginX = 0;
    grid.OriginY = 0;
    // Resizing centres the grid on its origin, so these 8 by 8 cells lie from -4 to 3 in both
    // directions.
    grid.ResizeGrid(8, 8);
    for (uint8_t& cell : grid.Cells)
        cell = 1;
    const tVec2 spot = Spot(grid, 4.0f, 4.0f, 3); // d = 10: the grid first grows to reach 10 round (4, 4)
    // The filled cells must have pushed the unit off the requested point; otherwise the checks
    // below would say nothing about a spot near the edge.
    ASSERT_FALSE(spot.x == 4.0f && spot.y == 4.0f);
    const int32_t cx = int32_t(spot.x);
    const int32_t cy = int32_t(spot.y);
    // The whole square of side 11 round the spot lies inside the grid and is taken.
    EXPECT_LE(grid.OriginX, cx - 5);
    EXPECT_LE(grid.OriginY, cy - 5);
    // The last covered column is the origin plus the width less one, so the far sides are compared
    // with that cell.
    EXPECT_GE(grid.OriginX + grid.Width - 1, cx + 5);
    EXPECT_GE(grid.OriginY + grid.Height - 1, cy + 5);
    // All 121 cells are visited, because a square written partly outside the grid would show up as
    // missing cells.
    for (int32_t dy = -5; dy <= 5; ++dy)
        for (int32_t dx = -5; dx <= 5; ++dx)
            EXPECT_TRUE(grid.IsGridCellTaken(cx + dx, cy + dy)) << dx << "," << dy;
}

// On the map the search runs on the movement grid, where a cell other than 0 is blocked here. A
// free start cell answers with its own centre, so (10.2, 20.9) becomes (10.5, 20.5); when nothing
// is free the answer is the fixed point (1, 1).
TEST(ArrivalPlacementTest, OnTheMapTheNearestFreeCellsCentreIsTaken)
{
    cMovementGrid grid(0, 33.0f, 33.0f, nullptr);
    // One state serves all the cases, so a placement must not depend on what an earlier one left
    // in it.
    tArrivalState state;
    struct sCase
    {
        const char* name;
        float x, y;
        bool blockAll;
        bool blockStart;
        tVec2 expected;
    };
    const sCase cases[] = {
        {"free cell: its centre", 10.2f, 20.9f, false, false, {10.5f, 20.5f}},
        {"every cell blocked", 10.2f, 20.9f, true, false, {1.0f, 1.0f}},
        // In the top row: ring 1 probes (0, 1) and (0, 0), both the blocked start once clamped; ring 2's
        // (0, 2) and (0, 1) too; its (1, 1) is tested as the free (6, 32) but answered unclamped, off the grid.
        {"blocked start at the edge: the unclamped offset cell", 5.0f, 32.5f, false, true, {6.5f, 33.5f}},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The whole grid is written again for each case, since the cells blocked for the one
        // before would still be there.
        for (int32_t y = 0; y < grid.GetHeight(); ++y)
            for (int32_t x = 0; x < grid.GetWidth(); ++x)
                grid.SetCell(x, y, int8_t(c.blockAll ? 1 : 0));
        if (c.blockStart)
        {
            grid.SetCell(int32_t(c.x), int32_t(c.y), int8_t(1));
            grid.SetCell(int32_t(c.x), int32_t(c.y) + 1, int8_t(1));
        }
        const tVec2 spot = PlaceUnit(c.x, c.y, 1, state, &grid);
        EXPECT_FLOAT_EQ(spot.x, c.expected.x);
        EXPECT_FLOAT_EQ(spot.y, c.expected.y);
    }
}

class ReinforcementRecordsTest : public cMissionsTest
{
};

// Freshly built rules already answer for teams 0, 1 and 2. The other tests lean on these defaults:
// the interval of 30 seconds, the supply limit of 100, and the count of 0, which means no waves
// until one is set.
TEST_F(ReinforcementRecordsTest, NewRulesHoldThreeTeamRecordsAndTheFirstOfATeamAnswers)
{
    cReinforcementSystem rules;
    ASSERT_EQ(rules.GetTeamRecordCount(), 3);
    const struct
    {
        int32_t team, side;
        const char* soldier;
    } expected[] = {{0, 0, ""}, {1, 1, "ax_Rifleman"}, {2, 2, "al_Rifleman"}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rules.GetTeamRecordAt(i)->GetTeam(), expected[i].team);
        EXPECT_EQ(rules.GetTeamRecordAt(i)->GetSide(), expected[i].side);
        EXPECT_EQ(rules.GetTeamRecordAt(i)->GetDefaultSoldier(), cString(expected[i].soldier));
        // Each record carries its own support, and that support knows the team it belongs to.
        EXPECT_EQ(rules.GetTeamRecordAt(i)->GetSupport()->GetOwnerTeam(), expected[i].team);
    }
    EXPECT_EQ(rules.GetDefaultSoldier(1), rules.GetTeamRecordAt(1));
    // A team without a record gives null, so callers have to check before using the result.
    EXPECT_EQ(rules.GetDefaultSoldier(5), nullptr);
    EXPECT_EQ(rules.GetMultiSupplyLimit(), 100);
    EXPECT_EQ(rules.GetMultiReinforcementInterval(), 30);
    EXPECT_EQ(rules.GetMultiReinforcementCount(), 0);
}

// The lookup has a side effect: it writes the rifleman's name into a record whose name is empty.
// Only side 2 gets the allied one; side 0 falls to the axis one together with side 1.
TEST_F(ReinforcementRecordsTest, AnEmptyDefaultSoldierIsFilledWithTheSidesRiflemanAndTheEarlierRecordWins)
{
    cReinforcementSystem rules;
    const struct
    {
        int32_t side;
        const char* soldier;
    } cases[] = {{0, "ax_Rifleman"}, {1, "ax_Rifleman"}, {2, "al_Rifleman"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        rules.GetTeamRecordAt(0)->SetSide(c.side);
        // Emptied in each round and once more before the second lookup, because the first lookup
        // has filled the name and would hide a second one that did not.
        rules.GetTeamRecordAt(0)->SetDefaultSoldier(cString());
        EXPECT_EQ(rules.GetDefaultSoldier(0)->GetDefaultSoldier(), cString(c.soldier));
        // The entities' lookup fills it alike.
        rules.GetTeamRecordAt(0)->SetDefaultSoldier(cString());
        EXPECT_EQ(static_cast<cTeamRecords&>(rules).GetDefaultSoldierOfTeam(0), cString(c.soldier));
    }
    // This lookup returns a name and not a record, so an unknown team gives an empty string where
    // the other one gives null.
    EXPECT_EQ(static_cast<cTeamRecords&>(rules).GetDefaultSoldierOfTeam(7), cString());
    auto* second = new cTeamRace(1, 2, "Other");
    // The new record goes behind the existing ones, so two records now claim team 1 and the
    // earlier one keeps answering.
    rules.InsertTeamDescriptor(second, -1);
    EXPECT_EQ(rules.GetDefaultSoldier(1), rules.GetTeamRecordAt(1));
    // Removing the first claimant brings the second one into effect; four records become three.
    rules.RemoveTeamDescriptorAt(1);
    EXPECT_EQ(rules.GetTeamRecordCount(), 3);
    EXPECT_EQ(rules.GetTeamRecordAt(1)->GetTeam(), 2); // the rest kept their order
    EXPECT_EQ(rules.GetDefaultSoldier(1), second);
}

TEST_F(ReinforcementRecordsTest, RecordsReadFromALevelReplaceTheDefaultsAndKeepTheirSupport)
{
    // The level holds a single team record with a support section nested in it. Reading has to
    // drop the three defaults, and the nested values have to land in the support that belongs to
    // the new record.
    const char* text = "[Rules : cReinforcementSystem]\r\n{\r\n"
                       "\tMultiSupplyLimit = 80\r\n"
                       "\t[TeamDescriptors *]\r\n\t{\r\n"
                       "\t\t[: cTeamRace]\r\n\t\t{\r\n\t\t\tTeam = 4\r\n\t\t\tSide = 1\r\n"
                       "\t\t\tReinforcementDeployAt = \"deploy4\"\r\n"
                       "\t\t\t[Support : cSupport]\r\n\t\t\t{\r\n\t\t\t\tNAirStrikes = 2\r\n\t\t\t}\r\n"
                       "\t\t}\r\n\t}\r\n}\r\n";
    cInfFile file("rules.inf", cString(text));
    cReinforcementSystem rules;
    cInfArchive archive;
    // The section is fetched by index below, so a text that failed to parse must stop the test
    // here.
    ASSERT_GT(file.GetRoot().GetSectionCount(), 0);
    cInfArchiveContext context{&archive, file.GetRoot().GetSection(0), cInfArchiveContext::kReading};
    archive.ReadObject(context, &rules);
    archive.DeleteUnclaimedObjects();
    EXPECT_EQ(rules.GetMultiSupplyLimit(), 80);
    ASSERT_EQ(rules.GetTeamRecordCount(), 1);
    cTeamRace* record = rules.GetTeamRecordAt(0);
    EXPECT_EQ(record->GetTeam(), 4);
    EXPECT_EQ(record->GetReinforcementDeployAt(), cString("deploy4"));
    EXPECT_EQ(record->GetSupport()->GetNAirStrikes(), 2);
    // The text gives the support no side of its own; the answer comes from the Side line of the
    // record that owns it.
    EXPECT_EQ(record->GetSupport()->GetOwnerSide(), 1);
    // Team 1 had a default record, so null here proves that the defaults were replaced and not
    // merely added to.
    EXPECT_EQ(rules.GetDefaultSoldier(1), nullptr);
}

TEST_F(ReinforcementRecordsTest, TheSideListShowsAxisAlliedCivilianInThatOrder)
{
    const cProperty* side = cTeamRace::GetClassDescriptor()->FindProperty(cString("Side"));
    ASSERT_NE(side, nullptr);
    // Gives null when the attribute is of another class, which the next check turns into a plain
    // failure instead of a crash.
    auto* values = dynamic_cast<cEnumAttribute*>(side->GetAttribute(kAttributeEnumeration));
    ASSERT_NE(values, nullptr);
    // Each entry is a value, a semicolon and its label, closed by a bar. The order is that of the
    // list, 1, 2, 0, and not that of the numbers.
    EXPECT_EQ(std::string(values->GetEnumText(nullptr).GetText()), "#1;1 - Axis|#2;2 - Allied|#0;0 - Civilian|");
}

class SupportMessagesTest : public cMissionsTest
{
protected:
    void TearDown() override
    {
        // The pause test leaves its pause standing, and the time manager is shared, so it is
        // lifted here; left in place, it would silence the count-downs of later tests.
        GetTimeManager()->Resume(cString("Test"));
        cMissionsTest::TearDown();
    }
};

// A count-down shows its text once for each second left and then its start line, after which it is
// removed. With 5 and 1 seconds the first tick shows both texts, the second shows the air strike's
// text and the recon's start line, and the sixth shows the air strike's start line.
TEST_F(SupportMessagesTest, ACountDownShowsEachSecondThenItsStartLineAndTwoRunSideBySide)
{
    cSupport support;
    cSupport::cSupportMessages& messages = *support.GetSupportMessages();
    // The cast cuts 5.9 down to 5, so five text lines are expected and not six.
    messages.AddSupportMessage(int32_t(5.9f), cString("#iAIRSTRIKE_SUPPORT#"), cString("#iAIRSTRIKE_SUPPORT_START#"));
    messages.AddSupportMessage(1, cString("#iRECON_SUPPORT#"), cString("#iRECON_SUPPORT_START#"));
    // One tick more than the longer count-down needs, to show that a finished one adds no further
    // line.
    for (int32_t i = 0; i < 7; ++i)
        messages.Tick(1.0f);
    // Without a text table the tag stands for its text.
    const std::vector<std::string> expected = {
        "#iAIRSTRIKE_SUPPORT#", "#iRECON_SUPPORT#", "#iAIRSTRIKE_SUPPORT#", "#iRECON_SUPPORT_START#",
        "#iAIRSTRIKE_SUPPORT#", "#iAIRSTRIKE_SUPPORT#", "#iAIRSTRIKE_SUPPORT#", "#iAIRSTRIKE_SUPPORT_START#"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(messages.GetMessageCount(), 0);
}

// The text comes from a table, so its conversions cannot be relied on to fit the single value that
// is passed. Only the first floating-point conversion is filled; the others stay as they are,
// since reading a double as a string or an integer would be undefined.
TEST_F(SupportMessagesTest, TheCounterFillsTheTextsFloatingPointConversionOnly)
{
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"Air strike in %.0f s", "Air strike in 5 s"},
        {"%g%% %g", "5% %g"},                // one value: the second conversion stays text
        {"in %s seconds %d", "in %s seconds %d"}, // no other conversion reads the value
        {"100%", "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Narrow(FormatSupportCounter(cWString(c.format), 5.0)), c.expected) << c.format;
}

TEST_F(SupportMessagesTest, NothingIsShownOrCountedWhileTheGameLogicIsPaused)
{
    cSupport support;
    cSupport::cSupportMessages& messages = *support.GetSupportMessages();
    messages.AddSupportMessage(2, cString("#iARTILLERY_SUPPORT#"), cString("#iARTILLERY_SUPPORT_START#"));
    // The reason has to be tied to the game logic domain before it is used, or the pause would not
    // reach the count-down.
    GetTimeManager()->SetPauseReason(cString("Test"), cString(kGameLogicDomain), true);
    GetTimeManager()->Pause(cString("Test"));
    messages.Tick(1.0f);
    EXPECT_TRUE(Lines().empty());
    // The counter still stands at 2, so the second spent in the pause is not lost from the
    // count-down.
    EXPECT_EQ(messages.GetMessageAt(0)->GetCounter(), 2);
}

class SupportCallsTest : public cMissionsTest
{
};

// Values the level left open are filled from the settings or from fixed defaults. For the gun,
// side 0 is treated like the allied side, unlike the default soldier, where it gets the axis one.
TEST_F(SupportCallsTest, DefaultsFillWhatTheLevelLeftOpenByTheOwnersSide)
{
    GetSettings()->SetString("GameLogic/Support", "AxisArtillery", cString("ax_gun"), 0, 0, 0);
    GetSettings()->SetString("GameLogic/Support", "AlliedArtillery", cString("al_gun"), 0, 0, 0);
    const struct
    {
        int32_t side;
        const char* artillery;
    } cases[] = {{1, "ax_gun"}, {2, "al_gun"}, {0, "al_gun"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.side);
        cTeamRace record(3, c.side, "");
        cSupport& support = *record.GetSupport();
        // Set before the defaults are applied, to show that a count from the level survives while
        // the two untouched counts become 1000.
        support.SetNRecons(4);
        ApplySupportDefaults(support);
        EXPECT_EQ(support.GetArtilleryBaseName(), cString(c.artillery));
        EXPECT_FLOAT_EQ(support.GetSupportDisableTime(), 15.0f);
        EXPECT_FLOAT_EQ(support.GetAirStrikeDelay(), 5.0f);
        EXPECT_FLOAT_EQ(support.GetReconDelay(), 5.0f);
        EXPECT_FLOAT_EQ(support.GetReconWaitTime(), 20.0f); // from "ReconTime"
        EXPECT_FLOAT_EQ(support.GetArtilleryDelay(), 10.0f);
        EXPECT_FLOAT_EQ(support.GetArtilleryDelayRandom(), 2.0f);
        EXPECT_EQ(support.GetArtilleryShotsPerAttack(), 20);
        EXPECT_EQ(support.GetNAirStrikes(), 1000);
        EXPECT_EQ(support.GetNRecons(), 4); // the level's own
        EXPECT_EQ(support.GetNArtilleryAttacks(), 1000);
    }
    // The settings are shared by the whole run, so the names are emptied again for the tests that
    // follow.
    GetSettings()->SetString("GameLogic/Support", "AxisArtillery", cString(), 0, 0, 0);
    GetSettings()->SetString("GameLogic/Support", "AlliedArtillery", cString(), 0, 0, 0);
}

// Without the force flag a count of zero or less refuses the call and stays as it is. A forced
// call skips that check but still spends one, so 0 becomes -1, and an unforced call at -1 is
// refused again.
TEST_F(SupportCallsTest, ABarrageIsRefusedWithNoneLeftUnlessForcedAndAForcedOneGoesBelowZero)
{
    cTeamRace record(3, 1, "");
    cSupport& support = *record.GetSupport();
    const struct
    {
        int32_t count, flags, after;
    } cases[] = {{1, 0, 0}, {0, 0, 0}, {0, kSupportForced, -1}, {-1, 0, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.flags);
        support.SetNArtilleryAttacks(c.count);
        Artillery(support, tVec3{1.0f, 2.0f, 0.0f}, c.flags);
        EXPECT_EQ(support.GetNArtilleryAttacks(), c.after);
    }
}

// The record was built in code and has neither areas nor a plane. The force flag only overrides
// the count, so the forced calls fail as well, and the check comes before the spending: both
// counts stay at 2.
TEST_F(SupportCallsTest, AStrikeOrFlightWithoutAreasOrPlaneIsRefusedBeforeItSpends)
{
    cTeamRace record(3, 1, "");
    cSupport& support = *record.GetSupport();
    support.SetNAirStrikes(2);
    support.SetNRecons(2);
    EXPECT_EQ(AirStrikeAtPosition(support, tVec3{1.0f, 1.0f, 0.0f}, 0, -1.0f), nullptr);
    EXPECT_EQ(Recon(support, tVec3{1.0f, 1.0f, 0.0f}, kSupportForced), nullptr);
    EXPECT_EQ(AirStrikeOnEntity(support, nullptr, kSupportForced, -1.0f), nullptr);
    EXPECT_EQ(support.GetNAirStrikes(), 2);
    EXPECT_EQ(support.GetNRecons(), 2);
}

namespace
{
// Every template costs 5 and is an artillery piece.
tSupplyFacts FiveForAGun(const cEntityBase*) { return {5, 2}; }
} // namespace

// A gun in a reinforcement does not appear as a unit but adds one barrage to the team's support,
// and it costs its supply value. With the limit respected, 90 + 5 + 5 reaches 100 exactly and is
// allowed, while a third gun would make 105 and is held back.
TEST_F(SupportCallsTest, GunsArriveAsBarragesWithinTheSupplyLimitAndTheDororizireModeChoosesWhichRecordsCome)
{
    SetSupplyFactsReader(&FiveForAGun);
    // Holds the template that the record names, so it has to stay alive through all the cases.
    cBaseHolder holder;
    ASSERT_NE(holder.CreateBase(cString("Gun"), cString("cEntityBase")), nullptr);
    // Without a game mode the Dororizire switch is off: mode 1 records stay away, 0 and 2 come.
    const struct
    {
        const char* name;
        bool respect;
        int32_t mode;
        int32_t barrages;
        int32_t used;
    } cases[] = {
        {"limit 100 respected: 90 + 5 + 5, the third held", true, 0, 2, 100},
        {"limit 100 not respected: all three", false, 0, 3, 105},
        {"a record for the switch on only", false, 1, 0, 90},
        {"a record for the switch off only", false, 2, 3, 105},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // New rules for each case, so that neither the supply used nor the barrages gained carry
        // over into the next.
        cReinforcementSystem rules;
        rules.SetMultiSupplyLimit(100);
        rules.SetUsedSupply(90);
        cTeamRace* team = rules.GetDefaultSoldier(1);
        ASSERT_NE(team, nullptr);
        // Starts at zero, so that the count afterwards is exactly the number of guns that came.
        team->GetSupport()->SetNArtilleryAttacks(0);
        // Kept for comparison, because an arriving gun must raise the barrages and leave the other
        // support counts alone.
        const int32_t strikes = team->GetSupport()->GetNAirStrikes();
        cReinforcement record;
        auto* guns = new cReinforcementUnit;
        guns->SetCount(3);
        guns->SetUnitBase(cString("Gun"));
        guns->SetDororizireMode(c.mode);
        record.InsertUnit(guns, -1);
        ArriveReinforcement(record, tVec3{-20.0f, 300.0f, 0.0f}, tVec3{10.0f, 10.0f, 0.0f}, 1, cString(), c.respect,
                            &rules);
        EXPECT_EQ(team->GetSupport()->GetNArtilleryAttacks(), c.barrages);
        EXPECT_EQ(team->GetSupport()->GetNAirStrikes(), strikes);
        EXPECT_EQ(rules.GetUsedSupply(), c.used);
    }
    // The reader is a global hook which this fixture does not reset, so the test takes out its
    // own.
    SetSupplyFactsReader(nullptr);
}
