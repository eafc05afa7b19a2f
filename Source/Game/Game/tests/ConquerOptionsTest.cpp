/*
 * Runs the conquer rules against a small fake level and checks which teams win, lose or stay
 * undecided. Tests fill the fake's headquarters and unit vectors, set the rule's option, count and
 * time, hand the world over with SetWorld or StartChecking, and then advance time by calling Check
 * directly or by updating the scheduler. The rules read the level back through the overridden
 * world methods, and the outcome is compared as a seven-letter string, one letter per team.
 * Messages, the short information text and the stored properties are checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Libs/Objects/InfArchive.h"
#include "Libs/Objects/InfFile.h"
#include "Libs/Objects/MessageParameter.h"
#include "Libs/Objects/MessageRouter.h"
#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/ConquerOptions.h"
#include "Source/Game/Game/tests/GameTestSupport.h"

namespace
{
// A level: headquarters and units by team, an alliance table and the short information text.
class cTestBattle : public cConquerWorld
{
public:
    cTestBattle()
    {
        // Teams 1 to 3 against 4 to 6; team 0 neutral to all; everyone its own friend except team 0.
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 8; ++column)
            {
                const bool rowAllied = row >= 1 && row <= 3;
                const bool columnAllied = column >= 1 && column <= 3;
                const bool rowAxis = row >= 4 && row <= 6;
                const bool columnAxis = column >= 4 && column <= 6;
                // Cells matching neither test keep the 0 from the member initializer. That covers
                // row and column 0 and also 7, so headquarters of team 7 count for neither side.
                if ((rowAllied && columnAllied) || (rowAxis && columnAxis))
                    alliance[row][column] = 1;
                else if ((rowAllied && columnAxis) || (rowAxis && columnAllied))
                    alliance[row][column] = -1;
            }
    }
    void ListHeadquarters(tArray<int32_t>& teams) override
    {
        for (int32_t team : hqs)
            teams.Add(team);
    }
    void ListUnits(tArray<sConquerUnit>& list) override
    {
        for (const sConquerUnit& unit : units)
            list.Add(unit);
    }
    // The indexes are used unchecked, so both must lie in 0 to 7.
    int32_t GetAlliance(int32_t row, int32_t column) override { return alliance[row][column]; }
    int32_t GetPlayerTeam() override { return playerTeam; }
    void SetShortInfo(const cString& text) override
    {
        shortInfo = text.GetText();
        ++shortInfoWrites;
    }
    // Appends living units of kind 0, one per entry, so a team listed twice gets two. Earlier
    // units stay, and a test that wants a new line-up has to clear the vector first.
    void Units(std::vector<int32_t> teams)
    {
        for (int32_t team : teams)
            units.push_back({team, true, 0});
    }

    int32_t alliance[8][8] = {};
    std::vector<int32_t> hqs;
    std::vector<sConquerUnit> units;
    // Team 1 puts the player on the allied side unless a test changes it.
    int32_t playerTeam = 1;
    std::string shortInfo;
    // Counting the writes lets a test tell a text that was never set from one that was set to an
    // empty string.
    int32_t shortInfoWrites = 0;
};

// "W", "L" or "-" per team 0 to 6.
std::string Results(const cConquerOptions& options)
{
    std::string text;
    for (int32_t team = 0; team < kConquerTeams; ++team)
    {
        // The team number is also the position in the string: "L--L---" means teams 0 and 3 have
        // lost and the other five are undecided.
        const int32_t result = options.GetResult(team);
        text += result == kConquerWon ? 'W' : result == kConquerLost ? 'L' : '-';
    }
    return text;
}

// Counts the announcements and keeps team 2's result from the latest one, so a test can check both
// that a message came and that it carried the new results.
class cResultsListener : public cReferencedObject
{
public:
    void OnMessage(cRoutedMessage* message)
    {
        // The parameter's value is itself a pointer to the results, so the lookup yields a pointer
        // to that pointer. It is null when the parameter does not hold this type, and the
        // assertion then leaves before the dereference.
        const sConquerResults* const* results = GetParameterValue<const sConquerResults*>(message->GetParameter());
        ASSERT_NE(results, nullptr);
        ++count;
        lastTeam2 = (*results)->results[2];
    }
    int32_t count = 0;
    int32_t lastTeam2 = kConquerUndecided;
};

class ConquerOptionsTest : public GameTest::cGameTest
{
protected:
    // Declared before the options so that it is destroyed after them; the options work on this
    // world between calls.
    cTestBattle m_Battle;
    cConquerOptions m_Options;
};

TEST_F(ConquerOptionsTest, EachRuleDecidesItsCasesThroughTheAllianceTable)
{
    struct Case
    {
        const char* name;
        int32_t option;
        int32_t hqNum;
        float time;
        std::vector<int32_t> hqs;
        std::vector<int32_t> units;
        // Elapsed seconds handed to successive Check calls. With a limit of 1.0, 0.5 and 0.6 add
        // up to 1.1 and end the game, while 0.5 and 0.4 reach only 0.9.
        std::vector<float> checks;
        const char* results;
    };
    // A win goes to a side, not just to its survivors: with headquarters for 1, 2 and 3 only, all
    // three allied teams win although 2 and 3 have no units. Under rule 0 that does not save an
    // empty team, so in the second case team 1 wins while 2 and 3 lose. In rule 4's expired case
    // the axis wins with one headquarters against two, so there the count does not matter.
    const Case cases[] = {
        // Rule 0: teams without living units are defeated; a defeated side hands the win to its enemies.
        {"kill em all, team 0 and 3 empty", 0, 1, 60.0f, {}, {1, 2, 4, 5, 6}, {0.1f}, "L--L---"},
        {"kill em all, the axis is gone", 0, 1, 60.0f, {}, {0, 1}, {0.1f}, "-WLLLLL"},
        // Rules 1 to 4: headquarters keep a team without units alive.
        {"all HQs held by the allies", 1, 1, 60.0f, {1, 2, 3}, {1, 4}, {0.1f}, "LWWWLLL"},
        {"all HQs, one held by team 7", 1, 1, 60.0f, {1, 2, 7}, {0, 1, 2, 3, 4, 5, 6}, {0.1f}, "-------"},
        {"all HQs, none for the axis", 1, 1, 60.0f, {1, 2}, {0, 4}, {0.1f}, "-WWWLLL"},
        {"some HQs reached", 2, 2, 60.0f, {1, 2, 5}, {0, 1, 2, 3, 4, 5, 6}, {0.1f}, "-WWWLLL"},
        {"some HQs short", 2, 3, 60.0f, {1, 2, 5}, {0, 1, 2, 3, 4, 5, 6}, {0.1f}, "-------"},
        {"most HQs at the end", 3, 1, 1.0f, {1, 2, 5}, {0, 1, 2, 3, 4, 5, 6}, {0.5f, 0.6f}, "LWWWLLL"},
        {"most HQs before the end", 3, 1, 1.0f, {1, 2, 5}, {0, 1, 2, 3, 4, 5, 6}, {0.5f, 0.4f}, "-------"},
        {"a tie at the end loses", 3, 1, 1.0f, {1, 5}, {0, 1, 2, 3, 4, 5, 6}, {1.0f}, "LLLLLLL"},
        {"elapsed time 0 never ends", 3, 1, 1.0f, {1, 5}, {0, 1, 2, 3, 4, 5, 6}, {0.0f, 0.0f}, "-------"},
        {"all HQs in time taken", 4, 1, 5.0f, {4, 5}, {0, 1, 2, 3, 4, 5, 6}, {1.0f}, "-LLLWWW"},
        {"all HQs in time expired", 4, 1, 1.0f, {1, 2, 5}, {0, 1, 2, 3, 4, 5, 6}, {2.0f}, "-LLLWWW"},
        {"an unknown rule decides nothing", 9, 1, 1.0f, {}, {}, {2.0f}, "-------"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world and new options for each case, because a decided team stays decided and
        // would carry its result into the next case.
        cTestBattle battle;
        battle.hqs = c.hqs;
        battle.Units(c.units);
        cConquerOptions options;
        options.SetOption(c.option);
        options.SetHQNum(c.hqNum);
        options.SetTime(c.time);
        options.SetWorld(&battle);
        for (float elapsed : c.checks)
            options.Check(elapsed);
        EXPECT_EQ(Results(options), c.results);
    }
}

// Only the unit that is alive and of kind 0 counts. Team 4's entry has kind 0 but is not alive,
// and the other four entries have a nonzero kind, so team 1 alone keeps a unit and wins because 4,
// 5 and 6 are all defeated.
TEST_F(ConquerOptionsTest, SupportUnitsAndSoldiersInThemKeepNoTeamAlive)
{
    // An air strike plane, an artillery battery, a recon plane and a soldier mounted in one of them.
    m_Battle.units = {{2, true, 1}, {3, true, 2}, {5, true, 3}, {6, true, 1}, {4, false, 0}, {1, true, 0}};
    m_Options.SetWorld(&m_Battle);
    m_Options.Check(0.1f);
    EXPECT_EQ(m_Options.GetTeamUnits(1), 1);
    for (int32_t team : {2, 3, 4, 5, 6})
        EXPECT_EQ(m_Options.GetTeamUnits(team), 0) << team;
    EXPECT_EQ(Results(m_Options), "LWLLLLL");
}

TEST_F(ConquerOptionsTest, ResultsChangesAreAnnouncedAndADecidedTeamStaysDecided)
{
    // Filtering on the sender keeps messages from other objects out of the count.
    cResultsListener listener;
    GetMessageManager()->AddListener(cMessageListener::Make<&cResultsListener::OnMessage>(
        &listener, cMessageListener::kFilterSender, &m_Options, 0, 0));
    m_Battle.Units({0, 1, 2, 4, 5, 6});
    m_Options.SetWorld(&m_Battle);
    m_Options.Check(0.1f);
    EXPECT_EQ(listener.count, 1);
    EXPECT_EQ(Results(m_Options), "---L---");
    // Nothing changed since the last check, so no second message may come.
    m_Options.Check(0.1f);
    EXPECT_EQ(listener.count, 1);
    // Team 2 loses its last unit; team 3 comes back but stays defeated.
    m_Battle.units.clear();
    m_Battle.Units({0, 1, 3, 4, 5, 6});
    m_Options.Check(0.1f);
    // One message covers this check. Team 3's return adds no change, because its defeat is final.
    EXPECT_EQ(listener.count, 2);
    EXPECT_EQ(listener.lastTeam2, kConquerLost);
    EXPECT_EQ(Results(m_Options), "--LL---");
}

TEST_F(ConquerOptionsTest, TheShortInformationShowsBothSidesHeadquartersInTheirColour)
{
    struct Case
    {
        int32_t option;
        int32_t playerTeam;
        std::vector<int32_t> hqs;
        const char* text;
    };
    // The colour in front depends on the player's side: the same headquarters give 0,255,0 for
    // team 1 and 255,0,0 for team 5. It is absent under option 0, and also in the third case,
    // where the axis leads 3 to 1. Team 0's headquarters there is counted for neither side.
    const Case cases[] = {
        {1, 1, {1, 2, 4}, "#c0,255,0##iALLIED_DISPLAY#:2\r\n#iAXIS_DISPLAY#:1"},
        {1, 5, {1, 2, 4}, "#c255,0,0##iALLIED_DISPLAY#:2\r\n#iAXIS_DISPLAY#:1"},
        {1, 1, {1, 4, 5, 6, 0}, "#iALLIED_DISPLAY#:1\r\n#iAXIS_DISPLAY#:3"},
        {0, 1, {1, 2, 4}, "#iALLIED_DISPLAY#:2\r\n#iAXIS_DISPLAY#:1"},
        {2, 4, {1, 5, 4}, "#c0,255,0##iALLIED_DISPLAY#:1\r\n#iAXIS_DISPLAY#:2"},
    };
    for (const Case& c : cases)
    {
        cTestBattle battle;
        battle.hqs = c.hqs;
        battle.playerTeam = c.playerTeam;
        battle.Units({0, 1, 2, 3, 4, 5, 6});
        cConquerOptions options;
        options.SetOption(c.option);
        options.SetHQNum(2);
        options.SetWorld(&battle);
        options.Check(0.1f);
        EXPECT_EQ(battle.shortInfo, c.text);
    }
    // Two headquarters or fewer leave the text alone.
    m_Battle.hqs = {1, 4};
    m_Battle.Units({0, 1, 2, 3, 4, 5, 6});
    m_Options.SetWorld(&m_Battle);
    m_Options.Check(0.1f);
    EXPECT_EQ(m_Battle.shortInfoWrites, 0);
}

TEST_F(ConquerOptionsTest, ChecksRunTenTimesASecondOnGameLogicUntilStopped)
{
    // At ten updates a second, the ten updates below make about one second, half of the two-second
    // limit. The bounds of 0.8 and 1.2 leave room for a check more or less.
    GetTimeManager()->SetFixedRate(10.0f);
    m_Battle.hqs = {1, 5};
    m_Battle.Units({1, 5});
    m_Options.SetOption(kConquerMostHQsInTime);
    m_Options.SetTime(2.0f);
    m_Options.StartChecking(&m_Battle);
    for (int i = 0; i < 10; ++i)
        GetTimeManager()->Update();
    EXPECT_LT(m_Options.GetTime(), 1.2f);
    EXPECT_GT(m_Options.GetTime(), 0.8f);
    m_Options.StopChecking();
    const float stoppedAt = m_Options.GetTime();
    // Three more seconds would run well past the limit. An unchanged time shows that the checks
    // have really stopped.
    for (int i = 0; i < 30; ++i)
        GetTimeManager()->Update();
    EXPECT_EQ(m_Options.GetTime(), stoppedAt);
    // Team 0 has neither units nor headquarters; the time has not run out for the others.
    EXPECT_EQ(Results(m_Options), "L------");
}

TEST_F(ConquerOptionsTest, ThePropertiesAreStoredInTheirOrderWithTheWholeMinutes)
{
    m_Options.SetOption(3);
    m_Options.SetHQNum(4);
    m_Options.SetTime(150.0f);
    // 150 seconds are 2.5 minutes, and the fraction is dropped.
    EXPECT_EQ(m_Options.GetTimeMinutes(), 2);
    cInfFile written;
    cInfArchive archive;
    cInfArchiveContext context{&archive, &written.GetRoot(), cInfArchiveContext::kWriting};
    archive.WriteNamed(context, &m_Options, "");
    const std::string text = written.WriteText().GetText();
    const size_t option = text.find("\tOption = 3");
    const size_t hqNum = text.find("\tHQNum = 4");
    const size_t time = text.find("\tTime = 150");
    // A missing key gives npos, the largest size_t, which would let a less-than comparison pass,
    // so presence is asserted before the order is compared.
    ASSERT_NE(option, std::string::npos) << text;
    ASSERT_NE(hqNum, std::string::npos) << text;
    ASSERT_NE(time, std::string::npos) << text;
    EXPECT_LT(option, hqNum);
    EXPECT_LT(hqNum, time);
}
} // namespace
