// The team records a multiplayer game plays with, made over whatever records the level brought.
#include <gtest/gtest.h>

#include "Libs/Objects/Settings.h"
#include "Libs/Runtime/String.h"
#include "Source/Game/Missions/MultiplayerTeamRecords.h"
#include "Source/Game/Missions/Reinforcements.h"
#include "Source/Game/Missions/SupportCalls.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class MultiplayerTeamRecordsTest : public cMissionsTest
{
};

// The delay applies only to map type 2 and is minus half the interval, cut to an integer: 30 and
// 31 both give -15, and 1 gives 0.
TEST_F(MultiplayerTeamRecordsTest, EightRecordsReplaceTheLevelsWithTheirPointsSidesAndAxisDelay)
{
    const struct
    {
        int32_t mapType, interval, axisDelay;
    } cases[] = {{0, 30, 0}, {2, 30, -15}, {2, 31, -15}, {1, 40, 0}, {2, 1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "map type " << c.mapType << ", interval " << c.interval);
        cReinforcementSystem rules;
        // A record already in the list shows that the set-up replaces and does not append: with it
        // kept, the count would be nine.
        rules.InsertTeamDescriptor(new cTeamRace(5, 1, "ax_Tank"), -1);
        rules.SetMultiReinforcementInterval(c.interval);
        tMultiplayerTeamSetUp setUp;
        setUp.MapType = c.mapType;
        SetUpMultiplayerTeamRecords(rules, setUp);
        ASSERT_EQ(rules.GetTeamRecordCount(), 8);
        for (int32_t team = 0; team < 8; ++team)
        {
            const cTeamRace* record = rules.GetTeamRecordAt(team);
            EXPECT_EQ(record->GetTeam(), team);
            // Team 0 has side 0, teams 1 to 3 side 2 and teams 4 to 7 side 1. The delay further
            // down falls on those last four.
            EXPECT_EQ(record->GetSide(), team == 0 ? 0 : team <= 3 ? 2 : 1);
            // One character and its terminator are enough because the teams stop at 7. Team 5 thus
            // expects "deploy5" and "arrive5".
            const char digit[2] = {char('0' + team), 0};
            EXPECT_EQ(record->GetReinforcementDeployAt(), cString("deploy") + cString(digit));
            EXPECT_EQ(record->GetReinforcementArriveTo(), cString("arrive") + cString(digit));
            EXPECT_EQ(record->GetReinforcementDelayModifier(), team >= 4 ? c.axisDelay : 0);
            // The level's own records are gone: no tank is left as a default soldier.
            EXPECT_EQ(record->GetDefaultSoldier(), cString());
            // Every record needs a support object of its own team; the assertion stops the test
            // before a null one is used.
            ASSERT_NE(record->GetSupport(), nullptr);
            EXPECT_EQ(record->GetSupport()->GetOwnerTeam(), team);
        }
    }
}

// Options 0 to 2 are the level itself. Option 3 compares the points with the limits, and reaching
// a limit is enough: 49 gives 0, 50 and 149 give 1, 150 gives 2. Any other option in the table
// leaves the level as it was.
TEST_F(MultiplayerTeamRecordsTest, TheReinforcementLevelIsTheChosenOneOrFollowsTheMissionPoints)
{
    const struct
    {
        int32_t option, points;
        float limit1, limit2;
        int32_t expected;
    } cases[] = {
        {0, 500, 50.0f, 150.0f, 0},  {1, 0, 50.0f, 150.0f, 1},   {2, 0, 50.0f, 150.0f, 2},
        {3, 49, 50.0f, 150.0f, 0},   {3, 50, 50.0f, 150.0f, 1},  {3, 149, 50.0f, 150.0f, 1},
        {3, 150, 50.0f, 150.0f, 2},  {3, 100, 200.0f, 300.0f, 0}, {4, 500, 50.0f, 150.0f, 1},
        {-1, 500, 50.0f, 150.0f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", points " << c.points);
        cReinforcementSystem rules;
        rules.SetReinforcementLevel(1); // what an unknown option leaves
        tMultiplayerTeamSetUp setUp;
        setUp.ReinforcementOption = c.option;
        setUp.MissionPoints = c.points;
        setUp.Limit1 = c.limit1;
        setUp.Limit2 = c.limit2;
        SetUpMultiplayerTeamRecords(rules, setUp);
        EXPECT_EQ(rules.GetReinforcementLevel(), c.expected);
    }
}

TEST_F(MultiplayerTeamRecordsTest, TheLimitsComeFromTheSettingsAndAreMadeWhenMissing)
{
    tMultiplayerTeamSetUp setUp;
    // Values that no setting supplies, so the checks below prove that both were written.
    setUp.Limit1 = setUp.Limit2 = -1.0f;
    ReadMultiplayerLimits(setUp);
    EXPECT_EQ(setUp.Limit1, 50.0f);
    EXPECT_EQ(setUp.Limit2, 150.0f);
    // Only the first limit is changed, and the second must keep its 150.
    GetSettings()->SetNumber("Multiplayer/", "MPLimit1", 80.0f, kSettingDeveloper, kSettingGlobal);
    ReadMultiplayerLimits(setUp);
    EXPECT_EQ(setUp.Limit1, 80.0f);
    EXPECT_EQ(setUp.Limit2, 150.0f);
    // Puts the first limit back to its default, because the settings may outlast this test.
    GetSettings()->SetNumber("Multiplayer/", "MPLimit1", 50.0f, kSettingDeveloper, kSettingGlobal);
}
} // namespace
