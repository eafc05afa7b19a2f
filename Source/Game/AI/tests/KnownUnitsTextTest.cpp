// A unit AI's records as the rows of "KnownUnits": the text the save format page describes reads back row by
// row and is written again word for word (an older save's whole enemy rows in the newer form); text that does
// not read whole is refused and leaves nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Source/Game/AI/KnownUnitsText.h"

namespace
{
// Friends 18600013 to 18600016 and then 18600002 and 0 (a record whose unit is gone); an attacker seen at
// once (penalty 0, threat 0.3, power 15, ...) with one weapon's state 1, and a mount target 18c00001 of
// score -1.5.
const std::string kFriends = "f 6 18600013 1x3 -14 -18600002";
const std::string kEnemy = "e 1 18c0000a 3 0 3e99999a 41700000 40be79e8 3fa25282 41a50118 0 42f6425a 42834376 "
                           "408ab5e3 1 1";
const std::string kMount = "m 1 18c00001 bfc00000";
// The same enemy row in the form written now: looked from the origin, the mark ee3 (flags 3, and it writes
// threat, power, time since the attack, where it was seen, direction and distance, and its states).
const std::string kEnemyNow = "E 1 0 0 0 18c0000a ee3 3e99999a 41700000 40be79e8 42f6425a 42834376 408ab5e3 "
                              "3fa25282 41a50118 1 1";

TEST(KnownUnitsText, TheDescribedTextReadsBackRowByRowAndIsWrittenAgainWordForWord)
{
    tKnownUnits known;
    ASSERT_TRUE(ReadKnownUnits(kFriends + " " + kEnemy + " " + kMount, known));
    EXPECT_EQ(known.Friends, (std::vector<uint32_t>{0x18600013u, 0x18600014u, 0x18600015u, 0x18600016u, 0x18600002u, 0u}));
    ASSERT_EQ(known.Enemies.size(), 1u);
    const tKnownEnemyRow& enemy = known.Enemies[0];
    EXPECT_EQ(enemy.Unit, 0x18c0000au);
    EXPECT_EQ(enemy.Flags, 3u);
    EXPECT_EQ(enemy.Values[0], 0.0f);
    EXPECT_EQ(enemy.Values[1], 0.3f);
    EXPECT_EQ(enemy.Values[2], 15.0f);
    EXPECT_EQ(enemy.Values[6], 0.0f);
    EXPECT_EQ(enemy.TargetStates, (std::vector<int32_t>{1}));
    ASSERT_EQ(known.Mounts.size(), 1u);
    EXPECT_EQ(known.Mounts[0].Unit, 0x18c00001u);
    EXPECT_EQ(known.Mounts[0].Score, -1.5f);
    EXPECT_EQ(WriteKnownUnits(known), kFriends + " " + kEnemyNow + " " + kMount);
    tKnownUnits now;
    ASSERT_TRUE(ReadKnownUnits(kEnemyNow, now));
    ASSERT_EQ(now.Enemies.size(), 1u);
    EXPECT_EQ(now.Enemies[0].Values, enemy.Values);
    EXPECT_EQ(now.Enemies[0].Flags, 3u);
    EXPECT_EQ(now.Enemies[0].TargetStates, enemy.TargetStates);
    EXPECT_FALSE(now.Enemies[0].SeenWhereItStands || now.Enemies[0].FromLookingPlace);
}

TEST(KnownUnitsText, EachPartStandsAloneAndNoRecordIsNoText)
{
    for (const std::string& text : {kFriends, kEnemyNow, kMount, kFriends + " " + kMount, kEnemyNow + " " + kMount})
    {
        tKnownUnits known;
        ASSERT_TRUE(ReadKnownUnits(text, known)) << text;
        EXPECT_EQ(WriteKnownUnits(known), text);
    }
    tKnownUnits none;
    EXPECT_TRUE(ReadKnownUnits("", none));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(WriteKnownUnits(none), "");
}

TEST(KnownUnitsText, AnyIdsInAnyOrderComeBackExactly)
{
    tKnownUnits known;
    known.Friends = {0u, 0xffffffffu, 0u, 5u, 6u, 7u, 7u, 7u, 3u, 0xffffffffu, 0xfffffffeu, 0xfffffffdu};
    known.Enemies.resize(3);
    known.Enemies[0].Unit = 0xffffffffu;
    known.Enemies[0].Values[4] = -0.0f;
    known.Enemies[0].TargetStates = {-2147483647 - 1, 2147483647, 0};
    known.Enemies[2].Unit = 1u;
    known.Enemies[2].Flags = 15u;
    known.Mounts = {{7u, 1e30f}, {0u, -0.0f}};
    const std::string text = WriteKnownUnits(known);
    tKnownUnits again;
    ASSERT_TRUE(ReadKnownUnits(text, again)) << text;
    EXPECT_EQ(again.Friends, known.Friends);
    ASSERT_EQ(again.Enemies.size(), 3u);
    EXPECT_EQ(again.Enemies[0].Unit, 0xffffffffu);
    EXPECT_TRUE(std::signbit(again.Enemies[0].Values[4]));
    EXPECT_EQ(again.Enemies[0].TargetStates, known.Enemies[0].TargetStates);
    EXPECT_EQ(again.Enemies[1].Unit, 0u);
    EXPECT_EQ(again.Enemies[2].Flags, 15u);
    EXPECT_EQ(again.Mounts[0].Score, 1e30f);
    EXPECT_EQ(WriteKnownUnits(again), text);
}

// Three enemies 18c0000a, 18c0000c and 18c0000e of a unit that last looked from (10, 20, 0), all in sight
// where they stand: the first row writes threat 0.3, power 15 and one weapon state 0 (mark 86e), the other two
// only their flags, in one word (ex2), and take the rest from the row before.
TEST(KnownUnitsText, EnemyRowsWriteOnlyWhatTheRowBeforeAndThePlacesDoNotTell)
{
    const std::string text = "E 3 41200000 41a00000 0 18c0000a 2x2 86e ex2 3e99999a 41700000 1 0";
    tKnownUnits known;
    ASSERT_TRUE(ReadKnownUnits(text, known));
    EXPECT_EQ(known.LookingPlace, (std::array<float, 3>{10.0f, 20.0f, 0.0f}));
    ASSERT_EQ(known.Enemies.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const tKnownEnemyRow& row = known.Enemies[i];
        EXPECT_EQ(row.Unit, 0x18c0000au + 2u * uint32_t(i));
        EXPECT_EQ(row.Flags, 0xeu);
        EXPECT_EQ(row.Values[kEnemyThreat], 0.3f);
        EXPECT_EQ(row.Values[kEnemyPower], 15.0f);
        EXPECT_EQ(row.Values[kEnemyPenalty], 0.0f);
        EXPECT_EQ(row.Values[kEnemySinceSeen], 0.0f);
        EXPECT_EQ(row.TargetStates, (std::vector<int32_t>{0}));
        EXPECT_TRUE(row.SeenWhereItStands && row.FromLookingPlace);
    }
    EXPECT_EQ(WriteKnownUnits(known), text);

    // A row that differs writes what differs and no more; the next one is again like it.
    known.Enemies[1].Values[kEnemyPower] = 7.5f;
    known.Enemies[1].Values[kEnemySinceSeen] = 0.5f;
    known.Enemies[1].SeenWhereItStands = false;
    known.Enemies[1].Values[kEnemySeenX] = 2.0f;
    known.Enemies[2].TargetStates = {3};
    EXPECT_EQ(WriteKnownUnits(known), "E 3 41200000 41a00000 0 18c0000a 2x2 86e 34e 84e 3e99999a 41700000 1 0 40f00000 "
                                      "3f000000 40000000 0 0 41700000 1 3");
}

TEST(KnownUnitsText, TextThatDoesNotReadWholeIsRefusedAndLeavesNothing)
{
    // An enemy row of unit 5 without flags, values or weapon states; its ten values after the flags.
    const std::string row = "5 0 0 0 0 0 0 0 0 0 0 0 0";
    const std::string values = " 0 0 0 0 0 0 0 0 0";
    const std::string refused[] = {
        "f",                                    // no count
        "f 0",                                  // an empty part is not written
        "f 2 5",                                // fewer ids than counted
        "f 1 5 6",                              // a word after the last part
        "f 1 g",                                // no hexadecimal number
        "f 1 +5",                               // a sign other than "-"
        "f 1 --5",
        "f 1 -5",                               // an id below 0
        "f 2 ffffffff 1",                       // an id beyond 32 bits
        "f 1 100000000",                        // nine digits
        "f 2 5x3",                              // a run beyond the count
        "f 2 5 1x1",                            // a run of one
        "f 3 5 1x",                             // a run without its length
        "e 1 5 10 0" + values + " 0",           // a flag beyond the four
        "e 1 5 0 7fc00000" + values + " 0",     // not a number
        "e 1 5 0 7f800000" + values + " 0",     // not finite
        "e 1 5 0 0" + values + " 41",           // more weapon states than any unit has
        "e 1 5 0 0" + values + " 1 80000001",   // a state beyond 32 bits
        "e 1 5 0 0" + values + " 2 0",          // fewer states than counted
        "e 1 5 0 0" + values,                   // no count of states
        "e 2 " + row,                           // fewer rows than counted
        "m 1 5",                                // a mount row without its score
        "m 1 5 0 f 1 5",                        // the parts out of their order
        "f 1 5 f 1 5",                          // a part twice
        "x 1 5",                                // a part of no kind
        "e 100000 " + row,                      // a count the text cannot hold
        "f 100001 0x100001",                    // beyond the most records an AI keeps
        "E 1 0 0 5 e",                          // no looking place
        "E 1 0 0 7f800000 5 e",                 // a looking place not finite
        "E 2 0 0 0 5 1 e",                      // fewer marks than counted
        "E 2 0 0 0 5 1 ex3",                    // a run of marks beyond the count
        "E 2 0 0 0 5 1 ex1 e",                  // a run of one
        "E 1 0 0 0 5 1000",                     // a mark beyond what a row can write
        "E 1 0 0 0 5 10",                       // a penalty marked written and not there
        "E 1 0 0 0 5 200 0 0",                  // a place seen with two of its three numbers
        "E 1 0 0 0 5 800",                      // states marked written without their count
        "E 1 0 0 0 5 e 0",                      // a word after the last row
        "E 10001 0 0 0 1x10001 ex10001",        // beyond the most enemies an AI keeps
        "e 1 " + row + " E 1 0 0 0 5 e",        // an enemy part in each form
        "E 1 0 0 0 5 e e 1 " + row,
    };
    for (const std::string& text : refused)
    {
        tKnownUnits known;
        known.Friends = {1u};
        EXPECT_FALSE(ReadKnownUnits(text, known)) << text;
        EXPECT_TRUE(known.IsEmpty()) << text;
    }
    tKnownUnits known;
    EXPECT_TRUE(ReadKnownUnits("e 1 " + row, known));
    EXPECT_TRUE(ReadKnownUnits("e 1 5 0 0" + values + " 1 -80000000", known));
    EXPECT_TRUE(ReadKnownUnits("E 10000 0 0 0 1x10000 ex10000", known));
    EXPECT_TRUE(ReadKnownUnits("E 1 0 0 0 5 fff 0 0 0 0 0 0 0 0 0 0 1 -80000000", known));
}
} // namespace
