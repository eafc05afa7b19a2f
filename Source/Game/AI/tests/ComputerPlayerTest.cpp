/*
 * Checks when computer players exist and run, and how squads are found and ordered through them.
 * The world makes the players from its player team and the game mode; each then follows the game
 * state, and while it runs a timer drives its tactical AI. The tests watch that from outside, by
 * counting timers and recording update steps. The squad tests go through the script functions,
 * which find a squad by the name in its parameters and hand a task to the tactical AI of the team
 * given there.
 */
#include "Source/Game/AI/tests/TacticalTestSupport.h"

#include "Libs/Objects/Scheduler.h"
#include "Source/Game/Game/GameModeEntry.h"
#include "Source/Game/World/WorldSeams.h"

namespace
{
using namespace TacticalTest;

// Counts the tactical AI's updates and their time steps.
class cCountingTacticalAI : public cTacticalAI
{
public:
    void Update(float dt) override
    {
        // Recorded before the real update runs, so each call counts whatever the tactical AI then
        // does.
        steps.push_back(dt);
        cTacticalAI::Update(dt);
    }
    std::vector<float> steps;
};

class cComputerPlayerTest : public cTacticalTest
{
protected:
    void SetState(int32_t state) { m_Game->SetGameState(state); }
};

TEST_F(cComputerPlayerTest, EveryTeamButThePlayersGetsOneInASinglePlayerGame)
{
    m_World->SetPlayerTeam(2);
    m_World->CreateAIPlayers();
    std::vector<int32_t> teams;
    for (cAIPlayer* player : m_World->GetAIs()) {
        teams.push_back(player->Team);
        auto* ai = dynamic_cast<cAI*>(player);
        ASSERT_NE(ai, nullptr);
        EXPECT_NE(ai->GetTacticalAI(), nullptr);
        EXPECT_EQ(ai->GetTacticalAI()->GetAI(), ai);
    }
    // Team 2 is the human player's and is left out; the other seven of the teams 0 to 7 come in
    // ascending order.
    EXPECT_EQ(teams, (std::vector<int32_t>{0, 1, 3, 4, 5, 6, 7}));
    // A second post-load step makes none anew.
    m_World->CreateAIPlayers();
    EXPECT_EQ(m_World->GetAIs().GetCount(), 7);
}

TEST_F(cComputerPlayerTest, RunsExactlyWhileTheGamePlaysAndUpdatesOnceAtStart)
{
    auto* counting = new cCountingTacticalAI;
    m_AI->SetTacticalAI(counting);
    // Other timers may already be registered, so the checks below compare with this number and not
    // with zero.
    const int32_t timers = GetTimeManager()->GetTimerCount();
    m_AI->ListenToGame();
    m_AI->ListenToGame();
    SetState(kGameStatePlaying);
    EXPECT_TRUE(m_AI->IsRunning());
    // Starting runs one update at once with a time step of 0, before the timer has fired.
    EXPECT_EQ(counting->steps, std::vector<float>{0.0f});
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 1);
    m_AI->Start();
    // Starting a player that already runs neither updates again nor adds a timer.
    EXPECT_EQ(counting->steps.size(), 1u);
    Run(1.0f);
    // The update at the start plus about ten timed ones in a second make 11; the tolerance of one
    // allows for where the last tick falls.
    EXPECT_NEAR(double(counting->steps.size()), 11.0, 1.0);

    SetState(kGameStateEditing);
    EXPECT_FALSE(m_AI->IsRunning());
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    m_AI->Stop();
    SetState(kGameStatePlaying);
    EXPECT_TRUE(m_AI->IsRunning());
    // Listening twice did not start it twice.
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers + 1);

    // Deleting a running player leaves nothing registered behind.
    delete m_AI;
    // The fixture's pointer would otherwise be left to a deleted object.
    m_AI = nullptr;
    EXPECT_EQ(GetTimeManager()->GetTimerCount(), timers);
    // A listener left registered would be called here on the deleted player.
    SetState(kGameStateEditing);
    SetState(kGameStatePlaying);
}

TEST_F(cComputerPlayerTest, OneMadeByNameRunsWithoutATacticalAI)
{
    cObject* object = cClassRegistry::FindClass(cString("cAI"))->CreateInstance();
    auto* ai = dynamic_cast<cAI*>(object);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->GetTacticalAI(), nullptr);
    ai->Start();
    Run(0.5f);
    EXPECT_TRUE(ai->IsRunning());
    object->Delete();
}

TEST_F(cComputerPlayerTest, TheSquadSearchAsksTeamsZeroToSixOnly)
{
    m_World->SetPlayerTeam(1);
    m_World->CreateAIPlayers();
    cAI* seventh = GetComputerPlayer(7);
    ASSERT_NE(seventh, nullptr);
    auto* squad = new cAISquadObject(seventh->GetTacticalAI(), nullptr);
    m_Squads.push_back(tObjectRef<cAISquadObject>(squad));
    // The squad belongs to team 7, which the search does not ask. It is found all the same,
    // through the tactical AIs of the lower teams.
    Params(squad, "Seventh", 7);
    EXPECT_EQ(FindSquadByNameInAnyTeam(cString("Seventh")), squad);
    // Without the computer players of teams 0 to 6 the name is found nowhere.
    for (int32_t team = 0; team < 7; ++team)
        if (cAI* ai = GetComputerPlayer(team))
            ai->SetTacticalAI(nullptr);
    EXPECT_EQ(FindSquadByNameInAnyTeam(cString("Seventh")), nullptr);
}

TEST_F(cComputerPlayerTest, TheScriptsSquadOrdersAnswerWhetherATaskWasGiven)
{
    m_World->SetPlayerTeam(1);
    m_World->CreateAIPlayers();
    cAI* second = GetComputerPlayer(2);
    ASSERT_NE(second, nullptr);
    auto* squad = new cAISquadObject(second->GetTacticalAI(), nullptr);
    m_Squads.push_back(tObjectRef<cAISquadObject>(squad));
    // An unlocked squad could lose its unit when its task ends, and the second order below needs
    // the unit still there.
    squad->SetLocked(true);
    AI(Unit({20.0f, 20.0f, 0.0f}))->SetSquad(squad);

    EXPECT_EQ(SqCmdMove(cString("Nobody"), {50.0f, 50.0f, 0.0f}, 0), 0);
    EXPECT_EQ(second->GetTacticalAI()->GetTaskCount(), 0);
    Params(squad, "Bravo", 2);
    EXPECT_EQ(SqCmdMove(cString("Bravo"), {50.0f, 50.0f, 0.0f}, 6), 1);
    // This reference keeps the first task alive after the second order has replaced it, so its
    // result can still be read.
    tObjectRef<cTask> first(squad->GetTask() != nullptr ? dynamic_cast<cTask*>(squad->GetTask()) : nullptr);
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(dynamic_cast<cMoveTask*>(first.Get())->GetFlags(), 6);
    // A second order finishes the first with success; the locked squad keeps its unit.
    EXPECT_EQ(SqCmdAttackPos(cString("Bravo"), {60.0f, 60.0f, 0.0f}, 0), 1);
    EXPECT_EQ(first->GetResult(), 1);
    EXPECT_EQ(squad->GetUnitCount(true), 1);
    EXPECT_EQ(second->GetTacticalAI()->GetTaskCount(), 1);
    // Parameters of a team without a computer player give no task.
    cAISquadObject* orphan = Squad(1);
    // Team 1 is the human player's here, so it has no computer player to take the task.
    Params(orphan, "Orphan", 1);
    EXPECT_EQ(SqCmdMove(cString("Orphan"), {50.0f, 50.0f, 0.0f}, 0), 0);
}

TEST_F(cComputerPlayerTest, AMultiplayerGameHasNone)
{
    m_Game->SetGameMode(new cGameModeSeam(true, true));
    m_World->CreateAIPlayers();
    EXPECT_EQ(m_World->GetAIs().GetCount(), 0);
    // Puts a single-player mode back before the fixture is torn down.
    m_Game->SetGameMode(new cGameModeSeam(false, true));
}
} // namespace
