// The computer players' saved text ("ComputerPlayers"): what the save format page describes reads back field by
// field and is written again word for word; text that does not read whole is refused and sets nothing.
#include <gtest/gtest.h>

#include <string>

#include "Source/Game/AI/ComputerPlayerState.h"

namespace
{
// One squad of two entries (the second's entity gone), a move task with its plan, a help task whose plan is
// gone, and a retreat role.
const std::string kSquad = "34800000 7 1 425d9f04 42b62a01 40bd961a 42f00000 42f00000 2 18600005 0";
// Floats are written as the hexadecimal bits of their 32-bit form: 3f000000 is the utility 0.5,
// 41a00000 is 20 and 42940000 is 74. The second part is the plan, which opens with its kind,
// whether it is active, and its state.
const std::string kMoveTask = "2 0 3f000000 0 0 0 0 0 34800000 41a00000 42940000 40c851eb 1 0 0 0 "
                              "0 1 1 1 41a00000 42940000 40c851eb 0 0 0 0 0 0";
// The closing -1 is the plan's kind and means no plan, so no plan words follow it. The three words
// before it are the caller's squad, the help target and the enemy.
const std::string kHelpTask = "3 2 3f000000 0 0 0 1 -1 34800000 0 0 0 0 34800001 3 18c0000a -1";
const std::string kRole = "2 18600005 2";
// After the tag come three lists, squads, tasks and roles, each led by its own count: here 1, 2
// and 1.
const std::string kText = "players1 1 " + kSquad + " 2 " + kMoveTask + " " + kHelpTask + " 1 " + kRole;

TEST(ComputerPlayerState, TheDescribedTextReadsBackFieldByFieldAndIsWrittenAgainWordForWord)
{
    tSavedPlayers saved;
    ASSERT_TRUE(ReadSavedPlayers(kText, saved));
    ASSERT_EQ(saved.Squads.size(), 1u);
    const tSavedSquad& squad = saved.Squads[0];
    EXPECT_EQ(squad.Params, 0x34800000u);
    EXPECT_EQ(squad.StateFlags, 7);
    EXPECT_TRUE(squad.Locked);
    // Read from the bits 42f00000: 64 times 1.875 is 120.
    EXPECT_EQ(squad.HitPoints, 120.0f);
    EXPECT_EQ(squad.Units, (std::vector<uint32_t>{0x18600005u, 0u}));
    ASSERT_EQ(saved.Tasks.size(), 2u);
    const tSavedTask& move = saved.Tasks[0];
    EXPECT_EQ(move.Team, 2);
    EXPECT_EQ(move.Kind, kSavedMoveTask);
    EXPECT_EQ(move.Utility, 0.5f);
    EXPECT_EQ(move.Tactic, 0);
    EXPECT_EQ(move.TargetPos.x, 20.0f);
    EXPECT_EQ(move.Flags, 1);
    EXPECT_EQ(move.Plan.Kind, kSavedMovePlan);
    EXPECT_TRUE(move.Plan.Active);
    EXPECT_EQ(move.Plan.State, 1);
    EXPECT_EQ(move.Plan.TargetPos.y, 74.0f);
    const tSavedTask& help = saved.Tasks[1];
    EXPECT_EQ(help.Kind, kSavedHelpTask);
    EXPECT_TRUE(help.SquadLocked);
    EXPECT_EQ(help.Tactic, -1);
    EXPECT_EQ(help.CallerSquad, 0x34800001u);
    EXPECT_EQ(help.HelpTarget, 3);
    EXPECT_EQ(help.TargetEnemy, 0x18c0000au);
    EXPECT_EQ(help.Plan.Kind, kSavedNoPlan);
    ASSERT_EQ(saved.Roles.size(), 1u);
    EXPECT_EQ(saved.Roles[0].Unit, 0x18600005u);
    EXPECT_EQ(saved.Roles[0].State, 2);
    EXPECT_EQ(WriteSavedPlayers(saved), kText);
    // With nothing to save, the tag and the three zero counts are still written, so an empty state
    // is not an empty text.
    tSavedPlayers empty;
    EXPECT_EQ(WriteSavedPlayers(empty), "players1 0 0 0");
}

TEST(ComputerPlayerState, TextThatDoesNotReadWholeIsRefusedAndSetsNothing)
{
    // Each case beside the same text with the one field mended where there is one: that text reads.
    const std::string task = "0 0 0 0 0 0 -1 1 0 0 0 0 0 0 0";
    // The plan's words after its kind, led by active and state. In the plan state case, substr(4)
    // drops " 1 1" so that " 0 1 3" can replace them and only the state differs.
    const std::string plan = " 1 1 0 0 0 0 0 0 0 0 0 0";
    const struct
    {
        const char* name;
        std::string text;
        // Proves that the refusal comes from the one bad field and not from a miscounted word
        // elsewhere. For the float limit, 4b800000 is 16777216 and is refused, while 4b000000 is
        // 8388608 and reads. Where this is empty, no mended text is tried.
        std::string mended;
    } cases[] = {
        {"empty", "", "players1 0 0 0"},
        {"another tag", "players2 0 0 0", "players1 0 0 0"},
        {"a list missing", "players1 0 0", ""},
        {"a word past the end", "players1 0 0 0 0", ""},
        {"a count beyond the words left", "players1 2 " + kSquad + " 0 0", "players1 1 " + kSquad + " 0 0"},
        {"a negative count", "players1 -1 0 0", ""},
        {"an id of nine digits", "players1 1 348000000 7 1 0 0 0 0 0 0 0 0", "players1 1 34800000 7 1 0 0 0 0 0 0 0 0"},
        {"a float that is not a number", "players1 1 34800000 7 1 7fc00000 0 0 0 0 0 0 0", "players1 1 34800000 7 1 3f800000 0 0 0 0 0 0 0"},
        {"an endless float", "players1 1 34800000 7 1 7f800000 0 0 0 0 0 0 0", "players1 1 34800000 7 1 4b000000 0 0 0 0 0 0 0"},
        {"a float beyond 10^7", "players1 1 34800000 7 1 4b800000 0 0 0 0 0 0 0", "players1 1 34800000 7 1 4b000000 0 0 0 0 0 0 0"},
        {"a lock of 2", "players1 1 34800000 7 2 0 0 0 0 0 0 0 0", "players1 1 34800000 7 0 0 0 0 0 0 0 0 0"},
        {"a team of 8", "players1 0 1 8 " + task + " -1 0", "players1 0 1 7 " + task + " -1 0"},
        {"a task kind of 4", "players1 0 1 2 " + task.substr(2).insert(0, "4 ") + " -1 0", "players1 0 1 2 " + task + " -1 0"},
        {"a plan kind of 4", "players1 0 1 2 " + task + " 4 0", "players1 0 1 2 " + task + " -1 0"},
        {"a plan state of 3", "players1 0 1 2 " + task + " 0 1 3" + plan.substr(4) + " 0", "players1 0 1 2 " + task + " 0" + plan + " 0"},
        {"a help target of 4", "players1 0 1 2 " + task.substr(0, task.size() - 3) + "4 0 -1 0", "players1 0 1 2 " + task.substr(0, task.size() - 3) + "3 0 -1 0"},
        {"a plan cut short", "players1 0 1 2 " + task + " 0 1 1 0 0 0 0", ""},
        {"a role state of 4", "players1 0 0 1 2 18600005 4", "players1 0 0 1 2 18600005 3"},
        {"a decimal word that is not whole", "players1 0 0 1 2 18600005 2x", "players1 0 0 1 2 18600005 2"},
    };
    for (const auto& c : cases) {
        tSavedPlayers saved;
        // The target is filled with a good state first, so that a failed read which had already
        // stored some fields would show when the state is written out again.
        ASSERT_TRUE(ReadSavedPlayers(kText, saved));
        EXPECT_FALSE(ReadSavedPlayers(c.text, saved)) << c.name;
        EXPECT_EQ(WriteSavedPlayers(saved), kText) << c.name;
        tSavedPlayers mended;
        if (!c.mended.empty())
        {
            EXPECT_TRUE(ReadSavedPlayers(c.mended, mended)) << c.name << ": " << c.mended;
        }
    }
}
} // namespace
