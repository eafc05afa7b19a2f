/*
 * Checks the static rules of cMultiplayerManager that turn a game's setup into start values, and
 * the text that announces the game. The calls take plain arguments, so no session or level is
 * needed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Source/Game/Multiplayer/MultiplayerManager.h"

using tPlayer = cMultiplayerManager::tStartPlayer;

TEST(GameStart, TeamsGoBySideAndNameOrder)
{
    struct Case
    {
        const char* what;
        std::vector<tPlayer> players;
        std::vector<const char*> sortedNames;
        std::vector<int32_t> teams;
    };
    // A player's last value is the side: side 1 takes teams from 1 and side 0 teams from 4, both
    // in name order.
    const Case cases[] = {
        {"two and two, in any join order", {{"Dora", 3, 0}, {"Bob", 1, 1}, {"Cid", 2, 0}, {"Ann", 0, 1}},
         {"Ann", "Bob", "Cid", "Dora"}, {1, 2, 4, 5}},
        {"an axis name before an allied one", {{"Zed", 0, 1}, {"Abe", 1, 0}}, {"Abe", "Zed"}, {4, 1}},
        {"a fourth of a side gets no team", {{"a", 0, 1}, {"b", 1, 1}, {"c", 2, 1}, {"d", 3, 1}},
         {"a", "b", "c", "d"}, {1, 2, 3, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<tPlayer> players = c.players;
        // AssignTeams sorts the players in place, so teams[i] belongs to the player at i after the
        // call.
        const std::vector<int32_t> teams = cMultiplayerManager::AssignTeams(players);
        ASSERT_EQ(players.size(), c.sortedNames.size());
        for (size_t i = 0; i < players.size(); ++i)
            EXPECT_EQ(players[i].Name, cString(c.sortedNames[i]));
        EXPECT_EQ(teams, c.teams);
    }
}

TEST(GameStart, TheAllianceTableFollowsTheRule)
{
    struct Case
    {
        int32_t a, b, relation;
    };
    // A team gives 1 with itself, 0 and 7 included. Pairs within 1 to 3 or within 4 to 6 also give
    // 1, while 2 with 5 crosses the groups and gives -1.
    const Case cases[] = {{3, 3, 1}, {0, 0, 1}, {0, 4, 0}, {7, 1, -1}, {7, 7, 1}, {1, 3, 1}, {4, 6, 1}, {2, 5, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(cMultiplayerManager::AllianceOf(c.a, c.b), c.relation) << c.a << "," << c.b;
}

TEST(GameStart, ReinforcementLevelSupplyAndDelayFollowTheSetup)
{
    EXPECT_EQ(cMultiplayerManager::ReinforcementLevelFor(50), 1);
    EXPECT_EQ(cMultiplayerManager::ReinforcementLevelFor(49), 0);
    EXPECT_EQ(cMultiplayerManager::ReinforcementLevelFor(150), 2);
    // Each level adds half the base: 301 + 150.5 is cut to 451, and level 2 gives 602.
    EXPECT_EQ(cMultiplayerManager::SupplyLimitFor(1, 301, 0), 451);
    EXPECT_EQ(cMultiplayerManager::SupplyLimitFor(0, 301, 1), 301);
    EXPECT_EQ(cMultiplayerManager::SupplyLimitFor(2, 301, 1), 602);
    EXPECT_EQ(cMultiplayerManager::SupplyLimitFor(1, 301, 4), 999999);
    // Half of 45 is 22.5, cut toward zero to give -22.
    EXPECT_EQ(cMultiplayerManager::DelayModifierFor(4, 2, 45), -22);
    EXPECT_EQ(cMultiplayerManager::DelayModifierFor(3, 2, 45), 0);
    EXPECT_EQ(cMultiplayerManager::DelayModifierFor(5, 1, 45), 0);
}

TEST(GameStart, TheAnnouncementKeepsItsFieldsWhateverTheNames)
{
    // Empty values keep their bars, so the text still splits into five fields.
    EXPECT_EQ(cMultiplayerManager::ComposeAnnouncement("Qvandor", "", "", ""), cString("Qvandor||23||"));
    // A bar in the name or password would shift the fields: it is written as a slash.
    EXPECT_EQ(cMultiplayerManager::ComposeAnnouncement("a|b", "p|w", "Duel", "#iGAMESETUP_TYPE_DEATHMATCH#"),
              cString("a/b|p/w|23|Duel|#iGAMESETUP_TYPE_DEATHMATCH#"));
}
