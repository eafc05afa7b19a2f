// The multiplayer evaluation's rules: which teams get a row and what it holds, the result's text and sound,
// the time, and the host's replay wait, which sleeps on the clock. The screen itself is tested with the
// other multiplayer screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Source/Game/Multiplayer/MultiplayerManager.h"
#include "Source/UI/Dialog/MPEvaluationDialog.h"

namespace
{
using tRecord = cMultiplayerManager::cPlayerRecord;

TEST(MPEvaluationRows, OnlyTeamsThatTakePartGetRowsAndAtMostFour)
{
    tRecord none;
    tRecord players[7];
    for (int32_t team = 1; team < 7; ++team)
    {
        players[team].Name = cString(std::string(1, char('A' + team - 1)).c_str());
        players[team].StartUnitCount = 10 * team;
    }
    const struct
    {
        const char* name;
        std::vector<int32_t> played;
        std::vector<int32_t> rows;
    } cases[] = {
        {"a duel", {1, 4}, {1, 4}},
        {"five teams: the first four in team order", {1, 2, 4, 5, 6}, {1, 2, 4, 5}},
        {"all six", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"an empty team between: the rows below move up", {1, 3, 4}, {1, 3, 4}},
        {"nobody", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tRecord* records[7] = {&none, &none, &none, &none, &none, &none, &none};
        for (int32_t team : c.played)
            records[team] = &players[team];
        const int32_t hqs[7] = {0, 2, 0, 1, 0, 0, 3};
        const std::vector<tMPEvaluationRow> rows = CollectEvaluationRows(records, hqs);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const int32_t team = c.rows[i];
            EXPECT_EQ(rows[i].Team, team);
            EXPECT_EQ(rows[i].Name, players[team].Name);
            EXPECT_EQ(rows[i].StartingUnits, 10 * team);
            EXPECT_EQ(rows[i].HQs, hqs[team]);
        }
    }
    // A table without team 0's record: a missing record is no player either.
    const tRecord* sparse[7] = {nullptr, &players[1], nullptr, nullptr, &players[4], nullptr, nullptr};
    const int32_t noHqs[7] = {};
    EXPECT_EQ(CollectEvaluationRows(sparse, noHqs).size(), 2u);
}

TEST(MPEvaluationRows, TheRecordsCountersAreLostKilledAndMostHeadquarters)
{
    tRecord none;
    tRecord player;
    player.Name = cString("Ann");
    player.StartUnitCount = 12;
    player.UnitCount = 15;
    player.ArmyValue = 250;
    player.ReinforcementCount = 3;
    player.Counters[0] = 4;
    player.Counters[1] = 7;
    player.Counters[2] = 2;
    const tRecord* records[7] = {&none, &player, &none, &none, &none, &none, &none};
    const int32_t hqs[7] = {0, 1};
    const std::vector<tMPEvaluationRow> rows = CollectEvaluationRows(records, hqs);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].StartingUnits, 12);
    EXPECT_EQ(rows[0].LargestArmy, 15);
    EXPECT_EQ(rows[0].MPSpent, 250);
    EXPECT_EQ(rows[0].Reinforcements, 3);
    EXPECT_EQ(rows[0].LostUnits, 4);
    EXPECT_EQ(rows[0].KilledUnits, 7);
    EXPECT_EQ(rows[0].MaxHQs, 2);
    EXPECT_EQ(rows[0].HQs, 1);
}

TEST(MPEvaluationResult, EachCodeHasItsTextAndSoundAndOthersNone)
{
    const struct
    {
        int32_t result;
        const char* text;
        int32_t sound;
    } cases[] = {{0, "#iMPEVALUATION_WON#", 9},   {1, "#iMPEVALUATION_LOST#", 10}, {2, "#iMPEVALUATION_LOST#", 10},
                 {3, "#iMPEVALUATION_DRAW#", 1},  {4, "", -1},                     {-1, "", -1}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(EvaluationResultText(c.result), c.text) << c.result;
        EXPECT_EQ(EvaluationSoundState(c.result), c.sound) << c.result;
    }
    // The manager's results: victory, defeat, no result (and not yet) become won, lost, draw.
    const int32_t game[][2] = {{0, 0}, {1, 1}, {3, 3}, {-1, 3}, {2, 3}};
    for (const auto& g : game)
        EXPECT_EQ(cMultiplayerManager::EvaluationResultOf(g[0]), g[1]) << g[0];
}

TEST(MPEvaluationTime, WholeSecondsAsMinutesAndSeconds)
{
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "00:00"},   {59.9f, "00:59"},  {61.0f, "01:01"}, {3725.0f, "62:05"},
                 {-5.0f, "00:00"}, {std::numeric_limits<float>::quiet_NaN(), "00:00"},
                 {std::numeric_limits<float>::infinity(), "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatEvaluationTime(c.seconds).GetText()), c.text) << c.seconds;
}

// The host's wait for its offer to leave: a clock that only sleeping moves.
uint32_t g_FakeNow = 0;
int32_t g_ClockReads = 0;
std::vector<uint32_t> g_Sleeps;
uint32_t FakeNow()
{
    // A wait that spins would read without end: after a thousand reads the clock jumps far ahead.
    if (++g_ClockReads > 1000)
        g_FakeNow += 0x10000u;
    return g_FakeNow;
}
void FakeSleep(uint32_t ms)
{
    g_Sleeps.push_back(ms);
    g_FakeNow += ms;
}

TEST(MPEvaluationReplayWait, TheHostSleepsOnTheClockUntilTheTimeHasPassed)
{
    const struct
    {
        const char* name;
        uint32_t since;
        uint32_t now;
        uint32_t slept;
    } cases[] = {
        {"from the mark", 1000, 1000, 500},
        {"part gone already", 1000, 1300, 200},
        {"all gone", 1000, 1600, 0},
        {"the tick counter wraps inside the wait", 0xFFFFFF00u, 0xFFFFFF00u, 500},
        {"a clock before the mark", 1000, 900, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_FakeNow = c.now;
        g_ClockReads = 0;
        g_Sleeps.clear();
        cMultiplayerManager::WaitSinceTick(c.since, cMultiplayerManager::kReplayOfferLeaveMs, &FakeNow, &FakeSleep);
        uint32_t slept = 0;
        for (uint32_t ms : g_Sleeps)
        {
            EXPECT_GT(ms, 0u);
            slept += ms;
        }
        EXPECT_EQ(slept, c.slept);
        // Every read of the clock but the last is followed by a sleep: no spinning.
        EXPECT_EQ(size_t(g_ClockReads), g_Sleeps.size() + 1);
    }
}

} // namespace
