/*
 * Plays missions to their end and checks what the player gets: the message line, the sound, the
 * window with its buttons, and the effect of the answer. Ending acts in two steps: the state, the
 * routed message, the line and the pause come at once, while the window waits for about two
 * seconds of real time, which the tests supply through RunMs. Answers are then dispatched by hand
 * through Press. Message screens, interface and pause outlive a single mission, so loops reset
 * what they count and lift the pause before the next round.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/QVGame.h"
#include "Source/Game/Missions/Mission.h"
#include "Source/Game/Missions/Objectives.h"
#include "Source/Game/Missions/tests/MissionsTestSupport.h"

using namespace MissionsTest;

namespace
{
class MissionTest : public cMissionsTest
{
protected:
    void SetUp() override
    {
        cMissionsTest::SetUp();
        m_Game = cQVGame::GetInstance();
        RunMs(500); // the clocks in step
        // Nothing here deletes the mode: it is handed to the game, and m_Mode is only a way to
        // reach it while it is the current one.
        m_Mode = new cTestMode;
        m_Game->SetGameMode(m_Mode);
    }
    void TearDown() override
    {
        // The mode goes while the message screens are still set, since the base TearDown takes
        // those away.
        m_Game->SetGameMode(nullptr);
        cMissionsTest::TearDown();
    }
    void WriteDescription(const char* text)
    {
        // The path is relative and pairs with the level file "levels/Test.lvl" that cTestMode
        // returns. The stream is a temporary, so the file is written and closed before the next
        // statement.
        std::filesystem::create_directories("levels");
        std::ofstream("levels/Test.desc") << text;
    }
    // The scheduler's frames of real time, 50 ms each.
    void RunMs(int32_t ms)
    {
        // Time moves in whole frames, so a length that is no multiple of 50 is rounded up: 120
        // would run three frames, 150 ms. The clock advances before Update, which thus sees the
        // new time.
        for (int32_t t = 0; t < ms; t += 50)
        {
            m_Clock.AdvanceMs(50);
            GetTimeManager()->Update();
        }
    }
    // The window's button message, as the window posts it.
    void Press(int32_t button)
    {
        // The button travels as the message number, under the class id held by m_Screens and
        // without a sender.
        GetMessageManager()->Dispatch(nullptr, m_Screens.messageWindowClassId, button);
    }

    cQVGame* m_Game = nullptr;
    cTestMode* m_Mode = nullptr;
};

// One way of ending a mission, with everything the player should be given for it.
struct sEndCase
{
    const char* name;
    // In the table 1 is a victory, and 2, 0 and -1 are all told as a failure.
    int32_t result;
    bool campaign;
    const char* description; // null: no description file
    const char* line;
    const char* sample;
    // Two buttons for the question, one for the plain window.
    int32_t buttons;
    const char* text;
};
} // namespace

// The question needs three things together: result 1, the campaign flag, and a Dororizire entry
// that is not zero as a whole number. Rows that lack one of them expect the single button.
TEST_F(MissionTest, EndTellsTheResultAndTheWindowAsksDororizireOnlyOfAWonCampaignLevelThatAllowsIt)
{
    constexpr const char* kVictory = "Sounds/Game/Speech/GeneralMessages/victory.wav";
    constexpr const char* kDefeat = "Sounds/Game/Speech/GeneralMessages/youdefeated.wav";
    constexpr const char* kAsk = "#iYOU_ARE_VICTORIOUS#\r\n\r\n#iDO_YOU_WANT_DORORIZIRE#";
    constexpr const char* kWon = "#iYOU_ARE_VICTORIOUS#";
    constexpr const char* kLost = "\r\n#iMISSION_FAILED#";
    // The entry is cut to an integer before it is tested, so 2.7 still asks while 0.5 counts as 0
    // and does not. The 2.7 row also spells section and key in lower case, which shows that their
    // case does not matter.
    const std::vector<sEndCase> cases = {
        {"campaign, allowed", 1, true, "[Info]\n{\nDororizire = 1\n}\n", "#iMISSION_ACCOMPLISHED#", kVictory, 2, kAsk},
        {"campaign, 2.7 truncates to 2", 1, true, "[info]\n{\ndororizire = 2.7\n}\n", "#iMISSION_ACCOMPLISHED#",
         kVictory, 2, kAsk},
        {"campaign, 0.5 truncates to 0", 1, true, "[Info]\n{\nDororizire = 0.5\n}\n", "#iMISSION_ACCOMPLISHED#",
         kVictory, 1, kWon},
        {"campaign, 0", 1, true, "[Info]\n{\nDororizire = 0\n}\n", "#iMISSION_ACCOMPLISHED#", kVictory, 1, kWon},
        {"campaign, no entry", 1, true, "[Info]\n{\nSide = Axis\n}\n", "#iMISSION_ACCOMPLISHED#", kVictory, 1, kWon},
        {"campaign, no description", 1, true, nullptr, "#iMISSION_ACCOMPLISHED#", kVictory, 1, kWon},
        {"another mode, allowed", 1, false, "[Info]\n{\nDororizire = 1\n}\n", "#iMISSION_ACCOMPLISHED#", kVictory, 1,
         kWon},
        {"result 2", 2, true, "[Info]\n{\nDororizire = 1\n}\n", "#iMISSION_FAILED#", kDefeat, 1, kLost},
        {"result 0", 0, true, nullptr, "#iMISSION_FAILED#", kDefeat, 1, kLost},
        {"result -1", -1, false, nullptr, "#iMISSION_FAILED#", kDefeat, 1, kLost},
    };
    for (const sEndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, a row with no description would read the file of the row before it.
        // Removing a file that does not exist is no error, so the first round passes too.
        std::filesystem::remove("levels/Test.desc");
        if (c.description != nullptr)
            WriteDescription(c.description);
        m_Mode->campaign = c.campaign;
        m_Interface.messageLines.SetCount(0);
        // Assigned in place because the fixture registered the address of m_Screens; the new value
        // sets the counters back.
        m_Screens = cMissionScreensSeam();
        cMission mission;
        // Must listen before End is called, as the message is sent during that call.
        cHeard ended(int32_t(cMission::GetClassDescriptor()->GetClassId()), kMissionMsgEnd);
        mission.End(c.result);
        EXPECT_EQ(ended.senders, std::vector<cReferencedObject*>{&mission}); // at once, before the window
        EXPECT_EQ(mission.GetState(), c.result);
        EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
        EXPECT_TRUE(m_Game->GetGUIPaused());
        // 1800 ms is still short of the two seconds; the 400 ms further down bring the total to
        // 2200 and past them.
        RunMs(1800);
        EXPECT_EQ(m_Screens.messageWindowActivations, 0);
        RunMs(400); // two seconds of real time after End
        EXPECT_EQ(m_Screens.messageButtons, c.buttons);
        EXPECT_EQ(m_Screens.messageText, cString(c.text));
        EXPECT_EQ(m_Screens.samples.GetCount(), 1);
        EXPECT_EQ(m_Screens.samples[0], cString(c.sample));
        EXPECT_EQ(m_Screens.messageWindowActivations, 1);
        EXPECT_EQ(m_Screens.interfaceResumes, 1);
        // End paused the game. A pause left over would let the next round's check succeed even if
        // End no longer paused.
        m_Game->PauseForInterface(false);
    }
}

// Button 1 is yes and 2 is no in the two-button form, while 0 is the "Ok" of the plain window.
// Each accepted answer flashes the blank screen, prepares the results once and moves the game to
// its mission end state.
TEST_F(MissionTest, OnlyYesLeavesDororizireOnAndEveryAnswerPreparesTheResults)
{
    WriteDescription("[Info]\n{\nDororizire = 1\n}\n");
    m_Mode->campaign = true;
    struct sAnswer
    {
        const char* name;
        int32_t button;
        bool dororizire;
    };
    for (const sAnswer& answer : {sAnswer{"yes", 1, true}, sAnswer{"no", 2, false}})
    {
        SCOPED_TRACE(answer.name);
        // Starts from the opposite of the expected value, so the check shows that the answer
        // itself wrote it.
        m_Mode->SetDororizire(!answer.dororizire);
        m_Screens = cMissionScreensSeam();
        cMission mission;
        mission.End(1);
        RunMs(2200);
        // A button that does not belong to the form must leave the listeners in place, or the real
        // answer on the next press would go unheard.
        Press(0); // not a button of the two-button form
        EXPECT_EQ(m_Screens.resultPreparations, 0);
        Press(answer.button);
        EXPECT_EQ(m_Mode->GetDororizire(), answer.dororizire);
        EXPECT_EQ(m_Screens.blankScreenFlashes, 1);
        EXPECT_EQ(m_Screens.resultPreparations, 1);
        EXPECT_EQ(m_Game->GetGameState(), kGameStateMissionEnd);
        Press(answer.button); // the listeners are gone
        EXPECT_EQ(m_Screens.resultPreparations, 1);
        m_Game->PauseForInterface(false);
    }

    // "Ok" of the plain window, and a results screen that declines (the tutorial) keeps the state.
    m_Mode->campaign = false;
    // Switched on beforehand to show that "Ok" turns it off.
    m_Mode->SetDororizire(true);
    // The rounds above left the mission end state behind, which would hide whether this ending
    // changes it.
    m_Game->SetGameState(kGameStatePlaying);
    m_Screens = cMissionScreensSeam();
    // Has to follow the assignment above, which puts the whole seam back to its defaults.
    m_Screens.preparesResults = false;
    cMission mission;
    mission.End(1);
    RunMs(2200);
    Press(0);
    EXPECT_FALSE(m_Mode->GetDororizire());
    EXPECT_EQ(m_Screens.resultPreparations, 1);
    EXPECT_EQ(m_Game->GetGameState(), kGameStatePlaying);
    m_Game->PauseForInterface(false);
}

// The second End must change nothing: not the state, not the message count, not the lines, the
// pause or the window.
TEST_F(MissionTest, AnEndedMissionStaysEndedWithItsFirstResultAndOneWindowTwoSecondsAfterIt)
{
    struct sCase
    {
        int32_t first;
        int32_t second;
        const char* text;
    };
    // The row with 0 shows that being ended is kept apart from the state, since HasEnded must be
    // true while the state is 0.
    for (const sCase& c : {sCase{1, 2, "#iYOU_ARE_VICTORIOUS#"}, sCase{2, 1, "\r\n#iMISSION_FAILED#"},
                           sCase{0, 1, "\r\n#iMISSION_FAILED#"}, sCase{-1, 1, "\r\n#iMISSION_FAILED#"}})
    {
        SCOPED_TRACE(c.first);
        m_Screens = cMissionScreensSeam();
        m_Interface.messageLines.SetCount(0);
        cMission mission;
        cHeard ended(int32_t(cMission::GetClassDescriptor()->GetClassId()), kMissionMsgEnd);
        mission.End(c.first);
        // The second End falls at 1500 ms, with the window still pending. At 2500 ms the window is
        // up, though only 1000 ms have passed since that second call, so the delay runs from the
        // first. The 6000 ms after that leave room for a second window, which must not come.
        RunMs(1500);
        m_Game->PauseForInterface(false); // played on as after the window
        mission.End(c.second);
        EXPECT_TRUE(mission.HasEnded());
        EXPECT_EQ(mission.GetState(), c.first);
        EXPECT_EQ(ended.senders.size(), 1u);
        EXPECT_EQ(m_Interface.messageLines.GetCount(), 1);
        EXPECT_FALSE(m_Game->GetGUIPaused());
        RunMs(1000);
        EXPECT_EQ(m_Screens.messageWindowActivations, 1);
        EXPECT_EQ(m_Screens.messageText, cString(c.text));
        RunMs(6000);
        EXPECT_EQ(m_Screens.messageWindowActivations, 1);
        m_Game->PauseForInterface(false);
    }
}

// A state of 0 read from a save means a mission still running, and any other listed state one that
// has ended.
TEST_F(MissionTest, AMissionReadBackEndedBlocksAgainAndShowsItsEndOnce)
{
    struct sCase
    {
        int32_t state;
        bool blocks;
    };
    for (const sCase& c : {sCase{0, false}, sCase{1, true}, sCase{2, true}, sCase{-1, true}})
    {
        SCOPED_TRACE(c.state);
        m_Screens = cMissionScreensSeam();
        m_Interface.messageLines.SetCount(0);
        cMission mission;
        mission.SetState(c.state); // as a save reads it
        // Listens only after SetState, so it counts just what ResumeEnded sends.
        cHeard ended(int32_t(cMission::GetClassDescriptor()->GetClassId()), kMissionMsgEnd);
        // Called twice to show that the second call adds neither a message nor a window.
        mission.ResumeEnded();
        mission.ResumeEnded();
        EXPECT_EQ(m_Game->GetGUIPaused(), c.blocks);
        EXPECT_EQ(ended.senders.size(), c.blocks ? 1u : 0u);
        EXPECT_TRUE(m_Interface.messageLines.IsEmpty()); // the message list came back with the save
        RunMs(2200);
        EXPECT_EQ(m_Screens.messageWindowActivations, c.blocks ? 1 : 0);
        // Only the mission still running accepts a new result: state 0 becomes 3, while 1, 2 and
        // -1 stay.
        mission.End(3);
        EXPECT_EQ(mission.GetState(), c.blocks ? c.state : 3);
        m_Game->PauseForInterface(false);
    }
}

// Covers no mode at all, then a mode without a mission. The last part ends a real mission mode,
// which shows that the same call does reach a mission when there is one.
TEST_F(MissionTest, EndingWithoutAGameModeDoesNothing)
{
    m_Game->SetGameMode(nullptr);
    EndCurrentMission(1);
    EXPECT_TRUE(m_Interface.messageLines.IsEmpty());
    m_Game->SetGameMode(new cGameModeSeam(false, true)); // not a game mode of the missions
    EndCurrentMission(1);
    EXPECT_TRUE(m_Interface.messageLines.IsEmpty());
    auto* mode = new cTestMode;
    m_Game->SetGameMode(mode);
    EndCurrentMission(2);
    EXPECT_EQ(mode->GetMission()->GetState(), 2);
    m_Game->PauseForInterface(false);
}
